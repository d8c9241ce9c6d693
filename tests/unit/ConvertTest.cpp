// The entry conversion: every accepted form, every failure and its message.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Convert.h"

namespace {

// Checks the text-to-integer conversion through its two entry points, TryStrToInt, which reports
// failure by its result, and StrToInt, which throws EConvertError. One table runs through both, so
// they must agree on each text. Separate tests cover the exception's message and very long input.
struct Case {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: the conversion fails
};

// Decimal texts must fit the signed 32-bit range, while hexadecimal ones may use all 32 bits and
// wrap: "$FFFFFFFF" is -1, yet "2147483648" fails. A minus sign negates the wrapped value, so
// "-$80000000" is INT32_MIN again. Spaces are accepted in front, not behind.
const Case kCases[] = {
    {"0", 0},
    {"100", 100},
    {"   100", 100},
    {"+7", 7},
    {"-7", -7},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"$64", 100},
    {"x64", 100},
    {"X64", 100},
    {"0x64", 100},
    {"0X64", 100},
    {"$aBcD", 0xABCD},
    {"-$10", -16},
    {"+$10", 16},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"$000000001", 1},
    {"0000000000000000000000042", 42},
    {" -0x1", -1},
    // failures
    {"", std::nullopt},
    {" ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"-$", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"-+1", std::nullopt},
    {"++1", std::nullopt},
    {"100 ", std::nullopt},
    {"\t100", std::nullopt},
    {"1 0", std::nullopt},
    {"abc", std::nullopt},
    {"12a", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"$-1", std::nullopt},
    {"$ 1", std::nullopt},
    {"0x$1", std::nullopt},
    {"$G", std::nullopt},
    {"1.5", std::nullopt},
    {"١٢", std::nullopt},   // Arabic-Indic digits are not decimal digits here
    {"１２", std::nullopt},  // nor are full-width ones
    {"сто", std::nullopt},
};

TEST(EntryConversion, AcceptsAndRejectsEachForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // No case expects 12345, so a success that left the value unset would be noticed.
    std::int32_t value = 12345;
    const bool ok = TryStrToInt(c.text, value);
    ASSERT_EQ(ok, c.value.has_value());
    if (c.value) {
      EXPECT_EQ(value, *c.value);
      EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
  }
}

TEST(EntryConversion, FailureMessageQuotesTheWholeText) {
  // The last text holds a NUL in the middle. Its literal is split so that the 2 is not read as
  // part of the octal escape, and the explicit length 3 keeps the characters from the NUL on.
  const std::string kTexts[] = {"abc", "", "100 ", "  -x", "снег", std::string("1\0" "2", 3)};
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text);
    try {
      StrToInt(text);
      FAIL() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
  }
}

TEST(EntryConversion, LongTextsFailWithoutOverflow) {
  EXPECT_THROW(StrToInt(std::string(100000, '9')), EConvertError);
  EXPECT_THROW(StrToInt("$" + std::string(100000, 'F')), EConvertError);
  // Leading zeros must not count towards overflow, however many there are: the limit is on the
  // value, not on the number of digits.
  EXPECT_EQ(StrToInt(std::string(100000, '0') + "5"), 5);
  EXPECT_EQ(StrToInt("$" + std::string(100000, '0') + "5"), 5);
}

}  // namespace
