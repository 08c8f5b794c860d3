// What one run of the program holds: the program directory, the settings, the document and the
// tables the computation reads, the current file and the modified flag.
#pragma once

#include "io/settings/app_settings.h"
#include "io/settings/parameter_file.h"
#include "io/settings/recent_files.h"

#include "engine/computation/computation_options.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <filesystem>
#include <memory>

namespace vsq::app {

// The names of the program's files in the program directory.
inline constexpr const char* kBackupFileName = "~vasquels.vsq";
inline constexpr const char* kLockFileName = "~vasquels.lock";

struct AppSession {
    AppSession(std::filesystem::path directory, char decimalSeparator);

    std::filesystem::path programDirectory;
    char separator;
    io::ParameterFile parameters;
    io::AppSettings settings;
    io::RecentFiles recent;
    engine::Document document;
    engine::SpeciesTable species;
    // Why the program directory's database could not be used, if it could not.
    std::string constantsProblem;
    engine::ConstantsTable constants;
    // The current file and the modified flag are the document's own (the save sets the one and
    // clears the other).

    std::filesystem::path backupPath() const { return programDirectory / kBackupFileName; }
};

} // namespace vsq::app
