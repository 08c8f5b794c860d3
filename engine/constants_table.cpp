// The constants table: built-in equilibria, comma-text rows, log K at any temperature.
#include "constants_table.h"

#include "comma_text.h"
#include "number_format.h"
#include "text_util.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vsq::engine {

namespace {

constexpr long double kReferenceTemperature = 298.15L; // K, 25 degrees C
constexpr long double kCelsiusToKelvin = 273.15L;      // K
constexpr long double kGasConstant = 8.3143L;          // J/(mol.K)
// refreshKT clamps each row's log K to this magnitude before writing K(T), so that 10^logK stays a
// finite, printable number.
constexpr long double kLogKLimit = 4000;               // larger |log K| values are absurd

using BuiltinRow = std::array<std::string_view, ConstantsTable::ColumnCount>;

constexpr BuiltinRow kHeader = {
    "n°", "minéral_ions", "équilibre", "cste", "Log(K(T))", "Log(K(25))", "K(T)",
    "dH[kcal/Mol]", "A", "B", "C", "D", "E",
};

// The carbonate system, always present. Log(K(25)) is computed from A to E.
constexpr std::array<BuiltinRow, 3> kCarbonateRows = {{
    {"1", "Carbone", "H2O + CO2  <=> H2CO3", "K0", "x", "", "x", "-4.776", "108.3865",
     "0.01985076", "-6919.53", "-40.45154", "669365.0"},
    {"2", "Carbone", "H2CO3 + H2O <=> H3O+  +  HCO3-", "K1", "x", "", "x", "2.247", "-356.3094",
     "-0.06091960", "21834.37", "126.8339", "-1684915.0"},
    {"3", "Carbone", "HCO3- + H2O <=> H3O+  +  CO3--", "K2", "x", "", "x", "3.561", "-107.8871",
     "-0.03252849", "5151.79", "38.92561", "-563713.9"},
}};

// The minerals used when no database file is found. Dolomite has no analytical expression
// and is evaluated by van 't Hoff.
constexpr std::array<BuiltinRow, 5> kMineralRows = {{
    {"4", "calcite", "CaCO3(c) <=> Ca++   +   CO3--", "Kc", "x", "-8.48", "x", "-2.297",
     "-171.9065", "-0.077993", "2839.319", "71.595", "0.0"},
    {"5", "aragonite", "CaCO3(c) <=> Ca++   +   CO3--", "Kr", "x", "-8.336", "x", "-2.589",
     "-171.9773", "-0.077993", "2903.293", "71.595", "0.0"},
    {"6", "dolomite", "CaMg(CO3)2 <=> Ca++ + Mg++  + 2 CO3--", "Kd", "x", "-16.54", "x",
     "-11.09", "", "", "", "", ""},
    {"7", "gypse", "CaSO4.H2O(g) <=> Ca++  +  SO4--", "Kg", "x", "-4.58", "x", "-0.109",
     "68.2401", "0.0", "-3221.51", "-25.0627", "0.0"},
    {"8", "anhydrite", "CaSO4(an) <=> Ca++  +  SO4--", "Ka", "x", "-4.36", "x", "-1.71",
     "197.52", "0.0", "-8669.8", "-69.835", "0.0"},
}};

// Makes one grid row of owned strings from the built-in cells, one string per column.
TextRow toRow(const BuiltinRow& cells)
{
    return TextRow(cells.begin(), cells.end());
}

// Equality ignoring case; the constant names are nearly always ASCII, so the general
// comparison (which allocates) is only needed when an accented letter is met. Upper and
// lower case of every Windows-1252 letter have the same UTF-8 length.
bool sameName(std::string_view a, std::string_view b)
{
    // A length mismatch can return false at once, because case folding keeps the UTF-8 length of
    // each letter.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // At the first non-ASCII byte the whole pair goes to equalsIgnoringCase, including the
        // bytes already compared.
        if (x >= 0x80 || y >= 0x80)
            return equalsIgnoringCase(a, b);
        // ASCII folding only: 'Q' (0x51) becomes 'q' (0x71), and every other byte is compared
        // unchanged.
        const auto lowerX = (x >= 'A' && x <= 'Z') ? x + ('a' - 'A') : x;
        const auto lowerY = (y >= 'A' && y <= 'Z') ? y + ('a' - 'A') : y;
        if (lowerX != lowerY)
            return false;
    }
    return true;
}

} // namespace

long double analyticalLogK(long double a, long double b, long double c, long double d,
                           long double e, long double tk)
{
    // When A is 0 the result is 0 before any logarithm is taken, which matches the seven-argument
    // overload.
    return a == 0 ? 0 : analyticalLogK(a, b, c, d, e, tk, std::log10(tk));
}

long double analyticalLogK(long double a, long double b, long double c, long double d,
                           long double e, long double tk, long double log10Tk)
{
    if (a == 0)
        return 0;
    // For calcite at 298.15 K: -171.9065 - 23.2536 + 9.5231 + 177.1571 gives about -8.48, its
    // built-in Log(K(25)).
    long double logK = a + b * tk + c / tk + d * log10Tk;
    if (e != 0)
        logK += e / (tk * tk);
    return logK;
}

ConstantsTable::ConstantsTable(char separator)
    : m_separator(separator)
{
    // The header must be row 0, because every row loop and findRow start at 1.
    m_grid.push_back(toRow(kHeader));
    for (const BuiltinRow& cells : kCarbonateRows) {
        addRow(toRow(cells));
        // Just after addRow, equilibriumCount() is the index of the row just appended, so each
        // carbonate row gets its Log(K(25)) from A to E at once.
        setLogK25FromAnalytical(equilibriumCount());
    }
}

void ConstantsTable::addBuiltinMinerals()
{
    // These rows are appended after whatever rows already exist. Their Log(K(25)) stays the
    // literal text because setLogK25FromAnalytical is not called for them.
    for (const BuiltinRow& cells : kMineralRows)
        addRow(toRow(cells));
}

void ConstantsTable::addRow(const std::vector<std::string>& cells)
{
    TextRow row = cells;
    // Pads a short row with empty cells or cuts a long one, so every row has exactly ColumnCount
    // cells.
    row.resize(ColumnCount);
    m_grid.push_back(std::move(row));
}

void ConstantsTable::setFromCommaLines(const std::vector<std::string>& lines)
{
    TextGrid grid;
    std::vector<std::string> items;
    for (const std::string& line : lines) {
        // The writer never produces an empty line (a row of empty cells still holds its
        // commas): an empty line is a stray line end and carries no row.
        if (trimmed(line).empty())
            continue;
        splitCommaText(line, items);
        // Each split line is padded or cut to ColumnCount before it is stored.
        items.resize(ColumnCount);
        grid.push_back(items);
    }
    // A file with no non-blank line leaves only the header. The built-in carbonate rows are not
    // restored.
    if (grid.empty())
        grid.push_back(toRow(kHeader));
    // The grid is replaced whole, and only after every line has been parsed.
    m_grid = std::move(grid);
}

std::vector<std::string> ConstantsTable::toCommaLines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_grid.size());
    for (const TextRow& row : m_grid)
        lines.push_back(joinCommaText(row));
    return lines;
}

void ConstantsTable::setLogK25FromAnalytical(int row)
{
    // Row 0 is the header and is never rewritten; a row index out of range does nothing.
    if (row < 1 || static_cast<size_t>(row) >= m_grid.size())
        return;
    const long double logK25 =
        analyticalLogK(cellValue(row, A), cellValue(row, B), cellValue(row, C), cellValue(row, D),
                       cellValue(row, E), kReferenceTemperature);
    TextRow& cells = m_grid[static_cast<size_t>(row)];
    // cellValue reads a missing column as 0, but the write below needs the cell to exist, hence
    // the resize.
    if (cells.size() < ColumnCount)
        cells.resize(ColumnCount);
    // With two decimals and the table's separator, calcite's expression would be written -8.48.
    cells[LogK25] = formatDecimals(logK25, 2, m_separator);
}

int ConstantsTable::findRow(std::string_view name) const
{
    for (size_t row = 1; row < m_grid.size(); ++row) {
        // The stored name is trimmed and the asked name is not, so " Kc " in the grid matches
        // "kc".
        if (Name < m_grid[row].size() && sameName(trimmed(m_grid[row][Name]), name))
            return static_cast<int>(row);
    }
    return -1;
}

long double ConstantsTable::cellValue(int row, int column) const
{
    // The row must exist; only a missing column reads as 0.
    const TextRow& cells = m_grid[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size())
        return 0;
    return parseNumber(cells[static_cast<size_t>(column)], m_separator);
}

LogKEquation ConstantsTable::equation(int row) const
{
    LogKEquation equation;
    if (row < 1 || static_cast<size_t>(row) >= m_grid.size())
        return equation;
    const TextRow& cells = m_grid[static_cast<size_t>(row)];
    // A cell counts as empty when it is absent or holds only blanks.
    auto isEmpty = [&](int column) {
        return static_cast<size_t>(column) >= cells.size()
               || trimmed(cells[static_cast<size_t>(column)]).empty();
    };
    // Dolomite has an empty A and a dH of -11.09, so it takes this branch: enthalpy = -11.09 *
    // 1000 * 4.18 = -46356.2 J/mol, with logK25 = -16.54.
    if (isEmpty(A) && !isEmpty(Enthalpy)) {
        equation.form = LogKEquation::Form::VantHoff;
        // dH in kcal/mol turned into J/mol.
        equation.enthalpy = cellValue(row, Enthalpy) * 1000 * kJoulesPerCalorie;
        equation.logK25 = cellValue(row, LogK25);
    } else if (isEmpty(Enthalpy) && !isEmpty(LogK25)) {
        equation.form = LogKEquation::Form::Constant;
        equation.logK25 = cellValue(row, LogK25);
    } else {
        equation.form = LogKEquation::Form::Analytical;
        equation.a = cellValue(row, A);
        equation.b = cellValue(row, B);
        equation.c = cellValue(row, C);
        equation.d = cellValue(row, D);
        equation.e = cellValue(row, E);
    }
    return equation;
}

long double LogKEquation::at(long double tk) const
{
    // log10 is taken only for the analytical form; the other forms ignore the second argument.
    return at(tk, form == Form::Analytical ? std::log10(tk) : 0);
}

long double LogKEquation::at(long double tk, long double log10Tk) const
{
    switch (form) {
    case Form::None:
        return 0;
    case Form::VantHoff:
        // log K(T) = log K25 - dH (1/T - 1/298.15) / (R ln 10). For dolomite at 308.15 K: -16.54 -
        // 0.2636 gives about -16.80.
        return logK25 - (1 / tk - 1 / kReferenceTemperature) * enthalpy / kGasConstant /
                            std::numbers::ln10_v<long double>;
    case Form::Constant:
        return logK25;
    case Form::Analytical:
        return analyticalLogK(a, b, c, d, e, tk, log10Tk);
    }
    return 0;
}

long double ConstantsTable::logK(int row, long double tk) const
{
    // The row's cells are parsed again on each call. For many temperatures, call equation() once
    // and then at() for each one.
    return equation(row).at(tk);
}

long double ConstantsTable::logK(std::string_view name, long double tk) const
{
    const int row = findRow(name);
    // An unknown name gives 0, the same value as a real log K of 0.
    return row < 0 ? 0 : logK(row, tk);
}

std::vector<Message> ConstantsTable::refreshKT(long double temperature)
{
    std::vector<Message> messages;
    long double tk = temperature + kCelsiusToKelvin;
    // At or below -273.15 degrees C the reference 298.15 K is used instead; for example, T = -300
    // would give -26.85 K.
    if (tk <= 0)
        tk = kReferenceTemperature;
    for (size_t row = 1; row < m_grid.size(); ++row) {
        // this-> is needed because the local variable being declared hides the member function
        // within its own initializer.
        long double logK = this->logK(static_cast<int>(row), tk);
        if (std::fabs(logK) > kLogKLimit) {
            Message message;
            message.text(514) << static_cast<long long>(row);
            message.text(515);
            messages.push_back(std::move(message));
            // The sign is kept: a log K of -5000 means "practically never dissolves", and
            // turning it into +4000 would say the opposite.
            logK = std::copysign(kLogKLimit, logK);
        }
        TextRow& cells = m_grid[row];
        if (cells.size() < ColumnCount)
            cells.resize(ColumnCount);
        // K(T) comes from the clamped log K. For log K = -8.48, ten decimals give 0.0000000033.
        cells[KT] = formatDecimals(std::pow(10.0L, logK), 10, m_separator);
        cells[LogKT] = formatDecimals(logK, 4, m_separator);
    }
    return messages;
}

} // namespace vsq::engine
