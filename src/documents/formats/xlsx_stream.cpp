// expat rather than pugixml for these parts: pugixml builds the whole
// document in memory, about ten times the size of the XML for a sheet.

#include "documents/formats/xlsx_stream.hpp"

#include <expat.h>

#include <exception>
#include <memory>
#include <new>
#include <type_traits>

// Parses one package part as it is inflated and turns expat's C callbacks into calls on an
// XmlHandler. parse_streamed feeds each piece to the parser; the callbacks find the handler
// through a ParserState passed as user data. An exception from the handler is parked in that
// state, stops the parser and is thrown again once XML_Parse has returned.
static_assert(std::is_same_v<XML_Char, char>, "expat must be built for UTF-8 (char) names");

namespace xlsx {

namespace {

struct ParserState {
    XML_Parser parser;
    XmlHandler* handler;
    std::exception_ptr failure;  // exceptions never cross expat's C frames
};

// Cuts at the first colon, so "x:row" gives "row" and "row" stays as it is. The result points into
// expat's own string and must be copied to outlive the callback.
std::string_view local_name(const XML_Char* name) {
    std::string_view text = name;
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

template <typename Fn>
void guarded(void* data, Fn&& fn) {
    auto* state = static_cast<ParserState*>(data);
    try {
        fn(*state->handler);
    } catch (...) {
        state->failure = std::current_exception();
        // XML_FALSE makes the stop final, so XML_Parse returns an error and feed gets to look at
        // the stored failure.
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    guarded(data, [&](XmlHandler& h) {
        // Raised before start and lowered after end, so both calls see the same depth for one
        // element: 1 for the root, 2 for its children.
        ++h.depth;
        h.start(local_name(name), attributes);
    });
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    guarded(data, [&](XmlHandler& h) {
        h.end(local_name(name));
        --h.depth;
    });
}

void XMLCALL on_text(void* data, const XML_Char* text, int length) {
    guarded(data, [&](XmlHandler& h) {
        h.text(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

// With a default handler set, expat passes a reference to an entity declared
// in a DTD here instead of expanding it: it is kept as written.
void XMLCALL on_default(void* data, const XML_Char* text, int length) {
    if (length > 0 && text[0] == '&') {
        on_text(data, text, length);
    }
}

// With handlers of their own, these events do not reach on_default, which judges a piece by its
// first character alone.
void XMLCALL ignore_comment(void*, const XML_Char*) {}
void XMLCALL ignore_instruction(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL ignore_cdata_mark(void*) {}

}  // namespace

const char* attribute(const char** attributes, std::string_view name) {
    // The list alternates names and values and ends with a null name. Prefixes are kept here, so
    // "r:id" does not match "id".
    for (; attributes[0] != nullptr; attributes += 2) {
        if (name == attributes[0])
            return attributes[1];
    }
    return nullptr;
}

bool parse_streamed(Package& package, const std::string& name, std::size_t limit,
                    XmlHandler& handler) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    ParserState state{parser.get(), &handler, nullptr};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetDefaultHandler(parser.get(), on_default);
    XML_SetCommentHandler(parser.get(), ignore_comment);
    XML_SetProcessingInstructionHandler(parser.get(), ignore_instruction);
    XML_SetCdataSectionHandler(parser.get(), ignore_cdata_mark, ignore_cdata_mark);
    const auto feed = [&](std::string_view piece, bool last) {
        if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()),
                      last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
            // Checked first, because a stopped parse also reports an error and would otherwise
            // pass for malformed XML.
            if (state.failure)
                std::rethrow_exception(state.failure);
            throw FormatError("malformed XML in " + name + ": " +
                              XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                              std::to_string(XML_GetCurrentLineNumber(parser.get())));
        }
    };
    if (!package.stream(name, limit, [&](std::string_view piece) { feed(piece, false); })) {
        return false;
    }
    // The empty last piece tells expat the input is complete; only then can it report a part that
    // ends with elements still open.
    feed({}, true);
    return true;
}

}  // namespace xlsx
