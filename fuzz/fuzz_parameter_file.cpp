// Fuzz target: the parameter file. The input is a parameter file; the program's settings are
// loaded from it and saved into it, then one key is set and read back.
#include "fuzz_support.h"

#include "io/settings/app_settings.h"
#include "io/settings/parameter_file.h"

#include "engine/text_util.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace vsq;
namespace key = io::settings_key;

constexpr std::array<std::string_view, 24> kKeys = {
    key::kLanguage,
    key::kMinimumMode,
    key::kSpreadsheet,
    key::kTdsPerConductivity,
    key::kTdsCorrectionLimit,
    key::kBalanceCorrectionLimit,
    key::kTdsUncertainty,
    key::kBalanceUncertainty,
    key::kInitialTritium,
    key::kTritiumReferenceDate,
    key::kTritiumHalfLife,
    key::kFarColumnLimit,
    key::kNameInFirstSheetOnly,
    key::kQuitWithoutConfirmation,
    key::kFloatingHelp,
    key::kKeepGroupOfIncomplete,
    key::kConcentrationFactor,
    key::kTdsWithoutSilica,
    key::kClipboardDirectory,
    key::kStiffMultiplier,
    key::kStiffDivisor,
    key::kLastDataDirectory,
    key::kLastSpreadsheetDirectory,
    key::kLastImageDirectory,
};

// A value that any parameter file keeps as it is: printable ASCII without the characters that
// the line comparison takes apart ("=", ";").
bool isPlainValue(std::string_view value)
{
    for (const char c : value)
        if (c < ' ' || c > '~' || c == '=' || c == ';')
            return false;
    return true;
}

} // namespace

// The first byte chooses a key and the decimal separator, the first line after it is a value
// for that key, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const fuzz::ScratchDirectory directory("parameter_file");
    const std::string_view key = kKeys[data[0] % kKeys.size()];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t lineEnd = rest.find('\n');
    const std::string_view value = rest.substr(0, lineEnd);
    const std::string_view file =
        lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);

    const auto path = directory.write(std::string(io::kParameterFileName), file);
    io::ParameterFile parameters(path);
    (void)parameters.read(key);
    (void)parameters.get(key, "défaut");
    const char separator = (data[0] & 0x80) ? ',' : '.';
    io::AppSettings settings = io::loadSettings(parameters, separator, directory.path());
    (void)io::saveSettings(parameters, settings);
    (void)io::storeLoadDirectory(parameters, settings, directory.path() / "analyses.vsq");

    directory.write(std::string(io::kParameterFileName), file);
    // A file refused by the reading (an error like any other) is left as it is.
    if (!parameters.set(key, value))
        return 0;
    const engine::Result<std::string> read = parameters.read(key);
    if (read && isPlainValue(value))
        fuzz::require(engine::trim(*read) == engine::trim(value), "a setting reads back as set",
                      std::string(key) + " = " + std::string(value) + " read " + *read);
    return 0;
}
