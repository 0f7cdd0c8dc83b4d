#pragma once
// What a PDF of a signed item carries besides its content: the parties'
// signature blocks side by side (the first at the right) with the QR code
// of the signatures, "پیش‌نویس" across every page of a draft, the payload
// attached as "sign-off.json" and the digest of the pages, by which a
// reader tells later whether the pages were changed.

#include "documents/formats/pdf_document.hpp"
#include "store/sign_off_records.hpp"

#include <string>

namespace report_generator::detail {

// The mark across every page of a document not fully approved.
inline constexpr const char* DRAFT_MARK = "پیش\u200Cنویس";

// The title of a party's block: "پیمانکار", "ناظر مقیم", "کارفرما".
std::string party_title(database::Party party);

// Makes `doc` a document of `sign_off`: the draft mark, the attached payload
// and the recorded digest of its pages. Call before anything is drawn.
void mark_signed(PdfDocument& doc, const database::PrintedSignOff& sign_off);

// The blocks and the QR code (when there is a QR text), kept together on
// one page: the QR code at the left of the blocks when they keep a fair
// width beside it, otherwise under them.
void print_sign_off_blocks(PdfDocument& doc, const database::PrintedSignOff& sign_off);

}  // namespace report_generator::detail
