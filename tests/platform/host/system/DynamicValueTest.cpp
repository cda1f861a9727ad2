/*
 * Checks which kind a cDynamicValue takes from each C++ type, and the text that Describe() prints
 * for it.
 */
#include "platform/host/system/DynamicValue.h"

#include <gtest/gtest.h>

namespace {

TEST(DynamicValueTest, IntegersAndDoublesStayApart) {
    const cDynamicValue integer = 3;
    const cDynamicValue real = 3.0;
    EXPECT_EQ(integer.Kind(), cDynamicValue::eKind::Integer);
    EXPECT_EQ(real.Kind(), cDynamicValue::eKind::Double);
    EXPECT_NE(integer, real);
    // The accessors do not convert: asking for another kind gives a null pointer, so callers must
    // check before dereferencing.
    EXPECT_EQ(integer.AsDouble(), nullptr);
    EXPECT_EQ(*real.AsDouble(), 3.0);
    EXPECT_EQ(*cDynamicValue(int64_t{-9}).AsInteger(), -9);
    EXPECT_EQ(cDynamicValue(true).Kind(), cDynamicValue::eKind::Boolean);
    // A string literal could also convert to bool through its pointer, so this guards the choice
    // of Text.
    EXPECT_EQ(cDynamicValue("t").Kind(), cDynamicValue::eKind::Text);
    EXPECT_TRUE(cDynamicValue().IsNull());
    EXPECT_TRUE(cDynamicValue(nullptr).IsNull());
}

TEST(DynamicValueTest, ThePrintedForm) {
    // Doubles keep a ".0" so that 3.0 cannot be read as the integer 3. Map keys print in sorted
    // order, "a" before "b" here, whatever the order of insertion.
    const std::pair<cDynamicValue, const char*> cases[] = {
        {cDynamicValue(), "null"},
        {true, "true"},
        {int64_t{-12}, "-12"},
        {3.0, "3.0"},
        {0.05, "0.05"},
        {1e300, "1e+300"},
        {"a \"q\"\n", R"("a \"q\"\n")"},
        {cDynamicValue::List{1, "x", cDynamicValue::List{}}, R"([1, "x", []])"},
        {cDynamicValue::Map{{"b", 2.5}, {"a", cDynamicValue::Map{}}}, R"({"a": {}, "b": 2.5})"},
    };
    for (const auto& [value, printed] : cases) EXPECT_EQ(value.Describe(), printed);
}

}  // namespace
