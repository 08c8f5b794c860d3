// Language files: the numbered interface texts read from the program directory.
#include "language_file.h"

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include <optional>

namespace vsq::io {

using engine::Error;
using engine::ErrorCause;
using engine::LanguageTable;
using engine::Result;

bool isStandardLanguageFile(std::string_view name)
{
    // The test is an exact, case-sensitive comparison with the four standard file names.
    return name == kFrenchLanguageFile || name == kEnglishLanguageFile ||
           name == kGermanLanguageFile || name == kSpanishLanguageFile;
}

std::string languageFileMissingTitle(const std::filesystem::path& path)
{
    // Only the message of the missing-file error is used, as the title.
    return Error::languageFileMissing(path.string()).message;
}

Result<void> loadLanguageFile(const std::filesystem::path& directory, std::string_view name,
                              LanguageTable& table, bool withNumbers)
{
    const std::filesystem::path path = directory / name;
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes) {
        // A missing file becomes the language-specific error naming its path; other read errors
        // are returned as they are.
        if (bytes.error().cause == ErrorCause::FileMissing)
            return Error::languageFileMissing(path.string());
        return bytes.error();
    }
    // Users edit these files by hand; one saved as UTF-8 reads as well as the code page.
    const std::string text = decodeText(*bytes);
    const std::vector<std::string_view> lines = splitLines(text);
    // The four standard files go through loadStandard; any other file is overlaid on the texts
    // already in the table.
    if (isStandardLanguageFile(name))
        table.loadStandard(lines, withNumbers);
    else
        table.overlay(lines, withNumbers);
    return {};
}

Result<void> loadLanguage(const std::filesystem::path& directory, std::string_view name,
                          LanguageTable& table, bool withNumbers)
{
    std::optional<Error> firstError;
    // A failed file does not stop the next one; only the first error is kept and returned at the
    // end.
    auto load = [&](std::string_view file) {
        Result<void> loaded = loadLanguageFile(directory, file, table, withNumbers);
        if (!loaded && !firstError)
            firstError = loaded.error();
    };
    if (name == kFrenchLanguageFile) {
        load(kFrenchLanguageFile);
    } else {
        // English is loaded before any other language, so a user file overlaid on it leaves its
        // missing texts in English.
        load(kEnglishLanguageFile);
        if (name != kEnglishLanguageFile)
            load(name);
    }
    if (firstError)
        return *firstError;
    return {};
}

} // namespace vsq::io
