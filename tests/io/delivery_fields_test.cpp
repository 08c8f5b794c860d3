// Dates, times and periods of the observatory delivery files.
#include "io/export/delivery_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::io {
namespace {

struct DateCase {
    const char* name;
    const char* date;
    const char* hour;
    const char* minute;
    const char* expectedDate;
    const char* expectedTime;
};

class DeliveryDateTimeTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DeliveryDateTimeTest, GivesTheDateAndTimeOfTheAnalysis)
{
    const DateCase& c = GetParam();
    const DeliveryDateTime when = deliveryDateTime(c.date, c.hour, c.minute);
    EXPECT_EQ(when.date, c.expectedDate);
    EXPECT_EQ(when.time, c.expectedTime);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryDateTimeTest,
    ::testing::Values(
        // The time of an ISO date wins over the "Heure" and "Minute" cells.
        DateCase{"IsoDateWithT", "2015-03-02T10:30:00", "9", "5", "2015-03-02", "10:30:00"},
        DateCase{"DayFirstHourOnly", "02/03/2015", "9", "", "02/03/2015", "09:00:00"},
        DateCase{"TwoDigitHourAndMinute", "02/03/2015", "14", "45", "02/03/2015", "14:45:00"},
        DateCase{"NoHourNoMinute", "02/03/2015", "", "", "02/03/2015", "00:00:00"},
        DateCase{"SpacesAroundCells", " 02/03/2015 ", " 7 ", " 3 ", "02/03/2015", "07:03:00"},
        // A date with a time of its own ("02/03/2015 10:30:00"): the time is taken from it.
        DateCase{"DateWithTimeOfDay", "02/03/2015 10:30:00", "9", "0", "02/03/2015", "10:30:00"},
        // Only two ":" make a time; one ":" leaves the date alone.
        DateCase{"OneColonIsNoTime", "02/03/2015 10:30", "8", "15", "02/03/2015 10:30", "08:15:00"},
        // A midnight part that no rule took (three ":") is cut from the date.
        DateCase{"MidnightCut", "02/03/2015 00:00:00:00", "6", "", "02/03/2015", "06:00:00"},
        DateCase{"EmptyDate", "", "", "", "", "00:00:00"}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST(DeliveryPeriod, DigitsOfANameInOrder)
{
    EXPECT_EQ(digitsOf("BDH_2015-2016_v2.CSV"), "201520162");
    EXPECT_EQ(digitsOf("analyses.vsq"), "");
}

TEST(DeliveryPeriod, EightAndSixDigitsShownAsAPeriod)
{
    EXPECT_EQ(periodText("20152016"), "2015-2016");
    EXPECT_EQ(periodText("201516"), "20-1516");
    EXPECT_EQ(periodText("2015"), "2015");
    EXPECT_EQ(periodText(""), "");
}

TEST(DeliveryPeriod, DateShapesTellIsoFromDayFirst)
{
    EXPECT_EQ(dateShape("2015-03-02"), "9999-99-99");
    EXPECT_EQ(dateShape("02/03/2015"), "99/99/9999");
    EXPECT_NE(dateShape("2015-03-02"), dateShape("02/03/2015"));
    EXPECT_EQ(dateShape("01/12/2016"), dateShape("02/03/2015"));
}

} // namespace
} // namespace vsq::io
