// The program's settings as typed values, read from and written to the parameter file.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

class ParameterFile;

// The keys of the parameter file.
namespace settings_key {
inline constexpr std::string_view kLanguage = "langage";
inline constexpr std::string_view kMinimumMode = "options_minimum";
inline constexpr std::string_view kSpreadsheet = "tableur";
inline constexpr std::string_view kTdsPerConductivity = "coef_085_TDS_EC";
inline constexpr std::string_view kTdsCorrectionLimit = "limite_correction_TDS";
inline constexpr std::string_view kBalanceCorrectionLimit = "balance_limite_correction";
inline constexpr std::string_view kTdsUncertainty = "floutage_gaussien";
inline constexpr std::string_view kBalanceUncertainty = "floutage_balance";
inline constexpr std::string_view kInitialTritium = "CO";
inline constexpr std::string_view kTritiumReferenceDate = "d3H";
inline constexpr std::string_view kTritiumHalfLife = "T1/2";
inline constexpr std::string_view kFarColumnLimit = "n_col_lointaine";
inline constexpr std::string_view kNameInFirstSheetOnly = "Feuille1-Only";
inline constexpr std::string_view kQuitWithoutConfirmation = "quit_direct";
inline constexpr std::string_view kFloatingHelp = "aide_flottante";
inline constexpr std::string_view kKeepGroupOfIncomplete = "ne_pas_vider_groupe";
inline constexpr std::string_view kConcentrationFactor = "calcul_facteur_concentration";
inline constexpr std::string_view kTdsWithoutSilica = "TDS_sans_SiO2";
inline constexpr std::string_view kClipboardDirectory = "repertoire_presse_papier";
inline constexpr std::string_view kStiffMultiplier = "f_mul";
inline constexpr std::string_view kStiffDivisor = "f_div";
inline constexpr std::string_view kLastDataDirectory = "rep_vsq";
inline constexpr std::string_view kLastSpreadsheetDirectory = "rep_xls";
inline constexpr std::string_view kLastImageDirectory = "rep_image";
} // namespace settings_key

// How workbooks are read and written: "tableur" = "Excel", "OpenLibreOffice", anything else
// (written "Texte") for tab-separated text files.
enum class SpreadsheetMode { Excel, OpenLibreOffice, TextFiles };

SpreadsheetMode spreadsheetModeFromText(std::string_view text);
std::string_view spreadsheetModeText(SpreadsheetMode mode);

// One member per key, with the program's defaults.
struct AppSettings {
    std::string language = "Vasquel_lng.fr.txt";          // langage
    bool minimumMode = false;                             // options_minimum
    SpreadsheetMode spreadsheet = SpreadsheetMode::Excel; // tableur
    long double tdsPerConductivity = 0.85L;               // coef_085_TDS_EC, (mg/L) / (uS/cm)
    long double tdsCorrectionLimit = 20.0L;               // limite_correction_TDS, +- mg/L
    long double balanceCorrectionLimit = 5.0L;            // balance_limite_correction, %
    long double tdsUncertainty = 20.0L;                   // floutage_gaussien, mg/L
    long double balanceUncertainty = 5.0L;                // floutage_balance, %
    long double initialTritium = 8.1L;                    // CO, TU
    std::string tritiumReferenceDate = "1/12/1960";       // d3H, a date in the user's locale
    long double tritiumHalfLife = 12.32L;                 // T1/2, years
    int farColumnLimit = 40;                              // n_col_lointaine, columns
    bool nameInFirstSheetOnly = false;                    // Feuille1-Only
    bool quitWithoutConfirmation = false;                 // quit_direct
    bool floatingHelp = false;                            // aide_flottante
    bool keepGroupOfIncomplete = false;                   // ne_pas_vider_groupe
    bool concentrationFactor = false;                     // calcul_facteur_concentration
    bool tdsWithoutSilica = false;                        // TDS_sans_SiO2
    std::string clipboardDirectory;     // repertoire_presse_papier; default: program directory
    long double stiffMultiplier = 1.0L; // f_mul, graph-paper pitch multiplier
    long double stiffDivisor = 1.0L;    // f_div, graph-paper pitch divisor
    // Directories remembered after a load or a save; empty until the file names one.
    std::string lastDataDirectory;        // rep_vsq
    std::string lastSpreadsheetDirectory; // rep_xls
    std::string lastImageDirectory;       // rep_image

    bool operator==(const AppSettings&) const = default;
};

// The settings of a start: every key read at start (and "f_mul", "f_div", read when the Stiff
// window is created at start) through ParameterFile::get, in the order of the key list, so
// that a missing key is appended with its default. Numbers are parsed as cell texts with "."
// or "," taken for `separator`; booleans are true for "true" alone. An empty or unknown
// clipboard directory gives `programDirectory`. The three remembered directories are looked up
// without being written.
AppSettings loadSettings(ParameterFile& file, char separator,
                         const std::filesystem::path& programDirectory);

// The settings written at exit, with ParameterFile::set, in this order: "langage",
// "options_minimum", "aide_flottante", "ne_pas_vider_groupe", "tableur", "Feuille1-Only",
// "quit_direct", "TDS_sans_SiO2", "f_mul", "f_div", "coef_085_TDS_EC",
// "limite_correction_TDS", "floutage_gaussien", "balance_limite_correction",
// "floutage_balance". Every key is tried; the first failure is returned.
engine::Result<void> saveSettings(ParameterFile& file, const AppSettings& settings);

// After a file was loaded: "rep_vsq" and "rep_xls" both become the file's directory, in the
// file and in `settings`.
engine::Result<void> storeLoadDirectory(ParameterFile& file, AppSettings& settings,
                                        const std::filesystem::path& loadedFile);

} // namespace vsq::io
