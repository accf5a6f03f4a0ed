/*
 * Checks that whole numbers come out with one decimal and the separators of a named locale, or of
 * the user's own when none is given.
 */
#include <gtest/gtest.h>

#include "extractor/number_format.h"

namespace extractor {
namespace {

struct Case {
  const char* locale;
  std::uint64_t value;
  const char* text;
};

TEST(NumberFormat, OneDecimalWithTheLocalesGrouping) {
  // Grouping is not always by threes: en-IN turns 1234567 into 12,34,567.0, and de-DE swaps the
  // roles of point and comma.
  for (const Case& c :
       {Case{"en-US", 12345, "12,345.0"}, Case{"en-US", 0, "0.0"}, Case{"en-US", 999, "999.0"},
        Case{"en-US", 1234567890123, "1,234,567,890,123.0"}, Case{"de-DE", 1234567, "1.234.567,0"},
        Case{"en-IN", 1234567, "12,34,567.0"}, Case{"zh-CN", 12345, "12,345.0"}}) {
    EXPECT_EQ(OneDecimalFormat(c.locale)(c.value), c.text) << c.locale << " " << c.value;
  }
}

TEST(NumberFormat, UsersLocaleByDefault) {
  // The tests run with the Chinese locale.
  EXPECT_EQ(OneDecimalFormat()(12345), "12,345.0");
}

}  // namespace
}  // namespace extractor
