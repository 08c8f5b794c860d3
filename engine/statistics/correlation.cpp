#include "correlation.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vsq::engine {

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr std::string_view kOne = "   1";
constexpr std::string_view kZero = "  0";
constexpr std::string_view kBelowMinimum = "_";
constexpr std::string_view kLineEnd = "\r\n";

// Rows summed in double before the partial sum joins the long double total: short enough that
// the double sum keeps 15 digits, long enough that the inner loop vectorises.
constexpr size_t kBlock = 2048;

// One matrix column over the kept analyses: each value's deviation from the column's mean
// (0 where the cell is empty) and whether the cell holds a value (1 or 0), as double arrays so
// that a pair costs a few multiply-adds per analysis.
struct ColumnData {
    std::vector<double> deviation;
    std::vector<double> present;
    long double mean = 0;     // over the cells holding a value, as stored (mg/L for the ions)
    long double sumDev = 0;   // sum of the deviations (rounding leaves it near 0)
    long double sumDev2 = 0;  // sum of the squared deviations
    int count = 0;            // cells holding a value
    bool full = false;        // every kept analysis has a value
};

// The value text of a cell: its first "|" field, trimmed (an ion cell after the computation
// holds "mg/L | meq/L | ..."; a blank first field is no value).
std::string_view valueText(std::string_view cell) { return firstField(cell); }

// A value text that is a number, a detection limit "<0.5" included; "n.d." or "-" is no value
// (read as 0 it would pull every coefficient of the column).
bool holdsNumber(std::string_view text, char separator)
{
    if (!text.empty() && text.front() == '<')
        text = trimmed(text.substr(1));
    return isNumeric(text, separator);
}

// Sum of a[i] * b[i], in double per block and long double across blocks.
long double dot(const double* a, const double* b, size_t n)
{
    long double total = 0;
    for (size_t start = 0; start < n; start += kBlock) {
        const size_t end = std::min(n, start + kBlock);
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        size_t i = start;
        for (; i + 4 <= end; i += 4) {
            s0 += a[i] * b[i];
            s1 += a[i + 1] * b[i + 1];
            s2 += a[i + 2] * b[i + 2];
            s3 += a[i + 3] * b[i + 3];
        }
        for (; i < end; ++i)
            s0 += a[i] * b[i];
        total += static_cast<long double>((s0 + s1) + (s2 + s3));
    }
    return total;
}

struct PairSums {
    long double n = 0, sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
};

// The sums over the analyses where both columns have a value (present flags multiplied).
PairSums maskedSums(const ColumnData& a, const ColumnData& b)
{
    PairSums sums;
    const size_t n = a.deviation.size();
    const double* da = a.deviation.data();
    const double* db = b.deviation.data();
    const double* pa = a.present.data();
    const double* pb = b.present.data();
    for (size_t start = 0; start < n; start += kBlock) {
        const size_t end = std::min(n, start + kBlock);
        double cn = 0, sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
        for (size_t i = start; i < end; ++i) {
            cn += pa[i] * pb[i];
            sa += da[i] * pb[i];
            sb += db[i] * pa[i];
            sab += da[i] * db[i];
            saa += da[i] * da[i] * pb[i];
            sbb += db[i] * db[i] * pa[i];
        }
        sums.n += cn;
        sums.sa += sa;
        sums.sb += sb;
        sums.sab += sab;
        sums.saa += saa;
        sums.sbb += sbb;
    }
    return sums;
}

// r (or R²) from sums of deviations from a provisional mean: the corrected two-pass form, in
// which the correction terms (sa/n, sb/n) are small, so nothing cancels catastrophically.
long double coefficientFromSums(const PairSums& s, CorrelationType type)
{
    if (s.n < 1)
        return 0;
    const long double ma = s.sa / s.n;
    const long double mb = s.sb / s.n;
    const long double c = s.sab / s.n - ma * mb;
    const long double va = s.saa / s.n - ma * ma;
    const long double vb = s.sbb / s.n - mb * mb;
    // A spread lost in rounding is no spread: a constant series gives 0, not noise.
    const long double va0 = s.saa / s.n, vb0 = s.sbb / s.n;
    if (!(va > va0 * 1e-12L) || !(vb > vb0 * 1e-12L) || !(va * vb > 0))
        return 0;
    long double r = c / std::sqrt(va * vb);
    r = std::clamp(r, -1.0L, 1.0L);
    return type == CorrelationType::Determination ? r * r : r;
}

ColumnData parseColumn(const AnalysisTable& table, int column, const std::vector<int>& rows,
                       char separator)
{
    ColumnData data;
    const size_t n = rows.size();
    std::vector<long double> values(n, 0);
    data.present.assign(n, 0);
    long double sum = 0;
    for (size_t k = 0; k < n; ++k) {
        const std::string_view text = valueText(table.cell(rows[k], column));
        if (!holdsNumber(text, separator))
            continue;
        values[k] = parseNumber(text, separator);
        data.present[k] = 1;
        sum += values[k];
        ++data.count;
    }
    data.full = data.count == static_cast<int>(n);
    data.mean = data.count > 0 ? sum / data.count : 0;
    data.deviation.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        if (data.present[k] == 0)
            continue;
        const long double d = values[k] - data.mean;
        data.deviation[k] = static_cast<double>(d);
        data.sumDev += d;
        data.sumDev2 += d * d;
    }
    return data;
}

// A header as one field of a tab-separated line ("Ryznar\tR-tendance..." is one column).
std::string fieldText(std::string_view header) { return replaceAll(header, "\t", " "); }

bool isAnionColumn(const CorrelationMatrix& m, int i)
{
    return i >= m.bicarbonate && i <= m.bromide;
}

} // namespace

std::string CorrelationMatrix::status() const
{
    return std::to_string(firstPairCount) + " sur " + std::to_string(candidateCount) + " (" +
           std::to_string(analysisCount) + " analyses)";
}

long double correlationOf(const std::vector<long double>& a, const std::vector<long double>& b,
                          CorrelationType type)
{
    const size_t n = std::min(a.size(), b.size());
    if (n == 0)
        return 0;
    long double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<long double>(n);
    mb /= static_cast<long double>(n);
    PairSums s;
    s.n = static_cast<long double>(n);
    for (size_t i = 0; i < n; ++i) {
        const long double da = a[i] - ma, db = b[i] - mb;
        s.sa += da;
        s.sb += db;
        s.sab += da * db;
        s.saa += da * da;
        s.sbb += db * db;
    }
    return coefficientFromSums(s, type);
}

std::string coefficientText(long double value, long double minimum, char separator)
{
    if (std::fabs(value) < minimum)
        return std::string(kBelowMinimum);
    if (value == 0)
        return std::string(kZero);
    return formatCell(value, 4, 2, separator);
}

Result<CorrelationMatrix> computeCorrelation(const AnalysisTable& table,
                                             const SpeciesTable& species,
                                             const CorrelationOptions& options)
{
    const int first = table.findColumn(header::tds);
    if (first < 0)
        return Error::unknownColumn(header::tds);
    const char separator = table.decimalSeparator();
    const long double minimum = options.minimum < kFilterOnlyMinimum ? options.minimum : 0;

    CorrelationMatrix m;
    m.triangular = options.triangular;
    m.analysisCount = std::min(table.analysisCount(), table.rowCount() - 1);
    for (int c = first; c < table.columnCount(); ++c) {
        m.headers.emplace_back(trimmed(table.cell(0, c)));
        m.tableColumns.push_back(c);
    }
    const int size = m.size();
    auto position = [&](std::string_view name) {
        const auto it = std::find(m.headers.begin(), m.headers.end(), name);
        return it == m.headers.end() ? -1 : static_cast<int>(it - m.headers.begin());
    };
    m.calcium = position(header::calcium);
    m.hydronium = position(header::hydronium);
    m.bicarbonate = position(header::bicarbonate);
    m.bromide = position(header::bromide);
    m.cations = position(header::cations);

    // The analyses every pair starts from: balance, group and "Stat" mark, checked once.
    const int statColumn = table.findColumn(header::stat);
    const int balanceColumn = table.findColumn(header::balance);
    const int groupColumn = table.findColumn(header::group);
    const std::string_view group = trimmed(options.group);
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(std::max(0, m.analysisCount)));
    for (int row = 1; row <= m.analysisCount; ++row) {
        const bool marked = !trimmed(table.cell(row, statColumn)).empty();
        if (!options.allAnalyses && !marked)
            continue;
        ++m.candidateCount;
        const std::string_view balanceText = valueText(table.cell(row, balanceColumn));
        const long double balance =
            balanceText.empty() ? 0 : parseNumber(balanceText, separator);
        if (!(std::fabs(balance) <= options.balanceMax))
            continue;
        if (!group.empty() && trimmed(table.cell(row, groupColumn)) != group)
            continue;
        rows.push_back(row);
    }
    if (m.candidateCount == 0)
        return Error{ErrorCause::NothingToSend,
                     options.allAnalyses
                         ? std::string("Le tableau ne contient aucune analyse")
                         : std::string("Aucune analyse n'est cochée dans la colonne \"Stat\""),
                     {}, 0, 0};
    if (rows.size() < 2)
        return Error{ErrorCause::NothingToSend,
                     std::to_string(rows.size()) + " analyse(s) retenue(s) sur " +
                         std::to_string(m.candidateCount) +
                         " : il en faut au moins deux (voir \"Balance maxi\" et \"Groupe\")",
                     {}, 0, 0};

    std::vector<ColumnData> columns;
    columns.reserve(static_cast<size_t>(size));
    bool anySpread = false;
    for (int c : m.tableColumns) {
        columns.push_back(parseColumn(table, c, rows, separator));
        anySpread = anySpread || columns.back().sumDev2 > 0;
    }
    if (!anySpread)
        return Error{ErrorCause::NothingToSend,
                     "Aucune colonne de \"TDS\" à la dernière n'a deux valeurs différentes parmi "
                     "les " + std::to_string(rows.size()) + " analyses retenues",
                     {}, 0, 0};

    const size_t cells = static_cast<size_t>(size) * static_cast<size_t>(size);
    m.values.assign(cells, kNaN);
    m.texts.assign(cells, std::string());
    m.pairCounts.assign(cells, 0);
    for (int i = 0; i < size; ++i) {
        const ColumnData& a = columns[static_cast<size_t>(i)];
        for (int j = i + 1; j < size; ++j) {
            const ColumnData& b = columns[static_cast<size_t>(j)];
            PairSums sums;
            if (a.count == 0 || b.count == 0) {
                // no analysis in common: the coefficient is 0
            } else if (a.full && b.full) {
                sums.n = a.count;
                sums.sa = a.sumDev;
                sums.sb = b.sumDev;
                sums.saa = a.sumDev2;
                sums.sbb = b.sumDev2;
                sums.sab = dot(a.deviation.data(), b.deviation.data(), rows.size());
            } else {
                sums = maskedSums(a, b);
            }
            const long double v = coefficientFromSums(sums, options.type);
            const int count = static_cast<int>(std::lround(static_cast<double>(sums.n)));
            const std::string text = coefficientText(v, minimum, separator);
            // Row j, column i: below the diagonal; its mirror above unless triangular.
            m.values[m.at(j, i)] = v;
            m.texts[m.at(j, i)] = text;
            m.pairCounts[m.at(j, i)] = count;
            if (!options.triangular) {
                m.values[m.at(i, j)] = v;
                m.texts[m.at(i, j)] = text;
                m.pairCounts[m.at(i, j)] = count;
            }
        }
    }
    if (size >= 2)
        m.firstPairCount = m.pairCounts[m.at(1, 0)];

    // The diagonal: "1", except in the ion block (means of the sums in meq/L and each ion's
    // share of them).
    for (int i = 0; i < size; ++i)
        m.texts[m.at(i, i)] = std::string(kOne);
    const int anions = position(header::anions);
    const bool ionBlock = m.cations >= 0 && anions >= 0 && m.calcium > m.cations &&
                          m.bicarbonate > m.calcium && m.bromide >= m.bicarbonate;
    if (ionBlock) {
        const long double cationMean = columns[static_cast<size_t>(m.cations)].mean;
        const long double anionMean = columns[static_cast<size_t>(anions)].mean;
        for (int i : {m.cations, anions}) {
            m.values[m.at(i, i)] = columns[static_cast<size_t>(i)].mean;
            m.texts[m.at(i, i)] = formatCell(columns[static_cast<size_t>(i)].mean, 18, -3, separator);
        }
        for (int i = m.calcium; i <= m.bromide; ++i) {
            const long double total = isAnionColumn(m, i) ? anionMean : cationMean;
            const Species* s = table.columnSpecies(m.tableColumns[static_cast<size_t>(i)], species);
            std::string& text = m.texts[m.at(i, i)];
            if (!s || !(s->molarMass > 0) || s->charge == 0) {
                text = "?"; // no molar mass or charge: no meq/L to share out
            } else if (total == 0) {
                text = "%";
            } else {
                const long double meq = columns[static_cast<size_t>(i)].mean *
                                        std::abs(s->charge) / s->molarMass;
                const long double percent = meq * 100 / total;
                m.values[m.at(i, i)] = percent;
                text = formatCell(percent, 18, -2, separator) + "%";
            }
        }
    }
    return m;
}

void applyMinimum(CorrelationMatrix& matrix, long double minimum, char separator)
{
    for (std::string& text : matrix.texts) {
        std::string_view number = trimmed(text);
        if (!number.empty() && number.back() == '%')
            number.remove_suffix(1);
        if (!isNumeric(number, separator))
            continue;
        if (std::fabs(parseNumber(number, separator)) < minimum)
            text = std::string(kBelowMinimum);
    }
}

void setDiagonalToOne(CorrelationMatrix& matrix)
{
    for (int i = 0; i < matrix.size(); ++i)
        matrix.texts[matrix.at(i, i)] = "1";
}

std::string correlationExportText(const CorrelationMatrix& matrix, const std::vector<bool>& marks)
{
    const int size = matrix.size();
    std::vector<int> exported;
    for (int i = 0; i < size; ++i)
        if (static_cast<size_t>(i) < marks.size() && marks[static_cast<size_t>(i)])
            exported.push_back(i);
    if (exported.empty())
        for (int i = 0; i < size; ++i)
            exported.push_back(i);
    std::string text = "\t";
    for (int i : exported)
        text.append(fieldText(matrix.headers[static_cast<size_t>(i)])).append("\t");
    text.append(kLineEnd);
    for (int row : exported) {
        text.append(fieldText(matrix.headers[static_cast<size_t>(row)])).append("\t");
        for (int column : exported)
            text.append(matrix.text(row, column)).append("\t");
        text.append(kLineEnd);
    }
    return text;
}

} // namespace vsq::engine
