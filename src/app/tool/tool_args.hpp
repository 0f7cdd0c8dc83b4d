#pragma once
// Command-line parsing of the companion tool: positional words and
// "--name value" (or "--name=value") options, each option at most once.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tool {

// Wrong usage: the tool prints the message and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Args {
    std::vector<std::string> words;              // the command and its positional arguments
    std::map<std::string, std::string> options;  // without the leading "--"
    // The options that may be given more than once (the contract's named
    // terms), in the order given.
    std::vector<std::pair<std::string, std::string>> repeated;
    bool help = false;

    // Throws UsageError unless every option is "folder" or one of `allowed`
    // and the number of words lies between `min_words` and `max_words`.
    void check(std::initializer_list<std::string_view> allowed, std::size_t min_words,
               std::size_t max_words) const;
    std::optional<std::string> get(const std::string& name) const;
    // Every value of a repeatable option, in order.
    std::vector<std::string> all(const std::string& name) const;
    std::string require(const std::string& name) const;
    // A whole number of at least `minimum`; `fallback` when the option is absent.
    std::int64_t number(const std::string& name, std::int64_t fallback, std::int64_t minimum) const;
    // The same, at most `maximum`.
    std::int64_t number(const std::string& name, std::int64_t fallback, std::int64_t minimum,
                        std::int64_t maximum) const;
    // --out as an absolute path. A name with an extension must have the
    // format's (".pdf" for pdf, any letter case); one without (such as
    // /dev/stdout) is taken only when the command named its format.
    std::filesystem::path out_file(std::string_view format, bool format_named = true) const;
    // The stored (Gregorian) form of a date option, read as the program's
    // windows read it; a text that is not a real date, or one outside the
    // plausible years (Jalali 1300-1499, Gregorian 1921-2120), is wrong
    // usage, told as the windows tell it, naming `field`.
    std::string stored_date(const std::string& name, std::string_view field) const;
};

Args parse_args(int argc, char** argv);

// Wrong usage unless `from` (the stored form of --from_option) lies on or
// before `to`.
void check_range(const Args& args, const std::string& from, const std::string& to,
                 const std::string& from_option = "from", const std::string& to_option = "to");

}  // namespace tool
