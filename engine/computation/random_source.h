// Normal random numbers for the uncertainties of the BCa correction; replaceable in tests.
#pragma once

#include <cstdint>
#include <random>

namespace vsq::engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A normal random number of mean 0 and standard deviation `sigma`.
    virtual long double normal(long double sigma) = 0;
};

// The polar (Marsaglia) method on a uniform generator.
class PolarNormalSource final : public RandomSource {
public:
    explicit PolarNormalSource(std::uint64_t seed) : m_generator(seed) {}
    long double normal(long double sigma) override;

private:
    std::mt19937_64 m_generator;
    bool m_hasSpare = false;
    long double m_spare = 0;
};

} // namespace vsq::engine
