// The session of one run.
#include "app_session.h"

#include "io/constants/constants_files.h"
#include "io/extra_columns.h"

namespace vsq::app {

AppSession::AppSession(std::filesystem::path directory, char decimalSeparator)
    : programDirectory(std::move(directory)), separator(decimalSeparator),
      parameters(programDirectory / io::kParameterFileName),
      settings(io::loadSettings(parameters, separator, programDirectory)),
      recent(programDirectory / io::kRecentFilesName),
      constants(io::loadConstants(programDirectory, separator, &constantsProblem))
{
    (void)recent.load(); // a failed rewrite keeps the entries read
    // The extra columns of the program directory ("Heure", "Minute" ...) follow the canonical
    // ones in every table of the run, as on the command line. An unreadable file keeps none.
    if (auto extra = io::readExtraColumns(programDirectory / io::kExtraColumnsFile);
        extra && !extra->empty())
        document = engine::Document(*extra);
    document.table.setDecimalSeparator(separator);
}

} // namespace vsq::app
