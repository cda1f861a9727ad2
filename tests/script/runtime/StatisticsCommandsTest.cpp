// The statistics commands by a table: each raises its own counter in the
// save record's statistics section by its argument (or by one) and
// nothing else, a negative amount adds nothing, and the warehouse lock
// count reads back.

#include "script/runtime/StatisticsCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

// The layout's own numbers: the statistics section's start in the save
// record and each counter's offset and width in it.
constexpr uint32_t kStatsSection = 472;

uint8_t* Stats() { return SaveGameRecord().bytes + kStatsSection; }

class StatisticsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() { std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0}); }
};

TEST_F(StatisticsCommandsTest, EachCommandRaisesItsOwnCounterOnly) {
    using namespace record_bytes;
    struct sCase {
        const char* name;
        void (*add)();
        uint32_t offset;
        uint32_t width;
        uint32_t after;
    };
    const sCase cases[] = {
        {"world scripts' total A", [] { AddStatisticA(25); }, 44, 4, 25},
        {"world scripts' total B", [] { AddStatisticB(26); }, 104, 4, 26},
        {"race results", [] { AddRaceResultStatistic(500); }, 52, 4, 500},
        {"taxi fares", [] { AddTaxiFareStatistic(37); }, 68, 4, 37},
        {"activity earnings", [] { AddActivityEarnings(1200); }, 64, 4, 1200},
        {"a supply box", [] { CountSupplyBoxFound(); }, 198, 4, 1u << 24},
        {"a lock", [] { CountLockSmashed(); }, 202, 4, 1u << 24},
        {"a target", [] { CountTargetHit(); }, 88, 4, 1},
        {"a negative amount", [] { AddTaxiFareStatistic(-37); }, 68, 4, 0},
        {"a zero amount", [] { AddActivityEarnings(0); }, 64, 4, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        c.add();
        const uint32_t value = c.width == 4 ? Read32(Stats() + c.offset) : Read16(Stats() + c.offset);
        EXPECT_EQ(value, c.after);
        uint32_t others = 0;
        for (uint32_t i = 0; i < kSaveStatsSize; ++i) {
            if (i < c.offset || i >= c.offset + c.width) others += Stats()[i];
        }
        EXPECT_EQ(others, 0u) << "nothing else moved";
    }
}

TEST_F(StatisticsCommandsTest, TheLockCountReadsBackAndAddsUp) {
    EXPECT_EQ(GetLocksSmashed(), 0);
    for (int32_t i = 0; i < 3; ++i) CountLockSmashed();
    EXPECT_EQ(GetLocksSmashed(), 3);
    AddRaceResultStatistic(100);
    AddRaceResultStatistic(50);
    EXPECT_EQ(record_bytes::Read32(Stats() + 52), 150u);
}

}  // namespace
