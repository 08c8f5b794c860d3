// The laboratory PRN import: the metal readings of a spectrometer's ".PRN" export, one block
// of lines per metal, turned into a table of one analysis per sample and one column per metal.
#pragma once

#include "engine/analysis_table.h"
#include "engine/result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::io {

// What goes into the metal's column, and what into its companion column (12 columns to the
// right: an anion column of the canonical table).
enum class PrnCalculation {
    Dilution,          // "avec dilution ( facteur dans colonnes anions )": reading x factor
    Precision,         // "sans dilution ( précision dans colonnes anions )": sixth item beside
    MechanicalDilution // "sans dilution ( dilution mécanique dans les anions )": ninth item
};

// The controls of the PRN panel, with their defaults.
struct PrnOptions {
    bool withStandards = false; // "échantillons + étalons"; false: "échantillons seuls"
    PrnCalculation calculation = PrnCalculation::Dilution;
    std::string marker = " x";     // separates a sample name from its dilution factor
    long double globalFactor = 1;  // "facteur de dilution global", multiplies every factor
    bool dilutionsAtEnd = false;   // "dilutions en fin de fichier"
    bool absorbance = false;       // "Absorbance (plus mg/L)": seventh item, no dilution
    char decimalSeparator = '.';   // of the cells written: the table's (the locale's)
};

// Larger files are refused: a day of spectrometer runs takes a few hundred kilobytes.
inline constexpr std::size_t kMaxPrnBytes = 16u * 1024u * 1024u;

struct PrnImport {
    engine::AnalysisTable table;            // initialised, then one row per solution taken
    std::vector<std::string> notices;       // for the user, in the order met
    std::string lastMetal;                  // the column name of the last block ("Fe(II)")
    std::vector<std::string> exportColumns; // "Nom", then every metal column read, in order
};

// The metal of a block line ("Fe" -> "Fe(II)"), or empty for another text.
std::string prnMetalColumn(std::string_view name);

// True for a calibration standard or blank, by the upper-case trimmed solution name: "ET",
// "CAL ZERO", a name beginning with "DIST", "RESLOP" or "STANDARD", or holding "TALON" from
// its second character on ("ETALON 3", "ÉTALON 3").
bool isPrnStandard(std::string_view solutionName);

// Reads the bytes of a PRN file (CP1252 or UTF-8, CR LF or LF). `source` names the file in
// messages; `extraColumns` follow the canonical ones in the table built. An empty file, bytes
// that are no text, a file without a metal block or without any analysis is an error.
engine::Result<PrnImport> readPrn(std::string_view bytes, const PrnOptions& options,
                                  const std::string& source,
                                  std::vector<std::string> extraColumns = {});

// The same from a file, refused above kMaxPrnBytes before it is read.
engine::Result<PrnImport> readPrnFile(const std::filesystem::path& path,
                                      const PrnOptions& options,
                                      std::vector<std::string> extraColumns = {});

// Puts an import's table into the document: the companion cells are flagged
// (Document::prnCompanions), the file name is cleared (a save asks for one) and the document is
// marked modified.
void applyPrnImport(PrnImport&& import, engine::Document& document);

// The warning given before a computation or a diagram of a PRN import.
std::string prnCompanionWarning();

} // namespace vsq::io
