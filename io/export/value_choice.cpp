/*
 * Converts between a ValueChoice, its position in kValueChoices and its key, and reads the
 * "|"-separated fields of table cells. A position is the enum's integer value, and unitLabel and
 * valueChoiceFromIndex read kValueChoices at that position. ionValue takes the field a choice
 * names or, for Mmol, derives millimoles from the first field and the species' molar mass.
 */
#include "value_choice.h"

#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <cmath>

namespace vsq::io {

int valueChoiceIndex(ValueChoice choice)
{
    return static_cast<int>(choice);
}

std::optional<ValueChoice> valueChoiceFromIndex(int index)
{
    // Out-of-range indexes, negative ones included, give no choice instead of reading past the
    // table.
    if (index < 0 || index >= static_cast<int>(kValueChoices.size()))
        return std::nullopt;
    return kValueChoices[static_cast<size_t>(index)].value;
}

std::optional<ValueChoice> valueChoiceFromKey(std::string_view key)
{
    for (const ValueChoiceEntry& entry : kValueChoices)
        if (entry.key == key)
            return entry.value;
    return std::nullopt;
}

std::string_view unitLabel(ValueChoice choice, std::string_view header)
{
    // Silica under the meq choice is labelled mmol/L; every other case takes the unit of the
    // choice's entry.
    if (choice == ValueChoice::MeqOrSecond && engine::trimmed(header) == "SiO2")
        return "mmol/L";
    return kValueChoices[static_cast<size_t>(valueChoiceIndex(choice))].unit;
}

int fieldOfChoice(ValueChoice choice)
{
    // MgAndMeq reads field 1 because its meq/L value comes from a separate companion column, and
    // Mmol computes from field 1. Every other choice reads the field at its position plus one.
    switch (choice) {
    case ValueChoice::MgAndMeq:
    case ValueChoice::Mmol:
        return 1;
    default:
        return valueChoiceIndex(choice) + 1;
    }
}

std::string_view cellField(std::string_view cell, int n)
{
    // A field number below 1 gives an empty view. Otherwise n−1 bars are skipped, so for "12 |
    // 0,6" field 2 is "0,6" and field 3 is empty.
    if (n < 1)
        return {};
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const size_t bar = cell.find('|', start);
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    const size_t end = cell.find('|', start);
    return engine::trimmed(cell.substr(start, end == std::string_view::npos ? end : end - start));
}

int cellFieldCount(std::string_view cell)
{
    // An empty cell has no field; any other text has one more field than it has bars, so "12|0,6"
    // has 2.
    if (cell.empty())
        return 0;
    int count = 1;
    for (char c : cell)
        count += c == '|';
    return count;
}

std::string ionValue(std::string_view cell, ValueChoice choice, const engine::Species* species,
                     char separator)
{
    if (choice != ValueChoice::Mmol)
        return std::string(cellField(cell, fieldOfChoice(choice)));
    const std::string_view first = cellField(cell, 1);
    // No species, a zero, negative or NaN molar mass, or an empty first field gives an empty cell.
    if (first.empty() || !species || !(species->molarMass > 0))
        return {};
    // A detection limit "<0,5" reads as its limit, as everywhere in the table.
    const std::string_view number = first.front() == '<' ? engine::trimmed(first.substr(1)) : first;
    if (!engine::isNumeric(number, separator))
        return {};
    // For example, "<0,5" with separator ',' reads 0.5, and dividing it by a molar mass of 40
    // gives 0.0125 before formatting.
    const long double mmol = engine::parseNumber(number, separator) / species->molarMass;
    if (!std::isfinite(static_cast<double>(mmol)))
        return {};
    return engine::trim(engine::formatCell(mmol, 18, 5, separator));
}

} // namespace vsq::io
