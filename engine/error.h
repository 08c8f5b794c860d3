// Errors returned as values by the engine and io layers.
#pragma once

#include <string>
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
};

struct Error {
    ErrorCause cause = ErrorCause::FileUnreadable;
    std::string message; // for people, complete: it names the file and the problem
    std::string file;    // where, when the error concerns a file
    int line = 0;        // 1-based line of that file, 0 when none

    static Error fileMissing(const std::string& file, std::string message);
    static Error fileUnreadable(const std::string& file, const std::string& reason);
    static Error fileUnwritable(const std::string& file, const std::string& reason);
    // An existing file without write permission for the user, which a save leaves as it is.
    static Error readOnlyTarget(const std::string& file);
    static Error notADataFile(const std::string& file, std::string message);
    static Error truncatedSection(const std::string& file, int line, std::string message);
    static Error badInteger(const std::string& file, int line, const std::string& text);
    static Error noHeaderLine(const std::string& file);
    static Error headerWithoutTab(const std::string& file, int line, std::string message);
    static Error unknownUnit(const std::string& file, const std::string& found);
    // The same, naming the ion columns that have no unit of their own.
    static Error unknownUnit(const std::string& file, const std::string& found,
                             const std::vector<std::string>& columns);
    static Error importCancelled(const std::string& file);
    // "Le fichier <file> est trop grand : " + what.
    static Error tableTooLarge(const std::string& file, const std::string& what);
    static Error notATable(const std::string& file, const std::string& reason);
    // `message` + " (<file> n'est pas écrit)".
    static Error nothingToSave(const std::string& file, std::string message);
    // A language file that is not there: "fichier langage <file> introuvable".
    static Error languageFileMissing(const std::string& file);
};

} // namespace vsq::engine
