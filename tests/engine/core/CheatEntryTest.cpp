/*
 * Tests cheat codes typed on the pad: button presses become hex digits in an accumulator, and
 * eight matching digits set off an effect on the weather, the player or the inventory. Press runs
 * one frame's buttons through CheatCodeAddButton for pad 0, and Enter spells a whole code with it,
 * so codes arrive as a player's presses would and the outcome is read from the global game
 * objects. Those objects outlive a test, so SetUp clears the cheat entry, pause, freeze and replay
 * state first; presses made while paused or frozen would be dropped.
 */
#include "engine/core/CheatEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/LivePlayerFixture.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

using namespace record_bytes;

constexpr uint32_t kSettingsOffset = 80;
constexpr uint32_t kAutoSaveBit = 1u << 26;

class cCheatEntryTest : public cLivePlayerTest {
protected:
    void SetUp() override {
        cLivePlayerTest::SetUp();
        // The entry is one shared object: digits or used marks left by an earlier test would show
        // up in the exact values checked here.
        CheatClear(CheatEntry());
        CheatEntry().impactFlag = 0;
        Game().SetPaused(false, false);
        Game().SetFreezeState(cGame::kFreezeRunning);
        ReplayMgr().Reset();
    }
    void TearDown() override {
        // Replay mode and its cheated mark are global too, so they are dropped before the base
        // fixture goes down and cannot reach a test that follows.
        ReplayMgr().Reset();
        cLivePlayerTest::TearDown();
    }

    // One frame with these buttons (bits 0-11) just pressed.
    void Press(uint16_t buttons) {
        cPadInputDouble::sPad& pad = mPads.Pad(0);
        // Bit n enters digit n + 1: bit 0 gives 1 and bit 11 gives C.
        pad.justPressedButtons = buttons;
        CheatCodeAddButton(CheatEntry(), 0);
        // Cleared so the same press is not still pending when the pad is read again.
        pad.justPressedButtons = 0;
    }
    // The code's eight digits, most significant first, one press a frame.
    void Enter(uint32_t code) {
        for (int32_t shift = 28; shift >= 0; shift -= 4) {
            // The digit must be 1 to C: no button stands for 0, and digit - 1 would wrap round to
            // an invalid shift count. For 0x3C1B4A27 the first pass takes 3 and presses bit 2, the
            // last takes 7 and presses bit 6.
            const uint32_t digit = (code >> shift) & 0xF;
            Press(static_cast<uint16_t>(1u << (digit - 1)));
        }
    }
    static uint32_t Settings() { return Get32(SaveGameRecord().bytes, kSettingsOffset); }

    cPadInputDouble mPads;
    // Declared after mPads because it holds on to that double: it is built second and destroyed
    // first, so the seam never refers to a dead object.
    cSeamRegistration<iPadInput> mPadSeam{mPads};
};

constexpr uint32_t kSunny = 0x3C1B4A27;
constexpr uint32_t kWantedUp = 0x6A4A3C1B;
constexpr uint32_t kWantedDown = 0x6A4A3B1C;
constexpr uint32_t kHealth = 0x6B1C4A3B;
constexpr uint32_t kArmour = 0x6B1C4B3A;
constexpr uint32_t kExplosive = 0x6C3B2A41;

TEST_F(cCheatEntryTest, PressesAppendOneDigitEachLowerButtonFirst) {
    Press(1u << 0);
    EXPECT_EQ(CheatEntry().accumulator[0], 0x1u);
    Press((1u << 11) | (1u << 2));  // two in one frame: button 2 first
    EXPECT_EQ(CheatEntry().accumulator[0], 0x13Cu);
    // Older digits fall off the top: only the last eight remain.
    for (uint16_t button = 0; button < 7; ++button) Press(static_cast<uint16_t>(1u << button));
    // 0x13C followed by 1 to 7 makes ten digits, 13C1234567; four bits go in at the bottom per
    // press, so the leading 1 and 3 are lost.
    EXPECT_EQ(CheatEntry().accumulator[0], 0xC1234567u);
    // The presses were entered for index 0, so the other accumulator must not move.
    EXPECT_EQ(CheatEntry().accumulator[1], 0u);
}

TEST_F(cCheatEntryTest, NothingIsAppendedWhilePausedOrFrozen) {
    Game().SetPaused(true, true);
    Press(1u << 4);
    EXPECT_EQ(CheatEntry().accumulator[0], 0u);
    Game().SetPaused(false, true);
    Game().SetFreezeState(cGame::kFreezeFrozen);
    // A complete code is typed here, not one press, to show that a freeze also keeps the cheat
    // itself from running.
    Enter(kSunny);
    EXPECT_EQ(CheatEntry().accumulator[0], 0u);
    EXPECT_EQ(GameStats().CheatsUsed(), 0u);
    // Other freeze states run the world and take presses.
    Game().SetFreezeState(cGame::kFreezeEnding);
    Press(1u << 4);
    EXPECT_EQ(CheatEntry().accumulator[0], 0x5u);
}

TEST_F(cCheatEntryTest, EveryCodeSwitchesOnItsCheatAndIsCounted) {
    struct sCase {
        uint32_t code;
        const char* name;
    };
    const sCase cases[] = {
        {0x3C1B4A27, "sunny"},          {0x3C1B47A2, "extra sunny"},
        {0x3C1BA472, "cloud"},          {0x3C1BA427, "rain"},
        {0x3C1B4A72, "lots of rain"},   {0x3C1B427A, "hurricane"},
        {0x3C1B7A24, "fog"},            {0x4B1A2C3B, "weapon cheat 1"},
        {0x5B2C3A14, "weapon cheat 2"}, {0x5B2C34A1, "weapon cheat 3"},
        {0x5B2C314A, "weapon cheat 4"}, {0x6A4A3C1B, "wanted lev up"},
        {0x6A4A3B1C, "wanted lev down"}, {0x6B1C4A3B, "health"},
        {0x6B1C4B3A, "armour"},         {0x6C3B2A41, "explosive eagle"},
    };
    uint32_t count = 0;
    // The cases share one cheat entry, so each code must match from what the one before it left
    // behind. That works because a match empties the accumulator.
    for (const sCase& c : cases) {
        // Sampled before the code is typed, so the check below proves one sound for the match and
        // none for the eight presses.
        const uint32_t sounds = SoundEffectCount();
        Enter(c.code);
        ++count;
        EXPECT_EQ(GameStats().CheatsUsed(), count) << c.name;
        EXPECT_EQ(CheatEntry().accumulator[0], 0u) << c.name;
        EXPECT_EQ(CheatEntry().used[0], 1) << c.name;
        EXPECT_EQ(SoundEffectCount(), sounds + 1) << c.name;
        EXPECT_EQ(LastSoundEffect().soundId, 568) << c.name;
        EXPECT_EQ(LastSoundEffect().volume, 127) << c.name;
    }
    // One wrong digit is no cheat.
    Enter(0x3C1B4A28);
    // 0x3C1B4A28 differs from the sunny code in its last digit alone, so the match has to cover
    // the full eight digits.
    EXPECT_EQ(GameStats().CheatsUsed(), count);
}

TEST_F(cCheatEntryTest, EarlierPressesDoNotSpoilACodeButACodeDoesNotCountTowardsTheNext) {
    Press(1u << 8);
    Press(1u << 9);
    // With 9 and A already entered, the digits run 9A3C1B4A27; the two old ones have been pushed
    // out by the eighth press, which leaves exactly the code.
    Enter(kSunny);
    EXPECT_EQ(GameStats().CheatsUsed(), 1u);
    // The last seven digits of a code and one more press match nothing,
    // since the match cleared the accumulator.
    Press(1u << 6);
    EXPECT_EQ(CheatEntry().accumulator[0], 0x7u);
}

TEST_F(cCheatEntryTest, WeatherCheatsChangeTheWeatherAtOnce) {
    const uint32_t codes[] = {0x3C1B4A27, 0x3C1B47A2, 0x3C1BA472, 0x3C1BA427,
                              0x3C1B4A72, 0x3C1B427A, 0x3C1B7A24};
    // The codes stand in the order of the weather numbers, so the index doubles as the expected
    // mode. Current and next weather must both equal it, which rules out a gradual change from the
    // old weather.
    for (int32_t kind = 0; kind < 7; ++kind) {
        Enter(codes[kind]);
        EXPECT_EQ(TimeCycle().GetWeatherMode(), kind);
        EXPECT_EQ(TimeCycle().GetCurrentWeather(), kind);
        EXPECT_EQ(TimeCycle().GetNextWeather(), kind);
    }
}

TEST_F(cCheatEntryTest, WeaponCheatsGiveTheirSets) {
    struct sWeapon {
        int32_t type;
        int32_t ammo;
    };
    struct sCase {
        uint32_t code;
        std::vector<sWeapon> weapons;
    };
    // Expected type and ammunition after each cheat, with -1 for the first weapon of a set. A slot
    // holds one type, so the weapons of a set must fall into different slots for the checks to
    // pass.
    const sCase cases[] = {
        {0x4B1A2C3B, {{1, -1}, {5, 999}, {8, 999}, {11, 999}, {13, 999}, {15, 999}, {20, 99}}},
        {0x5B2C3A14, {{19, -1}, {6, 999}, {9, 999}, {12, 999}, {14, 999}, {16, 999}, {21, 99}}},
        {0x5B2C34A1, {{4, -1}, {7, 999}, {9, 999}, {12, 999}, {14, 999}, {16, 3000}, {23, 99}}},
        {0x5B2C314A, {{2, -1}, {5, 999}, {8, 999}, {10, 999}, {13, 999}, {17, 999}, {22, 99}}},
    };
    for (const sCase& c : cases) {
        cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
        // Emptied per case, otherwise weapons from the previous set would be counted in held.
        weapons.Reset();
        Enter(c.code);
        int32_t held = 0;
        // The inventory holds at most a type's most ammunition (3000 for
        // type 16, which the cheat gives 10000).
        for (const auto& weapon : c.weapons) {
            const int32_t slot = GetWeaponInfo(weapon.type).inventorySlot;
            EXPECT_EQ(weapons.GetWeaponTypeInSlot(slot), weapon.type) << std::hex << c.code;
            EXPECT_EQ(weapons.GetAmmoInSlot(slot), weapon.ammo) << std::hex << c.code << " " << weapon.type;
        }
        // Catches extra weapons that the loop above would miss. Slot 0 is left out of the count.
        for (int32_t slot = 1; slot < cWeaponInventory::kSlotCount; ++slot) {
            held += weapons.GetWeaponTypeInSlot(slot) != cWeaponInventory::kNoWeapon ? 1 : 0;
        }
        EXPECT_EQ(held, static_cast<int32_t>(c.weapons.size())) << std::hex << c.code;
    }
}

TEST_F(cCheatEntryTest, WantedCheatsMoveTheLevelWithinItsBounds) {
    struct sCase {
        bool up;
        int32_t level;
        int32_t limit;
        int32_t expected;
    };
    // Up stops at the lower of the limit and 6: level 5 goes to 6, level 6 stays even under a
    // limit of 7, and level 3 stays under a limit of 3. Down stops at 0.
    const sCase cases[] = {
        {true, 0, 6, 1},  {true, 5, 6, 6},  {true, 6, 6, 6}, {true, 6, 7, 6},
        {true, 3, 3, 3},  {true, 2, 3, 3},  {false, 0, 6, 0}, {false, 2, 6, 1},
        {false, 6, 6, 5},
    };
    for (const sCase& c : cases) {
        // Each case from a clean record: a level set to 0 without reset
        // would suspend the last case's level behind it.
        mPlayer->Wanted().SetLevel(0, false, true);
        // The limit goes in before the level, so the starting level is set under this case's limit
        // and not the last one's.
        mPlayer->Wanted().SetMaxLevel(c.limit);
        mPlayer->Wanted().SetLevel(c.level, false, false);
        // Taken after the setup calls so that they are not counted. The cheat must then add
        // exactly one change, even where the level is already at its bound and stays put.
        const uint32_t notes = mPlayer->Wanted().DirectChanges();
        Enter(c.up ? kWantedUp : kWantedDown);
        EXPECT_EQ(mPlayer->GetWantedLevel(), c.expected) << c.up << " " << c.level << " " << c.limit;
        EXPECT_EQ(mPlayer->Wanted().DirectChanges(), notes + 1);
    }
}

TEST_F(cCheatEntryTest, HealthFillsHealthAndArmourAndRepairsTheVehicle) {
    cStandInVehicle vehicle;
    vehicle.SetHealth(40);
    mPlayer->SetHealth(20);
    mPlayer->SetArmour(40);
    Enter(kHealth);
    EXPECT_EQ(mPlayer->GetHealth(), 127);
    EXPECT_EQ(mPlayer->GetArmour(), 127);
    EXPECT_EQ(vehicle.GetHealth(), 40);  // on foot

    mPlayer->SetVehicle(&vehicle, true);
    mPlayer->SetHealth(1);
    Enter(kHealth);
    EXPECT_EQ(mPlayer->GetHealth(), 127);
    EXPECT_EQ(vehicle.GetHealth(), cVehicle::kFullHealth);
    // The vehicle is a local that dies when the test body ends, before TearDown runs, so the
    // player has to leave it here.
    mPlayer->SetVehicle(nullptr, true);
}

TEST_F(cCheatEntryTest, ArmourAndExplosiveCheats) {
    mPlayer->SetHealth(30);
    mPlayer->SetArmour(50);
    Enter(kArmour);
    EXPECT_EQ(mPlayer->GetArmour(), 127);
    // The armour cheat must leave health alone, unlike the health cheat, which fills both.
    EXPECT_EQ(mPlayer->GetHealth(), 30);

    const cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
    EXPECT_FALSE(weapons.HasExplosiveShots());
    Enter(kExplosive);
    EXPECT_TRUE(weapons.HasExplosiveShots());
    // The same code works as a toggle: entering it again takes the explosive shots away.
    Enter(kExplosive);
    EXPECT_FALSE(weapons.HasExplosiveShots());
}

TEST_F(cCheatEntryTest, ACheatSwitchesAutoSaveOffOnce) {
    // The base value has bit 26 clear, so the word starts as 0xCC0A0552 and must come back as
    // 0xC80A0552. The other set bits would reveal a write that touched more than the one flag.
    Put32(SaveGameRecord().bytes, kSettingsOffset, 0xC80A0552u | kAutoSaveBit);
    Enter(kSunny);
    EXPECT_EQ(Settings(), 0xC80A0552u);  // only bit 26 changed
    EXPECT_EQ(mPlayer->AutoSaveOffNotices(), 1u);
    Enter(kSunny);
    EXPECT_EQ(Settings(), 0xC80A0552u);
    // With the bit already clear the second cheat has nothing to switch off, so the player gets no
    // second notice.
    EXPECT_EQ(mPlayer->AutoSaveOffNotices(), 1u);
}

TEST_F(cCheatEntryTest, ACheatVoidsARunningReplayOnce) {
    // Records the help boxes shown while it is in scope, so the number of messages can be checked
    // as well as their arguments.
    cHelpBoxDouble help;
    Enter(kSunny);  // no replay: nothing to void
    EXPECT_FALSE(ReplayMgr().WasCheated());
    EXPECT_TRUE(help.shown.empty());

    ReplayMgr().SetReplayMode(true);
    Enter(kSunny);
    EXPECT_TRUE(ReplayMgr().WasCheated());
    const cHelpBoxDouble::sShown voided{900, 360, true, true};
    EXPECT_EQ(help.shown, std::vector{voided});
    Enter(kArmour);
    EXPECT_EQ(help.shown.size(), 1u) << "the message shows once per run";
}

TEST_F(cCheatEntryTest, ScreenEffectsClearAndImpactFlag) {
    // Called directly, past the code matching, which is where cheats are counted; that is why
    // CheatsUsed stays 0 below.
    CheatAddCash(0);
    EXPECT_EQ(mPlayer->Cash(), 10000);
    CheatNothing(0);
    EXPECT_EQ(mPlayer->Cash(), 10000);
    EXPECT_EQ(GameStats().CheatsUsed(), 0u);  // the effects alone count nothing

    Press(1u << 3);
    Enter(kSunny);
    // The matched code has just emptied the accumulator, so this press leaves 0x4 in it. Without
    // it CheatClear would have nothing to wipe at index 0.
    Press(1u << 3);
    // Index 1 is filled by hand, since the presses here go to index 0; CheatClear must wipe both.
    CheatEntry().accumulator[1] = 0x1234;
    CheatEntry().used[1] = 1;
    CheatClear(CheatEntry());
    EXPECT_EQ(CheatEntry().accumulator[0], 0u);
    EXPECT_EQ(CheatEntry().accumulator[1], 0u);
    EXPECT_EQ(CheatEntry().used[0], 0);
    EXPECT_EQ(CheatEntry().used[1], 0);

    EXPECT_EQ(CheatImpactFlag(CheatEntry()), 0);
    CheatEntry().impactFlag = 1;
    EXPECT_EQ(CheatImpactFlag(CheatEntry()), 1);
}

}  // namespace
