#include "frame_units.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

int nearestEven(double value)
{
    // Written out rather than left to std::nearbyint, whose result follows the rounding mode.
    // Values beyond the int range (a corrupt cell times a large factor) are held at its ends.
    if (!std::isfinite(value))
        return 0;
    value = std::clamp(value, -2.0e9, 2.0e9);
    const double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5)
        return static_cast<int>(rounded) + 1;
    if (fraction < 0.5)
        return static_cast<int>(rounded);
    const int low = static_cast<int>(rounded);
    return low % 2 == 0 ? low : low + 1;
}

} // namespace vsq::diagrams
