// One way for tests to compare numbers: a stated tolerance, and both values in the failure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace vsq::test {

// |actual - expected| <= tolerance, with both values and the tolerance in the message.
inline ::testing::AssertionResult near(long double actual, long double expected,
                                       long double tolerance)
{
    const long double difference = std::fabs(actual - expected);
    if (difference <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "actual " << static_cast<double>(actual) << ", expected "
           << static_cast<double>(expected) << ", difference " << static_cast<double>(difference)
           << " above the tolerance " << static_cast<double>(tolerance);
}

// The same with a tolerance relative to the expected value.
inline ::testing::AssertionResult nearRelative(long double actual, long double expected,
                                               long double relative)
{
    return near(actual, expected, std::fabs(expected) * relative);
}

} // namespace vsq::test
