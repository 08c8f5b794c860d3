/*
 * Runs the titration simulation from its options, without any document. setAcidities fills the pKa
 * settings from a --acidities list. runTitration computes the curve and prints on out the starting
 * pH, each equivalence point and, when asked, the pH at a chosen volume. It then writes the curve
 * text and the plot when asked. The plot is drawn by a TitrationDiagram from the same options, not
 * from the computed curve.
 */
#include "titration_command.h"

#include "commands.h"
#include "picture_output.h"

#include "diagrams/titration/titration_diagram.h"

#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <sstream>

namespace vsq::cli {

std::optional<std::string> setAcidities(engine::TitrationOptions& options, const std::string& text)
{
    std::vector<double> values;
    std::stringstream in(text);
    // getline yields no field after a trailing comma, so "3," reads as one pKa, while an empty
    // middle field as in "3,,4" goes to the numeric test. Only '.' counts as the decimal
    // separator.
    for (std::string field; std::getline(in, field, ',');) {
        const std::string_view t = engine::trimmed(field);
        if (!engine::isNumeric(t, '.'))
            return "--acidities : <" + std::string(t) + "> n'est pas un pKa";
        values.push_back(static_cast<double>(engine::parseNumber(t, '.')));
    }
    // Everything is parsed before options is touched, so a bad list leaves the pKa settings as
    // they were.
    if (values.empty() || values.size() > options.acidities.size())
        return "--acidities : il faut de un à trois pKa séparés par des virgules";
    // The first entries are ticked with the values given. The remaining entries are unticked and
    // reset to kUntickedPKa, so a shorter list clears earlier choices.
    for (size_t i = 0; i < options.acidities.size(); ++i)
        options.acidities[i] = i < values.size() ? engine::Acidity{true, values[i]}
                                                 : engine::Acidity{false, engine::kUntickedPKa};
    return std::nullopt;
}

std::string titrationCurveText(const engine::TitrationCurve& curve)
{
    std::string text;
    for (const engine::EquivalencePoint& e : curve.equivalences)
        text += "# pHeq\t" + fixed6(e.added) + '\t' + fixed6(e.pH) + '\n';
    // Equivalence points come first, as lines starting with "#". Fractions are printed in per
    // cent, so 0.25 is written as 25.
    text += "v\tpH\t%A\t%B\t%C\t%D\td2\n";
    for (const engine::TitrationPoint& p : curve.points) {
        text += fixed6(p.added) + '\t' + fixed6(p.pH);
        for (double f : p.fractions)
            text += '\t' + fixed6(100 * f);
        text += '\t' + fixed6(p.d2) + '\n';
    }
    return text;
}

int runTitration(const TitrationCommand& command, std::FILE* out, std::FILE* err)
{
    const engine::TitrationOptions& o = command.options;
    // The negated test refuses NaN and infinities as well as negative volumes.
    if (command.at && !(std::isfinite(*command.at) && *command.at >= 0)) {
        std::fprintf(err, "vasquels-cli: --at : le volume ajouté doit être positif ou nul\n");
        return kExitUsage;
    }
    std::optional<platform::PictureFormat> format;
    // The plot type is checked before the curve is computed, so a bad extension fails with nothing
    // printed.
    if (!command.plot.empty() && !(format = pictureFormatOf(command.plot, err)))
        return kExitUsage;
    auto computed = engine::titrationCurve(o);
    if (!computed) {
        std::fprintf(err, "vasquels-cli: %s\n", computed.error().message.c_str());
        return kExitUsage;
    }
    const engine::TitrationCurve& curve = *computed;
    if (!curve.start.notice.empty())
        std::fprintf(err, "vasquels-cli: %s\n", curve.start.notice.c_str());

    // The curve's first point gives the starting read-out.
    const engine::TitrationPoint& first = curve.points.front();
    std::fprintf(out, "%s\n", engine::phReadOut(first.added, first.pH).c_str());
    for (const engine::EquivalencePoint& e : curve.equivalences)
        std::fprintf(out, "pHeq %s\n", engine::phReadOut(e.added, e.pH).c_str());
    if (command.at) {
        // The pH at --at comes from the content after that volume, with the curve's constants,
        // rather than from the sampled points.
        const double pH =
            engine::cellPh(o, curve.constants, engine::contentAfter(o, curve.start, *command.at));
        std::fprintf(out, "%s\n", engine::phReadOut(*command.at, pH).c_str());
    }

    if (!command.curveFile.empty() &&
        !writeOrSay(command.curveFile, titrationCurveText(curve), err))
        return kExitInput;
    if (format) {
        const std::unique_ptr<QGuiApplication> application = guiApplication();
        diagrams::TitrationDiagram diagram;
        diagram.options().simulation = o;
        const int side = pictureSide(100);
        const auto picture = renderOrSay(
            *format, side, command.plot,
            [&](platform::Canvas& canvas) { diagram.traite_canvas(canvas, 'F', side, side); }, err);
        // Either failure, in rendering or in writing, ends with kExitInput; by then the curve file
        // has already been written.
        if (!picture || !writeOrSay(command.plot, *picture, err))
            return kExitInput;
    }
    return kExitOk;
}

} // namespace vsq::cli
