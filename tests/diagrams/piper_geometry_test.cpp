// The Piper geometry through the numbers: figure corners, shares of real analyses worked out by
// hand for every triangle choice, points in thousandths, and the diamond point found again from
// the two triangle points.
#include "diagrams/piper/piper_diagram.h"
#include "diagrams/piper/piper_geometry.h"
#include "diagrams/piper/piper_texts.h"

#include "kwale_document.h"

#include "tests/support/numbers.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vsq::diagrams {
namespace {

using platform::Point;

// ---- Figures ----------------------------------------------------------------------------------

TEST(PiperLayout, FiguresOfEachViewInPixels)
{
    const struct {
        const char* name;
        PiperView view;
        int width;  // pixels
        int margin; // thousandths
        Figure cation, anion, diamond;
    } cases[] = {
        // At 1000 pixels: the cation triangle at (50, 900), the anion one at (525, 900), the
        // diamond's lowest corner 25 x sqrt 3 = 43.3 -> 43 above the base line at x = 500.
        {"Global1000", PiperView::Global, 1000, 0, {{50, 900}, 425}, {{525, 900}, 425},
         {{500, 857}, 425}},
        {"GlobalPrinted", PiperView::Global, 1000, 150, {{50, 1050}, 425}, {{525, 1050}, 425},
         {{500, 1007}, 425}},
        // 1502 pixels: 50 -> 75.1, 900 -> 1351.8, 425 -> 638.35, 525 -> 788.55, 857 -> 1287.2.
        {"Global1502", PiperView::Global, 1502, 0, {{75, 1351}, 638}, {{788, 1351}, 638},
         {{751, 1287}, 638}},
        {"Cations", PiperView::Cations, 1000, 0, {{50, 900}, 900}, {}, {}},
        {"Anions", PiperView::Anions, 1000, 0, {}, {{50, 900}, 900}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PiperLayout layout = piperLayout(c.view, c.width, c.margin);
        EXPECT_EQ(layout.hasCation, c.view != PiperView::Anions);
        EXPECT_EQ(layout.hasAnion, c.view != PiperView::Cations);
        EXPECT_EQ(layout.hasDiamond, c.view == PiperView::Global);
        if (layout.hasCation) {
            EXPECT_EQ(layout.cation.origin, c.cation.origin);
            EXPECT_EQ(layout.cation.side, c.cation.side);
        }
        if (layout.hasAnion) {
            EXPECT_EQ(layout.anion.origin, c.anion.origin);
            EXPECT_EQ(layout.anion.side, c.anion.side);
        }
        if (layout.hasDiamond) {
            EXPECT_EQ(layout.diamond.origin, c.diamond.origin);
            EXPECT_EQ(layout.diamond.side, c.diamond.side);
        }
    }
}

TEST(PiperLayout, CornersOfTheFigures)
{
    const PiperLayout layout = piperLayout(PiperView::Global, 1000);
    const struct {
        const char* name;
        Point point;
        Point expected;
    } cases[] = {
        // The diamond: top at 857 - nint(0.866 x 850) = 121; sides dx = nint(+-212.5) = +-212
        // (a half to the even neighbour), dy = nint(368.06) = 368.
        {"DiamondTop", diamondPoint(layout.diamond, {100, 100}), {500, 121}},
        {"DiamondLeft", diamondPoint(layout.diamond, {100, 0}), {288, 489}},
        {"DiamondRight", diamondPoint(layout.diamond, {0, 100}), {712, 489}},
        {"DiamondBottom", diamondPoint(layout.diamond, {0, 0}), {500, 857}},
        // The cation triangle: the right corner 425 along, the top at 212.5 -> 212 along and
        // nint(368.06) = 368 up.
        {"CationOrigin", trianglePoint(layout.cation, {0, 0}), {50, 900}},
        {"CationRight", trianglePoint(layout.cation, {100, 0}), {475, 900}},
        {"CationTop", trianglePoint(layout.cation, {0, 100}), {262, 532}},
        {"AnionTop", trianglePoint(layout.anion, {0, 100}), {737, 532}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.point, c.expected) << c.name;
}

TEST(PiperShares, EmptyAndSingleIonAnalyses)
{
    MajorIons sodiumOnly;
    sodiumOnly.na = 2;
    sodiumOnly.k = 1;
    const CationShares s = cationShares(sodiumOnly);
    EXPECT_DOUBLE_EQ(s.naK, 100);
    EXPECT_DOUBLE_EQ(s.ca + s.mg, 0);
    const PiperLayout layout = piperLayout(PiperView::Global, 1000);
    // Ca = Mg = 0 with Na + K: the right corner; nothing at all: the origin.
    EXPECT_EQ(trianglePoint(layout.cation, cationCoordinates(s, CationChoice::CaMg)),
              (Point{475, 900}));
    const CationShares none = cationShares({});
    EXPECT_EQ(trianglePoint(layout.cation, cationCoordinates(none, CationChoice::CaMg)),
              (Point{50, 900}));
    // A negative cell counts as nothing.
    MajorIons negative;
    negative.ca = -5;
    negative.mg = 1;
    EXPECT_DOUBLE_EQ(cationShares(negative).mg, 100);
    EXPECT_DOUBLE_EQ(anionShares({}, false).so4, 0);
}

TEST(PiperShares, TdsCircleRadius)
{
    // 500 mg/L, k = 10: sqrt(500 x 100 x 100) = 2236.07 -> 22; 500 x 10 x 100 / 10000 = 50.
    EXPECT_EQ(tdsCircleRadius(500, 10, true), 22);
    EXPECT_EQ(tdsCircleRadius(500, 10, false), 50);
    EXPECT_EQ(tdsCircleRadius(349, 1, false), 3); // 34900 / 100 = 349, / 100 = 3.49
    EXPECT_EQ(tdsCircleRadius(0, 10, true), 0);
    EXPECT_EQ(tdsCircleRadius(-20, 10, false), 0);
}

// ---- Real analyses ----------------------------------------------------------------------------

// Milliequivalents by hand: mg/L / (g/mol) x charge, a negative published value as nothing.
double meq(double mg, double molarMass, int charge) { return mg > 0 ? mg / molarMass * charge : 0; }

struct HandShares {
    double ca, mg, naK;       // % of the cation sum
    double hco3, so4, clNo3;  // % of the anion sum
};

HandShares byHand(const test::PublishedTable& t, size_t row, bool withoutNitrate)
{
    const double ca = meq(t.value(row, "Ca"), 40.078, 2), mg = meq(t.value(row, "Mg"), 24.305, 2);
    const double naK = meq(t.value(row, "Na"), 22.990, 1) + meq(t.value(row, "K"), 39.098, 1);
    const double cl = meq(t.value(row, "Cl"), 35.453, 1);
    const double no3 = withoutNitrate ? 0 : meq(t.value(row, "NO3"), 62.004, 1);
    const double so4 = meq(t.value(row, "SO4"), 96.06, 2);
    const double hco3 = meq(t.value(row, "alkalinity"), 61.017, 1); // published as HCO3
    const double cations = ca + mg + naK, anions = cl + no3 + so4 + hco3;
    return {100 * ca / cations, 100 * mg / cations,    100 * naK / cations,
            100 * hco3 / anions, 100 * so4 / anions,   100 * (cl + no3) / anions};
}

struct ChoiceCase {
    const char* name;
    CationChoice cations;
    AnionChoice anions;
    bool withoutNitrate;
};

class PiperKwale : public ::testing::TestWithParam<ChoiceCase> {
protected:
    static void SetUpTestSuite()
    {
        s_document = new engine::Document;
        ASSERT_TRUE(test::loadKwale(*s_document));
        s_published = new test::PublishedTable(test::kKwalePath);
    }
    static void TearDownTestSuite()
    {
        delete s_document;
        delete s_published;
        s_document = nullptr;
        s_published = nullptr;
    }
    static engine::Document* s_document;
    static test::PublishedTable* s_published;
    const engine::SpeciesTable m_species;
};
engine::Document* PiperKwale::s_document = nullptr;
test::PublishedTable* PiperKwale::s_published = nullptr;

// Relative molar masses differ in their last digits between tables: 0.01 % of the sum.
constexpr double kShareTolerance = 0.01; // percentage points

TEST_P(PiperKwale, SharesAndObliqueCoordinatesMatchTheHandCalculation)
{
    const ChoiceCase& c = GetParam();
    ASSERT_EQ(s_document->table.analysisCount(), 157);
    PiperDiagram diagram(*s_document, m_species);
    diagram.options().cations = c.cations;
    diagram.options().anions = c.anions;
    diagram.options().withoutNitrate = c.withoutNitrate;
    const std::vector<PiperSample> samples = diagram.samples();
    ASSERT_EQ(samples.size(), 157u);
    int checked = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const PiperSample& s = samples[i];
        if (!s.hasCations || !s.hasAnions)
            continue;
        SCOPED_TRACE("analysis " + std::to_string(s.row));
        const HandShares h = byHand(*s_published, i, c.withoutNitrate);
        // What each choice puts on u and v, and what the diamond takes from each side.
        const double cu[] = {h.naK, h.ca, h.mg}, cv[] = {h.mg, h.naK, h.ca};
        const double au[] = {h.clNo3, h.hco3, h.so4}, av[] = {h.so4, h.clNo3, h.hco3};
        const double du[] = {100 - h.naK, 100 - h.ca, 100 - h.mg};
        const double dv[] = {100 - h.hco3, 100 - h.so4, 100 - h.clNo3};
        const auto ci = static_cast<size_t>(c.cations), ai = static_cast<size_t>(c.anions);
        EXPECT_TRUE(test::near(s.cation.u, cu[ci], kShareTolerance));
        EXPECT_TRUE(test::near(s.cation.v, cv[ci], kShareTolerance));
        EXPECT_TRUE(test::near(s.anion.u, au[ai], kShareTolerance));
        EXPECT_TRUE(test::near(s.anion.v, av[ai], kShareTolerance));
        EXPECT_TRUE(test::near(s.diamond.u, du[ci], kShareTolerance));
        EXPECT_TRUE(test::near(s.diamond.v, dv[ai], kShareTolerance));
        ++checked;
    }
    EXPECT_GT(checked, 140);
}

TEST_P(PiperKwale, PointsInThousandthsAndTheDiamondFromBothTriangles)
{
    const ChoiceCase& c = GetParam();
    PiperDiagram diagram(*s_document, m_species);
    diagram.options().cations = c.cations;
    diagram.options().anions = c.anions;
    diagram.options().withoutNitrate = c.withoutNitrate;
    diagram.options().leaveOutEmpty = true;
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000); // pixels are thousandths
    const auto& cation = diagram.cationPoints();
    const auto& anion = diagram.anionPoints();
    const auto& diamond = diagram.diamondPoints();
    ASSERT_EQ(cation.size(), anion.size());
    ASSERT_EQ(cation.size(), diamond.size());
    ASSERT_GT(cation.size(), 140u);

    const double sin60 = std::sqrt(3.0) / 2;
    const double side = 425; // thousandths
    for (size_t i = 0; i < cation.size(); ++i) {
        ASSERT_EQ(cation[i].row, diamond[i].row);
        const size_t source = static_cast<size_t>(cation[i].row - 1);
        SCOPED_TRACE("analysis " + std::to_string(cation[i].row));
        const HandShares h = byHand(*s_published, source, c.withoutNitrate);
        const double cu[] = {h.naK, h.ca, h.mg}, cv[] = {h.mg, h.naK, h.ca};
        const double au[] = {h.clNo3, h.hco3, h.so4}, av[] = {h.so4, h.clNo3, h.hco3};
        const auto ci = static_cast<size_t>(c.cations), ai = static_cast<size_t>(c.anions);
        // The triangle points without any rounding. The drawing rounds u' and v' (half a unit
        // each) and then v'/2 and sin60 v': x may differ by 0.5 + 0.25 + 0.5, y by
        // 0.866 x 0.5 + 0.5.
        const double cx = 50 + side * (cu[ci] + cv[ci] / 2) / 100;
        const double cy = 900 - side * sin60 * cv[ci] / 100;
        const double ax = 525 + side * (au[ai] + av[ai] / 2) / 100;
        const double ay = 900 - side * sin60 * av[ai] / 100;
        constexpr double kX = 1.25 + 0.01, kY = 0.934 + 0.01; // thousandths, plus the shares'
        EXPECT_NEAR(cation[i].position.x, cx, kX);
        EXPECT_NEAR(cation[i].position.y, cy, kY);
        EXPECT_NEAR(anion[i].position.x, ax, kX);
        EXPECT_NEAR(anion[i].position.y, ay, kY);
        if (c.cations != CationChoice::CaMg || c.anions != AnionChoice::ClSo4)
            continue;
        // The classic construction: from the cation point up-right parallel to the Mg side,
        // from the anion point up-left parallel to the SO4 side; the diamond point is where
        // the two lines cross. x_c + t/2 = x_a - s/2 and y_c - t sin60 = y_a - s sin60.
        const Point pc = cation[i].position, pa = anion[i].position;
        // Hence t - s = (pc.y - pa.y) / sin60 and t + s = 2 (pa.x - pc.x).
        const double tMinusS = (pc.y - pa.y) / sin60, tPlusS = 2.0 * (pa.x - pc.x);
        const double along = (tMinusS + tPlusS) / 2;
        const double dx = pc.x + along / 2, dy = pc.y - along * sin60;
        // Each triangle point carries up to a unit of rounding, the diamond its own and the
        // lift of its corner (43 for 43.3): three units at most.
        EXPECT_NEAR(diamond[i].position.x, dx, 3.0);
        EXPECT_NEAR(diamond[i].position.y, dy, 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Piper, PiperKwale,
    ::testing::Values(ChoiceCase{"CaMgClSo4", CationChoice::CaMg, AnionChoice::ClSo4, false},
                      ChoiceCase{"NaKMgClHco3", CationChoice::NaKMg, AnionChoice::ClHco3, false},
                      ChoiceCase{"NaKCaSo4Hco3", CationChoice::NaKCa, AnionChoice::So4Hco3, false},
                      ChoiceCase{"CaMgClSo4SansNo3", CationChoice::CaMg, AnionChoice::ClSo4, true},
                      ChoiceCase{"NaKCaClHco3SansNo3", CationChoice::NaKCa, AnionChoice::ClHco3,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PiperKwale, WithoutNitrateMovesTheAnionPointsOfNitrateWaters)
{
    PiperDiagram with(*s_document, m_species), without(*s_document, m_species);
    without.options().withoutNitrate = true;
    const auto a = with.samples(), b = without.samples();
    ASSERT_EQ(a.size(), b.size());
    int moved = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool nitrate = s_published->value(i, "NO3") > 0;
        const bool differs = std::fabs(a[i].anion.u - b[i].anion.u) > 1e-9;
        if (a[i].hasAnions) {
            EXPECT_EQ(differs, nitrate) << "analysis " << a[i].row;
        }
        moved += differs;
        // The cations do not care.
        EXPECT_DOUBLE_EQ(a[i].cation.u, b[i].cation.u);
    }
    EXPECT_GT(moved, 50);
}

TEST_F(PiperKwale, AHiddenGroupHasNoPointsAndNoLegendEntry)
{
    engine::Document document = *s_document;
    document.piper.styles[1][engine::styleColumn::kShown] = "";
    int inGroup1 = 0;
    for (int row = 1; row <= document.table.analysisCount(); ++row)
        inGroup1 += document.table.cell(row, document.table.findColumn("Groupe")) == "1";
    ASSERT_GT(inGroup1, 0);

    const auto legendTexts = [&](const engine::Document& d, std::vector<PiperPoint>& points) {
        PiperDiagram diagram(d, m_species);
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        points = diagram.cationPoints();
        int legend = 0;
        for (const auto* text : canvas.ofKind(test::DrawnShape::Kind::Text))
            legend += text->text == d.piper.styles[1][engine::styleColumn::kLegend];
        return legend;
    };
    std::vector<PiperPoint> all, shown;
    EXPECT_EQ(legendTexts(*s_document, all), 1);
    EXPECT_EQ(legendTexts(document, shown), 0);
    EXPECT_EQ(all.size() - shown.size(), static_cast<size_t>(inGroup1));
}

// ---- Titles -----------------------------------------------------------------------------------

TEST(PiperTitles, ModifiedMarkFollowsTheTriangleChoices)
{
    struct Case {
        std::string title;
        CationChoice cations;
        AnionChoice anions;
        std::string expected;
    };
    const Case cases[] = {
        {"Diagramme de Piper", CationChoice::CaMg, AnionChoice::ClSo4, "Diagramme de Piper"},
        {"Diagramme de Piper", CationChoice::NaKMg, AnionChoice::ClSo4,
         "Diagramme de Piper (modifié)"},
        {"Diagramme de Piper", CationChoice::CaMg, AnionChoice::So4Hco3,
         "Diagramme de Piper (modifié)"},
        // Marked once only, whatever the number of changes.
        {"Diagramme de Piper (modifié)", CationChoice::NaKCa, AnionChoice::ClHco3,
         "Diagramme de Piper (modifié)"},
        {"Diagramme de Piper (modifié)", CationChoice::CaMg, AnionChoice::ClSo4,
         "Diagramme de Piper"},
        {"", CationChoice::NaKCa, AnionChoice::ClSo4, " (modifié)"},
        {" (modifié)", CationChoice::CaMg, AnionChoice::ClSo4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleForChoices(c.title, c.cations, c.anions), c.expected) << c.title;
}

TEST(PiperTitles, CationViewTakesTheLanguageCaptionUnlessTheUserWroteOne)
{
    EXPECT_EQ(cationCaptionWhenChosen("Cations", "Triangle des cations"), "Triangle des cations");
    EXPECT_EQ(cationCaptionWhenChosen("", "Triangle des cations"), "Triangle des cations");
    EXPECT_EQ(cationCaptionWhenChosen("Forages 2024", "Triangle des cations"), "Forages 2024");
    // A language file without the text keeps the caption.
    EXPECT_EQ(cationCaptionWhenChosen("Cations", ""), "Cations");
}

} // namespace
} // namespace vsq::diagrams
