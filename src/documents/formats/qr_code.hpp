#pragma once
// A QR code of a text (libqrencode, error correction level M), as its
// modules: the documents draw each dark module as a filled square.

#include <string_view>
#include <vector>

namespace documents {

struct QrCode {
    int size = 0;            // modules per side, without the quiet zone
    std::vector<bool> dark;  // size * size, row by row from the top
    bool at(int x, int y) const {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(x)];
    }
};

// The modules of `text` (any bytes but NUL; modes chosen for the shortest
// code); throws std::runtime_error when the text is too long for a QR code.
QrCode encode_qr(std::string_view text);

// Modules of light margin a reader needs around the code on every side.
inline constexpr int QR_QUIET_ZONE = 4;

}  // namespace documents
