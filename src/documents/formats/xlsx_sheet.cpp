/*
 * Reads one sheet of a workbook into texts by row. The small parts (relationships and workbook)
 * are parsed whole with pugixml to find the sheet's part name; the shared strings and then the
 * sheet are streamed through handlers that follow the element depth. The strings must be complete
 * before the sheet is read, because cells refer to them by position. Both handlers add to one
 * count of kept bytes, which bounds them together. Damaged input throws FormatError.
 */
#include "documents/formats/xlsx_sheet.hpp"

#include <algorithm>

#include "documents/formats/xlsx_package.hpp"
#include "documents/formats/xlsx_stream.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace xlsx {

namespace {

// Keeps white-space-only text such as <t xml:space="preserve"> </t>. pugixml
// never expands entities declared in a DTD; the DOCTYPE is skipped.
constexpr unsigned PARSE_OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Drops a namespace prefix, so "x:sheet" and "sheet" both match "sheet". The view points into the
// document and must not outlive it.
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives the first match or a null node. pugixml answers queries on a null node with empty results,
// so calls can be nested without a test in between.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && local_name(c) == name) {
            return c;
        }
    }
    return {};
}

// Visits direct children only, in document order.
template <typename Fn>
void for_each_child(const pugi::xml_node& node, std::string_view name, Fn&& fn) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && local_name(c) == name) {
            fn(c);
        }
    }
}

// A filled Part must stay where it is: moving the string could move its characters away from under
// the document.
struct Part {
    std::string name;
    std::string text;  // parsed in place: the document points into it
    pugi::xml_document doc;
};

// A missing part throws only when required; otherwise the document stays empty and searches in it
// find nothing.
void parse_part(Package& package, const std::string& name, Part& part, bool required,
                const Limits& limits) {
    part.name = name;
    std::optional<std::string> text = package.read(name, limits.whole_part_bytes);
    if (!text) {
        if (required) {
            throw FormatError("the workbook has no part " + name);
        }
        return;
    }
    // The text gets its final place before parsing, because the parser writes into this buffer and
    // the nodes keep pointers to it.
    part.text = std::move(*text);
    const pugi::xml_parse_result result =
        part.doc.load_buffer_inplace(part.text.data(), part.text.size(), PARSE_OPTIONS);
    if (!result) {
        throw FormatError("malformed XML in " + name + ": " + result.description() + " at offset " +
                          std::to_string(result.offset));
    }
}

// Keeps the final slash: "xl/workbook.xml" gives "xl/", and a name without a folder gives an empty
// string.
std::string directory_of(const std::string& part_name) {
    const auto slash = part_name.rfind('/');
    return slash == std::string::npos ? std::string() : part_name.substr(0, slash + 1);
}

// The relationships part that belongs to `part_name`.
std::string rels_name_of(const std::string& part_name) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the
    // relationships of the package itself.
    const std::string dir = directory_of(part_name);
    return dir + "_rels/" + part_name.substr(dir.size()) + ".rels";
}

// Resolves a relationship target against the folder of its source part,
// removing "." and ".." segments.
std::string resolve_target(const std::string& source_dir, std::string_view target) {
    // A target with a leading slash counts from the package root and loses the slash, since entry
    // names have none; any other target counts from source_dir.
    std::string joined =
        target.starts_with('/') ? std::string(target.substr(1)) : source_dir + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        // A ".." takes back the segment before it and is dropped at the root: "xl/../data/a.xml"
        // becomes "data/a.xml".
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string path;
    for (const auto& s : segments) {
        if (!path.empty())
            path += '/';
        path += s;
    }
    return path;
}

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // resolved part name
};

// A source without a relationships part gives an empty list, not an error.
std::vector<Relationship> read_relationships(Package& package, const std::string& source_part,
                                             const Limits& limits) {
    Part part;
    parse_part(package, rels_name_of(source_part), part, false, limits);
    std::vector<Relationship> list;
    const std::string dir = directory_of(source_part);
    for_each_child(part.doc.document_element(), "Relationship", [&](const pugi::xml_node& rel) {
        // An external target is a link out of the package, so resolving it to a part name would be
        // wrong.
        if (std::string_view(rel.attribute("TargetMode").value()) == "External")
            return;
        list.push_back({rel.attribute("Id").value(), rel.attribute("Type").value(),
                        resolve_target(dir, rel.attribute("Target").value())});
    });
    return list;
}

// Only the end of the type is compared, because the transitional and strict forms of the format
// begin their type URIs differently. The pointer is good while the list is unchanged.
const Relationship* find_by_type(const std::vector<Relationship>& list, std::string_view suffix) {
    for (const auto& rel : list) {
        if (std::string_view(rel.type).ends_with(suffix))
            return &rel;
    }
    return nullptr;
}

// The namespace URI bound to `prefix` at `node`.
std::string_view namespace_of(pugi::xml_node node, std::string_view prefix) {
    const std::string attribute_name = "xmlns:" + std::string(prefix);
    // Walks from the node up to the root, so the innermost declaration wins, as XML scoping
    // demands. A prefix declared on the workbook element is thus found from a sheet element.
    for (; node; node = node.parent()) {
        if (pugi::xml_attribute a = node.attribute(attribute_name.c_str()))
            return a.value();
    }
    return {};
}

// The r:id of a <sheet>, whatever prefix the relationships namespace has;
// a prefixed "id" of an undeclared namespace when there is no such attribute.
std::string sheet_relationship_id(const pugi::xml_node& sheet) {
    const char* undeclared = nullptr;
    for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        const auto colon = name.find(':');
        // Without a colon the attribute is one of the sheet's own, such as sheetId, and not the
        // relationship id.
        if (colon == std::string_view::npos || name.substr(colon + 1) != "id")
            continue;
        const std::string_view uri = namespace_of(sheet, name.substr(0, colon));
        if (uri.ends_with("relationships"))
            return a.value();
        // Only the first such attribute is remembered, and it is used only if the loop finds no
        // properly declared one.
        if (uri.empty() && undeclared == nullptr)
            undeclared = a.value();
    }
    if (undeclared != nullptr)
        return undeclared;
    throw FormatError("a sheet of the workbook has no relationship id");
}

// The whole text must be digits that fit 32 bits. Empty text, "-1", "12x" and too large numbers
// give the fallback.
std::uint32_t parse_unsigned(std::string_view text, std::uint32_t fallback) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : fallback;
}

// The part name of the active sheet (or of the sheet called `wanted`, empty
// when there is none) and the workbook's relationships.
std::string active_sheet_part(Package& package, std::vector<Relationship>& workbook_rels,
                              std::string& workbook_name, const Limits& limits,
                              std::string_view wanted = {}) {
    workbook_name = "xl/workbook.xml";
    // The empty source name asks for the package's own relationships. They name the main part,
    // which need not be at the usual place set above.
    const std::vector<Relationship> package_rels = read_relationships(package, "", limits);
    if (const Relationship* office = find_by_type(package_rels, "/officeDocument")) {
        workbook_name = office->target;
    }
    Part workbook;
    parse_part(package, workbook_name, workbook, true, limits);
    const pugi::xml_node root = workbook.doc.document_element();

    std::vector<pugi::xml_node> sheets;
    for_each_child(child(root, "sheets"), "sheet",
                   [&](const pugi::xml_node& s) { sheets.push_back(s); });
    if (sheets.empty()) {
        throw FormatError("the workbook has no sheets");
    }
    // The sheet selected at the last save; the first one when none is given
    // or the index is out of range.
    const std::uint32_t active = parse_unsigned(
        child(child(root, "bookViews"), "workbookView").attribute("activeTab").value(), 0);
    pugi::xml_node sheet = sheets[active < sheets.size() ? active : 0];
    // A wanted name overrides the active sheet. It is compared byte by byte, so case matters.
    if (!wanted.empty()) {
        const auto named = std::find_if(sheets.begin(), sheets.end(), [&](const pugi::xml_node& s) {
            return std::string_view(s.attribute("name").value()) == wanted;
        });
        if (named == sheets.end()) {
            // Returns before workbook_rels is filled, so the caller must not go on with that list.
            return {};
        }
        sheet = *named;
    }
    const std::string id = sheet_relationship_id(sheet);

    // Handed out to the caller as well, which looks up the shared strings in the same list.
    workbook_rels = read_relationships(package, workbook_name, limits);
    for (const auto& rel : workbook_rels) {
        if (rel.id == id)
            return rel.target;
    }
    throw FormatError("the workbook has no relationship " + id + " for sheet \"" +
                      sheet.attribute("name").value() + "\"");
}

std::string column_letters(std::uint32_t column) {
    std::string letters;
    // Letters count from 1 with no zero digit, hence the column - 1. For 28, 27 % 26 = 1 gives 'B'
    // and 27 / 26 = 1 then gives 'A': "AB". For 26, 25 gives 'Z' and 25 / 26 = 0 ends the loop.
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

std::string cell_name(std::uint32_t column, std::uint32_t row) {
    return column_letters(column) + std::to_string(row);
}

// The column of a reference such as "XFD1048576"; 0 when it has no letters.
std::uint32_t reference_column(std::string_view reference, std::uint32_t row) {
    std::uint32_t column = 0;
    std::size_t i = 0;
    // Stops at the first character that is no letter. The digits are not read: the row number
    // comes from the row element.
    for (; i < reference.size(); ++i) {
        const char ch = reference[i];
        const bool upper = ch >= 'A' && ch <= 'Z';
        const bool lower = ch >= 'a' && ch <= 'z';
        if (!upper && !lower)
            break;
        // The reverse of column_letters: "AB" gives 1, then 1 * 26 + 2 = 28. The bound is tested
        // after each letter, so a long run of letters is refused before the value can wrap around.
        column = column * 26 + static_cast<std::uint32_t>((upper ? ch - 'A' : ch - 'a') + 1);
        if (column > MAX_COLUMNS) {
            throw FormatError("invalid cell reference \"" + std::string(reference.substr(0, 20)) +
                              "\" in row " + std::to_string(row));
        }
    }
    return column;
}

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()))
        text.remove_suffix(1);
    return text;
}

// --- streamed parts ---------------------------------------------------------
// The shared strings and the sheet go through the streaming parser: memory
// grows with the texts kept, not with the size of the XML.

void count_kept(std::size_t& kept_bytes, std::size_t more, const Limits& limits) {
    // The counter belongs to the caller and is never lowered: it measures all texts kept during
    // one read.
    kept_bytes += more;
    if (kept_bytes > limits.kept_text_bytes) {
        throw FormatError("the workbook's texts are larger than " +
                          size_text(limits.kept_text_bytes) +
                          " (the bound that guards against zip bombs)");
    }
}

// Appends a piece of one text, refusing a text longer than the bound before
// it is kept.
void append_text(std::string& text, std::string_view piece, const Limits& limits) {
    // One text may arrive in several pieces, so the sum is tested and not the piece alone. A text
    // of exactly the bound passes.
    if (text.size() + piece.size() > limits.text_bytes) {
        throw FormatError("a text of the workbook is longer than " + size_text(limits.text_bytes) +
                          " (the bound that guards against zip bombs)");
    }
    text.append(piece);
}

// The text of an <si> or <is> element at depth `base`: its plain <t>
// children, and the first <t> of each rich-text run <r>.
class StringItem {
public:
    // Resets everything, as one object serves item after item; base is the depth of the item
    // element itself.
    void begin(int base) {
        base_ = base;
        text_.clear();
        in_run_ = false;
        run_taken_ = false;
        collecting_ = false;
    }
    void start(std::string_view name, int depth) {
        // Each direct child sets the run state anew. A phonetic hint (rPh) is therefore left out:
        // its t lies at base + 2 like that of a run, but in_run_ is false there.
        if (depth == base_ + 1) {
            in_run_ = name == "r";
            run_taken_ = false;
            collecting_ = name == "t";
        } else if (depth == base_ + 2 && in_run_ && !run_taken_ && name == "t") {
            run_taken_ = true;
            collecting_ = true;
        }
    }
    void end(int depth) {
        // Closing either level ends the collecting, so white space between the elements of an item
        // is not taken as text.
        if (depth == base_ + 1 || depth == base_ + 2)
            collecting_ = false;
    }
    void text(std::string_view piece, const Limits& limits) {
        if (collecting_)
            append_text(text_, piece, limits);
    }
    std::string& value() { return text_; }

private:
    int base_ = 0;
    std::string text_;
    bool in_run_ = false;
    bool run_taken_ = false;
    bool collecting_ = false;
};

// The shared strings, in chunks that are never moved: memory grows by what
// is kept, never by a doubling buffer and its copy. Hand-written, as no
// standard container keeps many texts so.
class SharedStrings : public XmlHandler {
public:
    // The limits and the counter are held by reference and must outlive this object.
    SharedStrings(const Limits& limits, std::size_t& kept_bytes)
        : limits_(limits), kept_bytes_(kept_bytes) {}

    std::size_t size() const { return spans_.size(); }
    // The index must be below size(). The view stays good for as long as this object lives,
    // because chunks are never moved or freed before.
    std::string_view at(std::size_t index) const {
        const Span& span = spans_[index];
        return span.size == 0
                   ? std::string_view()
                   : std::string_view(chunks_[span.chunk].get() + span.offset, span.size);
    }

    void start(std::string_view name, const char**) override {
        if (depth == 2 && name == "si") {
            in_item_ = true;
            item_.begin(depth);
        } else if (in_item_) {
            item_.start(name, depth);
        }
    }
    void end(std::string_view) override {
        if (!in_item_)
            return;
        if (depth == 2) {
            in_item_ = false;
            // An empty item is kept too: leaving it out would shift the index of every later
            // string.
            keep(item_.value());
        } else {
            item_.end(depth);
        }
    }
    void text(std::string_view piece) override {
        if (in_item_)
            item_.text(piece, limits_);
    }

private:
    // Where a text lies: which chunk, where in it, and how many bytes.
    struct Span {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    static constexpr std::size_t CHUNK = MEGABYTE;

    void keep(std::string_view text) {
        // The record is counted along with the text, so that a huge number of empty strings also
        // reaches the bound. Counting comes first, before anything is allocated.
        count_kept(kept_bytes_, text.size() + sizeof(Span), limits_);
        // A text is never split over two chunks. With 1,048,000 of 1,048,576 bytes used, a text of
        // 1,000 bytes opens a new chunk and the last 576 bytes stay unused. A text longer than
        // CHUNK gets a chunk of its own size.
        if (chunks_.empty() || used_ + text.size() > chunk_size_) {
            chunk_size_ = std::max(CHUNK, text.size());
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk_size_));
            used_ = 0;
        }
        std::memcpy(chunks_.back().get() + used_, text.data(), text.size());
        spans_.push_back({static_cast<std::uint32_t>(chunks_.size() - 1),
                          static_cast<std::uint32_t>(used_),
                          static_cast<std::uint32_t>(text.size())});
        used_ += text.size();
    }

    const Limits& limits_;
    std::size_t& kept_bytes_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunk_size_ = 0;
    std::size_t used_ = 0;
    // A deque grows by blocks as well, so the records are not copied when more arrive.
    std::deque<Span> spans_;
    StringItem item_;
    bool in_item_ = false;
};

// The rows of the first <sheetData> of the sheet, cell by cell.
class SheetReader : public XmlHandler {
public:
    // The strings are only looked up, never changed, and must be completely read before the first
    // cell that refers to them.
    SheetReader(const SharedStrings& shared, const Limits& limits, std::size_t& kept_bytes)
        : shared_(shared), limits_(limits), kept_bytes_(kept_bytes) {}

    SheetTexts out;

    // Each depth has its own flag: sheetData at 2, row at 3, c at 4, v or is at 5. An element
    // counts only when the flags of the levels above it are set, so elements of the same name
    // elsewhere are passed over.
    void start(std::string_view name, const char** attributes) override {
        if (depth == 2) {
            // data_seen_ stays set once the first sheetData has begun, which keeps a second one
            // out.
            in_data_ = name == "sheetData" && !data_seen_;
            data_seen_ = data_seen_ || in_data_;
        } else if (!in_data_) {
            return;
        } else if (depth == 3) {
            in_row_ = name == "row";
            if (in_row_)
                start_row(attribute(attributes, "r"));
        } else if (!in_row_) {
            return;
        } else if (depth == 4) {
            in_cell_ = name == "c";
            if (in_cell_)
                start_cell(attribute(attributes, "r"), attribute(attributes, "t"));
        } else if (!in_cell_ || !kept_cell_) {
            return;
        } else if (depth == 5) {
            // Only the first v and the first is of a cell are taken; later ones are passed over.
            in_value_ = name == "v" && !has_value_;
            has_value_ = has_value_ || in_value_;
            in_inline_ = name == "is" && !has_inline_;
            if (in_inline_) {
                has_inline_ = true;
                inline_.begin(depth);
            }
        } else if (in_inline_) {
            inline_.start(name, depth);
        }
    }

    // Mirrors start: the same flags decide whether the closing element is one that was followed.
    void end(std::string_view) override {
        if (depth == 2) {
            in_data_ = false;
        } else if (!in_data_ || !in_row_) {
            return;
        } else if (depth == 3) {
            end_row();
        } else if (!in_cell_) {
            return;
        } else if (depth == 4) {
            end_cell();
        } else if (depth == 5) {
            // Cleared here so that text between the value and the end of the cell is not added to
            // it.
            in_value_ = false;
            in_inline_ = false;
        } else if (in_inline_) {
            inline_.end(depth);
        }
    }

    void text(std::string_view piece) override {
        if (in_value_) {
            append_text(value_, piece, limits_);
        } else if (in_inline_) {
            inline_.text(piece, limits_);
        }
    }

private:
    void start_row(const char* r) {
        // A row without a number follows the one before: after row 7 comes 8, and the first row is
        // 1. An unreadable number becomes 0 and is refused below.
        row_number_ = r ? parse_unsigned(r, 0) : row_number_ + 1;
        if (row_number_ == 0 || row_number_ > MAX_ROWS) {
            throw FormatError("invalid row number \"" +
                              std::string(std::string_view(r ? r : "").substr(0, 20)) + "\"");
        }
        // Starts from empty texts, since end_row may have moved the old ones away.
        texts_ = RowTexts();
        blank_ = true;
        column_ = 0;
    }

    void start_cell(const char* reference, const char* type) {
        const std::uint32_t from_ref = reference ? reference_column(reference, row_number_) : 0;
        // A cell without a usable reference stands right of the one before: after column 3 comes
        // 4. start_row sets column_ to 0, so the first such cell of a row is in column 1.
        column_ = from_ref != 0 ? from_ref : column_ + 1;
        if (column_ > MAX_COLUMNS) {
            throw FormatError("row " + std::to_string(row_number_) + " has more than " +
                              std::to_string(MAX_COLUMNS) + " columns");
        }
        // Taken before the test for kept cells, so the width also covers row 1, columns beyond
        // KEPT_COLUMNS and cells without text.
        out.width = std::max(out.width, column_);
        // The contents of other cells are skipped by start, so their values are neither collected
        // nor checked.
        kept_cell_ = row_number_ >= 2 && column_ <= KEPT_COLUMNS;
        // A missing type becomes an empty string, which cell_text treats as a number.
        type_ = type ? type : "";
        value_.clear();
        has_value_ = has_inline_ = in_value_ = in_inline_ = false;
    }

    void end_cell() {
        in_cell_ = false;
        if (!kept_cell_)
            return;
        // Reset first, because cell_text sets it only on its way through the number branch.
        numeric_zero_ = false;
        std::string text = cell_text();
        // A zero has an empty text, so this bit is what tells it from an empty cell. Column 1 sets
        // bit 0, column 3 sets the value 4. The cast keeps eight bits, so KEPT_COLUMNS must not
        // exceed 8.
        if (numeric_zero_)
            out.numeric_zeros[row_number_] |= static_cast<std::uint8_t>(1u << (column_ - 1));
        // An empty text leaves the slot as it is, so when a row names a column twice, the later
        // non-empty text wins.
        if (!text.empty()) {
            count_kept(kept_bytes_, text.size(), limits_);
            texts_[column_ - 1] = std::move(text);
            blank_ = false;
        }
    }

    void end_row() {
        in_row_ = false;
        // A row without texts is not stored, so a row number absent from out.rows is no error. Its
        // zeros are still noted in out.numeric_zeros.
        if (blank_)
            return;
        // try_emplace leaves texts_ untouched when the row is already there, which is why the
        // merge below can still read it.
        auto [it, inserted] = out.rows.try_emplace(row_number_, std::move(texts_));
        if (!inserted) {
            // A row number given twice: the later non-empty cells win.
            for (std::size_t i = 0; i < KEPT_COLUMNS; ++i) {
                if (!texts_[i].empty())
                    it->second[i] = std::move(texts_[i]);
            }
        }
    }

    std::string cell_text() {
        // An inline string without an is element falls back to the cell's plain value.
        if (type_ == "inlineStr") {
            return trim_white_space(has_inline_ ? std::string_view(inline_.value())
                                                : std::string_view(value_));
        }
        // A formula's string result, an error such as #N/A and an ISO date are taken as written,
        // without being parsed.
        if (type_ == "str" || type_ == "e" || type_ == "d") {
            return trim_white_space(value_);
        }
        const std::string_view number = trim_ascii(value_);
        // A cell without a value is empty whatever its remaining type, not an error.
        if (number.empty()) {
            return {};
        }
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), index);
            // The whole value must be a number below the count of strings: with 3 strings, 0 to 2
            // are good, and "3" or "1x" is refused.
            if (ec != std::errc() || end != number.data() + number.size() ||
                index >= shared_.size()) {
                throw FormatError("cell " + cell_name(column_, row_number_) +
                                  " refers to shared string " + std::string(number.substr(0, 20)) +
                                  ", which does not exist");
            }
            return trim_white_space(shared_.at(index));
        }
        if (type_ == "b") {
            // False gives an empty text, just as zero does for numbers, but sets no bit in
            // numeric_zeros.
            return (number == "1" || number == "true") ? "TRUE" : "";
        }
        double parsed = 0;
        const auto [end, ec] =
            std::from_chars(number.data(), number.data() + number.size(), parsed);
        // from_chars reads "inf" and "nan" as numbers, hence the test for a finite value. It
        // ignores the locale, so the decimal sign is always a point.
        if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed)) {
            throw FormatError("cell " + cell_name(column_, row_number_) +
                              " holds an invalid number \"" + std::string(number.substr(0, 40)) +
                              "\"");
        }
        // Negative zero compares equal to 0 and counts as well.
        numeric_zero_ = parsed == 0;
        return number_text(parsed);
    }

    const SharedStrings& shared_;
    const Limits& limits_;
    std::size_t& kept_bytes_;
    bool data_seen_ = false, in_data_ = false, in_row_ = false, in_cell_ = false,
         kept_cell_ = false;
    bool in_value_ = false, has_value_ = false, in_inline_ = false, has_inline_ = false;
    std::uint32_t row_number_ = 0, column_ = 0;
    RowTexts texts_;
    bool blank_ = true;
    bool numeric_zero_ = false;
    std::string type_, value_;
    StringItem inline_;
};

// Decodes the UTF-8 sequence at text[i]; returns its length or 0 if invalid.
std::size_t decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 110 for two bytes, 1110 for three, 11110 for
    // four. A continuation byte cannot begin a sequence and gives 0.
    std::size_t length = b < 0x80         ? 1
                         : (b >> 5) == 6  ? 2
                         : (b >> 4) == 14 ? 3
                         : (b >> 3) == 30 ? 4
                                          : 0;
    // A sequence cut off by the end of the text is invalid and is not read past the end.
    if (length == 0 || i + length > text.size())
        return 0;
    cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 2)
            return 0;
        // Each further byte adds six bits. E2 80 8C starts with 2, becomes 128, then 128 * 64 + 12
        // = 8204, which is U+200C.
        cp = (cp << 6) | (c & 0x3F);
    }
    return length;
}

// The Unicode White_Space property. U+200C (zero-width non-joiner) and
// U+200B are not white space.
bool is_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp = 0;
        const std::size_t length = decode(text, begin, cp);
        // Bytes that are not valid UTF-8 end the trimming and stay in the text.
        if (length == 0 || !is_white_space(cp))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes to the first byte of the last character, at most four
        // bytes in all and never before begin.
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) >> 6) == 2) {
            --start;
        }
        char32_t cp = 0;
        // The character must fill the whole distance to end. For "a" followed by a stray 0x80,
        // decoding at "a" gives length 1 and not 2, so the trimming stops.
        if (decode(text, start, cp) != end - start || !is_white_space(cp))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// Zero gives an empty text; a caller that must tell it from an empty cell needs numeric_zeros.
std::string number_text(double value) {
    if (value == 0) {
        return {};
    }
    char buffer[64];
    std::to_chars_result result;
    // Whole numbers are written as integers, because the shortest form of a double may use an
    // exponent: 100000000 would become "1e+08". Below 1e16 the value fits long long. Fractions
    // take the shortest form that reads back the same, such as "12.5".
    if (std::trunc(value) == value && std::fabs(value) < 1e16) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, result.ptr);
}

SheetTexts read_active_sheet(const std::filesystem::path& file, const Limits& limits) {
    return *read_sheet(file, {}, limits);
}

// An empty name selects the active sheet.
std::optional<SheetTexts> read_sheet(const std::filesystem::path& file, std::string_view name,
                                     const Limits& limits) {
    Package package(file);
    std::vector<Relationship> workbook_rels;
    std::string workbook_name;
    const std::string sheet_name =
        active_sheet_part(package, workbook_rels, workbook_name, limits, name);
    if (sheet_name.empty()) {
        return std::nullopt;
    }
    // One counter for both handlers: bytes used by the shared strings leave less for the cells.
    std::size_t kept_bytes = 0;

    SharedStrings shared(limits, kept_bytes);
    const Relationship* strings_rel = find_by_type(workbook_rels, "/sharedStrings");
    // The result is not looked at, as a workbook may have no shared strings. A cell that refers to
    // one then fails in cell_text.
    parse_streamed(
        package,
        strings_rel ? strings_rel->target : directory_of(workbook_name) + "sharedStrings.xml",
        limits.streamed_part_bytes, shared);

    SheetReader sheet(shared, limits, kept_bytes);
    if (!parse_streamed(package, sheet_name, limits.streamed_part_bytes, sheet)) {
        throw FormatError("the workbook has no part " + sheet_name);
    }
    // A member is not moved by a plain return; without std::move the rows would be copied.
    return std::move(sheet.out);
}

}  // namespace xlsx
