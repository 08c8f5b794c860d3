/*
 * Holds the fixed texts and line segments of the Piper drawing as positions in thousandths. They
 * are chosen by view, triangle choices, nitrate option or figure height, and the title and cation
 * caption are adjusted to the choices. Lists indexed by a choice use the enumerator's position.
 * Each three-entry array therefore follows the order CaMg, NaKMg, NaKCa or ClSo4, ClHco3, So4Hco3.
 * The span getters return static tables, so their spans stay valid for the whole run.
 */
#include "piper_texts.h"

#include <array>

namespace vsq::diagrams {

namespace {

// The enumerator's position is the index into the label arrays below. Reordering the enum would
// therefore swap the labels.
size_t cationIndex(CationChoice c) { return static_cast<size_t>(c); }
size_t anionIndex(AnionChoice a) { return static_cast<size_t>(a); }

} // namespace

std::vector<PlacedText> globalIonLabels(CationChoice cations, AnionChoice anions,
                                        bool withoutNitrate)
{
    const size_t c = cationIndex(cations);
    const size_t a = anionIndex(anions);
    const bool no3 = !withoutNitrate;
    std::vector<PlacedText> labels;
    static constexpr std::array<std::string_view, 3> row1 = {"Mg", "Na+K", "Ca"};
    static constexpr std::array<std::string_view, 3> row2 = {"Ca", "Mg", "Na+K"};
    static constexpr std::array<std::string_view, 3> row3 = {"Na+K", "Ca", "Mg"};
    static constexpr std::array<std::string_view, 3> row4 = {"Ca+Mg", "Mg+Na+K", "Na+K+Ca"};
    // The first four labels belong to the cation triangle and the diamond's cation side. The last
    // four belong to the anions.
    labels.push_back({row1[c], 113, 711, 600});
    labels.push_back({row2[c], 241, 902, 0});
    // For NaKCa the third label sits six thousandths further right.
    labels.push_back({row3[c], c == 2 ? 382 : 376, 655, -600});
    labels.push_back({row4[c], 623, 245, -600});

    // Without nitrate, some Cl texts carry leading spaces in place of "+NO3".
    const std::array<std::string_view, 3> row5 = {no3 ? "SO4+Cl+NO3" : "  SO4+Cl",
                                                  no3 ? "Cl+NO3+HCO3+CO3" : "Cl+HCO3+CO3",
                                                  "HCO3+CO3+SO4"};
    const std::array<std::string_view, 3> row6 = {"CO3+HCO3", "SO4", no3 ? "Cl+NO3" : " Cl"};
    const std::array<std::string_view, 3> row7 = {no3 ? "Cl+NO3" : "  Cl", "HCO3+CO3", "SO4"};
    const std::array<std::string_view, 3> row8 = {"SO4", no3 ? "Cl+NO3" : "  Cl", "HCO3+CO3"};
    // The longest text, for ClHco3 with nitrate, is drawn higher and further left than the other
    // texts of this row.
    if (a == 1 && no3)
        labels.push_back({row5[a], 306, 380, 600});
    else
        labels.push_back({row5[a], 321, 350, 600});
    labels.push_back({row6[a], 570, 751, 600});
    labels.push_back({row7[a], 683, 902, 0});
    labels.push_back({row8[a], 861, 665, -600});
    return labels;
}

std::vector<PlacedText> globalScaleFigures(int height)
{
    struct Figure {
        std::string_view text;
        int angle;
        int largeX, largeY; // above 24 thousandths
        int smallX, smallY;
    };
    // Sixteen figures, each with a place for large and for small text, and an angle that is the
    // same for both places.
    static constexpr Figure figures[] = {
        {"0", 600, 24, 863, 39, 873},      {"100", 600, 209, 553, 229, 549},
        {"0", -600, 295, 515, 284, 529},   {"100", -600, 467, 813, 479, 864},
        {"0", 0, 447, 903, 447, 903},      {"100", 0, 59, 903, 59, 903},
        {"0", 0, 532, 903, 532, 903},      {"100", 0, 924, 903, 924, 903},
        {"0", 600, 689, 538, 712, 534},    {"100", 600, 516, 839, 510, 886},
        {"0", -600, 960, 839, 953, 865},   {"100", -600, 771, 512, 758, 523},
        {"0", 0, 263, 478, 273, 482},      {"0", 0, 720, 482, 720, 482},
        {"100", 0, 478, 91, 489, 99},      {"100", 0, 481, 863, 487, 860},
    };
    std::vector<PlacedText> placed;
    for (const Figure& f : figures)
        placed.push_back(height > 24 ? PlacedText{f.text, f.largeX, f.largeY, f.angle}
                                     : PlacedText{f.text, f.smallX, f.smallY, f.angle});
    return placed;
}

std::vector<PlacedText> aloneIonLabels(PiperView view, bool withoutNitrate)
{
    // The places differ from the global ones because a lone triangle fills the whole width.
    if (view == PiperView::Cations)
        return {{"Mg", 221, 480, 600}, {"Ca", 473, 910, 0}, {"Na+K", 753, 426, -600}};
    if (view == PiperView::Anions)
        return {{"CO3+HCO3", 180, 556, 600},
                {withoutNitrate ? " Cl" : "Cl+NO3", 418, 910, 0},
                {"SO4", 761, 453, -600}};
    // The global view takes its labels from globalIonLabels instead.
    return {};
}

std::vector<PlacedText> aloneScaleFigures(PiperView view)
{
    // The anion triangle reads its axes the other way round: the same places, 0 and 100 swapped.
    const bool swap = view == PiperView::Anions;
    const std::string_view zero = swap ? "100" : "0";
    const std::string_view hundred = swap ? "0" : "100";
    // The global view gets no figures here; globalScaleFigures covers it.
    if (view == PiperView::Global)
        return {};
    // Six figures: a 0 and a 100 at the ends of each of the three sides.
    return {{zero, 26, 850, 600},     {hundred, 430, 160, 600}, {zero, 548, 121, -600},
            {hundred, 950, 820, -600}, {zero, 898, 905, 1},      {hundred, 70, 905, 1}};
}

std::span<const WaterTypeColumn> waterTypeColumns()
{
    static constexpr WaterTypeColumn columns[] = {
        {572, 117, 0, 898, 899}, {455, 294, 0, 900, 903}, {360, 450, 0, 904, 906},
        {544, 431, 0, 907, 911}, {452, 610, 0, 912, 914}, {135, 432, 0, 915, 916},
        {752, 432, 0, 917, 918}, {214, 638, 0, 919, 919}, {117, 816, 0, 920, 920},
        {330, 803, 0, 921, 922}, {225, 742, 0, 923, 925}, {453, 932, 0, 926, 927},
        {703, 641, 0, 928, 928}, {580, 810, 1, 929, 929}, {708, 742, 0, 930, 930},
        {698, 742, 1, 931, 931}, {693, 742, 2, 932, 932}, {800, 816, 0, 933, 933},
    };
    // The array is static, so the returned span never dangles.
    return columns;
}

std::span<const Segment> waterTypePointers()
{
    static constexpr Segment pointers[] = {
        {{501, 152}, {563, 138}},
        {{243, 452}, {309, 485}},
        {{691, 487}, {745, 459}},
        {{500, 819}, {500, 927}},
    };
    return pointers;
}

std::vector<Segment> faciesBoundaries(PiperView view)
{
    switch (view) {
    case PiperView::Cations:
        // Each view has its own segments in thousandths: three for a lone triangle and eight for
        // the global view.
        return {{{230, 587}, {409, 587}}, {{409, 587}, {587, 901}}, {{409, 587}, {587, 276}}};
    case PiperView::Anions:
        return {{{318, 433}, {409, 587}}, {{409, 587}, {228, 900}}, {{409, 587}, {767, 587}}};
    case PiperView::Global:
        return {{{79, 845}, {302, 845}},  {{302, 845}, {371, 726}}, {{334, 897}, {302, 845}},
                {{896, 812}, {704, 812}}, {{704, 812}, {655, 899}}, {{640, 700}, {704, 812}},
                {{399, 676}, {515, 477}}, {{515, 477}, {614, 654}}};
    }
    // Reached only for a value outside PiperView, which gives no lines.
    return {};
}

std::string titleForChoices(std::string title, CationChoice cations, AnionChoice anions)
{
    // Checks whether the title already ends with the marker, so repeated calls neither add it
    // twice nor strip text that isn't the marker.
    const bool marked = title.size() >= kModifiedTitle.size() &&
                        std::string_view(title).substr(title.size() - kModifiedTitle.size()) ==
                            kModifiedTitle;
    const bool usual = cations == CationChoice::CaMg && anions == AnionChoice::ClSo4;
    // Example: a title T with NaKMg becomes T plus the marker. It stays so on later calls and
    // returns to T once the choices are back to CaMg and ClSo4.
    if (usual && marked)
        title.resize(title.size() - kModifiedTitle.size());
    else if (!usual && !marked)
        title += kModifiedTitle;
    return title;
}

std::string cationCaptionWhenChosen(const std::string& caption, const std::string& languageText)
{
    // The language text replaces only an empty or default caption, so a caption the user has typed
    // is kept. An empty language text never replaces anything.
    if (languageText.empty() || (!caption.empty() && caption != kDefaultCationCaption))
        return caption;
    return languageText;
}

} // namespace vsq::diagrams
