/*
 * Checks the binary codec for dynamic values, method calls and replies in both directions: values
 * come back equal and of the same kind, the bytes match a layout built by hand, and damaged input
 * is refused with an error text. Encoded gives the tests a value's bytes, U32 writes counts and
 * lengths into handmade messages, and Nested builds lists at and beyond the depth limit. The
 * helpers keep no state between tests.
 */
#include "platform/host/vellum/MethodCodec.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Map = cDynamicValue::Map;
using List = cDynamicValue::List;

std::vector<uint8_t> Encoded(const cDynamicValue& value) {
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_TRUE(cStandardMethodCodec::EncodeValue(value, bytes));
    return bytes;
}

// Little-endian fields, written from the layout.
void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Wraps the integer 1 in depth lists: Nested(0) is 1 itself and Nested(2) is [[1]].
cDynamicValue Nested(int depth) {
    cDynamicValue value = 1;
    for (int i = 0; i < depth; ++i) value = List{value};
    return value;
}

TEST(MethodCodecTest, ValuesOfEveryKindRoundTrip) {
    const cDynamicValue values[] = {
        cDynamicValue(),
        true,
        false,
        int64_t{0},
        std::numeric_limits<int64_t>::min(),
        std::numeric_limits<int64_t>::max(),
        3.0,
        -0.5,
        std::numeric_limits<double>::infinity(),
        "",
        "text with \xC3\xA9",
        List{},
        Map{},
        List{1, 1.0, "1", true, cDynamicValue()},
        Map{{"a", List{Map{{"b", 2}}, 2.5}}, {"", cDynamicValue()}, {"z", Map{{"y", "x"}}}},
        Nested(static_cast<int>(cStandardMethodCodec::kMaxDepth)),
    };
    for (const cDynamicValue& value : values) {
        std::string error;
        const std::optional<cDynamicValue> decoded = cStandardMethodCodec::DecodeValue(Encoded(value), error);
        ASSERT_TRUE(decoded) << value.Describe() << ": " << error;
        EXPECT_EQ(*decoded, value);
        // The kind is compared too, so an integer that came back as a double would fail even if
        // the two counted as equal.
        EXPECT_EQ(decoded->Kind(), value.Kind());
    }
    // Integers and doubles stay apart.
    EXPECT_NE(Encoded(3), Encoded(3.0));
}

TEST(MethodCodecTest, TheByteLayout) {
    std::vector<uint8_t> expected{7};  // a map of one pair
    U32(expected, 1);
    // This second 1 is the length of the key, which is written without a type tag of its own.
    U32(expected, 1);
    expected.push_back('k');
    expected.push_back(6);  // a list of an integer and a double
    U32(expected, 2);
    // Tag 3, then -2 as eight bytes of two's complement, lowest byte first. The double below has
    // the same byte order, so 0x3FF8000000000000 ends in 0xF8, 0x3F.
    expected.insert(expected.end(), {3, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    expected.insert(expected.end(), {4, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});  // 1.5
    EXPECT_EQ(Encoded(Map{{"k", List{-2, 1.5}}}), expected);

    std::vector<uint8_t> call;
    ASSERT_TRUE(cStandardMethodCodec::EncodeCall({"m", cDynamicValue()}, call));
    // A call is two values back to back with nothing around them: the method name as tagged text,
    // then the argument, here a null of one byte.
    std::vector<uint8_t> expectedCall{5};
    U32(expectedCall, 1);
    expectedCall.insert(expectedCall.end(), {'m', 0});
    EXPECT_EQ(call, expectedCall);
}

TEST(MethodCodecTest, CallsAndRepliesRoundTrip) {
    std::string error;
    std::vector<uint8_t> bytes;
    const sMethodCall call{"LegalScreen.setState", Map{{"heading", "Hi"}}};
    ASSERT_TRUE(cStandardMethodCodec::EncodeCall(call, bytes));
    EXPECT_EQ(cStandardMethodCodec::DecodeCall(bytes, error), call);

    const sMethodReply replies[] = {
        sMethodReply::Success(cDynamicValue()),
        sMethodReply::Success(List{1, 2}),
        sMethodReply::Failure({"code", "message", Map{{"x", 1}}}),
        sMethodReply::Failure({"code", std::nullopt, {}}),
        sMethodReply::NotImplemented(),
    };
    for (const sMethodReply& reply : replies) {
        // Emptied each time so that a decode sees the bytes of its own reply and none from the
        // round before.
        bytes.clear();
        ASSERT_TRUE(cStandardMethodCodec::EncodeReply(reply, bytes));
        EXPECT_EQ(cStandardMethodCodec::DecodeReply(bytes, error), reply) << error;
    }
    // Not implemented is the empty message, so an empty reply has a meaning, while an empty call
    // is refused. The && makes sure that bytes is looked at after the encoding.
    EXPECT_TRUE(cStandardMethodCodec::EncodeReply(sMethodReply::NotImplemented(), bytes = {}) && bytes.empty());
}

TEST(MethodCodecTest, EveryTruncationIsRefused) {
    std::vector<uint8_t> whole;
    ASSERT_TRUE(cStandardMethodCodec::EncodeCall(
        {"method", Map{{"a", List{1, 2.0, "three", Map{{"b", true}}}}, {"c", cDynamicValue()}}}, whole));
    // The nested message makes the cuts fall inside tags, lengths, text and numbers alike. Length
    // 0 is included.
    for (size_t length = 0; length < whole.size(); ++length) {
        // A copy of exactly that length, so ASan sees any read past it.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
        std::string error;
        EXPECT_FALSE(cStandardMethodCodec::DecodeCall(cut, error)) << length;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MethodCodecTest, MalformedMessagesAreRefused) {
    const auto refused = [](std::vector<uint8_t> bytes) {
        std::string error;
        const bool failed = !cStandardMethodCodec::DecodeValue(bytes, error);
        // A refusal needs both: no value and a reason in error.
        return failed && !error.empty();
    };
    std::vector<uint8_t> oversizedText{5};
    // The claimed length is the largest a 32-bit field can hold, with one byte behind it, so it
    // has to be checked against what is left.
    U32(oversizedText, 0xFFFFFFFF);
    oversizedText.push_back('x');
    EXPECT_TRUE(refused(oversizedText));
    std::vector<uint8_t> oversizedList{6};
    U32(oversizedList, 1000000);
    oversizedList.push_back(0);
    EXPECT_TRUE(refused(oversizedList));
    std::vector<uint8_t> oversizedMap{7};
    // Two pairs are claimed, but the bytes hold one: a key of length 0 and a null.
    U32(oversizedMap, 2);
    U32(oversizedMap, 0);
    oversizedMap.push_back(0);
    EXPECT_TRUE(refused(oversizedMap));
    EXPECT_TRUE(refused({9}));        // unknown tag
    EXPECT_TRUE(refused({0, 0}));     // left-over byte
    EXPECT_TRUE(refused({}));         // nothing at all
    // Complete and well formed but for the key k, which appears twice.
    std::vector<uint8_t> repeated{7};
    U32(repeated, 2);
    for (int i = 0; i < 2; ++i) {
        U32(repeated, 1);
        repeated.insert(repeated.end(), {'k', 0});
    }
    EXPECT_TRUE(refused(repeated));

    // One level deeper than allowed, in the bytes and in the encoder.
    std::vector<uint8_t> deep;
    // The <= makes kMaxDepth + 1 lists, each a tag and a count of 1, around a null. The round trip
    // test covers the deepest nesting that is still accepted.
    for (uint32_t i = 0; i <= cStandardMethodCodec::kMaxDepth; ++i) {
        deep.push_back(6);
        U32(deep, 1);
    }
    deep.push_back(0);
    EXPECT_TRUE(refused(deep));
    std::vector<uint8_t> out{42};
    EXPECT_FALSE(cStandardMethodCodec::EncodeValue(Nested(cStandardMethodCodec::kMaxDepth + 1), out));
    // A failed encoding leaves the caller's buffer as it was, with no half-written value in it.
    EXPECT_EQ(out, std::vector<uint8_t>{42});

    std::string error;
    std::vector<uint8_t> notText;
    // Two complete values, but the first is an integer where a call needs its method name as text.
    ASSERT_TRUE(cStandardMethodCodec::EncodeValue(5, notText));
    notText.push_back(0);
    EXPECT_FALSE(cStandardMethodCodec::DecodeCall(notText, error));
    EXPECT_FALSE(cStandardMethodCodec::DecodeReply(std::vector<uint8_t>{2, 0}, error));
}

}  // namespace
