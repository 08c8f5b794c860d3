// vasquels-cli prn: a laboratory PRN file (the spectrometer's metal readings) read into a table
// and written as a data file (.vsq) or a tab text (.txt).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace vsq::cli {

struct PrnCommand {
    std::filesystem::path input;
    std::string calculation = "dilution"; // dilution, absorbance, none or mechanical
    bool standards = false;               // standards and blanks become analyses too
    std::string marker = " x";            // between a sample name and its dilution factor
    double globalFactor = 1;              // multiplies every dilution factor
    bool dilutionsAtEnd = false;          // the factors are listed after a line "dilutions"
    std::string decimal = ".";            // decimal separator of the cells written
    std::filesystem::path output;         // .vsq or .txt
    bool force = false;                   // replace a read-only output file
    std::filesystem::path exportFile;     // also "presse_papier.txt" of Nom and the metals
};

// The verb and its options, filling `command` when parsed.
CLI::App* addPrnCommand(CLI::App& app, PrnCommand& command);

// Reads the file with the program directory's extra columns, prints the import's notices and
// the warning about the companion cells on `err`, writes the output (through a temporary
// file: a failure leaves no partial file) and prints the analyses read and the columns marked
// for the clipboard export on `out`. Exit status 0, 1 for an unknown output type, 2 for input
// that cannot be read or an output that cannot be written.
int runPrnCommand(const PrnCommand& command, const std::filesystem::path& programDirectory,
                  std::FILE* out, std::FILE* err);

} // namespace vsq::cli
