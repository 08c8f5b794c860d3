// The Stabler bars through the numbers: rounded shares and which one takes the rounding, the
// bar order, the layout, segment ends and name positions, and the shares of real analyses
// against meq/L worked out by hand from the published table.
#include "diagrams/stabler/stabler_diagram.h"
#include "diagrams/stabler/stabler_geometry.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include "kwale_document.h"

#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace vsq::diagrams {
namespace {

using Five = std::array<int, kBarIonCount>;

TEST(StablerShares, RoundedSharesAddUpTo100)
{
    const struct {
        const char* name;
        std::array<double, kBarIonCount> values;
        Five shares;
    } cases[] = {
        // 33.4, 33.3, 33.3 round to 33 each; the first largest takes 100 - 66.
        {"Thirds", {33.4, 33.3, 33.3, 0, 0}, {34, 33, 33, 0, 0}},
        {"EqualThirdsFirstTakesIt", {0, 1, 1, 1, 0}, {0, 34, 33, 33, 0}},
        {"HalvesToEven", {12.5, 87.5, 0, 0, 0}, {12, 88, 0, 0, 0}},
        {"SmallHalvesVanish", {2.5, 2.5, 2.5, 2.5, 90}, {2, 2, 2, 2, 92}},
        {"Exact", {10, 20, 30, 40, 0}, {10, 20, 30, 40, 0}},
        {"AllZero", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"TooSmallATotal", {4e-6, 5e-6, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"NegativeCountsNothing", {-5, 1, 1, 0, 0}, {0, 50, 50, 0, 0}},
        {"NotANumber", {NAN, 1, 3, 0, 0}, {0, 25, 75, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Five shares = roundedShares(c.values);
        EXPECT_EQ(shares, c.shares);
        const int sum = std::accumulate(shares.begin(), shares.end(), 0);
        EXPECT_TRUE(sum == 100 || sum == 0) << sum;
    }
}

TEST(StablerShares, BarOrderAndTheRankingOfTies)
{
    // Bar order: Ca, Mg, K, Na, H+ | alkalinity, SO4, NO3, Cl, OH-. K, Na and H+ equal: Na
    // (ranked before K) takes the rounding although K comes first on the bar. Cl, alkalinity
    // and SO4 equal: Cl takes it although it is drawn after them.
    StablerValues v{};
    using I = StablerIon;
    const auto set = [&](I ion, double meq) { v[static_cast<size_t>(ion)] = meq; };
    set(I::K, 1);
    set(I::Na, 1);
    set(I::H, 1);
    set(I::Cl, 2);
    set(I::Alkalinity, 2);
    set(I::So4, 2);
    EXPECT_EQ(stablerShares(v), (StablerShares{0, 0, 33, 34, 33, 33, 33, 0, 34, 0}));
    EXPECT_EQ(stablerIonNames()[3], "Na");
    EXPECT_EQ(stablerIonNames()[5], "Alcalinité");
}

TEST(StablerLayout, BarsStartAndLengthByColumns)
{
    const StiffLayout one = stablerLayout(13, 100, 1414);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.frames[0].left, 350);
    EXPECT_EQ(one.frames[0].width, 300);
    EXPECT_EQ(one.blockTop, 57);
    const StiffLayout two = stablerLayout(25, 100, 1414);
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.frames[0].count, 13);
    EXPECT_EQ(two.frames[1].count, 12);
    EXPECT_EQ(two.frames[0].left, 170);
    EXPECT_EQ(two.frames[1].left, 670);
    EXPECT_EQ(two.frames[0].width, 240);
    EXPECT_EQ(two.frames[1].width, 240);
    EXPECT_EQ(two.polygonTop(3), 257);
}

TEST(StablerSegments, EndsAndNamePositions)
{
    const Five shares = {34, 33, 33, 0, 0};
    const auto ends = segmentEnds(350, 300, shares);
    // 300 x 34 / 100 = 102, 300 x 33 / 100 = 99.
    EXPECT_EQ(ends[0].from, 350);
    EXPECT_EQ(ends[0].to, 452);
    EXPECT_EQ(ends[1].to, 551);
    EXPECT_EQ(ends[2].to, 650);
    EXPECT_EQ(ends[3].from, 650);
    EXPECT_EQ(ends[4].to, 650);
    // Truncation: 240 x 33 / 100 = 79.2 -> 79; the bar ends 3 short of 240.
    const auto truncated = segmentEnds(170, 240, shares);
    EXPECT_EQ(truncated[2].to, 170 + 81 + 79 + 79);

    // Names centred on their segment, kept right of its start and of the previous name.
    const Five narrow = {20, 2, 2, 76, 0};
    const auto segments = segmentEnds(350, 300, narrow); // 350-410-416-422-650
    const auto at = segmentTextPositions(350, segments, narrow, {10, 20, 20, 30, 40});
    EXPECT_EQ(at[0], 375); // 380 - 5
    EXPECT_EQ(at[1], 410); // 413 - 10 = 403 would start left of its segment
    EXPECT_EQ(at[2], 430); // after the previous name's end, 410 + 20
    EXPECT_EQ(at[3], 521); // 536 - 15
    EXPECT_FALSE(at[4].has_value());
}

// ---- Real analyses ----------------------------------------------------------------------------

double meq(double mg, double molarMass, int charge) { return mg > 0 ? mg / molarMass * charge : 0; }

TEST(StablerKwale, SharesMatchTheHandCalculation)
{
    engine::Document document;
    ASSERT_TRUE(test::loadKwale(document));
    const test::PublishedTable published(test::kKwalePath);
    engine::AnalysisTable& table = document.table;
    const int stiff = table.findColumn(engine::header::stiff);
    for (int k = 1; k <= 40; ++k)
        table.setCell(3 * k, stiff, std::to_string(k));
    const engine::SpeciesTable species;
    StablerDiagram diagram(document, species);
    test::RecordingCanvas canvas(687, 972);
    diagram.traite_canvas(canvas, 'F', 972, 687);
    ASSERT_EQ(diagram.drawnBars().size(), 40u);
    EXPECT_EQ(diagram.layout().columns, 2);

    int exact = 0, compared = 0;
    for (const StablerBar& bar : diagram.drawnBars()) {
        SCOPED_TRACE("row " + std::to_string(bar.row));
        EXPECT_EQ(bar.row, 3 * bar.slot);
        const auto v = [&](const char* c) {
            return std::max(0.0, published.value(static_cast<size_t>(bar.row - 1), c));
        };
        // H+ and OH- from the pH the table computed them from: their meq/L as the engine
        // wrote them (at these pH they are below a thousandth of the totals).
        const double h = bar.values[static_cast<size_t>(StablerIon::H)];
        const double oh = bar.values[static_cast<size_t>(StablerIon::Oh)];
        const double ca = meq(v("Ca"), 40.078, 2), mg = meq(v("Mg"), 24.305, 2),
                     na = meq(v("Na"), 22.990, 1), k = meq(v("K"), 39.098, 1);
        const double cl = meq(v("Cl"), 35.453, 1), alk = meq(v("alkalinity"), 61.017, 1),
                     so4 = meq(v("SO4"), 96.06, 2), no3 = meq(v("NO3"), 62.004, 1);
        const double cations = ca + mg + na + k + h, anions = cl + alk + so4 + no3 + oh;
        const std::array<double, 10> byHand = {
            ca / cations * 100,   mg / cations * 100,  k / cations * 100,
            na / cations * 100,   h / cations * 100,   alk / anions * 100,
            so4 / anions * 100,   no3 / anions * 100,  cl / anions * 100,
            oh / anions * 100};
        int cationSum = 0, anionSum = 0;
        for (size_t i = 0; i < 10; ++i) {
            (i < 5 ? cationSum : anionSum) += bar.shares[i];
            // Each share within one point of the exact per cent (rounding, and the one share
            // that takes the remainder).
            EXPECT_LE(std::fabs(bar.shares[i] - byHand[i]), 1.5) << i;
            exact += bar.shares[i] == static_cast<int>(std::nearbyint(byHand[i]));
            ++compared;
        }
        EXPECT_EQ(cationSum, 100);
        EXPECT_EQ(anionSum, 100);
        // The segments fill the bar from its start, 240 long in two columns.
        EXPECT_EQ(bar.segments[0].from, bar.column == 1 ? 170 : 670);
        EXPECT_LE(bar.segments[4].to, bar.segments[0].from + 240);
        EXPECT_GE(bar.segments[4].to, bar.segments[0].from + 240 - 4);
    }
    EXPECT_GT(exact, compared * 9 / 10);
}

TEST(StablerBadInput, EmptyBarsNoSlotsAndAMissingAlkalinityColumn)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    table.setRowCount(3);
    table.setAnalysisCount(2);
    const int stiff = table.findColumn(engine::header::stiff);
    table.setCell(1, stiff, "1");
    table.setCell(2, stiff, "2");
    table.setCell(2, table.findColumn(engine::header::calcium), "40.078");
    table.setCell(2, table.findColumn(engine::header::chloride), "35.453");   // 1 meq/L
    table.setCell(2, table.findColumn(engine::header::bicarbonate), "61.017"); // 1 meq/L
    const engine::SpeciesTable species;
    StablerDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_EQ(diagram.drawnBars().size(), 2u);
    // Analysis 1 has no ion at all: empty bars and no segment names.
    EXPECT_EQ(diagram.drawnBars()[0].shares, StablerShares{});
    for (const auto& x : diagram.drawnBars()[0].textX)
        EXPECT_FALSE(x.has_value());
    EXPECT_EQ(diagram.drawnBars()[1].shares[0], 100);
    EXPECT_EQ(diagram.drawnBars()[1].shares[5], 50); // HCO3 as the alkalinity
    EXPECT_EQ(diagram.drawnBars()[1].shares[8], 50);
    // Fills: the three segments of analysis 2, none for analysis 1 (besides the page).
    EXPECT_EQ(canvas.ofKind(test::DrawnShape::Kind::Fill).size(), 1u + 3u);

    // An alkalinity column that does not exist counts 0: Cl is the whole anion bar.
    diagram.options().alkalinityColumn = "Nothing";
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    EXPECT_EQ(diagram.drawnBars()[1].values[static_cast<size_t>(StablerIon::Alkalinity)], 0.0);
    EXPECT_EQ(diagram.drawnBars()[1].shares[8], 100);

    // No slot: told, no bar.
    table.setCell(1, stiff, "");
    table.setCell(2, stiff, "41");
    test::RecordingCanvas none(1000, 1000);
    diagram.traite_canvas(none, 'F', 1000, 1000);
    EXPECT_TRUE(diagram.noSlotChosen());
    EXPECT_TRUE(diagram.drawnBars().empty());
    EXPECT_EQ(none.ofKind(test::DrawnShape::Kind::Fill).size(), 1u);
}

TEST(StablerText, InsideAndOutsideNamesWhereTheLayoutPutsThem)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    table.setRowCount(2);
    table.setAnalysisCount(1);
    table.setCell(1, table.findColumn(engine::header::stiff), "1");
    table.setCell(1, table.findColumn(engine::header::name), "P1");
    table.setCell(1, table.findColumn(engine::header::calcium), "40.078"); // 2 meq/L
    table.setCell(1, table.findColumn(engine::header::sodium), "45.98");   // 2 meq/L
    table.setCell(1, table.findColumn(engine::header::chloride), "70.906"); // 2 meq/L
    const engine::SpeciesTable species;
    StablerDiagram diagram(document, species);
    diagram.options().showTitle = false;
    test::RecordingCanvas outside(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(outside, 'F', 1000, 1000);
    // One bar: y0 = (1000 - 100) / 2 = 450; Ca 50 %, Na 50 % from 350 to 500 to 650.
    const auto texts = outside.ofKind(test::DrawnShape::Kind::Text);
    const auto find = [&](const std::vector<const test::DrawnShape*>& all,
                          const std::string& t) -> const test::DrawnShape* {
        for (const auto* s : all)
            if (s->text == t)
                return s;
        return nullptr;
    };
    ASSERT_NE(find(texts, "P1 "), nullptr);
    EXPECT_EQ(find(texts, "P1 ")->points[0], (platform::Point{350, 450}));
    // The test canvas makes a text half its height wide per byte: "Ca" 15 wide at 15 high.
    ASSERT_NE(find(texts, "Ca"), nullptr);
    EXPECT_EQ(find(texts, "Ca")->points[0], (platform::Point{425 - 7, 450}));
    EXPECT_EQ(find(texts, "Na")->points[0], (platform::Point{575 - 7, 450}));
    EXPECT_EQ(find(texts, "Cl")->points[0], (platform::Point{500 - 7, 490}));
    EXPECT_EQ(find(texts, "Stabler")->points[0], (platform::Point{30, 450}));
    EXPECT_EQ(find(texts, "Mg"), nullptr) << "no name on an empty segment";

    diagram.options().outside = false;
    test::RecordingCanvas inside(1000, 1000);
    diagram.traite_canvas(inside, 'F', 1000, 1000);
    const auto in = inside.ofKind(test::DrawnShape::Kind::Text);
    EXPECT_EQ(find(in, "Ca")->points[0], (platform::Point{418, 455}));
    EXPECT_EQ(find(in, "Cl")->points[0], (platform::Point{493, 475}));
}

} // namespace
} // namespace vsq::diagrams
