// ZHO_C01's ground fights and scenes by hand on the sample city's
// construction site, driven by a stand-in of the main process: the four
// set-ups with their gunmen at their places, routes and cover; a fight
// ends once, also one whose squads had nobody; wave C's car comes once, on
// the fourth death of squad 1 or when squad 1 is gone sooner, with a full
// car putting the rest of its gunmen on foot; the car's passengers set
// squad 2 off only once both got out. The scenes each end once played,
// tapped, held and missing: the intro with its gate and guards, the midtro
// taking its actors away whenever it ends, the outro with its crash-over
// handle at the black point before its return handle.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/zho/ZhoC01Fights.h"
#include "missions/zho/ZhoC01Scenes.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoc01;

constexpr uint32_t kSeed = 23;
constexpr int32_t kHeliModel = 45;
// One world unit in the 20.12 fixed-point coordinates, so a check against kUnit allows an error of
// one unit. The x of -4402913 in the set-up table is thus about -1074.9 units.
constexpr int32_t kUnit = 4096;
// Inside the gate, on the open ground north of the fights.
constexpr sFixedVector kOnSite{-4588216, -6585057, 0};

// Takes the callbacks of the fights and scenes and counts each one, so a test can tell a handle
// that ran once from one that ran twice or not at all. It also owns the parts it listens to, so a
// new host starts with zero counters and unused fights and scenes together.
class cHost : public cScriptProcess<cHost, 10> {
public:
    void Cleared() { ++cleared; }
    void Setup() {
        ++setup;
        // Taken inside the callback, because once both have run the two counters read 1 and no
        // longer show which came first.
        setupBeforeEnd = end == 0;
    }
    void End() { ++end; }
    void CrashOver() {
        ++crashOver;
        // The fade is read at the moment of the call; by the time the test looks, the scene has
        // ended and the picture may be back.
        crashOverFaded = GetFadeLevel(GetPlayer(0)) == 0;
    }
    void Back() {
        ++back;
        // True only if exactly one crash-over came before this call; a missing or a doubled one
        // leaves it false.
        backAfterCrash = crashOver == 1;
    }
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }

    int32_t cleared = 0;
    int32_t setup = 0;
    int32_t end = 0;
    int32_t crashOver = 0;
    int32_t back = 0;
    bool setupBeforeEnd = false;
    bool crashOverFaded = false;
    bool backAfterCrash = false;
    cGroundFights fights;
    cIntroCutscene intro;
    cNewMidtroCutscene midtro;
    cOutroCutscene outro;
};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Both heights are set to zero first, so only the distance on the ground counts.
int32_t Distance2D(const sFixedVector& a, const sFixedVector& b) { return Length(Sub({a.x, a.y, 0}, {b.x, b.y, 0})); }

int32_t Alive(const cCombatPedManager& squad) {
    int32_t alive = 0;
    // Goes through the whole array and not just the first count records, so a gunman left standing
    // beyond count is found too. IsValid is asked first, so a record without a ped adds 0 and its
    // ped is not queried.
    for (const cCombatPed& record : squad.peds) alive += record.ped.IsValid() && record.ped.IsAlive() ? 1 : 0;
    return alive;
}

// One headless game and its two loaded models serve all tests of the suite, while the host is new
// for each test. The world therefore carries over from one test to the next, and whatever a test
// puts into it has to be taken out again in TearDown or by the test itself.
class ZhoC01GroundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sCarModel = std::make_unique<ModelRequest>();
        sHeliModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        ASSERT_TRUE(sHeliModel->Request(kHeliModel));
        // The models load while frames run, so the loop steps the game until both are in. It gives
        // up after 120 frames, and the two asserts after it then stop the suite.
        for (int32_t i = 0; i < 120 && !(sCarModel->IsLoaded() && sHeliModel->IsLoaded()); ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(sCarModel->IsLoaded());
        ASSERT_TRUE(sHeliModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_C01"));
    }
    static void TearDownTestSuite() {
        // The model requests go before the runner, as they were made inside the game it runs.
        sCarModel.reset();
        sHeliModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        // The fights keep a bare pointer to the suite's request. A test that replaces host has to
        // set it again before it sends a car.
        host->fights.carModel = sCarModel.get();
        Player().SetPosition(kOnSite, 1);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        // EmptySquads(true) leaves nobody of squad 1 alive, as the set-up test checks. It has to
        // run while the host still holds the records.
        host->fights.EmptySquads(true);
        host->fights.cover.Finish();
        for (Vehicle* car : {&host->fights.carC, &host->fights.carD}) {
            // A wave that sent no car leaves its handle invalid, and that one is skipped.
            if (car->IsValid()) car->Delete(0);
        }
        host.reset();
        sRunner->RunFrames(2);
    }

    void Kill(cCombatPedManager& squad, int32_t index) {
        const Ped& ped = squad.peds[static_cast<size_t>(index)].ped;
        // A fatal assertion in a helper returns from the helper only. A missing ped is reported
        // here, but the calling test goes on with its next line.
        ASSERT_TRUE(ped.IsValid());
        ped.Kill(true);
        // The squad gets two frames to notice the death, so a caller may look at its counters
        // straight after Kill.
        sRunner->RunFrames(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sCarModel;
    static std::unique_ptr<ModelRequest> sHeliModel;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoC01GroundTest::sRunner;
std::unique_ptr<ModelRequest> ZhoC01GroundTest::sCarModel;
std::unique_ptr<ModelRequest> ZhoC01GroundTest::sHeliModel;

// --- the set-ups ------------------------------------------------------------------------

TEST_F(ZhoC01GroundTest, EachSetUpPlacesItsGunmenCoverAndRoutes) {
    struct sCase {
        const char* name;
        // Called through the member pointer on the same fights object for all four rows, which is
        // why each pass empties the squads and the cover at its end.
        void (cGroundFights::*setUp)();
        int32_t squad1;
        int32_t squad2;
        int32_t coverPoints;
        // One gunman of squad 1 and where he stands.
        int32_t probe;
        sFixedVector probeAt;
        int32_t routes;
    };
    const std::array<sCase, 4> cases{{
        {"intro", &cGroundFights::SetUpIntro, 8, 3, 8, 3, {-4402913, -6587965, 0}, 0},
        {"after the midtro", &cGroundFights::SetUpWaveB, 3, 7, 5, 2, {-4557660, -7073136, 0}, 0},
        {"after building A", &cGroundFights::SetUpWaveC, 10, 0, 4, 9, {-4414996, -6659973, 0}, 4},
        {"after building B", &cGroundFights::SetUpWaveD, 10, 0, 8, 0, {-4708433, -7146496, 0}, 0},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        (host->fights.*c.setUp)();
        sRunner->RunFrames(1);
        cGroundFights& fights = host->fights;
        EXPECT_TRUE(fights.gang.IsValid());
        EXPECT_EQ(fights.squad1.count, c.squad1);
        EXPECT_EQ(fights.squad2.count, c.squad2);
        EXPECT_EQ(Alive(fights.squad1), c.squad1);
        EXPECT_EQ(Alive(fights.squad2), c.squad2);
        EXPECT_EQ(fights.cover.pointCount, c.coverPoints);
        // Checks that the gunman at this index stands at his place, which the counts alone would
        // not show: the intro row looks at peds[3] of its 8.
        const cCombatPed& probe = fights.squad1.peds[static_cast<size_t>(c.probe)];
        EXPECT_LT(Distance2D(probe.ped.GetPosition(), c.probeAt), kUnit);
        int32_t walkers = 0;
        for (int32_t i = 0; i < fights.squad1.count; ++i) {
            const cCombatPed& record = fights.squad1.peds[static_cast<size_t>(i)];
            EXPECT_EQ(record.pedType, kGunmanModel);
            // Tested both ways: a record with the flag needs a cover manager, and one without the
            // flag must have none.
            EXPECT_EQ(record.coverManager != nullptr, record.Has(cCombatPed::kCoverThenLeave));
            if (record.route != nullptr) ++walkers;
        }
        EXPECT_EQ(walkers, c.routes);
        // The next row sets up on this same object, so its counts would be wrong with these gunmen
        // and cover points still there.
        fights.EmptySquads(true);
        fights.cover.Finish();
        sRunner->RunFrames(1);
        EXPECT_EQ(Alive(fights.squad1), 0);
    }
}

TEST_F(ZhoC01GroundTest, TheIntroGuardsReactAtOnceAndTheGoonsStandBy) {
    host->fights.SetUpIntro();
    sRunner->RunFrames(1);
    // No fight has been set off here. The set-up alone makes squad 1 react, while squad 2 stays at
    // 0.
    EXPECT_EQ(host->fights.squad1.reacted, 1);
    EXPECT_EQ(host->fights.squad2.reacted, 0);
    host->fights.StandDown();
    // The intro set-up had made 8 cover points, so 0 shows that StandDown took them away.
    EXPECT_EQ(host->fights.cover.pointCount, 0);
}

// --- a fight's end --------------------------------------------------------------------------

TEST_F(ZhoC01GroundTest, AFightEndsOnceWhenAllItsGunmenAreDead) {
    host->fights.SetUpWaveB();
    sRunner->RunFrames(1);
    host->fights.SetOffWaveB(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
    EXPECT_EQ(host->fights.squad1.reacted, 1);
    EXPECT_EQ(host->fights.squad2.reacted, 1);
    // Wave B has 3 gunmen in squad 1 and 7 in squad 2. Killing the first three must not run the
    // handle; it may run only at the tenth death.
    for (int32_t i = 0; i < 3; ++i) Kill(host->fights.squad1, i);
    EXPECT_EQ(host->cleared, 0) << "squad 2 still stands";
    for (int32_t i = 0; i < 7; ++i) Kill(host->fights.squad2, i);
    EXPECT_EQ(host->cleared, 1);
    // A handle that ran again on a later frame would raise the counter to 2.
    sRunner->RunFrames(10);
    EXPECT_EQ(host->cleared, 1);
}

// No set-up runs before the fight is set off, so both squads are empty and no death can come to
// end it. Wave B then has nobody at all, while waves C and D still bring a crew by car, which the
// loop kills.
TEST_F(ZhoC01GroundTest, AFightWithoutGunmenMovesOnAsItIsSetOff) {
    const std::array<std::pair<const char*, void (cGroundFights::*)(const sCallbackHandle&)>, 3> fights{{
        {"after the midtro", &cGroundFights::SetOffWaveB},
        {"after building A", &cGroundFights::SetOffWaveC},
        {"after building B", &cGroundFights::SetOffWaveD},
    }};
    for (const auto& [name, setOff] : fights) {
        SCOPED_TRACE(name);
        // Replaces the host from SetUp on each pass, so cleared starts at 0 and no wave counts as
        // sent.
        host = std::make_unique<cHost>();
        host->fights.carModel = sCarModel.get();
        (host->fights.*setOff)(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
        sRunner->RunFrames(2);
        // A wave with a car sends it even so; its crew then ends the fight.
        for (cCombatPed& record : host->fights.squad2.peds) {
            // For wave B this finds nobody, and the fight must have ended by itself.
            if (record.ped.IsValid() && record.ped.IsAlive()) {
                record.ped.Kill(true);
                sRunner->RunFrames(2);
            }
        }
        sRunner->RunFrames(2);
        EXPECT_EQ(host->cleared, 1);
        // TearDown sees only the host of the last pass, so each pass deletes its own cars.
        for (Vehicle* car : {&host->fights.carC, &host->fights.carD}) {
            if (car->IsValid()) car->Delete(0);
        }
    }
}

// --- the reinforcement car -------------------------------------------------------------------

TEST_F(ZhoC01GroundTest, WaveCsCarComesOnceOnTheFourthDeath) {
    cGroundFights& fights = host->fights;
    fights.SetUpWaveC();
    sRunner->RunFrames(40);
    fights.SetOffWaveC(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
    // Three deaths are one short of the four that send the car.
    for (int32_t i = 0; i < 3; ++i) Kill(fights.squad1, i);
    EXPECT_EQ(fights.waveCSent, 0);
    EXPECT_FALSE(fights.carC.IsValid());
    Kill(fights.squad1, 3);
    EXPECT_EQ(fights.waveCSent, 1);
    ASSERT_TRUE(fights.carC.IsValid());
    EXPECT_EQ(fights.squad2.count, 2);
    // A copy of the handle to compare with after the fifth death. A second sending would show as
    // another car in carC or as more than the two gunmen in squad 2.
    const Vehicle first = fights.carC;
    Kill(fights.squad1, 4);
    EXPECT_TRUE(fights.carC.Equals(first)) << "no second car";
    EXPECT_EQ(fights.squad2.count, 2);
    // It came at the spawn out of the player's sight and drives at him.
    const sFixedVector at = fights.carC.GetPosition();
    const int32_t toS0 = Distance2D(at, kWaveCSpawns.s0);
    const int32_t toS1 = Distance2D(at, kWaveCSpawns.s1);
    // Either spawn may have been picked, so the nearer one counts. The 8 units leave room for the
    // way the car has driven in the frames since the fourth death.
    EXPECT_LT(std::min(toS0, toS1), 8 * kUnit);
}

TEST_F(ZhoC01GroundTest, WaveCsCarComesWhenSquadOneIsGoneBeforeFourDeaths) {
    cGroundFights& fights = host->fights;
    fights.SetUpWaveC();
    sRunner->RunFrames(2);
    fights.SetOffWaveC(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
    // Seven of them gone from the world: only three can die.
    for (int32_t i = 3; i < 10; ++i) {
        // Removes the gunman without killing him. Of the 10 only 3 are left, so a fourth death can
        // no longer come and only the squad running empty can send the car.
        fights.squad1.peds[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(cCombatPed::Delete));
    }
    sRunner->RunFrames(2);
    // Two deaths leave one gunman: neither four deaths nor an empty squad, so the car must still
    // wait.
    for (int32_t i = 0; i < 2; ++i) Kill(fights.squad1, i);
    EXPECT_EQ(fights.waveCSent, 0);
    Kill(fights.squad1, 2);
    EXPECT_EQ(fights.waveCSent, 1);
    EXPECT_TRUE(fights.carC.IsValid());
    EXPECT_EQ(host->cleared, 0) << "the car's crew is still to come";
}

TEST_F(ZhoC01GroundTest, AFullCarPutsTheRestOfItsCrewOnFootAtTheSpawn) {
    cGroundFights& fights = host->fights;
    fights.SetUpWaveD();
    sRunner->RunFrames(2);
    fights.SetOffWaveD(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
    // Squad 2 already holds one gunman, who takes a seat first: the car's
    // two seats then leave its second crewman on foot.
    cCombatPed& first = fights.squad2.peds[0];
    // A record filled by hand. With count at 1 the crew that comes with the car is added behind
    // it, at the indices 1 and 2.
    first.active = 1;
    first.pedType = kGunmanModel;
    first.spawnPos = kWaveDSpawns.s0;
    fights.squad2.count = 1;
    for (int32_t i = 0; i < 4; ++i) Kill(fights.squad1, i);
    ASSERT_TRUE(fights.carD.IsValid());
    // One gunman from before and two of the crew make 3. Seats go in the order of the records, so
    // 0 and 1 ride and 2 is left to walk.
    ASSERT_EQ(fights.squad2.count, 3);
    // The car's place just after it was sent stands for the spawn; the walker may be up to 4 units
    // from it.
    const sFixedVector spawn = fights.carD.GetPosition();
    for (int32_t i = 0; i < 2; ++i) {
        const Ped& ped = fights.squad2.peds[static_cast<size_t>(i)].ped;
        ASSERT_TRUE(ped.IsValid());
        EXPECT_TRUE(ped.GetVehicle().Equals(fights.carD)) << i;
    }
    const Ped& walker = fights.squad2.peds[2].ped;
    ASSERT_TRUE(walker.IsValid());
    EXPECT_FALSE(walker.GetVehicle().IsValid());
    EXPECT_LT(Distance2D(walker.GetPosition(), spawn), 4 * kUnit);
}

TEST_F(ZhoC01GroundTest, TheCrewReactsOnlyOnceEveryPassengerGotOut) {
    for (const bool killOne : {false, true}) {
        SCOPED_TRACE(killOne ? "one killed in the car" : "both out");
        host = std::make_unique<cHost>();
        cGroundFights& fights = host->fights;
        fights.carModel = sCarModel.get();
        fights.SetUpWaveC();
        sRunner->RunFrames(2);
        fights.SetOffWaveC(host->Handle(MVK_SCRIPT_FN(cHost::Cleared)));
        for (int32_t i = 0; i < 4; ++i) Kill(fights.squad1, i);
        ASSERT_TRUE(fights.carC.IsValid());
        // Counted and not assumed, because the full set of exits is expected only if the whole
        // squad sits in the car and nobody is killed there.
        int32_t inCar = 0;
        for (cCombatPed& record : fights.squad2.peds) {
            if (record.ped.IsValid() && record.ped.GetVehicle().Equals(fights.carC)) ++inCar;
        }
        if (killOne && inCar > 0) {
            for (cCombatPed& record : fights.squad2.peds) {
                if (record.ped.IsValid() && record.ped.GetVehicle().Equals(fights.carC)) {
                    record.ped.Kill(true);
                    // Only the first passenger found is killed. His exit never comes, so exitsC
                    // stays below the squad's count and squad 2 must not be set off.
                    break;
                }
            }
        }
        // The player stands by the car: it stops, turns and lets them out.
        Player().SetPosition(fights.carC.GetOffsetPosition({8 * kUnit, 0, 0}), 1);
        // Ends early once the squad reacts. With a passenger killed it runs all 240 frames, which
        // is what gives the later check for 0 its weight.
        for (int32_t f = 0; f < 240 && fights.squad2.reacted == 0; ++f) sRunner->RunFrames(1);
        const int32_t needed = fights.squad2.count;
        if (!killOne && inCar == needed) {
            EXPECT_EQ(fights.exitsC, needed);
            EXPECT_EQ(fights.squad2.reacted, 1);
        } else {
            EXPECT_LT(fights.exitsC, needed);
            EXPECT_EQ(fights.squad2.reacted, 0) << "exits " << fights.exitsC << " of " << needed;
        }
        // The next pass replaces the host, so gunmen and car are removed here while this one still
        // holds them.
        fights.EmptySquads(true);
        if (fights.carC.IsValid()) fights.carC.Delete(0);
        Player().SetPosition(kOnSite, 1);
        sRunner->RunFrames(2);
    }
}

// --- the scenes ------------------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
// The four ways a scene can reach its end: left to play, skipped by a tap, skipped by a hold, or
// started with its sequence file reported missing.
constexpr std::array<eWay, 4> kWays{eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        default: return "missing";
    }
}

constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;
// A scene that never calls its handle leaves the loop after this many frames, and the caller's
// check of the counter then fails instead of the test hanging.
constexpr int32_t kSceneLimit = 1200;

template <class S>
bool Playing(S& scene) {
    // A negative slot means that the scene holds no sequence, so it is checked before Slot is
    // asked. A sequence that is there but not running counts as not playing.
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// Runs until done is set (or the limit), skipping as the way asks, and
// watching each frame; then a second more, in which nothing may fire
// again.
template <class S, class Watch>
void RunScene(cHeadlessScriptRunner& runner, S& scene, eWay way, const int32_t& done, Watch&& watch) {
    // done refers to the host's own counter, so a callback that runs inside RunFrames ends the
    // loop.
    for (int32_t f = 0; f < kSceneLimit && done == 0; ++f) {
        // The press is repeated every fourth frame, so one that comes too early is followed by
        // another. Nothing is pressed before the sequence plays, nor for the played and missing
        // ways.
        if ((way == eWay::kTapped || way == eWay::kHeld) && f % 4 == 0 && Playing(scene)) {
            PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
        }
        runner.RunFrames(1);
        // Looks after the frame has run, so the frame in which done rises is watched too.
        watch();
    }
    runner.RunFrames(30);
}

void MissingFile(std::string_view name) {
    // The setting outlasts the scene, so each loop pass that may use it ends with
    // ClearSequenceFilesMissing.
    const std::string_view names[] = {name};
    SetSequenceFilesMissing(names);
}

const cGate* SiteGate() {
    // Null without a gate manager. The test asserts the gate once at its start, because its later
    // uses follow the pointer unchecked.
    if (!gScriptMain.HasGateManager()) return nullptr;
    cGateManager& gates = gScriptMain.GateManager();
    return gates.Gate(gates.FindGate(kSiteGate));
}

TEST_F(ZhoC01GroundTest, TheIntroOpensTheGateClosesItAtItsCueAndLeavesItClosedWithoutItsGuards) {
    ASSERT_NE(SiteGate(), nullptr) << "the site gate stands in the gate manager's table";
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kIntroScene);
        host->intro.Start(host->Handle(MVK_SCRIPT_FN(cHost::Setup)), host->Handle(MVK_SCRIPT_FN(cHost::End)));
        // No frame has run since Start, so the gate and both guards must be in place when Start
        // returns.
        EXPECT_EQ(SiteGate()->mode, cGate::kHeldOpen);
        ASSERT_TRUE(host->intro.guard1.IsValid());
        ASSERT_TRUE(host->intro.guard2.IsValid());
        EXPECT_LT(Distance2D(host->intro.guard1.GetPosition(), kGuard1Start), kUnit);
        bool closedWhilePlaying = false;
        RunScene(*sRunner, host->intro, way, host->end, [&] {
            // The gate ends up closed in all four ways, so its last mode cannot show that the cue
            // closed it. This notes a gate closed while the sequence still ran.
            if (Playing(host->intro) && SiteGate()->mode == cGate::kHeldClosed) closedWhilePlaying = true;
        });
        EXPECT_EQ(host->setup, 1);
        EXPECT_EQ(host->end, 1);
        EXPECT_TRUE(host->setupBeforeEnd);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(host->intro.guard1.IsValid());
        EXPECT_FALSE(host->intro.guard2.IsValid());
        EXPECT_EQ(SiteGate()->mode, cGate::kHeldClosed);
        // The gate stays shut through its mode alone; its trigger must not be left suspended.
        EXPECT_FALSE(gScriptMain.GateManager().IsTriggerSuspended(gScriptMain.GateManager().FindGate(kSiteGate)));
        // Only the scene left to play is sure to pass the cue; a skipped or missing one may end
        // without it.
        if (way == eWay::kPlayed) {
            EXPECT_TRUE(closedWhilePlaying) << "cue 0 closes the gate";
        }
        ClearSequenceFilesMissing();
    }
    // The gate belongs to the shared world and would otherwise stay held closed for the tests that
    // follow.
    gScriptMain.GateManager().SetGateModeAt(kSiteGate, cGate::kAutomatic);
}

TEST_F(ZhoC01GroundTest, TheMidtroTakesItsActorsAwayHoweverItEnds) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kMidtroScene);
        // No frame runs between this request and Begin. The suite's own request already holds the
        // same model loaded.
        host->midtro.heliModel.Request(kHeliModel);
        // Both handles are set before Begin, which runs the set-up handle within the SetState call
        // itself.
        host->midtro.endHandle = host->Handle(MVK_SCRIPT_FN(cHost::End));
        host->midtro.setupHandle = host->Handle(MVK_SCRIPT_FN(cHost::Setup));
        host->midtro.SetState(MVK_SCRIPT_FN(cNewMidtroCutscene::Begin));
        EXPECT_EQ(host->setup, 1) << "the set-up handle runs as the scene loads";
        ASSERT_TRUE(host->midtro.helicopter.IsValid());
        EXPECT_TRUE(host->midtro.pilot.IsValid());
        EXPECT_TRUE(host->midtro.dada.IsValid());
        EXPECT_TRUE(host->midtro.decoy.IsValid());
        EXPECT_TRUE(host->midtro.goon3.IsValid());
        RunScene(*sRunner, host->midtro, way, host->end, [] {});
        EXPECT_EQ(host->end, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        cNewMidtroCutscene& m = host->midtro;
        // The casts let the vehicle and the peds share one list. goon1 and goon2 are not checked
        // after Begin, but they too must be gone at the end.
        for (const Entity* actor : {static_cast<const Entity*>(&m.helicopter), static_cast<const Entity*>(&m.pilot),
                                    static_cast<const Entity*>(&m.dada), static_cast<const Entity*>(&m.decoy),
                                    static_cast<const Entity*>(&m.goon1), static_cast<const Entity*>(&m.goon2),
                                    static_cast<const Entity*>(&m.goon3)}) {
            EXPECT_FALSE(actor->IsValid());
        }
        ClearSequenceFilesMissing();
    }
}

TEST_F(ZhoC01GroundTest, TheOutroCallsTheCrashOverHandleAtTheBlackPointThenTheReturnHandle) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kOutroScene);
        const sFixedVector last{-4590919, -6639616, 86016};
        host->outro.Start(*sHeliModel, last, 90, host->Handle(MVK_SCRIPT_FN(cHost::CrashOver)),
                          host->Handle(MVK_SCRIPT_FN(cHost::Back)));
        ASSERT_TRUE(host->outro.helicopter.IsValid());
        EXPECT_TRUE(host->outro.pilot.IsValid());
        EXPECT_LT(Distance2D(host->outro.helicopter.GetPosition(), last), kUnit);
        // The return handle is the later of the two, so waiting for it covers the crash-over as
        // well.
        RunScene(*sRunner, host->outro, way, host->back, [] {});
        EXPECT_EQ(host->crashOver, 1);
        EXPECT_EQ(host->back, 1);
        EXPECT_TRUE(host->backAfterCrash);
        EXPECT_TRUE(host->crashOverFaded) << "the crash is over behind the black";
        EXPECT_FALSE(host->outro.helicopter.IsValid());
        EXPECT_FALSE(host->outro.pilot.IsValid());
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();
    }
}

TEST_F(ZhoC01GroundTest, TheOutroHelicopterSpinsUntilItsCrashCue) {
    host->outro.Start(*sHeliModel, {-4590919, -6639616, 86016}, 0, host->Handle(MVK_SCRIPT_FN(cHost::CrashOver)),
                      host->Handle(MVK_SCRIPT_FN(cHost::Back)));
    const Vehicle& heli = host->outro.helicopter;
    ASSERT_TRUE(heli.IsValid());
    // Called directly, so the turn of a single frame can be measured without waiting for the scene
    // to start it.
    host->outro.SpinHeli();
    const int32_t before = heli.GetHeading();
    sRunner->RunFrames(1);
    // Adding 360 before the remainder takes care of a turn past north: from 350 to 10 gives (10 -
    // 350 + 360) % 360 = 20.
    EXPECT_NEAR((heli.GetHeading() - before + 360) % 360, kSpinDegrees, 1) << "whole degrees as read back";
    host->outro.CrashIntoGate();
    const int32_t stopped = heli.GetHeading();
    sRunner->RunFrames(1);
    const int32_t turned = (heli.GetHeading() - stopped + 360) % 360;
    // Asks only that the turn is no longer the spin's step, not that the helicopter stands still.
    EXPECT_TRUE(turned < kSpinDegrees - 1 || turned > kSpinDegrees + 1) << "the crash cue ends the spin";
    // Lets the scene finish by itself, so it does not run on into TearDown.
    RunScene(*sRunner, host->outro, eWay::kTapped, host->back, [] {});
    EXPECT_EQ(host->back, 1);
}

}  // namespace
