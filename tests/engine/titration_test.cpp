// The titration simulation: pH after an added volume, the bisection, the species fractions, the
// initial adjustment, the equivalence points against theory, and the options refused.
#include "engine/tools/titration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vsq::engine {
namespace {

// Water and the reagent alone: the three acidities unticked, no initial pH.
TitrationOptions strongOnly(Reagent reagent)
{
    TitrationOptions o;
    for (Acidity& a : o.acidities)
        a.ticked = false;
    o.initialPhTicked = false;
    o.reagent = reagent;
    return o;
}

const TitrationPoint* pointAt(const TitrationCurve& curve, double added)
{
    for (const TitrationPoint& p : curve.points)
        if (std::fabs(p.added - added) < 1e-9)
            return &p;
    return nullptr;
}

// The test's own charge balance in long double, from the textbook terms.
long double balance(const TitrationOptions& o, const std::array<long double, 3>& k,
                    long double base, long double acid, long double pH)
{
    const long double h = std::pow(10.0L, -pH);
    const long double t0 = h * h * h, t1 = k[0] * h * h, t2 = k[0] * k[1] * h,
                      t3 = k[0] * k[1] * k[2];
    const long double n = (t1 + 2 * t2 + 3 * t3) / (t0 + t1 + t2 + t3);
    return h - 1e-14L / h + ((base - acid) * o.cr - o.c0 * o.v0 * n) / (o.v0 + base + acid);
}

struct ReadOutCase {
    Reagent reagent;
    const char* expected;
};

class StrongReadOut : public testing::TestWithParam<ReadOutCase> {};

TEST_P(StrongReadOut, FiveMillilitresOfThreeMolarReagentInFiftyMillilitres)
{
    const auto curve = titrationCurve(strongOnly(GetParam().reagent));
    ASSERT_TRUE(curve.has_value());
    const TitrationPoint* p = pointAt(*curve, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(phReadOut(p->added, p->pH), GetParam().expected);
}

// The acid grows the cell's volume like the base does: 15 mmol in 55 mL either way.
INSTANTIATE_TEST_SUITE_P(BothReagents, StrongReadOut,
                         testing::Values(ReadOutCase{Reagent::Base, "pH(5.000)=13.436"},
                                         ReadOutCase{Reagent::Acid, "pH(5.000)=0.564"}));

TEST(Titration, BisectionMatchesTheClosedFormOfWater)
{
    // Without acidities the balance is h - Kw/h + c = 0, c the strong base in excess, mol/L. A
    // sample of 1e-9 mol/L keeps the pKa 20 protons (1e-13 mol/L at pH 7 for 1 mol/L) away.
    for (const Reagent reagent : {Reagent::Base, Reagent::Acid}) {
        TitrationOptions o = strongOnly(reagent);
        o.c0 = 1e-9;
        const AcidConstants k = acidConstants(o);
        for (const double added : {0.0, 0.001, 0.5, 2.0, 7.5}) {
            const CellContent content = contentAfter(o, {}, added);
            const long double c =
                (content.base - content.acid) * 3.0L / (50.0L + content.base + content.acid);
            // The root without cancellation on either side.
            const long double root = std::sqrt(c * c + 4e-14L);
            const long double h = c > 0 ? 2e-14L / (c + root) : (root - c) / 2;
            const double expected = static_cast<double>(-std::log10(h));
            EXPECT_NEAR(cellPh(o, k, content), expected, 2e-9) << added;
        }
    }
}

TEST(Titration, BisectionBracketsTheRootOfAWeakAcid)
{
    TitrationOptions o;
    o.c0 = 0.02;
    o.cr = 0.1;
    const AcidConstants k = acidConstants(o);
    const std::array<long double, 3> kl{std::pow(10.0L, -6.35L), std::pow(10.0L, -10.35L), 1e-20L};
    for (const double base : {0.0, 3.0, 10.0, 15.0, 20.0, 30.0}) {
        const double pH = cellPh(o, k, {base, 0});
        EXPECT_GT(balance(o, kl, base, 0, pH - 2e-9L), 0) << base;
        EXPECT_LT(balance(o, kl, base, 0, pH + 2e-9L), 0) << base;
    }
}

TEST(Titration, DefaultBaseCurveStartsAtTheInitialPhAndRises)
{
    TitrationOptions o;
    o.reagent = Reagent::Base;
    const auto curve = titrationCurve(o);
    ASSERT_TRUE(curve.has_value());
    ASSERT_GT(curve->points.size(), 10u);
    const TitrationPoint& first = curve->points.front();
    EXPECT_EQ(phReadOut(first.added, first.pH), "pH(0.000)=7.850");
    EXPECT_GT(curve->points[10].pH, first.pH);
    // The adjustment brings the base that the balance at pH 7.85 asks for.
    EXPECT_NEAR(
        static_cast<double>(balance(o, {std::pow(10.0L, -6.35L), std::pow(10.0L, -10.35L), 1e-20L},
                                    curve->start.content.base, 0, 7.85L)),
        0, 1e-12);
    EXPECT_TRUE(curve->start.notice.empty());
}

TEST(Titration, DefaultAcidCurveFallsFromTheInitialPh)
{
    const auto curve = titrationCurve(TitrationOptions{});
    ASSERT_TRUE(curve.has_value());
    EXPECT_NEAR(curve->points.front().pH, 7.85, 1e-8);
    EXPECT_LT(curve->points[100].pH, 6.35 + 0.5);
    EXPECT_LT(curve->points.back().pH, 4.5);
}

TEST(Titration, InitialPhBelowTheSamplesOwnAddsAcidAndSaysSo)
{
    TitrationOptions o = strongOnly(Reagent::Base);
    o.initialPhTicked = true;
    o.initialPh = 2;
    const auto curve = titrationCurve(o);
    ASSERT_TRUE(curve.has_value());
    EXPECT_EQ(curve->start.content.base, 0);
    // 0.01 mol/L of strong acid: 3 a = 0.01 (50 + a).
    EXPECT_NEAR(curve->start.content.acid, 0.5 / 2.99, 1e-9);
    EXPECT_NEAR(curve->points.front().pH, 2, 1e-8);
    EXPECT_NE(curve->start.notice.find("acide"), std::string::npos);
}

TEST(Titration, UntickedAciditiesBehaveAsPKaTwenty)
{
    TitrationOptions unticked;
    unticked.acidities = {{{true, 4}, {false, 9}, {false, 11}}};
    TitrationOptions twenty;
    twenty.acidities = {{{true, 4}, {true, 20}, {false, 3}}};
    // A ticked acidity after an unticked one takes the unticked one's place.
    TitrationOptions shifted;
    shifted.acidities = {{{false, 1}, {true, 4}, {false, 2}}};
    for (const Reagent reagent : {Reagent::Base, Reagent::Acid}) {
        unticked.reagent = twenty.reagent = shifted.reagent = reagent;
        const auto a = titrationCurve(unticked), b = titrationCurve(twenty),
                   c = titrationCurve(shifted);
        ASSERT_TRUE(a && b && c);
        ASSERT_EQ(a->points.size(), b->points.size());
        ASSERT_EQ(a->points.size(), c->points.size());
        for (size_t i = 0; i < a->points.size(); i += 50) {
            EXPECT_NEAR(a->points[i].pH, b->points[i].pH, 1e-8);
            EXPECT_NEAR(a->points[i].pH, c->points[i].pH, 1e-8);
        }
        EXPECT_EQ(acidConstants(unticked).ticked, 1);
        EXPECT_EQ(acidConstants(unticked).k[1], 1e-20);
    }
}

TEST(Titration, EqualActivityCoefficientsLeaveTheConstants)
{
    TitrationOptions o;
    o.acidities[2].ticked = true;
    const AcidConstants plain = acidConstants(o);
    o.activity = true;
    o.gammas = {0.7, 0.7, 0.7, 0.7};
    const AcidConstants equal = acidConstants(o);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(equal.k[i], plain.k[i]);
    o.gammas = {0.5, 0.6, 0.7, 0.8};
    const AcidConstants corrected = acidConstants(o);
    EXPECT_DOUBLE_EQ(corrected.k[0], plain.k[0] * 0.5 / 0.6);
    EXPECT_DOUBLE_EQ(corrected.k[2], plain.k[2] * 0.7 / 0.8);
}

TEST(Titration, HalfDecadeIsTheSquareRootOfTen)
{
    EXPECT_DOUBLE_EQ(kHalfDecade * kHalfDecade, 10);
    EXPECT_DOUBLE_EQ(kHalfDecade, std::sqrt(10.0));
}

struct DiproticCase {
    double pKa1, pKa2, c0, cr; // mol/L
    int steps;
};

class DiproticEquivalence : public testing::TestWithParam<DiproticCase> {};

// H2A titrated by base: the first equivalence at C0 V0 / Cr with pH near (pKa1 + pKa2) / 2
// (the amphoteric HA-), the second at twice that volume with the pH of A2- in its dilution.
TEST_P(DiproticEquivalence, WhereTheoryPutsThem)
{
    const DiproticCase& c = GetParam();
    TitrationOptions o;
    o.reagent = Reagent::Base;
    o.initialPhTicked = false;
    o.acidities = {{{true, c.pKa1}, {true, c.pKa2}, {false, 13}}};
    o.c0 = c.c0;
    o.cr = c.cr;
    o.volumeAxis = {0, 130, 10};
    o.steps = c.steps;
    const auto curve = titrationCurve(o);
    ASSERT_TRUE(curve.has_value());
    ASSERT_EQ(curve->equivalences.size(), 2u);
    const double first = c.c0 * 50 / c.cr;
    const double step = 130.0 / c.steps;
    EXPECT_NEAR(curve->equivalences[0].v, first, 2 * step + 0.002 * first);
    EXPECT_NEAR(curve->equivalences[0].pH, (c.pKa1 + c.pKa2) / 2, 0.1);
    EXPECT_NEAR(curve->equivalences[1].v, 2 * first, 2 * step + 0.002 * first);
    // A2- + H2O <=> HA- + OH-: [OH-]^2 = Kw/K2 x C, C = C0 V0 / (V0 + 2 v1). The steepest point
    // of a weak second jump sits a little before the stoichiometric one.
    const double concentration = c.c0 * 50 / (50 + 2 * first);
    const double pOH = (14 - c.pKa2 - std::log10(concentration)) / 2;
    EXPECT_NEAR(curve->equivalences[1].pH, 14 - pOH, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Acids, DiproticEquivalence,
                         testing::Values(DiproticCase{3, 7, 0.1, 0.1, 2600},
                                         DiproticCase{2.5, 6.5, 0.2, 0.25, 5200},
                                         DiproticCase{4, 8, 0.05, 0.1, 2600}));

TEST(Titration, SpeciesFractionsStayFiniteAtTheEnds)
{
    TitrationOptions o;
    o.acidities = {{{true, 20}, {true, 20}, {true, 20}}};
    const AcidConstants k = acidConstants(o);
    for (const double pH : {0.0, 7.0, 14.0}) {
        const auto f = speciesFractions(k, pH);
        double sum = 0;
        for (double x : f) {
            EXPECT_TRUE(std::isfinite(x)) << pH;
            sum += x;
        }
        EXPECT_NEAR(sum, 1, 1e-12);
        EXPECT_NEAR(f[0], 1, 1.1e-6) << pH; // B / A = 1e-6 at pH 14
        EXPECT_TRUE(std::isfinite(releasedProtons(k, pH)));
    }
    // Strong acidities at the acid end: all D.
    o.acidities = {{{true, -90}, {true, -80}, {true, -70}}};
    const auto f = speciesFractions(acidConstants(o), 0);
    EXPECT_NEAR(f[3], 1, 1e-12);
    EXPECT_NEAR(releasedProtons(acidConstants(o), 0), 3, 1e-12);
    // Half A, half B at pKa1.
    const auto half = speciesFractions(acidConstants(TitrationOptions{}), 6.35);
    EXPECT_NEAR(half[0], half[1], 1e-3);
}

TEST(Titration, GranQuantityIsTheHydrogenAmountScaled)
{
    TitrationOptions o;
    o.c0 = 0.5;
    // 10^-2 mol/L x (50 + 10) mL x 20 / 0.5.
    EXPECT_NEAR(granQuantity(o, 2, 10), 1e-2 * 60 * 40, 1e-9);
}

struct ProblemCase {
    const char* name;
    void (*change)(TitrationOptions&);
    const char* message; // a piece of the message
};

class RefusedOptions : public testing::TestWithParam<ProblemCase> {};

TEST_P(RefusedOptions, GiveAClearMessageAndNoCurve)
{
    TitrationOptions o;
    GetParam().change(o);
    const auto curve = titrationCurve(o);
    ASSERT_FALSE(curve.has_value());
    EXPECT_EQ(curve.error().cause, ErrorCause::InvalidParameter);
    EXPECT_NE(curve.error().message.find(GetParam().message), std::string::npos)
        << curve.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Titration, RefusedOptions,
    testing::Values(
        ProblemCase{"c0", [](TitrationOptions& o) { o.c0 = 0; }, "concentration de l'échantillon"},
        ProblemCase{"cr", [](TitrationOptions& o) { o.cr = -1; }, "concentration du réactif"},
        ProblemCase{"v0", [](TitrationOptions& o) { o.v0 = 0; }, "volume initial"},
        ProblemCase{"steps", [](TitrationOptions& o) { o.steps = 0; }, "résolution"},
        ProblemCase{"vaxis", [](TitrationOptions& o) { o.volumeAxis.maxi = o.volumeAxis.mini; },
                    "L'axe v"},
        ProblemCase{"phstep", [](TitrationOptions& o) { o.phAxis.step = 0; }, "pas de l'axe pH"},
        ProblemCase{"order", [](TitrationOptions& o) { o.acidities[1].pKa = 5; },
                    "pKa cochés doivent croître"},
        ProblemCase{"gamma",
                    [](TitrationOptions& o) {
                        o.activity = true;
                        o.gammas[2] = 0;
                    },
                    "coefficient d'activité de C"},
        ProblemCase{"reach",
                    [](TitrationOptions& o) {
                        o.cr = 0.001;
                        o.initialPh = 12;
                    },
                    "trop diluée"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

TEST(Titration, CurveStopsAtTheEndsOfTheBracket)
{
    TitrationOptions o = strongOnly(Reagent::Base);
    o.volumeAxis = {0, 500, 50};
    const auto curve = titrationCurve(o);
    ASSERT_TRUE(curve.has_value());
    EXPECT_GE(curve->points.back().pH, 13.9);
    EXPECT_LT(curve->points[curve->points.size() - 2].pH, 13.9);
    EXPECT_LT(curve->points.size(), 1001u);
}

} // namespace
} // namespace vsq::engine
