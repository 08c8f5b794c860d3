#include "correlation.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vsq::engine {

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr std::string_view kOne = "   1";
constexpr std::string_view kZero = "  0";
constexpr std::string_view kBelowMinimum = "_";
constexpr std::string_view kLineEnd = "\r\n";

// One matrix column over the kept analyses: each value's deviation from the column's mean (0
// where the cell holds no value), whether the cell holds a value, and the analyses (indexes
// among the kept ones) where it does not.
struct ColumnData {
    std::vector<double> deviation;
    std::vector<unsigned char> present;
    std::vector<int> missing; // filled for a column with values in half the analyses or more
    std::vector<int> held;    // filled for the others
    long double mean = 0;    // over the cells holding a value, as stored (mg/L for the ions)
    long double sumDev = 0;  // sum of the deviations (rounding leaves it near 0)
    long double sumDev2 = 0; // sum of the squared deviations
    int count = 0;           // cells holding a value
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

// Analyses per block of the cross products: the deviations of every column over one block stay
// in the processor's cache while all pairs use them (101 columns x 256 x 8 bytes = 200 kB).
constexpr size_t kBlockRows = 256;

using Pair2 = double __attribute__((vector_size(16)));

Pair2 load2(const double* p)
{
    Pair2 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// The sums of deviation products of every pair of columns (upper triangle of `products`,
// size x size), taken block by block: double within a block, long double across blocks.
// `deviations` holds the columns one after another, `stride` values each (a multiple of 2, the
// padding zero).
void crossProducts(const double* deviations, size_t stride, size_t rows, int size,
                   std::vector<long double>& products)
{
    const size_t n = static_cast<size_t>(size);
    products.assign(n * n, 0);
    std::vector<double> block(n * n);
    for (size_t start = 0; start < rows; start += kBlockRows) {
        const size_t end = std::min(stride, start + kBlockRows);
        std::fill(block.begin(), block.end(), 0.0);
        for (size_t i = 0; i < n; ++i) {
            const double* a = deviations + i * stride;
            size_t j = i + 1;
            // Four columns against column i at a time: each of its values is loaded once.
            for (; j + 4 <= n; j += 4) {
                const double* b0 = deviations + j * stride;
                const double* b1 = b0 + stride;
                const double* b2 = b1 + stride;
                const double* b3 = b2 + stride;
                Pair2 s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
                for (size_t k = start; k < end; k += 2) {
                    const Pair2 va = load2(a + k);
                    s0 += va * load2(b0 + k);
                    s1 += va * load2(b1 + k);
                    s2 += va * load2(b2 + k);
                    s3 += va * load2(b3 + k);
                }
                block[i * n + j] = s0[0] + s0[1];
                block[i * n + j + 1] = s1[0] + s1[1];
                block[i * n + j + 2] = s2[0] + s2[1];
                block[i * n + j + 3] = s3[0] + s3[1];
            }
            for (; j < n; ++j) {
                const double* b = deviations + j * stride;
                Pair2 s0 = {0, 0};
                for (size_t k = start; k < end; k += 2)
                    s0 += load2(a + k) * load2(b + k);
                block[i * n + j] = s0[0] + s0[1];
            }
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                products[i * n + j] += static_cast<long double>(block[i * n + j]);
    }
}

struct PairSums {
    long double n = 0, sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
};

// The sums over the analyses where both columns hold a value, from their product over every
// kept analysis (`product`; an empty cell's deviation is 0) and, when both columns are mostly
// filled, the columns' own sums less their values where the other one is empty; when one has
// values in fewer than half the analyses, the sums are taken over those values alone.
PairSums pairSums(const ColumnData& a, const ColumnData& b, const double* da, const double* db,
                  size_t rows, long double product)
{
    PairSums s;
    s.sab = product;
    const ColumnData& sparse = a.count <= b.count ? a : b;
    if (sparse.count * 2 < static_cast<int>(rows)) {
        const ColumnData& other = &sparse == &a ? b : a;
        const double* ds = &sparse == &a ? da : db;
        const double* dother = &sparse == &a ? db : da;
        long double n = 0, ss = 0, so = 0, sss = 0, soo = 0;
        for (int k : sparse.held) {
            if (!other.present[static_cast<size_t>(k)])
                continue;
            const long double x = ds[k], y = dother[k];
            n += 1;
            ss += x;
            so += y;
            sss += x * x;
            soo += y * y;
        }
        s.n = n;
        s.sa = &sparse == &a ? ss : so;
        s.sb = &sparse == &a ? so : ss;
        s.saa = &sparse == &a ? sss : soo;
        s.sbb = &sparse == &a ? soo : sss;
        return s;
    }
    long double bothMissing = 0;
    s.sa = a.sumDev;
    s.saa = a.sumDev2;
    for (int k : b.missing) {
        const long double x = da[k];
        s.sa -= x;
        s.saa -= x * x;
        bothMissing += a.present[static_cast<size_t>(k)] ? 0 : 1;
    }
    s.sb = b.sumDev;
    s.sbb = b.sumDev2;
    for (int k : a.missing) {
        const long double y = db[k];
        s.sb -= y;
        s.sbb -= y * y;
    }
    s.n = static_cast<long double>(rows) - static_cast<long double>(a.missing.size()) -
          static_cast<long double>(b.missing.size()) + bothMissing;
    return s;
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

// Powers of ten that long double holds exactly (5^27 < 2^63).
constexpr std::array<long double, 28> kPowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double p = 1;
    for (long double& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// The plain decimal texts most cells hold ("-12.345", at most 19 significant digits, the
// table's separator): the integer of their digits divided by a power of ten, both exact in long
// double, so the one rounding is the division's, as a full conversion gives it. Anything else
// (an exponent, "<", the other separator) is left to the number parsing.
bool quickNumber(std::string_view text, char separator, long double& value)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    std::uint64_t digits = 0;
    int significant = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits != 0 || c != '0')
                ++significant;
            if (significant > 19)
                return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += point ? 1 : 0;
            any = true;
        } else if (c == separator && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!any || decimals >= static_cast<int>(kPowersOfTen.size()))
        return false;
    const long double magnitude =
        static_cast<long double>(digits) / kPowersOfTen[static_cast<size_t>(decimals)];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Reads every column over the kept analyses once, analysis by analysis (a row's cells lie
// together in the table's store), then turns the values into deviations from each column's
// mean. `deviations` receives the columns one after another, `stride` values each (0 for an
// empty cell and the padding).
// The values pass through double (the 15 digits a cell holds); means and sums are long double.
std::vector<ColumnData> readColumns(const AnalysisTable& table, const std::vector<int>& columns,
                                    const std::vector<int>& rows, char separator,
                                    double* deviations, size_t stride)
{
    const size_t size = columns.size();
    std::vector<ColumnData> data(size);
    std::vector<long double> sums(size, 0);
    for (ColumnData& column : data)
        column.present.assign(rows.size(), 0);
    for (size_t k = 0; k < rows.size(); ++k) {
        for (size_t i = 0; i < size; ++i) {
            ColumnData& column = data[i];
            const std::string_view text = valueText(table.cell(rows[k], columns[i]));
            long double value = 0;
            if (!quickNumber(text, separator, value)) {
                if (!holdsNumber(text, separator)) {
                    deviations[i * stride + k] = 0;
                    continue;
                }
                value = parseNumber(text, separator);
            }
            const double stored = static_cast<double>(value);
            deviations[i * stride + k] = stored;
            column.present[k] = 1;
            ++column.count;
            sums[i] += stored;
        }
    }
    for (size_t i = 0; i < size; ++i) {
        ColumnData& column = data[i];
        column.mean = column.count > 0 ? sums[i] / column.count : 0;
        // A column with few values lists them, the others list their gaps (see pairSums).
        const bool sparse = column.count * 2 < static_cast<int>(rows.size());
        double* deviation = deviations + i * stride;
        std::fill(deviation + rows.size(), deviation + stride, 0.0);
        for (size_t k = 0; k < rows.size(); ++k) {
            if (!column.present[k]) {
                if (!sparse)
                    column.missing.push_back(static_cast<int>(k));
                continue;
            }
            if (sparse)
                column.held.push_back(static_cast<int>(k));
            const long double d = static_cast<long double>(deviation[k]) - column.mean;
            deviation[k] = static_cast<double>(d);
            column.sumDev += d;
            column.sumDev2 += d * d;
        }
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

    // The columns' deviations one after another, each padded to an even count of zeros.
    const size_t stride = rows.size() + rows.size() % 2;
    // Every value is written by readColumns: no zero-filling of the whole store first.
    const std::unique_ptr<double[]> deviations(new double[stride * static_cast<size_t>(size)]);
    const std::vector<ColumnData> columns =
        readColumns(table, m.tableColumns, rows, separator, deviations.get(), stride);
    bool anySpread = false;
    for (const ColumnData& column : columns)
        anySpread = anySpread || column.sumDev2 > 0;
    if (!anySpread)
        return Error{ErrorCause::NothingToSend,
                     "Aucune colonne de \"TDS\" à la dernière n'a deux valeurs différentes parmi "
                     "les " + std::to_string(rows.size()) + " analyses retenues",
                     {}, 0, 0};
    std::vector<long double> products;
    crossProducts(deviations.get(), stride, rows.size(), size, products);

    const size_t cells = static_cast<size_t>(size) * static_cast<size_t>(size);
    m.values.assign(cells, kNaN);
    m.texts.assign(cells, std::string());
    m.pairCounts.assign(cells, 0);
    for (int i = 0; i < size; ++i) {
        const ColumnData& a = columns[static_cast<size_t>(i)];
        for (int j = i + 1; j < size; ++j) {
            const ColumnData& b = columns[static_cast<size_t>(j)];
            PairSums sums;
            if (a.count > 0 && b.count > 0)
                sums = pairSums(a, b, deviations.get() + static_cast<size_t>(i) * stride,
                                deviations.get() + static_cast<size_t>(j) * stride, rows.size(),
                                products[static_cast<size_t>(i) * static_cast<size_t>(size) +
                                         static_cast<size_t>(j)]);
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
