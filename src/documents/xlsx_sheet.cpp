/*
 * Extracts the cell texts of a workbook's active sheet. Relationships lead from the package to the
 * workbook part and from the selected sheet's id to the sheet's part; the shared strings are
 * loaded next, since cells refer to them by index, and then the rows are turned into texts keyed
 * by row number. Elements are matched by local name, so the namespace prefix a writer chose does
 * not matter. One Package serves the whole read, so its byte budget covers all the parts together.
 * Input that breaks the expected structure raises FormatError.
 */
#include "documents/xlsx_sheet.hpp"

#include "documents/xlsx_package.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace xlsx {

namespace {

// Keeps white-space-only text such as <t xml:space="preserve"> </t>. pugixml
// never expands entities declared in a DTD; the DOCTYPE is skipped.
constexpr unsigned PARSE_OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Both "x:row" and "row" give "row". The view points into the node's document and lives no longer
// than it.
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives an empty node when nothing matches. pugixml accepts calls on an empty node, so lookups can
// be nested without a check at each level.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && local_name(c) == name) {
            return c;
        }
    }
    return {};
}

template <typename Fn>
void for_each_child(const pugi::xml_node& node, std::string_view name, Fn&& fn) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && local_name(c) == name) {
            fn(c);
        }
    }
}

// Must stay where it is once parsed: names and values in `doc` are pointers into `text`, and nodes
// taken from it are valid only while the Part lives.
struct Part {
    std::string name;
    std::string text;  // parsed in place: the document points into it
    pugi::xml_document doc;
};

// An absent optional part leaves `doc` empty, so walking its children does nothing and the caller
// ends up with an empty list.
void parse_part(Package& package, const std::string& name, Part& part, bool required) {
    part.name = name;
    std::optional<std::string> text = package.read(name);
    if (!text) {
        if (required) {
            throw FormatError("the workbook has no part " + name);
        }
        return;
    }
    part.text = std::move(*text);
    const pugi::xml_parse_result result =
        part.doc.load_buffer_inplace(part.text.data(), part.text.size(), PARSE_OPTIONS);
    if (!result) {
        throw FormatError("malformed XML in " + name + ": " + result.description() + " at offset " +
                          std::to_string(result.offset));
    }
}

// Keeps the trailing slash, so a file name can be appended directly: "xl/workbook.xml" gives
// "xl/", and a name without a slash gives an empty string.
std::string directory_of(const std::string& part_name) {
    const auto slash = part_name.rfind('/');
    return slash == std::string::npos ? std::string() : part_name.substr(0, slash + 1);
}

// The relationships part that belongs to `part_name`.
std::string rels_name_of(const std::string& part_name) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty name gives "_rels/.rels",
    // which holds the relationships of the package itself.
    const std::string dir = directory_of(part_name);
    return dir + "_rels/" + part_name.substr(dir.size()) + ".rels";
}

// Resolves a relationship target against the folder of its source part,
// removing "." and ".." segments.
std::string resolve_target(const std::string& source_dir, std::string_view target) {
    // A leading slash counts from the package root, so the source folder is left out. From
    // "xl/worksheets/", the target "../sharedStrings.xml" becomes "xl/sharedStrings.xml".
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : source_dir + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is dropped.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string path;
    for (const auto& s : segments) {
        if (!path.empty()) path += '/';
        path += s;
    }
    return path;
}

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // resolved part name
};

std::vector<Relationship> read_relationships(Package& package, const std::string& source_part) {
    Part part;
    parse_part(package, rels_name_of(source_part), part, false);
    std::vector<Relationship> list;
    const std::string dir = directory_of(source_part);
    for_each_child(part.doc.document_element(), "Relationship", [&](const pugi::xml_node& rel) {
        // An external target is no part of the archive, so it must not be resolved to a part name.
        if (std::string_view(rel.attribute("TargetMode").value()) == "External") return;
        list.push_back({rel.attribute("Id").value(), rel.attribute("Type").value(),
                        resolve_target(dir, rel.attribute("Target").value())});
    });
    return list;
}

// Only the end of the type is compared, because the transitional and strict forms of the format
// use different URI beginnings. The pointer leads into `list` and is valid only while that list is
// unchanged.
const Relationship* find_by_type(const std::vector<Relationship>& list, std::string_view suffix) {
    for (const auto& rel : list) {
        if (std::string_view(rel.type).ends_with(suffix)) return &rel;
    }
    return nullptr;
}

// The namespace URI bound to `prefix` at `node`.
std::string_view namespace_of(pugi::xml_node node, std::string_view prefix) {
    const std::string attribute_name = "xmlns:" + std::string(prefix);
    // Walks outwards from the node, so the nearest declaration wins, as XML scoping requires. An
    // unbound prefix gives an empty view.
    for (; node; node = node.parent()) {
        if (pugi::xml_attribute a = node.attribute(attribute_name.c_str())) return a.value();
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
        // Attributes without a prefix, such as sheetId, cannot be the relationship id.
        if (colon == std::string_view::npos || name.substr(colon + 1) != "id") continue;
        const std::string_view uri = namespace_of(sheet, name.substr(0, colon));
        if (uri.ends_with("relationships")) return a.value();
        // Only the first id with an undeclared prefix is kept, and the loop goes on, as a properly
        // declared one may still follow. A prefix bound to another namespace is passed over.
        if (uri.empty() && undeclared == nullptr) undeclared = a.value();
    }
    if (undeclared != nullptr) return undeclared;
    throw FormatError("a sheet of the workbook has no relationship id");
}

// The whole text must be a number that fits 32 bits: "3" gives 3, while "", "3x", "-1" and an
// overflowing value give the fallback.
std::uint32_t parse_unsigned(std::string_view text, std::uint32_t fallback) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : fallback;
}

// The part name of the active sheet and the workbook's relationships.
std::string active_sheet_part(Package& package, std::vector<Relationship>& workbook_rels,
                              std::string& workbook_name) {
    // The usual name, used when the package names no office document. It is also an output: the
    // caller needs it to find the shared strings.
    workbook_name = "xl/workbook.xml";
    const std::vector<Relationship> package_rels = read_relationships(package, "");
    if (const Relationship* office = find_by_type(package_rels, "/officeDocument")) {
        workbook_name = office->target;
    }
    Part workbook;
    parse_part(package, workbook_name, workbook, true);
    const pugi::xml_node root = workbook.doc.document_element();

    std::vector<pugi::xml_node> sheets;
    for_each_child(child(root, "sheets"), "sheet", [&](const pugi::xml_node& s) { sheets.push_back(s); });
    if (sheets.empty()) {
        throw FormatError("the workbook has no sheets");
    }
    // The sheet selected at the last save; the first one when none is given
    // or the index is out of range.
    const std::uint32_t active =
        parse_unsigned(child(child(root, "bookViews"), "workbookView").attribute("activeTab").value(), 0);
    const pugi::xml_node sheet = sheets[active < sheets.size() ? active : 0];
    const std::string id = sheet_relationship_id(sheet);

    // Filled for the caller too, which looks up the shared strings in the same list.
    workbook_rels = read_relationships(package, workbook_name);
    for (const auto& rel : workbook_rels) {
        if (rel.id == id) return rel.target;
    }
    throw FormatError("the workbook has no relationship " + id + " for sheet \"" +
                      sheet.attribute("name").value() + "\"");
}

// Text of an <si> or <is>: a plain <t>, or the <t> of each rich-text run.
std::string string_item_text(const pugi::xml_node& item) {
    // The runs are joined in document order. Other children, such as phonetic readings, are left
    // out so that they do not mix with the visible text.
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const std::string_view name = local_name(c);
        if (name == "t") {
            text += c.text().get();
        } else if (name == "r") {
            text += child(c, "t").text().get();
        }
    }
    return text;
}

std::vector<std::string> read_shared_strings(Package& package, const std::vector<Relationship>& rels,
                                             const std::string& workbook_name) {
    // Without a relationship the usual file name beside the workbook is tried. The part is
    // optional, since a workbook may hold no shared strings.
    const Relationship* rel = find_by_type(rels, "/sharedStrings");
    Part part;
    parse_part(package, rel ? rel->target : directory_of(workbook_name) + "sharedStrings.xml", part, false);
    std::vector<std::string> strings;
    // An <si> without text still adds an empty string, because cells refer to the strings by
    // position.
    for_each_child(part.doc.document_element(), "si",
                   [&](const pugi::xml_node& si) { strings.push_back(string_item_text(si)); });
    return strings;
}

// Letters count from 1 and there is no zero digit, hence the column - 1. For 28, 27 % 26 = 1 gives
// "B", then 27 / 26 = 1 gives "A" in front: "AB".
std::string column_letters(std::uint32_t column) {
    std::string letters;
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
    for (; i < reference.size(); ++i) {
        const char ch = reference[i];
        const bool upper = ch >= 'A' && ch <= 'Z';
        const bool lower = ch >= 'a' && ch <= 'z';
        if (!upper && !lower) break;
        // The inverse of column_letters: "AB" gives 1, then 1 * 26 + 2 = 28.
        column = column * 26 + static_cast<std::uint32_t>((upper ? ch - 'A' : ch - 'a') + 1);
        // Checked after each letter, so a long run of letters is refused before the value can
        // overflow. `row` serves only the message.
        if (column > MAX_COLUMNS) {
            throw FormatError("invalid cell reference \"" + std::string(reference.substr(0, 20)) +
                              "\" in row " + std::to_string(row));
        }
    }
    return column;
}

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
    return text;
}

// The order of the checks matters. Text types return first, with their own trimming; then an empty
// value gives an empty text, so a styled cell without a value is no error even when its type is
// "s" or "b". What is left must be an index, a boolean or a number.
std::string cell_text(const pugi::xml_node& cell, const std::vector<std::string>& shared,
                      std::uint32_t column, std::uint32_t row) {
    const std::string_view type = cell.attribute("t").value();
    const pugi::xml_node value_node = child(cell, "v");
    const std::string_view value = value_node.text().get();
    if (type == "inlineStr") {
        const pugi::xml_node is = child(cell, "is");
        // An inline string without <is> falls back to the text of <v>.
        return trim_white_space(is ? string_item_text(is) : std::string(value));
    }
    if (type == "str" || type == "e" || type == "d") {
        return trim_white_space(value);
    }
    const std::string_view number = trim_ascii(value);
    if (number.empty()) {
        return {};
    }
    if (type == "s") {
        std::size_t index = 0;
        // The index must fill the whole text and lie within the list: with three shared strings,
        // "2" is accepted and "3" and "2.0" are refused.
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
        if (ec != std::errc() || end != number.data() + number.size() || index >= shared.size()) {
            throw FormatError("cell " + cell_name(column, row) + " refers to shared string " +
                              std::string(number.substr(0, 20)) + ", which does not exist");
        }
        return trim_white_space(shared[index]);
    }
    if (type == "b") {
        // False gives an empty text, just as zero does in number_text.
        return (number == "1" || number == "true") ? "TRUE" : "";
    }
    double parsed = 0;
    // std::from_chars ignores the locale, so the decimal point is a dot on every system. It also
    // accepts "inf" and "nan", which is why isfinite is checked below.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed)) {
        throw FormatError("cell " + cell_name(column, row) + " holds an invalid number \"" +
                          std::string(number.substr(0, 40)) + "\"");
    }
    return number_text(parsed);
}

void read_sheet_data(const pugi::xml_node& sheet_data, const std::vector<std::string>& shared,
                     SheetTexts& out) {
    std::uint32_t row_number = 0;
    for_each_child(sheet_data, "row", [&](const pugi::xml_node& row) {
        const pugi::xml_attribute r = row.attribute("r");
        // A row without a number follows the one before it: after row 5 comes 6. An unreadable
        // number becomes 0 and is refused below.
        row_number = r ? parse_unsigned(r.value(), 0) : row_number + 1;
        if (row_number == 0 || row_number > MAX_ROWS) {
            throw FormatError("invalid row number \"" + std::string(std::string_view(r.value()).substr(0, 20)) +
                              "\"");
        }
        RowTexts texts;
        bool blank = true;
        std::uint32_t column = 0;
        for_each_child(row, "c", [&](const pugi::xml_node& cell) {
            const pugi::xml_attribute ref = cell.attribute("r");
            const std::uint32_t from_ref = ref ? reference_column(ref.value(), row_number) : 0;
            // A cell without a usable reference takes the next column, so after "C7" an unmarked
            // cell is column 4.
            column = from_ref != 0 ? from_ref : column + 1;
            if (column > MAX_COLUMNS) {
                throw FormatError("row " + std::to_string(row_number) + " has more than " +
                                  std::to_string(MAX_COLUMNS) + " columns");
            }
            // Counted before the return below, so the width also covers the first row and the
            // columns whose texts are not kept.
            out.width = std::max(out.width, column);
            // Leaves only this cell's callback. Cells skipped here are not converted, so a bad
            // value in them raises no error, and the limit keeps the index into `texts` in range.
            if (row_number < 2 || column > KEPT_COLUMNS) return;
            std::string text = cell_text(cell, shared, column, row_number);
            if (!text.empty()) {
                texts[column - 1] = std::move(text);
                blank = false;
            }
        });
        // A row without any kept text gets no entry, so row numbers in the result may have gaps.
        if (blank) return;
        // try_emplace leaves `texts` unmoved when the row exists already, and the merge below
        // relies on that.
        auto [it, inserted] = out.rows.try_emplace(row_number, std::move(texts));
        if (!inserted) {
            // A row number given twice: the later non-empty cells win.
            for (std::size_t i = 0; i < KEPT_COLUMNS; ++i) {
                if (!texts[i].empty()) it->second[i] = std::move(texts[i]);
            }
        }
    });
}

// Decodes the UTF-8 sequence at text[i]; returns its length or 0 if invalid.
std::size_t decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The leading bits give the length: 110 means two bytes, 1110 three, 11110 four. A
    // continuation byte in first place gives 0.
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 2) return 0;
        // Each continuation byte adds six bits. For C2 A0, 0x02 shifted by six and joined with
        // 0x20 gives 0xA0, the no-break space.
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
        // Invalid UTF-8 ends the trimming, so such bytes stay in the result as they are.
        if (length == 0 || !is_white_space(cp)) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes to the lead byte, at most three of them, as a
        // sequence has no more than four bytes.
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) >> 6) == 2) {
            --start;
        }
        char32_t cp = 0;
        // The sequence must end exactly at `end`; otherwise the last bytes are not one whole
        // character and are kept.
        if (decode(text, start, cp) != end - start || !is_white_space(cp)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string number_text(double value) {
    // Zero, negative zero included, counts as no value and reads like an empty cell.
    if (value == 0) {
        return {};
    }
    char buffer[64];
    std::to_chars_result result;
    // Whole numbers go through an integer, since the shortest form of a double may have an
    // exponent: 100000 would come out as "1e+05". Below 1e16 the value fits a long long, so the
    // cast is defined.
    if (std::trunc(value) == value && std::fabs(value) < 1e16) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, result.ptr);
}

SheetTexts read_active_sheet(std::string_view bytes) {
    Package package(bytes);
    std::vector<Relationship> workbook_rels;
    std::string workbook_name;
    const std::string sheet_name = active_sheet_part(package, workbook_rels, workbook_name);
    const std::vector<std::string> shared = read_shared_strings(package, workbook_rels, workbook_name);

    // The sheet's document only has to live until its rows are read: the texts in `out` are
    // strings of their own, so the result does not depend on `bytes`.
    Part sheet;
    parse_part(package, sheet_name, sheet, true);
    SheetTexts out;
    read_sheet_data(child(sheet.doc.document_element(), "sheetData"), shared, out);
    return out;
}

}  // namespace xlsx
