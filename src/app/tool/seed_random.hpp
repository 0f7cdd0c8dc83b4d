#pragma once
// The seed's random numbers: splitmix64, small, fast and the same on every
// machine, so that one --seed gives the same project everywhere.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tool {

class SeedRandom {
public:
    explicit SeedRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number from 0 to n - 1, of n's own type.
    template <typename Int>
    Int below(Int n) {
        return static_cast<Int>(next() % static_cast<std::uint64_t>(n));
    }

    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& list) {
        return list[below(N)];
    }

private:
    std::uint64_t state_;
};

}  // namespace tool
