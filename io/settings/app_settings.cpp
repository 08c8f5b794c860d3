// Settings: the typed reading of the parameter file at start and its write-back at exit.
#include "io/settings/app_settings.h"

#include "engine/number_format.h"
#include "engine/text_util.h"
#include "io/settings/parameter_file.h"

#include <climits>
#include <cmath>
#include <system_error>

namespace vsq::io {

using engine::Result;
namespace key = settings_key;

namespace {

// Flags are stored as these two words; on reading, any other text, such as "True" or "1", counts
// as false.
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// Reads typed values through ParameterFile::get, so each lookup of a missing key also appends that
// key with its default. Numbers are parsed with the decimal separator given at construction.
class SettingsReader {
public:
    SettingsReader(ParameterFile& file, char separator) : m_file(file), m_separator(separator) {}

    std::string text(std::string_view name, std::string_view defaultValue)
    {
        return m_file.get(name, defaultValue);
    }
    bool flag(std::string_view name, bool defaultValue)
    {
        return m_file.get(name, defaultValue ? kTrue : kFalse) == kTrue;
    }
    long double number(std::string_view name, long double defaultValue)
    {
        // The default goes in as file text, so a missing key is appended in the same form that
        // saveSettings writes.
        return engine::parseNumber(m_file.get(name, engine::numberToFileText(defaultValue)),
                                   m_separator);
    }
    // Looked up only: these keys are written when a file is loaded or an image saved.
    std::string remembered(std::string_view name) const
    {
        // Uses read, which never writes: a missing key, an empty value or a missing file all give
        // an empty string.
        auto value = m_file.read(name);
        return value ? engine::trim(*value) : std::string();
    }

private:
    ParameterFile& m_file;
    char m_separator;
};

// The tests are negated so that NaN fails the first one and gives INT_MIN. Example: 40.5 rounds to
// 41, 1e30 gives INT_MAX, and -1e30 gives INT_MIN.
int roundedColumnCount(long double value)
{
    // Clamped first: a huge or non-finite text must not overflow the conversion.
    if (!(value > static_cast<long double>(INT_MIN)))
        return INT_MIN;
    if (!(value < static_cast<long double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(std::llround(value));
}

bool isDirectory(const std::string& path)
{
    // The error_code overload returns false on a filesystem error instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

// The match is exact and case-sensitive: "excel" or an empty text gives TextFiles.
SpreadsheetMode spreadsheetModeFromText(std::string_view text)
{
    if (text == "Excel")
        return SpreadsheetMode::Excel;
    if (text == "OpenLibreOffice")
        return SpreadsheetMode::OpenLibreOffice;
    return SpreadsheetMode::TextFiles;
}

// TextFiles leaves the switch and is written "Texte", which spreadsheetModeFromText reads back as
// TextFiles.
std::string_view spreadsheetModeText(SpreadsheetMode mode)
{
    switch (mode) {
    case SpreadsheetMode::Excel:
        return "Excel";
    case SpreadsheetMode::OpenLibreOffice:
        return "OpenLibreOffice";
    case SpreadsheetMode::TextFiles:
        break;
    }
    return "Texte";
}

AppSettings loadSettings(ParameterFile& file, char separator,
                         const std::filesystem::path& programDirectory)
{
    // The defaults come from the struct's member initialisers; each one is both the fallback and
    // the text appended for a missing key.
    const AppSettings defaults;
    AppSettings s;
    SettingsReader in(file, separator);
    // The call order sets the order in which missing keys are appended to the file.
    s.language = in.text(key::kLanguage, defaults.language);
    s.minimumMode = in.flag(key::kMinimumMode, defaults.minimumMode);
    s.spreadsheet = spreadsheetModeFromText(
        in.text(key::kSpreadsheet, spreadsheetModeText(defaults.spreadsheet)));
    s.tdsPerConductivity = in.number(key::kTdsPerConductivity, defaults.tdsPerConductivity);
    s.tdsCorrectionLimit = in.number(key::kTdsCorrectionLimit, defaults.tdsCorrectionLimit);
    s.balanceCorrectionLimit =
        in.number(key::kBalanceCorrectionLimit, defaults.balanceCorrectionLimit);
    s.tdsUncertainty = in.number(key::kTdsUncertainty, defaults.tdsUncertainty);
    s.balanceUncertainty = in.number(key::kBalanceUncertainty, defaults.balanceUncertainty);
    s.initialTritium = in.number(key::kInitialTritium, defaults.initialTritium);
    s.tritiumReferenceDate = in.text(key::kTritiumReferenceDate, defaults.tritiumReferenceDate);
    s.tritiumHalfLife = in.number(key::kTritiumHalfLife, defaults.tritiumHalfLife);
    s.farColumnLimit = roundedColumnCount(in.number(key::kFarColumnLimit, defaults.farColumnLimit));
    s.nameInFirstSheetOnly = in.flag(key::kNameInFirstSheetOnly, defaults.nameInFirstSheetOnly);
    s.quitWithoutConfirmation =
        in.flag(key::kQuitWithoutConfirmation, defaults.quitWithoutConfirmation);
    s.floatingHelp = in.flag(key::kFloatingHelp, defaults.floatingHelp);
    s.keepGroupOfIncomplete = in.flag(key::kKeepGroupOfIncomplete, defaults.keepGroupOfIncomplete);
    s.concentrationFactor = in.flag(key::kConcentrationFactor, defaults.concentrationFactor);
    s.tdsWithoutSilica = in.flag(key::kTdsWithoutSilica, defaults.tdsWithoutSilica);
    const std::string programDirectoryText = programDirectory.string();
    // A missing key is appended with the program directory as its value.
    s.clipboardDirectory = in.text(key::kClipboardDirectory, programDirectoryText);
    // Only the returned setting falls back; the stored value stays in the file as it was.
    if (!isDirectory(s.clipboardDirectory))
        s.clipboardDirectory = programDirectoryText;
    s.stiffMultiplier = in.number(key::kStiffMultiplier, defaults.stiffMultiplier);
    s.stiffDivisor = in.number(key::kStiffDivisor, defaults.stiffDivisor);
    // These three keys are not appended when they are missing, so they stay empty until
    // storeLoadDirectory or another writer sets them.
    s.lastDataDirectory = in.remembered(key::kLastDataDirectory);
    s.lastSpreadsheetDirectory = in.remembered(key::kLastSpreadsheetDirectory);
    s.lastImageDirectory = in.remembered(key::kLastImageDirectory);
    return s;
}

Result<void> saveSettings(ParameterFile& file, const AppSettings& s)
{
    // Starts as success. put records only the first failure and keeps going, so every key is still
    // tried.
    Result<void> first;
    auto put = [&](std::string_view name, std::string_view value) {
        Result<void> written = file.set(name, value);
        if (!written && first)
            first = written;
    };
    auto flag = [](bool value) { return value ? kTrue : kFalse; };
    using engine::numberToFileText;
    // Only these fifteen keys are written back. Initial tritium, its date and half-life, the
    // column limit, the concentration factor and the clipboard directory are read but never saved
    // here.
    put(key::kLanguage, s.language);
    put(key::kMinimumMode, flag(s.minimumMode));
    put(key::kFloatingHelp, flag(s.floatingHelp));
    put(key::kKeepGroupOfIncomplete, flag(s.keepGroupOfIncomplete));
    put(key::kSpreadsheet, spreadsheetModeText(s.spreadsheet));
    put(key::kNameInFirstSheetOnly, flag(s.nameInFirstSheetOnly));
    put(key::kQuitWithoutConfirmation, flag(s.quitWithoutConfirmation));
    put(key::kTdsWithoutSilica, flag(s.tdsWithoutSilica));
    put(key::kStiffMultiplier, numberToFileText(s.stiffMultiplier));
    put(key::kStiffDivisor, numberToFileText(s.stiffDivisor));
    put(key::kTdsPerConductivity, numberToFileText(s.tdsPerConductivity));
    put(key::kTdsCorrectionLimit, numberToFileText(s.tdsCorrectionLimit));
    put(key::kTdsUncertainty, numberToFileText(s.tdsUncertainty));
    put(key::kBalanceCorrectionLimit, numberToFileText(s.balanceCorrectionLimit));
    put(key::kBalanceUncertainty, numberToFileText(s.balanceUncertainty));
    return first;
}

Result<void> storeLoadDirectory(ParameterFile& file, AppSettings& settings,
                                const std::filesystem::path& loadedFile)
{
    // A bare file name has an empty parent, so both keys then become empty.
    const std::string directory = loadedFile.parent_path().string();
    settings.lastDataDirectory = directory;
    settings.lastSpreadsheetDirectory = directory;
    // Both writes are tried even when the first one fails. The data key's error takes precedence;
    // otherwise the second write's result is returned.
    Result<void> data = file.set(settings_key::kLastDataDirectory, directory);
    Result<void> spreadsheet = file.set(settings_key::kLastSpreadsheetDirectory, directory);
    return data ? spreadsheet : data;
}

} // namespace vsq::io
