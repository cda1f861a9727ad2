// Pickups and the pickup manager: the kinds and what collecting each does,
// the catch box, containers, the sector placement tables and the respawn
// memory, the drops of dead peds, and the weapon, generic, random-goods and
// lion pickups.

#include "engine/world/Pickups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/ScriptMail.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/LightBeams.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/ContainerController.h"
#include "engine/world/DumpsterStashOpening.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/WeaponPickups.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

// A placement record as the table holds it: i16 amount, u8 kind with bit 6
// (needs progress) and bit 7 (in a container), u8 heading in 5 degrees, i32
// x, y, z.
struct sRecord {
    // Signed, since a placement's amount can be negative. PlacementTable writes it as its unsigned
    // 16-bit pattern, so -5 goes in as 0xFFFB and must read back as -5.
    int16_t amount = 0;
    uint8_t kindByte = 0;
    // One step is 910 of the 65536 units in a full turn. A byte of 18, meaning 90 degrees,
    // therefore reads back as 16380, four short of the exact quarter turn 16384.
    uint8_t heading = 0;
    int32_t x = 0, y = 0, z = 0;
};

// Builds the block a sector would hand over: a 32-bit count, then 16 bytes a record, so two
// records make 36 bytes. A countOverride of zero or more replaces the count alone and adds no
// bytes, which is how a test claims more records than it supplies. It is 64 bits wide so that
// 0xFFFFFFFF can be asked for and -1 can still mean the true count.
std::vector<uint8_t> PlacementTable(const std::vector<sRecord>& records, int64_t countOverride = -1) {
    std::vector<uint8_t> bytes;
    proptest::Put32(bytes, static_cast<uint32_t>(countOverride >= 0 ? countOverride : records.size()));
    for (const sRecord& r : records) {
        proptest::Put16(bytes, static_cast<uint16_t>(r.amount));
        bytes.push_back(r.kindByte);
        bytes.push_back(r.heading);
        for (const int32_t v : {r.x, r.y, r.z}) proptest::Put32(bytes, static_cast<uint32_t>(v));
    }
    return bytes;
}

// Returns a snapshot of the pickup list, so callers may delete or release pickups while looping
// over the result without disturbing a live iterator. The pointers go stale once deletions run, so
// tests ask again after frames have passed.
std::vector<cBasePickup*> AllPickups() {
    std::vector<cBasePickup*> found;
    cProcessListIterator pickups;
    for (cEntity* e = pickups.Begin(1u << cBasePickup::kPickupList); e != nullptr; e = pickups.Next()) {
        found.push_back(static_cast<cBasePickup*>(e));
    }
    return found;
}

std::vector<cDynamicProp*> AllProps() {
    std::vector<cDynamicProp*> found;
    cProcessListIterator props;
    for (cEntity* e = props.Begin(1u << cDynamicProp::kPropList); e != nullptr; e = props.Next()) {
        found.push_back(static_cast<cDynamicProp*>(e));
    }
    return found;
}

// The statistics' picked-up money, read by its place in the record.
uint32_t CashPickedUp() { return ReadLittleEndian32(GetSaveStatsData() + stats::kCashPickedUp); }

// The field names count from the start of the whole save record, while the code data starts at
// kSaveCodeOffset, hence the subtraction. The result is a reference, so tests plant lion numbers
// through it, and it is signed because a collected lion's number is stored negated: 4 becomes -4.
int8_t& LionByte(uint32_t field) { return reinterpret_cast<int8_t&>(GetSaveCodeData()[field - kSaveCodeOffset]); }

class PickupsTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kDefinitions = 210;

    void SetUp() override {
        // What holds empty references from its first use on.
        ContainerController::IsIdle();
        Trails();
        WaterCannons();
        cEntityWorldTest::SetUp();
        WaterCannons().ResetAll();
        AITaskPool().Init();
        // A fixed seed makes the random-goods rolls the same on each run.
        SeedRandomStreams(0);
        // A zeroed record means no progress level, no lions in play and no money picked up. Tests
        // must therefore plant their save bytes after SetUp has run.
        std::memset(&SaveGameRecord(), 0, sizeof(sSaveGame));
        ResetPickupManager();
        ContainerController::Reset();
    }

    void TearDown() override {
        // Collected pickups keep their own hold until they are remembered.
        for (cBasePickup* pickup : AllPickups()) {
            while (pickup->ScriptRefs() > 0) pickup->ReleaseScriptRef();
        }
        ResetPickupManager();
        ContainerController::Reset();
        // A lion's beam and its collection's stream let go of it.
        LightBeams().ResetAll();
        WaterCannons().ResetAll();
        cEntityWorldTest::TearDown();
    }

    cHelpBoxDouble mHelpBox;

    cPlayer& Player(int32_t index = 0, const sFixedVector& at = {}) { return PlacePlayer(index, at); }

    // Process steps of one pickup, and of the world for the deletions.
    static void Step(cBasePickup& pickup, int32_t times = 1) {
        // Calls Process directly, so no other entity moves and no deferred deletion runs. A pickup
        // that starts to vanish here can still be inspected afterwards.
        for (int32_t i = 0; i < times; ++i) pickup.Process();
    }
    // Whole frames: each process runs first and the deferred deletions follow, so what asks to be
    // deleted during a frame is gone by that frame's end. Tests that need to see this hold a weak
    // reference instead of a bare pointer.
    static void RunFrames(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            ProcessLists().RunProcesses();
            ProcessLists().RunDeferredDeletes();
        }
    }
    // Advances the respawn memory alone, with no pickup or prop processed. Each update takes two
    // from an entry's time, so 3600 lasts 1800 updates.
    static void UpdateManager(int32_t times) {
        for (int32_t i = 0; i < times; ++i) UpdatePickupManager();
    }

    // Thirty units off is well outside both the ordinary catch box of 2.0 and the lion's of 4.0
    // around the origin, where most tests put their pickup.
    const sFixedVector kFar{Units(30), 0, 0};
};

// --- the placement table ---

TEST_F(PickupsTest, APlacementRecordIsReadByItsLayout) {
    // The kind byte is 17 with both flags set, 0xD1. The reader has to strip bits 6 and 7 to get
    // 17 back, and report each of them as its own field.
    const std::vector<uint8_t> block =
        PlacementTable({{-5, static_cast<uint8_t>(17 | 0x40 | 0x80), 18, Units(1), Units(-2), Units(3)}});
    const cPickupPlacementTable table(block);
    ASSERT_EQ(table.Count(), 1u);
    const sPickupPlacement r = table.Record(0);
    EXPECT_EQ(r.amount, -5);
    EXPECT_EQ(r.kind, 17);
    EXPECT_TRUE(r.needsProgress);
    EXPECT_TRUE(r.inContainer);
    EXPECT_EQ(r.heading, 18 * 910);
    EXPECT_EQ(r.position.x, Units(1));
    EXPECT_EQ(r.position.y, Units(-2));
    EXPECT_EQ(r.position.z, Units(3));
}

// Malformed tables: none of them makes anything or reads past its block.
TEST_F(PickupsTest, ATableThatDoesNotFitItsBlockIsRefusedAndLogged) {
    std::vector<uint8_t> cut = PlacementTable({{0, kPickupHealth, 0, 0, 0, 0}, {0, kPickupHealth, 0, Units(3), 0, 0}});
    // Two records need 36 bytes and this leaves 35. The first record is still whole, yet nothing
    // may be placed from it: a table is refused entirely, not read up to the damage.
    cut.resize(cut.size() - 1);
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        bool logged;
    } cases[] = {
        {"a count past the block", PlacementTable({{0, kPickupHealth, 0, 0, 0, 0}}, 2), true},
        {"a last record cut short", cut, true},
        {"a huge count", PlacementTable({}, 0xFFFFFFFF), true},
        {"a count cut short", {1, 0, 0}, true},
        {"no block", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, and before the table is built, so that a message logged while
        // reading the block is caught and a previous case's message cannot satisfy this one. An
        // empty block is refused as well, but without a message.
        const cTraceCapture trace;
        const cPickupPlacementTable table(c.block);
        EXPECT_EQ(table.Count(), 0u);
        PlaceSectorPickups(c.block, 0);
        EXPECT_TRUE(AllPickups().empty());
        EXPECT_EQ(trace.Contains("pickup placement"), c.logged) << trace.Lines();
    }
    // Room left over after the records is no fault.
    std::vector<uint8_t> padded = PlacementTable({{0, kPickupHealth, 0, 0, 0, 0}});
    // Seven spare bytes are less than a record. The check is that the records fit the block, not
    // that they fill it.
    padded.resize(padded.size() + 7);
    PlaceSectorPickups(padded, 0);
    EXPECT_EQ(AllPickups().size(), 1u);
}

TEST_F(PickupsTest, KindsOfNoClassAndRecordsWaitingForProgressMakeNothing) {
    std::vector<sRecord> records;
    // Each kind stands at its own x. The list covers values between and beyond the kinds that have
    // a class, up to 63, the largest that six bits can hold.
    for (const uint8_t kind : {25, 26, 27, 28, 29, 32, 36, 63}) records.push_back({0, kind, 0, Units(kind), 0, 0});
    records.push_back({0, static_cast<uint8_t>(kPickupHealth | 0x40), 0, Units(45), 0, 0});
    PlaceSectorPickups(PlacementTable(records), 0);
    EXPECT_TRUE(AllPickups().empty());

    // Level 102 of the progress record (bits 12-13 of its word at byte 100)
    // lets the last one in.
    cProgressRecord::RaiseActivityLevel(kPlacementProgressLevel, 2);
    ASSERT_NE(GetSaveScriptData()[101] & 0x30, 0);
    // The same table is placed a second time, so the one new pickup can come only from the raised
    // level. The kinds without a class still make nothing.
    PlaceSectorPickups(PlacementTable(records), 0);
    ASSERT_EQ(AllPickups().size(), 1u);
    EXPECT_EQ(AllPickups()[0]->GetKind(), kPickupHealth);
}

// --- the kinds ---

TEST_F(PickupsTest, EachKindIsMadeWithItsColourAndIcon) {
    const struct {
        int32_t kind;
        int32_t amount;
        uint16_t colour;
        uint8_t icon;
    } cases[] = {
        {kPickupMoney, 99, 992, 0},      {kPickupMoney, 100, 992, 34},   {kPickupHealth, 0, 704, 1},
        {kPickupArmour, 0, 0x7c00, 2},   {kPickupBribe, 0, 1023, 3},     {4, 0, 0x7fff, 18},
        {7, 12, 0x7fff, 4},              {24, 5, 0x7fff, 16},            {30, 0, 0x7fff, 16},
        {31, 3, 0x7fff, 33},             {kPickupRandomStuff, 0, 0x7fff, 15},
        {kPickupLuckLion, 1, 32736, 15}, {kPickupGeneric, 4, 0x440e, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        cBasePickup* pickup = CreatePickupByKind(c.kind, {}, c.amount, 40, 0);
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->GetTypeId(), 80);
        EXPECT_EQ(pickup->GetKind(), c.kind);
        EXPECT_EQ(pickup->GetColour(), c.colour);
        EXPECT_EQ(pickup->GetIconIndex(), c.icon);
        EXPECT_EQ(pickup->GetState(), cBasePickup::kWaiting);
        EXPECT_EQ(pickup->ProcessListIndex(), cBasePickup::kPickupList);
        // All cases ask for a lifetime of 40, but money and the kinds from 4 to 31 are the ones
        // that take it. Health, armour, bribes and the rest ignore the argument and report no
        // timer.
        const bool timed = c.kind == kPickupMoney || (c.kind >= 4 && c.kind <= 31);
        EXPECT_EQ(pickup->GetTimer(), timed ? 40 : cBasePickup::kNoTimer);
        // The amount is read through the weapon base class, so the cast picks out the weapon
        // cases. For the others it gives null and the check is skipped.
        if (auto* weapon = dynamic_cast<cBaseWeaponPickup*>(pickup)) {
            EXPECT_EQ(weapon->GetAmount(), c.amount);
        }
        pickup->Delete(true);
    }
    for (const int32_t kind : {25, 29, 32, 36, 200, -1}) EXPECT_EQ(CreatePickupByKind(kind, {}, 0, -1, 0), nullptr);
}

TEST_F(PickupsTest, TheWeaponPickupTableGoesBothWays) {
    // The round trip proves that no two of the 23 weapon types share a kind. The mapping is not a
    // plain offset: type 2 is kind 4 while type 1 is kind 30, which the fixed pairs below pin
    // down.
    for (int32_t type = 1; type <= 23; ++type) {
        SCOPED_TRACE(type);
        const int32_t kind = WeaponTypeToPickupKind(type);
        int32_t back = 0;
        ASSERT_TRUE(PickupKindToWeaponType(kind, back));
        EXPECT_EQ(back, type);
    }
    EXPECT_EQ(WeaponTypeToPickupKind(2), 4);
    EXPECT_EQ(WeaponTypeToPickupKind(1), 30);
    EXPECT_EQ(WeaponTypeToPickupKind(19), 31);
    EXPECT_EQ(WeaponTypeToPickupKind(18), 24);
    // A marker value that is no weapon type. A failed lookup must return false and also leave the
    // caller's variable alone, so -7 has to survive all six tries.
    int32_t type = -7;
    for (const int32_t kind : {0, 3, 25, 32, 33, 35}) EXPECT_FALSE(PickupKindToWeaponType(kind, type));
    EXPECT_EQ(type, -7);
    for (const int32_t bad : {0, 24, 25, -1}) EXPECT_EQ(WeaponTypeToPickupKind(bad), -1);
}

TEST_F(PickupsTest, AHealthPickupAtFullHealthAndABribeWithoutWantedLevelStay) {
    cPlayer& player = Player();
    // 127 is full health. A pickup that could do nothing for the player must stay for later, and
    // three steps show that the refusal holds and is not a delay.
    player.SetHealth(127);
    cBasePickup* health = CreatePickupByKind(kPickupHealth, {}, 0, -1, 0);
    cBasePickup* bribe = CreatePickupByKind(kPickupBribe, {}, 0, -1, 0);
    Step(*health, 3);
    Step(*bribe, 3);
    EXPECT_EQ(health->GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(bribe->GetState(), cBasePickup::kWaiting);
    // The pickup takes a reference on itself when it is collected, so a refused one must have
    // none, or it would be kept alive for nothing.
    EXPECT_EQ(health->ScriptRefs(), 0);

    // Hurt and wanted, the player takes both.
    player.SetHealth(90);
    // The level drops from 2 to 1: a bribe takes off one level, not all of them.
    player.Wanted().SetLevel(2, false, false);
    const uint32_t sounds = SoundEffectCount();
    Step(*health);
    Step(*bribe);
    EXPECT_EQ(player.GetHealth(), 127);
    EXPECT_EQ(player.GetWantedLevel(), 1);
    for (cBasePickup* p : {health, bribe}) {
        EXPECT_EQ(p->GetState(), cBasePickup::kCollected);
        // At two a frame, 18000 keeps the pickup away for 9000 updates of the manager.
        EXPECT_EQ(p->GetTimer(), 18000);
        EXPECT_EQ(p->ScriptRefs(), 1) << "held until it is remembered";
    }
    EXPECT_EQ(SoundEffectCount(), sounds + 2);
    EXPECT_EQ(LastSoundEffect().soundId, 619);
}

TEST_F(PickupsTest, AMiniGamesHoldLastsUntilThePickupIsPutBackAndKeepsItFromTheWalker) {
    cPlayer& player = Player();
    player.SetHealth(90);
    cBasePickup* health = CreatePickupByKind(kPickupHealth, kFar, 0, -1, 0);
    ASSERT_NE(health, nullptr);
    ASSERT_FALSE(health->IsInContainer());
    // With no container, this state serves as a plain hold: Process neither leaves it nor looks
    // for a collector. A pickup that does have a container goes back to waiting by itself on its
    // next step.
    health->SetPickupState(cBasePickup::kContainerOpened);
    // The player stands on it all the while.
    player.SetPosition(kFar);
    Step(*health, 40);
    EXPECT_EQ(health->GetState(), cBasePickup::kContainerOpened) << "still held";
    EXPECT_EQ(player.GetHealth(), 90);
    // The hold ends only when its owner sets the state back. The very next step then collects,
    // because the player is already standing there.
    health->SetPickupState(cBasePickup::kWaiting);
    Step(*health);
    EXPECT_EQ(health->GetState(), cBasePickup::kCollected) << "put back, it is the walker's";
    EXPECT_EQ(player.GetHealth(), 127);
}

TEST_F(PickupsTest, ArmourIsTakenOnlyBelowFull) {
    cPlayer& player = Player();
    player.SetArmour(127);
    cBasePickup* armour = CreatePickupByKind(kPickupArmour, {}, 0, -1, 0);
    Step(*armour);
    EXPECT_EQ(armour->GetState(), cBasePickup::kWaiting);
    player.SetArmour(20);
    Step(*armour);
    EXPECT_EQ(player.GetArmour(), 127);
    EXPECT_EQ(armour->GetState(), cBasePickup::kCollected);
}

TEST_F(PickupsTest, WithTwoPlayersInTheCatchBoxPlayerZeroCollects) {
    // Player one is placed before player zero, and both stand equally far from the money. Neither
    // creation order nor distance can therefore explain the result; the lower index wins.
    cPlayer& second = Player(1, {Units(0.5), 0, 0});
    cPlayer& first = Player(0, {Units(-0.5), 0, 0});
    const uint32_t pickedUp = CashPickedUp();
    cBasePickup* money = CreatePickupByKind(kPickupMoney, {}, 250, -1, 0);
    Step(*money);
    EXPECT_EQ(first.Cash(), 250);
    EXPECT_EQ(second.Cash(), 0);
    EXPECT_EQ(money->GetCollector(), 0);
    // Money is not remembered, even when made without a lifetime as here. It skips the collected
    // state and so takes no reference on itself.
    EXPECT_EQ(money->GetState(), cBasePickup::kVanishing) << "money goes at once";
    EXPECT_EQ(CashPickedUp(), pickedUp + 250);
    EXPECT_EQ(money->ScriptRefs(), 0);
}

TEST_F(PickupsTest, TheCatchBoxIsWiderFromVehiclesAndForLions) {
    cPlayer& player = Player(0, {Units(3), 0, 0});
    cBasePickup* health = CreatePickupByKind(kPickupHealth, {}, 0, -1, 0);
    cBasePickup* lion = CreatePickupByKind(kPickupLuckLion, {}, 1, -1, 0);
    EXPECT_EQ(health->FindCollector(), cBasePickup::kNoPlayer) << "3 units off: outside 2.0";
    EXPECT_EQ(lion->FindCollector(), 0) << "inside 4.0";
    // The catch area is tested per axis. At 1.5 by 1.5 the player is about 2.12 units away on the
    // ground, outside a circle of 2.0 but inside the box, and a height difference of 3.5 still
    // counts.
    player.SetPosition({Units(1.5), Units(1.5), Units(3.5)});
    EXPECT_EQ(health->FindCollector(), 0);
    player.SetEnabled(false);
    EXPECT_EQ(health->FindCollector(), cBasePickup::kNoPlayer) << "not render-enabled";
    player.SetEnabled(true);
    player.Kill();
    EXPECT_EQ(health->FindCollector(), cBasePickup::kNoPlayer) << "dead";
}

// --- life and death of a pickup ---

TEST_F(PickupsTest, ADroppedPickupVanishesWhenItsLifetimeRunsOutAndFadesBeforeItGoes) {
    cBasePickup* dropped = CreateMoneyPickup(30, {Units(5), 0, 0}, 0);
    ASSERT_NE(dropped, nullptr);
    // A dropped pickup starts at 1000 and loses two a frame, so it lives 500 frames. The money is
    // also raised 1.5 units above the point it was dropped at.
    EXPECT_EQ(dropped->GetTimer(), 1000);
    EXPECT_EQ(dropped->GetPosition().z, Units(1.5));
    // The pointer would dangle after the last frame. The weak reference goes null instead, which
    // is how the test sees the destruction.
    cWeakRef hold;
    hold.Assign(dropped);
    RunFrames(499);
    EXPECT_EQ(dropped->GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(dropped->GetTimer(), 2);
    // Frame 500 takes the timer from 2 to 0. In that same frame the timer is switched off and the
    // fade begins, so the 14 frames that follow complete a fade of 15.
    RunFrames(1);
    EXPECT_EQ(dropped->GetState(), cBasePickup::kVanishing);
    EXPECT_EQ(dropped->GetTimer(), cBasePickup::kNoTimer);
    EXPECT_GT(dropped->GetFade(), 0);
    RunFrames(14);
    EXPECT_EQ(dropped->GetFade(), cBasePickup::kFaded);
    ASSERT_NE(hold.Target(), nullptr);
    // Fully faded and destroyed are two separate frames: the pickup is still there at the end of
    // the fade and goes on the step after it.
    RunFrames(1);
    EXPECT_EQ(hold.Target(), nullptr) << "destroyed once faded";
}

TEST_F(PickupsTest, ForceFreePickupTakesTheTimedWaitingPickupWithTheLeastTimeLeft) {
    cBasePickup* placed = CreatePickupByKind(kPickupHealth, {}, 0, -1, 0);
    // Its 10 is the least time of all four, so it would be chosen first if being made by a script
    // did not exempt it.
    cBasePickup* scripted = CreatePickupByKind(kPickupMoney, {Units(10), 0, 0}, 5, 10, 0);
    scripted->SetMadeByScript(true);
    cBasePickup* soon = CreatePickupByKind(kPickupMoney, {Units(20), 0, 0}, 5, 200, 0);
    cBasePickup* later = CreatePickupByKind(kPickupMoney, {Units(30), 0, 0}, 5, 900, 0);
    EXPECT_TRUE(ForceFreePickup());
    EXPECT_EQ(soon->GetState(), cBasePickup::kVanishing);
    for (cBasePickup* p : {placed, scripted, later}) EXPECT_EQ(p->GetState(), cBasePickup::kWaiting);
    // The first one is vanishing now and no longer counts as waiting, so a second call moves on to
    // the next least time instead of choosing it again.
    EXPECT_TRUE(ForceFreePickup());
    EXPECT_EQ(later->GetState(), cBasePickup::kVanishing);
    EXPECT_FALSE(ForceFreePickup()) << "neither the placed nor the script's";
}

TEST_F(PickupsTest, AFullPoolIsRelievedAndPedDropsKeepTheirReserve) {
    std::vector<cBasePickup*> made;
    // The pool holds 30, so 25 placed pickups leave five. That is the fewest at which a ped's drop
    // is still made.
    for (int32_t i = 0; i < 25; ++i) made.push_back(CreatePickupByKind(kPickupHealth, {Units(i), 0, 0}, 0, -1, 0));
    EXPECT_EQ(EntityPool(kPickupPool).FreeCount(), 5u);
    EXPECT_NE(CreateWeaponPickup(5, {}, 0), nullptr);
    EXPECT_EQ(CreateWeaponPickup(5, {}, 0), nullptr) << "4 free: kept for placements";
    EXPECT_EQ(CreateMoneyPickup(10, {}, 0), nullptr);
    // Creation by kind is not bound by the reserve, so it succeeds with four free where the drops
    // above it were refused.
    cBasePickup* timed = CreatePickupByKind(kPickupMoney, {}, 1, 300, 0);
    ASSERT_NE(timed, nullptr);
    // Below five free, a new pickup first makes the dropped pistol vanish.
    ASSERT_NE(CreatePickupByKind(kPickupHealth, {}, 0, -1, 0), nullptr);
    // The money has 300 left, less than the 1000 a dropped weapon starts with. It only starts to
    // vanish here; its slot comes back when it is destroyed in a later frame.
    EXPECT_EQ(timed->GetState(), cBasePickup::kVanishing);
    EXPECT_EQ(CreateWeaponPickup(0, {}, 0), nullptr);
    EXPECT_EQ(CreateWeaponPickup(24, {}, 0), nullptr);
}

// Nothing in the game unlocks the containers of itself: they start
// unlocked, a script's lock holds until it lifts it, and a reset unlocks.
TEST_F(PickupsTest, ContainersStartUnlockedAndAResetUnlocksThemAgain) {
    cPickupManager& manager = PickupManager();
    manager.Reset();
    EXPECT_FALSE(manager.AreContainersLocked());
    manager.SetContainersLocked(true);
    EXPECT_TRUE(manager.AreContainersLocked());
    manager.Reset();
    EXPECT_FALSE(manager.AreContainersLocked());
}

TEST_F(PickupsTest, WithMeleePickupsNotAllowedAPedsBatLeavesNothing) {
    PickupManager().SetMeleePickupsAllowed(false);
    // The four melee weapon types and the four matching pickup kinds are refused on both paths, so
    // a placement or a script cannot bring in what a ped may not drop.
    for (const int32_t type : {1, 2, 3, 4}) EXPECT_EQ(CreateWeaponPickup(type, {}, 0), nullptr) << type;
    for (const int32_t kind : {4, 5, 6, 30}) EXPECT_EQ(CreatePickupByKind(kind, {}, 0, -1, 0), nullptr) << kind;
    cBasePickup* pistol = CreateWeaponPickup(5, {Units(1), 0, 0}, 0);
    ASSERT_NE(pistol, nullptr);
    // The weapon table may give a negative ammunition count for a weapon that has none. Such a
    // value must become zero in the pickup.
    EXPECT_EQ(static_cast<cBaseWeaponPickup*>(pistol)->GetAmount(), std::max(GetWeaponInfo(5).pickupAmmo, 0));
    EXPECT_EQ(pistol->GetPosition().z, Units(1));
    EXPECT_EQ(pistol->GetTimer(), 1000);

    // The reset is what allows melee pickups again; nothing else here lifts the ban. The bat made
    // next would be null without it.
    ResetPickupManager();
    cBasePickup* bat = CreateWeaponPickup(2, {}, 0);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(static_cast<cBaseWeaponPickup*>(bat)->GetAmount(), 0) << "melee weapons have no ammunition";
}

// --- the respawn memory ---

TEST_F(PickupsTest, ACollectedPlacedPickupStaysAwayWhileItsMemoryRuns) {
    cPlayer& player = Player(0, kFar);
    const std::vector<uint8_t> table =
        PlacementTable({{0, kPickupHealth, 0, 0, 0, 0}, {40, 5, 0, Units(10), 0, 0}});
    PlaceSectorPickups(table, 0);
    std::vector<cBasePickup*> placed = AllPickups();
    ASSERT_EQ(placed.size(), 2u);

    // Below full health, or the health pickup would refuse the player and be neither collected nor
    // remembered.
    player.SetHealth(50);
    for (cBasePickup* pickup : placed) {
        player.SetPosition(pickup->GetPosition());
        Step(*pickup);
        EXPECT_EQ(pickup->GetState(), cBasePickup::kCollected);
    }
    player.SetPosition(kFar);
    // Enough frames for both to be remembered, fade and be destroyed. The player has walked off
    // first, so nothing else can be collected meanwhile.
    RunFrames(20);
    EXPECT_TRUE(AllPickups().empty()) << "both remembered and gone";
    // An entry is found by x, y and kind. The height is not part of the lookup.
    const sPickupMemoryEntry* health = PickupManager().FindMemory(0, 0, kPickupHealth);
    const sPickupMemoryEntry* sword = PickupManager().FindMemory(Units(10), 0, 5);
    ASSERT_NE(health, nullptr);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->data, 40) << "the sword's ammunition";

    // The sector streams in again and again while the memory runs: 3600
    // for the sword and 18,000 for the health, two a frame.
    UpdateManager(1800);
    PlaceSectorPickups(table, 0);
    EXPECT_TRUE(AllPickups().empty());
    UpdateManager(1);
    PlaceSectorPickups(table, 0);
    ASSERT_EQ(AllPickups().size(), 1u);
    EXPECT_EQ(AllPickups()[0]->GetKind(), 5) << "the sword is back";
    // Deleted so that the next placement's count starts from nothing. A pickup deleted without
    // being collected is not remembered, which is why the sword can be placed again straight away.
    AllPickups()[0]->Delete(true);
    // Together with the 1801 before, this makes 9000 updates and brings the health's 18000 to
    // zero. As with the sword, one more is needed before it returns.
    UpdateManager(9000 - 1801);
    PlaceSectorPickups(table, 0);
    ASSERT_EQ(AllPickups().size(), 1u);
    EXPECT_EQ(AllPickups()[0]->GetKind(), 5) << "still no health";
    AllPickups()[0]->Delete(true);
    UpdateManager(1);
    PlaceSectorPickups(table, 0);
    EXPECT_EQ(AllPickups().size(), 2u);
}

TEST_F(PickupsTest, AFullMemoryForgetsTheEntryNearestItsEnd) {
    cPickupManager& manager = PickupManager();
    for (int32_t i = 0; i < cPickupManager::kMemoryEntries; ++i) {
        // The times run from 1000 upwards by index, except for entry 7, which gets 500. It is
        // neither the first nor the last, so only a search by time left can pick it.
        manager.RememberPickup({Units(i), 0, 0}, kPickupHealth, static_cast<int16_t>(1000 + (i == 7 ? -500 : i)), 0);
    }
    // The newcomer's own 800 is less than nearly all the others have, yet it is stored and the 500
    // gives way. The entry leaving is chosen among those already held.
    manager.RememberPickup({Units(99), 0, 0}, kPickupArmour, 800, 3);
    EXPECT_EQ(manager.FindMemory(Units(7), 0, kPickupHealth), nullptr);
    ASSERT_NE(manager.FindMemory(Units(99), 0, kPickupArmour), nullptr);
    EXPECT_EQ(manager.FindMemory(Units(99), 0, kPickupArmour)->data, 3);
    EXPECT_NE(manager.FindMemory(Units(6), 0, kPickupHealth), nullptr);
    EXPECT_EQ(manager.FindMemory(Units(6), 0, kPickupArmour), nullptr) << "the kind must match too";
}

// --- containers ---

class PickupContainerTest : public PickupsTest {
protected:
    void SetUp() override {
        PickupsTest::SetUp();
        // Crates are dynamic props and need prop definitions to be made from, so container tests
        // load a table of them on top of the ordinary set-up.
        mProps = std::make_unique<proptest::cScopedPropData>(kDefinitions);
        ASSERT_TRUE(mProps->loaded);
    }
    void TearDown() override {
        // The entities go before the definitions their crates were made from. With the order
        // turned round, live props would outlast the data behind them.
        ProcessLists().ClearProcessLists();
        mProps.reset();
        PickupsTest::TearDown();
    }
    std::unique_ptr<proptest::cScopedPropData> mProps;
};

TEST_F(PickupContainerTest, AContainerIsOpenedOnATapAndShowsOpenAfterwards) {
    PickupManager().SetContainersLocked(false);
    const std::vector<uint8_t> table = PlacementTable({{0, static_cast<uint8_t>(kPickupHealth | 0x80), 18, 0, 0, 0}});
    PlaceSectorPickups(table, 0);
    ASSERT_EQ(AllPickups().size(), 1u);
    cBasePickup& pickup = *AllPickups()[0];
    cDynamicProp* crate = pickup.GetContainer();
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(pickup.IsInContainer());
    EXPECT_EQ(crate->GetDefinitionIndex(), cBasePickup::kContainerDefinition);
    EXPECT_NE(crate->ProofFlags() & cBasePickup::kContainerProof, 0);
    EXPECT_NEAR(crate->GetHeading(), 18 * 910, 2);
    EXPECT_EQ(pickup.GetTurnAngle(), static_cast<int16_t>(18 * 910));

    // Facing away, the player gets no prompt.
    cPlayer& player = Player(0, {Units(1), 0, 0});
    // A half turn away from the crate's heading. Being in reach is not enough for the prompt; the
    // player must also face the way the crate does.
    player.SetHeading(18 * 910 + 32768);
    Step(pickup);
    EXPECT_NE(mHelpBox.current, cBasePickup::kContainerPromptText);
    // 1000 units are about 5.5 degrees off, still near enough to count as facing. The check after
    // the tap expects the heading within 2 of the crate's, so the opening itself straightens the
    // player up.
    player.SetHeading(18 * 910 + 1000);
    // The action button pulses for 5 seconds.
    cTouchControlsDouble controls;
    // Registered after the double it refers to, so it is also destroyed before it. The same order
    // matters wherever a test plugs in a local double.
    cSeamRegistration<iTouchControls> seam(controls);
    Step(pickup);
    EXPECT_EQ(mHelpBox.current, cBasePickup::kContainerPromptText);
    EXPECT_EQ(mHelpBox.Last().frames, 10);
    ASSERT_EQ(controls.timers.size(), 1u);
    EXPECT_EQ(controls.timers[0].control, kTouchControlAction);
    EXPECT_FLOAT_EQ(controls.timers[0].seconds, 5.0f);
    EXPECT_EQ(mHelpBox.promptByte, 1);
    // The prompt stays up, but the button's pulse must be started just once. Starting it on each
    // step would keep renewing its five seconds.
    Step(pickup);
    EXPECT_EQ(controls.timers.size(), 1u) << "put up once";

    // The tap starts the opening for this player and pickup.
    mHelpBox.actionPressed = 1;
    Step(pickup);
    EXPECT_FALSE(ContainerController::IsIdle());
    EXPECT_EQ(ContainerController::Pickup(), &pickup);
    EXPECT_EQ(ContainerController::Player(), &player);
    EXPECT_EQ(mHelpBox.promptByte, 0);
    EXPECT_NEAR(player.GetHeading(), 18 * 910, 2);

    // The opening sequence opens the crate and asks for the collection.
    cRecordingHandler handler;
    pickup.SetContainerCallback(sCallbackHandle(handler.WeakProxy(), 7));
    // The test plays the part of the opening sequence here. The next step swaps in the open crate,
    // fires the callback and returns the pickup to waiting.
    pickup.SetPickupState(cBasePickup::kContainerOpened);
    Step(pickup);
    EXPECT_EQ(pickup.GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{7});
    // Asked for again instead of using the earlier pointer, because the pickup's container now has
    // a different definition. It must still stand at the old heading.
    cDynamicProp* opened = pickup.GetContainer();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetDefinitionIndex(), cBasePickup::kOpenedContainerDefinition);
    EXPECT_NEAR(opened->GetHeading(), 18 * 910, 2);
    ContainerController::FinishOpening();
    player.SetHealth(60);
    // Names the player by index and leaves the collection to the next step, which clears the
    // request again. Health is lowered to 60 first, since a full player would be refused.
    pickup.SetPendingCollector(0);
    Step(pickup);
    EXPECT_EQ(pickup.GetState(), cBasePickup::kCollected);
    EXPECT_FALSE(pickup.IsCollectPending());
    RunFrames(3);
    EXPECT_TRUE(AllPickups().empty());
    ASSERT_EQ(AllProps().size(), 1u) << "the open crate stays";
    EXPECT_EQ(handler.calls.size(), 1u) << "the callback fires once";

    // Streamed in again while remembered: only the open crate comes.
    ProcessLists().ClearProcessLists();
    PlaceSectorPickups(table, 0);
    EXPECT_TRUE(AllPickups().empty());
    ASSERT_EQ(AllProps().size(), 1u);
    EXPECT_EQ(AllProps()[0]->GetDefinitionIndex(), cBasePickup::kOpenedContainerDefinition);
    EXPECT_NE(AllProps()[0]->ProofFlags() & cBasePickup::kContainerProof, 0);
}

TEST_F(PickupContainerTest, NoPromptWhileLockedBusyBlockedOrInTheRespawnSequence) {
    cBasePickup* pickup = CreatePickupByKind(kPickupArmour, {}, 0, -1, 0);
    ASSERT_TRUE(pickup->CreateContainer(0));
    cPlayer& player = Player(0, {Units(1), 0, 0});
    player.SetHeading(0);
    PickupManager().SetContainersLocked(true);
    Step(*pickup);
    EXPECT_EQ(mHelpBox.current, kNoHelpText) << "a script keeps the containers locked";
    PickupManager().SetContainersLocked(false);
    // The block is lifted with the same first argument that set it. It hides the prompt even
    // though the containers are unlocked and the player is in place.
    ContainerController::SetOpeningBlocked(1, true);
    Step(*pickup);
    EXPECT_EQ(mHelpBox.current, kNoHelpText);
    ContainerController::SetOpeningBlocked(1, false);
    Step(*pickup);
    EXPECT_EQ(mHelpBox.current, cBasePickup::kContainerPromptText);
    // The player walks off: the prompt goes.
    player.SetPosition(kFar);
    Step(*pickup);
    EXPECT_EQ(mHelpBox.current, kNoHelpText);
}

TEST_F(PickupContainerTest, ACrateWithNoPlayerNearLeavesAnotherCratesPrompt) {
    PickupManager().SetContainersLocked(false);
    cBasePickup* near = CreatePickupByKind(kPickupArmour, {}, 0, -1, 0);
    cBasePickup* far = CreatePickupByKind(kPickupHealth, kFar, 0, -1, 0);
    ASSERT_TRUE(near->CreateContainer(0));
    ASSERT_TRUE(far->CreateContainer(0));
    cPlayer& player = Player(0, {Units(1), 0, 0});
    player.SetHeading(0);
    // Either order of the two in the frame's processing.
    for (const bool nearFirst : {true, false}) {
        // The far crate finds no player and must not clear a prompt that is not its own. Running
        // it after the near one would expose a careless clear, and running it before covers the
        // opposite order.
        SCOPED_TRACE(nearFirst ? "the near crate first" : "the far crate first");
        for (int32_t frame = 0; frame < 3; ++frame) {
            if (nearFirst) Step(*near);
            Step(*far);
            if (!nearFirst) Step(*near);
            EXPECT_EQ(mHelpBox.current, cBasePickup::kContainerPromptText);
            EXPECT_EQ(mHelpBox.promptByte, 1);
        }
    }
    // Sixty units is out of reach of both crates, the far one being at 30.
    player.SetPosition({Units(60), 0, 0});
    Step(*near);
    Step(*far);
    EXPECT_EQ(mHelpBox.current, kNoHelpText) << "the crate that raised it takes it down";
    EXPECT_EQ(mHelpBox.promptByte, 0);
}

// A dumpster's answered prompt turns the player to it and opens its stash
// screen with the dumpster's value, not the crate: the crate stays shut.
TEST_F(PickupContainerTest, ADumpsterPickupsAnsweredPromptOpensTheStashNotTheCrate) {
    struct cStashDouble final : iDumpsterStashOpening {
        // Returning true reports that the screen opened. The arguments are recorded so the test
        // can check that the value, the pickup and its place all arrive.
        bool Open(int32_t value, cBasePickup& pickup, const sFixedVector& position) override {
            calls.push_back({value, &pickup, position.x});
            return true;
        }
        struct sCall {
            int32_t value;
            cBasePickup* pickup;
            int32_t x;
        };
        std::vector<sCall> calls;
    } stash;
    cSeamRegistration<iDumpsterStashOpening> seam(stash);
    PickupManager().SetContainersLocked(false);
    cBasePickup* pickup = CreatePickupByKind(kPickupHealth, {Units(4), 0, 0}, 0, -1, 0);
    ASSERT_TRUE(pickup->CreateContainer(0));
    // The value is what turns the pickup into a dumpster's: an answered prompt then goes to the
    // stash screen with 7 in hand, where a crate would start the container controller.
    pickup->SetDumpsterValue(7);
    cPlayer& player = Player(0, {Units(5), 0, 0});
    player.SetHeading(0);
    Step(*pickup);
    ASSERT_EQ(mHelpBox.current, cBasePickup::kContainerPromptText) << "the same prompt as a crate's";
    mHelpBox.actionPressed = 1;
    Step(*pickup);
    ASSERT_EQ(stash.calls.size(), 1u);
    EXPECT_EQ(stash.calls[0].value, 7);
    EXPECT_EQ(stash.calls[0].pickup, pickup);
    EXPECT_EQ(stash.calls[0].x, Units(4));
    EXPECT_TRUE(ContainerController::IsIdle()) << "the crate's own opening never starts";
    EXPECT_EQ(mHelpBox.promptByte, 0);
    EXPECT_EQ(mHelpBox.current, kNoHelpText) << "the prompt goes while the screen is up";
    EXPECT_EQ(player.GetHeading(), pickup->GetTurnAngle()) << "turned to the dumpster";
    EXPECT_EQ(pickup->GetState(), cBasePickup::kWaiting) << "still in the dumpster until the screen gives it";
}

TEST_F(PickupContainerTest, AContainerThatCouldNotBeMadeIsAbsent) {
    PickupManager().SetContainersLocked(false);
    mProps.reset();  // no definitions: no crate can be made
    cBasePickup* pickup = CreatePickupByKind(kPickupHealth, {}, 0, -1, 0);
    EXPECT_FALSE(pickup->CreateContainer(0));
    // Being in a container and having one are separate facts. The pickup counts as contained after
    // a failed creation while GetContainer gives null, so code that uses the crate must check the
    // pointer.
    EXPECT_TRUE(pickup->IsInContainer());
    EXPECT_EQ(pickup->GetContainer(), nullptr);
    cPlayer& player = Player(0, {Units(1), 0, 0});
    player.SetHeading(0);
    mHelpBox.actionPressed = 1;
    Step(*pickup);
    EXPECT_TRUE(ContainerController::IsIdle()) << "nothing to open";
    EXPECT_EQ(mHelpBox.current, kNoHelpText);
    cRecordingHandler handler;
    pickup->SetContainerCallback(sCallbackHandle(handler.WeakProxy(), 3));
    pickup->SetPickupState(cBasePickup::kContainerOpened);
    // The state still returns to waiting, so the pickup does not get stuck, but the callback is
    // tied to a crate really being opened and stays silent.
    Step(*pickup);
    EXPECT_EQ(pickup->GetState(), cBasePickup::kWaiting);
    EXPECT_TRUE(handler.calls.empty()) << "nothing was opened";
    pickup->ResetContainer();
    EXPECT_EQ(pickup->GetContainer(), nullptr);
    EXPECT_TRUE(AllProps().empty());
}

TEST_F(PickupContainerTest, ADestroyedPickupTakesItsCrateUnlessItVanishedByItself) {
    cBasePickup* kept = CreatePickupByKind(kPickupHealth, {}, 0, -1, 0);
    ASSERT_TRUE(kept->CreateContainer(0));
    cBasePickup* scripted = CreatePickupByKind(kPickupHealth, {Units(10), 0, 0}, 0, -1, 0);
    scripted->SetMadeByScript(true);
    ASSERT_TRUE(scripted->CreateContainer(0));
    EXPECT_TRUE(scripted->GetContainer()->IsMadeByScript());
    EXPECT_EQ(scripted->GetContainer()->GetFadeLevel(), cBasePickup::kContainerFadeLevel);
    cBasePickup* vanished = CreatePickupByKind(kPickupHealth, {Units(20), 0, 0}, 0, -1, 0);
    ASSERT_TRUE(vanished->CreateContainer(0));
    cDynamicProp* left = vanished->GetContainer();
    ASSERT_EQ(AllProps().size(), 3u);
    // The two deleted from outside take their crates with them. The third vanishes through its own
    // state and leaves its crate standing, so one prop of three remains.
    kept->Delete(false);
    scripted->Delete(false);
    vanished->SetPickupState(cBasePickup::kVanishing);
    // Two frames would be far too few for the 15-frame fade of a pickup in the open. A crated
    // pickup skips the fade.
    RunFrames(2);
    EXPECT_TRUE(AllPickups().empty()) << "a crate's pickup does not fade";
    ASSERT_EQ(AllProps().size(), 1u);
    EXPECT_EQ(AllProps()[0], left);
}

TEST_F(PickupContainerTest, RandomGoodsAlwaysComeInTheirOwnCrate) {
    // The kind byte has no container bit set. Random goods get a crate all the same, with their
    // own closed and opened definitions.
    PlaceSectorPickups(PlacementTable({{0, kPickupRandomStuff, 0, 0, 0, 0}}), 0);
    ASSERT_EQ(AllPickups().size(), 1u);
    ASSERT_NE(AllPickups()[0]->GetContainer(), nullptr);
    EXPECT_EQ(AllPickups()[0]->GetContainer()->GetDefinitionIndex(), cBasePickup::kGoodsContainerDefinition);
    AllPickups()[0]->SetPickupState(cBasePickup::kContainerOpened);
    Step(*AllPickups()[0]);
    EXPECT_EQ(AllPickups()[0]->GetContainer()->GetDefinitionIndex(), cBasePickup::kOpenedGoodsContainerDefinition);
}

// --- weapon pickups ---

class WeaponPickupTest : public PickupsTest {
protected:
    // A placed pickup of the weapon with that ammunition, at the player.
    cBasePickup& Placed(int32_t weaponType, int32_t ammo) {
        // A lifetime of -1 makes it a placed pickup, which is collected and remembered, as opposed
        // to a drop, which vanishes. It sits at the origin, where Player() puts the player by
        // default.
        cBasePickup* pickup = CreatePickupByKind(WeaponTypeToPickupKind(weaponType), {}, ammo, -1, 0);
        // An EXPECT, because a fatal gtest assertion returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(pickup, nullptr);
        return *pickup;
    }
};

TEST_F(WeaponPickupTest, ABetterWeaponInTheSlotTakesOnlyTheAmmunition) {
    cPlayer& player = Player();
    // The uzi (8) and the mp5 (9) share their slot; the shotguns theirs.
    ASSERT_EQ(player.GiveWeapon(9, 30, false), 1);
    // The mp5 ranks above the uzi in their shared slot, so the player keeps it and gains only the
    // rounds: 30 + 25 = 55.
    cBasePickup& uzi = Placed(8, 25);
    Step(uzi);
    EXPECT_EQ(uzi.GetState(), cBasePickup::kCollected);
    EXPECT_EQ(uzi.GetTimer(), 18000);
    EXPECT_FALSE(player.GetWeaponInventory().HasWeapon(8));
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(9));
    EXPECT_EQ(player.GetWeaponInventory().GetAmmoInSlot(GetWeaponInfo(9).inventorySlot), 55);
}

TEST_F(WeaponPickupTest, ALesserWeaponIsUpgradedAtOnce) {
    cPlayer& player = Player();
    ASSERT_EQ(player.GiveWeapon(8, 30, false), 1);
    // The reverse of the case before: the better weapon replaces the lesser one in the first step,
    // with no prompt to answer.
    cBasePickup& mp5 = Placed(9, 40);
    Step(mp5);
    EXPECT_EQ(mp5.GetState(), cBasePickup::kCollected);
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(9));
    EXPECT_FALSE(player.GetWeaponInventory().HasWeapon(8));
}

TEST_F(WeaponPickupTest, AnotherWeaponIsOfferedAndTappingThePromptSwapsIt) {
    cPlayer& player = Player();
    ASSERT_EQ(player.GiveWeapon(3, 0, false), 1);  // the sword
    cRecordingHandler offers;
    ASSERT_TRUE(player.SubscribePlayerEvent(kPlayerEventWeaponOffered, sCallbackHandle(offers.WeakProxy(), 5)));
    cBasePickup& bat = Placed(2, 0);
    // The first step only makes the offer. Neither weapon is clearly better here, so the player's
    // choice is awaited and the sword stays in hand.
    Step(bat);
    // The offer is queued as an event, so the subscriber hears of it only once the events are
    // dispatched.
    DispatchEvents();
    EXPECT_EQ(bat.GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(player.OfferedWeapon(), 2);
    EXPECT_EQ(offers.calls.size(), 1u);
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(3));

    EXPECT_EQ(mHelpBox.promptByte, 1) << "the offer is a prompt a tap answers";

    mHelpBox.actionPressed = 1;
    Step(bat);
    EXPECT_EQ(bat.GetState(), cBasePickup::kCollected);
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(2));
    EXPECT_FALSE(player.GetWeaponInventory().HasWeapon(3));
    EXPECT_EQ(mHelpBox.promptByte, 0) << "answered";
}

TEST_F(WeaponPickupTest, WalkingOffAnOfferedWeaponTakesItsPromptDown) {
    cPlayer& player = Player();
    ASSERT_EQ(player.GiveWeapon(3, 0, false), 1);  // the sword
    cBasePickup& bat = Placed(2, 0);
    Step(bat);
    ASSERT_EQ(mHelpBox.promptByte, 1);
    player.SetPosition(kFar);
    Step(bat);
    EXPECT_EQ(mHelpBox.promptByte, 0);
    EXPECT_EQ(bat.GetState(), cBasePickup::kWaiting);
}

TEST_F(WeaponPickupTest, ASwapTheInventoryCannotMakeLeavesThePickup) {
    cPlayer& player = Player();
    cBasePickup& uzi = Placed(8, 50);
    // No room in the weapons pool: neither the gift nor the swap can be made.
    std::vector<void*> taken;
    while (void* element = WeaponPool().Alloc()) taken.push_back(element);
    // Already pressed, so that a swap would be accepted if one could be made. The full pool has to
    // be what stops it.
    mHelpBox.actionPressed = 1;
    Step(uzi);
    // A failed gift must change nothing: the pickup still waits, holds no reference on itself, and
    // can be taken as soon as there is room.
    EXPECT_EQ(uzi.GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(uzi.ScriptRefs(), 0);
    EXPECT_FALSE(player.GetWeaponInventory().HasWeapon(8));
    for (void* element : taken) WeaponPool().Free(element);
    Step(uzi);
    EXPECT_EQ(uzi.GetState(), cBasePickup::kCollected);
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(8));
}

TEST_F(WeaponPickupTest, TheSameWeaponAtFullAmmunitionLeavesThePickup) {
    cPlayer& player = Player();
    ASSERT_EQ(player.GiveWeapon(5, GetWeaponInfo(5).maxAmmo, false), 1);
    cBasePickup& pistol = Placed(5, 12);
    // The player already has this very weapon and cannot carry more rounds. There is nothing to
    // take and nothing to swap, so no offer is made either.
    Step(pistol, 3);
    EXPECT_EQ(pistol.GetState(), cBasePickup::kWaiting);
    EXPECT_EQ(pistol.ScriptRefs(), 0);
    EXPECT_EQ(player.OfferedWeapon(), cWeaponInventory::kNoWeapon);
}

TEST_F(WeaponPickupTest, ADroppedWeaponVanishesWhenTakenAndAScriptsIsKept) {
    cPlayer& player = Player();
    // A dropped weapon is raised one unit. Starting one unit lower puts it level with the player.
    cBasePickup* dropped = CreateWeaponPickup(10, {0, 0, -kFixedOne}, 0);
    ASSERT_NE(dropped, nullptr);
    Step(*dropped);
    EXPECT_TRUE(player.GetWeaponInventory().HasWeapon(10));
    EXPECT_EQ(dropped->GetState(), cBasePickup::kVanishing);
    EXPECT_EQ(dropped->ScriptRefs(), 0);

    cBasePickup* scripted = CreatePickupByKind(WeaponTypeToPickupKind(13), {}, 30, 500, 0);
    scripted->SetMadeByScript(true);
    scripted->AddScriptRef();  // the script's handle
    Step(*scripted);
    EXPECT_EQ(scripted->GetState(), cBasePickup::kCollected);
    // One reference is the script's handle and the other the pickup's own hold. While the script
    // keeps its handle the pickup stays collected, so the script can still ask about it.
    EXPECT_EQ(scripted->ScriptRefs(), 2);
    Step(*scripted);
    EXPECT_EQ(scripted->GetState(), cBasePickup::kCollected) << "held while the script holds it";
    // With the script's handle gone, the next step sees only its own hold left, gives that up and
    // vanishes. A script's pickup is not put in the collected wait like a placed one.
    scripted->ReleaseScriptRef();
    Step(*scripted);
    EXPECT_EQ(scripted->GetState(), cBasePickup::kVanishing);
    EXPECT_EQ(scripted->ScriptRefs(), 0);
}

TEST_F(WeaponPickupTest, TheCollectedEventFiresWhenTheStateChanges) {
    Player();
    cBasePickup& pistol = Placed(5, 12);
    cRecordingHandler handler;
    ASSERT_TRUE(pistol.OnCollectedSubscribe(sCallbackHandle(handler.WeakProxy(), 2)));
    EXPECT_EQ(pistol.Listener()->GetTypeId(), cPickupListener::kTypeId);
    // The handler is called within the step itself. Unlike the weapon offer, no dispatch of events
    // is needed before checking it.
    Step(pistol);
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{2});
}

// --- the generic pickup and the random goods ---

TEST_F(PickupsTest, AGenericPickupIsCollectedForTheScriptToAnswer) {
    Player();
    cPickupGeneric* generic = cPickupGeneric::CreateForScript({}, 0xffff, 9, 0);
    ASSERT_NE(generic, nullptr);
    // The amount is limited to the largest signed 16-bit value: 0xffff, or 65535, becomes 32767
    // and does not wrap to a negative number.
    EXPECT_EQ(generic->GetAmount(), 0x7fff);
    EXPECT_EQ(generic->GetIconIndex(), 9);
    EXPECT_TRUE(generic->IsMadeByScript());
    generic->AddScriptRef();
    Step(*generic);
    EXPECT_EQ(generic->GetState(), cBasePickup::kCollected);
    EXPECT_EQ(generic->GetTimer(), 0);
    // Two releases, one for the script's handle and one for the hold the pickup took when it was
    // collected.
    generic->ReleaseScriptRef();
    generic->ReleaseScriptRef();
}

TEST_F(PickupsTest, ARandomGoodsRollNeverGivesNineBeforeMission947) {
    cMissionStateDouble missions;
    bool sawNine = false;
    for (int32_t i = 0; i < 300; ++i) {
        // The contents are rolled while the object is being made, so each round needs a new one.
        // The missions double starts with 947 incomplete, which keeps nine out of the roll.
        auto* goods = new cPickupRandomStuff({}, 0);
        EXPECT_GE(goods->GetContents(), 0);
        EXPECT_LT(goods->GetContents(), 9);
        goods->Delete(true);
    }
    missions.SetComplete(947, true);
    // Stops at the first nine. The fixed seed from SetUp means the outcome within 300 rolls does
    // not vary between runs.
    for (int32_t i = 0; i < 300 && !sawNine; ++i) {
        auto* goods = new cPickupRandomStuff({}, 0);
        sawNine = goods->GetContents() == 9;
        goods->Delete(true);
    }
    EXPECT_TRUE(sawNine);
}

// --- lions ---

// The e-mail table in place of the main script's: which missions' due
// mail the world asked it to send.
class cDueMailRecorder final : public iScriptMail {
public:
    void SendDueEmails(uint32_t missionId) override { dueAfter.push_back(missionId); }
    std::vector<uint32_t> dueAfter;

private:
    // Declared after the list, so the recorder is registered once the list exists and unregistered
    // before the list is destroyed.
    cSeamRegistration<iScriptMail> mRegistration{*this};
};

class LionPickupTest : public PickupContainerTest {
protected:
    cPickupLuckLion& Lion(uint8_t number, const sFixedVector& at = {}) {
        auto* lion = static_cast<cPickupLuckLion*>(CreatePickupByKind(kPickupLuckLion, at, number, -1, 0));
        EXPECT_NE(lion, nullptr);
        // The effects are drawn only for a lion on screen, and the collection is counted down by
        // RenderEffects, so without this a lion could not be collected in these tests.
        lion->SetOnScreen(true);
        return *lion;
    }
    static int32_t TrailsOwnedBy(const cEntity& owner) {
        int32_t count = 0;
        for (int32_t i = 0; i < cTrails::kTrailCount; ++i) count += Trails().Owner(i).Target() == &owner;
        return count;
    }
};

TEST_F(LionPickupTest, ALionNotInPlayShowsCirclingSparklesAndCannotBeCollected) {
    // A lion is in play when either of the two save bytes holds its number. With 2 and 3 planted,
    // lion 1 has no statue and the player standing on it collects nothing.
    LionByte(savegame::kLuckyLionA) = 2;
    LionByte(savegame::kLuckyLionB) = 3;
    cPlayer& player = Player();
    cPickupLuckLion& lion = Lion(1);
    EXPECT_EQ(lion.GetStatue(), nullptr);
    lion.RenderEffects();
    EXPECT_TRUE(lion.IsDrawn());
    EXPECT_EQ(TrailsOwnedBy(lion), 3);
    EXPECT_EQ(PickupManager().Lions().orbitPhase, 22);
    Step(lion, 3);
    EXPECT_EQ(PickupManager().Lions().collecting, 0);
    EXPECT_EQ(lion.GetState(), cBasePickup::kWaiting);
    (void)player;

    // The orbit starts again rather than pass 1024.
    PickupManager().Lions().orbitPhase = 1010;
    // A render adds 22 to the phase. 1010 + 22 = 1032 would pass 1024, and the phase then goes to
    // 0, not to the remainder 8.
    lion.RenderEffects();
    EXPECT_EQ(PickupManager().Lions().orbitPhase, 0);
    // Out of view the trails are given back.
    lion.SetOnScreen(false);
    lion.RenderEffects();
    EXPECT_FALSE(lion.IsDrawn());
    EXPECT_EQ(TrailsOwnedBy(lion), 0);
}

TEST_F(LionPickupTest, SparklesSitOneAndAHalfUnitsOutOnTheTurnedAxesTwoUnitsUp) {
    sFixedVector points[3];
    // At phase 0 the axes are unturned. The centre lies two units up, at z 3, and the points are
    // 1.5 out from it along x, y and z: 11.5, 21.5 and 4.5.
    cPickupLuckLion::SparklePoints({Units(10), Units(20), Units(1)}, 0, points);
    EXPECT_EQ(points[0].x, Units(11.5));
    EXPECT_EQ(points[0].z, Units(3));
    EXPECT_EQ(points[1].y, Units(21.5));
    EXPECT_EQ(points[2].z, Units(4.5));
}

TEST_F(LionPickupTest, ALionInPlayIsCollectedOverThirtyStepsAndMarkedInTheSaveRecord) {
    LionByte(savegame::kLuckyLionA) = 4;
    LionByte(savegame::kLuckyLionB) = 1;
    Player();
    cPickupLuckLion& lion = Lion(1);
    cDynamicProp* statue = lion.GetStatue();
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->GetDefinitionIndex(), cPickupLuckLion::kStatueDefinition);
    EXPECT_NE(PickupManager().Lions().emitter.Target(), nullptr);
    const uint16_t lions = GameStats().LuckyLions();
    // The step only starts the collection. From here on it is the calls of RenderEffects that
    // count it down, not further process steps.
    Step(lion);
    EXPECT_EQ(PickupManager().Lions().collecting, 1);
    EXPECT_EQ(lion.GetState(), cBasePickup::kWaiting) << "the statue shrinks first";
    // The countdown starts at 30, so 29 renders leave 1. The statue has shrunk below a tenth of
    // its size but still exists, and nothing is written to the save yet.
    for (int32_t step = 0; step < 29; ++step) lion.RenderEffects();
    EXPECT_EQ(PickupManager().Lions().countdown, 1);
    EXPECT_LT(statue->GetMatrix().m[0], kFixedOne / 10);
    lion.RenderEffects();
    EXPECT_EQ(lion.GetState(), cBasePickup::kVanishing);
    // Collected means negated, and only in the byte that held this lion's number. The other byte
    // keeps 4, so that lion stays in play.
    EXPECT_EQ(LionByte(savegame::kLuckyLionB), -1);
    EXPECT_EQ(LionByte(savegame::kLuckyLionA), 4);
    EXPECT_EQ(PickupManager().Lions().lastCollected, 1);
    EXPECT_EQ(lion.GetStatue(), nullptr);
    EXPECT_EQ(GameStats().LuckyLions(), lions + 1);
    EXPECT_EQ(mHelpBox.Last().textId, cPickupLuckLion::kFirstLionText);
    EXPECT_EQ(mHelpBox.Last().frames, 250);
    EXPECT_EQ(LastSoundEffect().soundId, 585);

    // A lion collected is not made in play again; the second one has the
    // e-mail table send what is due: the mail that two lions unlock.
    cDueMailRecorder mail;
    // The mail recorder is set up only after the first collection, so the single entry checked at
    // the end belongs to the second lion. Lion 1 gets no statue now because its byte holds -1,
    // which no longer matches 1.
    cPickupLuckLion& again = Lion(1, {Units(20), 0, 0});
    EXPECT_EQ(again.GetStatue(), nullptr);
    cPickupLuckLion& second = Lion(4, {Units(40), 0, 0});
    Player().SetPosition(second.GetPosition());
    Step(second);
    for (int32_t step = 0; step < 30; ++step) second.RenderEffects();
    EXPECT_EQ(LionByte(savegame::kLuckyLionA), -4);
    EXPECT_EQ(mHelpBox.Last().textId, cPickupLuckLion::kLaterLionText);
    EXPECT_EQ(lions, 0);
    EXPECT_EQ(GameStats().LuckyLions(), 2);
    EXPECT_EQ(mail.dueAfter, std::vector<uint32_t>{0}) << "after no mission in particular";
}

// The lucky charm's byte: a statue 10 units or more from the viewer sets
// it to 8, a near one leaves it be, and the collection sets it to 8.
TEST_F(LionPickupTest, TheLuckyCharmByteIsEightWhileTheStatueIsFarAndOnceItIsCollected) {
    LionByte(savegame::kLuckyLionA) = 1;
    cPlayer& player = Player();
    cPickupLuckLion& lion = Lion(1);
    ASSERT_NE(lion.GetStatue(), nullptr);
    struct sCase {
        double apart;
        uint8_t state;
    };
    for (const sCase c : {sCase{10.0, cPickupManager::kLuckyCharmAway}, sCase{25.0, cPickupManager::kLuckyCharmAway},
                          sCase{9.9, 0}}) {
        SCOPED_TRACE(c.apart);
        // Cleared before each case, so an 8 must come from this render. For the near case it shows
        // that the byte is left as it was, not set to some other value.
        PickupManager().SetLuckyCharmState(0);
        // Ten units exactly counts as far, and 9.9 does not.
        player.SetPosition({Units(c.apart), 0, 0});
        lion.RenderEffects();
        EXPECT_EQ(PickupManager().LuckyCharmState(), c.state);
    }
    player.SetPosition({});
    Step(lion);
    ASSERT_EQ(PickupManager().Lions().collecting, 1);
    // The last distance case left the byte at 0. It must stay so through 29 renders with the
    // player near, and change only with the thirtieth, which removes the statue.
    for (int32_t step = 0; step < 29; ++step) lion.RenderEffects();
    EXPECT_EQ(PickupManager().LuckyCharmState(), 0) << "near, while it is collected";
    lion.RenderEffects();
    ASSERT_EQ(lion.GetStatue(), nullptr) << "collected";
    EXPECT_EQ(PickupManager().LuckyCharmState(), cPickupManager::kLuckyCharmAway);
}

TEST_F(LionPickupTest, ALionInPlayDestroyedUncollectedLetsItsEmitterEndByItself) {
    LionByte(savegame::kLuckyLionA) = 1;
    cPickupLuckLion& lion = Lion(1);
    ASSERT_NE(lion.GetStatue(), nullptr);
    auto* emitter = PickupManager().Lions().emitter.Get<cParticleEmitterBase>();
    ASSERT_NE(emitter, nullptr);
    // The manager drops its reference when the lion goes, so the test needs its own to see that
    // the emitter survives and is marked to end once it is empty.
    cWeakRef held;
    held.Assign(emitter);
    lion.Delete(true);
    EXPECT_EQ(PickupManager().Lions().emitter.Target(), nullptr);
    ASSERT_NE(held.Target(), nullptr) << "its blims may still show";
    EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
    held.Assign(nullptr);
}

// --- drawing ---

TEST_F(PickupsTest, TheIconPulsesWhileWaitingAndFadesOutWhite) {
    // Atlas frames of 16 by 32 texels.
    const std::vector<sSpriteFrame> sprites(40, sSpriteFrame{0, 0, 0, 0, 0, 0, 15, 31});
    // The icon index of a health pickup is 1, which picks the atlas frame. The colours below are a
    // 5-bit grey times eight: 15 gives 0x78 and 30 gives 0xF0.
    cBasePickup* health = CreatePickupByKind(kPickupHealth, {Units(1), Units(2), Units(3)}, 0, -1, 0);
    sPickupIcon icon;
    ASSERT_TRUE(health->GetIcon(0, sprites, icon));
    EXPECT_EQ(icon.frame, 1);
    EXPECT_EQ(icon.colour, 0xFF787878u) << "grey 15 at frame 0";
    ASSERT_TRUE(health->GetIcon(15, sprites, icon));
    EXPECT_EQ(icon.colour, 0xFFF0F0F0u) << "grey 30 at the top";
    ASSERT_TRUE(health->GetIcon(31, sprites, icon));
    EXPECT_EQ(icon.colour, 0xFF787878u) << "back to grey 15";
    // The height is fixed by the kind, 0.75 for health against 0.5 for the pistol, and the width
    // follows the frame's shape. The corners 0 and 15, 0 and 31 are inclusive, so 16 by 32 texels
    // give half the height.
    EXPECT_EQ(icon.halfHeight, Units(0.75));
    EXPECT_EQ(icon.halfWidth, Units(0.375)) << "half as wide as high";
    EXPECT_EQ(icon.centre.z, Units(4));

    cBasePickup* pistol = CreatePickupByKind(7, {}, 0, -1, 0);
    ASSERT_TRUE(pistol->GetIcon(0, sprites, icon));
    EXPECT_EQ(icon.halfHeight, Units(0.5));

    health->SetPickupState(cBasePickup::kVanishing);
    ASSERT_TRUE(health->GetIcon(0, sprites, icon));
    // The fade is carried by the alpha while the colour goes to full white. At its first level 30
    // of 31 remain: 30 x 255 / 31 = 246, or 0xF6.
    EXPECT_EQ(icon.colour, (30u * 255 / 31) << 24 | 0xFFFFFFu);
    // Collected and no longer fading, or in a crate: nothing shows.
    pistol->SetPickupState(cBasePickup::kCollected);
    // One step more than the 15 a fade takes, so the icon has surely gone even though the
    // collected pickup itself still exists.
    for (int32_t i = 0; i < 16; ++i) pistol->Process();
    EXPECT_FALSE(pistol->GetIcon(0, sprites, icon));
}

TEST_F(PickupsTest, ThePickupsRenderableDrawsLateWhileThePickupLives) {
    cBasePickup* pickup = CreatePickupByKind(kPickupHealth, {Units(4), 0, 0}, 0, -1, 0);
    const cPickupEffectRenderable& renderable = pickup->Renderable();
    EXPECT_EQ(renderable.TablePart(), cEffectRenderable::kLatePart);
    EXPECT_TRUE(renderable.IsRegistered());
    EXPECT_EQ(renderable.GetOwner(), pickup);
    // The renderable follows its owner's position, so it has one to give only while the pickup
    // lives.
    ASSERT_NE(renderable.GetPosition(), nullptr);
    EXPECT_EQ(renderable.GetPosition()->x, Units(4));
    pickup->Delete(true);
}

}  // namespace
