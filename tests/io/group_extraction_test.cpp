// The extraction of one column group by group: the layout of the block, the value choice, the
// fixed form and the values it cannot read.
#include "io/export/group_extraction.h"

#include "engine/analysis_table.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::AnalysisTable;
using engine::TextGrid;

// The fixture builds the "Groupe" and "Ca" columns of seven analyses. A Ca cell holds one value,
// or two values separated by '|'. The cases include a decimal comma, a "<" prefix, a non-numeric
// "n.d." and one analysis with no group.
class GroupExtraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::pair<std::string, std::string>> rows = {{"1", "40.1 | 2.001 | 0.8"},
                                                                       {"2", "12 | 0.6"},
                                                                       {"1", "<0,5"},
                                                                       {"4", "7"},
                                                                       {"1", "n.d."},
                                                                       {"", "99"},
                                                                       {"2", "8,25|0.41"}};
        // The table gets one row more than there are analyses, because the analyses are written
        // from row 1 onwards.
        m_table.setRowCount(static_cast<int>(rows.size()) + 1);
        m_table.setAnalysisCount(static_cast<int>(rows.size()));
        const int group = m_table.findColumn("Groupe");
        for (size_t i = 0; i < rows.size(); ++i) {
            m_table.setCell(static_cast<int>(i) + 1, group, rows[i].first);
            m_table.setCell(static_cast<int>(i) + 1, m_ca, rows[i].second);
        }
        // Legend rows are indexed by group number, and cell 1 holds the label printed on the
        // output's second line.
        m_legend[1][1] = "Source";
        m_legend[2][1] = "Forage profond";
        // Group 4 has analyses but no legend: not extracted. Group 5 has a legend, no analysis.
        m_legend[5][1] = "Puits";
    }

    ExtractionOptions options(ValueChoice choice, bool fixed) const
    {
        ExtractionOptions o;
        o.column = m_ca;
        o.choice = choice;
        o.fixedFormat = fixed;
        return o;
    }

    AnalysisTable m_table;
    // Members initialise in declaration order, so findColumn runs on m_table after it is
    // constructed.
    int m_ca = m_table.findColumn("Ca");
    TextGrid m_legend = engine::Document::defaultLegendTable();
};

TEST_F(GroupExtraction, FixedFormColumnsSideBySide)
{
    const ExportText out =
        groupExtraction(m_table, m_legend, options(ValueChoice::MgOrFirst, true));
    // There is one column per group with a legend, in the order 1, 2, 5, each listing its values
    // top to bottom and left blank where a group has fewer. The fixed form prints two decimals, so
    // "<0,5" becomes 0.50 and "8,25|0.41" becomes 8.25. "n.d." is blanked and counted in the
    // notice. The analysis without a group is not extracted.
    EXPECT_EQ(out.text, "1      \t2      \t5     \r\n"
                        "Source \tForage profond \tPuits\r\n"
                        "40.10 \t12.00 \t\r\n"
                        "  0.50 \t  8.25 \t\r\n"
                        "  \t \t\r\n");
    EXPECT_EQ(out.notices, std::vector<std::string>{"1 valeur non numérique écrite en blanc"});
}

// The second value is taken as written. Cells holding a single value, such as "<0,5" and "n.d.",
// give blanks, and no notice is raised.
TEST_F(GroupExtraction, SecondValueAsItIs)
{
    const ExportText out =
        groupExtraction(m_table, m_legend, options(ValueChoice::MeqOrSecond, false));
    EXPECT_EQ(out.text, "1      \t2      \t5     \r\n"
                        "Source \tForage profond \tPuits\r\n"
                        "2.001 \t0.6 \t\r\n"
                        " \t0.41 \t\r\n"
                        " \t \t\r\n");
    EXPECT_TRUE(out.notices.empty());
}

// With one decimal, 2.001 prints as 2.0 and 0.41 as 0.4.
TEST_F(GroupExtraction, WidthAndDecimals)
{
    ExtractionOptions o = options(ValueChoice::MeqOrSecond, true);
    o.width = 3;
    o.decimals = 1;
    const ExportText out = groupExtraction(m_table, m_legend, o);
    EXPECT_EQ(out.text, "1      \t2      \t5     \r\n"
                        "Source \tForage profond \tPuits\r\n"
                        "2.0 \t0.6 \t\r\n"
                        "  \t0.4 \t\r\n"
                        "  \t \t\r\n");
}

TEST_F(GroupExtraction, MillimolesFromTheSpecies)
{
    engine::Species calcium;
    calcium.name = "Ca";
    calcium.molarMass = 40.08L; // g/mol: 40.1 mg/L is 1.0005 mmol/L, 12 mg/L 0.2994
    ExtractionOptions o = options(ValueChoice::Mmol, true);
    o.species = &calcium;
    const ExportText out = groupExtraction(m_table, m_legend, o);
    // The second line works out as 0.5 / 40.08 = 0.0125, printed as 0.01, and 8.25 / 40.08 =
    // 0.2058, printed as 0.21.
    EXPECT_NE(out.text.find("\r\n  1.00 \t  0.30 \t\r\n  0.01 \t  0.21 \t\r\n"), std::string::npos)
        << out.text;
    o.species = nullptr; // no molar mass: nothing to divide by, blanks
    EXPECT_NE(groupExtraction(m_table, m_legend, o).text.find("\r\n  \t \t\r\n"),
              std::string::npos);
}

// The default legend table gives no group a label. Nothing is extracted, and a single notice says
// why.
TEST_F(GroupExtraction, NoLegendNothingExtracted)
{
    const ExportText out = groupExtraction(m_table, engine::Document::defaultLegendTable(),
                                           options(ValueChoice::MgOrFirst, true));
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(out.notices,
              std::vector<std::string>{"aucun groupe n'a de légende : rien à extraire"});
}

} // namespace
} // namespace vsq::io
