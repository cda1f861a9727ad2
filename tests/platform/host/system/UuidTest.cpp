/*
 * Makes 64 random UUIDs and checks that each has the 8-4-4-4-12 layout in upper case and that no
 * two are equal.
 */
#include "platform/host/system/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(UuidTest, RandomUuidsAreVersionFourInUpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string uuid = MakeRandomUuid();
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        for (size_t at = 0; at < uuid.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23) {
                EXPECT_EQ(uuid[at], '-') << uuid;
            } else {
                EXPECT_NE(std::string_view("0123456789ABCDEF").find(uuid[at]), std::string_view::npos) << uuid;
            }
        }
        // Index 14 opens the third group and holds the version.
        EXPECT_EQ(uuid[14], '4') << uuid;
        // Index 19 opens the fourth group. Its top two bits are the variant, binary 10, which
        // leaves only 8, 9, A or B.
        EXPECT_NE(std::string_view("89AB").find(uuid[19]), std::string_view::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
