// The constants table: one equilibrium per row, log K evaluated at any temperature. The files it
// is read from (saved comma text, PHREEQC database) are io's.
#pragma once

#include "message.h"
#include "text_grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

// J/cal: the calorie of the enthalpy column ("dH[kcal/Mol]") and of the van 't Hoff term.
inline constexpr long double kJoulesPerCalorie = 4.18L;

// One row's log K as an equation with its numbers read once; it evaluates like
// ConstantsTable::logK(row, tk) for as long as the row's cells stay as they were.
struct LogKEquation {
    enum class Form { None, VantHoff, Constant, Analytical };
    Form form = Form::None;
    long double logK25 = 0;    // log K at 25 degrees C
    long double enthalpy = 0;  // reaction enthalpy, J/mol
    long double a = 0, b = 0, c = 0, d = 0, e = 0;

    // log K at Tk (kelvin); 0 for no row.
    long double at(long double tk) const;
    // The same with log10(Tk) given (worked out once for the many constants of one
    // temperature).
    long double at(long double tk, long double log10Tk) const;
};

class ConstantsTable {
public:
    // Columns of the grid, in order.
    enum Column {
        Number = 0,       // "n°"
        Mineral,          // "minéral_ions"
        Equilibrium,      // "équilibre"
        Name,             // "cste": the name the engine asks for
        LogKT,            // "Log(K(T))"
        LogK25,           // "Log(K(25))"
        KT,               // "K(T)"
        Enthalpy,         // "dH[kcal/Mol]"
        A, B, C, D, E,    // coefficients of the analytical expression
        ColumnCount
    };

    // Header row and built-in rows 1 to 3 (the carbonate system), Log(K(25)) computed.
    explicit ConstantsTable(char separator = '.');
    // Adds the built-in rows 4 to 8 (calcite, aragonite, dolomite, gypsum, anhydrite), used
    // when no database file is found.
    void addBuiltinMinerals();

    // Replaces the grid by comma-text lines, the first being the header row.
    void setFromCommaLines(const std::vector<std::string>& lines);
    // Every row, header first, as comma-text lines (what "wateq4f_comma.dat" holds).
    std::vector<std::string> toCommaLines() const;
    // Sets "Log(K(25))" of a row from its analytical expression (columns A to E), written with
    // two decimals; for rows whose database gives the expression.
    void setLogK25FromAnalytical(int row);

    TextGrid& grid() { return m_grid; }
    const TextGrid& grid() const { return m_grid; }
    // Number of equilibrium rows (the row count minus the header).
    int equilibriumCount() const { return static_cast<int>(m_grid.size()) - 1; }
    char decimalSeparator() const { return m_separator; }

    // The first row whose "cste" equals `name` ignoring case, or -1.
    int findRow(std::string_view name) const;
    // log K of a row at Tk (kelvin): van 't Hoff when "A" is empty and "dH" is not; Log(K(25))
    // when "dH" is empty and Log(K(25)) is not; else the analytical form (0 when A is 0).
    long double logK(int row, long double tk) const;
    // The equation of a row (Form::None for a row that does not exist), for evaluations at
    // many temperatures.
    LogKEquation equation(int row) const;
    // log K of the named constant at Tk (kelvin); 0 when no row bears the name.
    long double logK(std::string_view name, long double tk) const;

    // Refreshes "Log(K(T))" and "K(T)" of every row for T in degrees C (25 when T + 273.15 is
    // not positive). A |log K| above 4000 is capped at +-4000, keeping its sign, and reported:
    // the returned messages (language texts 514, row number, 515) are the status-line texts.
    std::vector<Message> refreshKT(long double temperature);

    // Where the rows came from: "de wateq4f_comma.dat", "de " + file name, or empty.
    const std::string& status() const { return m_status; }
    void setStatus(std::string status) { m_status = std::move(status); }

private:
    void addRow(const std::vector<std::string>& cells);
    long double cellValue(int row, int column) const;

    TextGrid m_grid;
    std::string m_status;
    char m_separator;
};

// log K by the analytical expression A + B.Tk + C/Tk + D.log10(Tk) + E/Tk^2 (0 when A is 0).
long double analyticalLogK(long double a, long double b, long double c, long double d,
                           long double e, long double tk);
// The same with log10(Tk) given.
long double analyticalLogK(long double a, long double b, long double c, long double d,
                           long double e, long double tk, long double log10Tk);

} // namespace vsq::engine
