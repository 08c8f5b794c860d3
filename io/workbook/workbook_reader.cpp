/*
 * Opens a workbook either directly with the built-in reader or, when the options ask, through a
 * LibreOffice conversion to xlsx inside a private temporary folder that the wrapper deletes on
 * close. read picks the sheet by trimmed, case-insensitive name, by number, or by searching for
 * the first sheet whose header cell is found, makes it current and hands the workbook to
 * importSheet. preview ignores these choices and reads sheet 1 with the built-in reader.
 */
#include "workbook_reader.h"

#include "built_in_workbook.h"
#include "libreoffice.h"
#include "sheet_import.h"

#include "io/file_head.h"
#include "io/import_options.h"

#include "engine/text_util.h"

#include <unistd.h>

namespace vsq::io {

namespace {

// A workbook converted by LibreOffice, read by the built-in reader; its folder goes with it.
class ConvertedWorkbook final : public Spreadsheet {
public:
    ConvertedWorkbook(std::filesystem::path soffice) : m_soffice(std::move(soffice)) {}
    ~ConvertedWorkbook() override { close(); }

    engine::Result<void> open(const std::filesystem::path& path, int sheet) override
    {
        // Closing first removes the folder of any earlier conversion, so reopening does not leave
        // it behind.
        close();
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "vasquels-calc-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates that
        // folder, accessible only to its owner.
        if (!::mkdtemp(pattern.data()))
            return engine::Error::fileUnreadable(path.string(),
                                                 "pas de dossier temporaire pour LibreOffice");
        m_folder = pattern;
        auto converted = convertWithLibreOffice(path, m_soffice, m_folder, "xlsx");
        if (!converted)
            return converted.error();
        // The converted xlsx is read by the built-in reader; its errors name the user's original
        // file rather than the converted copy.
        auto opened = m_reader.open(*converted, sheet);
        if (!opened) {
            engine::Error error = opened.error();
            error.file = path.string();
            return error;
        }
        return {};
    }
    std::vector<std::string> sheetNames() const override { return m_reader.sheetNames(); }
    engine::Result<void> selectSheet(int sheet) override { return m_reader.selectSheet(sheet); }
    int sheet() const override { return m_reader.sheet(); }
    std::string_view cell(int row, int column) const override { return m_reader.cell(row, column); }
    void setCell(int row, int column, std::string_view text) override
    {
        m_reader.setCell(row, column, text);
    }
    int lastRow() const override { return m_reader.lastRow(); }
    int lastColumn() const override { return m_reader.lastColumn(); }
    void close() override
    {
        m_reader.close();
        // The reader lets go of the converted file before its folder is removed; clearing the path
        // makes the destructor's later call do nothing.
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
            m_folder.clear();
        }
    }

private:
    std::filesystem::path m_soffice;
    std::filesystem::path m_folder;
    BuiltInWorkbook m_reader;
};

} // namespace

engine::Result<std::unique_ptr<Spreadsheet>> openWorkbook(const std::filesystem::path& path,
                                                           const WorkbookChoice& choice)
{
    std::unique_ptr<Spreadsheet> workbook;
    if (choice.viaLibreOffice)
        workbook = std::make_unique<ConvertedWorkbook>(
            findSoffice(choice.soffice, choice.programDirectory));
    else
        workbook = std::make_unique<BuiltInWorkbook>();
    // Every workbook starts on sheet 1 (sheets are 1-based), whichever reader opened it.
    auto opened = workbook->open(path, 1);
    if (!opened)
        return opened.error();
    return workbook;
}

int firstSheetWithHeader(Spreadsheet& workbook)
{
    const int sheets = static_cast<int>(workbook.sheetNames().size());
    for (int s = 1; s <= sheets; ++s) {
        // A sheet that cannot be selected is skipped; the matching sheet is left current when its
        // number is returned.
        if (!workbook.selectSheet(s))
            continue;
        if (findNameCell(workbook).found() || findKeywordCell(workbook, "MG").found())
            return s;
    }
    return 0;
}

bool WorkbookReader::canRead(const std::filesystem::path& path) const
{
    const FileHead head = FileHead::of(path);
    // The first bytes decide whenever there are any; the name is consulted only for a missing or
    // empty file, against upper-case extensions.
    if (!head.isEmpty())
        return head.isWorkbook();
    const std::string extension = upperExtension(path);
    return extension == ".XLSX" || extension == ".XLSM" || extension == ".ODS" ||
           extension == ".XLS" || extension == ".XLSB" || extension == ".ET";
}

engine::Result<ImportSummary> WorkbookReader::read(const std::filesystem::path& path,
                                                   engine::Document& document,
                                                   const ImportOptions& options) const
{
    auto opened = openWorkbook(path, options.workbook);
    if (!opened)
        return opened.error();
    Spreadsheet& workbook = **opened;
    int sheet = options.workbook.sheet;
    // A sheet name takes precedence over the sheet number; the first name equal after trimming and
    // ignoring case wins, e.g. names {"Notes", " Data "} with option "data" give sheet 2.
    if (!options.workbook.sheetName.empty()) {
        const std::vector<std::string> names = workbook.sheetNames();
        sheet = -1;
        for (size_t s = 0; s < names.size() && sheet < 0; ++s)
            if (engine::equalsIgnoringCase(engine::trimmed(names[s]),
                                           engine::trimmed(options.workbook.sheetName)))
                sheet = static_cast<int>(s) + 1;
        // No match: the error lists every sheet name as stored, separated by commas.
        if (sheet < 0) {
            std::string list;
            for (const std::string& name : names)
                list += (list.empty() ? "" : ", ") + name;
            return engine::Error::fileUnreadable(path.string(),
                                                 "aucune feuille <" + options.workbook.sheetName +
                                                     "> dans ce classeur (feuilles : " + list +
                                                     ")");
        }
    } else if (sheet <= 0) {
        // Neither a name nor a positive number: the first sheet with a header row is searched for.
        sheet = firstSheetWithHeader(workbook);
        if (sheet == 0) {
            engine::Error error = engine::Error::noHeaderLine(path.string());
            error.message = "Le classeur <" + path.string() +
                            "> n'a de ligne d'intitulés (cellule Nom, Name, Sample ou Mg) dans "
                            "aucune de ses feuilles";
            return error;
        }
    }
    // Made current in every case before the import, including a number given directly in the
    // options.
    if (auto selected = workbook.selectSheet(sheet); !selected)
        return selected.error();
    return importSheet(workbook, path.string(), document, options);
}

engine::Result<engine::TextGrid> WorkbookReader::preview(const std::filesystem::path& path,
                                                         int rows) const
{
    // Always the built-in reader on sheet 1: preview has no options to choose LibreOffice or a
    // sheet.
    BuiltInWorkbook workbook;
    if (auto opened = workbook.open(path, 1); !opened)
        return opened.error();
    return sheetRows(workbook, rows);
}

} // namespace vsq::io
