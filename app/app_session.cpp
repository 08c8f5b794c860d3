// The session of one run.
#include "app_session.h"

#include "io/constants/constants_files.h"

namespace vsq::app {

AppSession::AppSession(std::filesystem::path directory, char decimalSeparator)
    : programDirectory(std::move(directory)), separator(decimalSeparator),
      parameters(programDirectory / io::kParameterFileName),
      settings(io::loadSettings(parameters, separator, programDirectory)),
      recent(programDirectory / io::kRecentFilesName),
      constants(io::loadConstants(programDirectory, separator, &constantsProblem))
{
    (void)recent.load(); // a failed rewrite keeps the entries read
    document.table.setDecimalSeparator(separator);
}

} // namespace vsq::app
