/*
 * Loads one sheet of a spreadsheet file into memory as text cells. open reads the whole file,
 * chooses the format from its first bytes and the archive's parts (a zip archive holding
 * xl/workbook.xml is .xlsx, one holding content.xml and mimetype is .ods, a fixed eight-byte
 * signature is .xls), reads the sheet list and shared data, then loads the requested sheet through
 * selectSheet. Each format's loader turns its cells into text (numbers through workbookNumberText,
 * dated cells as ISO text where possible) and passes them to a CellSink, which enforces the row,
 * column, cell-count and cell-size limits. Only a load that succeeds replaces the cells kept in
 * WorkbookState, which holds everything from open until release empties it.
 */
#include "built_in_workbook.h"

#include "cell_text.h"
#include "sheet_cells.h"

#include "engine/error.h"

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>

namespace vsq::io {

namespace {

using engine::Error;
using engine::Result;

// openOds compares the trimmed "mimetype" part with this text, so any other OpenDocument type is
// refused before content.xml is read.
constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";
// The document-type declaration is skipped, never parsed (no parse_doctype): entities it would
// declare stay unexpanded text, so a file that nests them cannot blow up in memory.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;
// Nested text spans and row groups deeper than this are not walked (a stack guard).
constexpr int kMaxDepth = 64;
// Elements and attributes of one XML part (about 1.5 GB of parsed tree at most).
constexpr size_t kMaxXmlNodes = 24'000'000;

// None between close and a successful open; selectSheet refuses to load anything while the format
// is None.
enum class Format { None, Xlsx, Ods, Xls };

// A count with spaces between groups of three digits, for messages: 1234567 gives "1234567", then
// a space at index 4 ("1234 567"), then at index 1 ("1 234 567").
std::string thousands(size_t n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), " ");
    return digits;
}

// SpreadsheetML names compared without their namespace prefix: writers differ in the prefixes
// they choose ("x:c", "c").
bool localIs(const char* name, std::string_view local)
{
    std::string_view n(name);
    // The last colon is used, so "x:c" and "c" both give "c"; a name with no colon is compared
    // whole.
    const size_t colon = n.rfind(':');
    if (colon != std::string_view::npos)
        n.remove_prefix(colon + 1);
    return n == local;
}

pugi::xml_node childNamed(pugi::xml_node node, std::string_view local)
{
    // Only element children count; text, comments and the like are skipped. The empty node
    // returned on no match can be passed on, as in childNamed(childNamed(root, "sheets"),
    // "sheet"), because pugixml gives empty nodes back from calls on an empty node.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localIs(c.name(), local))
            return c;
    return {};
}

// The attribute written with a namespace prefix ("r:id"), not the plain one of the same local
// name.
pugi::xml_attribute prefixedAttribute(pugi::xml_node node, std::string_view local)
{
    // The colon test keeps a plain attribute of the same local name from matching: on <sheet
    // sheetId="3" id="x" r:id="rId2"> this returns r:id.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::string_view(a.name()).find(':') != std::string_view::npos &&
            localIs(a.name(), local))
            return a;
    return {};
}

void appendText(pugi::xml_node node, std::string& out)
{
    // Only the node's direct text and CDATA children are joined; text nested in child elements is
    // not taken.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
}

// A shared or inline string: its <t>, or the <t> of each run of rich text (<r>); phonetic
// guides (<rPh>) are not part of the text.
void appendRichText(pugi::xml_node node, std::string& out)
{
    for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
        if (part.type() != pugi::node_element)
            continue;
        if (localIs(part.name(), "t")) {
            appendText(part, out);
        } else if (localIs(part.name(), "r")) {
            for (pugi::xml_node t = part.first_child(); t; t = t.next_sibling())
                if (t.type() == pugi::node_element && localIs(t.name(), "t"))
                    appendText(t, out);
        }
        // The size test runs after each whole part, so the text can pass kMaxCellBytes by one
        // part; cutUtf8 in the callers brings it back to the limit.
        if (out.size() > BuiltInWorkbook::kMaxCellBytes)
            break;
    }
}

// Only space, tab, CR and LF are removed; other whitespace stays.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                             text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::optional<double> parseDouble(std::string_view text)
{
    text = trimmed(text);
    // std::from_chars takes no leading '+', so it is dropped here: " +2.5 " parses as 2.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number: "12abc" and an empty text both give no value, and
    // so the caller keeps the text as stored.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A count attribute (repeats, indexes): at least 1, at most `cap`; `fallback` when absent or
// not a number.
long long parseCount(const char* text, long long fallback, long long cap)
{
    // pugixml gives an empty text for a missing attribute, so an absent count falls to `fallback`.
    // Trailing characters after the digits are ignored ("3x" is 3), zero and negative values
    // become 1, and a value past `cap` or out of range becomes `cap`: with cap 3, "5" gives 3.
    const std::string_view t = trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error == std::errc::invalid_argument)
        return fallback;
    if (error == std::errc::result_out_of_range || value > cap)
        return cap;
    (void)end;
    return std::max(value, 1LL);
}

// An index attribute (a shared string, a style, a format, a row number): -1 when absent, negative
// or not a number.
long long parseIndex(const char* text)
{
    const std::string_view t = trimmed(text);
    long long value = -1;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Unlike parseCount, any character after the digits refuses the text, so "12 a" gives -1 and
    // callers treat it as absent.
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || value < 0)
        return -1;
    return value;
}

// "B12" -> row 12, column 2; false when the text is no cell reference. Values past the sheet's
// size are kept (saturated) so that the caller can refuse them.
bool parseCellReference(std::string_view ref, long long& row, long long& column)
{
    // At most eight letters are read, each a base-26 digit from 1 to 26 in either case: "AB" is 1
    // * 26 + 2 = 28, and a ninth letter ends the loop on a non-digit and refuses the reference.
    size_t i = 0;
    long long c = 0;
    while (i < ref.size() && i < 8) {
        const char ch = ref[i];
        if (ch >= 'A' && ch <= 'Z')
            c = c * 26 + (ch - 'A' + 1);
        else if (ch >= 'a' && ch <= 'z')
            c = c * 26 + (ch - 'a' + 1);
        else
            break;
        ++i;
    }
    // A text with no letters, or with letters only ("AB"), is no reference.
    if (i == 0 || i == ref.size())
        return false;
    if (ref[i] == '$') // "$B$12" in a reference written with anchors
        ++i;
    long long r = 0;
    size_t digits = 0;
    for (; i < ref.size(); ++i, ++digits) {
        // At most 13 digits are accepted, so the row cannot overflow a long long; row 0 is
        // accepted here and dropped later by CellSink::put.
        if (ref[i] < '0' || ref[i] > '9' || digits > 12)
            return false;
        r = r * 10 + (ref[i] - '0');
    }
    if (digits == 0)
        return false;
    row = r;
    column = c;
    return true;
}

// "xl/" + "worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml" or "../xl/..." as a part name.
std::string resolvePartName(std::string_view base, std::string_view target)
{
    // A target beginning with '/' is taken from the archive's root; any other is joined to `base`.
    // Then "." and empty segments are dropped and ".." removes the previous one: "xl/" +
    // "../docProps/app.xml" gives "docProps/app.xml". A ".." above the root removes nothing.
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : std::string(base) + std::string(target);
    std::vector<std::string> segments;
    size_t start = 0;
    // The test is "<=" so that the text after the last slash is handled as a segment too.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& segment : segments)
        out += (out.empty() ? "" : "/") + segment;
    return out;
}

// Each character of `name` is followed by a zero byte, the UTF-16 form of an ASCII name, and that
// is searched for anywhere in the file's raw bytes.
bool holdsUtf16Name(std::string_view bytes, std::string_view name)
{
    std::string wide;
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(wide) != std::string_view::npos;
}

// Everything a workbook holds between open() and close().
struct WorkbookState {
    Format format = Format::None;
    std::filesystem::path path;
    std::string file; // the path as messages name it
    // The whole file. For a zip archive, libzip reads from these bytes without owning them, so
    // they stay until release has discarded the archive.
    std::string bytes;
    zip_t* zip = nullptr;
    // The sheets' names in workbook order; sheet numbers are 1-based indexes into this and into
    // sheetParts or tables.
    std::vector<std::string> names;
    // The loaded sheet's number; 0 when none is loaded, which makes setCell do nothing.
    int current = 0;
    SheetCells cells;

    // .xlsx
    std::vector<std::string> sheetParts;
    std::vector<std::string> sharedStrings;
    // One entry per <xf> of cellXfs, so a cell's "s" attribute indexes it directly.
    std::vector<bool> dateStyles; // by cellXfs index
    bool base1904 = false;

    // .ods: content.xml parsed in place, kept for the other sheets
    std::string content;
    pugi::xml_document document;
    // One <table:table> node per sheet, valid as long as `document` is.
    std::vector<pugi::xml_node> tables;

    // .xls
    const void* xls = nullptr;

    // The zip archive is discarded before `bytes` is cleared because it reads from them; the
    // document is reset before `content` for the same reason.
    void release()
    {
        if (zip)
            zip_discard(zip);
        zip = nullptr;
        if (xls)
            freexl_close(xls);
        xls = nullptr;
        format = Format::None;
        bytes.clear();
        bytes.shrink_to_fit();
        names.clear();
        current = 0;
        cells.clear();
        sheetParts.clear();
        sharedStrings.clear();
        dateStyles.clear();
        base1904 = false;
        document.reset();
        tables.clear();
        content.clear();
        content.shrink_to_fit();
    }

    // Every error names the file as `file` holds it, so messages show the path as the user gave
    // it.
    Error unreadable(const std::string& reason) const { return Error::fileUnreadable(file, reason); }
    Error protectedByPassword() const
    {
        return unreadable("le classeur est protégé par un mot de passe ; enregistrez-le sans mot "
                          "de passe dans le tableur, puis ouvrez-le à nouveau");
    }
    Error damaged(const std::string& detail) const
    {
        return unreadable("le classeur est endommagé ou incomplet (" + detail + ")");
    }
};

// The cells of a sheet being loaded, with the limits of a sheet.
class CellSink {
public:
    // Cells go into the sink's own SheetCells, so a sheet that fails part way leaves the
    // workbook's current cells as they were.
    CellSink(const WorkbookState& state, std::string_view sheetName)
        : m_state(state), m_sheetName(sheetName)
    {
    }

    SheetCells& cells() { return m_cells; }

    // Whether `extra` more filled cells still fit.
    Result<void> reserve(size_t extra) const
    {
        // Counts nothing itself: it only tests whether `extra` more cells would still fit. The min
        // keeps the subtraction from wrapping, e.g. a limit of 10 with 8 cells stored allows extra
        // up to 2.
        if (extra > BuiltInWorkbook::kMaxCells - std::min(m_count, BuiltInWorkbook::kMaxCells))
            return tooManyCells();
        return {};
    }

    // The text may be shortened in place by cutUtf8, which is why callers that reuse a text pass a
    // copy.
    Result<void> put(long long row, long long column, std::string& text)
    {
        // Empty cells are neither stored nor counted, and row or column numbers below 1 are
        // dropped without an error.
        if (text.empty() || row < 1 || column < 1)
            return {};
        // Rows and columns at exactly the maximum are accepted; only those beyond it fail, for the
        // whole sheet.
        if (row > BuiltInWorkbook::kMaxRows || column > BuiltInWorkbook::kMaxColumns)
            return Error::tableTooLarge(
                m_state.file, "la feuille « " + std::string(m_sheetName) +
                                  " » a une cellule au-delà de 1 048 576 lignes ou 16 384 colonnes");
        if (++m_count > BuiltInWorkbook::kMaxCells)
            return tooManyCells();
        cutUtf8(text, BuiltInWorkbook::kMaxCellBytes);
        m_cells.set(static_cast<int>(row), static_cast<int>(column), text);
        return {};
    }

private:
    Error tooManyCells() const
    {
        return Error::tableTooLarge(m_state.file,
                                    "la feuille « " + std::string(m_sheetName) + " » compte plus de " +
                                        thousands(BuiltInWorkbook::kMaxCells) +
                                        " cellules remplies");
    }

    const WorkbookState& m_state;
    std::string_view m_sheetName;
    SheetCells m_cells;
    size_t m_count = 0;
};

// ---- Zip parts --------------------------------------------------------------------------

bool hasPart(zip_t* zip, const char* name)
{
    // Part names are matched without regard to letter case, as in readPart.
    return zip_name_locate(zip, name, ZIP_FL_NOCASE) >= 0;
}

// Reads one archive part into a string: the size declared in the zip entry is checked first, then
// the bytes actually inflated, since the declared size need not match them.
Result<std::string> readPart(const WorkbookState& s, const std::string& name)
{
    const zip_int64_t index = zip_name_locate(s.zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return s.damaged("la partie " + name + " manque");
    const auto tooLarge = [&] {
        return Error::tableTooLarge(s.file, "la partie " + name + " dépasse " +
                                                std::to_string(BuiltInWorkbook::kMaxPartBytes >> 20) +
                                                " Mio une fois décompressée");
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    const auto at = static_cast<zip_uint64_t>(index);
    // A failed stat is not an error: the part is then read with no declared size and bounded by
    // the inflation loop alone.
    if (zip_stat_index(s.zip, at, 0, &stat) == 0) {
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > BuiltInWorkbook::kMaxPartBytes)
            return tooLarge();
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return s.protectedByPassword();
    }
    zip_file_t* part = zip_fopen_index(s.zip, at, 0);
    if (!part) {
        const int code = zip_error_code_zip(zip_get_error(s.zip));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
            return s.protectedByPassword();
        return s.damaged("la partie " + name + " ne s'ouvre pas : " + zip_strerror(s.zip));
    }
    // Inflated straight into the text, in chunks of 64 KiB past the declared size (which may
    // lie): the bytes actually inflated are counted, and one more than the limit refuses it.
    constexpr size_t kChunk = size_t{1} << 16;
    std::string out;
    size_t filled = 0;
    const zip_uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    // At most 64 MiB is taken up front whatever the entry declares, plus one byte. A declared
    // 1,000 bytes gives 1,001 bytes, which the loop then grows by 64 KiB before the first read
    // because fewer than 16 KiB are free.
    out.resize(static_cast<size_t>(std::min<zip_uint64_t>(declared, 64u << 20)) + 1);
    for (;;) {
        // The buffer grows by half its size or 64 KiB, whichever is more, never past the limit
        // plus one byte, so a part one byte over the limit can be seen and refused.
        if (out.size() - filled < kChunk / 4)
            out.resize(std::min(out.size() + std::max(kChunk, out.size() / 2),
                                BuiltInWorkbook::kMaxPartBytes + 1));
        const size_t room = out.size() - filled;
        const zip_int64_t n = room == 0 ? 0 : zip_fread(part, out.data() + filled, room);
        if (n < 0) {
            const std::string why = zip_file_strerror(part);
            zip_fclose(part);
            return s.damaged("la partie " + name + " est illisible : " + why);
        }
        filled += static_cast<size_t>(n);
        if (filled > BuiltInWorkbook::kMaxPartBytes) {
            zip_fclose(part);
            return tooLarge();
        }
        // A read of zero bytes is the end of the part; a buffer that is full at the limit plus one
        // has already been refused above.
        if (n == 0)
            break;
    }
    zip_fclose(part);
    // The string is cut back to the bytes inflated, since the buffer was grown ahead of them.
    out.resize(filled);
    return out;
}

// The text is parsed in place and changed by the parse, so `text` must outlive `document`, and
// callers keep both in the same scope or in WorkbookState.
Result<void> parseXml(const WorkbookState& s, pugi::xml_document& document, std::string& text,
                      const std::string& part)
{
    // The parsed tree takes some 64 bytes per element and 40 per attribute, whatever their
    // size in the text: a part of tiny elements ("<a/>" repeated) would take sixteen times its
    // own size. The nodes are counted first (a '<' or '=' each, at most) and bounded, which a
    // real sheet of 256 MiB stays well under.
    const size_t nodes = static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return c == '<' || c == '='; }));
    // The count is an upper bound on the nodes pugixml would make, taken before anything is
    // allocated for the tree.
    if (nodes > kMaxXmlNodes)
        return Error::tableTooLarge(s.file, "la partie " + part + " compte plus de " +
                                                thousands(kMaxXmlNodes) + " éléments XML");
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
    if (!parsed)
        return s.unreadable("la partie " + part + " n'est pas un XML lisible : " +
                            parsed.description() + " (octet " + std::to_string(parsed.offset) +
                            ")");
    return {};
}

// ---- .xlsx --------------------------------------------------------------------------------

Result<void> openXlsx(WorkbookState& s)
{
    // Reads workbook.xml, then its relationships, the sheet list, the shared strings and the
    // styles. The sheets themselves are read only when one is selected.
    const std::string workbookPart = "xl/workbook.xml";
    auto workbookText = readPart(s, workbookPart);
    if (!workbookText)
        return workbookText.error();
    pugi::xml_document workbook;
    if (auto parsed = parseXml(s, workbook, *workbookText, workbookPart); !parsed)
        return parsed;
    const pugi::xml_node root = workbook.document_element();
    if (const auto pr = childNamed(root, "workbookPr")) {
        const std::string_view base = pr.attribute("date1904").value();
        // Only "1" or "true" switches serial dates to the 1904 base; any other value, or no
        // workbookPr element, keeps base1900.
        s.base1904 = base == "1" || base == "true";
    }

    // Relationships: which part each sheet's r:id names, and where the strings and styles are.
    std::map<std::string, std::string, std::less<>> targets;
    std::string sharedStringsPart, stylesPart;
    const std::string relsPart = "xl/_rels/workbook.xml.rels";
    if (hasPart(s.zip, relsPart.c_str())) {
        auto relsText = readPart(s, relsPart);
        if (!relsText)
            return relsText.error();
        pugi::xml_document rels;
        if (auto parsed = parseXml(s, rels, *relsText, relsPart); !parsed)
            return parsed;
        for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element || !localIs(r.name(), "Relationship"))
                continue;
            // External targets point outside the archive and are never read.
            if (std::string_view(r.attribute("TargetMode").value()) == "External")
                continue;
            const std::string target = resolvePartName("xl/", r.attribute("Target").value());
            const std::string_view type = r.attribute("Type").value();
            // Every relationship is kept by its Id, strings and styles included; sheets look up
            // their r:id in this map.
            targets[r.attribute("Id").value()] = target;
            if (type.ends_with("/sharedStrings"))
                sharedStringsPart = target;
            else if (type.ends_with("/styles"))
                stylesPart = target;
        }
    }
    // Without relationships, or without one of these types, the usual part names are tried.
    if (sharedStringsPart.empty() && hasPart(s.zip, "xl/sharedStrings.xml"))
        sharedStringsPart = "xl/sharedStrings.xml";
    if (stylesPart.empty() && hasPart(s.zip, "xl/styles.xml"))
        stylesPart = "xl/styles.xml";

    // The loop starts at the first <sheet> of <sheets> and skips any sibling that is not a sheet.
    for (pugi::xml_node sheet = childNamed(childNamed(root, "sheets"), "sheet"); sheet;
         sheet = sheet.next_sibling()) {
        if (sheet.type() != pugi::node_element || !localIs(sheet.name(), "sheet"))
            continue;
        s.names.emplace_back(sheet.attribute("name").value());
        // A sheet whose r:id has no relationship keeps an empty part name, which only fails once
        // that sheet is loaded.
        const auto found = targets.find(std::string_view(prefixedAttribute(sheet, "id").value()));
        s.sheetParts.push_back(found == targets.end() ? std::string() : found->second);
    }
    if (s.names.empty())
        return s.unreadable("le classeur n'a aucune feuille");

    if (!sharedStringsPart.empty() && hasPart(s.zip, sharedStringsPart.c_str())) {
        auto text = readPart(s, sharedStringsPart);
        if (!text)
            return text.error();
        pugi::xml_document strings;
        if (auto parsed = parseXml(s, strings, *text, sharedStringsPart); !parsed)
            return parsed;
        for (pugi::xml_node si = strings.document_element().first_child(); si;
             si = si.next_sibling()) {
            // Cells refer to shared strings by position among the <si> elements, so only those are
            // pushed and in document order.
            if (si.type() != pugi::node_element || !localIs(si.name(), "si"))
                continue;
            std::string value;
            appendRichText(si, value);
            cutUtf8(value, BuiltInWorkbook::kMaxCellBytes);
            s.sharedStrings.push_back(std::move(value));
        }
    }

    if (!stylesPart.empty() && hasPart(s.zip, stylesPart.c_str())) {
        auto text = readPart(s, stylesPart);
        if (!text)
            return text.error();
        pugi::xml_document styles;
        if (auto parsed = parseXml(s, styles, *text, stylesPart); !parsed)
            return parsed;
        const pugi::xml_node sheet = styles.document_element();
        // Custom number formats by numFmtId; an id that does not parse is stored under -1.
        std::map<long long, bool> customIsDate;
        for (pugi::xml_node f = childNamed(childNamed(sheet, "numFmts"), "numFmt"); f;
             f = f.next_sibling())
            if (f.type() == pugi::node_element && localIs(f.name(), "numFmt"))
                customIsDate[parseIndex(f.attribute("numFmtId").value())] =
                    isDateFormatCode(f.attribute("formatCode").value());
        // A custom format with the xf's id decides whether it is a date; otherwise the built-in id
        // does, e.g. an xf with numFmtId 14 and no custom format is tested with
        // isBuiltInDateFormat(14).
        for (pugi::xml_node xf = childNamed(childNamed(sheet, "cellXfs"), "xf"); xf;
             xf = xf.next_sibling()) {
            if (xf.type() != pugi::node_element || !localIs(xf.name(), "xf"))
                continue;
            const long long id = parseIndex(xf.attribute("numFmtId").value());
            const auto custom = customIsDate.find(id);
            s.dateStyles.push_back(custom != customIsDate.end()
                                       ? custom->second
                                       : isBuiltInDateFormat(static_cast<int>(id)));
        }
    }
    return {};
}

// Sets `text` to a cell's text from its "t" attribute: shared-string index, boolean, stored text,
// date text, or a number shown as a date when its style is a date style.
void xlsxCellText(const WorkbookState& s, pugi::xml_node c, std::string& text)
{
    text.clear();
    const std::string_view type = c.attribute("t").value();
    if (type == "inlineStr") {
        appendRichText(childNamed(c, "is"), text);
        return;
    }
    const pugi::xml_node v = childNamed(c, "v");
    if (!v)
        return;
    appendText(v, text);
    if (type == "s") {
        const long long index = parseIndex(text.c_str());
        const bool known = index >= 0 && static_cast<size_t>(index) < s.sharedStrings.size();
        // A shared-string index that does not parse or lies past the table gives empty text, and
        // the cell is then not stored.
        text = known ? s.sharedStrings[static_cast<size_t>(index)] : std::string();
    } else if (type == "b") {
        text = trimmed(text) == "1" || trimmed(text) == "true" ? "TRUE" : "FALSE";
    } else if (type == "str" || type == "e") {
        // a formula's text result, or an error such as "#DIV/0!", as stored
    } else if (type == "d") {
        // A date text that isoDateText cannot read stays as stored.
        const std::string date = isoDateText(trimmed(text));
        if (!date.empty())
            text = date;
    } else if (const auto value = parseDouble(text)) {
        const long long style = parseIndex(c.attribute("s").value());
        if (style >= 0 && static_cast<size_t>(style) < s.dateStyles.size() &&
            s.dateStyles[static_cast<size_t>(style)]) {
            const std::string date = serialDateText(*value, s.base1904);
            // A serial that serialDateText cannot turn into a date is written as a number.
            text = date.empty() ? workbookNumberText(*value) : date;
        } else {
            text = workbookNumberText(*value);
        }
    }
}

// Fills the sink from one .xlsx sheet; `sheet` is 1-based and already checked against the sheet
// count by selectSheet.
Result<void> loadXlsxSheet(const WorkbookState& s, int sheet, CellSink& sink)
{
    const std::string& partName = s.sheetParts[static_cast<size_t>(sheet) - 1];
    if (partName.empty() || !hasPart(s.zip, partName.c_str()))
        return s.damaged("la feuille « " + s.names[static_cast<size_t>(sheet) - 1] +
                         " » n'a pas de partie dans l'archive");
    auto text = readPart(s, partName);
    if (!text)
        return text.error();
    pugi::xml_document document;
    if (auto parsed = parseXml(s, document, *text, partName); !parsed)
        return parsed;
    const pugi::xml_node data = childNamed(document.document_element(), "sheetData");
    std::string cellText;
    long long rowNumber = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element || !localIs(row.name(), "row"))
            continue;
        // Rows and cells without their number follow the previous one.
        const long long r = parseIndex(row.attribute("r").value());
        // A row number of 0, absent or not a number counts as the row after the previous one: rows
        // r="3", then no r, give 3 and 4.
        rowNumber = r > 0 ? r : rowNumber + 1;
        // Columns restart at each row; a cell without a reference is placed right after the
        // previous cell, so "C3" then an unnamed cell give columns 3 and 4.
        long long column = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || !localIs(c.name(), "c"))
                continue;
            long long refRow = 0, refColumn = 0;
            long long cellRow = rowNumber;
            // A cell's own reference also sets its row, even when it differs from the row's r.
            if (parseCellReference(c.attribute("r").value(), refRow, refColumn)) {
                cellRow = refRow;
                column = refColumn;
            } else {
                ++column;
            }
            xlsxCellText(s, c, cellText);
            if (auto put = sink.put(cellRow, column, cellText); !put)
                return put;
        }
    }
    return {};
}

// ---- .ods --------------------------------------------------------------------------------

Result<void> openOds(WorkbookState& s)
{
    // The mimetype part must name a spreadsheet before content.xml, the largest part, is read.
    auto mimetype = readPart(s, "mimetype");
    if (!mimetype)
        return mimetype.error();
    if (trimmed(*mimetype) != kOdsMimeType)
        return s.unreadable("ce document OpenDocument n'est pas un classeur (" +
                            std::string(trimmed(*mimetype).substr(0, 80)) + ")");
    auto content = readPart(s, "content.xml");
    if (!content)
        return content.error();
    // content.xml moves into the state and is parsed there, because the sheets are loaded later
    // from nodes of that same tree.
    s.content = std::move(*content);
    if (auto parsed = parseXml(s, s.document, s.content, "content.xml"); !parsed)
        return parsed;
    // Unlike the .xlsx parts, names here are matched with their usual prefixes ("office:",
    // "table:") exactly.
    const pugi::xml_node spreadsheet =
        s.document.document_element().child("office:body").child("office:spreadsheet");
    if (!spreadsheet)
        return s.unreadable("la partie content.xml ne contient pas de classeur");
    for (pugi::xml_node table = spreadsheet.child("table:table"); table;
         table = table.next_sibling("table:table")) {
        s.tables.push_back(table);
        s.names.emplace_back(table.attribute("table:name").value());
    }
    if (s.names.empty())
        return s.unreadable("le classeur n'a aucune feuille");
    return {};
}

// Appends the text of a paragraph's inline content: text:s gives its count of spaces, text:tab a
// tab, text:line-break a line feed, and any other element its own content, read recursively up to
// kMaxDepth levels.
void appendOdsInline(pugi::xml_node node, std::string& out, int depth)
{
    if (depth > kMaxDepth)
        return;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Tested before each child, so the text stops soon after passing the limit.
        if (out.size() > BuiltInWorkbook::kMaxCellBytes)
            return;
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
            continue;
        }
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = c.name();
        if (name == "text:s") {
            // The count is capped at one byte over the cell limit, so a huge text:c adds no more
            // than that; a missing count means one space.
            const long long count = parseCount(c.attribute("text:c").value(), 1,
                                               BuiltInWorkbook::kMaxCellBytes + 1);
            out.append(static_cast<size_t>(count), ' ');
        } else if (name == "text:tab") {
            out += '\t';
        } else if (name == "text:line-break") {
            out += '\n';
        } else if (name == "office:annotation" || name == "text:note") {
            // a comment or a note is not the cell's text
        } else {
            appendOdsInline(c, out, depth + 1); // text:span, text:a, ...
        }
    }
}

// Typed values come first; a number that does not parse, a date isoDateText cannot read, or a
// string without office:string-value falls through to the displayed paragraphs, joined by line
// feeds.
void odsCellText(pugi::xml_node cell, std::string& text)
{
    text.clear();
    const std::string_view type = cell.attribute("office:value-type").value();
    if (type == "float" || type == "percentage" || type == "currency") {
        if (const auto value = parseDouble(cell.attribute("office:value").value())) {
            text = workbookNumberText(*value);
            return;
        }
    } else if (type == "date") {
        text = isoDateText(cell.attribute("office:date-value").value());
        if (!text.empty())
            return;
    } else if (type == "boolean") {
        const std::string_view value = cell.attribute("office:boolean-value").value();
        text = value == "true" || value == "1" ? "TRUE" : "FALSE";
        return;
    } else if (type == "string") {
        if (const auto value = cell.attribute("office:string-value")) {
            text = value.value();
            return;
        }
    }
    bool first = true;
    for (pugi::xml_node p = cell.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element)
            continue;
        const std::string_view name = p.name();
        if (name != "text:p" && name != "text:h")
            continue;
        if (!first)
            text += '\n';
        first = false;
        appendOdsInline(p, text, 0);
        if (text.size() > BuiltInWorkbook::kMaxCellBytes)
            break;
    }
}

// Walks one <table:table> and passes each filled cell to the sink, expanding repeated rows and
// columns. m_row holds the next row's number across nested row groups.
class OdsSheetLoader {
public:
    explicit OdsSheetLoader(CellSink& sink) : m_sink(sink) {}

    Result<void> rows(pugi::xml_node parent, int depth)
    {
        // Row groups nested deeper than kMaxDepth are skipped along with their rows, without an
        // error.
        if (depth > kMaxDepth)
            return {};
        for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            const std::string_view name = node.name();
            if (name == "table:table-row") {
                if (auto done = row(node); !done)
                    return done;
            } else if (name == "table:table-row-group" || name == "table:table-header-rows" ||
                       name == "table:table-rows") {
                if (auto done = rows(node, depth + 1); !done)
                    return done;
            }
        }
        return {};
    }

private:
    // One row element, which may stand for many equal rows: empty ones are only counted.
    Result<void> row(pugi::xml_node node)
    {
        // Repeat counts are held to 2^40 so that sums such as m_row + repeat and column + columns
        // stay within a long long.
        constexpr long long kCap = 1LL << 40;
        const long long repeat = parseCount(node.attribute("table:number-rows-repeated").value(), 1, kCap);
        m_found.clear();
        long long column = 1;
        for (pugi::xml_node cell = node.first_child(); cell; cell = cell.next_sibling()) {
            if (cell.type() != pugi::node_element)
                continue;
            const std::string_view name = cell.name();
            if (name != "table:table-cell" && name != "table:covered-table-cell")
                continue;
            const long long columns =
                parseCount(cell.attribute("table:number-columns-repeated").value(), 1, kCap);
            odsCellText(cell, m_text);
            if (!m_text.empty()) {
                // A filled cell past the last column is handed to put with its far column, which
                // gives the same "beyond the sheet" error as any other cell; a copy is passed
                // because put may cut the text.
                if (column + columns - 1 > BuiltInWorkbook::kMaxColumns) {
                    std::string beyond = m_text;
                    return m_sink.put(m_row, column + columns - 1, beyond);
                }
                // Tested before the cells are added to m_found, so a large repeat is refused
                // before it takes memory. Empty cells only move the column on and are never
                // tested, however many columns they repeat over.
                if (auto fits = m_sink.reserve(m_found.size() + static_cast<size_t>(columns)); !fits)
                    return fits;
                for (long long k = 0; k < columns; ++k)
                    m_found.emplace_back(column + k, m_text);
            }
            column += columns;
        }
        // A row with no filled cell only moves m_row on, so long runs of empty repeated rows cost
        // nothing.
        if (!m_found.empty()) {
            if (m_row + repeat - 1 > BuiltInWorkbook::kMaxRows) {
                std::string beyond = m_found.front().second;
                return m_sink.put(m_row + repeat - 1, m_found.front().first, beyond);
            }
            // Comparing by division keeps m_found.size() * repeat from overflowing; asking for one
            // more than the limit returns the too-many-cells error.
            if (static_cast<size_t>(repeat) > BuiltInWorkbook::kMaxCells / m_found.size())
                return m_sink.reserve(BuiltInWorkbook::kMaxCells + 1);
            if (auto fits = m_sink.reserve(m_found.size() * static_cast<size_t>(repeat)); !fits)
                return fits;
            for (long long k = 0; k < repeat; ++k)
                for (auto& [at, text] : m_found) {
                    // Each repeat gets its own copy because put may shorten the text it is given.
                    std::string copy = text;
                    if (auto put = m_sink.put(m_row + k, at, copy); !put)
                        return put;
                }
        }
        m_row = std::min(m_row + repeat, kCap);
        return {};
    }

    CellSink& m_sink;
    long long m_row = 1;
    std::string m_text;
    std::vector<std::pair<long long, std::string>> m_found;
};

// ---- .xls --------------------------------------------------------------------------------

Result<void> openXls(WorkbookState& s)
{
    // An .xlsx saved with a password is an OLE file holding the encrypted package.
    if (holdsUtf16Name(s.bytes, "EncryptedPackage") || holdsUtf16Name(s.bytes, "EncryptionInfo"))
        return s.protectedByPassword();
    const void* handle = nullptr;
    // FreeXL opens the file by its path and reads it itself; that is why open drops the read bytes
    // for this format.
    const int opened = freexl_open(s.path.c_str(), &handle);
    if (opened != FREEXL_OK) {
        // The handle is not yet kept in the state, so it is closed here on failure.
        if (handle)
            freexl_close(handle);
        return s.unreadable("ce fichier n'est pas un classeur .xls lisible (FreeXL, code " +
                            std::to_string(opened) + ")");
    }
    // Kept from here on, so release closes it when any later step fails and open calls close.
    s.xls = handle;
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return s.protectedByPassword();
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return s.damaged("liste des feuilles illisible");
    // No more than 65536 names are read, since each index is passed as an unsigned short.
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return s.damaged("nom de la feuille " + std::to_string(i + 1) + " illisible");
        s.names.emplace_back(name ? name : "");
    }
    if (s.names.empty())
        return s.unreadable("le classeur n'a aucune feuille");
    return {};
}

// Reads the sheet cell by cell through FreeXL, whose rows and columns start at 0; the sink gets
// them from 1.
Result<void> loadXlsSheet(const WorkbookState& s, int sheet, CellSink& sink)
{
    const auto index = static_cast<unsigned short>(sheet - 1);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(s.xls, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(s.xls, &rows, &columns) != FREEXL_OK)
        return s.damaged("la feuille " + std::to_string(sheet) + " est illisible");
    std::string text;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            // A cell that FreeXL cannot read is skipped and the rest of the sheet is still loaded.
            if (freexl_get_cell_value(s.xls, r, c, &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = workbookNumberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                text = value.value.text_value ? value.value.text_value : "";
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                // Date and date-time cells become ISO text when isoDateText can read FreeXL's
                // text; time cells keep FreeXL's text.
                text = value.value.text_value ? value.value.text_value : "";
                if (std::string date = isoDateText(text); !date.empty())
                    text = std::move(date);
                break;
            default:
                // Any other cell type gives empty text, which put does not store.
                text.clear();
            }
            if (auto put = sink.put(static_cast<long long>(r) + 1, c + 1, text); !put)
                return put;
        }
    }
    return {};
}

Result<std::string> readWholeFile(const std::filesystem::path& path, const std::string& file)
{
    // An error while testing is treated like a missing file, since exists then returns false.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return Error::fileMissing(file);
    if (std::filesystem::is_directory(path, error))
        return Error::fileUnreadable(file, "c'est un dossier");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error::fileUnreadable(file, "il ne s'ouvre pas en lecture");
    std::string bytes;
    std::vector<char> chunk(size_t{1} << 20);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto n = static_cast<size_t>(in.gcount());
        // Tested before each chunk is appended, so a file over the limit is refused without
        // holding more than the limit in memory.
        if (bytes.size() + n > BuiltInWorkbook::kMaxFileBytes)
            return Error::tableTooLarge(file, "un classeur de plus de " +
                                                  std::to_string(BuiltInWorkbook::kMaxFileBytes >> 20) +
                                                  " Mio n'est pas lu");
        bytes.append(chunk.data(), n);
    }
    if (in.bad())
        return Error::fileUnreadable(file, "erreur de lecture");
    return bytes;
}

} // namespace

// Derives from WorkbookState so that the header needs to name only BuiltInWorkbook::State.
struct BuiltInWorkbook::State : WorkbookState {};

BuiltInWorkbook::BuiltInWorkbook() : m(std::make_unique<State>()) {}

// Closes the zip archive or the FreeXL handle that may still be open.
BuiltInWorkbook::~BuiltInWorkbook()
{
    m->release();
}

engine::Result<void> BuiltInWorkbook::open(const std::filesystem::path& path, int sheet)
{
    // Any workbook open before is released first, so it is gone even when this open fails.
    close();
    m->path = path;
    m->file = path.string();
    auto bytes = readWholeFile(path, m->file);
    if (!bytes)
        return bytes.error();
    m->bytes = std::move(*bytes);
    const std::string_view head(m->bytes.data(), std::min<size_t>(m->bytes.size(), 8));

    engine::Result<void> opened;
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")) {
        zip_error_t error;
        zip_error_init(&error);
        // The source reads from m->bytes and does not free them. When the archive cannot be opened
        // the source is freed here; once opened, the archive owns it and zip_discard in release
        // frees it.
        zip_source_t* source = zip_source_buffer_create(m->bytes.data(), m->bytes.size(), 0, &error);
        if (source)
            m->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m->zip) {
            const std::string why = zip_error_strerror(&error);
            if (source)
                zip_source_free(source);
            zip_error_fini(&error);
            opened = m->damaged("archive zip illisible : " + why);
        } else {
            zip_error_fini(&error);
            // An archive holding both workbook.xml and content.xml is read as .xlsx.
            if (hasPart(m->zip, "xl/workbook.xml")) {
                m->format = Format::Xlsx;
                opened = openXlsx(*m);
            } else if (hasPart(m->zip, "content.xml") && hasPart(m->zip, "mimetype")) {
                m->format = Format::Ods;
                opened = openOds(*m);
            } else {
                opened = m->unreadable("cette archive zip n'est pas un classeur .xlsx ou .ods");
            }
        }
    } else if (head == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        m->format = Format::Xls;
        opened = openXls(*m);
    } else {
        opened = m->unreadable("ce fichier n'est pas un classeur .xlsx, .ods ou .xls");
    }
    // The requested sheet is loaded as part of opening, so a bad sheet number makes open fail and
    // leaves nothing open.
    if (opened)
        opened = selectSheet(sheet);
    if (!opened) {
        close();
        return opened;
    }
    if (m->format == Format::Xls) {
        m->bytes.clear(); // FreeXL reads the file itself
        m->bytes.shrink_to_fit();
    }
    return {};
}

std::vector<std::string> BuiltInWorkbook::sheetNames() const
{
    return m->names;
}

// Reloads the sheet from the file each time it is called. When loading fails, the previous sheet's
// cells and number stay as they were, because the sink held the new ones apart.
engine::Result<void> BuiltInWorkbook::selectSheet(int sheet)
{
    if (m->format == Format::None)
        return Error::fileUnreadable(m->file, "aucun classeur n'est ouvert");
    const int count = static_cast<int>(m->names.size());
    if (sheet < 1 || sheet > count)
        return m->unreadable("le classeur n'a pas de feuille " + std::to_string(sheet) +
                             " (il en compte " + std::to_string(count) + ")");
    CellSink sink(*m, m->names[static_cast<size_t>(sheet) - 1]);
    engine::Result<void> loaded;
    switch (m->format) {
    case Format::Xlsx:
        loaded = loadXlsxSheet(*m, sheet, sink);
        break;
    case Format::Ods:
        loaded = OdsSheetLoader(sink).rows(m->tables[static_cast<size_t>(sheet) - 1], 0);
        break;
    case Format::Xls:
        loaded = loadXlsSheet(*m, sheet, sink);
        break;
    case Format::None:
        break;
    }
    if (!loaded)
        return loaded;
    // The sink's cells replace the current ones only after the whole sheet loaded.
    m->cells = std::move(sink.cells());
    m->current = sheet;
    return {};
}

int BuiltInWorkbook::sheet() const
{
    return m->current;
}

std::string_view BuiltInWorkbook::cell(int row, int column) const
{
    return m->cells.get(row, column);
}

// Only the cells in memory change, and only while a sheet is loaded; selectSheet reloads the sheet
// from the file and drops such changes.
void BuiltInWorkbook::setCell(int row, int column, std::string_view text)
{
    if (m->current > 0)
        m->cells.set(row, column, text);
}

int BuiltInWorkbook::lastRow() const
{
    return m->cells.lastRow();
}

int BuiltInWorkbook::lastColumn() const
{
    return m->cells.lastColumn();
}

// Leaves the workbook with format None and no sheet, so selectSheet refuses until the next open.
void BuiltInWorkbook::close()
{
    m->release();
}

} // namespace vsq::io
