// The computation against a real PHREEQC run: the six waters of the PHREEQC input in the shared
// material, computed with the WATEQ4F database and the default options, compared with the ionic
// strength and saturation indices that PHREEQC (wateq4f.dat) printed for them.
#include "engine/analysis_table.h"
#include "engine/computation/computation.h"
#include "engine/constants_table.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"
#include "io/constants/constants_files.h"

#include "tests/support/numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::AnalysisTable;
using engine::Computation;
using engine::ComputationOptions;
using engine::SpeciesTable;

const std::string kPhreeqcDir = std::string(VSQ_SHARED_DATA_DIR) + "/phreeqc";

// One SOLUTION block of the input: its name and the cells of our columns.
struct Water {
    int number = 0;
    std::string name;
    std::map<std::string, std::string> cells; // column header -> value text with "."
};

// The PHREEQC element names of the input and the columns they come from. The input is written in
// mg/L; where PHREEQC is told "as X" the value is mg/L of X, which must be our column's species.
// "Si" carries no "as": the database's Si master species converts mg/L as SiO2 (gfw 60.0843).
struct ElementColumn {
    const char* element;
    const char* column;
    const char* as; // the "as" species the line must state, or "" for none
};
constexpr ElementColumn kElements[] = {
    {"temp", "T°C", ""},     {"pH", "pH", ""},        {"Alkalinity", "HCO3", "HCO3"},
    {"Ca", "Ca", ""},        {"K", "K", ""},          {"Mg", "Mg", ""},
    {"Na", "Na", ""},        {"Cl", "Cl", ""},        {"Br", "Br", ""},
    {"F", "F", ""},          {"Si", "SiO2", ""},      {"Mn", "Mn", ""},
    {"Al", "Al", ""},        {"Sr", "Sr", ""},        {"N(3)", "NO2", "NO2"},
    {"N(5)", "NO3", "NO3"},  {"S(6)", "SO4", "SO4"},  {"P", "PO4", "PO4"},
    {"Fe", "Fer", ""},
};
// Lines of a block that carry no concentration.
constexpr const char* kIgnored[] = {"pe", "redox", "units", "density", "-water"};

std::vector<std::string> blankFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

// Reads the SOLUTION blocks; an unknown line fails the test rather than being dropped quietly.
std::vector<Water> readInput()
{
    std::vector<Water> waters;
    std::ifstream in(kPhreeqcDir + "/in.pqi", std::ios::binary);
    EXPECT_TRUE(in) << "cannot open in.pqi";
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = blankFields(line);
        if (f.empty())
            continue;
        if (f[0] == "SOLUTION") {
            Water w;
            w.number = std::stoi(f.at(1));
            w.name = f.at(2);
            waters.push_back(w);
            continue;
        }
        if (waters.empty()) {
            ADD_FAILURE() << "line before the first SOLUTION: " << line;
            continue;
        }
        bool ignored = false;
        for (const char* name : kIgnored)
            ignored = ignored || f[0] == name;
        if (f[0] == "units") {
            EXPECT_EQ(f.at(1), "mg/l");
        }
        if (ignored)
            continue;
        bool known = false;
        for (const ElementColumn& e : kElements) {
            if (f[0] != e.element)
                continue;
            known = true;
            if (*e.as) {
                EXPECT_EQ(f.size(), 4u) << line;
                EXPECT_EQ(f.size() > 2 ? f[2] : "", "as") << line;
                EXPECT_EQ(f.size() > 3 ? f[3] : "", e.as) << line;
            } else {
                EXPECT_EQ(f.size(), 2u) << line;
            }
            waters.back().cells[e.column] = f.at(1);
        }
        EXPECT_TRUE(known) << "unknown line in in.pqi: " << line;
    }
    return waters;
}

std::string withSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

enum class Quantity { IonicStrength, Calcite, Aragonite, Dolomite, Gypsum, Anhydrite };

const char* columnOf(Quantity q)
{
    switch (q) {
    case Quantity::IonicStrength: return "FI";
    case Quantity::Calcite: return "IsCalcite";
    case Quantity::Aragonite: return "IsAragonite";
    case Quantity::Dolomite: return "IsDolomite";
    case Quantity::Gypsum: return "IsGypse";
    case Quantity::Anhydrite: return "IsAnhydrite";
    }
    return "";
}

// What PHREEQC printed (out.pqo) and how close our free-ion model comes to it.
// Ionic strength: PHREEQC's mol/kgw against our "FI" (mmol/L) / 1000, tolerance relative.
// Saturation indices: PHREEQC's two decimals against our "Is..." first field (two decimals as
// well), tolerance absolute in log units; 0.05 is the tightest stated, two roundings of 0.005
// plus the small differences of the activity model.
// Our model keeps every ion free: ion pairs that PHREEQC forms (CaSO4°, MgSO4°, NaSO4-,
// CaHCO3+, NaHCO3°) leave less free Ca, SO4 and CO3 there, so our indices lie above PHREEQC's
// and our ionic strength above its own where neutral pairs are many.
struct Expectation {
    int water;
    Quantity quantity;
    long double phreeqc;   // mol/kgw for I; log units for an SI
    long double tolerance; // relative for I; log units for an SI
    const char* reason;    // why the tolerance is wider than the default, or ""
};

constexpr long double kDilute = 0.05L;   // relative, I below 0.02 mol/L
constexpr long double kClose = 0.05L;    // log units, waters with little ion pairing
// clang-format off
constexpr Expectation kExpectations[] = {
    // water, quantity,                 PHREEQC,    tolerance
    {1, Quantity::IonicStrength, 8.509e-03L, kDilute, ""},
    {1, Quantity::Calcite,            0.07L, kClose,  ""},
    {1, Quantity::Aragonite,         -0.08L, kClose,  ""},
    {1, Quantity::Dolomite,          -0.96L, kClose,  ""},
    {1, Quantity::Gypsum,            -2.23L, 0.15L,   "CaSO4° and MgSO4° hold 18 % of SO4"},
    {1, Quantity::Anhydrite,         -2.48L, 0.15L,   "CaSO4° and MgSO4° hold 18 % of SO4"},
    {2, Quantity::IonicStrength, 4.647e-02L, 0.45L,   "neutral CaSO4°/MgSO4° hold a third of "
                                                      "SO4 and carry no charge: our I +42 %"},
    {2, Quantity::Calcite,            0.30L, 0.15L,   "CaSO4° holds 29 % of Ca"},
    {2, Quantity::Aragonite,          0.14L, 0.15L,   "CaSO4° holds 29 % of Ca"},
    {2, Quantity::Dolomite,          -0.15L, 0.26L,   "CaSO4°, MgSO4° take Ca and Mg"},
    {2, Quantity::Gypsum,            -0.05L, 0.40L,   "CaSO4° on both sides: Ca and SO4 "
                                                      "each 0.15 log units too high"},
    {2, Quantity::Anhydrite,         -0.31L, 0.40L,   "as gypsum"},
    {3, Quantity::IonicStrength, 5.797e-04L, 0.03L,   ""},
    {3, Quantity::Calcite,           -3.91L, kClose,  ""},
    {3, Quantity::Aragonite,         -4.07L, kClose,  ""},
    {3, Quantity::Dolomite,          -8.38L, kClose,  ""},
    {3, Quantity::Gypsum,            -3.99L, kClose,  ""},
    {3, Quantity::Anhydrite,         -4.25L, kClose,  ""},
    {4, Quantity::IonicStrength, 8.197e-02L, kDilute, ""},
    {4, Quantity::Calcite,            0.19L, 0.08L,   "at I 0.08 the pairs CaSO4°, CaHCO3+ "
                                                      "and NaCO3- count"},
    {4, Quantity::Aragonite,          0.04L, 0.08L,   "as calcite"},
    {4, Quantity::Dolomite,           0.61L, 0.14L,   "MgSO4° and MgHCO3+ besides"},
    {4, Quantity::Gypsum,            -1.29L, 0.36L,   "NaSO4-, MgSO4°, CaSO4° hold 27 % of "
                                                      "SO4; WATEQ b of SO4 at I 0.08"},
    {4, Quantity::Anhydrite,         -1.53L, 0.36L,   "as gypsum"},
    {5, Quantity::IonicStrength, 8.674e-03L, kDilute, ""},
    {5, Quantity::Calcite,            0.13L, kClose,  ""},
    {5, Quantity::Aragonite,         -0.02L, kClose,  ""},
    {5, Quantity::Dolomite,           0.16L, kClose,  ""},
    {5, Quantity::Gypsum,            -2.56L, 0.15L,   "MgSO4° and CaSO4° hold 18 % of SO4"},
    {5, Quantity::Anhydrite,         -2.81L, 0.15L,   "MgSO4° and CaSO4° hold 18 % of SO4"},
    {6, Quantity::IonicStrength, 2.001e-02L, 0.03L,   ""},
    {6, Quantity::Calcite,           -0.42L, 0.15L,   "45 °C: A from the fixed dielectric "
                                                      "80.3 is too small (our log γ Ca -0.20, "
                                                      "PHREEQC -0.24); CaHCO3+ 12 % of Ca"},
    {6, Quantity::Aragonite,         -0.55L, 0.15L,   "as calcite"},
    {6, Quantity::Dolomite,          -1.03L, 0.30L,   "as calcite, for Ca, Mg and twice CO3"},
    {6, Quantity::Gypsum,            -2.81L, 0.27L,   "45 °C activity model; NaSO4- holds "
                                                      "5 % of SO4, CaSO4° 3 % of Ca"},
    {6, Quantity::Anhydrite,         -2.92L, 0.27L,   "as gypsum"},
};
// clang-format on

class PhreeqcComparison : public testing::TestWithParam<char> {};

INSTANTIATE_TEST_SUITE_P(Separators, PhreeqcComparison, testing::Values('.', ','),
                         [](const auto& info) {
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

TEST_P(PhreeqcComparison, SixWatersAgreeWithinTheStatedTolerances)
{
    const char sep = GetParam();
    const std::vector<Water> waters = readInput();
    ASSERT_EQ(waters.size(), 6u);

    auto constants = loadConstantsFrom(kPhreeqcDir + "/wateq4f.dat", sep);
    ASSERT_TRUE(constants.has_value());
    ASSERT_GE(constants->findRow("Kc"), 0);
    const SpeciesTable species;

    AnalysisTable table;
    table.setDecimalSeparator(sep);
    table.setRowCount(static_cast<int>(waters.size()) + 1);
    table.setAnalysisCount(static_cast<int>(waters.size()));
    for (size_t i = 0; i < waters.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        table.setCell(row, table.findColumn("Nom"), waters[i].name);
        for (const auto& [column, value] : waters[i].cells) {
            const int c = table.findColumn(column);
            ASSERT_GE(c, 0) << column;
            table.setCell(row, c, withSeparator(value, sep));
        }
    }
    Computation computation(table, species, *constants, ComputationOptions{});
    auto summary = computation.run();
    ASSERT_TRUE(summary.has_value());
    ASSERT_EQ(summary->analyses, 6);

    for (const Expectation& e : kExpectations) {
        SCOPED_TRACE(testing::Message()
                     << "water " << e.water << " " << waters[static_cast<size_t>(e.water - 1)].name
                     << ", " << columnOf(e.quantity) << (*e.reason ? ": " : "") << e.reason);
        const std::string_view cell = table.cell(e.water, table.findColumn(columnOf(e.quantity)));
        ASSERT_FALSE(engine::trimmed(cell).empty());
        const long double ours = engine::parseNumber(cell, sep); // the first "|"-field
        if (e.quantity == Quantity::IonicStrength) {
            EXPECT_TRUE(test::nearRelative(ours / 1000, e.phreeqc, e.tolerance));
            // Neutral ion pairs lower PHREEQC's ionic strength; ours counts every ion free.
            EXPECT_GT(ours / 1000, e.phreeqc);
        } else {
            EXPECT_TRUE(test::near(ours, e.phreeqc, e.tolerance));
            // Free ions only: our activities, hence our indices, are never the lower ones
            // (beyond the rounding of two printed decimals).
            EXPECT_GE(ours, e.phreeqc - 0.01L);
        }
    }
}

} // namespace
} // namespace vsq::io
