/*
 * Turns analyses of the table into the input text of the PHREEQC geochemical program, one SOLUTION
 * block per analysis. rowsMarkedForPhreeqc picks the rows with a non-blank cell in the column
 * found by h::phreeq. writePhreeqcInput writes their blocks in the given order, looking up every
 * column by name once and passing each cell through prepared(). reduceSolutionName gives the
 * solution numbers and labels, and peFromEh turns the redox potential into pe. Renumbering and a
 * pH of zero are reported in the notices beside the text.
 */
#include "phreeqc_input.h"

#include "io/text_file.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <cmath>
#include <iterator>
#include <set>

namespace vsq::io {

namespace h = engine::header;

namespace {

// Faraday constant (C/mol) and gas constant (J/(mol·K)) as the exchange has always used them.
constexpr long double kFaraday = 96485.30929L;
constexpr long double kGasConstant = 8.3145107L;

// A value as PHREEQC reads it: a detection limit sent as the limit, "n.a." as nothing, "." as
// the decimal mark whatever the table's.
std::string prepared(std::string_view cell, const char* whenEmpty)
{
    // Only the value before any "|" counts, and a leading "<" is dropped, so "<0,05" is sent as
    // 0.05. "n.a." or a lone mark is sent as `whenEmpty`.
    std::string value = engine::trim(engine::firstField(cell));
    if (!value.empty() && value.front() == '<')
        value = engine::trim(std::string_view(value).substr(1));
    if (value == "n.a." || value == "n,a,")
        value.clear();
    if (value.empty() || value == "," || value == ".")
        return whenEmpty;
    // Every comma becomes a point; apart from that, a cell holding text other than a number is
    // sent as it is.
    for (char& c : value)
        if (c == ',')
            c = '.';
    return value;
}

// "    " + name padded with spaces to 14 characters, and at least one space.
std::string elementLead(std::string_view name)
{
    std::string lead = "    " + std::string(name);
    // Example: "Zn" gives "    Zn" (6 characters) plus 8 spaces, 14 in all; from 13 characters on,
    // only one space is added.
    lead.append(lead.size() < 13 ? 14 - lead.size() : 1, ' ');
    return lead;
}

} // namespace

std::vector<std::string> readNameList(const std::filesystem::path& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable file gives an empty list, not an error.
    if (!std::filesystem::is_regular_file(path, ec))
        return names;
    auto lines = readTextLines(path);
    if (!lines)
        return names;
    for (const std::string& line : *lines) {
        std::string name = engine::trim(line);
        // Blank lines and lines starting with an apostrophe are left out, and the names are kept
        // trimmed.
        if (!name.empty() && name.front() != '\'')
            names.push_back(std::move(name));
    }
    return names;
}

std::string reduceSolutionName(std::string_view cell)
{
    const std::string_view text = engine::firstField(cell);
    std::string reduced;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // ASCII letters and digits are kept and every other byte is dropped, so "Source du Lez"
        // becomes "SourceduLez".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            reduced += static_cast<char>(c);
            continue;
        }
        // é è ê, à â, ç in UTF-8 (C3 A9, C3 A8, C3 AA, C3 A0, C3 A2, C3 A7)
        if (c == 0xC3 && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (next == 0xA9 || next == 0xA8 || next == 0xAA)
                reduced += 'e';
            else if (next == 0xA0 || next == 0xA2)
                reduced += 'a';
            else if (next == 0xA7)
                reduced += 'c';
            // Both bytes of a C3 pair are consumed, so an accented letter outside the list
            // vanishes whole.
            ++i;
        }
    }
    return reduced;
}

long double peFromEh(long double ehMillivolts, long double temperatureCelsius)
{
    // Eh is turned from millivolts to volts, then pe = E·F / (ln10·R·T) with T in kelvin; 200 mV
    // at 25 °C gives about 3.38.
    return ehMillivolts / 1000.0L * kFaraday /
           (std::log(10.0L) * kGasConstant * (temperatureCelsius + 273.15L));
}

std::vector<int> rowsMarkedForPhreeqc(const engine::AnalysisTable& table)
{
    std::vector<int> rows;
    const int column = table.findColumn(h::phreeq);
    if (column < 0)
        return rows;
    // Rows run from 1 to analysisCount; with no such column, no row is marked.
    for (int row = 1; row <= table.analysisCount(); ++row)
        if (!engine::trimmed(table.cell(row, column)).empty())
            rows.push_back(row);
    return rows;
}

PhreeqcInput writePhreeqcInput(const engine::AnalysisTable& table, const std::vector<int>& rows,
                               const PhreeqcInputOptions& options)
{
    PhreeqcInput input;
    const auto col = [&](std::string_view name) { return table.findColumn(name); };
    const int number = col(h::number), name = col(h::name), temperature = col(h::temperature),
              ph = col(h::ph), eh = col(h::redoxPotential), density = col(h::density);
    const auto cellOf = [&](int row, int column) {
        return column >= 0 ? table.cell(row, column) : std::string_view();
    };

    // Solution numbers: the analyses' own when they are distinct positive integers.
    bool ownNumbers = true;
    std::set<std::string> seen;
    for (int row : rows) {
        const std::string n = reduceSolutionName(cellOf(row, number));
        // A number must be digits only and not all zeros. Leading zeros are stripped before the
        // comparison, so "007" and "7" count as the same, and then every analysis falls back to 1,
        // 2, 3 ...
        const bool positive = !n.empty() && n.find_first_not_of("0123456789") == std::string::npos &&
                              n.find_first_not_of('0') != std::string::npos;
        if (!positive || !seen.insert(n.substr(n.find_first_not_of('0'))).second) {
            ownNumbers = false;
            break;
        }
    }
    if (!ownNumbers && !rows.empty())
        input.notices.push_back(
            "Les numéros n des analyses envoyées ne sont pas des entiers positifs tous "
            "différents : les solutions sont numérotées de 1 à " +
            std::to_string(rows.size()) + " dans " + kPhreeqcInputFile + ".");

    struct Line {
        const char* lead;
        std::string_view column;
        const char* tail;
    };
    // The major elements and the four anions are written in every block, as 0 when the column is
    // missing; arsenic lines are written only for columns the table has.
    static const Line majors[] = {
        {"    Ca        ", h::calcium, ""},   {"    K         ", h::potassium, ""},
        {"    Mg        ", h::magnesium, ""}, {"    Na        ", h::sodium, ""},
        {"    Cl        ", h::chloride, ""},  {"    Br        ", h::bromide, ""},
        {"    F         ", h::fluoride, ""},  {"    Si        ", h::silica, ""},
        {"    Mn        ", h::manganese, ""}, {"    Al        ", h::aluminium, ""},
        {"    Sr        ", h::strontium, ""},
    };
    static const Line arsenic[] = {
        {"    As        ", "As", ""}, {"    As(+3)    ", "As(+3)", ""},
        {"    As(+5)    ", "As(+5)", ""}};
    static const Line anions[] = {
        {"    N(3)      ", h::nitrite, " as NO2"}, {"    N(5)      ", h::nitrate, " as NO3"},
        {"    S(6)      ", h::sulphate, " as SO4"}, {"    P         ", h::phosphate, " as PO4"}};

    const auto columnsOf = [&](const auto& lines) {
        std::vector<int> columns;
        for (const Line& l : lines)
            columns.push_back(col(l.column));
        return columns;
    };
    const std::vector<int> majorColumns = columnsOf(majors), arsenicColumns = columnsOf(arsenic),
                           anionColumns = columnsOf(anions);
    const int bicarbonate = col(h::bicarbonate);
    const int iron = col(h::iron), ironII = col(h::ironII), ironIII = col(h::ironIII);
    std::vector<std::pair<std::string, int>> extras;
    // An extra element with no column of that name is left out without a notice.
    for (const std::string& element : options.extraElements)
        if (const int c = col(element); c >= 0)
            extras.emplace_back(elementLead(element), c);

    std::string& out = input.text;
    const auto line = [&](std::string_view lead, std::string_view value,
                          std::string_view tail = {}) {
        out.append(lead).append(value).append(tail).append("\r\n");
    };
    int sequence = 0;
    for (int row : rows) {
        ++sequence;
        const std::string label = reduceSolutionName(cellOf(row, name));
        std::string n = reduceSolutionName(cellOf(row, number));
        // The number is either the analysis' own without leading zeros or its position among the
        // sent rows, as decided above for all rows together.
        n = ownNumbers ? n.substr(n.find_first_not_of('0')) : std::to_string(sequence);
        input.labels.push_back(label);
        line("SOLUTION      ", n + "  " + label);

        std::string temp = engine::trim(engine::firstField(cellOf(row, temperature)));
        // An empty temperature takes the option's default, and if that is empty too, 0 is sent;
        // the same value gives the kelvin used for pe.
        if (temp.empty())
            temp = options.defaultTemperature;
        const std::string tempSent = prepared(temp, "0");
        const long double celsius = engine::parseNumber(tempSent, '.');
        line("    temp      ", tempSent);

        std::string phText = prepared(cellOf(row, ph), "7");
        // Only a pH that reads as the number zero is replaced by 7 with a notice; an empty pH is
        // already 7 from prepared().
        if (engine::parseNumber(phText, '.') == 0.0L && engine::isNumeric(phText, '.')) {
            input.notices.push_back(label + " pH = 0  impossible donc pH = 7 !");
            phText = "7";
        }
        line("    pH        ", phText);

        const std::string ehText = prepared(cellOf(row, eh), "");
        // Without an Eh, pe 4 is sent; otherwise pe is written with five decimals.
        line("    pe        ",
             ehText.empty() ? std::string("4")
                            : engine::formatDecimals(
                                  peFromEh(engine::parseNumber(ehText, '.'), celsius), 5, '.'));
        line("    redox     pe", "");
        line("    units     mg/l", "");
        line("    density   ", prepared(cellOf(row, density), "1"));
        line("    Alkalinity ", prepared(cellOf(row, bicarbonate), "0"), " as HCO3");
        for (size_t i = 0; i < std::size(majors); ++i)
            line(majors[i].lead, prepared(cellOf(row, majorColumns[i]), "0"), majors[i].tail);
        for (size_t i = 0; i < std::size(arsenic); ++i)
            if (arsenicColumns[i] >= 0)
                line(arsenic[i].lead, prepared(cellOf(row, arsenicColumns[i]), "0"));
        for (size_t i = 0; i < std::size(anions); ++i)
            line(anions[i].lead, prepared(cellOf(row, anionColumns[i]), "0"), anions[i].tail);
        // A computed cell keeps its results after the "|": only the value before it says
        // whether the analysis measured that iron.
        const bool noSpeciation = engine::firstField(cellOf(row, ironII)).empty() &&
                                  engine::firstField(cellOf(row, ironIII)).empty();
        // Total iron is sent only when neither Fe(II) nor Fe(III) has a value; once either has
        // one, the total is not sent.
        if (noSpeciation) {
            if (iron >= 0)
                line("    Fe     ", prepared(cellOf(row, iron), "0"));
        } else {
            if (ironII >= 0)
                line("    Fe(+2) ", prepared(cellOf(row, ironII), "0"));
            if (ironIII >= 0)
                line("    Fe(+3) ", prepared(cellOf(row, ironIII), "0"));
        }
        for (const auto& [lead, c] : extras)
            line(lead, prepared(cellOf(row, c), "0"));
        line("    -water    1 # kg", "");
    }
    return input;
}

} // namespace vsq::io
