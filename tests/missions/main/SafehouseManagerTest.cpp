// The safehouse manager: the 21 records a new game starts with, their
// blips in and out of missions, purchases and gifts with the ownership word
// and the all-owned flag, the searches, suspension, the restore after a
// load with its last-used byte, and the hand-over to the handler as the
// player comes near.
#include "missions/main/SafehouseManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/TradeMgr.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/missions/main/SafehouseTestWorld.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

// Positions are fixed point with 4096 steps to the world unit, so half a unit is 2048 and the door
// x of 348323 lies a little past 85 units.
constexpr int32_t kUnit = 4096;
// Script-section offsets as the progress record lays them out.
constexpr uint32_t kOwnershipWord = 52;
// One byte holding the index of the safehouse last used, with 0xff meaning none. Restore must
// therefore check it against the table before using it as an index.
constexpr uint32_t kLastUsed = 1953;
constexpr uint32_t kAllOwned = 1973;
// These seven start locked and the other fourteen start for sale. The tests rely on this split
// when they pick a safehouse, such as 1 or 7 for a locked one and 2 for one on sale.
constexpr std::array<int32_t, 7> kLockedAtStart{0, 1, 4, 6, 7, 8, 9};
// Safehouse 2: door (348323, 2300108), lock-up 13 at (135, 562.5) units.
constexpr sFixedVector kDoor2{348323, 2300108, 0};
// 562 * 4096 + 2048 is 2304000, which is 562.5 units. The half is added as kUnit / 2 to keep the
// constant in integers.
constexpr sFixedVector kLockup13{135 * kUnit, 562 * kUnit + kUnit / 2, 0};

uint8_t* Script() { return SaveGameRecord().Script(); }
// Reads four bytes, lowest first, so safehouse i is bit i % 8 of byte 52 + i / 8. Safehouse 20 is
// bit 4 of byte 54. Each byte is widened to uint32_t before its shift, because a plain uint8_t
// would promote to signed int and a set top bit shifted by 24 would land in the sign.
uint32_t OwnershipWord() {
    const uint8_t* s = Script() + kOwnershipWord;
    return uint32_t{s[0]} | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16 | uint32_t{s[3]} << 24;
}

bool IsLockedAtStart(int32_t index) {
    for (const int32_t locked : kLockedAtStart) {
        if (locked == index) return true;
    }
    return false;
}

// The one-argument PlacePlayer hides the base class's version for all tests here, so the call
// inside it has to be qualified with the base class name.
class SafehouseManagerTest : public cSafehouseWorldTest {
protected:
    // The player somewhere in the open with the sectors around him loaded.
    void PlacePlayer(const sFixedVector& at) { cSafehouseWorldTest::PlacePlayer(at, 20); }
};

TEST_F(SafehouseManagerTest, ANewGameLocksSevenAndOffersTheRestWithBlipsOutsideMissions) {
    PlacePlayer(At(0, 0));
    // Reset comes before the first checks so that the manager is asked while it has no records.
    // The accessors must then answer zero and null, and Begin is what fills the table.
    cSafehouseManager::Reset();
    EXPECT_EQ(Manager().SafehouseCount(), 0);
    EXPECT_EQ(Manager().Safehouse(0), nullptr) << "no records before the world's start";
    Manager().Begin();
    ASSERT_EQ(Manager().SafehouseCount(), 21);
    // 21 is one past the last index and -1 is below the first. Both must give null and not a
    // neighbouring record.
    EXPECT_EQ(Manager().Safehouse(21), nullptr);
    EXPECT_EQ(Manager().Safehouse(-1), nullptr);
    for (int32_t i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        const sSafehouse& record = Record(i);
        EXPECT_EQ(record.index, i);
        if (IsLockedAtStart(i)) {
            EXPECT_EQ(record.state, sSafehouse::kLocked);
            EXPECT_FALSE(record.marker.IsValid());
        } else {
            EXPECT_EQ(record.state, sSafehouse::kForSale);
            EXPECT_TRUE(record.marker.IsValid());
        }
        // Lock-ups start disabled for locked and for-sale safehouses alike, and a purchase is what
        // opens them. Records without a lock-up, such as safehouse 4, have no point to ask about.
        if (record.HasLockup()) {
            EXPECT_TRUE(GetGarageManager().IsLockupDisabled(record.lockupPoint));
        }
    }
    EXPECT_EQ(Record(2).price, 15000);
    EXPECT_EQ(Record(2).doorPoint.y, kDoor2.y);
    EXPECT_EQ(Record(2).lockupPoint.y, kLockup13.y);
    EXPECT_FALSE(Record(4).HasLockup());
    for (const int32_t preferred : {0, 3, 7, 13, 14, 17}) EXPECT_EQ(Record(preferred).preferred, 1) << preferred;
    EXPECT_EQ(Record(2).preferred, 0);

    // During a mission the for-sale blips go at the next redraw; an owned
    // safehouse keeps its blip.
    Manager().Buy(5, true);
    MissionDirector().SetMissionActive(true);
    // The change of mission state alone is not taken to move any blip. This call redraws them, so
    // it has to follow each change before the markers are checked.
    Manager().HighlightNearestOwned(false, false);
    EXPECT_FALSE(Record(2).marker.IsValid());
    EXPECT_TRUE(Record(5).marker.IsValid());
    MissionDirector().SetMissionActive(false);
    Manager().HighlightNearestOwned(false, false);
    EXPECT_TRUE(Record(2).marker.IsValid());
}

// The sample city's plan stands each safehouse where the table puts it:
// its door, the door prop in the doorway, the start an owned one hands out
// and its for-sale sign (safehouse 0 has none).
TEST_F(SafehouseManagerTest, TheSampleCityPlanPlacesEverySafehouseAtItsTablePoints) {
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    Manager().Begin();
    // Finds the place by its role and the name safehouse-N, then compares it with the table's
    // point in fixed-point steps and its heading in whole degrees.
    const auto expectAt = [&](eCityPlaceRole role, int32_t index, const sFixedVector& at, int32_t degrees) {
        SCOPED_TRACE(std::string(RoleName(role)) + " " + std::to_string(index));
        const sCityPlace* place = plan.Places().Find(role, "safehouse-" + std::to_string(index));
        // A failed assertion returns from the lambda only. The null place is not dereferenced, and
        // the loop goes on to report the remaining places too.
        ASSERT_NE(place, nullptr);
        // Rounds to the nearest step because decimal plan values seldom hit one exactly: 85.03979
        // * 4096 is about 348322.98, which rounds to 348323 where a plain cast would give 348322.
        const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 4096)); };
        EXPECT_EQ(fixed(place->x), at.x);
        EXPECT_EQ(fixed(place->y), at.y);
        EXPECT_EQ(fixed(place->z), at.z);
        EXPECT_EQ(place->degrees, degrees);
    };
    for (int32_t i = 0; i < cSafehouseManager::kCount; ++i) {
        const sSafehouse& record = *Manager().Safehouse(i);
        expectAt(eCityPlaceRole::kSafehouseDoor, i, record.doorPoint, record.doorHeading);
        expectAt(eCityPlaceRole::kSafehouseStart, i, record.startPoint, record.startHeading);
        const sSafehouseDoorProp prop = cSafehouseManager::DoorProp(i);
        expectAt(eCityPlaceRole::kSafehouseProp, i, prop.position, prop.heading);
        const sFixedVector& sign = record.signPoint;
        // A sign point of all zeros means the safehouse has no sign, and the plan must then hold
        // no sign place for it. Checking only for presence would let a stray sign through.
        if (sign.x == 0 && sign.y == 0 && sign.z == 0) {
            EXPECT_EQ(plan.Places().Find(eCityPlaceRole::kSafehouseSign, "safehouse-" + std::to_string(i)), nullptr);
        } else {
            expectAt(eCityPlaceRole::kSafehouseSign, i, sign, record.signHeading);
        }
    }
    // The loop proves that each safehouse has its door. The total proves that the plan has no
    // further door under another name.
    EXPECT_EQ(plan.Places().OfRole(eCityPlaceRole::kSafehouseDoor).size(), 21u);
}

// Mission 945 hides even the blip of an owned safehouse, while 946 shows it again. For-sale blips
// are hidden in both, so safehouse 5 is given first to have an owned one to compare.
TEST_F(SafehouseManagerTest, WhileTheFirstMissionRunsNoSafehouseShowsABlip) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    Manager().Buy(5, true);
    struct {
        uint32_t mission;
        bool ownedBlip;
    } const cases[] = {{945, false}, {946, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        MissionRecord active;
        // Both cases use the same overlay, which leaves the mission id as the only difference
        // between them.
        active.overlay = GetOverlayDescriptor(40);
        active.missionId = c.mission;
        MissionDirector().SetActiveRecord(active);
        ASSERT_TRUE(IsMissionRunning());
        Manager().HighlightNearestOwned(false, false);
        EXPECT_EQ(Record(5).marker.IsValid(), c.ownedBlip);
        EXPECT_FALSE(Record(2).marker.IsValid()) << "no for-sale blip in a mission";
    }
    // An empty record ends the mission, and the redraw after it must bring back both kinds of
    // blip.
    MissionDirector().SetActiveRecord(MissionRecord{});
    Manager().HighlightNearestOwned(false, false);
    EXPECT_TRUE(Record(5).marker.IsValid());
    EXPECT_TRUE(Record(2).marker.IsValid());
}

// Safehouse 1 starts locked, so its blip can only come from the gift in the first game. The second
// Begin must not carry that marker over, while safehouse 2 gets its own again.
TEST_F(SafehouseManagerTest, ANewGameAfterAPlayedOneLeavesNoBlipOnALockedSafehouse) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    Manager().Buy(1, true);
    ASSERT_TRUE(Record(1).marker.IsValid());
    cSafehouseManager::Reset();
    Manager().Begin();
    EXPECT_EQ(Record(1).state, sSafehouse::kLocked);
    EXPECT_FALSE(Record(1).marker.IsValid());
    EXPECT_TRUE(Record(2).marker.IsValid());
}

TEST_F(SafehouseManagerTest, BuyingChargesThePriceAndGiftsAreFree) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    GetScriptPlayer(0).AddMoney(20000);
    // Read after the money is added, so the checks work on differences and do not depend on what
    // the player started with. 20000 covers the price of 15000.
    const int32_t before = GetScriptPlayer(0).GetMoney();
    Manager().Buy(2, false);
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), before - 15000);
    EXPECT_EQ(Record(2).state, sSafehouse::kOwned);
    EXPECT_EQ(OwnershipWord(), 1u << 2);
    EXPECT_FALSE(GetGarageManager().IsLockupDisabled(kLockup13)) << "its lock-up opens";

    Manager().Buy(7, true);
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), before - 15000) << "a gift costs nothing";
    EXPECT_EQ(Record(7).state, sSafehouse::kOwned) << "a locked safehouse is given";
    // Bits 2 and 7 give 4 + 128 = 132. The word gains a bit for a gift just as for a paid
    // purchase.
    EXPECT_EQ(OwnershipWord(), 1u << 2 | 1u << 7);
    EXPECT_TRUE(Record(7).marker.IsValid());

    // Indices outside 0 to 20 must be ignored entirely. An unchecked 21 would set a bit that
    // belongs to no safehouse, and a shift by -1 is undefined.
    Manager().Buy(21, true);
    Manager().Buy(-1, true);
    EXPECT_EQ(OwnershipWord(), 1u << 2 | 1u << 7) << "no such safehouse";
}

TEST_F(SafehouseManagerTest, TheTwentyFirstPurchaseSetsTheAllOwnedFlagOnce) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    // Gives 0 to 19, the locked ones included, which leaves the ownership word one bit short of
    // complete.
    for (int32_t i = 0; i < 20; ++i) Manager().Buy(i, true);
    EXPECT_EQ(Script()[kAllOwned], 0);
    Manager().Buy(20, true);
    // (1 << 21) - 1 is 0x1fffff: bits 0 to 20 set and nothing above them.
    EXPECT_EQ(OwnershipWord(), (1u << 21) - 1);
    EXPECT_EQ(Script()[kAllOwned], 1);
    EXPECT_EQ(ContextHelp().LastShownText(), 1186);

    // Once set, the flag brings no second help line.
    ContextHelp().DismissHelp();
    // Puts a different text up as a marker. If either repeated purchase below announced full
    // ownership again, the last shown text would change from 248 back to 1186.
    ContextHelp().ShowHelp(248, true, 0, true);
    Manager().Buy(20, true);
    Manager().Buy(3, true);
    EXPECT_EQ(Script()[kAllOwned], 1);
    EXPECT_EQ(ContextHelp().LastShownText(), 248);
}

// A tenth of a unit is 409.6 steps, so an offset of 409 still matches and 819, about 0.2 units,
// does not. Height counts as well: 819 straight up is refused although x and y agree.
TEST_F(SafehouseManagerTest, BuyAtTakesOnlyADoorWithinATenthOfAUnit) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    const struct {
        const char* what;
        sFixedVector point;
        bool bought;
    } cases[] = {
        {"0.2 units off", {kDoor2.x + 819, kDoor2.y, 0}, false},
        {"0.2 units up", {kDoor2.x, kDoor2.y, 819}, false},
        {"just within 0.1 unit", {kDoor2.x + 409, kDoor2.y, 0}, true},
        {"at the door", kDoor2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Manager().BuyAt(c.point, true);
        EXPECT_EQ(Record(2).state == sSafehouse::kOwned, c.bought);
        EXPECT_EQ(OwnershipWord(), c.bought ? 1u << 2 : 0u);
        // Gives the next case an unowned safehouse 2, and after the last case does the same for
        // the command below, whose purchase would otherwise prove nothing.
        cSafehouseManager::Reset();
        Manager().Begin();
    }
    // The command reaches the same purchase.
    SetSafehouseStateAt(kDoor2, true);
    EXPECT_EQ(Record(2).state, sSafehouse::kOwned);
}

// The first flag asks for a lock-up and the second for a preferred safehouse. An answer of 0 is
// ambiguous, since it stands both for safehouse 0 and for finding nothing, so callers cannot read
// it as proof of ownership.
TEST_F(SafehouseManagerTest, FindNearestOwnedAnswersZeroWithoutOwnedSafehousesAndHonoursItsFlags) {
    EXPECT_EQ(FindNearestOwnedSafehouse(kDoor2, false, false), 0) << "no manager yet";
    PlacePlayer(At(0, 0));
    Manager().Begin();
    EXPECT_EQ(Manager().FindNearestOwned(kDoor2, false, false), 0);
    EXPECT_EQ(Manager().FindNearestOwned(kDoor2, true, true), 0);

    Manager().Buy(2, true);   // lock-up, not preferred
    Manager().Buy(17, true);  // no lock-up, preferred
    Manager().Buy(13, true);  // lock-up, preferred
    const sFixedVector nearTwo{kDoor2.x + 10 * kUnit, kDoor2.y, 0};
    EXPECT_EQ(Manager().FindNearestOwned(nearTwo, false, false), 2);
    EXPECT_EQ(Manager().FindNearestOwned(Record(17).doorPoint, false, false), 17);
    EXPECT_EQ(Manager().FindNearestOwned(Record(17).doorPoint, true, false), 13) << "17 has no lock-up";
    EXPECT_EQ(Manager().FindNearestOwned(Record(13).doorPoint, false, true), 13);
    // Safehouse 0 is the starting choice, owned or not: from next to 2 it
    // is nearer than the preferred 17 and 13.
    EXPECT_EQ(Manager().FindNearestOwned(nearTwo, false, true), 0) << "2 is not preferred";
    EXPECT_EQ(Manager().FindNearestOwned(Record(17).doorPoint, true, true), 13);
    EXPECT_EQ(FindNearestOwnedSafehouse(nearTwo, false, false), 2);

    // The start point is that of the nearest owned safehouse, which from here is 2 by the search
    // above.
    const sFixedVector start = GetSafehouseStartPoint(nearTwo, false);
    EXPECT_EQ(start.x, Record(2).startPoint.x);
    EXPECT_EQ(start.y, Record(2).startPoint.y);
}

TEST_F(SafehouseManagerTest, TheUpdateHandsTheHandlerTheSafehouseThePlayerComesNear) {
    PlacePlayer({kDoor2.x - 50 * kUnit, kDoor2.y, 0});
    Manager().Begin();
    Step(8);
    ASSERT_TRUE(Manager().Handler().IsActive());
    EXPECT_EQ(Manager().Handler().Index(), 2);
    EXPECT_TRUE(Manager().Handler().Sign().IsValid()) << "the for-sale sign goes up";
    EXPECT_TRUE(Manager().Handler().BuyMarker().IsValid());
    EXPECT_TRUE(Manager().Handler().BuyPickup().IsValid());
    EXPECT_TRUE(GetGarageManager().IsLockupDisabled(kLockup13));

    // The player walks off: 83 units from the door the scene ends (and past
    // 100 units the update offers it no more).
    PlacePlayer({kDoor2.x - 110 * kUnit, kDoor2.y, 0});
    // Two frames are enough for the running scene to notice the distance and take down its sign
    // and buy marker.
    Step(2);
    EXPECT_FALSE(Manager().Handler().IsActive());
    EXPECT_FALSE(Manager().Handler().Sign().IsValid());
    EXPECT_FALSE(Manager().Handler().BuyMarker().IsValid());
    // Standing near a for-sale safehouse does not count as using it, so the byte still says none.
    EXPECT_EQ(Script()[kLastUsed], 0xff);
}

TEST_F(SafehouseManagerTest, ALockedSafehouseIsNeverHandedOver) {
    // Safehouse 4's door.
    PlacePlayer({-2715115, 5069086 - 20 * kUnit, 0});
    Manager().Begin();
    // The player is 20 units from the door, nearer than the 50 from which safehouse 2 is handed
    // over within 8 frames. Forty frames without a scene therefore come from the lock and not from
    // distance or timing.
    Step(40);
    EXPECT_FALSE(Manager().Handler().IsActive());
}

TEST_F(SafehouseManagerTest, SuspendingAtASafehouseEndsTheSceneAndDisablesEveryLockup) {
    PlacePlayer(At(0, 0));
    Manager().Begin();
    Manager().Buy(2, true);
    Manager().Buy(3, true);
    PlacePlayer({kDoor2.x - 30 * kUnit, kDoor2.y, 0});
    // Checked before any scene starts: buying opens a lock-up wherever the player is, so the later
    // closing can be put down to the suspension.
    EXPECT_FALSE(GetGarageManager().IsLockupDisabled(Record(3).lockupPoint));
    Step(40);
    ASSERT_TRUE(Manager().Handler().IsActive());
    EXPECT_TRUE(Manager().Handler().DoorMarker().IsValid()) << "an owned safehouse shows its door";

    Manager().SetSuspended(true);
    EXPECT_TRUE(Manager().IsSuspended());
    EXPECT_FALSE(Manager().Handler().IsActive());
    EXPECT_FALSE(Manager().Handler().DoorMarker().IsValid());
    EXPECT_TRUE(GetGarageManager().IsLockupDisabled(kLockup13));
    // Safehouse 3 has no part in the scene, which shows that suspending closes the lock-ups of all
    // owned safehouses and not just the current one.
    EXPECT_TRUE(GetGarageManager().IsLockupDisabled(Record(3).lockupPoint));
    Step(30);
    EXPECT_FALSE(Manager().Handler().IsActive()) << "no scene while suspended";

    // Resuming opens only the lock-up of the safehouse handed over next.
    Manager().SetSuspended(false);
    Step(40);
    EXPECT_TRUE(Manager().Handler().IsActive());
    EXPECT_FALSE(GetGarageManager().IsLockupDisabled(kLockup13));
    // Safehouse 3 is still owned, yet ownership alone does not reopen its lock-up after a
    // suspension.
    EXPECT_TRUE(GetGarageManager().IsLockupDisabled(Record(3).lockupPoint));
}

// The ownership bits are written before Begin and turned into purchases by Restore. Stored values
// of 21 and above, 77 and 0xff among them, fall back to 0, while 20 is the highest that is kept.
TEST_F(SafehouseManagerTest, RestoreBuysTheOwnedFreeAndMendsALastUsedByteOutOfRange) {
    const struct {
        const char* what;
        uint8_t stored;
        int32_t handled;
    } cases[] = {
        {"none", 0xff, 0},
        {"out of range", 77, 0},
        {"just past the last", 21, 0},
        {"the last", 20, 20},
        {"in range", 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlacePlayer(At(0, 0));
        Script()[kOwnershipWord] = 1u << 5 | 1u << 2;
        // Byte 54 holds bits 16 to 23 of the ownership word, so its bit 4 is 16 + 4 = 20.
        Script()[kOwnershipWord + 2] = 1u << 4;  // safehouse 20
        Script()[kLastUsed] = c.stored;
        GetScriptPlayer(0).AddMoney(100);
        // Safehouse 2 alone costs 15000, so a restore that charged for its purchases would show up
        // in the balance.
        const int32_t money = GetScriptPlayer(0).GetMoney();
        Manager().Begin();
        Manager().Restore();
        EXPECT_EQ(Record(2).state, sSafehouse::kOwned);
        EXPECT_EQ(Record(5).state, sSafehouse::kOwned);
        EXPECT_EQ(Record(20).state, sSafehouse::kOwned);
        EXPECT_EQ(Record(3).state, sSafehouse::kForSale);
        EXPECT_EQ(GetScriptPlayer(0).GetMoney(), money) << "bought free";
        EXPECT_EQ(Manager().Handler().Index(), c.handled);
        EXPECT_EQ(Script()[kLastUsed], c.handled) << "written back, then the scene's own";
        // Drops the manager and zeroes the whole record, so that nothing this case's scene wrote
        // there reaches the next one.
        ReleaseSafehouseManager();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    }
}

TEST_F(SafehouseManagerTest, TheNearestOwnedMarkerIsHighlightedOutsideMissions) {
    // 200 units from the door is beyond the 100 within which the update offers a safehouse, so the
    // highlight is tested without a scene running.
    PlacePlayer({kDoor2.x, kDoor2.y - 200 * kUnit, 0});
    Manager().Begin();
    Manager().Buy(2, true);
    Manager().Buy(5, true);
    // Buying does not move the highlight by itself. It still holds the 0 that the search gives
    // with nothing owned, until a later update searches again.
    EXPECT_EQ(Manager().HighlightedIndex(), 0) << "nothing owned at the first update";
    Step(8);
    EXPECT_EQ(Manager().HighlightedIndex(), 2);
    // Passing false clears the highlight to -1, which differs from 0, a valid index. Passing true
    // searches again at once, with no frame needed in between.
    UpdateSafehouseMarkers(false, 0);
    EXPECT_EQ(Manager().HighlightedIndex(), -1);
    UpdateSafehouseMarkers(true, 0);
    EXPECT_EQ(Manager().HighlightedIndex(), 2);
}

}  // namespace
