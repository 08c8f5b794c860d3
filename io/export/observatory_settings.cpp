// The delivery settings file: read through the parameter-file lookup, written whole.
#include "io/export/observatory_settings.h"

#include "io/codepage/code_page.h"
#include "io/settings/parameter_file.h"
#include "io/text_file.h"

#include <vector>

namespace vsq::io {

using engine::Error;
using engine::ErrorCause;
using engine::Result;

namespace {

// The value as the lookup gives it (the text after "=", not trimmed), less the one space that
// the writer puts after "=": a value read and written again stays the same.
std::string ownValue(std::string_view value)
{
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    return std::string(value);
}

std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

} // namespace

Result<ObservatorySettings> readObservatorySettings(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Error error = Error::fileMissing(path.string());
        std::string directory = path.parent_path().string();
        error.message = " fichier zozUzodi.ini  impossible à trouver\n\n dans " +
                        (directory.empty() ? std::string(".") : directory);
        return error;
    }
    const ParameterFile file(path);
    ObservatorySettings settings;
    std::vector<std::string> missing;
    for (const ObservatorySettingsKey& key : kObservatorySettingsKeys) {
        const auto value = file.lookUp(key.key);
        if (!value)
            return value.error();
        const std::optional<std::string>& text = *value;
        if (!text)
            missing.emplace_back(key.key);
        else
            settings.*key.field = ownValue(*text);
    }
    if (!missing.empty())
        return Error::settingsIncomplete(path.string(), missing);
    return settings;
}

Result<void> writeObservatorySettings(const std::filesystem::path& path,
                                      const ObservatorySettings& settings)
{
    std::string text;
    for (const ObservatorySettingsKey& key : kObservatorySettingsKeys)
        text.append(key.key).append(" = ").append(oneLine(settings.*key.field)).append("\r\n");
    // The file keeps the code page it had (a user may have saved it as UTF-8).
    Encoding previous = Encoding::Windows1252;
    if (auto bytes = readFileBytes(path))
        previous = detectEncoding(*bytes);
    return writeFileAtomically(path, settingsFileBytes(text, previous));
}

} // namespace vsq::io
