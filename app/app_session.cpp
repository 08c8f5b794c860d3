// The session of one run.
#include "app_session.h"

#include "io/constants/constants_files.h"

namespace vsq::app {

AppSession::AppSession(std::filesystem::path directory, char decimalSeparator)
    : programDirectory(std::move(directory)), separator(decimalSeparator),
      parameters(programDirectory / io::kParameterFileName),
      settings(io::loadSettings(parameters, separator, programDirectory)),
      recent(programDirectory / io::kRecentFilesName),
      constants(io::loadConstants(programDirectory, separator))
{
    (void)recent.load(); // a failed rewrite keeps the entries read
    document.table.setDecimalSeparator(separator);
}

engine::ComputationOptions AppSession::computationOptions() const
{
    engine::ComputationOptions options;
    options.tdsWithoutSiO2 = settings.tdsWithoutSilica;
    options.concentrationFactor = settings.concentrationFactor;
    options.tritiumInitial = settings.initialTritium;
    options.tritiumHalfLife = settings.tritiumHalfLife;
    options.bca.coefficient = settings.tdsPerConductivity;
    options.bca.tdsTolerance = settings.tdsCorrectionLimit;
    options.bca.balanceTolerance = settings.balanceCorrectionLimit;
    options.bca.tdsUncertainty = settings.tdsUncertainty;
    options.bca.balanceUncertainty = settings.balanceUncertainty;
    return options;
}

} // namespace vsq::app
