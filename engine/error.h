// Errors returned as values by the engine and io layers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

enum class ErrorCause {
    FileMissing,      // the file does not exist
    FileUnreadable,   // it exists but cannot be opened or read
    FileUnwritable,   // it cannot be created, written or renamed into place
    ReadOnlyTarget,   // a save over a file the user may not write, refused
    NotADataFile,     // the first line lacks the data-file header
    TruncatedSection, // a section ended before its fixed count of lines
    BadInteger,       // an integer line holds something else
    NoHeaderLine,     // a text table has no header line (NOM / NAME / SAMPLE)
    HeaderWithoutTab, // the header line holds a single field
    UnknownUnit,      // a text table without a known "#unit=" and none given
    NegativeIonicStrength,
    NotATable,       // a text file that holds nothing a table can be made of
    NothingToSave,   // a save of a table without analyses
    ImportCancelled, // the user cancelled an import in its preview
    TableTooLarge,   // a file whose table would pass the readers' limits
    ProgramFailed,   // an outside program missing, not started, failed or stopped
    NothingToSend,   // an export asked of a table or selection without analyses
    SettingsIncomplete, // a settings file lacks keys that an operation needs
    MarkerMissing,      // a formatting workbook lacks a section marker ("#TABLEAU")
    UnsafeValue,        // a value would break the layout of a separated file ("; " or a line end)
    UnknownColumn,      // a column asked for by its header that the table does not have
    InvalidParameter,   // a parameter of a computation outside what it can take
};

struct Error {
    ErrorCause cause = ErrorCause::FileUnreadable;
    std::string message; // for people, complete: it names the file and the problem
    std::string file;    // where, when the error concerns a file
    int line = 0;        // 1-based line of that file, 0 when none
    int row = 0;         // the analysis (table row, from 1) it concerns, 0 when none

    // "Le fichier <file> n'existe pas".
    static Error fileMissing(const std::string& file);
    // A data file to open that is not there, with the hint for names typed by hand: the path
    // may have lost a run of spaces on its way in.
    static Error dataFileMissing(const std::string& file);
    // The parameter file read for `key` is not there: its name, " introuvable (L371)", and the
    // directory where it was looked for (the temporary directory).
    static Error parameterFileMissing(const std::string& file, const std::string& directory,
                                      std::string_view key);
    static Error fileUnreadable(const std::string& file, const std::string& reason);
    static Error fileUnwritable(const std::string& file, const std::string& reason);
    // An outside program (`program` names it in the message) that could not do its work.
    static Error programFailed(const std::string& program, const std::string& message);
    // An existing file without write permission for the user, which a save leaves as it is.
    static Error readOnlyTarget(const std::string& file);
    // A first line without the data file's header, which should have begun with
    // `expectedStart` ("n,Nom,Libellé...").
    static Error notADataFile(const std::string& file, std::string_view expectedStart);
    // The file ended (or a section ended, at `line`) before `what` came.
    static Error truncatedSection(const std::string& file, int line, const std::string& what,
                                  bool atEndOfFile);
    // Line `line` should have been the "~" that ends `section`.
    static Error sectionNotEnded(const std::string& file, int line, const std::string& section);
    static Error badInteger(const std::string& file, int line, const std::string& text);
    static Error noHeaderLine(const std::string& file);
    // The header line `line`, holding `lineText`, has a single field.
    static Error headerWithoutTab(const std::string& file, int line, const std::string& lineText);
    static Error unknownUnit(const std::string& file, const std::string& found);
    // The same, naming the ion columns that have no unit of their own.
    static Error unknownUnit(const std::string& file, const std::string& found,
                             const std::vector<std::string>& columns);
    static Error importCancelled(const std::string& file);
    // "Le fichier <file> est trop grand : " + what.
    static Error tableTooLarge(const std::string& file, const std::string& what);
    static Error notATable(const std::string& file, const std::string& reason);
    // A save of a table without analyses: language text 177 + " (<file> n'est pas écrit)",
    // after "<source> : " when the table's own file is named.
    static Error nothingToSave(const std::string& file, const std::string& source = {});
    // A language file that is not there: "fichier langage <file> introuvable".
    static Error languageFileMissing(const std::string& file);
    // The computation of analysis `row` (named `name`) found a negative ionic strength.
    static Error negativeIonicStrength(int row, std::string_view name);
    // The settings file `file` lacks the keys `keys` (all of them named).
    static Error settingsIncomplete(const std::string& file, const std::vector<std::string>& keys);
    // No line of the workbook `file` begins with `marker`: " le repère <" + marker + "> n'a pas
    // éte trouvé dans le fichier ", the path and "  Veuillez corriger...".
    static Error markerMissing(const std::string& file, std::string_view marker);
    // Values that cannot be written into the separated file `file` as they are; `cells` says
    // where each one is and what it holds, one per line.
    static Error unsafeValues(const std::string& file, const std::vector<std::string>& cells);
    // No column of the table has the header `name`.
    static Error unknownColumn(std::string_view name);
    // A parameter of a computation that it cannot take; `message` says which and why.
    static Error invalidParameter(const std::string& message);
};

} // namespace vsq::engine
