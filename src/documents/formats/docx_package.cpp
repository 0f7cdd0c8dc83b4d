/*
 * Zips a DOCX package out of seven parts: five string constants kept here and the two XML texts
 * the caller passes in. The blank_* functions hand out the empty document and its styles as a
 * starting point, and write takes the finished versions back. It runs write_zip on the path that
 * documents_io::write_replacing supplies. The constants refer to each other by part name and
 * relationship id, so a part that is added or renamed has to change in all of them together. A
 * libzip failure leaves as std::runtime_error.
 */
#include "documents/formats/docx_package.hpp"

#include "documents/formats/replace_file.hpp"

#include <zip.h>

#include <stdexcept>

namespace docx_package {

namespace {

// Gives a part its media type by name. The two .rels parts are covered by the Default entry for
// their extension. The four parts under word/ need their Override, as they would otherwise count
// as plain application/xml. A new part in write needs an entry here too.
constexpr std::string_view CONTENT_TYPES_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
    R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
    R"(</Types>)";

// The entry point of the package: a reader follows this relationship to find the main document.
// The target is relative to the package root.
constexpr std::string_view PACKAGE_RELS_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Targets are relative to word/, where the main document lies. DOCUMENT_XML names its footer by
// the id rId3, so renumbering here without changing the reference there would cut the footer off.
constexpr std::string_view DOCUMENT_RELS_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"
    R"(</Relationships>)";

// The footer of every page: "صفحه <page> از <pages>", centred, the two
// numbers the word processor's PAGE and NUMPAGES fields.
constexpr std::string_view FOOTER_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:p><w:pPr><w:bidi/><w:jc w:val="center"/></w:pPr>)"
    R"(<w:r><w:rPr><w:rtl/></w:rPr><w:t xml:space="preserve">صفحه </w:t></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
    R"(<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
    R"(<w:r><w:t>1</w:t></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"
    R"(<w:r><w:rPr><w:rtl/></w:rPr><w:t xml:space="preserve"> از </w:t></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
    R"(<w:r><w:instrText xml:space="preserve"> NUMPAGES </w:instrText></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
    R"(<w:r><w:t>1</w:t></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"
    R"(</w:p></w:ftr>)";

// Compatibility mode 15 makes Word lay the document out with its current rules instead of opening
// it in compatibility mode. The default tab stop of 720 twips is half an inch.
constexpr std::string_view SETTINGS_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:defaultTabStop w:val="720"/>)"
    R"(<w:characterSpacingControl w:val="doNotCompress"/>)"
    R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
    R"(</w:settings>)";

// Font sizes count half points, so 22 is 11 pt and the title's 56 is 28 pt. Border sizes count
// eighths of a point, so 4 is half a point. Each w:sz has a w:szCs beside it because right-to-left
// text takes its size from the latter. "Table Grid" builds on "Normal Table" and sets the
// paragraph spacing inside cells back to zero.
constexpr std::string_view STYLES_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults>)"
    R"(<w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Calibri" w:eastAsia="Calibri" w:hAnsi="Calibri" w:cs="Arial"/>)"
    R"(<w:sz w:val="22"/><w:szCs w:val="22"/>)"
    R"(<w:lang w:val="en-US" w:eastAsia="en-US" w:bidi="ar-SA"/>)"
    R"(</w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
    R"(</w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal">)"
    R"(<w:name w:val="Normal"/><w:qFormat/>)"
    R"(</w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">)"
    R"(<w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/>)"
    R"(</w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal">)"
    R"(<w:name w:val="Normal Table"/><w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/>)"
    R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar>)"
    R"(<w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
    R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>)"
    R"(</w:tblCellMar></w:tblPr>)"
    R"(</w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid">)"
    R"(<w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:uiPriority w:val="39"/>)"
    R"(<w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>)"
    R"(<w:tblPr><w:tblBorders>)"
    R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(</w:tblBorders></w:tblPr>)"
    R"(</w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Title">)"
    R"(<w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/>)"
    R"(<w:uiPriority w:val="10"/><w:qFormat/>)"
    R"(<w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/><w:contextualSpacing/></w:pPr>)"
    R"(<w:rPr><w:spacing w:val="-10"/><w:kern w:val="28"/><w:sz w:val="56"/><w:szCs w:val="56"/></w:rPr>)"
    R"(</w:style>)"
    R"(</w:styles>)";

// A4 with margins of one inch at the top and bottom, half an inch at the
// sides; the footer on every page.
static_assert(SIDE_MARGIN_TWIPS == 720, "the side margins below");
// Lengths are in twips, 1440 to the inch, so 11906 by 16838 is A4. The schema wants w:sectPr as
// the last child of w:body, so paragraphs and tables have to be inserted before it. The r
// namespace is declared for the footer reference's r:id.
constexpr std::string_view DOCUMENT_XML =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<w:body><w:sectPr>)"
    R"(<w:footerReference w:type="default" r:id="rId3"/>)"
    R"(<w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1440" w:right="720" w:bottom="1440" w:left="720" w:header="708" w:footer="708" w:gutter="0"/>)"
    R"(<w:cols w:space="708"/><w:docGrid w:linePitch="360"/>)"
    R"(</w:sectPr></w:body></w:document>)";

// Returns a copy, because libzip owns the text and frees it together with the archive.
std::string zip_message(zip_t* archive) { return zip_strerror(archive); }

// Stores the parts in the given order. Their bytes are not copied: libzip reads them during
// zip_close, so the memory behind the views has to outlive this call.
void write_zip(const std::filesystem::path& file,
               const std::vector<std::pair<std::string_view, std::string_view>>& parts) {
    int code = 0;
    // ZIP_TRUNCATE ignores what a file already at this path contains, so no old entry can survive
    // into the new package.
    zip_t* archive = zip_open(documents_io::utf8(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        // Without an archive there is nothing to ask for the message, so it is built from the code
        // alone. It is copied before zip_error_fini releases it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(message);
    }
    for (const auto& [name, content] : parts) {
        // The final 0 tells libzip not to free the buffer, which belongs to the caller.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        // A string_view need not end in a null character, hence the temporary string for the C
        // interface.
        if (source == nullptr ||
            zip_file_add(archive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source once zip_file_add succeeds. After a failure it still
            // belongs to this function.
            if (source != nullptr)
                zip_source_free(source);
            std::string message = zip_message(archive);
            zip_discard(archive);
            throw std::runtime_error(message);
        }
    }
    // Compression and writing happen here, so a full disk or an unwritable folder shows up at this
    // point. A failed close leaves the archive open, and zip_discard then frees it without
    // writing.
    if (zip_close(archive) < 0) {
        std::string message = zip_message(archive);
        zip_discard(archive);
        throw std::runtime_error(message);
    }
}

}  // namespace

// The view refers to a constant and stays valid for the whole run.
std::string_view blank_styles_xml() { return STYLES_XML; }

std::string_view blank_document_xml() { return DOCUMENT_XML; }

// Neither text is checked for being well-formed XML. The document should refer to the footer as
// rId3, as the blank one does.
void write(const std::filesystem::path& file, const std::string& document_xml,
           const std::string& styles_xml) {
    documents_io::write_replacing(file, [&](const std::filesystem::path& temporary) {
        // The list of views lives until write_zip returns, and so past the zip_close that reads
        // through them.
        write_zip(temporary, {{"[Content_Types].xml", CONTENT_TYPES_XML},
                              {"_rels/.rels", PACKAGE_RELS_XML},
                              {"word/document.xml", document_xml},
                              {"word/_rels/document.xml.rels", DOCUMENT_RELS_XML},
                              {"word/styles.xml", styles_xml},
                              {"word/settings.xml", SETTINGS_XML},
                              {"word/footer1.xml", FOOTER_XML}});
    });
}

}  // namespace docx_package
