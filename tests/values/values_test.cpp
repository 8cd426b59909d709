/*
 * Checks how Variant values convert to numbers and text, and how the arrays and integer helpers
 * react to values out of range. Trouble is signalled by a thrown Failure, which failureNumber
 * turns into a plain number, so that a table row can hold input, expected result and expected
 * error side by side. The tests share no state.
 */
#include "values/checked_array.h"
#include "values/variant.h"
#include "tests/common/qt_printers.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Gives 0 when f returns normally, so 0 in the tables stands for no failure. An exception of
// another type is not caught here and fails the test.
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
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and overflows with 6. An empty Variant counts as 0, but empty text gives 13
    // and Null gives 94.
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
    // Str keeps a place for the sign: a blank before 5, the minus before -5. toString adds no such
    // blank.
    EXPECT_EQ(Str(Variant(int16_t(5))), " 5");
    EXPECT_EQ(Str(Variant(int16_t(-5))), "-5");
    EXPECT_EQ(Str(Variant(0.0)), " 0");
    EXPECT_TRUE(isNumericText(" -12.5 "));
    EXPECT_TRUE(isNumericText("+3"));
    EXPECT_FALSE(isNumericText("1 2"));
    EXPECT_FALSE(isNumericText(""));
    EXPECT_FALSE(isNumericText("12a"));
}

// isNumericText says whether a text converts to a number, exactly as the conversion of a
// String Variant decides it: blanks around, sign, decimal point, exponent, no other digits.
TEST(VariantConversion, NumericTextAgreesWithTheConversion) {
    struct Case { QString text; bool numeric; };
    // ASCII whitespace may surround a number, the no-break space U+00A0 may not. 1e999 has the
    // right form and is still refused, as it exceeds the range of a double.
    const Case cases[] = {
        {"30", true}, {" -12.5 ", true}, {"\t+3\n", true}, {"1.", true}, {".5", true}, {"+.5e-3", true},
        {"1E+16", true}, {"1.e5", true}, {"007", true}, {"\v1\f\r", true}, {QString(QChar(0x00A0)) + "4", false},
        {"", false}, {" ", false}, {".", false}, {"+", false}, {"-.", false}, {"e5", false}, {".e5", false},
        {"1e", false}, {"1e+", false}, {"1 2", false}, {"12a", false}, {"--1", false}, {"1..2", false},
        {"1e999", false}, {"0x10", false}, {"True", false}, {QString(QChar(0x0663)), false},
        {QStringLiteral("1,5"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNumericText(c.text), c.numeric) << c.text.toStdString();
        if (c.text.trimmed().compare("True", Qt::CaseInsensitive) == 0) continue;
        EXPECT_EQ(failureNumber([&] { Variant(c.text).toDouble(); }) == 0, c.numeric) << c.text.toStdString();
    }
}

TEST(VariantConversion, LongByteBooleanAndDoubleFollowTheSameRules) {
    struct Case { const char* what; std::function<double()> convert; double expected; int error; };
    // The lambdas return double so that one table can hold several target types; a bool arrives as
    // 1, where toInteger gives -1 for True. At the edges, -2147483648.5 rounds to the even
    // -2147483648 and fits, while 255.5 rounds to 256 and overflows a byte.
    const Case cases[] = {
        {"CLng 2.5", [] { return Variant(2.5).toLong(); }, 2, 0},
        {"CLng -2147483648.5", [] { return Variant(-2147483648.5).toLong(); }, -2147483648.0, 0},
        {"CLng 2147483647.5", [] { return Variant(2147483647.5).toLong(); }, 0, 6},
        {"CByte 254.5", [] { return Variant(254.5).toByte(); }, 254, 0},
        {"CByte 255.5", [] { return Variant(255.5).toByte(); }, 0, 6},
        {"CByte -1", [] { return Variant(int16_t(-1)).toByte(); }, 0, 6},
        {"CBool text", [] { return Variant(" true ").toBoolean(); }, 1, 0},
        {"CBool 0.0 text", [] { return Variant("0.0").toBoolean(); }, 0, 0},
        {"CBool 0.5", [] { return Variant(0.5f).toBoolean(); }, 1, 0},
        {"CBool abc", [] { return Variant("abc").toBoolean(); }, 0, 13},
        {"CDbl text", [] { return Variant(" -1.5e2 ").toDouble(); }, -150, 0},
        {"CDbl False", [] { return Variant(false).toDouble(); }, 0, 0},
        {"CDbl array", [] { return Variant(VariantArray::ofValues({1})).toDouble(); }, 0, 13},
        {"CSng 1e39", [] { return Variant(1e39).toSingle(); }, 0, 6},
        {"CInt 1e5 text", [] { return Variant("1e5").toInteger(); }, 0, 6},
    };
    for (const Case& c : cases) {
        double got = 0;
        EXPECT_EQ(failureNumber([&] { got = c.convert(); }), c.error) << c.what;
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
    // Text forms of the floating types: 7 and 15 significant digits, exponent as E+nn.
    EXPECT_EQ(Variant(123456789.0f).toString(), "1.234568E+08");
    EXPECT_EQ(Variant(1.0 / 3).toString(), "0.333333333333333");
    EXPECT_EQ(Variant(0.00001).toString(), "1E-05");
    EXPECT_EQ(Str(Variant(12.5f)), " 12.5");
    EXPECT_EQ(Str(Variant(" 30")), " 30");  // numeric text is converted first
    EXPECT_EQ(failureNumber([] { Str(Variant("x")); }), 13);
}

TEST(CheckedArrays, OutOfRangeIsSubscriptError) {
    CheckedArray<int, 1, 5> a;
    a(1) = 3;
    EXPECT_EQ(a(1), 3);
    EXPECT_EQ(failureNumber([&] { a(6) = 1; }), 9);
    EXPECT_EQ(failureNumber([&] { a(0) = 1; }), 9);
    EXPECT_EQ(failureNumber([] { addInteger(32767, 1); }), 6);
    EXPECT_EQ(failureNumber([] { divideInteger(1, 0); }), 11);

    // Each pair is the lower and upper bound of one dimension: the first index runs from 0 to 2,
    // the second can only be 0.
    VariantArray grid({{0, 2}, {0, 0}});
    grid.at({2, 0}) = Variant("x");
    EXPECT_EQ(grid.at({2, 0}).toString(), "x");
    EXPECT_EQ(failureNumber([&] { grid.at({3, 0}); }), 9);
    // ubound counts dimensions from 1, so this is the upper bound of the first pair.
    EXPECT_EQ(grid.ubound(1), 2);
}

}  // namespace
