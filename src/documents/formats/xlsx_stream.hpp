#pragma once
// Streaming XML parsing of one package part (expat): the part is inflated and
// parsed piece by piece, so memory does not grow with its size.

#include "documents/formats/xlsx_package.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace xlsx {

// Receives the events of one streamed part. Names are local names (any
// prefix removed). `depth` is that of the element being started or ended, 1
// for the root. An exception thrown here stops the parse and reaches the
// caller of parse_streamed.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
    int depth = 0;
};

// The value of attribute `name` in expat's name/value list, or null.
const char* attribute(const char** attributes, std::string_view name);

// Streams part `name` (at most `limit` inflated bytes) through `handler`;
// false when the package has no such part. Throws FormatError for malformed
// XML. Entities declared in a DTD are never expanded: a reference to one is
// passed on as written.
bool parse_streamed(Package& package, const std::string& name, std::size_t limit,
                    XmlHandler& handler);

}  // namespace xlsx
