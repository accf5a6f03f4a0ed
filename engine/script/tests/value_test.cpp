/*
 * Pins how numbers, strings, booleans, undefined and null convert into one another, with the SWF
 * version deciding many of the results. The cases call the conversion functions directly, without
 * a VM or host, so a failure here points at the conversion itself and not at script execution.
 * Most are tables of input, version and expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/script/value.h"

namespace engine::script {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Text has at most 15 significant digits, so 0.1 + 0.2 prints as 0.3. Exponents start at 1e15 on
// the large side and at 1e-6 on the small side. The largest double ends in 31 where rounding to
// nearest would give 32, so a plain 15-digit printf does not pass.
TEST(NumberToString, FormatsAsFlashPlayer) {
  struct Case {
    double n;
    const char* text;
  } cases[] = {
      {0, "0"}, {-0.0, "0"}, {1, "1"}, {-42, "-42"}, {0.5, "0.5"}, {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {123456789012345, "123456789012345"},
      {1e15, "1e+15"}, {-1e15, "-1e+15"}, {1e21, "1e+21"}, {1.5e300, "1.5e+300"},
      {0.00001, "0.00001"}, {0.0000152587890625, "0.0000152587890625"}, {0.000001, "1e-6"},
      {1.9073486328125e-6, "1.9073486328125e-6"}, {-1.19209289550781e-7, "-1.19209289550781e-7"},
      {4294967296, "4294967296"}, {3.14159265358979, "3.14159265358979"},
      {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"},
      {std::numeric_limits<double>::max(), "1.79769313486231e+308"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberToString(c.n), c.text) << c.n;
}

TEST(NumberToString, Radix) {
  EXPECT_EQ(numberToString(255, 16), "ff");
  EXPECT_EQ(numberToString(-255, 2), "-11111111");
  // A radix other than 10 drops the fraction, so 35.9 becomes 35, the digit z; radix 10 keeps it.
  EXPECT_EQ(numberToString(35.9, 36), "z");
  EXPECT_EQ(numberToString(12.5, 10), "12.5");
}

// Version 4 reads a leading number and falls back to 0, where later versions want the whole text
// to fit. Hex and octal start with version 6 and need their prefix at the very start: "017" is 8 +
// 7 = 15, but " 017" is 17, and "018" is decimal because 8 is no octal digit. Hex wraps to a
// signed 32-bit value, which makes 0xFFFFFFFF -1.
TEST(StringToNumber, DependsOnVersion) {
  struct Case {
    const char* text;
    int version;
    double n;  // NaN compares by isnan
  } cases[] = {
      {"", 4, 0}, {"", 5, kNaN}, {"", 7, kNaN},
      {"12abc", 4, 12}, {"12abc", 6, kNaN}, {"abc", 4, 0}, {"abc", 7, kNaN},
      {"  42", 6, 42}, {"42  ", 6, kNaN}, {"-1.5e3", 6, -1500}, {".5", 7, 0.5}, {"5.", 7, 5},
      {"0x1F", 6, 31}, {"0xFFFFFFFF", 7, -1}, {"0x", 6, kNaN}, {"1e", 7, kNaN}, {"+7", 6, 7},
      {"Infinity", 7, kNaN}, {"0x1F", 5, kNaN}, {"0x-1F", 7, -31}, {"-0x1F", 7, kNaN}, {" 0x1F", 7, kNaN},
      {"017", 6, 15}, {"017", 5, 17}, {" 017", 7, 17}, {"018", 7, 18}, {"017.5", 7, 17.5},
  };
  for (const Case& c : cases) {
    double n = stringToNumber(c.text, c.version);
    if (std::isnan(c.n)) EXPECT_TRUE(std::isnan(n)) << c.text << " v" << c.version;
    else EXPECT_EQ(n, c.n) << c.text << " v" << c.version;
  }
}

TEST(PrimitiveConversions, UndefinedAndNullDependOnVersion) {
  EXPECT_EQ(primitiveToString(Value(), 6), "");
  EXPECT_EQ(primitiveToString(Value(), 7), "undefined");
  EXPECT_EQ(primitiveToString(Value::null(), 6), "null");
  EXPECT_EQ(primitiveToNumber(Value(), 6), 0);
  EXPECT_TRUE(std::isnan(primitiveToNumber(Value(), 7)));
  EXPECT_EQ(primitiveToNumber(Value::null(), 6), 0);
  EXPECT_TRUE(std::isnan(primitiveToNumber(Value::null(), 7)));
  EXPECT_EQ(primitiveToString(Value(true), 6), "true");
  EXPECT_EQ(primitiveToNumber(Value(true), 5), 1);
}

// Up to version 6 a string counts by its numeric value, so "abc" is NaN and false; from 7 any
// non-empty string is true, even "0".
TEST(PrimitiveConversions, BooleanOfStringsChangedInVersion7) {
  struct Case {
    const char* text;
    bool v6, v7;
  } cases[] = {{"", false, false}, {"0", false, true}, {"1", true, true}, {"abc", false, true}, {"2.5", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(toBoolean(Value(c.text), 6), c.v6) << c.text;
    EXPECT_EQ(toBoolean(Value(c.text), 7), c.v7) << c.text;
  }
  EXPECT_FALSE(toBoolean(Value(kNaN), 7));
  EXPECT_TRUE(toBoolean(Value(-0.5), 7));
}

TEST(IntegerConversions, WrapModulo32Bits) {
  EXPECT_EQ(toInt32(4294967295.0), -1);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // one either.
  EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(toInt32(-1.9), -1);
  EXPECT_EQ(toInt32(kNaN), 0);
  EXPECT_EQ(toInt32(kInf), 0);
  EXPECT_EQ(toUint32(-1), 4294967295u);
}

}  // namespace
}  // namespace engine::script
