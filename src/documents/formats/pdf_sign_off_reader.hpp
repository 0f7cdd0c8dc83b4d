#pragma once
// Reading back what a PDF of a signed item carries: the attached payload
// ("sign-off.json") and the digest of its pages, as recorded when it was
// written and as its pages are now.

#include <filesystem>
#include <optional>
#include <string>

namespace documents {

// The attached file's name, and the key of the document information that
// records the pages' digest (see PdfDocument::record_pages_digest).
inline constexpr const char* SIGN_OFF_ATTACHMENT = "sign-off.json";
inline constexpr const char* PAGES_DIGEST_KEY = "DailyReportPages";

struct AttachedSignOff {
    std::string payload_json;
    std::string recorded_pages_digest;  // the document information's /DailyReportPages
    std::string pages_digest;           // of the pages as they are now
};

// Nothing when the file carries no sign-off; throws std::runtime_error when
// it is no readable PDF.
std::optional<AttachedSignOff> read_sign_off(const std::filesystem::path& pdf);

}  // namespace documents
