// The script handle of a ped: what its commands store in the engine ped,
// the values they refuse, its weapons, seats and kind sets, the ped events
// as the probe lists them, and that an empty handle touches nothing.

#include "script/runtime/PedHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/SensorCone.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/script/runtime/ScriptInjectors.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

// Checks the script handle of a ped by wrapping a freshly made engine ped in it, giving a command
// through the handle and reading the result from the engine object underneath. A command answers
// whether it took effect, so the tests look at both the answer and the stored value, above all for
// values that must be refused. Tests on enemies and friends first load a small type table, and
// those on seats make a car and set its seat count. Events are posted while a command runs and are
// heard at the next dispatch, so counts are read after it.
class cHandlePed : public cPed {
public:
    cHandlePed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// A car for the seat tests. Each of them sets the number of seats itself, and that number decides
// which seat indices a warp accepts.
class cHandleCar : public cWheeledVehicle {
public:
    cHandleCar() : cWheeledVehicle(4, 0, 45) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The type table of the tests: type 1 with five models, the police (10)
// with three, type 20 with the rest.
constexpr int32_t kPolice = 10;
// Kind numbers run on through the table: type 1 takes 0 to 4, so the police take 5 to 7 and type
// 20 takes 8 to 52.
constexpr int32_t kPoliceFirstKind = 5;

// The process lists and the type table are shared by all tests, so what a test puts into them has
// to go again before the next one runs.
class PedHandleTest : public cPedWorldTest {
protected:
    // The tests make their peds and cars with new and leave them to the world. They are cleared
    // out here first, then the type table is dropped, and the base fixture's own clean-up comes
    // last.
    void TearDown() override {
        ProcessLists().ClearProcessLists();
        PedInfo().Drop();
        cPedWorldTest::TearDown();
    }
    // Has to be called before anything that names a type or a variant, since those commands look
    // them up in this table. It returns void because ASSERT_TRUE needs that.
    static void LoadKinds() {
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {kPolice, 3}, {20, 45}}, 0), &reason))
            << reason;
    }
    // The cast is not checked, so the handle must hold a ped; an empty one would be dereferenced.
    // It gives a changeable ped even from a const handle, so that tests can set engine state
    // directly.
    static cPed& Engine(const Ped& ped) { return *static_cast<cPed*>(ped.GetEntity()); }
};

// Run and walk share one override field. Switching one on replaces the other, while switching one
// off clears the field only if it holds that same gait. So walk on, run off leaves walk; run on
// then replaces it, walk off leaves run, and run off at last gives none.
TEST_F(PedHandleTest, ForcedRunAndWalkEachClearOnlyTheirOwnOverride) {
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    EXPECT_TRUE(ped.SetForceWalk(true));
    EXPECT_TRUE(ped.SetForceRun(false));
    EXPECT_EQ(engine.GetGaitOverride(), cPed::kGaitOverrideWalk) << "not running: the walk stays";
    EXPECT_TRUE(ped.SetForceRun(true));
    EXPECT_EQ(engine.GetGaitOverride(), cPed::kGaitOverrideRun);
    EXPECT_TRUE(ped.SetForceWalk(false));
    EXPECT_EQ(engine.GetGaitOverride(), cPed::kGaitOverrideRun) << "not walking: the run stays";
    EXPECT_TRUE(ped.SetForceRun(false));
    EXPECT_EQ(engine.GetGaitOverride(), cPed::kGaitOverrideNone);
}

// Health above the limit is cut down rather than refused: 200 is taken, answers true and reads
// back as 127. Zero is no ordinary value, since setting it takes the ped out of the living.
TEST_F(PedHandleTest, HealthIsKeptAtMost127AndZeroKills) {
    const Ped ped(new cHandlePed);
    EXPECT_TRUE(ped.SetHealth(200));
    EXPECT_EQ(ped.GetHealth(), 127);
    EXPECT_TRUE(ped.SetHealth(40));
    EXPECT_EQ(ped.GetHealth(), 40);
    EXPECT_TRUE(ped.IsAlive());
    EXPECT_TRUE(ped.SetHealth(0));
    EXPECT_FALSE(ped.IsAlive());

    // A new ped is needed, as the first one is dead by now.
    const Ped quiet(new cHandlePed);
    EXPECT_TRUE(quiet.Kill(true));
    EXPECT_FALSE(quiet.IsAlive());
    EXPECT_EQ(Engine(quiet).Voice().soundAllowed, 0) << "a silent kill has no death cry";
}

// Slot 12 stands for whichever slot is current, both as an argument and as an answer: a ped with
// bare fists reports 12 as his current slot. An empty or unknown slot reads as weapon 29 with no
// ammunition and no range, so 29 must not be taken for a weapon held.
TEST_F(PedHandleTest, WeaponSlotsNameTheInventoryAndTwelveTheCurrentSlot) {
    const Ped ped(new cHandlePed);
    EXPECT_EQ(ped.GetCurrentWeaponSlot(), 12) << "bare fists are no weapon";
    // Types 0 and 28 are refused although the ped is fit to carry a weapon, as type 5 shows below.
    EXPECT_FALSE(ped.GiveWeapon(0, 10, false));
    EXPECT_FALSE(ped.GiveWeapon(28, 10, false));

    constexpr int32_t kType = 5;
    // Only the low byte of the table's field is the slot, hence the mask before the comparison.
    const int32_t slot = GetWeaponInfo(kType).inventorySlot & 0xFF;
    EXPECT_EQ(GetWeaponSlot(kType), slot);
    EXPECT_EQ(GetWeaponSlot(40), -1);
    ASSERT_TRUE(ped.GiveWeapon(kType, 30, false));
    EXPECT_TRUE(ped.HasWeapon(kType));
    EXPECT_FALSE(ped.HasWeapon(40));
    EXPECT_EQ(ped.GetWeaponInSlot(slot), kType);
    EXPECT_EQ(ped.GetWeaponAmmo(slot), 30);
    EXPECT_EQ(ped.GetWeaponRange(slot), GetWeaponInfo(kType).range);
    ASSERT_TRUE(ped.SelectWeaponSlot(slot));
    EXPECT_EQ(ped.GetCurrentWeaponSlot(), slot);
    EXPECT_EQ(ped.GetWeaponInSlot(12), kType) << "12 reads the current slot";
    EXPECT_EQ(ped.GetWeaponAmmo(12), 30);

    // Picks a slot that is surely not the one filled above: 3, or 4 if the weapon happens to sit
    // in 3.
    const int32_t empty = slot == 3 ? 4 : 3;
    EXPECT_EQ(ped.GetWeaponInSlot(empty), 29);
    EXPECT_EQ(ped.GetWeaponAmmo(empty), 0);
    EXPECT_EQ(ped.GetWeaponRange(empty), 0);

    // Slots outside the inventory change nothing.
    for (const int32_t bad : {-1, 11, 13, 100}) {
        // 12 is left out of the bad slots between 11 and 13 because it is the name of the current
        // slot and would answer with the weapon in hand.
        EXPECT_EQ(ped.GetWeaponInSlot(bad), 29) << bad;
        EXPECT_EQ(ped.GetWeaponAmmo(bad), 0) << bad;
        EXPECT_EQ(ped.GetWeaponRange(bad), 0) << bad;
        EXPECT_FALSE(ped.RemoveWeapon(bad)) << bad;
        EXPECT_FALSE(ped.SelectWeaponSlot(bad)) << bad;
    }
    EXPECT_TRUE(ped.HasWeapon(kType));
    EXPECT_EQ(ped.GetCurrentWeaponSlot(), slot);

    // Removing by 12 empties the real slot that was current. The ped is then back to bare fists,
    // so his current slot reads 12 again.
    EXPECT_TRUE(ped.RemoveWeapon(12));
    EXPECT_EQ(ped.GetWeaponInSlot(slot), 29);
    EXPECT_EQ(ped.GetCurrentWeaponSlot(), 12);
}

// The handle speaks of equipping by itself, the inventory of suppressing it, so true on one side
// is false on the other. There are two groups with a switch each: the plain setter moves both, the
// split one takes main and extra apart, and the reset lifts the suppression.
TEST_F(PedHandleTest, AutoEquipSwitchesAreStoredTheOtherWayRound) {
    const Ped ped(new cHandlePed);
    const cWeaponInventory& inventory = Engine(ped).GetWeaponInventory();
    EXPECT_TRUE(ped.SetAutoEquipWeapons(false));
    EXPECT_TRUE(inventory.IsAutoSwitchSuppressed(cWeaponInventory::kMainGroup));
    EXPECT_TRUE(inventory.IsAutoSwitchSuppressed(cWeaponInventory::kExtraGroup));
    EXPECT_TRUE(ped.SetAutoEquipWeaponsSplit(true, false));
    EXPECT_FALSE(inventory.IsAutoSwitchSuppressed(cWeaponInventory::kMainGroup));
    EXPECT_TRUE(inventory.IsAutoSwitchSuppressed(cWeaponInventory::kExtraGroup));
    // The main group was free already, so the extra group, still suppressed until here, is the one
    // that shows the reset at work.
    EXPECT_TRUE(ped.ResetAutoEquipWeapons());
    EXPECT_FALSE(inventory.IsAutoSwitchSuppressed(cWeaponInventory::kExtraGroup));
    EXPECT_TRUE(ped.SetThrowMode(true));
    EXPECT_TRUE(inventory.IsThrowMode());
    EXPECT_TRUE(ped.SetUseSecondaryWeapon(true));
    EXPECT_TRUE(inventory.UsesVehicleSlot());
}

// The range is given in whole units and kept times 4096, so 12 becomes 49152. Zero does not blind
// the ped but stands for the usual 40 units, 163840, the same as the reset gives. 256 and -1 are
// refused and leave the 12 in place.
TEST_F(PedHandleTest, ViewRangeZeroIsFortyUnits) {
    const Ped ped(new cHandlePed);
    const cPed& engine = Engine(ped);
    EXPECT_TRUE(ped.SetViewRange(0));
    EXPECT_EQ(GetSensorRange(engine), 40 * 4096);
    EXPECT_TRUE(ped.SetViewRange(12));
    EXPECT_EQ(GetSensorRange(engine), 12 * 4096);
    EXPECT_FALSE(ped.SetViewRange(256));
    EXPECT_FALSE(ped.SetViewRange(-1));
    EXPECT_EQ(GetSensorRange(engine), 12 * 4096);
    EXPECT_TRUE(ped.ResetViewRange());
    EXPECT_EQ(GetSensorRange(engine), 40 * 4096);
}

// Each setter stores what it is given within the field's range, and
// changes nothing for a value outside it.
TEST_F(PedHandleTest, SettersKeepTheirFieldsRanges) {
    const Ped ped(new cHandlePed);
    const cPed& engine = Engine(ped);
    for (const int32_t cash : {0, 1, 2, 3}) {
        EXPECT_TRUE(ped.SetCashDrop(cash));
        EXPECT_EQ(engine.GetMoneyClass(), cash);
    }
    // One past each end of 0 to 3. The field still holds the 3 from the loop's last round, so a
    // refused value would show if it were stored.
    EXPECT_FALSE(ped.SetCashDrop(4));
    EXPECT_FALSE(ped.SetCashDrop(-1));
    EXPECT_EQ(engine.GetMoneyClass(), 3);

    EXPECT_TRUE(ped.SetSpeedClass(4));
    EXPECT_EQ(engine.GetMovementStyle(), 4);
    EXPECT_FALSE(ped.SetSpeedClass(5));
    EXPECT_FALSE(ped.SetSpeedClass(-1));
    EXPECT_EQ(engine.GetMovementStyle(), 4);

    // The ped starts with a limit of 2 before any command. A script may raise it to 3, and a
    // further step to 4 is refused rather than cut down to 3.
    EXPECT_EQ(engine.GetMaxSpeedIndex(), 2) << "a held ped runs at most";
    EXPECT_TRUE(ped.SetMaxGait(3));
    EXPECT_EQ(engine.GetMaxSpeedIndex(), 3);
    EXPECT_FALSE(ped.SetMaxGait(4));
    EXPECT_EQ(engine.GetMaxSpeedIndex(), 3);

    // The burst length lands in the field that the engine reads as the fire delay. 300 is refused
    // whole, and the 3 stays.
    EXPECT_TRUE(ped.SetBurstLength(3));
    EXPECT_EQ(engine.GetFireDelay(), 3);
    EXPECT_FALSE(ped.SetBurstLength(300));
    EXPECT_EQ(engine.GetFireDelay(), 3);
    EXPECT_TRUE(ped.SetAccuracy(55));
    EXPECT_EQ(engine.GetHitChance(), 55);
    EXPECT_TRUE(ped.SetDamageMultiplier(50));
    EXPECT_EQ(engine.GetDamageMultiplier(), 50);
    // The offset is kept as a number of steps and not as given: 65 makes 3 whole steps. A large
    // value is taken and wraps instead of being refused, so 200 answers true as well.
    EXPECT_TRUE(ped.SetAnimOffset(65));
    EXPECT_EQ(engine.GetAnimOffsetStep(), 3);
    EXPECT_TRUE(ped.SetAnimOffset(200));
    EXPECT_EQ(engine.GetAnimOffsetStep(), 2) << "10 steps wrap to 2";

    // Here a value out of range is refused, unlike the offset above: 10 is the first colour not
    // taken, and the 4 stays.
    EXPECT_TRUE(ped.SetPropEffect(true, 4));
    EXPECT_EQ(engine.GetTopFigureColour(), 4);
    EXPECT_FALSE(ped.SetPropEffect(true, 10));
    EXPECT_FALSE(ped.SetPropEffect(true, 200));
    EXPECT_EQ(engine.GetTopFigureColour(), 4);

    // The pause works through the countdown that hit reactions use, setting it to 202, so the two
    // share one field.
    EXPECT_TRUE(ped.PauseForDoor());
    EXPECT_EQ(engine.GetHitReactionCountdown(), 202);
    EXPECT_EQ(engine.GetUpdateLevel(), 2) << "held by a script";
    // Without a command a ped held by a script is at level 2; the value set here takes the place
    // of that default.
    EXPECT_TRUE(ped.SetUpdateLevel(1));
    EXPECT_EQ(engine.GetUpdateLevel(), 1);
}

// Each row pairs a setter of the handle with a reader on the engine ped, so a setter wired to the
// wrong flag fails under its own name. Some rows test a bit in a flag word because that is where
// the setting can be seen. The lambdas hold references, so the ped has to outlive the table.
TEST_F(PedHandleTest, FlagCommandsSetAndClearTheirFlags) {
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    struct sFlag {
        const char* name;
        std::function<bool(bool)> set;
        std::function<bool()> read;
    };
    const sFlag flags[] = {
        {"jackable", [&](bool on) { return ped.SetJackable(on); }, [&] { return engine.IsJackable(); }},
        {"stays seated", [&](bool on) { return ped.SetStaysSeated(on); }, [&] { return engine.StaysSeated(); }},
        {"drops weapon (ped flags bit 7)", [&](bool on) { return ped.SetDropsWeapon(on); },
         [&] { return (engine.PedFlags() & cPed::kFlagDropsWeapons) != 0; }},
        {"ground snap", [&](bool on) { return ped.SetGroundSnap(on); }, [&] { return engine.FollowsGround(); }},
        {"keep vertical speed", [&](bool on) { return ped.SetKeepVerticalSpeed(on); },
         [&] { return engine.KeepsVerticalSpeed(); }},
        {"injured", [&](bool on) { return ped.SetInjured(on); }, [&] { return engine.IsInjured(); }},
        {"injurable", [&](bool on) { return ped.SetInjurable(on); }, [&] { return engine.IsInjurable(); }},
        {"track cone target (behaviour bit 8)", [&](bool on) { return ped.SetTrackConeTarget(on); },
         [&] { return (engine.PedFlags2() & cPed::kFlag2Script8) != 0; }},
        {"behaviour bit 3", [&](bool on) { return ped.SetBehaviourBit3(on); },
         [&] { return (engine.PedFlags2() & cPed::kFlag2Script3) != 0; }},
        {"bleeding (ped flags bit 10)", [&](bool on) { return ped.SetBleeding(on); },
         [&] { return (engine.PedFlags() & cPed::kFlagBleeding) != 0; }},
        {"hit reactions", [&](bool on) { return ped.SetHitReactions(on); }, [&] { return engine.HasHitReactions(); }},
        {"keep velocity on hit", [&](bool on) { return ped.SetKeepVelocityOnHit(on); },
         [&] { return engine.KeepsVelocityOnHit(); }},
        {"fire-proof", [&](bool on) { return ped.SetFireProof(on); },
         [&] { return (engine.ProofFlags() & cEntity::kProofFire) != 0; }},
        {"selection lock", [&](bool on) { return ped.SetWeaponSelectionLocked(on); },
         [&] { return engine.GetWeaponInventory().IsSelectionLocked(); }},
    };
    for (const sFlag& flag : flags) {
        // On, off and on again shows that a flag can be cleared as well as set. It also leaves
        // each flag on at the end, which the check on resuscitation below counts on.
        for (const bool on : {true, false, true}) {
            EXPECT_TRUE(flag.set(on)) << flag.name;
            EXPECT_EQ(flag.read(), on) << flag.name;
        }
    }
    EXPECT_FALSE(ped.CanBeResuscitated()) << "injured";
    // Injured was the one thing in the way: with that flag cleared and all the others still on,
    // the ped can be brought back.
    ped.SetInjured(false);
    EXPECT_TRUE(ped.CanBeResuscitated());

    EXPECT_FALSE(ped.TestFlagBit11());
    // The bit is set on the engine ped directly and ORed in, so the flags left on by the loop stay
    // as they are. Bit 11 must be read by the handle without help from a setter.
    engine.SetPedFlags(engine.PedFlags() | (uint64_t{1} << 11));
    EXPECT_TRUE(ped.TestFlagBit11());
}

// The bytes the missions' set-ups give their fighters, read back from the
// ped, with the values the missions pass.
TEST_F(PedHandleTest, TheFightersBytesAreStoredAsGiven) {
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    struct sByte {
        const char* name;
        std::function<bool(int32_t)> set;
        std::function<int32_t()> read;
        int32_t value;
        int32_t stored;
    };
    // Value and stored value are separate columns because the target priority keeps only its low
    // byte: 0x102 is taken and reads back as 2. The three priority rows write the same field one
    // after the other, so their order gives it 0, then 1, then 2.
    const sByte bytes[] = {
        {"enemy flag", [&](int32_t v) { return ped.SetEnemyFlag(v); }, [&] { return engine.GetEnemyFlag(); }, 45, 45},
        {"target priority first", [&](int32_t v) { return ped.SetTargetPriority(v); },
         [&] { return engine.GetCategory(); }, 0, 0},
        {"target priority before the ordinary", [&](int32_t v) { return ped.SetTargetPriority(v); },
         [&] { return engine.GetCategory(); }, 1, 1},
        {"target priority's low byte", [&](int32_t v) { return ped.SetTargetPriority(v); },
         [&] { return engine.GetCategory(); }, 0x102, 2},
        {"aim spread", [&](int32_t v) { return ped.SetWeaponSkill(v); },
         [&] { return engine.GetWeaponInventory().GetAccuracyModifier(); }, 3641, 3641},
        {"palettes", [&](int32_t v) { return ped.SetPalettes(v, v); },
         [&] { return engine.UpperSprite().palette; }, 60, 60},
    };
    for (const sByte& byte : bytes) {
        EXPECT_TRUE(byte.set(byte.value)) << byte.name;
        EXPECT_EQ(byte.read(), byte.stored) << byte.name;
    }
}

// The settings the side activities give their peds land each in its own
// field; a byte outside 0..255 is refused and changes nothing.
TEST_F(PedHandleTest, TheSideActivitiesSettingsAreKeptEachInItsOwnField) {
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    struct sSetting {
        const char* name;
        std::function<bool(int32_t)> set;
        std::function<int32_t()> read;
        int32_t value;
        bool taken;
    };
    // The refused rows come right after the accepted row for the same field, so there is a value
    // to protect: 256 must leave the 4 in byte C, and -1 the 255 in byte E. The word is a full
    // signed number; -70000 would not fit in sixteen bits.
    const sSetting settings[] = {
        {"byte C", [&](int32_t v) { return ped.SetByteSettingC(v); }, [&] { return engine.GetScriptByteC(); }, 4,
         true},
        {"byte C past a byte", [&](int32_t v) { return ped.SetByteSettingC(v); },
         [&] { return engine.GetScriptByteC(); }, 256, false},
        {"byte E", [&](int32_t v) { return ped.SetByteSettingE(v); }, [&] { return engine.GetScriptByteE(); }, 255,
         true},
        {"byte E below a byte", [&](int32_t v) { return ped.SetByteSettingE(v); },
         [&] { return engine.GetScriptByteE(); }, -1, false},
        {"word", [&](int32_t v) { return ped.SetIntSetting(v); }, [&] { return engine.GetScriptWord(); }, -70000,
         true},
        {"switch A", [&](int32_t v) { return ped.SetFlagA(v != 0); },
         [&] { return engine.HasScriptFlagA() ? 1 : 0; }, 1, true},
    };
    for (const sSetting& setting : settings) {
        // Read before the setter runs, since a refused value has to leave what was there, whatever
        // an earlier row stored.
        const int32_t before = setting.read();
        EXPECT_EQ(setting.set(setting.value), setting.taken) << setting.name;
        EXPECT_EQ(setting.read(), setting.taken ? setting.value : before) << setting.name;
    }
    // None wrote another's field.
    EXPECT_EQ(engine.GetScriptByteC(), 4);
    EXPECT_EQ(engine.GetScriptByteE(), 255);
    EXPECT_EQ(engine.GetScriptWord(), -70000);
    EXPECT_TRUE(engine.HasScriptFlagA());
    // No row writes these two, so a value other than 0 would mean that one of the setters had hit
    // a neighbouring field.
    EXPECT_EQ(engine.GetScriptParam(), 0);
    EXPECT_EQ(engine.GetWarpScriptParam(), 0);
    EXPECT_TRUE(ped.SetFlagA(false));
    EXPECT_FALSE(engine.HasScriptFlagA());
    // Zero is an ordinary value for the word and is stored like any other, so a script can use it
    // to go back to the start.
    EXPECT_TRUE(ped.SetIntSetting(0));
    EXPECT_EQ(engine.GetScriptWord(), 0) << "the course selection's reset";
}

// Switching hit reactions off takes away the task that plays the reaction, not the harm: both peds
// take a hit of 5 and end at 122. Each round makes a new ped, so the first hit cannot count
// towards the second.
TEST_F(PedHandleTest, WithoutHitReactionsAHitGivesNoReactionTask) {
    for (const bool reactions : {true, false}) {
        const Ped ped(new cHandlePed);
        cPed& engine = Engine(ped);
        ped.SetHitReactions(reactions);
        sDamageInfo hit{.amount = 5, .damageKind = kDamageFists};
        hit.reaction = 1;
        engine.OnDamaged(hit);
        const cTaskManager& tasks = *engine.GetActiveTaskList();
        // A reaction may be waiting in the slot or running already. No round of tasks is run here,
        // so both places are looked at and either one counts as a reaction.
        const bool reacted = tasks.PendingRoot(cTaskManager::kOverrideSlot) != nullptr ||
                             tasks.RunningRoot(cTaskManager::kOverrideSlot) != nullptr;
        EXPECT_EQ(reacted, reactions);
        EXPECT_EQ(ped.GetHealth(), 122) << "the damage is taken either way";
    }
}

// Follows the hostile set and the ped's root task together. When the set turns from empty to
// non-empty, an ambient monitor takes the root's place; when it turns empty again, the monitor
// goes. Edits in between that leave the set non-empty must not swap the monitor for a new one.
TEST_F(PedHandleTest, TypeEditsSetEveryVariantsBitAndTheHolderHearsOnlyOfAChange) {
    LoadKinds();
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    ASSERT_TRUE(engine.GiveTask(new cIdle(), cTaskManager::kPrimarySlot, true));
    cTaskManager& tasks = *engine.GetTaskList();
    // Looked up anew on each call, because an edit may put another task at the root and a kept
    // pointer would be out of date.
    auto root = [&] { return tasks.PendingRoot(cTaskManager::kPrimarySlot); };
    auto monitored = [&] { return root() != nullptr && root()->GetTypeTag() == &cAmbientMonitor::kTypeTag; };
    ASSERT_FALSE(monitored()) << "a held ped without AI flags is not watched";

    EXPECT_TRUE(ped.AddEnemyType(kPolice));
    // The type's variants 0 to 2 are bits 5 to 7 of the set. Each is read twice, by type and
    // variant and by plain number, and bits 4 and 8 on either side must stay clear.
    for (int32_t variant = 0; variant < 3; ++variant) {
        EXPECT_TRUE(TestKindBit(engine.HostileKinds(), kPolice, variant)) << variant;
        EXPECT_TRUE(engine.TestAIFlag(kPoliceFirstKind + variant)) << "consecutive bits";
    }
    EXPECT_FALSE(engine.TestAIFlag(kPoliceFirstKind - 1));
    EXPECT_FALSE(engine.TestAIFlag(kPoliceFirstKind + 3));
    ASSERT_TRUE(monitored()) << "the set turned non-empty";
    // Kept for a comparison of addresses further down: the same pointer means that the watch was
    // not started over.
    const iAITask* monitor = root();

    // Adding a type that is already in changes nothing but still answers true. Taking out variant
    // 1 alone leaves bits 5 and 7, so the set is not empty.
    EXPECT_TRUE(ped.AddEnemyType(kPolice));
    EXPECT_TRUE(ped.RemoveEnemyModel(kPolice, 1));
    EXPECT_FALSE(TestKindBit(engine.HostileKinds(), kPolice, 1));
    EXPECT_TRUE(TestKindBit(engine.HostileKinds(), kPolice, 0));
    EXPECT_TRUE(TestKindBit(engine.HostileKinds(), kPolice, 2));
    EXPECT_EQ(root(), monitor) << "the set stayed non-empty: the holder keeps its watch";

    EXPECT_TRUE(ped.ClearEnemies());
    EXPECT_FALSE(monitored()) << "the set turned empty";

    // Types and variants outside the table change nothing.
    EXPECT_FALSE(ped.AddEnemyType(30)) << "a type without models";
    // After an unknown type come one past the end, a variant one past the police's three and a
    // negative type. Since the set is empty at this point, one wrong bit would be enough to bring
    // the monitor back.
    EXPECT_FALSE(ped.AddEnemyType(60));
    EXPECT_FALSE(ped.RemoveFriendType(30));
    EXPECT_FALSE(ped.AddEnemyModel(kPolice, 3));
    EXPECT_FALSE(ped.AddFriendType(-1));
    EXPECT_FALSE(engine.HasHostileKinds());
    EXPECT_FALSE(monitored());

    EXPECT_TRUE(ped.AddFriendType(kPolice));
    EXPECT_TRUE(TestKindBit(engine.FriendlyKinds(), kPolice, 2));
    EXPECT_TRUE(ped.RemoveFriendType(kPolice));
    // Removing the police and then adding a single model leaves just kind number 4 among the
    // friends; the friendly set is edited apart from the hostile one.
    EXPECT_TRUE(ped.AddFriendModel(1, 4));
    EXPECT_TRUE(TestKindBit(engine.FriendlyKinds(), 1, 4));
    EXPECT_FALSE(TestKindBit(engine.FriendlyKinds(), kPolice, 2));
    EXPECT_TRUE(ped.ClearFriends());
    EXPECT_FALSE(TestKindBit(engine.FriendlyKinds(), 1, 4));
}

// One ped is given plain numbers and the other types with variants, and the whole sets are
// compared after each step, so a stray bit would show too. The pairs are the first and last model
// of the types: 0, 4, 5, 7 and 8 + 44 = 52.
TEST_F(PedHandleTest, SetAIFlagAndAddEnemyModelAddressTheSameBit) {
    LoadKinds();
    const Ped byNumber(new cHandlePed);
    const Ped byModel(new cHandlePed);
    const std::pair<int32_t, int32_t> models[] = {{1, 0}, {1, 4}, {kPolice, 0}, {kPolice, 2}, {20, 44}};
    for (const auto& [type, variant] : models) {
        const int32_t flag = PedInfo().GetKindNumber(type, variant);
        EXPECT_TRUE(byNumber.SetAIFlag(flag));
        EXPECT_TRUE(byModel.AddEnemyModel(type, variant));
        EXPECT_EQ(Engine(byNumber).HostileKinds(), Engine(byModel).HostileKinds()) << type << "/" << variant;
    }
    const tKindSet before = Engine(byNumber).HostileKinds();
    // Numbers run from 0 to 55, so 56 and -1 are the nearest ones outside. Both must leave the set
    // as it was.
    EXPECT_FALSE(byNumber.SetAIFlag(56));
    EXPECT_FALSE(byNumber.SetAIFlag(-1));
    EXPECT_EQ(Engine(byNumber).HostileKinds(), before);
    EXPECT_TRUE(byNumber.SetAIFlag(55)) << "the set has 56 bits, whether or not a model stands behind one";
    EXPECT_TRUE(Engine(byNumber).TestAIFlag(55));
}

// Goes through the life of a seat: refused indices, the search for a free seat, a full car, and
// the way out. With two seats the good indices are 0 and 1, and -1 asks for the first free one.
TEST_F(PedHandleTest, WarpingChecksTheSeatAndReportsItBack) {
    auto* car = new cHandleCar;
    car->Seats().SetCount(2);
    const Vehicle vehicle(car);
    const Ped driver(new cHandlePed);
    const Ped passenger(new cHandlePed);
    const Ped third(new cHandlePed);

    Vehicle seen;
    // Starts at a value that no answer gives, so the 0 below shows that the seat is written even
    // when the call answers false.
    int32_t seat = -5;
    EXPECT_FALSE(driver.GetVehicleAndSeat(seen, seat));
    EXPECT_EQ(seat, 0) << "on foot";
    EXPECT_FALSE(driver.GetVehicle().IsValid());

    // -2 lies just below the -1 that has a meaning, and 2 is the first index past the two seats.
    // None of them may leave the ped half seated, so the occupants are counted afterwards.
    for (const int32_t bad : {-2, 2, 3, 4, 5}) EXPECT_FALSE(driver.WarpIntoVehicle(vehicle, bad, 0)) << bad;
    EXPECT_EQ(car->Seats().CountOccupants(), 0);

    // The first free seat is 0, the wheel. The same call for the passenger gives 1, and for the
    // third ped, with both seats taken, it is refused.
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, -1, 0));
    EXPECT_TRUE(driver.GetVehicleAndSeat(seen, seat));
    EXPECT_EQ(seen.GetEntity(), car);
    EXPECT_EQ(seat, 0);
    EXPECT_EQ(driver.GetVehicle().GetEntity(), car);
    EXPECT_FALSE(passenger.WarpIntoVehicle(vehicle, 0, 0)) << "the seat is taken";
    ASSERT_TRUE(passenger.WarpIntoVehicle(vehicle, -1, 0));
    EXPECT_TRUE(passenger.GetVehicleAndSeat(seen, seat));
    EXPECT_EQ(seat, 1);
    EXPECT_FALSE(third.WarpIntoVehicle(vehicle, -1, 0)) << "no seat is free";

    // A seated ped moves and turns its vehicle.
    const sFixedVector there{Units(30.0), Units(-4.0), Units(1.0)};
    // The command reaches the car, not just the ped in it, so a script can place a driver without
    // asking whether he is on foot.
    EXPECT_TRUE(driver.SetPosition(there));
    EXPECT_EQ(car->GetPosition().x, there.x);
    // Degrees go in and heading units come out, about 182 to a degree with 65536 to a full turn:
    // 90 * 182 = 16380. The cast makes the heading unsigned before it is compared.
    EXPECT_TRUE(driver.SetHeading(90));
    // The vehicle's matrix keeps the angle to a unit or so.
    EXPECT_NEAR(static_cast<uint16_t>(car->GetHeading()), 90 * 182, 2);

    const sFixedVector out{Units(40.0), Units(2.0), Units(0.0)};
    EXPECT_TRUE(driver.WarpOutOfVehicleTo(out, 0, 0));
    EXPECT_FALSE(driver.GetVehicle().IsValid());
    EXPECT_EQ(driver.GetPosition().x, out.x);
    EXPECT_EQ(car->Seats().GetSeatOf(driver.GetEntity()), cSeats::kNoSeat);
    // The handle that held the vehicle is emptied, not left as it was.
    ASSERT_TRUE(seen.IsValid());
    // Both outputs start with something in them, the vehicle from the earlier query and a seat of
    // 3, so a call that merely answered false would leave old data for the script to act on.
    seat = 3;
    EXPECT_FALSE(driver.GetVehicleAndSeat(seen, seat));
    EXPECT_FALSE(seen.IsValid());
    EXPECT_EQ(seat, 0);
    // Deletes that were put off are carried out here, while the handles of the test are still in
    // scope.
    ProcessLists().FlushDeferredDeletes();
}

// Moved to the other seat of the vehicle he sits in, a ped gives up the
// one he held: the wheel is free for whoever gets in next.
TEST_F(PedHandleTest, AWarpToAnotherSeatOfTheSameVehicleFreesTheOldSeat) {
    auto* car = new cHandleCar;
    car->Seats().SetCount(2);
    const Vehicle vehicle(car);
    const Ped driver(new cHandlePed);
    const Ped next(new cHandlePed);
    // The wheel first and then seat 1 in the same car. If the old seat were kept, the car would
    // count two occupants for one ped and nobody could take the wheel any more.
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, 0, 0));
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, 1, 0));
    EXPECT_EQ(car->Seats().GetSeatOf(driver.GetEntity()), 1);
    EXPECT_EQ(car->Seats().GetAssigned(0), nullptr);
    EXPECT_EQ(car->Seats().CountOccupants(), 1);
    EXPECT_EQ(driver.GetVehicle().GetEntity(), car);
    EXPECT_TRUE(next.WarpIntoVehicle(vehicle, 0, 0));
    EXPECT_EQ(car->Seats().CountOccupants(), 2);
    // The driver sits in seat 1 by now, so the ped at the wheel cannot have it: moving within a
    // car does not push anyone out.
    EXPECT_FALSE(next.WarpIntoVehicle(vehicle, 1, 0)) << "his own seat only is his to take";
    ProcessLists().FlushDeferredDeletes();
}

// A seat a ped holds already is refused to him too: on his way into it he
// stays on foot with the seat his entry's, and sitting in it he is left
// as he sits.
TEST_F(PedHandleTest, AWarpIntoTheSeatThePedHoldsIsRefused) {
    auto* car = new cHandleCar;
    car->Seats().SetCount(2);
    const Vehicle vehicle(car);
    const Ped entering(new cHandlePed);
    // Claims the seat without seating the ped, as it is while he is still getting in: the car
    // lists him, but his own vehicle is none. The warp has to respect that claim, though it is his
    // own.
    car->Seats().Occupy(entering.GetEntity(), 0);
    EXPECT_FALSE(entering.WarpIntoVehicle(vehicle, 0, 0)) << "on his way in";
    EXPECT_FALSE(entering.GetVehicle().IsValid());
    EXPECT_EQ(car->Seats().GetAssigned(0), entering.GetEntity());
    EXPECT_EQ(car->Seats().CountOccupants(), 1);

    const Ped sitting(new cHandlePed);
    // The other state in which a ped holds a seat: here he really sits in it, and a second warp to
    // the same seat is refused without lifting him out first.
    ASSERT_TRUE(sitting.WarpIntoVehicle(vehicle, 1, 0));
    EXPECT_FALSE(sitting.WarpIntoVehicle(vehicle, 1, 0)) << "sitting in it";
    EXPECT_EQ(car->Seats().GetSeatOf(sitting.GetEntity()), 1);
    EXPECT_EQ(sitting.GetVehicle().GetEntity(), car);
    EXPECT_EQ(car->Seats().CountOccupants(), 2);
    ProcessLists().FlushDeferredDeletes();
}

// At the wheel and on his way to the other seat too, a ped warped into
// that seat moves over: the wheel is free.
TEST_F(PedHandleTest, AWarpIntoTheSeatThePedIsMovingToFreesTheWheel) {
    auto* car = new cHandleCar;
    car->Seats().SetCount(2);
    const Vehicle vehicle(car);
    const Ped driver(new cHandlePed);
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, 0, 0));
    // Gives the driver a second seat while he still sits at the wheel, so the car lists him in
    // both. In contrast to the ped on foot, who is refused the seat he has claimed, he is let in,
    // because he is in the car already and is only moving over.
    car->Seats().Occupy(driver.GetEntity(), 1);
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, 1, 0));
    EXPECT_EQ(car->Seats().GetAssigned(0), nullptr);
    EXPECT_EQ(car->Seats().GetAssigned(1), driver.GetEntity());
    EXPECT_EQ(car->Seats().CountOccupants(), 1);
    EXPECT_EQ(driver.GetVehicle().GetEntity(), car);
    ProcessLists().FlushDeferredDeletes();
}

TEST_F(PedHandleTest, ForcedTargetAndTaskLocationStayWithThePed) {
    const Ped ped(new cHandlePed);
    cPed& engine = Engine(ped);
    auto* other = new cHandlePed;
    Entity target(other);
    EXPECT_FALSE(ped.HasTarget());
    EXPECT_FALSE(ped.GetTarget().IsValid());
    // Forcing a target sets both the target and a lock on it. Clearing takes the lock away and
    // leaves the target, so a script cannot use it to make a ped lose sight of someone.
    ASSERT_TRUE(ped.ForceTarget(target));
    EXPECT_TRUE(ped.HasTarget());
    EXPECT_EQ(ped.GetTarget().GetEntity(), other);
    EXPECT_TRUE(ped.ClearForcedTarget());
    EXPECT_EQ(ped.GetTarget().GetEntity(), other) << "only the lock goes";
    // The ped's record of the target may outlast the entity, so the handle has to answer with an
    // empty one from the moment the delete is asked for.
    target.Delete(0);
    EXPECT_FALSE(ped.GetTarget().IsValid()) << "a target on its way out is none";

    Location area;
    area.SetPrimitive(sAreaPrimitive::MakeCircle(Units(8.0), Units(-2.0), Units(3.0)));
    ASSERT_TRUE(ped.SetTaskLocation(area));
    EXPECT_EQ(engine.GetTaskLocation(), area.GetPrimitive());
    // The script's location lets go of its area here. The ped must still have one, or a task would
    // lose its place as soon as the script's variable was reused.
    area.Clear();
    EXPECT_NE(engine.GetTaskLocation(), nullptr) << "the ped holds its own reference";
    EXPECT_TRUE(ped.ClearTaskLocation());
    EXPECT_EQ(engine.GetTaskLocation(), nullptr);
    EXPECT_FALSE(ped.GetCollective().IsValid()) << "in no group";
}

// Waits on a ped's events.
class cPedWaiter : public cScriptProcess<cPedWaiter, 4> {
public:
    // Counts its calls because this is the event the test raises. The empty function beside it
    // serves the two waits that are only listed.
    void Threatened() { ++threatened; }
    void Fire() {}
    int32_t threatened = 0;
};

// The rows give the wait and whether it can fire now. They come in alphabetical order, so out of
// range stands before threatened although it was subscribed last.
TEST_F(PedHandleTest, PedEventsAreListedAsWaitsOnThePedThatCanFireWhileItLives) {
    // Done before the probe is asked to raise an event, which it does through a registered
    // injector.
    RegisterScriptInjectors();
    cPedWaiter waiter;
    const Ped ped(new cHandlePed);
    ASSERT_TRUE(ped.OnThreatened(waiter.MakeCallback(MVK_SCRIPT_FN(cPedWaiter::Threatened))));
    ASSERT_TRUE(ped.OnCaughtFire(waiter.MakeCallback(MVK_SCRIPT_FN(cPedWaiter::Fire))));
    ASSERT_TRUE(ped.OnOutOfRange(waiter.MakeCallback(MVK_SCRIPT_FN(cPedWaiter::Fire))));
    cScriptProbe& probe = ScriptProbe();
    const std::string name = probe.EntityName(*ped.GetEntity());

    auto rows = [&] { return WaitRows(waiter); };
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "ped event | " + name + ": caught fire | can fire",
                          "ped event | " + name + ": out of range | can fire",
                          "ped event | " + name + ": threatened | can fire",
                      }));

    // Finds the wait by its event word and not by its text. Injecting answers 1 for the one wait
    // served, and the process's function has been called once the events are dispatched.
    for (const sScriptWait& wait : probe.ListWaits(waiter)) {
        if (wait.word != kPedEventThreatened) continue;
        EXPECT_TRUE(probe.IsInjectable(wait));
        EXPECT_EQ(probe.Inject(wait), 1);
    }
    DispatchEvents();
    EXPECT_EQ(waiter.threatened, 1);

    // Death does not take the subscriptions away. The same three waits are listed, now as unable
    // to fire, which is how a script stuck on a dead ped can be found.
    ped.Kill(false);
    DispatchEvents();
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "ped event | " + name + ": caught fire | cannot fire",
                          "ped event | " + name + ": out of range | cannot fire",
                          "ped event | " + name + ": threatened | cannot fire",
                      }));
}

// Waits for a ped to get in.
class cEntryWaiter : public cScriptProcess<cEntryWaiter, 4> {
public:
    // A count rather than a flag, so that an entry reported twice would show as 2.
    void Entered() { ++entered; }
    int32_t entered = 0;
};

// A warp is heard as an entry by whoever waits for the ped to get in; a
// warp that seats nobody is not, and the seat the ped already holds is
// not taken twice.
TEST_F(PedHandleTest, AWarpThatSeatsThePedRaisesTheEnteredVehicleEventOnce) {
    auto* car = new cHandleCar;
    // A single seat makes the second warp fail for certain. Each ped has a waiter of his own, so
    // the test can tell whose entry was reported.
    car->Seats().SetCount(1);
    const Vehicle vehicle(car);
    const Ped driver(new cHandlePed);
    const Ped latecomer(new cHandlePed);
    cEntryWaiter driverWait;
    cEntryWaiter latecomerWait;
    ASSERT_TRUE(driver.OnEnterVehicle(driverWait.MakeCallback(MVK_SCRIPT_FN(cEntryWaiter::Entered))));
    ASSERT_TRUE(latecomer.OnEnterVehicle(latecomerWait.MakeCallback(MVK_SCRIPT_FN(cEntryWaiter::Entered))));
    ASSERT_TRUE(driver.WarpIntoVehicle(vehicle, 0, 0));
    EXPECT_FALSE(latecomer.WarpIntoVehicle(vehicle, 0, 0)) << "the seat is taken";
    // One dispatch after both warps: the driver's event is delivered once, and the refused warp
    // must have posted nothing for the latecomer.
    DispatchEvents();
    EXPECT_EQ(driverWait.entered, 1);
    EXPECT_EQ(latecomerWait.entered, 0) << "a warp that seated nobody";
    ProcessLists().FlushDeferredDeletes();
}

// Every command of the handle, with what an empty handle answers: false,
// 0 or an empty handle.
TEST_F(PedHandleTest, EveryCommandOnAnEmptyOrNonPedHandleAnswersItsDefaultAndTouchesNothing) {
    cRecordingHandler handler;
    const sCallbackHandle handle = handler.Handle(1);
    const Vehicle noVehicle;
    const Location noLocation;
    const Entity noEntity;
    const sFixedVector point{Units(3.0), Units(4.0), 0};
    // The wide return type takes in truth values, numbers and slots alike, so one comparison with
    // 0 serves all the rows. Commands that give back a handle are turned into whether that handle
    // is valid.
    struct sCase {
        const char* name;
        std::function<int64_t(const Ped&)> run;
    };
    // The answers differ from those of a real ped in places: with no ped behind it, the current
    // slot is 0 and not 12, and the weapon in a slot is 0 and not 29. The arguments are mostly
    // ones a real ped would accept, so a refusal is down to the handle.
    const sCase cases[] = {
        {"IsPlayer", [](const Ped& p) { return p.IsPlayer(); }},
        {"GetPedType", [](const Ped& p) { return p.GetPedType(); }},
        {"GetPedVariant", [](const Ped& p) { return p.GetPedVariant(); }},
        {"GetHealth", [](const Ped& p) { return p.GetHealth(); }},
        {"SetHealth", [](const Ped& p) { return p.SetHealth(0); }},
        {"Kill", [](const Ped& p) { return p.Kill(true); }},
        {"SetDamageMultiplier", [](const Ped& p) { return p.SetDamageMultiplier(10); }},
        {"IsOnFire", [](const Ped& p) { return p.IsOnFire(); }},
        {"SetOnFire", [](const Ped& p) { return p.SetOnFire(true); }},
        {"SetFireProof", [](const Ped& p) { return p.SetFireProof(true); }},
        {"SetInjured", [](const Ped& p) { return p.SetInjured(true); }},
        {"SetInjurable", [](const Ped& p) { return p.SetInjurable(true); }},
        {"CanBeResuscitated", [](const Ped& p) { return p.CanBeResuscitated(); }},
        {"Revive", [&](const Ped& p) { return p.Revive(point); }},
        {"IsShooting", [](const Ped& p) { return p.IsShooting(); }},
        {"IsStandingStill", [](const Ped& p) { return p.IsStandingStill(); }},
        {"IsFreeOnFoot", [](const Ped& p) { return p.IsFreeOnFoot(); }},
        {"SetUpdateLevel", [](const Ped& p) { return p.SetUpdateLevel(1); }},
        {"SetWaterTimer", [](const Ped& p) { return p.SetWaterTimer(5); }},
        {"SetPosition", [&](const Ped& p) { return p.SetPosition(point, 1); }},
        {"SetHeading", [](const Ped& p) { return p.SetHeading(90); }},
        {"GetVehicle", [](const Ped& p) { return p.GetVehicle().IsValid(); }},
        {"GetVehicleAndSeat",
         [](const Ped& p) {
             // Three outputs are folded into one: the answer, the vehicle and the seat. Any of
             // them being set makes the row come out as 1 and fail.
             Vehicle vehicle;
             int32_t seat = 0;
             return p.GetVehicleAndSeat(vehicle, seat) || vehicle.IsValid() || seat != 0;
         }},
        {"WarpIntoVehicle", [&](const Ped& p) { return p.WarpIntoVehicle(noVehicle, -1, 0); }},
        {"WarpOutOfVehicleTo", [&](const Ped& p) { return p.WarpOutOfVehicleTo(point, 1, 0); }},
        {"SetSpeedClass", [](const Ped& p) { return p.SetSpeedClass(1); }},
        {"SetForceRun", [](const Ped& p) { return p.SetForceRun(true); }},
        {"SetForceWalk", [](const Ped& p) { return p.SetForceWalk(true); }},
        {"SetMaxGait", [](const Ped& p) { return p.SetMaxGait(2); }},
        {"SetGroundSnap", [](const Ped& p) { return p.SetGroundSnap(true); }},
        {"SetKeepVerticalSpeed", [](const Ped& p) { return p.SetKeepVerticalSpeed(true); }},
        {"SetAnimOffset", [](const Ped& p) { return p.SetAnimOffset(40); }},
        {"SetCashDrop", [](const Ped& p) { return p.SetCashDrop(2); }},
        {"SetByteSettingC", [](const Ped& p) { return p.SetByteSettingC(4); }},
        {"SetByteSettingE", [](const Ped& p) { return p.SetByteSettingE(4); }},
        {"SetFlagA", [](const Ped& p) { return p.SetFlagA(true); }},
        {"SetIntSetting", [](const Ped& p) { return p.SetIntSetting(7); }},
        {"SetAltAnimations", [](const Ped& p) { return p.SetAltAnimations(true); }},
        {"HasAltAnimations", [](const Ped& p) { return p.HasAltAnimations(); }},
        {"SetSpriteSet", [](const Ped& p) { return p.SetSpriteSet(1, 2); }},
        {"SetPropEffect", [](const Ped& p) { return p.SetPropEffect(true, 11); }},
        {"PauseForDoor", [](const Ped& p) { return p.PauseForDoor(); }},
        {"SetViewRange", [](const Ped& p) { return p.SetViewRange(10); }},
        {"ResetViewRange", [](const Ped& p) { return p.ResetViewRange(); }},
        {"SetTrackConeTarget", [](const Ped& p) { return p.SetTrackConeTarget(true); }},
        {"SetJackable", [](const Ped& p) { return p.SetJackable(false); }},
        {"SetStaysSeated", [](const Ped& p) { return p.SetStaysSeated(true); }},
        {"SetDropsWeapon", [](const Ped& p) { return p.SetDropsWeapon(true); }},
        {"SetAccuracy", [](const Ped& p) { return p.SetAccuracy(50); }},
        {"SetBurstLength", [](const Ped& p) { return p.SetBurstLength(3); }},
        {"SetWeaponSkill", [](const Ped& p) { return p.SetWeaponSkill(3); }},
        {"SetHitReactions", [](const Ped& p) { return p.SetHitReactions(false); }},
        {"SetKeepVelocityOnHit", [](const Ped& p) { return p.SetKeepVelocityOnHit(true); }},
        {"TestFlagBit11", [](const Ped& p) { return p.TestFlagBit11(); }},
        {"GiveWeapon", [](const Ped& p) { return p.GiveWeapon(5, 10, false); }},
        {"HasWeapon", [](const Ped& p) { return p.HasWeapon(0); }},
        {"RemoveWeapon", [](const Ped& p) { return p.RemoveWeapon(12); }},
        {"RemoveAllWeapons", [](const Ped& p) { return p.RemoveAllWeapons(); }},
        {"SelectWeaponSlot", [](const Ped& p) { return p.SelectWeaponSlot(0); }},
        {"GetWeaponInSlot", [](const Ped& p) { return p.GetWeaponInSlot(12); }},
        {"GetCurrentWeaponSlot", [](const Ped& p) { return p.GetCurrentWeaponSlot(); }},
        {"GetWeaponAmmo", [](const Ped& p) { return p.GetWeaponAmmo(12); }},
        {"GetWeaponRange", [](const Ped& p) { return p.GetWeaponRange(12); }},
        {"HasDriveByWeapon", [](const Ped& p) { return p.HasDriveByWeapon(); }},
        {"HasDriveByWeaponReady", [](const Ped& p) { return p.HasDriveByWeaponReady(); }},
        {"SetWeaponSelectionLocked", [](const Ped& p) { return p.SetWeaponSelectionLocked(true); }},
        {"SetAutoEquipWeapons", [](const Ped& p) { return p.SetAutoEquipWeapons(false); }},
        {"SetAutoEquipWeaponsSplit", [](const Ped& p) { return p.SetAutoEquipWeaponsSplit(false, true); }},
        {"ResetAutoEquipWeapons", [](const Ped& p) { return p.ResetAutoEquipWeapons(); }},
        {"SetUseSecondaryWeapon", [](const Ped& p) { return p.SetUseSecondaryWeapon(true); }},
        {"SetThrowMode", [](const Ped& p) { return p.SetThrowMode(true); }},
        {"FireWeapon", [](const Ped& p) { return p.FireWeapon(1); }},
        {"ThrowProjectile", [&](const Ped& p) { return p.ThrowProjectile(10, noEntity, 1); }},
        {"CanSee", [&](const Ped& p) { return p.CanSee(noEntity); }},
        {"HasTarget", [](const Ped& p) { return p.HasTarget(); }},
        {"GetTarget", [](const Ped& p) { return p.GetTarget().IsValid(); }},
        {"ForceTarget", [&](const Ped& p) { return p.ForceTarget(noEntity); }},
        {"ClearForcedTarget", [](const Ped& p) { return p.ClearForcedTarget(); }},
        {"GetCollective", [](const Ped& p) { return p.GetCollective().IsValid(); }},
        {"SetTaskLocation", [&](const Ped& p) { return p.SetTaskLocation(noLocation); }},
        {"ClearTaskLocation", [](const Ped& p) { return p.ClearTaskLocation(); }},
        {"AddEnemyType", [](const Ped& p) { return p.AddEnemyType(1); }},
        {"RemoveEnemyType", [](const Ped& p) { return p.RemoveEnemyType(1); }},
        {"AddEnemyModel", [](const Ped& p) { return p.AddEnemyModel(1, 0); }},
        {"RemoveEnemyModel", [](const Ped& p) { return p.RemoveEnemyModel(1, 0); }},
        {"SetAIFlag", [](const Ped& p) { return p.SetAIFlag(3); }},
        {"ClearEnemies", [](const Ped& p) { return p.ClearEnemies(); }},
        {"AddFriendType", [](const Ped& p) { return p.AddFriendType(1); }},
        {"RemoveFriendType", [](const Ped& p) { return p.RemoveFriendType(1); }},
        {"AddFriendModel", [](const Ped& p) { return p.AddFriendModel(1, 0); }},
        {"ClearFriends", [](const Ped& p) { return p.ClearFriends(); }},
        {"HasTask", [](const Ped& p) { return p.HasTask(1, true); }},
        {"HasAnyTask", [](const Ped& p) { return p.HasAnyTask(); }},
        {"OnFiredWeapon", [&](const Ped& p) { return p.OnFiredWeapon(handle); }},
        {"OnOutOfAmmo", [&](const Ped& p) { return p.OnOutOfAmmo(handle); }},
        {"OnEnterVehicle", [&](const Ped& p) { return p.OnEnterVehicle(handle); }},
        {"OnExitVehicle", [&](const Ped& p) { return p.OnExitVehicle(handle); }},
        {"OnDraggedFromVehicle", [&](const Ped& p) { return p.OnDraggedFromVehicle(handle); }},
        {"OnTargetChanged", [&](const Ped& p) { return p.OnTargetChanged(handle); }},
        {"OnCaughtFire", [&](const Ped& p) { return p.OnCaughtFire(handle); }},
        {"OnDiveFinished", [&](const Ped& p) { return p.OnDiveFinished(handle); }},
        {"OnTargetedByPlayer", [&](const Ped& p) { return p.OnTargetedByPlayer(handle); }},
        {"OnCollisionThreat", [&](const Ped& p) { return p.OnCollisionThreat(handle); }},
        {"OnThreatened", [&](const Ped& p) { return p.OnThreatened(handle); }},
        {"OnOutOfRange", [&](const Ped& p) { return p.OnOutOfRange(handle); }},
    };

    // A handle on an object is no ped: it is left as it stands.
    auto* object = new cTestEntity(19);
    // Alive and at a known place, so that a command that got through, such as the kill, the health
    // of 0 or the move to 3, 4, would leave a mark to be found after the loop.
    object->SetAlive();
    object->SetPosition({Units(1.0), Units(2.0), 0});
    const Ped onObject(object);
    const Ped empty;
    // Taken before the loop because the fire-proof command would change a flag that belongs to
    // entities in general and not just to peds.
    const uint16_t proofs = object->ProofFlags();
    for (const sCase& c : cases) {
        EXPECT_EQ(c.run(empty), 0) << c.name << " on an empty handle";
        EXPECT_EQ(c.run(onObject), 0) << c.name << " on an object";
    }
    // The checks after the loop look for traces on the object: still alive, still at 1, the same
    // proof flags and no listener made by the twelve subscriptions. The empty handler shows that
    // no callback was called on the spot either.
    EXPECT_TRUE(object->IsAlive());
    EXPECT_EQ(object->GetPosition().x, Units(1.0));
    EXPECT_EQ(object->ProofFlags(), proofs);
    EXPECT_EQ(object->Listener(), nullptr) << "no subscription made a listener";
    EXPECT_TRUE(handler.calls.empty());
}

}  // namespace
