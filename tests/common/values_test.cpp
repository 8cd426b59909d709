/*
 * Pins down the conversion, text and bounds rules of the value types that the rest of the program
 * computes with. Failing operations throw a Failure, and failureNumber turns that into a plain
 * number so that good and bad cases fit in one table.
 */
#include "common/values/checked_array.h"
#include "common/values/variant.h"
#include "tests/common/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Gives 0 when nothing was thrown. An exception of another type isn't caught here and fails the
// test.
int failureNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.number();
    }
    return 0;
}

TEST(VariantConversion, IntegerRoundsHalfToEvenAndOverflows) {
    struct Case { Variant in; int expected; int error; };
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 rounds
    // to 32768 and overflows (6). An empty Variant gives 0, but a null one fails with 94.
    const Case cases[] = {
        {Variant(2.5), 2, 0}, {Variant(3.5), 4, 0}, {Variant(-2.5), -2, 0}, {Variant(" 12 "), 12, 0},
        {Variant(32767.4), 32767, 0}, {Variant(32767.5), 0, 6}, {Variant(int32_t(-32769)), 0, 6},
        {Variant("abc"), 0, 13}, {Variant(""), 0, 13}, {Variant(true), -1, 0}, {Variant(), 0, 0},
        {Variant::null(), 0, 94},
    };
    for (const auto& c : cases) {
        int16_t got = 0;
        EXPECT_EQ(failureNumber([&] { got = c.in.toInteger(); }), c.error) << c.in.typeName().toStdString();
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VariantConversion, TextAndStr) {
    EXPECT_EQ(Variant(int16_t(5)).toString(), "5");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(0.5).toString(), "0.5");
    EXPECT_EQ(Variant(1e16).toString(), "1E+16");
    // Str keeps a leading place for the sign, blank unless the number is negative; toString
    // doesn't.
    EXPECT_EQ(Str(Variant(int16_t(5))), " 5");
    EXPECT_EQ(Str(Variant(int16_t(-5))), "-5");
    EXPECT_EQ(Str(Variant(0.0)), " 0");
    EXPECT_TRUE(isNumericText(" -12.5 "));
    EXPECT_TRUE(isNumericText("+3"));
    EXPECT_FALSE(isNumericText("1 2"));
    EXPECT_FALSE(isNumericText(""));
    EXPECT_FALSE(isNumericText("12a"));
}

TEST(CheckedArrays, OutOfRangeIsSubscriptError) {
    // Both bounds belong to the array, so 0 and 6 are the nearest indexes that fail.
    CheckedArray<int, 1, 5> a;
    a(1) = 3;
    EXPECT_EQ(a(1), 3);
    EXPECT_EQ(failureNumber([&] { a(6) = 1; }), 9);
    EXPECT_EQ(failureNumber([&] { a(0) = 1; }), 9);
    EXPECT_EQ(failureNumber([] { addInteger(32767, 1); }), 6);
    EXPECT_EQ(failureNumber([] { divideInteger(1, 0); }), 11);

    VariantArray grid({{0, 2}, {0, 0}});
    grid.at({2, 0}) = Variant("x");
    EXPECT_EQ(grid.at({2, 0}).toString(), "x");
    EXPECT_EQ(failureNumber([&] { grid.at({3, 0}); }), 9);
    // Dimensions count from 1: this is the first one, 0 to 2.
    EXPECT_EQ(grid.ubound(1), 2);
}

}  // namespace
