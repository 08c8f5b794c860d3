// The symbol of a group: a circle or a regular polygon, opaque or tinting, with an optional
// cross.
#pragma once

#include "colour_filter.h"

#include "platform/canvas/canvas.h"

#include "engine/groups/group_style.h"

#include <vector>

namespace vsq::diagrams {

// The vertices of a regular polygon of `vertices` corners about (centreX, centreY) with radius
// `radius` (all pixels): vertex k at angle k 2pi/n + phi + pi/2 + pi/n, phi = pi/n when tilted
// and 0 otherwise, each coordinate taken to the nearest integer with halves to even. Screen y
// grows downward, so an untilted triangle points up and an untilted square has level sides.
std::vector<platform::Point> polygonVertices(int centreX, int centreY, int radius, int vertices,
                                             bool tilted);

// Draws the group's symbol centred at (centreX, centreY) pixels on a drawing `drawingWidth`
// pixels wide (the style's sizes are thousandths of it): pen mode copy when "Plein" is set,
// mask otherwise; a circle for fewer than 3 or more than 49 vertices; the cross when "Croix"
// is set. Returns the radius in pixels.
int drawGroupSymbol(platform::Canvas& canvas, int centreX, int centreY,
                    const engine::GroupStyle& style, const SymbolColours& colours,
                    int drawingWidth);

} // namespace vsq::diagrams
