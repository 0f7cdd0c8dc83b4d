/*
 * Splits the command line into words, single-value options and repeatable name-value pairs, then
 * offers checked reads over them. parse_args knows which options are flags and which may repeat,
 * but not which ones a command accepts; each command settles that through Args::check before it
 * reads its values. The reads build on one another: out_file and stored_date go through require,
 * which goes through get. Bad input is thrown as UsageError. Several messages quote words.front(),
 * so check and require need at least one word to be present.
 */
#include "app/tool/tool_args.hpp"

#include "calendar/date_utils.hpp"

#include <QString>

#include <charconv>

namespace tool {

namespace {

// A bare "--" is too short to count, and parse_args refuses it by itself. A single dash does not
// make an option, so "-5" can stand as a value.
bool is_option(std::string_view arg) { return arg.size() > 2 && arg.substr(0, 2) == "--"; }

// Options that take no value (given, they read as "yes").
bool is_flag(std::string_view name) { return name == "diary" || name == "new-edit"; }

// Options that may be given more than once.
bool is_repeatable(std::string_view name) {
    return name == "coefficient" || name == "addition" || name == "deduction";
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

Args parse_args(int argc, char** argv) {
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            continue;
        }
        if (arg == "--") {
            throw UsageError("unexpected '--'");
        }
        if (!is_option(arg)) {
            args.words.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::string value;
        // Flags are tested first so that they never consume the next argument: in "--new-edit
        // pdf", "pdf" remains a word.
        if (is_flag(name)) {
            value = "yes";
        } else if (const auto eq = name.find('='); eq != std::string::npos) {
            // Splits at the first "=", so "--coefficient=A=2" gives the value "A=2", which
            // named_terms later splits again.
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < argc && !is_option(argv[i + 1])) {
            // Advances i so that the value is not read again as a word. An argument that looks
            // like an option is never taken as a value; it leads to the error below.
            value = argv[++i];
        } else {
            throw UsageError("option --" + name + " needs a value");
        }
        if (is_repeatable(name)) {
            args.repeated.emplace_back(name, value);
            continue;
        }
        // emplace does not overwrite an existing name; its false result is what reveals a second
        // use.
        if (!args.options.emplace(name, value).second) {
            throw UsageError("option --" + name + " is given twice");
        }
    }
    return args;
}

void Args::check(std::initializer_list<std::string_view> allowed, std::size_t min_words,
                 std::size_t max_words) const {
    // Names from both stores are gathered, so a repeatable option is refused as well when the
    // command does not list it.
    std::vector<std::string> given;
    for (const auto& [name, value] : options) {
        given.push_back(name);
    }
    for (const auto& [name, value] : repeated) {
        given.push_back(name);
    }
    for (const std::string& name : given) {
        bool known = name == "folder";
        for (std::string_view a : allowed) {
            known = known || name == a;
        }
        if (!known) {
            throw UsageError("unknown option --" + name + " for '" + words.front() + "'");
        }
    }
    if (words.size() < min_words) {
        throw UsageError("'" + words.front() + "' needs more arguments");
    }
    if (words.size() > max_words) {
        // Names the first surplus word: with a maximum of 2, that is words[2].
        throw UsageError("unexpected argument '" + words[max_words] + "'");
    }
}

std::optional<std::string> Args::get(const std::string& name) const {
    const auto it = options.find(name);
    if (it == options.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> Args::all(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, value] : repeated) {
        if (n == name) {
            values.push_back(value);
        }
    }
    return values;
}

// A blank value counts as missing, and the result comes back trimmed, whereas get returns the text
// as it was given.
std::string Args::require(const std::string& name) const {
    const std::optional<std::string> value = get(name);
    if (!value || trimmed(*value).empty()) {
        throw UsageError("'" + words.front() + "' needs --" + name);
    }
    return trimmed(*value);
}

std::int64_t Args::number(const std::string& name, std::int64_t fallback,
                          std::int64_t minimum) const {
    const std::optional<std::string> text = get(name);
    if (!text) {
        return fallback;
    }
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be used up: "12x" stops at the "x", so ptr differs from end. Empty text
    // and numbers too large for 64 bits are reported through ec.
    if (ec != std::errc() || ptr != end || value < minimum) {
        throw UsageError("--" + name + " needs a whole number of at least " +
                         std::to_string(minimum) + ", not '" + *text + "'");
    }
    return value;
}

std::int64_t Args::number(const std::string& name, std::int64_t fallback, std::int64_t minimum,
                          std::int64_t maximum) const {
    const std::optional<std::string> text = get(name);
    std::int64_t value = fallback;
    // The limits apply only to a given value; the fallback is returned untested, so a caller may
    // choose one outside the range.
    if (text) {
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, value);
        if (ec != std::errc() || ptr != end || value < minimum || value > maximum) {
            throw UsageError("--" + name + " needs a whole number from " + std::to_string(minimum) +
                             " to " + std::to_string(maximum) + ", not '" + *text + "'");
        }
    }
    return value;
}

std::filesystem::path Args::out_file(std::string_view format, bool format_named) const {
    const std::filesystem::path out = std::filesystem::absolute(require("out"));
    // extension() keeps the dot, so it is removed before comparing: "day.PDF" gives ".PDF", then
    // ".pdf", then "pdf".
    const QString extension =
        QString::fromStdString(out.extension().string()).toLower().remove(0, 1);
    const bool matches = extension == QString::fromStdString(std::string(format));
    if (!matches && (!extension.isEmpty() || !format_named)) {
        throw UsageError("--out must end in ." + std::string(format) + ", not '" + require("out") +
                         "'");
    }
    return out;
}

void check_range(const Args& args, const std::string& from, const std::string& to,
                 const std::string& from_option, const std::string& to_option) {
    // Compares the stored forms as text; equal dates pass. The message quotes the dates as the
    // user typed them, read again through require, so both option names must be options that were
    // given.
    if (from > to) {
        throw UsageError("--" + from_option + " " + args.require(from_option) + " is after --" +
                         to_option + " " + args.require(to_option));
    }
}

std::string Args::stored_date(const std::string& name, std::string_view field) const {
    // require runs first, so a missing or blank date is reported as a missing option, not as an
    // invalid date.
    const std::optional<std::string> stored =
        date_utils::checked_gregorian(require(name), date_utils::Years::plausible);
    if (!stored) {
        throw UsageError(date_utils::invalid_date_message(field));
    }
    return *stored;
}

}  // namespace tool
