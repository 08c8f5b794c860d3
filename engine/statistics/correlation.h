// The linear correlation matrix of the table's numeric columns ("TDS" to the last one) over the
// analyses taken into the statistics, with the mean ion composition on the diagonal of the ion
// block, its filtering, texts and export.
#pragma once

#include "engine/result.h"

#include <string>
#include <vector>

namespace vsq::engine {

class AnalysisTable;
class SpeciesTable;

enum class CorrelationType {
    Coefficient,   // "coef de corrélation": r
    Determination, // "R²": r squared
};

struct CorrelationOptions {
    CorrelationType type = CorrelationType::Coefficient;
    long double minimum = 0;      // "Coef minimum": smaller |values| are shown "_"
    long double balanceMax = 100; // "Balance maxi", percent: |Balance| above it leaves the analysis out
    std::string group;            // "Groupe": trimmed group text required, empty for every group
    bool triangular = false;      // "Matrice triangulaire": only the part below the diagonal
    bool allAnalyses = false;     // every analysis, whatever its "Stat" mark
};

// A "Coef minimum" from this value on does not recompute: it only blanks the shown numbers
// below it (coefficients never reach it, so it keeps the diagonal means above a level).
inline constexpr long double kFilterOnlyMinimum = 2;

struct CorrelationMatrix {
    // The columns (and rows) of the matrix: table headers from "TDS" to the last column.
    std::vector<std::string> headers;
    std::vector<int> tableColumns; // their positions in the analysis table
    // headers.size() squared, row after row (index row * size + column).
    std::vector<long double> values; // r or R² off the diagonal; diagonal: mean or percent, NaN
                                     // where there is no number (a "1", "?" or "%")
    std::vector<std::string> texts;  // what the grid shows
    std::vector<int> pairCounts;     // analyses used per cell (0 on the diagonal)
    bool triangular = false;

    int firstPairCount = 0; // analyses used for the first pair (first two columns)
    int candidateCount = 0; // analyses with a "Stat" mark (every analysis when all are taken)
    int analysisCount = 0;  // N

    // Matrix positions of the ion block's landmarks, -1 when absent.
    int calcium = -1;
    int hydronium = -1;
    int bicarbonate = -1;
    int bromide = -1;
    int cations = -1;

    int size() const { return static_cast<int>(headers.size()); }
    size_t at(int row, int column) const
    {
        return static_cast<size_t>(row) * headers.size() + static_cast<size_t>(column);
    }
    const std::string& text(int row, int column) const { return texts[at(row, column)]; }

    // "k sur m (N analyses)".
    std::string status() const;
};

// The matrix for `options` (its minimum below kFilterOnlyMinimum; a larger one is taken as 0,
// then use applyMinimum). Every column is parsed once; a pair keeps the analyses with
// |Balance| <= balanceMax (an empty or non-numeric balance reads 0), the trimmed group equal to
// options.group when that is given, a "Stat" mark unless allAnalyses, and both cells non-empty
// (an ion cell's value is its first "|" field). Errors: no "TDS" column, no analysis marked
// (unless allAnalyses), fewer than two analyses left, no column with two different values.
Result<CorrelationMatrix> computeCorrelation(const AnalysisTable& table,
                                             const SpeciesTable& species,
                                             const CorrelationOptions& options);

// The coefficient of two series: r (or R²) computed on deviations from the means, in long
// double, clamped to [-1, 1]; 0 for fewer than two values or a series without spread.
long double correlationOf(const std::vector<long double>& a, const std::vector<long double>& b,
                          CorrelationType type);

// The text of an off-diagonal value: "_" below `minimum` in absolute value, "  0" for 0,
// otherwise 2 decimals in the cell formatting.
std::string coefficientText(long double value, long double minimum, char separator);

// Filtering without recomputation: every shown number (coefficient, mean, percentage, the
// diagonal "1") whose absolute value is below `minimum` becomes "_".
void applyMinimum(CorrelationMatrix& matrix, long double minimum, char separator);

// Writes "1" on every diagonal cell.
void setDiagonalToOne(CorrelationMatrix& matrix);

// The export text: the header line (a leading tab, then each exported header followed by a
// tab), then per exported row its header and each exported cell, each followed by a tab; lines
// end with "\r\n". `marks` (one per matrix column, may be empty) selects the exported columns
// and rows; no mark exports everything.
std::string correlationExportText(const CorrelationMatrix& matrix, const std::vector<bool>& marks);

} // namespace vsq::engine
