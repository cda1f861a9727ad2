// JAO_B04 through the mission director on the sample city: the pass from
// the intro's door walk-out through the sword in the dumpster stash, both
// leaders killed with it and searched, the e-mail and the way back to Vuze
// to the outro; the stash's swap of a slot-1 weapon; each fail row after
// the clean-up; the trip skip on a relaunch; the runs the mission kit
// derives from the pass in their own shards. One game serves the program
// (or its shard).

#include "missions/jao/JaoB04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Pickups.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "platform/base/Clock.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"
#include "shell/GlView.h"
#include "shell/TouchEntry.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob04::cJAO_B04;

constexpr uint32_t kSeed = 277;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kBat = 4;
constexpr int32_t kTazer = 19;
constexpr int32_t kPistol = 5;
constexpr int32_t kTazerCharges = 60;
constexpr int32_t kSearchApp = 67;
constexpr int32_t kStashApp = jaob04::kStashApp;

constexpr sFixedVector kLaunchSpot = jaob04::At(60.0, 130.0);
// Beside the dumpster, on the pavement by the door.
constexpr sFixedVector kByDumpster = jaob04::At(-1447.5, -922.0);
// Inside each site's near radius, away from its leader.
constexpr sFixedVector kYardWatch = jaob04::At(600.0, -1250.0);
constexpr sFixedVector kFairWatch = jaob04::At(-48.0, -1290.0);

cJAO_B04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B04*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep AwaitApp(int32_t app, int32_t limit = 120) {
    return sKitStep{.kind = eKitStep::kAwaitApp, .value = app, .limit = limit};
}

// --- the stash --------------------------------------------------------------------------

Gui::cDumpsterWeaponStashApp* Stash() {
    return dynamic_cast<Gui::cDumpsterWeaponStashApp*>(CurrentScreen().GetCurrentApp());
}

// The program's one game, for the acts that play a stretch of frames
// themselves (a mini-game played by hand).
cHeadlessScriptRunner* gRunner = nullptr;

// The runner's frames are the shell's: a finger's touches go in before
// the game's steps and move on after them.
void RunTouchFrames(int32_t frames) { gRunner->RunFrames(frames); }

cMiniGameHands Hands() {
    return cMiniGameHands(
        [](cMiniGameHands::ePhase phase, float x, float y) {
            float sx = 0.0f;
            float sy = 0.0f;
            LayoutPointOnScreen(x, y, sx, sy);
            const int32_t touch = phase == cMiniGameHands::ePhase::kDown   ? kTouchPhaseBegan
                                  : phase == cMiniGameHands::ePhase::kMove ? kTouchPhaseMoved
                                                                           : kTouchPhaseEnded;
            HandleTouch(touch, sx, sy, GetSystemUptime(), 0.0f);
        },
        RunTouchFrames);
}

// Frames until done() holds, at most limit; whether it came.
template <class tDone>
bool RunUntil(int32_t limit, const tDone& done) {
    for (int32_t i = 0; i < limit && !done(); ++i) RunTouchFrames(1);
    return done();
}

// The player walks up to the dumpster, faces the way its lid opens, waits
// for the container's prompt and taps the action button on it: the stash
// screen comes up. In one act, so that nothing moves him off the spot
// between his arrival and the tap.
bool OpenTheDumpster() {
    Player().SetPosition(kByDumpster);
    Player().SetHeading(270);
    constexpr int32_t kPromptFrames = 30;
    if (!RunUntil(kPromptFrames, [] { return IsHelpPromptUp(); })) return false;
    NoteActionButtonTap();
    constexpr int32_t kScreenFrames = 120;
    return RunUntil(kScreenFrames, [] { return CurrentScreen().GetCurrentAppId() == kStashApp; });
}

// The sword dug out of the dumpster on its stash screen, as a player digs;
// one he still carries from before sends the mission on at once.
bool TakeTheSword() {
    if (Player().GetWeaponInSlot(jaob04::kSwordSlot) == jaob04::kSwordWeapon) return true;
    return OpenTheDumpster() && Hands().DigOutStash();
}

void AddStashSteps(std::vector<sKitStep>& steps) {
    // A skipped intro leaves the player walking out of the door a while.
    steps.insert(steps.end(), {Frames(150), Act(TakeTheSword)});
}

// --- the sites ------------------------------------------------------------------------

bool KillPed(const Ped& ped) {
    if (!ped.IsValid() || !ped.IsAlive()) return false;
    ped.SetHealth(0);
    return true;
}

// A hit by the player with what he holds, then the death.
void KillByPlayer(const Ped& victim) {
    if (!victim.IsValid() || !victim.IsAlive()) return;
    sDamageInfo damage;
    damage.attacker = Player().GetEntity();
    damage.damageKind = 1;
    damage.amount = 1;
    victim.GetEntity()->OnDamaged(damage);
    victim.SetHealth(0);
}

bool HoldSword() { return Player().SelectWeaponSlot(jaob04::kSwordSlot); }

bool KillYardGang() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr) return false;
    jaob04::cTrainBoss& boss = mission->trainyard.leader;
    for (auto& member : boss.gang.members) KillByPlayer(member.ped);
    for (auto& member : boss.backup.members) KillByPlayer(member.ped);
    KillByPlayer(boss.guard.driver);
    KillByPlayer(boss.guard.passenger);
    return true;
}
bool KillYardLeader() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr || !mission->trainyard.leader.LeaderAlive()) return false;
    KillByPlayer(mission->trainyard.leader.leader);
    return true;
}
bool KillFairGang() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr) return false;
    jaob04::cFairBoss& boss = mission->fairground.leader;
    for (auto& member : boss.gang.members) KillByPlayer(member.ped);
    for (const Ped& guard : boss.bodyguards.guards) KillByPlayer(guard);
    for (const Ped& goon : boss.spawner.goons) KillByPlayer(goon);
    return true;
}
bool KillFairLeader() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr || !mission->fairground.leader.LeaderAlive()) return false;
    KillByPlayer(mission->fairground.leader.leader);
    return true;
}
// The wrong kill: the leader dies of no hand of the player's.
bool YardLeaderDiesOtherwise() {
    cJAO_B04* mission = Mission();
    return mission != nullptr && KillPed(mission->trainyard.leader.leader);
}
sFixedVector YardBody() {
    cJAO_B04* mission = Mission();
    return mission != nullptr && mission->trainyard.leader.leader.IsValid()
               ? mission->trainyard.leader.leader.GetPosition()
               : jaob04::kTrainLeaderStart;
}
sFixedVector FairBody() {
    cJAO_B04* mission = Mission();
    return mission != nullptr && mission->fairground.leader.leader.IsValid()
               ? mission->fairground.leader.leader.GetPosition()
               : kFairWatch;
}
bool EscapeYard() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr) return false;
    mission->trainyard.leader.escapedReport.Fire();
    return true;
}
bool GiveBat() { return Player().GiveWeapon(kBat, 1, false); }
bool GivePistol() { return Player().GiveWeapon(kPistol, 20, false); }
bool GiveTazer() { return Player().GiveWeapon(kTazer, kTazerCharges, false); }
bool DropSword() {
    Player().RemoveWeapon(jaob04::kSwordSlot);
    return true;
}

sKitStep Search(sFixedVector (*body)()) { return sKitStep{.kind = eKitStep::kTeleport, .pointOf = body}; }

// The search's screen, its result shown, closed as the player closes it.
bool CloseSearch() {
    if (CurrentScreen().GetCurrentAppId() != kSearchApp) return true;
    CurrentScreen().OpenApp(Gui::cPda::kHudAppId);
    return true;
}

// The mail opened on the PDA, as its mail screen marks it.
bool ReadTheMail() {
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.second != jaob04::kMailSubject) continue;
        cProgressRecord::SetEmailFlags(n, static_cast<uint8_t>(mail.flags & ~kEmailUnread));
        return true;
    }
    return false;
}

// What the pass saw on its way, read where it asks.
struct sPassSeen {
    bool meleeOff = false;
    int32_t secondSiteDone = -1;
    bool mailSent = false;
};
sPassSeen gPass;

bool NoteMeleeOff() {
    gPass.meleeOff = !PickupManager().AreMeleePickupsAllowed();
    return true;
}
bool NoteSecondSite() {
    cJAO_B04* mission = Mission();
    if (mission == nullptr) return false;
    gPass.secondSiteDone = mission->fairground.targetsDone;
    return true;
}
bool NoteMailSent() {
    gPass.mailSent = IsEmailPresent(jaob04::kMailSubject);
    return true;
}

enum class eStage : uint8_t { kFindSword, kFindTarget, kTrainyard, kFirstDone, kFairground, kEmail, kWhole };

std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {Await("cJAO_B04::State_FindSword", 1800)};
    if (stage == eStage::kFindSword) return steps;
    steps.push_back(Act(NoteMeleeOff));
    AddStashSteps(steps);
    steps.push_back(Await("cJAO_B04::State_FindTarget", 200));
    if (stage == eStage::kFindTarget) return steps;
    steps.insert(steps.end(), {TeleportTo(kYardWatch), Await("cJAO_B04::State_Trainyard", 30), Frames(3)});
    if (stage == eStage::kTrainyard) return steps;
    steps.insert(steps.end(), {Act(HoldSword), Act(KillYardGang), Frames(3), Act(KillYardLeader), Frames(40),
                               Search(YardBody), AwaitApp(kSearchApp, 120), Frames(5),
                               {.kind = eKitStep::kMiniGameResult, .value = 1}, Frames(5), Act(CloseSearch),
                               {.kind = eKitStep::kAwaitState, .state = "cJAO_B04::State_FindTarget", .value = 2,
                                .limit = 300}});
    if (stage == eStage::kFirstDone) return steps;
    steps.insert(steps.end(),
                 {TeleportTo(kFairWatch), Await("cJAO_B04::State_Fairground", 30), Act(NoteSecondSite), Frames(3)});
    if (stage == eStage::kFairground) return steps;
    steps.insert(steps.end(), {Act(HoldSword), Act(KillFairGang), Frames(3), Act(KillFairLeader), Frames(40),
                               Search(FairBody), AwaitApp(kSearchApp, 120), Frames(5),
                               {.kind = eKitStep::kMiniGameResult, .value = 1}, Frames(5), Act(CloseSearch),
                               {.kind = eKitStep::kAwaitObjective, .value = jaob04::kReadMailObjective,
                                .limit = 300}});
    if (stage == eStage::kEmail) return steps;
    steps.insert(steps.end(), {Act(NoteMailSent), Frames(230), Act(ReadTheMail),
                               {.kind = eKitStep::kAwaitObjective, .value = jaob04::kMeetVuzeObjective, .limit = 120},
                               TeleportTo(jaob04::kVuzeMarker)});
    return steps;
}

std::vector<sKitStep> Then(eStage stage, std::initializer_list<sKitStep> more) {
    std::vector<sKitStep> steps = Steps(stage);
    steps.insert(steps.end(), more);
    return steps;
}

class JaoB04Test : public ::testing::Test {
protected:
    // A first pass brings the world round to what every later launch finds.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        gRunner = sRunner.get();
        Neutral();
        cMissionKit warmUp(*sRunner);
        sMission = Mission967(Steps(eStage::kWhole));
        warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() {
        gRunner = nullptr;
        sRunner.reset();
    }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        Player().RemoveAllWeapons();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Mission967(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob04::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 1800;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        cMissionKit kit(*sRunner);
        std::vector<std::string> failures = kit.Run(Mission967(std::move(steps), report), {});
        return failures;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB04Test::sRunner;
std::vector<sKitStep> JaoB04Test::sSteps;
sKitMission JaoB04Test::sMission;
cMissionKit::sPassTrace JaoB04Test::sTrace;

TEST_F(JaoB04Test, ThePassTakesTheSwordKillsBothLeadersAndMeetsVuze) {
    MissionDirector().SetMissionStatus(jaob04::kMissionId, 0);
    EXPECT_EQ(MissionRewardCash(jaob04::kMissionId), 0u) << "the pass pays nothing";
    gPass = {};
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Mission967(Steps(eStage::kWhole)), &trace);
    EXPECT_TRUE(gPass.meleeOff) << "melee pickups are off once the intro is over";
    EXPECT_EQ(gPass.secondSiteDone, 1) << "the second site starts with one target done";
    EXPECT_TRUE(gPass.mailSent);
    EXPECT_FALSE(IsEmailPresent(jaob04::kMailSubject)) << "the clean-up removes the e-mail";
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(jaob04::kMissionId));
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cJAO_B04::State_FindSword", "cJAO_B04::State_Trainyard", "cJAO_B04::State_Fairground"}) {
        EXPECT_EQ(count(state), 1) << state;
    }
    EXPECT_EQ(count("cJAO_B04::State_FindTarget"), 1) << "entered again for the second site";
    EXPECT_EQ(count("cJAO_B04::State_Failed"), 0);
    for (const char* scene : {jaob04::kIntroScene, jaob04::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// What a run saw, read where it asks.
struct sSeen {
    int32_t slotWhileOpen = -1;
    int32_t slotAfter = -1;
    int32_t ammoAfter = -1;
    int32_t ammoBefore = -2;
};
sSeen gSeen;

bool NoteStashOpen() {
    gSeen.slotWhileOpen = Player().GetWeaponInSlot(jaob04::kSwordSlot);
    return true;
}
// The player walks off from the open stash, which ends it with nothing
// taken.
bool WalkOffStash() {
    if (Stash() == nullptr) return false;
    const sFixedVector at = Player().GetPosition();
    Player().SetPosition({at.x + 6 * kFixedOne, at.y, at.z});
    return true;
}
bool StashClosed() { return CurrentScreen().GetCurrentAppId() != kStashApp; }
bool NoteAmmoBefore() {
    gSeen.ammoBefore = Player().GetWeaponAmmo(jaob04::kSwordSlot);
    return true;
}
bool NoteSlotAfter() {
    gSeen.slotAfter = Player().GetWeaponInSlot(jaob04::kSwordSlot);
    gSeen.ammoAfter = Player().GetWeaponAmmo(jaob04::kSwordSlot);
    return true;
}

// Opening the stash with a weapon in slot 1 takes it away; leaving the
// screen without the sword gives it back with what it held: a bat, given
// back with one round, is unlimited again; a tazer keeps its charges.
TEST_F(JaoB04Test, TheStashTakesTheSlotOneWeaponAwayWhileOpenAndGivesItBackWhenLeftWithoutTheSword) {
    struct sRow {
        const char* name;
        bool (*give)();
        int32_t weapon;
    };
    const sRow rows[] = {
        {"a bat", GiveBat, kBat},
        {"a tazer with 60 charges", GiveTazer, kTazer},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        Neutral();
        gSeen = {};
        std::vector<sKitStep> steps = Steps(eStage::kFindSword);
        steps.insert(steps.end(), {Act(row.give), Frames(2), Act(NoteAmmoBefore), Frames(150),
                                   Act(OpenTheDumpster), Frames(5), Act(NoteStashOpen),
                                   Act(WalkOffStash), Frames(90), Act(StashClosed), Frames(5), Act(NoteSlotAfter),
                                   {.kind = eKitStep::kKill}, Frames(60)});
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.slotWhileOpen, jaob04::kNoWeapon) << "taken away while the screen is open";
        EXPECT_EQ(gSeen.slotAfter, row.weapon) << "given back when it closes without the sword";
        EXPECT_EQ(gSeen.ammoAfter, gSeen.ammoBefore) << "with the rounds or charges it had";
    }
}

TEST_F(JaoB04Test, EachFailRowReportsItsTextAfterTheCleanUp) {
    struct sRow {
        const char* name;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    const std::vector<sRow> rows = {
        {"a leader escapes", Then(eStage::kTrainyard, {Act(EscapeYard), Frames(10)}),
         {false, 3, jaob04::kEscapedText}},
        {"a leader killed otherwise", Then(eStage::kTrainyard, {Act(YardLeaderDiesOtherwise), Frames(10)}),
         {false, 3, jaob04::kWrongKillText}},
        {"another melee weapon in slot 1", Then(eStage::kFindTarget, {Act(DropSword), Act(GiveBat), Frames(10)}),
         {false, 3, jaob04::kSwordLostText}},
        {"a gun while slot 1 is empty, at a site",
         Then(eStage::kTrainyard, {Act(DropSword), Act(GivePistol), Frames(10)}),
         {false, 3, jaob04::kSwordLostText}},
        {"death", Then(eStage::kFindTarget, {{.kind = eKitStep::kKill}, Frames(60)}), {false, 0, 0}},
        // The intro watches no death: the first state change takes the
        // frame's death path.
        {"death during the intro", {Frames(10), {.kind = eKitStep::kKill}, Frames(60)}, {false, 0, 0}},
        {"arrest", Then(eStage::kFindTarget, {{.kind = eKitStep::kBust}, Frames(60)}), {false, 0, 0}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        Neutral();
        const std::vector<std::string> failures = RunSteps(row.steps, row.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(PickupManager().AreMeleePickupsAllowed()) << "melee pickups are on again";
        EXPECT_FALSE(PickupManager().AreContainersLocked()) << "the crates stay open to the player, as the world has them";
    }
}

bool gTripCarStays = false;
bool gTripPlayerPlaced = false;
bool gTripWeapons = false;

bool NoteTripSkip() {
    const sFixedVector at = Player().GetPosition();
    const auto near = [](const sFixedVector& a, const sFixedVector& b, int32_t range) {
        const int64_t dx = a.x - b.x;
        const int64_t dy = a.y - b.y;
        return dx * dx + dy * dy <= int64_t{range} * range;
    };
    gTripPlayerPlaced = near(at, jaob04::kTripSkipPoint, kFixedOne) && Player().GetHeading() == 90;
    gTripCarStays = false;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        auto* car = dynamic_cast<cVehicle*>(entity);
        if (car == nullptr || car->IsDying() || car->GetModelIndex(false) != jaob04::kTripCarModel) continue;
        if (near(car->GetPosition(), jaob04::kTripCarSpot, kFixedOne)) gTripCarStays = true;
    }
    gTripWeapons = Player().GetWeaponInSlot(jaob04::kSwordSlot) == jaob04::kSwordWeapon &&
                   Player().GetWeaponInSlot(jaob04::kTripWeaponSlot) == jaob04::kTripWeapon;
    return true;
}
int32_t gForceFlagAtStart = -1;
bool NoteForceFlag() {
    gForceFlagAtStart = jaob04::cPickup::sForceCleanup;
    return true;
}
bool TakeTripSkip() {
    if (!TripSkip().IsSkipAvailable()) return false;
    TripSkip().DoSkip();
    return true;
}

// A first run reaches a site and dies; the relaunch offers the skip, which
// puts the player at the skip point with the sword, weapon 8 and the car.
TEST_F(JaoB04Test, ARelaunchAfterASiteWasReachedSkipsTheTripWithTheSwordAndTheCar) {
    std::vector<std::string> failures =
        RunSteps(Then(eStage::kTrainyard, {{.kind = eKitStep::kKill}, Frames(60)}), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    Neutral();
    const uint32_t points = TripSkip().SkipPointCount();
    failures = RunSteps({Await("cJAO_B04::State_FindSword", 1800), Act(TakeTripSkip),
                         Await("cJAO_B04::State_FindTarget", 120), Frames(300), Act(NoteTripSkip),
                         {.kind = eKitStep::kKill}, Frames(60)},
                        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(TripSkip().SkipPointCount(), points) << "the point is added once";
    EXPECT_TRUE(gTripPlayerPlaced);
    EXPECT_TRUE(gTripCarStays) << "the model-17 car stays in the world, ten seconds after its handle went";
    EXPECT_TRUE(gTripWeapons);
    EXPECT_EQ(jaob04::cPickup::sForceCleanup, 1) << "the skip leaves the pickups' force flag set";

    // The next start clears it: its pickups stream as a first run's do.
    Neutral();
    failures = RunSteps({Await("cJAO_B04::State_FindSword", 1800), Act(NoteForceFlag), {.kind = eKitStep::kKill},
                         Frames(60)},
                        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gForceFlagAtStart, 0);
}

class JaoB04RunsTest : public JaoB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(JaoB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    ASSERT_GE(all.size(), 20u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunEach(Mission967(Steps(eStage::kWhole)), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB04RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
