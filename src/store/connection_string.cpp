// Connection strings shown without their password, and connection failures
// told in Persian.

#include "store/connection_string.hpp"

#include "store/sql_backend.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>

namespace sql {

namespace {

// Checks connection strings before use, masks passwords in strings and messages, and sorts libpq's
// failure texts into kinds. Two readings of a string work side by side: a plain text search that
// also copes with malformed URIs, and libpq's own parser, which yields the decoded values.
// without_secret combines them, taking out the spellings found by password_spellings before
// applying mask_password. The functions share no changing state and open no connection.
constexpr const char* URI_PREFIXES[] = {"postgresql://", "postgres://"};
// The colon is absent because it separates user from password, and "%" because it starts an
// encoded character; libpq's parser judges that one.
constexpr const char* RESERVED_IN_USER_PART = "@/?#[] ";

size_t uri_prefix_length(const std::string& url) {
    // Searching backwards from position 0 can match only at the very start. A result of 0 means
    // the string is no URI.
    for (const char* prefix : URI_PREFIXES) {
        if (url.rfind(prefix, 0) == 0) {
            return std::strlen(prefix);
        }
    }
    return 0;
}

// Where the password of the first URI in `text` stands: from the first ":"
// after "scheme://" up to the last "@". Taken this wide, a raw "@", "/" or
// "%" in the password is still inside it; at worst more than the password is
// masked.
std::pair<size_t, size_t> uri_password_span(const std::string& text) {
    const size_t scheme_end = text.find("://");
    if (scheme_end == std::string::npos || scheme_end == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::all_of(text.begin(), text.begin() + static_cast<long>(scheme_end), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
        })) {
        return {std::string::npos, 0};
    }
    const size_t start = scheme_end + 3;
    const size_t last_at = text.rfind('@');
    if (last_at == std::string::npos || last_at < start) {
        return {std::string::npos, 0};
    }
    const size_t colon = text.find(':', start);
    if (colon == std::string::npos || colon > last_at) {
        return {std::string::npos, 0};
    }
    return {colon + 1, last_at - colon - 1};
}

// libpq's reading error without the pieces of the string it quotes.
std::string unquoted(const std::string& reason) {
    // Takes a colon and blanks before the quote along with it: 'bad value: "x y" here' becomes
    // 'bad value here'. A quote that is never closed is cut to the end of the text.
    static const std::regex QUOTED(R"(\s*:?\s*"[^"]*("|$))");
    std::string text = std::regex_replace(reason, QUOTED, "");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

[[noreturn]] void unreadable(const std::string& reason) {
    throw Exception("the connection string cannot be read (" + reason +
                        "); reserved characters in the "
                        "user name, the password and the parameters must be percent-encoded, "
                        "e.g. %40 for @ and %25 for %",
                    false, "08001", ConnectionFailure::unreadable_url);
}

bool contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

std::string mask_password(const std::string& url) {
    // Key=value form and URI query: password=value, quoted or not.
    static const std::regex KEY_PASSWORD(R"((\bpassword\s*=\s*)('([^'\\]|\\.)*'|[^\s&]*))",
                                         std::regex::icase);
    std::string masked = url;
    // The span is replaced first, while its positions still fit the copy. The fixed four stars do
    // not show the password's length.
    if (const auto [at, size] = uri_password_span(url); at != std::string::npos) {
        masked.replace(at, size, "****");
    }
    return std::regex_replace(masked, KEY_PASSWORD, "$1****");
}

namespace connection_string {

void check(const std::string& url) {
    const size_t prefix = uri_prefix_length(url);
    if (prefix == 0 && url.find('=') == std::string::npos) {
        return;  // a bare database name, as libpq takes it
    }
    if (prefix != 0) {
        // libpq ends the user part at the first "@", so with "ann:p@x@db" it would take "x@db" for
        // the host. Measuring to the last "@" exposes the inner one. A raw "@" in a parameter is
        // refused as well, since a "/" or "?" then falls inside the measured part.
        const size_t last_at = url.rfind('@');
        if (last_at != std::string::npos && last_at >= prefix &&
            url.substr(prefix, last_at - prefix).find_first_of(RESERVED_IN_USER_PART) !=
                std::string::npos) {
            unreadable("a reserved character before the host");
        }
    }
    char* error = nullptr;
    // Only parses. On failure the options are null and the reason, if there is one, is libpq's
    // allocation, copied before it is freed.
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    const std::string reason = error ? error : "";
    PQfreemem(error);
    if (!options) {
        unreadable(unquoted(reason));
    }
    PQconninfoFree(options);
}

std::vector<std::string> password_spellings(const std::string& url) {
    std::vector<std::string> spellings;
    // An empty spelling must stay out, here and below: a search for it in without_secret would
    // match at every position.
    if (const auto [at, size] = uri_password_span(url); at != std::string::npos && size > 0) {
        spellings.push_back(url.substr(at, size));
    }
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error);
    if (options) {
        // The array ends with an entry whose keyword is null. The values are decoded, so "p%40x"
        // in the string adds "p@x" here.
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) {
                spellings.emplace_back(o->val);
            }
        }
        PQconninfoFree(options);
    }
    return spellings;
}

std::string without_secret(std::string message, const std::string& url) {
    for (const std::string& password : password_spellings(url)) {
        for (size_t at = message.find(password); at != std::string::npos;
             at = message.find(password, at)) {
            message.replace(at, password.size(), "****");
        }
    }
    message = mask_password(message);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// The first match decides, and the needles must be lower case because the message is lowered.
// Messages in another language match nothing and end as other.
ConnectionFailure failure_kind(const std::string& message) {
    std::string text = message;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (contains(text, "password authentication failed") ||
        contains(text, "no password supplied")) {
        return ConnectionFailure::wrong_password;
    }
    // Tested in two pieces because the database's name stands between them.
    if (contains(text, "database \"") && contains(text, "does not exist")) {
        return ConnectionFailure::database_missing;
    }
    for (const char* unreachable :
         {"could not connect", "connection refused", "no such file or directory", "timeout expired",
          "timed out", "could not translate host name", "network is unreachable",
          "no route to host", "server closed the connection", "is the server running"}) {
        if (contains(text, unreachable)) {
            return ConnectionFailure::server_unreachable;
        }
    }
    return ConnectionFailure::other;
}

// Wider than wrong_password above: 'role "ann" does not exist' counts as a refusal here, while
// failure_kind calls it other.
bool is_login_refusal(const std::string& message) {
    std::string text = message;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return contains(text, "password authentication failed") ||
           contains(text, "no password supplied") ||
           contains(text, "permission denied for database") ||
           (contains(text, "role \"") && contains(text, "does not exist")) ||
           contains(text, "pg_hba.conf");
}

}  // namespace connection_string

}  // namespace sql
