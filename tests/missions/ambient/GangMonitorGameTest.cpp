// The gang monitor in the game on the sample city, the main script running:
// kills and wrecks by the player raise a gang's hate and turn it on the
// player's group, the hate is capped and falls away every 30 frames, and a
// death or an arrest clears every grudge.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// Feeds kills straight into the monitor's handler and reads the outcome twice: as a hate count,
// and as the hostile bit towards the player's group in the gang's ped record. The two must agree,
// since a gang's relation is turned when its hate rises and reset when it reaches zero. One game
// is started for the whole suite, so each test inherits the world the last one left; SetUp
// therefore waits out a respawn, zeroes the hates and restarts the tick.
constexpr uint32_t kSeed = 47;
constexpr int32_t kWeapon = 29;

class GangMonitorGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        ASSERT_NE(sRunner, nullptr);
        Settle();
        for (const int32_t gang : cGangMonitor::kGangs) Monitor().SetHate(gang, 0);
        // The next tick comes a whole period away, so a test counts ticks
        // from here.
        Monitor().SetState(MVK_SCRIPT_FN(cGangMonitor::UpdateHate));
    }

    static cGangMonitor& Monitor() { return gScriptMain.GangMonitor(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }
    // Reads the record of variant 0 for the group; a group without a record counts as not hostile.
    static bool Hostile(int32_t gang) {
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(gang, 0);
        return record != nullptr && TestKindBit(record->hostile, cGangMonitor::kPlayerGroup, 0);
    }
    // Returns as soon as the player is up and his respawn sequence is over, or after 900 frames at
    // the latest.
    static void Settle() {
        for (int32_t i = 0; i < 900; ++i) {
            if (Player().IsValid() && !Player().IsWastedOrBusted() &&
                !PlayerTable().Get(0)->IsRespawnSequenceRunning())
                return;
            Run(1);
        }
    }
    // The ped is put at the player's position and belongs to the caller, who has to delete it.
    static Ped MakePed(int32_t type) {
        Ped ped = creation::CreatePed(type, 0, 0);
        EXPECT_TRUE(ped.IsValid()) << type;
        ped.SetPosition(Player().GetPosition());
        return ped;
    }
    static bool Waits(std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Monitor())) {
            // The view on the right makes this a comparison of text and not of pointers; the null
            // test must come first.
            if (wait.callback != nullptr && wait.callback == callback) return true;
        }
        return false;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> GangMonitorGameTest::sRunner;

TEST_F(GangMonitorGameTest, KillsAndWrecksByThePlayerRaiseTheHateUpToTheCap) {
    cGangMonitor& monitor = Monitor();
    const Entity& player = Player();
    Ped member = MakePed(3);
    Ped other = MakePed(1);
    Ped stranger = MakePed(10);

    monitor.OnEntityKilled(member, stranger, kWeapon);
    EXPECT_EQ(monitor.Hate(3), 0) << "kills by others change nothing";
    monitor.OnEntityKilled(other, player, kWeapon);
    for (const int32_t gang : cGangMonitor::kGangs) EXPECT_EQ(monitor.Hate(gang), 0) << "no gang's member: " << gang;
    EXPECT_FALSE(Hostile(3));

    monitor.OnEntityKilled(member, player, kWeapon);
    EXPECT_EQ(monitor.Hate(3), 30);
    EXPECT_TRUE(Hostile(3));

    ModelRequest model;
    ASSERT_TRUE(model.Request(86));
    // The model loads over several frames, and the car can be created just once it is there.
    for (int32_t i = 0; i < 300 && !model.IsLoaded(); ++i) Run(1);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    monitor.OnEntityKilled(car, player, kWeapon);
    // The kill's 30 plus 100 for the wreck.
    EXPECT_EQ(monitor.Hate(3), 130) << "a model-86 car belongs to gang 3";

    // Twenty more kills would add 600 and reach 730, so the cap has to cut in.
    for (int32_t i = 0; i < 20; ++i) monitor.OnEntityKilled(member, player, kWeapon);
    EXPECT_EQ(monitor.Hate(3), cGangMonitor::kMaxHate);
    EXPECT_EQ(monitor.Hate(19), 0) << "the last two slots are not raised by kills";

    // A negative raise lowers the hate. Taking 1000 off stops at 0 and still reports success,
    // because gang 3 has a slot.
    EXPECT_TRUE(monitor.RaiseHate(3, -1000));
    EXPECT_EQ(monitor.Hate(3), 0);
    EXPECT_FALSE(Hostile(3)) << "a grudge ended resets the relation";
    EXPECT_FALSE(monitor.RaiseHate(1, 300)) << "no hate word for group 1";

    // The world is shared with the tests that follow, so what was made here is removed.
    car.Delete(0);
    model.Release();
    for (Ped* ped : {&member, &other, &stranger}) ped->Delete(0);
}

TEST_F(GangMonitorGameTest, ThirtyHateFallsToNothingInSixTicksAndTheRelationResetsThen) {
    cGangMonitor& monitor = Monitor();
    ASSERT_TRUE(monitor.RaiseHate(3, cGangMonitor::kKillHate));
    // Set directly to 7, a value that even one step of 5 would visibly change.
    ASSERT_TRUE(monitor.SetHate(19, 7));
    for (int32_t tick = 1; tick <= 6; ++tick) {
        // SetUp restarted the tick, so each run of one period holds one step: 25, 20, 15, 10, 5,
        // 0. The relation must hold through the fifth.
        Run(cGangMonitor::kUpdateFrames);
        EXPECT_EQ(monitor.Hate(3), 30 - 5 * tick) << "tick " << tick;
        EXPECT_EQ(Hostile(3), tick < 6) << "tick " << tick;
    }
    EXPECT_EQ(monitor.Hate(19), 7) << "other code's slots keep their hate";
    EXPECT_TRUE(Hostile(19));
    EXPECT_TRUE(Waits("cGangMonitor::UpdateHate"));
}

TEST_F(GangMonitorGameTest, BeingWastedOrBustedClearsEveryGang) {
    cGangMonitor& monitor = Monitor();
    for (const bool busted : {false, true}) {
        // At 5 a tick, 200 would take 40 ticks to fall away, so a zero after one period can come
        // just from the clearing.
        for (const int32_t gang : cGangMonitor::kGangs) ASSERT_TRUE(monitor.RaiseHate(gang, 200));
        ASSERT_TRUE(monitor.SetHate(18, 300));
        if (busted) {
            PlayerTable().Get(0)->Bust();
        } else {
            cPlayer* player = PlayerTable().Get(0);
            player->SetHealth(0);
            player->Kill();
        }
        // One frame more than a period, so that a tick falls after the death or arrest.
        Run(cGangMonitor::kUpdateFrames + 1);
        ASSERT_TRUE(Player().IsWastedOrBusted() || monitor.Hate(0) == 0);
        for (const int32_t gang : cGangMonitor::kGangs) {
            EXPECT_EQ(monitor.Hate(gang), 0) << gang << (busted ? " busted" : " wasted");
            EXPECT_FALSE(Hostile(gang)) << gang;
        }
        EXPECT_TRUE(Waits("cGangMonitor::UpdateHate")) << "the monitor keeps its tick";
        // The arrest round needs a player who has recovered from the death before it.
        Settle();
    }
}

}  // namespace
