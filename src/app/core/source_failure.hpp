#pragma once
// A failure of where data comes from (the project's database), as opposed to
// the file a document is written to. The store's errors are of this kind, and
// the document writers pass it through unchanged, so a lost connection in the
// middle of a document is never worded as a file that could not be written.

#include <stdexcept>

namespace config {

class SourceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace config
