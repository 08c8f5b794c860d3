// The titration curve drawn whole on any canvas: the axes, the pKa levels, the indicator strips,
// the curve pH = f(v), the species fractions, and on demand the second derivative and the Gran
// quantity.
#pragma once

#include "titration_geometry.h"
#include "titration_options.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>

namespace vsq::diagrams {

// What the mouse reads at a place of the plot.
struct TitrationReading {
    double v = 0;     // the volume under the pointer, mL
    double pH = 0;    // the pH under the pointer
    double added = 0; // reagent volume at v, mL
    double simulatedPh = 0;
    std::array<double, 4> fractions{}; // of A, B, C, D at the pointer's pH, 0 to 1
};

class TitrationDiagram {
public:
    TitrationDiagramOptions& options() { return m_options; }
    const TitrationDiagramOptions& options() const { return m_options; }

    // Computes the curve and draws the whole diagram on `canvas`, `width` x `height` pixels, in
    // output mode `mode` ('P' adds a margin of 150 thousandths above). Options the simulation
    // cannot take leave the message in problem() and draw nothing but the background.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    // The curve of the last drawing; none before one or after a refused one.
    const std::optional<engine::TitrationCurve>& curve() const { return m_curve; }
    const std::string& problem() const { return m_problem; }

    TitrationAxes axes() const
    {
        return {m_options.simulation.volumeAxis, m_options.simulation.phAxis};
    }

    // The reading at a place given in thousandths (of the last drawing's curve, or of the
    // current options when there is none); none when the options are refused.
    std::optional<TitrationReading> readingAt(double x, double y) const;

private:
    TitrationDiagramOptions m_options;
    std::optional<engine::TitrationCurve> m_curve;
    std::string m_problem;
};

// "(12.500 ; 7.250)".
std::string positionCaption(double v, double pH);
// " pH(12.500)=7.250 ".
std::string simulatedCaption(double added, double pH);
// "42.5": a fraction as a percentage with one decimal.
std::string percentCaption(double fraction);

} // namespace vsq::diagrams
