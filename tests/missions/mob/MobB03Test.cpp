// MOB_B03 through the mission kit on the sample world: the drive with Rocco
// to the meeting, the lock, the roof and the rifle, the meeting and the
// seven waves of goons until Rocco drives off; the runs derived from it;
// the fail rows; the lock's heading and the midtro's staging rule; the
// roof skip, the lock offered again, the goons' attack modes, Rocco's
// hiding and the slot-8 weapon; the scenes' edge cases and the reward. One
// game serves the program (or its shard).

#include "missions/mob/MOBB03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using mobb03::cMOB_B03;

constexpr uint32_t kSeed = 47;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
constexpr std::array<uint32_t, 1> kPrerequisites{987};
constexpr int32_t kLockApp = 76;
constexpr int32_t kRifleApp = 78;
constexpr int32_t kEmptyWeapon = 29;

// On foot in the car park, clear of everything the mission stages.
constexpr sFixedVector kLaunchSpot = mobb03::At(-2120.0, 930.0);

cMOB_B03* Mission() { return mobb03::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

bool Near(const sFixedVector& at, const sFixedVector& point, int32_t units = 2) {
    return std::abs(at.x - point.x) <= units * kFixedOne && std::abs(at.y - point.y) <= units * kFixedOne;
}
int32_t Heading360(int32_t heading) { return ((heading % 360) + 360) % 360; }

// Every live goon of the wave dies.
bool KillWave(int32_t wave) {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (int32_t g = 0; g < cMOB_B03::kWaveSizes[static_cast<size_t>(wave)]; ++g) {
        const Ped& ped = mission->Goon(wave, g).ped();
        if (ped.IsValid() && ped.IsAlive()) any = ped.Kill(false) || any;
    }
    return any;
}
template <int32_t W>
bool KillWaveOf() {
    return KillWave(W);
}
bool KillRocco() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->rocco.rocco.IsValid() && mission->rocco.rocco.Kill(false);
}
bool FaceTheLock() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.SetHeading(180);
}
bool StandsStill() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.IsStandingStill();
}
// He comes to the lock as a player does: stopped, facing it. The lock is
// offered only to a player who stands, and the midtro may hand him back
// still in his stride (the walk to his mark is its last wait when its car
// is at its own mark first). Put on the spot so, he walks on over the edge
// of the roof area a quarter of a unit past it, which skips the lock. He
// stops where the scene left him first.
std::vector<sKitStep> ToTheLock() {
    return {{.kind = eKitStep::kAwaitAct, .limit = 30, .act = StandsStill}, Teleport(mobb03::kLockSpot),
            Act(FaceTheLock)};
}
// The lock game on screen is won.
bool SmashLock() {
    auto* app = dynamic_cast<Gui::cSmashElectronicLockApp*>(CurrentScreen().GetCurrentApp());
    if (app == nullptr) return false;
    app->SetDoneByte(1);
    app->Finish(Gui::cMiniGameApp::kResultPass);
    return true;
}
// A weapon type that lives in inventory slot 8.
int32_t Slot8Weapon() {
    for (int32_t type = 0; type < 64; ++type) {
        if (type != kEmptyWeapon && GetWeaponSlot(type) == 8) return type;
    }
    return -1;
}
// The player stands with a weapon in slot 8 when the meeting saves it.
bool ArmSlot8() { return Slot8Weapon() >= 0 && Player().GiveWeapon(Slot8Weapon(), 30, false); }

std::vector<sKitStep> ToMeetingPoint() {
    return {
        Await("cMOB_B03::MissionStart", kLaunchFrames),
        {.kind = eKitStep::kAwaitObjective, .value = 1333, .limit = 5},
        {.kind = eKitStep::kEnterVehicleAt, .point = mobb03::kRoccoCarAtIntro},
        Await("cMOB_B03::GoToMeet", 60),
        {.kind = eKitStep::kAwaitObjective, .value = 1335, .limit = 5},
        {.kind = eKitStep::kDriveTo, .point = mobb03::kMeetingPoint},
        Await("cMOB_B03::Midtro1", 120),
        Await("cMOB_B03::MiniGameLocate", kSceneFrames),
        {.kind = eKitStep::kAwaitObjective, .value = 1339, .limit = 5},
    };
}

std::vector<sKitStep> ToSniperSection() {
    std::vector<sKitStep> steps = ToMeetingPoint();
    const std::vector<sKitStep> toTheLock = ToTheLock();
    steps.insert(steps.end(), toTheLock.begin(), toTheLock.end());
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAwaitApp, .value = kLockApp, .limit = 120},
                                  Act(SmashLock),
                                  Await("cMOB_B03::LocateRoofAccess", 120),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1338, .limit = 5},
                                  Teleport(mobb03::kRoofAccess),
                                  Await("cMOB_B03::PickupSniperRifle", 60),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1336, .limit = 5},
                                  Act(ArmSlot8),
                                  {.kind = eKitStep::kCollect},
                                  {.kind = eKitStep::kAwaitApp, .value = kRifleApp, .limit = 120},
                                  {.kind = eKitStep::kMiniGameResult, .value = 1},
                                  Await("cMOB_B03::SniperGoons1", kSceneFrames),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 5},
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {
                                  Act(KillWaveOf<0>),
                                  Await("cMOB_B03::SniperGoons2", 60),
                                  Act(KillWaveOf<1>),
                                  Await("cMOB_B03::SniperGoons3", 60),
                                  Act(KillWaveOf<2>),
                                  Await("cMOB_B03::SniperGoons4", 60),
                                  Act(KillWaveOf<3>),
                                  Await("cMOB_B03::SniperGoons5", 60),
                                  Act(KillWaveOf<4>),
                                  Await("cMOB_B03::SniperGoons6", 60),
                                  Act(KillWaveOf<5>),
                                  Await("cMOB_B03::SniperGoons7", 60),
                                  Act(KillWaveOf<6>),
                                  Await("cMOB_B03::SetupRoccoHeadToVehicle", 60),
                                  // At most 30 + 150 frames of walking, then 240
                                  // for the boarding, 60 and the fade.
                                  Await("cMOB_B03::RoccoEnteringCar", 185),
                                  Await("cMOB_B03::RoccoDriveOff", 245),
                                  Await("cMOB_B03::SniperOver", 80),
                                  Await("cMOB_B03::Passed", 80),
                              });
    return steps;
}

class MobB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(mobb03::kMissionId, sSteps, report);
        mission.stretchRuns = 2;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> MobB03Test::sRunner;
std::vector<sKitStep> MobB03Test::sSteps;
cMissionKit::sPassTrace MobB03Test::sTrace;

// The pass: one report (1, 0, 0), the three scenes played, the waves in
// order and the drive-off once.
TEST_F(MobB03Test, ThePassKeepsRoccoAliveToHisCar) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cMOB_B03::SniperGoons1", "cMOB_B03::SniperGoons2", "cMOB_B03::SniperGoons3",
                              "cMOB_B03::SniperGoons7", "cMOB_B03::RoccoDriveOff", "cMOB_B03::SniperOver",
                              "cMOB_B03::Passed"}) {
        EXPECT_EQ(count(state), 1) << state << ::testing::PrintToString(trace.states);
    }
    for (const char* scene : {mobb03::kIntroScene, mobb03::kMidtroScene, mobb03::kMeetingScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The lock is smashed facing 121 to 239 degrees (a negative heading taken
// as its turn above 0); the midtro stages itself for a car gone, parked
// along the road or not the player's seat.
TEST(MobB03RulesTest, TheLocksHeadingAndTheMidtrosStaging) {
    struct sHeadingRow {
        int32_t heading;
        bool faces;
    };
    for (const sHeadingRow& row : {sHeadingRow{120, false}, sHeadingRow{121, true}, sHeadingRow{180, true},
                                   sHeadingRow{239, true}, sHeadingRow{240, false}, sHeadingRow{-180, true},
                                   sHeadingRow{-121, true}, sHeadingRow{-120, false}, sHeadingRow{0, false}}) {
        EXPECT_EQ(mobb03::FacesLock(row.heading), row.faces) << row.heading;
    }
    struct sFadeRow {
        bool carValid;
        int32_t heading;
        bool inCar;
        bool fade;
    };
    for (const sFadeRow& row : {sFadeRow{false, 90, true, true}, sFadeRow{true, 90, false, true},
                                sFadeRow{true, 90, true, false}, sFadeRow{true, 331, true, true},
                                sFadeRow{true, 330, true, false}, sFadeRow{true, 29, true, true},
                                sFadeRow{true, 30, true, false}, sFadeRow{true, 151, true, true},
                                sFadeRow{true, 209, true, true}, sFadeRow{true, 210, true, false},
                                sFadeRow{true, -90, true, false}}) {
        EXPECT_EQ(mobb03::NeedsFade(row.carValid, row.heading, row.inCar), row.fade)
            << row.carValid << " " << row.heading << " " << row.inCar;
    }
    EXPECT_EQ(cMOB_B03::GoonIndex(1, 0), 5);
    EXPECT_EQ(cMOB_B03::GoonIndex(6, 3), cMOB_B03::kGoons - 1);
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> RoccoDiesOnTheWay() {
    return {Await("cMOB_B03::MissionStart", kLaunchFrames), Act(KillRocco), Await("cMOB_B03::FailedRoccoDead", 10),
            Await("cMOB_B03::Failed", 30)};
}
// In the water the car is no longer drivable: 90 frames later it counts as
// sunk.
constexpr sFixedVector kWater = mobb03::At(-1572.5, 535.0, -7.5);
std::vector<sKitStep> RoccosCarSinks() {
    return {Await("cMOB_B03::MissionStart", kLaunchFrames),
            {.kind = eKitStep::kEnterVehicleAt, .point = mobb03::kRoccoCarAtIntro},
            Await("cMOB_B03::GoToMeet", 60),
            {.kind = eKitStep::kDriveTo, .point = kWater},
            Await("cMOB_B03::VehicleOnFireOrInWater", 120),
            Frames(85),
            Await("cMOB_B03::FailedRoccoDead", 30)};
}
// Out of the car after boarding it once, the car blows up while the
// mission waits for him to get back in.
bool RoccosCarMarkedAgain() {
    cMOB_B03* mission = Mission();
    const uint16_t* text = GetCurrentObjectiveText();
    return mission != nullptr && mission->carBoarded == 1 && mission->rocco.carMarker.IsValid() && text != nullptr;
}
// Out of another car before ever boarding Rocco's: no objective comes.
bool NothingShownBeforeBoarding() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->carBoarded == 0 && GetCurrentObjectiveText() == nullptr;
}
bool ClearObjectives() {
    ClearAllObjectives();
    return true;
}
bool BlowUpRoccosCar() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->rocco.car.IsValid() && mission->rocco.car.Explode();
}
std::vector<sKitStep> RoccosCarExplodes() {
    return {Await("cMOB_B03::MissionStart", kLaunchFrames),
            {.kind = eKitStep::kEnterVehicleAt, .point = mobb03::kRoccoCarAtIntro},
            Await("cMOB_B03::GoToMeet", 60),
            {.kind = eKitStep::kVehicleOut},
            Await("cMOB_B03::GetInVehicleStart", 60, 2),
            {.kind = eKitStep::kAwaitObjective, .value = 1334, .limit = 5},
            Act(RoccosCarMarkedAgain),
            Teleport(mobb03::At(-1745.0, 1222.75)),
            Frames(2),
            Act(BlowUpRoccosCar),
            Await("cMOB_B03::FailedRoccoDead", 200)};
}
// Rocco dies on the roof's watch: the big message, the goons sent off, the
// player put back on the roof without proofs and with his slot-8 weapon.
bool LeftOnTheRoof() {
    const ScriptPlayer& player = Player();
    return Near(player.GetPosition(), mobb03::kSniperFailSpot, 1) && Heading360(player.GetHeading()) == 90 &&
           !player.GetFirstProof() && player.GetWeaponInSlot(8) == Slot8Weapon() && player.GetWeaponInSlot(7) != 18;
}
std::vector<sKitStep> RoccoDiesInTheSniperSection() {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {Act(KillRocco), Await("cMOB_B03::FailedSniperSection", 10),
                               Await("cMOB_B03::FadeOutForSniperSection", 100), Await("cMOB_B03::FailedCleanUpWait", 60),
                               Frames(2), Act(LeftOnTheRoof), Await("cMOB_B03::SniperFailed", 120)});
    return steps;
}
bool RifleSlotEmpty() { return Player().GetWeaponInSlot(7) != 18; }
std::vector<sKitStep> PlayerDiesInTheSniperSection() {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {{.kind = eKitStep::kKill}, Await("cMOB_B03::DeadOrBusted", 10), Act(RifleSlotEmpty)});
    return steps;
}

class MobB03FailTest : public MobB03Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(MobB03FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MobB03FailTest,
    ::testing::Values(sFailRow{"RoccoDiesOnTheWay", RoccoDiesOnTheWay, {false, 3, 1341}},
                      sFailRow{"RoccosCarSinks", RoccosCarSinks, {false, 3, 1341}},
                      sFailRow{"RoccosCarExplodes", RoccosCarExplodes, {false, 3, 1341}},
                      sFailRow{"RoccoDiesInTheSniperSection", RoccoDiesInTheSniperSection, {false, 4, 0}},
                      sFailRow{"PlayerDiesInTheSniperSection", PlayerDiesInTheSniperSection, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// A roof area entered before the lock is smashed skips the game.
std::vector<sKitStep> RoofBeforeTheLock() {
    std::vector<sKitStep> steps = ToMeetingPoint();
    steps.insert(steps.end(), {Teleport(mobb03::kRoofCentres[0]), Await("cMOB_B03::LocateRoofAccess", 30),
                               {.kind = eKitStep::kKill}});
    return steps;
}
TEST_F(MobB03Test, ARoofAreaSkipsTheLock) {
    const std::vector<std::string> failures = RunSteps(RoofBeforeTheLock(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A lost game: while he stays by the lock nothing is offered; 3.00 away
// the 3D marker and objective 1339 come back and the lock is offered again.
bool NoLockMarker() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && !mission->lockMarker.IsValid();
}
bool LockMarkerBack() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->lockMarker.IsValid() && GetCurrentObjectiveText() != nullptr;
}
std::vector<sKitStep> LockLostAndOfferedAgain() {
    std::vector<sKitStep> steps = ToMeetingPoint();
    const std::vector<sKitStep> toTheLock = ToTheLock();
    steps.insert(steps.end(), toTheLock.begin(), toTheLock.end());
    steps.insert(steps.end(), {{.kind = eKitStep::kAwaitApp, .value = kLockApp, .limit = 120},
                               {.kind = eKitStep::kMiniGameResult, .value = 0},
                               Await("cMOB_B03::MiniGameComplete", 60),
                               Frames(5),
                               Act(NoLockMarker),
                               Teleport(mobb03::At(-2172.62, 948.5)),
                               Await("cMOB_B03::Reset", 30),
                               Act(LockMarkerBack),
                               Teleport(mobb03::kLockSpot),
                               Act(FaceTheLock),
                               {.kind = eKitStep::kAwaitApp, .value = kLockApp, .limit = 120},
                               {.kind = eKitStep::kKill}});
    return steps;
}
TEST_F(MobB03Test, ALostLockGameIsOfferedAgainFromThreeUnitsAway) {
    const std::vector<std::string> failures = RunSteps(LockLostAndOfferedAgain(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The sniper section's goons: wave 5's goons 4 and 5 (health 1) walk after
// exactly 70 frames; a mode-0 goon that has not moved attacks after 150
// frames; a mode-1 goon loops until both cover props are gone; Rocco never
// shoots back at the player.
cMOB_B03* sSection = nullptr;
// A burst that takes all of a cover prop's health.
bool DestroyProp(const DynamicProp& prop) {
    cEntity* entity = prop.GetEntity();
    if (entity == nullptr) return false;
    entity->OnDamaged({.attacker = Player().GetEntity(), .amount = 255, .damageKind = kDamageBullet});
    return true;
}
bool HoldSection() {
    sSection = Mission();
    return sSection != nullptr;
}
std::vector<sKitStep> ToSectionAndHold() {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.push_back(Act(HoldSection));
    return steps;
}
TEST_F(MobB03Test, TheGoonsAttackByTheirModes) {
    std::vector<sKitStep> steps = ToSectionAndHold();
    steps.push_back(Frames(1));
    steps.push_back(Act(+[]() {
        cMOB_B03* mission = sSection;
        if (mission == nullptr) return false;
        mobb03::cGoon& stuck = mission->Goon(0, 0);
        if (stuck.ped().IsValid()) {
            // Held where he stands, he never gets 4.0 away.
            stuck.ped().SetImmovable(true);
            stuck.SetState(MVK_SCRIPT_FN(mobb03::cGoon::AttackTargetWithCoverVehicle));
        }
        return true;
    }));
    steps.push_back(Frames(149));
    steps.push_back(Act(+[]() {
        return sSection != nullptr && StateEntries(sSection->Goon(0, 0), "cGoon::AttackTarget") == 0;
    }));
    steps.push_back(Frames(3));
    steps.push_back(Act(+[]() {
        return sSection != nullptr && StateEntries(sSection->Goon(0, 0), "cGoon::AttackTarget") == 1;
    }));
    // The mode-1 goon fires, goes back to cover and comes out to fire again.
    steps.push_back(Await("cGoon::FireAtTarget", 900, 2));
    steps.push_back(Act(+[]() { return StateEntries(sSection->Goon(0, 3), "cGoon::ResetCover") >= 1; }));
    // One prop down, he loops on; both down, he attacks.
    steps.push_back(Act(+[]() {
        mobb03::cGoon& goon = sSection->Goon(0, 3);
        if (goon.coverPropsHeld != 2 || !goon.coverProps[0].IsValid()) return false;
        return DestroyProp(goon.coverProps[0]);
    }));
    steps.push_back(Frames(3));
    steps.push_back(Act(+[]() {
        mobb03::cGoon& goon = sSection->Goon(0, 3);
        return goon.coverPropsDestroyed == 1 && StateEntries(goon, "cGoon::AttackTarget") == 0;
    }));
    steps.push_back(Act(+[]() {
        mobb03::cGoon& goon = sSection->Goon(0, 3);
        return DestroyProp(goon.coverProps[1]);
    }));
    steps.push_back(Frames(3));
    steps.push_back(Act(+[]() {
        mobb03::cGoon& goon = sSection->Goon(0, 3);
        return goon.coverPropsDestroyed == 2 && StateEntries(goon, "cGoon::AttackTarget") == 1;
    }));
    steps.push_back({.kind = eKitStep::kKill});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Another car entered and left before Rocco's was ever boarded brings
// neither the marker back nor objective 1334.
TEST_F(MobB03Test, TheObjectiveToGetBackInComesOnlyAfterBoarding) {
    const std::vector<std::string> failures =
        RunSteps({Await("cMOB_B03::MissionStart", kLaunchFrames),
                  Teleport(mobb03::At(-1760.0, 1222.75)),
                  {.kind = eKitStep::kVehicleIn, .value = 0},
                  {.kind = eKitStep::kVehicleOut},
                  {.kind = eKitStep::kEnterVehicleAt, .point = mobb03::At(-1760.0, 1222.75)},
                  Await("cMOB_B03::GetInVehicleStart", 30),
                  Act(ClearObjectives),
                  {.kind = eKitStep::kVehicleOut},
                  Frames(5),
                  Act(NothingShownBeforeBoarding),
                  {.kind = eKitStep::kKill}},
                 {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Wave 3 comes once all eight goons of waves 1 and 2 are dead, whichever
// wave loses its last goon; wave 2 after three wave-1 deaths.
bool KillGoons(int32_t wave, int32_t count) {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    int32_t killed = 0;
    for (int32_t g = 0; g < cMOB_B03::kWaveSizes[static_cast<size_t>(wave)] && killed < count; ++g) {
        const Ped& ped = mission->Goon(wave, g).ped();
        if (ped.IsValid() && ped.IsAlive() && ped.Kill(false)) ++killed;
    }
    return killed == count;
}
bool NoWave3Yet() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cMOB_B03::SniperGoons3") == 0;
}
struct sWaveOrderRow {
    const char* name;
    bool waveTwoFirst;
};
class MobB03WaveOrderTest : public MobB03Test, public ::testing::WithParamInterface<sWaveOrderRow> {};

TEST_P(MobB03WaveOrderTest, WaveThreeWaitsForAllEight) {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.push_back(Act(+[]() { return KillGoons(0, 2); }));
    steps.push_back(Frames(3));
    steps.push_back(Act(+[]() {
        cMOB_B03* mission = Mission();
        return mission != nullptr && StateEntries(*mission, "cMOB_B03::SniperGoons2") == 0;
    }));
    steps.push_back(Act(+[]() { return KillGoons(0, 1); }));
    steps.push_back(Await("cMOB_B03::SniperGoons2", 10));
    const auto restOfWave1 = +[]() { return KillGoons(0, 2); };
    const auto wave2 = +[]() { return KillGoons(1, 3); };
    steps.push_back(Act(GetParam().waveTwoFirst ? wave2 : restOfWave1));
    steps.push_back(Frames(3));
    steps.push_back(Act(NoWave3Yet));
    steps.push_back(Act(GetParam().waveTwoFirst ? restOfWave1 : wave2));
    steps.push_back(Await("cMOB_B03::SniperGoons3", 10));
    steps.push_back({.kind = eKitStep::kKill});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Orders, MobB03WaveOrderTest,
                         ::testing::Values(sWaveOrderRow{"WaveTwoEndsFirst", true},
                                           sWaveOrderRow{"WaveOneEndsFirst", false}),
                         [](const ::testing::TestParamInfo<sWaveOrderRow>& info) {
                             return std::string(info.param.name);
                         });

// A goon whose ped could not be made reports his death at his start, so
// that his wave still ends: two of wave 1 killed and a third never made
// bring wave 2.
bool StartAGoonNeverMade() {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    mobb03::cGoon& goon = mission->Goon(0, 4);
    if (!goon.ped().IsValid()) return false;
    goon.ClearCallbacks();
    goon.fighter.ClearCallbacks();
    goon.fighter.actor.ped.Delete(0);
    goon.fighter.DeleteEntities();
    goon.Start();
    return true;
}
TEST_F(MobB03Test, AGoonNeverMadeLetsHisWaveEnd) {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {Act(+[]() { return KillGoons(0, 2); }), Frames(3),
                               Act(+[]() {
                                   cMOB_B03* mission = Mission();
                                   return mission != nullptr && mission->waveDead[0] == 2;
                               }),
                               Act(StartAGoonNeverMade), Await("cMOB_B03::SniperGoons2", 5),
                               Act(+[]() {
                                   cMOB_B03* mission = Mission();
                                   return mission != nullptr && mission->waveDead[0] == 3;
                               }),
                               {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The sniper help (348) comes 300 frames after the section starts.
uint32_t HelpShown() {
    cMOB_B03* mission = Mission();
    return mission != nullptr ? StateEntries(mission->sniperHelp, "cSniperHelp::DisplaySniperHelp") : 99u;
}
TEST_F(MobB03Test, TheSniperHelpComesAfter300Frames) {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {Frames(296), Act(+[]() { return HelpShown() == 0; }), Frames(6),
                               Act(+[]() { return HelpShown() == 1 && GetCurrentHelpText() == 348; }),
                               {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Wave 5's goons 4 and 5 stand on health 1 and start their walk 70 frames
// after the wave, not before.
std::vector<sKitStep> ToWave5() {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {Act(KillWaveOf<0>), Await("cMOB_B03::SniperGoons2", 60), Act(KillWaveOf<1>),
                               Await("cMOB_B03::SniperGoons3", 60), Act(KillWaveOf<2>),
                               Await("cMOB_B03::SniperGoons4", 60), Act(KillWaveOf<3>),
                               Await("cMOB_B03::SniperGoons5", 60)});
    return steps;
}
bool FixedDelayGoonsWalked(uint32_t walks) {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    for (int32_t g = 3; g < 5; ++g) {
        mobb03::cGoon& goon = mission->Goon(4, g);
        if (!goon.ped().IsValid() || goon.ped().GetHealth() != 1 || goon.fixedDelay != 1) return false;
        if (StateEntries(goon, "cGoon::AttackOnFoot") != walks) return false;
    }
    return true;
}
TEST_F(MobB03Test, WaveFivesLastTwoWalkAfterSeventyFrames) {
    std::vector<sKitStep> steps = ToWave5();
    steps.insert(steps.end(), {Frames(68), Act(+[]() { return FixedDelayGoonsWalked(0); }), Frames(3),
                               Act(+[]() { return FixedDelayGoonsWalked(1); }), {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Rocco fights back at a goon who hurt him, never at the player.
constexpr int32_t kKillTask = 0;
bool RoccoHurtBy(const Entity& by) {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    cEntity* rocco = mission->rocco.rocco.GetEntity();
    if (rocco == nullptr || by.GetEntity() == nullptr) return false;
    rocco->OnDamaged({.attacker = by.GetEntity(), .amount = 1, .damageKind = kDamageBullet});
    return true;
}
bool RoccoLeavesThePlayerAlone() {
    cMOB_B03* mission = Mission();
    if (mission == nullptr || !RoccoHurtBy(Player())) return false;
    for (int32_t i = 0; i < 12; ++i) {
        mission->hideAttack.ThreatChecker();
        if (mission->rocco.rocco.HasTask(kKillTask, true)) return false;
    }
    return true;
}
bool RoccoShootsTheGoon() {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    const Ped& goon = mission->Goon(0, 1).ped();
    if (!goon.IsValid() || !RoccoHurtBy(goon)) return false;
    for (int32_t i = 0; i < 12; ++i) {
        mission->hideAttack.ThreatChecker();
        if (mission->rocco.rocco.HasTask(kKillTask, true)) return mission->hideAttack.attacker.Equals(goon);
    }
    return false;
}
TEST_F(MobB03Test, RoccoNeverShootsBackAtThePlayer) {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.insert(steps.end(), {Frames(2), Act(RoccoLeavesThePlayerAlone), Act(RoccoShootsTheGoon),
                               {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// An empty slot 8 (type 29) is saved as empty: nothing is taken and
// nothing given back when Rocco dies on the roof's watch.
bool SavedAsEmpty() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->savedWeapon == kEmptyWeapon &&
           Player().GetWeaponInSlot(8) == kEmptyWeapon;
}
bool Slot8StillEmpty() { return Player().GetWeaponInSlot(8) == kEmptyWeapon; }
bool EmptySlot8() { return Player().RemoveWeapon(8) || Player().GetWeaponInSlot(8) == kEmptyWeapon; }
TEST_F(MobB03Test, AnEmptySlot8IsNeitherTakenNorGivenBack) {
    std::vector<sKitStep> steps = ToSniperSection();
    for (sKitStep& step : steps) {
        if (step.kind == eKitStep::kAct && step.act == ArmSlot8) step.act = EmptySlot8;
    }
    steps.insert(steps.end(), {Act(SavedAsEmpty), Act(KillRocco), Await("cMOB_B03::FailedCleanUpWait", 200),
                               Frames(2), Act(Slot8StillEmpty), Await("cMOB_B03::SniperFailed", 120)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 4, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A tapped intro leaves the player where the played one would: at
// (-1780.00, 1222.75), and Rocco in seat 1 of his car.
bool StagedAsPlayed() {
    cMOB_B03* mission = Mission();
    if (mission == nullptr || !mission->rocco.rocco.IsValid() || !mission->rocco.car.IsValid()) return false;
    Vehicle seatIn;
    int32_t seat = -1;
    return Near(Player().GetPosition(), mobb03::kPlayerRunOut, 1) &&
           mission->rocco.rocco.GetVehicleAndSeat(seatIn, seat) && seatIn.Equals(mission->rocco.car) && seat == 1;
}
TEST_F(MobB03Test, ASkippedIntroStagesThePlayerAndRocco) {
    const std::vector<std::string> failures =
        RunSteps({Await("cMOB_B03::SetupIntro", kLaunchFrames),
                  {.kind = eKitStep::kAwaitSceneEvent, .value = 26, .limit = 900},
                  {.kind = eKitStep::kTap},
                  Await("cMOB_B03::MissionStart", kSceneFrames),
                  Act(StagedAsPlayed),
                  {.kind = eKitStep::kKill}},
                 {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A midtro whose car is gone by its fade check makes no driver and ends
// without the bookend.
bool LoseTheMidtrosCar() {
    cMOB_B03* mission = Mission();
    if (mission == nullptr) return false;
    mission->midtro.car.Reset();
    return true;
}
bool EndedWithoutDriver() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && !mission->midtro.driver.IsValid() &&
           StateEntries(mission->midtro, "cMidtro::FadeCheckDone") == 0 &&
           StateEntries(mission->midtro, "cMidtro::Sequence_End") == 1;
}
TEST_F(MobB03Test, AMidtroWithoutItsCarEndsAtOnce) {
    std::vector<sKitStep> steps = ToMeetingPoint();
    steps.resize(steps.size() - 2);
    steps.insert(steps.end(), {Act(LoseTheMidtrosCar), Await("cMOB_B03::MiniGameLocate", kSceneFrames),
                               Act(EndedWithoutDriver), {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The meeting's set-up (the getaway car and the parked cars made) comes
// once the screen has gone black, before the scene fades back in.
bool BlackAndNotSetUp() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && IsFadedOut(GetPlayer(0), true, false) && !mission->getawayCar.IsValid();
}
bool MeetingWorldMade() {
    cMOB_B03* mission = Mission();
    return mission != nullptr && mission->getawayCar.IsValid() && mission->parkedCars[0].IsValid();
}
TEST_F(MobB03Test, TheMeetingIsSetUpInTheDark) {
    std::vector<sKitStep> steps = ToSniperSection();
    steps.resize(steps.size() - 2);
    steps.insert(steps.end(), {Await("cMOB_B03::Midtro2", kSceneFrames), Frames(27), Act(BlackAndNotSetUp),
                               Frames(5), Act(MeetingWorldMade), {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives, in chunks that the shards share.
class MobB03RunsTest : public MobB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(MobB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, MobB03RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 250 once; in replay it pays nothing.
class MobB03ReplayTest : public MobB03Test {};

TEST_F(MobB03ReplayTest, ThePassPays250AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(mobb03::kMissionId), 250u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
