// Which value of a cell goes out in the tab-text exports and the extraction. An ion cell holds
// its values one after the other, separated by "|": mg/L, meq/L, the activity coefficient, the
// activity (mmol/L), the correction factor.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vsq::engine {
struct Species;
}

namespace vsq::io {

enum class ValueChoice {
    MgOrFirst,           // mg/L, or the first value of any other cell
    MeqOrSecond,         // meq/L, or the second value
    ActivityCoefficient, // the third value
    ActivityMmol,        // the fourth value, mmol/L
    CorrectionFactor,    // the fifth value
    MgAndMeq,            // mg/L, and a second column with meq/L
    Mmol,                // mg/L divided by the species' molar mass
};

struct ValueChoiceEntry {
    ValueChoice value;
    std::string_view key;     // command-line spelling
    std::string_view caption; // the window's
    std::string_view unit;    // the label written in brackets after an ion header
};

inline constexpr std::array<ValueChoiceEntry, 7> kValueChoices = {{
    {ValueChoice::MgOrFirst, "mg", "mg/L                ou 1ère valeur", "mg/L"},
    {ValueChoice::MeqOrSecond, "meq", "meq/L              ou 2ème valeur ", "meq/L"},
    {ValueChoice::ActivityCoefficient, "gamma", "coef d'activité  ou 3ème ....", "coef activité"},
    {ValueChoice::ActivityMmol, "activity", "activité mmol/L", "activité (mmol/L)"},
    {ValueChoice::CorrectionFactor, "fc", "FC", "F.C."},
    {ValueChoice::MgAndMeq, "mg+meq", "mg/L et meq/L", "mg/L"},
    {ValueChoice::Mmol, "mmol", "mmol/L", "mmol/L"},
}};

// 0 to 6, the order of the list (what a ".dls" file stores on its first line).
int valueChoiceIndex(ValueChoice choice);
std::optional<ValueChoice> valueChoiceFromIndex(int index);
std::optional<ValueChoice> valueChoiceFromKey(std::string_view key);

// The unit label of an ion column's header: "SiO2" carries no charge, so its meq/L is mmol/L.
std::string_view unitLabel(ValueChoice choice, std::string_view header);

// The 1-based "|" field a choice reads (1 for "mg/L et meq/L" and "mmol/L").
int fieldOfChoice(ValueChoice choice);

// The n-th (1-based) "|"-separated field of a cell, trimmed; empty when the cell has fewer.
// Empty fields count (the computation writes "|0.25|..." for an ion without a value), unlike
// the collapsing field reader of the old text commands.
std::string_view cellField(std::string_view cell, int n);
// How many "|"-separated fields a cell has (1 for a plain text, 0 for an empty cell).
int cellFieldCount(std::string_view cell);

// The value of an ion cell for the choice: the field it reads, or for "mmol/L" the first field
// read as a number, divided by the molar mass and written with 5 decimals. A species without a
// molar mass (or no species) gives an empty text rather than a division by zero; so does a
// first field that is no number.
std::string ionValue(std::string_view cell, ValueChoice choice, const engine::Species* species,
                     char separator);

} // namespace vsq::io
