// The observatory delivery settings "zozUzodi.ini": the six fields of a delivery to the
// observatory database, one "key = value" line each.
#pragma once

#include "engine/result.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

inline constexpr std::string_view kObservatorySettingsFile = "zozUzodi.ini";

struct ObservatorySettings {
    std::string formattingWorkbook; // the workbook that says which column feeds which parameter
    std::string outputPrefix;       // common prefix of the three delivery files, no extension
    std::string outputDirectory;    // where they are written
    std::string contributors;       // addresses of the contributors
    std::string validators;         // addresses of the validators, separated by spaces
    std::string site;               // first field of every data line

    bool operator==(const ObservatorySettings&) const = default;
};

// A key of the file and the field it holds, in the order in which the file is written.
struct ObservatorySettingsKey {
    std::string_view key;
    std::string ObservatorySettings::*field;
};

inline constexpr std::array<ObservatorySettingsKey, 6> kObservatorySettingsKeys = {{
    {"fichier de description", &ObservatorySettings::formattingWorkbook},
    {"nom du fichier de sortie CSV", &ObservatorySettings::outputPrefix},
    {"repertoire de sortie", &ObservatorySettings::outputDirectory},
    {"mail contributeur(s)", &ObservatorySettings::contributors},
    {"mail validateur(s)", &ObservatorySettings::validators},
    {"site NAME", &ObservatorySettings::site},
}};

// Reads the six fields with the lookup rules of the parameter file (a line belongs to the first
// key its normalised text begins with; tabs and ";" read as spaces). A value keeps its own
// spaces: only the one space that " = " puts after the "=" is dropped, so that what was written
// reads back the same. A missing file: " fichier zozUzodi.ini  impossible à trouver\n\n dans "
// and its directory (FileMissing); keys no line holds: SettingsIncomplete naming each of them.
engine::Result<ObservatorySettings> readObservatorySettings(const std::filesystem::path& path);

// Rewrites the file with the six lines key, " = ", value, in the order of the keys, CR LF
// ended, in Windows-1252 (UTF-8 when the file was UTF-8, or when a value has a character the
// code page lacks), replacing it safely. A line break inside a value becomes a space.
engine::Result<void> writeObservatorySettings(const std::filesystem::path& path,
                                              const ObservatorySettings& settings);

} // namespace vsq::io
