// Language files: the numbered interface texts read from the program directory.
#pragma once

#include "engine/language_table.h"
#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

// The four standard files; any other name is an additional language that overlays English.
inline constexpr std::string_view kFrenchLanguageFile = "Vasquel_lng.fr.txt";
inline constexpr std::string_view kEnglishLanguageFile = "Vasquel_lng.en.txt";
inline constexpr std::string_view kGermanLanguageFile = "Vasquel_lng.de.txt";
inline constexpr std::string_view kSpanishLanguageFile = "Vasquel_lng.es.txt";

// True for the four standard names exactly as written above.
bool isStandardLanguageFile(std::string_view name);

// The title of the dialog that reports a missing language file:
// "fichier langage <" + path + "> introuvable" (the dialog's message is the path itself).
std::string languageFileMissingTitle(const std::filesystem::path& path);

// Loads one file of `directory` (Windows-1252; UTF-8 is recognised) into `table`: a standard
// name rebuilds the table, any other name overlays it by number. A missing file gives
// Error::languageFileMissing with its path, an unreadable one FileUnreadable; either way the
// table stays as it was.
engine::Result<void> loadLanguageFile(const std::filesystem::path& directory,
                                      std::string_view name, engine::LanguageTable& table,
                                      bool withNumbers);

// Loads the language `name`: the French file alone for French; otherwise the English file
// first, then `name` when it is not English (German and Spanish replace the table, any other
// file overlays the English texts). Every file is tried even when one is missing; the error
// returned is the first missing (or unreadable) file's.
engine::Result<void> loadLanguage(const std::filesystem::path& directory, std::string_view name,
                                  engine::LanguageTable& table, bool withNumbers);

} // namespace vsq::io
