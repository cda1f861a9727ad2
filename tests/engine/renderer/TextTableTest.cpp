#include "engine/renderer/TextTable.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct sWideCase {
    const char* name;
    std::string text;
    std::vector<uint16_t> expected;  // without the terminator
};

void PrintTo(const sWideCase& c, std::ostream* out) { *out << c.name; }

class WideFromAsciiTest : public ::testing::TestWithParam<sWideCase> {};

TEST_P(WideFromAsciiTest, ConvertsAndTerminates) {
    const sWideCase& c = GetParam();
    std::array<uint16_t, 32> buffer;
    buffer.fill(0xAAAA);
    const size_t written = WideFromAscii(c.text, buffer);
    ASSERT_EQ(written, c.expected.size());
    for (size_t i = 0; i < written; ++i) {
        EXPECT_EQ(buffer[i], c.expected[i]) << "unit " << i;
    }
    EXPECT_EQ(buffer[written], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideFromAsciiTest,
    ::testing::Values(
        sWideCase{"Plain", "FPS 30", {'F', 'P', 'S', ' ', '3', '0'}},
        sWideCase{"Empty", "", {}},
        sWideCase{"TwoByteSequence", "A\xC3\xA9" "B", {0x41, 0xFEEF, 0x42}},
        sWideCase{"ThreeByteSequence", "A\xE2\x80\x94" "B", {0x41, 0xFEEF, 0x42}},
        sWideCase{"LeadJustBelowThreeBytes", "\xD8\x80" "C", {0xFEEF, 0x43}},
        sWideCase{"LeadAtThreeBytes", "\xD9\x80\x80" "C", {0xFEEF, 0x43}},
        sWideCase{"SequenceCutByTheEnd", "A\xE2", {0x41, 0xFEEF}},
        sWideCase{"SequenceCutByATerminator", std::string("A\xE2\0Z", 4), {0x41, 0xFEEF}}),
    [](const ::testing::TestParamInfo<sWideCase>& info) { return std::string(info.param.name); });

TEST(WideFromAscii, StopsAtTheDestinationsEnd) {
    std::array<uint16_t, 4> buffer{};
    EXPECT_EQ(WideFromAscii("ABCDEFG", buffer), 3u);
    EXPECT_EQ(buffer[2], 'C');
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(WideFromAscii("ABC", std::span<uint16_t>()), 0u);
}

}  // namespace
