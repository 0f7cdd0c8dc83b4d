#include "documents/formats/pdf_sign_off_reader.hpp"

namespace documents {

// Placeholder until the reader lands.
std::optional<AttachedSignOff> read_sign_off(const std::filesystem::path&) { return std::nullopt; }

}  // namespace documents
