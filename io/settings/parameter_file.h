// The parameter file "~vasquels.~prm": settings kept between runs, one "key = value" per line.
#pragma once

#include "engine/error.h"
#include "engine/result.h"
#include "io/codepage/code_page.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vsq::io {

inline constexpr std::string_view kParameterFileName = "~vasquels.~prm";
// The first line of a file the program creates.
inline constexpr std::string_view kParameterFileComment =
    "'les lignes commençant par une appostophe sont ignorées (commentaires)";

// A settings file of the program directory, read and written one key at a time. Lines are
// compared after normalisation (tabs and ";" become spaces, then the line is trimmed); a line
// belongs to a key when its normalised text begins with the key, so the first such line wins
// and a key that is the prefix of another line's key takes that line too. Lines beginning with
// "'" are comments. The value is the text between the first "=" and the next one, a run of "="
// counting as one. The file is Windows-1252 with CR LF line ends; UTF-8 is recognised.
class ParameterFile {
public:
    explicit ParameterFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The trimmed value of `key`. When the file does not exist it is created with the comment
    // line and "key = defaultValue"; when no line holds the key that line is appended; both
    // give `defaultValue`. A failed write still gives the default (see lastError()); an
    // unreadable file gives the default and is left alone.
    std::string get(std::string_view key, std::string_view defaultValue);

    // Every line of `key` becomes its own key text (before the first "=", trimmed), " = " and
    // `value`; after a replacement the file is rewritten without its empty lines. Without such
    // a line "key = value" is appended; a missing file is created with the comment line and
    // that line. The file is replaced safely: a failed write leaves the previous one intact.
    engine::Result<void> set(std::string_view key, std::string_view value);

    // The value of `key` as it stands (not trimmed), empty when no line holds it; never writes.
    // A missing file gives FileMissing with the message
    // name + " introuvable (L371)\n\ndans " + temporary directory + "\n\n (" + key + ")".
    engine::Result<std::string> read(std::string_view key) const;
    // The same, telling a key that no line holds (none) from an empty value.
    engine::Result<std::optional<std::string>> lookUp(std::string_view key) const;

    // Why the last get() could not read or write the file; empty when it could.
    const std::optional<engine::Error>& lastError() const { return m_lastError; }

private:
    engine::Result<void> create(std::string_view line) const;

    std::filesystem::path m_path;
    std::optional<engine::Error> m_lastError;
};

// The bytes of a settings text to write: UTF-8 when the file was UTF-8 (`previous`, keeping a
// byte-order mark), otherwise Windows-1252 when every character has a place in that code
// page, and UTF-8 when one has none (a directory name in another script must survive).
std::string settingsFileBytes(std::string_view text, Encoding previous);

} // namespace vsq::io
