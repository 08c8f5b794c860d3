// The PHREEQC database format: entries of solution species and phases become constants rows.
#include "phreeqc_database.h"

#include "engine/constants_table.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <string_view>

namespace vsq::io {

namespace {

using engine::ConstantsTable;
using engine::contains;
using engine::trimmed;

// A database line cut into fields at runs of blanks and tabs.
std::vector<std::string_view> databaseFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string_view fieldOf(const std::vector<std::string_view>& fields, size_t n) // n from 1
{
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string_view();
}

// A number of the database as a cell text. PHREEQC writes exponents with a lower-case "e"
// ("7.8981e-3"), which the table's number parsing would stop at (reading 7.8981): it is
// written "E" so the cell reads its true value.
std::string databaseNumber(std::string_view field)
{
    std::string text(field);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return text;
}

// The constant name of an entry: the five minerals the computation asks for by name, "Ki"/"Kp"
// and the entry's number when it has one ("H3SiO4-   13" gives "Ki13"), else "K" and the first
// three letters of the species.
std::string constantName(std::string_view entry, std::string_view species, char kind,
                         char separator)
{
    if (contains(entry, "Calcite"))
        return "Kc";
    if (contains(entry, "Aragonite"))
        return "Kr";
    if (contains(entry, "Dolomite") && !contains(entry, "(d)"))
        return "Kd";
    if (contains(entry, "Gypsum"))
        return "Kg";
    if (contains(entry, "Anhydrite"))
        return "Ka";
    const size_t blank = entry.find_first_of(" \t");
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : trimmed(entry.substr(blank));
    if (!rest.empty() && engine::isNumeric(rest, separator))
        return std::string("K") + kind + std::string(rest);
    return "K" + std::string(species.substr(0, 3));
}

} // namespace

bool isPhreeqcDatabase(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::string upper = engine::toUpper(trimmed(line));
        for (std::string_view keyword : {"SOLUTION_MASTER_SPECIES", "SOLUTION_SPECIES", "PHASES"})
            if (engine::startsWith(upper, keyword))
                return true;
    }
    return false;
}

void readPhreeqcDatabase(const std::vector<std::string>& lines, ConstantsTable& table)
{
    const char separator = table.decimalSeparator();
    engine::TextGrid& grid = table.grid();
    size_t i = 0;
    while (i < lines.size() && trimmed(lines[i]) != "SOLUTION_SPECIES")
        ++i;
    if (i < lines.size())
        ++i;

    char kind = 'i';          // "i" solution species, "p" phases
    bool entryOpened = false; // lines before the first entry must not touch the rows before
    for (; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (trimmed(line) == "EXCHANGE_MASTER_SPECIES")
            break;
        if (trimmed(line) == "PHASES") {
            kind = 'p';
            continue;
        }
        // A commented entry ("#       log_k 6.351") is taken in: dropping the "#" leaves it
        // indented, so it belongs to the entry above; "#H3SiO4-   13" keeps opening its own.
        if (contains(line, "#  "))
            line.remove_prefix(1);
        const std::string_view text = trimmed(line);
        if (text.empty())
            continue;

        const bool firstColumn = line.front() != ' ' && line.front() != '\t';
        if (firstColumn && text != "#") {
            std::string_view entry = text;
            if (entry.front() == '#')
                entry.remove_prefix(1);
            const std::string_view species = fieldOf(databaseFields(entry), 1);
            engine::TextRow row(ConstantsTable::ColumnCount);
            row[ConstantsTable::Number] = std::to_string(grid.size()); // the new row's number
            row[ConstantsTable::Mineral] = std::string(species);
            row[ConstantsTable::Name] = constantName(entry, species, kind, separator);
            grid.push_back(std::move(row));
            entryOpened = true;
        }

        if (!entryOpened)
            continue;
        engine::TextRow& last = grid.back();
        if (contains(text, "="))
            last[ConstantsTable::Equilibrium] = std::string(text);
        if (contains(text, "log_k")) {
            std::string value = databaseNumber(fieldOf(databaseFields(text), 2));
            for (char& c : value) {
                if (c == '.' || c == ',')
                    c = separator;
            }
            last[ConstantsTable::LogK25] = std::move(value);
        }
        if (contains(text, "delta_h")) {
            const std::string withoutUnit = engine::replaceAll(text, "kcal", "");
            const auto fields = databaseFields(withoutUnit);
            std::string enthalpy = databaseNumber(fieldOf(fields, 2));
            // PHREEQC also takes enthalpies in kJ/mol; the column and the van 't Hoff term
            // are in kcal/mol, so such a value is converted rather than read 4.18 times too
            // large.
            const std::string unit = engine::toUpper(fieldOf(fields, 3));
            if (!enthalpy.empty() && (unit == "KJ" || unit == "KJ/MOL")) {
                const long double kilojoules = engine::parseNumber(enthalpy, separator);
                enthalpy =
                    engine::formatGeneral(kilojoules / engine::kJoulesPerCalorie, 10, separator);
            }
            last[ConstantsTable::Enthalpy] = std::move(enthalpy);
        }
        if (contains(text, "analytic")) {
            const auto fields = databaseFields(text);
            for (int k = 0; k < 5; ++k)
                last[static_cast<size_t>(ConstantsTable::A + k)] =
                    databaseNumber(fieldOf(fields, 2 + k));
            table.setLogK25FromAnalytical(table.equilibriumCount());
        }
    }
}

} // namespace vsq::io
