// The polar method for normal random numbers.
#include "random_source.h"

#include <cmath>

namespace vsq::engine {

// Each accepted point gives two normals; the second is kept unscaled and multiplied by the sigma
// of the next call.
long double PolarNormalSource::normal(long double sigma)
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare * sigma;
    }
    std::uniform_real_distribution<long double> uniform(-1.0L, 1.0L);
    long double u, v, s;
    do {
        u = uniform(m_generator);
        v = uniform(m_generator);
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const long double factor = std::sqrt(-2 * std::log(s) / s);
    m_spare = v * factor;
    m_hasSpare = true;
    return u * factor * sigma;
}

} // namespace vsq::engine
