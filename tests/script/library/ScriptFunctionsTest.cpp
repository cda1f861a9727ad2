// The shared script functions: the arrow marker's heading, style and size,
// the weapon figures of the four armed types (and nothing for others or a
// dead ped), and the cover manager's rhythm setters skipping empty and dead
// slots while later peds keep the defaults.

#include "script/library/ScriptFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/core/Markers.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/WeaponInventory.h"
#include "script/library/CoverManager.h"
#include "script/runtime/PedHandle.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// Checks the shared script helpers against real markers, peds and a cover manager in the library
// test world. Each test calls a helper through a script handle and reads the result from the
// engine object behind it, so a helper that reports success without writing anything is caught.
// Weapon figures are partly random and are checked as ranges. The fixture also empties the global
// position list after each test, so that primitives do not carry over into the next one.
class ScriptFunctionsTest : public cLibraryWorldTest {
protected:
    void TearDown() override {
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        cLibraryWorldTest::TearDown();
    }
};

TEST_F(ScriptFunctionsTest, TheArrowMarkerPointsBackAlongItsHeading) {
    struct sCase {
        int32_t heading;
        int16_t angle;
    };
    // The angle is (heading - 180) * 182: 270 gives 90 * 182 = 16380 and 0 gives -32760, which
    // just fits in an int16_t.
    for (const sCase c : {sCase{180, 0}, sCase{270, static_cast<int16_t>(90 * 182)},
                          sCase{0, static_cast<int16_t>(-180 * 182)}}) {
        Marker marker;
        CreateMarker3DAt(marker, At(4, 5, 1), c.heading, 2, 8, 0);
        ASSERT_TRUE(marker.IsValid()) << c.heading;
        EXPECT_EQ(marker.Kind(), kMarkerTypeChevron);
        const auto* chevron = dynamic_cast<const sMarkerChevron*>(marker.GetPrimitive());
        ASSERT_NE(chevron, nullptr);
        EXPECT_EQ(chevron->heading, c.angle) << c.heading;
        EXPECT_EQ(chevron->style, 2);
        EXPECT_EQ(marker.GetPrimitive()->Scale(), 4096) << "one unit";
        EXPECT_TRUE(marker.GetPrimitive()->Shows3D()) << "display mode 0";
        EXPECT_EQ(marker.GetCentre().x, At(4, 5, 1).x);
        // Releases the marker before the next pass creates its own.
        marker.Clear();
    }
}

TEST_F(ScriptFunctionsTest, TheFourArmedTypesGetTheirFiguresWithinTheDrawnRanges) {
    struct sCase {
        int32_t type;
        int16_t skill;
        int32_t burstLow;
        int32_t burstHigh;
        int32_t accuracyLow;
        int32_t accuracyHigh;
    };
    auto* ped = new cLibraryPed(At(3, 3));
    const Ped handle(ped);
    for (const sCase c : {sCase{5, 1820, 18, 21, 38, 41}, sCase{8, 6370, 28, 31, 33, 36},
                          sCase{9, 8190, 48, 51, 38, 41}, sCase{13, 7280, 48, 51, 23, 26}}) {
        // Fire delay and hit chance are drawn anew on each call while the skill is fixed. Both
        // ends of the ranges are inclusive, 18 to 21 for type 5, and repeating the call gives a
        // value outside them a chance to show.
        for (int32_t draw = 0; draw < 20; ++draw) {
            ASSERT_TRUE(SetPedWeaponStats(handle, c.type)) << c.type;
            EXPECT_EQ(ped->GetWeaponInventory().GetAccuracyModifier(), c.skill) << c.type;
            EXPECT_GE(ped->GetFireDelay(), c.burstLow) << c.type;
            EXPECT_LE(ped->GetFireDelay(), c.burstHigh) << c.type << ": the upper bound is never drawn";
            EXPECT_GE(ped->GetHitChance(), c.accuracyLow) << c.type;
            EXPECT_LE(ped->GetHitChance(), c.accuracyHigh) << c.type;
        }
    }
}

TEST_F(ScriptFunctionsTest, OtherTypesADeadPedAndTheNullPedChangeNothing) {
    auto* ped = new cLibraryPed(At(3, 3));
    const Ped handle(ped);
    // Type 9 is applied first so the ped carries figures that a wrong write would change: type 5
    // would turn the skill from 8190 into 1820. The drawn figures are read back, as they differ
    // from run to run.
    ASSERT_TRUE(SetPedWeaponStats(handle, 9));
    const int16_t skill = ped->GetWeaponInventory().GetAccuracyModifier();
    const uint8_t burst = ped->GetFireDelay();
    const uint8_t accuracy = ped->GetHitChance();
    for (const int32_t type : {6, 7, 10, 11, 12, 0, -1, 29}) {
        EXPECT_FALSE(SetPedWeaponStats(handle, type)) << type;
    }
    // Killed only after the loop, so the refusals above are due to the type alone.
    ped->Kill();
    EXPECT_FALSE(SetPedWeaponStats(handle, 5)) << "dead";
    EXPECT_FALSE(SetPedWeaponStats(Ped(), 5));
    EXPECT_EQ(ped->GetWeaponInventory().GetAccuracyModifier(), skill);
    EXPECT_EQ(ped->GetFireDelay(), burst);
    EXPECT_EQ(ped->GetHitChance(), accuracy);
}

TEST_F(ScriptFunctionsTest, TheRhythmSettersSkipEmptyAndDeadSlotsAndLaterPedsKeepTheDefaults) {
    cCoverManager manager;
    auto* living = new cLibraryPed(At(1, 0));
    auto* dying = new cLibraryPed(At(2, 0));
    ASSERT_TRUE(manager.AddPed(Ped(living), 2, true));
    ASSERT_TRUE(manager.AddPed(Ped(dying), 2, true));
    // Dies after being added, so the ped still has its slot when the setters run and they must
    // look at the ped, not just at whether the slot is filled.
    dying->Kill();
    manager.SetWaitInCoverFrames(15, 60);
    manager.SetOutInOpenFrames(45, 60);
    constexpr std::array<int32_t, 2> kDefaults{30, 61};
    EXPECT_EQ(manager.peds[0].waitInCoverFrames, (std::array<int32_t, 2>{15, 60}));
    EXPECT_EQ(manager.peds[0].outInOpenFrames, (std::array<int32_t, 2>{45, 60}));
    EXPECT_EQ(manager.peds[1].waitInCoverFrames, kDefaults) << "dead";
    EXPECT_EQ(manager.peds[1].outInOpenFrames, kDefaults) << "dead";
    EXPECT_EQ(manager.peds[2].waitInCoverFrames, kDefaults) << "empty";
    // The manager remembers the last values set, yet a ped added afterwards does not receive them.
    EXPECT_EQ(manager.lastWaitInCoverFrames, (std::array<int32_t, 2>{15, 60}));
    EXPECT_EQ(manager.lastOutInOpenFrames, (std::array<int32_t, 2>{45, 60}));

    auto* later = new cLibraryPed(At(3, 0));
    ASSERT_TRUE(manager.AddPed(Ped(later), 2, true));
    // The slot is looked up, not assumed, since the new ped may land in the dead one's place or in
    // a fresh one. The check below guards the cast: a negative slot would become a huge index.
    const int32_t slot = manager.FindPedSlot(Ped(later));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(manager.peds[static_cast<size_t>(slot)].waitInCoverFrames, kDefaults);
    EXPECT_EQ(manager.peds[static_cast<size_t>(slot)].outInOpenFrames, kDefaults);
}

}  // namespace
