/*
 * Checks the plain conversions between macro text and integers or truth values, and the cut that
 * keeps a value within VALUE_LIMIT characters.
 */
#include <gtest/gtest.h>

#include <climits>

#include "macro/values.hpp"

TEST(Values, TextToIntegerReadsTheLeadingNumber) {
    // Blanks and signs may precede the digits, and text without a number gives 0. Too large a
    // number wraps: 4294967297 is 2^32 + 1 and gives 1.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"-+5", -5}, {"3.9", 3},
                 {"  \t-42", -42}, {"+7", 7}, {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN}, {"4294967297", 1}};
    for (const Case& c : cases) EXPECT_EQ(text_to_integer(c.text), c.value) << c.text;
}

TEST(Values, TruthFollowsTheFirstCharacterThenTheNumber) {
    EXPECT_TRUE(truth_of("TRUE"));
    EXPECT_TRUE(truth_of("Txyz"));
    EXPECT_FALSE(truth_of("FALSE"));
    EXPECT_FALSE(truth_of("F1"));
    // Only capital T and F decide at once; lower-case true is read as a number, gives 0 and so is
    // false.
    EXPECT_FALSE(truth_of("true"));
    EXPECT_TRUE(truth_of("-1"));
    EXPECT_FALSE(truth_of(""));
    EXPECT_TRUE(truth_of("2"));
    EXPECT_STREQ(truth_text(true), "TRUE");
    EXPECT_STREQ(truth_text(false), "FALSE");
}

TEST(Values, IntegersRoundTripAndLongTextIsCut) {
    EXPECT_EQ(integer_to_text(INT_MIN), "-2147483648");
    EXPECT_EQ(text_to_integer(integer_to_text(-17)), -17);
    EXPECT_EQ(bounded_value(std::string(300, 'x')).size(), VALUE_LIMIT);
    EXPECT_EQ(bounded_value("short"), "short");
}
