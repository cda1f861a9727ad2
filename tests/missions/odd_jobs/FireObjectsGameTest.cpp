// The fire fighter's objects in the headless game on the sample city: a
// test module in the mission slot embeds them as the job's emergencies
// will, sets them up at the plan's test scene with the player beside it,
// counts what they report and fires their waits through the probe's
// injectors. One game for the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/hud/Counter.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/FireObjects.h"
#include "missions/odd_jobs/FireProtesters.h"
#include "missions/odd_jobs/FireResponseClock.h"
#include "missions/odd_jobs/FireSceneDressing.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"
#include "tests/game/PlayerSeat.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace firefigher;

// Runs the fire job's objects inside one headless game shared by the fixture's tests. Each test
// starts the script module anew, so the objects are members of a fresh root process whose
// callbacks count reports. A test arms an object with a handle to such a callback, then either
// lets frames pass or fires one of the object's own waits by name, and reads the counters and the
// object's fields. Handles and the root can be used while the module runs, which is from the
// fixture's SetUp to its TearDown. Two tests of plain functions need no game at all.
constexpr uint32_t kSeed = 29;
// The first two models are picked for their class: the car tests assert that the saloon's category
// is 0 and the bike's is not, since the number of fires and the door lock depend on it.
constexpr int32_t kSaloonModel = 0;
constexpr int32_t kBikeModel = 22;
constexpr int32_t kTruckModel = 6;
constexpr int32_t kTankerModel = 15;
constexpr int32_t kServiceModel = 18;
constexpr int32_t kWaterHit = 13;

// Turns units into the fixed point of the engine, 4096 to the unit, rounded to the nearest step:
// U(0.5) is 2048 and U(15.99) is 65495, just under the 65536 of 16 units.
constexpr int32_t U(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

// The test's stand-in for the emergencies: it holds the objects and counts
// what they report. Its protest hands every protester the new hit count,
// as the protest kind does.
class cFireTestRoot : public cScriptProcess<cFireTestRoot, 10> {
public:
    // Runs when the module starts. The models asked for here may take some frames to load, which
    // is why the fixture's SetUp runs frames until both are in.
    void Begin() {
        LoadMissionText("FIRE");
        tankerModel.Request(kTankerModel);
        serviceModel.Request(kServiceModel);
        // The idle state has an empty body, so the root does nothing of its own and a counter
        // moves only through a callback or a test's own write.
        SetState(MVK_SCRIPT_FN(cFireTestRoot::Idle));
    }
    void Idle() {}

    // The callbacks count instead of setting a flag, so a test can tell a second report of the
    // same event from the first.
    void FireDone() { ++fireDone; }
    void CarDone() { ++carDone; }
    void TankerDone() { ++tankerDone; }
    void ProtesterOut() { ++protesterOut; }
    // The count goes up before it is handed round, so the total includes this hit: with hitCount
    // at 10 the protesters are told 11. All three are asked, the one just hit and any not set up
    // included, and those that answer true are added to turned.
    void ProtesterHit() {
        ++hitCount;
        for (cProtester& protester : protesters) {
            if (protester.TurnHostile(hitCount)) ++turned;
        }
    }
    void ProtesterKilled() { ++protesterKilled; }
    void TimeUp() { ++timeUp; }
    void TooLong() { ++tooLong; }
    void BackIn() { ++backIn; }

    // Stores a copy of each explosion reported to the root, whoever caused it. Tests empty the
    // list before the step they want to measure and then filter it by place with ExplosionsAt.
    void OnExplosion(const sExplosionReport& explosion) override { explosions.push_back(explosion); }

    // Held by the root so that the models are requested once for the whole test; the tanker and
    // the dressing get them passed in on set-up.
    ModelRequest tankerModel;
    ModelRequest serviceModel;
    std::array<cFireObject, 2> fires;
    cBurningCarObject car;
    cBurningTankerObject tanker;
    std::array<cProtester, 3> protesters;
    cResponseTimer clock;
    cOutOfVehicleTimer outOfTruck;
    cSceneSetting dressing;
    cFireHelp help;

    int32_t fireDone = 0;
    int32_t carDone = 0;
    int32_t tankerDone = 0;
    int32_t protesterOut = 0;
    // One test writes this directly, setting it to 9 to come close to the turning point without
    // nine real hits.
    int32_t hitCount = 0;
    int32_t turned = 0;
    int32_t protesterKilled = 0;
    int32_t timeUp = 0;
    int32_t tooLong = 0;
    int32_t backIn = 0;
    std::vector<sExplosionReport> explosions;
};

// Ties the module to its root class and entry method. Root() relies on this pairing when it casts
// the module's main process.
cScriptModule<cFireTestRoot, &cFireTestRoot::Begin> gFireModule("CFireTest");

// A handle on the test root's member, named as the probe names it.
#define ROOT_HANDLE(member) Handle(&cFireTestRoot::member, "cFireTestRoot::" #member)

// gtest makes a new fixture object for each test, so what must outlast a test (the game and the
// two points of the plan) is static, while the module descriptor is made anew.
class FireObjectsGameTest : public ::testing::Test {
protected:
    // Starts the game once and reads the two named spots from the sample plan. Both are stored in
    // fixed point, ready to be used as world positions.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        // Each name is paired with the variable it fills, so a spot absent from the plan fails
        // with its name in the message.
        for (auto [name, point] : {std::pair{"fire-test-scene", &sScene}, std::pair{"fire-test-view", &sView}}) {
            const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
            ASSERT_NE(place, nullptr) << name;
            *point = {U(place->x), U(place->y), U(place->z)};
        }
        // Set once for the suite; no test takes it back.
        MissionDirector().SetMissionActive(true);
    }
    // Ends the game here and not with the program's other statics, whose order of destruction
    // across source files is not fixed.
    static void TearDownTestSuite() { sRunner.reset(); }

    // Undoes what an earlier test may have left on the player: a seat in a vehicle, a wanted
    // level, another position, objectives or a help text. Only then does the module start, so the
    // objects meet the same player each time.
    void SetUp() override {
        const ScriptPlayer& player = Player();
        ASSERT_TRUE(player.IsAlive());
        // The blasts and fires of the scene do not reach the watching
        // player.
        player.SetProofs(true, true, true, true, true, false, true, true, false);
        // The seat is given up before the position is set, so that SetPosition below acts on a
        // player on foot.
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sView, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sView);
        ClearAllObjectives();
        ContextHelp().DismissHelp();
        ASSERT_TRUE(sRunner->StartModule(mDescriptor));
        // Ends as soon as both models are in. A load that does not finish costs 60 frames and does
        // not hang the program.
        for (int32_t i = 0; i < 60 && !(Root().tankerModel.IsLoaded() && Root().serviceModel.IsLoaded()); ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(Root().tankerModel.IsLoaded());
        // The camera settles on the player at the scene.
        sRunner->RunFrames(10);
    }
    // The module stops before the scene is cleared, so no script object is still at work on the
    // entities being removed. The last check wants the probe to list no holder it does not know.
    void TearDown() override {
        sRunner->StopModule();
        // Every test finds the scene as the first did: what the objects left
        // to the world (released cars, wrecks, peds running off) goes.
        Area scene;
        // The circle reaches 60 units from the scene. What a test makes farther out it has to
        // delete itself, as the test with the full fire pool does.
        scene.SetCentreRadius(sScene, U(60.0));
        scene.Clear(true, true, true, true, true);
        sRunner->RunFrames(2);
        EXPECT_EQ(sRunner->UnknownHolders(), std::vector<std::string>{});
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    // The cast is unchecked and rests on gFireModule being declared with cFireTestRoot. The
    // reference is good for the current test only, as the next one starts the module again.
    static cFireTestRoot& Root() { return *static_cast<cFireTestRoot*>(gFireModule.MainProcess()); }
    template <class tMember>
    static sCallbackHandle Handle(tMember member, const char* name) {
        // The name goes along with the member because the probe prints it: the last test compares
        // strings such as "cFireTestRoot::FireDone", so a name that differs from the member would
        // break it.
        return Root().MakeCallback(MakeScriptFn(member, name));
    }

    // A point given in units from the scene, at the scene's own height: At(3, 2) adds 12288 to x
    // and 8192 to y.
    static sFixedVector At(double dx, double dy) { return {sScene.x + U(dx), sScene.y + U(dy), sScene.z}; }

    // The wait of the process whose callback is named; fired through its
    // kind's injector. False when there is none or it did not fire.
    static bool FireWait(const cScriptProcessBase& process, const std::string& callback) {
        // Waits with a holder are passed over, since those are callbacks that another object keeps
        // and will call itself. The method returns right after firing the first match, so the loop
        // does not go on over a list that the firing may have made stale.
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && callback == wait.callback && wait.holder == nullptr) {
                return sRunner->Fire(wait);
            }
        }
        return false;
    }
    // Looks for the same match as FireWait but leaves the wait alone, which lets a test use it to
    // see what state an object is in.
    static bool HasWait(const cScriptProcessBase& process, const std::string& callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && callback == wait.callback && wait.holder == nullptr) return true;
        }
        return false;
    }
    // Frames until the timer waiting with the callback is due; -1 for none.
    static int32_t FramesUntil(const cScriptProcessBase& process, const std::string& callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            // rfind from position 0 can match only at the start of the text, so this keeps the
            // waits for a frame and skips those for an event.
            if (wait.callback != nullptr && callback == wait.callback && wait.when.rfind("due at", 0) == 0) {
                // With a due frame of 500 and the counter at 410 this gives 90. Both sides are
                // signed, so an overdue timer comes out negative.
                return wait.dueFrame - static_cast<int32_t>(ScriptFrameNow());
            }
        }
        return -1;
    }
    static uint32_t ScriptFrameNow();

    // A fire put out as the truck's water puts it out: its death.
    static bool PutOut(cFireObject& fire) { return FireWait(fire, "firefigher::cFireObject::FireOut"); }
    // The player's hurt on the ped: a protester takes none from anyone else.
    static void Strike(const cProtester& protester, int32_t damageKind) {
        protester.ped.GetEntity()->OnDamaged({.attacker = Player().GetPlayer(), .amount = 1, .damageKind = damageKind});
    }
    // Water on the ped: damage of type 13.
    static void Hose(const cProtester& protester) {
        Strike(protester, kWaterHit);
        sRunner->RunFrames(2);
    }
    // A flinching protester watches for damage again once it is back.
    static void AwaitDamageWatch(const cProtester& protester) {
        for (int32_t n = 0; n < 10 && protester.ped.IsValid() &&
                            !HasWait(protester, "firefigher::cProtester::BeenDamaged");
             ++n) {
            sRunner->RunFrames(1);
        }
    }
    // Compares the words at the head of the message log with the text of the id, not the pointers,
    // so two ids with the same words cannot be told apart. A missing text or an empty log gives
    // false.
    static bool LoggedLast(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (text == nullptr || head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) {
            return false;
        }
        return std::u16string(reinterpret_cast<const char16_t*>(text)) ==
               reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }
    // The explosions of the kind (-1 any) reported within half a unit of
    // the point.
    static int32_t ExplosionsAt(const sFixedVector& at, int32_t kind) {
        int32_t n = 0;
        for (const sExplosionReport& explosion : Root().explosions) {
            if ((kind < 0 || explosion.kind == kind) && std::abs(explosion.position.x - at.x) <= U(0.5) &&
                std::abs(explosion.position.y - at.y) <= U(0.5)) {
                ++n;
            }
        }
        return n;
    }
    // With no camera it gives -1, which matches neither of the values the tests expect, 0 and
    // 1024.
    static int32_t ShakeAmplitude() {
        const cBaseCam* camera = PlayerTable().Get(0)->CamManager().GetCamera();
        return camera != nullptr ? camera->GetShakeAmplitude() : -1;
    }
    // Null when the handle has no entity or its entity is not a vehicle, since dynamic_cast passes
    // null on and refuses other types.
    static const cVehicle* VehicleOf(const Entity& handle) { return dynamic_cast<const cVehicle*>(handle.GetEntity()); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sScene;
    static sFixedVector sView;
    // A member, so it lives until after TearDown has stopped the module that was started with it.
    OverlayDescriptor mDescriptor{0, OverlayManager::kMissionSlot, 0, &gFireModule};
};

std::unique_ptr<cHeadlessScriptRunner> FireObjectsGameTest::sRunner;
sFixedVector FireObjectsGameTest::sScene{};
sFixedVector FireObjectsGameTest::sView{};

uint32_t FireObjectsGameTest::ScriptFrameNow() { return ScriptFrameCounter(); }

// --- fires ---

TEST_F(FireObjectsGameTest, AFirePutOutReportsOnceAndLeavesSmokeOnlyWhenFlagged) {
    cFireTestRoot& root = Root();
    // The two fires differ in place and in the last argument, the flag for smoke, so any
    // difference in what they leave comes from the flag.
    root.fires[0].Light(ROOT_HANDLE(FireDone), At(0, 2), Entity(), true);
    root.fires[1].Light(ROOT_HANDLE(FireDone), At(3, 2), Entity(), false);
    ASSERT_TRUE(root.fires[0].fire.IsValid());
    ASSERT_TRUE(root.fires[1].fire.IsValid());
    root.fires[0].Blip(true);
    EXPECT_TRUE(root.fires[0].blip.IsValid());
    EXPECT_TRUE(LoggedLast(kTextFireBlip));

    ASSERT_TRUE(PutOut(root.fires[0]));
    // No frame has run since the fire was put out, so the report comes from within the handler and
    // not from a later update.
    EXPECT_EQ(root.fireDone, 1);
    EXPECT_EQ(root.fires[0].burning, 0);
    EXPECT_FALSE(root.fires[0].blip.IsValid());
    EXPECT_TRUE(root.fires[0].smoke.IsValid()) << "smoke where it burned";
    ASSERT_TRUE(PutOut(root.fires[1]));
    EXPECT_EQ(root.fireDone, 2);
    EXPECT_FALSE(root.fires[1].smoke.IsValid());
    // Ten frames give a second report the chance to show itself.
    sRunner->RunFrames(10);
    EXPECT_EQ(root.fireDone, 2) << "once each";
    // A fire out shows no blip again.
    root.fires[1].Blip(true);
    EXPECT_FALSE(root.fires[1].blip.IsValid());
    // Clearing also takes away the smoke that the fire left when it went out.
    root.fires[0].Clear(false);
    EXPECT_FALSE(root.fires[0].smoke.IsValid());
}

TEST_F(FireObjectsGameTest, AFireTheEngineCannotMakeReportsOutAFrameLaterWithoutSmoke) {
    // Fills the engine's fire pool without knowing its size: fires are made until one fails. Forty
    // attempts have to be enough, or the assertion about the full pool fails.
    std::vector<Fire> filler;
    for (int32_t i = 0; i < 40; ++i) {
        Fire fire = creation::CreateFire(At(-30 - i, 30), 1);
        if (!fire.IsValid()) break;
        filler.push_back(fire);
    }
    cFireTestRoot& root = Root();
    root.fires[0].Light(ROOT_HANDLE(FireDone), At(0, 2), Entity(), true);
    ASSERT_FALSE(root.fires[0].fire.IsValid()) << "the pool is full";
    // A report sent from inside Light would reach the owner before Light had returned. The object
    // sets a timer of one frame instead, which the next line reads.
    EXPECT_EQ(root.fireDone, 0) << "not during the set-up";
    EXPECT_EQ(FramesUntil(root.fires[0], "firefigher::cFireObject::FireNeverLit"), 1);
    sRunner->RunFrames(1);
    EXPECT_EQ(root.fireDone, 1);
    EXPECT_FALSE(root.fires[0].smoke.IsValid());
    sRunner->RunFrames(5);
    EXPECT_EQ(root.fireDone, 1);
    // A filler from i = 22 on stands at least 52 units across and 30 along, a little over 60 from
    // the scene, where TearDown's clearing does not reach. The pool is emptied here for the tests
    // that follow.
    for (Fire& fire : filler) fire.Delete(0);
}

// --- burning cars ---

TEST_F(FireObjectsGameTest, ACarOfClassZeroBurnsWithUpToThreeFiresAndLockedDoors) {
    ModelRequest saloon;
    ASSERT_TRUE(saloon.Request(kSaloonModel));
    sRunner->RunFrames(2);
    cFireTestRoot& root = Root();
    Vehicle made = creation::CreateVehicle(saloon, 0, -1, 0);
    ASSERT_EQ(made.GetCategory(), 0);
    root.car.SetOnFire(made, At(0, 0), 90, ROOT_HANDLE(CarDone), 5);
    // The request is cut to the three places a car has; for a vehicle of class 0 the class itself
    // takes nothing off.
    EXPECT_EQ(root.car.firesLeft, 3) << "a request for 5 gets 3";
    // A copy of the handle, because the object drops its own when the last fire is out and the
    // test still has to look at the vehicle after that.
    const Vehicle car = root.car.car;
    ASSERT_TRUE(VehicleOf(car) != nullptr);
    // The fires take their places on the car at its next update.
    sRunner->RunFrames(1);
    EXPECT_TRUE(VehicleOf(car)->Seats().IsLocked());
    for (cFireObject& fire : root.car.fires) {
        ASSERT_TRUE(fire.fire.IsValid());
        EXPECT_TRUE(fire.fire.IsAttached());
        const sFixedVector local = car.WorldToLocal(fire.fire.GetPosition());
        // The bounds are 1 unit to the side and 2.5 lengthways. The extra 64 is a sixty-fourth of
        // a unit, for the rounding in turning world positions into the car's own frame.
        EXPECT_LE(std::abs(local.x), U(1.0) + 64);
        EXPECT_LE(std::abs(local.y), U(2.5) + 64);
    }
    ASSERT_TRUE(PutOut(root.car.fires[0]));
    ASSERT_TRUE(PutOut(root.car.fires[1]));
    // Two of three fires are out here and the car is still held; the report and the release come
    // with the third.
    EXPECT_EQ(root.carDone, 0);
    EXPECT_TRUE(root.car.car.IsValid());
    ASSERT_TRUE(PutOut(root.car.fires[2]));
    EXPECT_EQ(root.carDone, 1);
    EXPECT_EQ(root.car.finished, 1);
    EXPECT_FALSE(root.car.car.IsValid()) << "released";
    // Read through the copied handle: the vehicle outlives the release and carries the script
    // flag.
    EXPECT_NE(VehicleOf(car)->FlagsA() & cVehicle::kFlagAScript, 0u) << "marked";
    sRunner->RunFrames(5);
    EXPECT_EQ(root.carDone, 1);
}

TEST_F(FireObjectsGameTest, ACarOfAnotherClassBurnsWithOneFireAndUnlockedDoors) {
    ModelRequest bike;
    ASSERT_TRUE(bike.Request(kBikeModel));
    sRunner->RunFrames(2);
    cFireTestRoot& root = Root();
    Vehicle made = creation::CreateVehicle(bike, 0, -1, 0);
    ASSERT_NE(made.GetCategory(), 0);
    root.car.SetOnFire(made, At(0, 0), 90, ROOT_HANDLE(CarDone), 3);
    // Three were asked for, but a vehicle of another class burns with one, so the other slots stay
    // empty and the single fire put out below finishes the car.
    EXPECT_EQ(root.car.firesLeft, 1);
    EXPECT_TRUE(root.car.fires[0].fire.IsValid());
    EXPECT_FALSE(root.car.fires[1].fire.IsValid());
    EXPECT_FALSE(VehicleOf(made)->Seats().IsLocked());
    ASSERT_TRUE(PutOut(root.car.fires[0]));
    EXPECT_EQ(root.carDone, 1);
    // The spawner's car burns by its class too.
    root.car.SetUp(At(0, 0), 0, ROOT_HANDLE(CarDone), 3);
    // The spawner may have no car to give, and the test accepts either outcome. With a car the
    // class decides between 3 and 1; without one there is no class to go by and all three burn.
    if (root.car.car.IsValid()) {
        EXPECT_EQ(root.car.firesLeft, root.car.car.GetCategory() == 0 ? 3 : 1);
    } else {
        EXPECT_EQ(root.car.firesLeft, 3) << "no car: its fires burn where it would stand";
    }
    root.car.Clear(false);
}

// --- burning tankers ---

TEST_F(FireObjectsGameTest, TankersLightTheirVariantsFiresWarnOnceAndBlowUpAfterTheFuse) {
    cFireTestRoot& root = Root();
    // What sets the two variants apart: how many fires they start with, which warning is logged
    // and the shortest fuse in frames, to which up to 150 more are added.
    struct sCase {
        int32_t variant;
        int32_t fires;
        uint16_t warning;
        int32_t fuseBase;
    };
    for (const sCase& c : {sCase{0, 5, kTextTankerWarning, 240}, sCase{1, 3, kTextTankerWarningLong, 360}}) {
        SCOPED_TRACE(c.variant);
        root.explosions.clear();
        // The object is used twice in one test, so the second pass also shows that a finished
        // tanker can be set up again.
        root.tanker.SetUp(At(0, 0), 90, ROOT_HANDLE(TankerDone), root.tankerModel, c.variant);
        const Vehicle tanker = root.tanker.tanker;
        ASSERT_TRUE(tanker.IsValid());
        EXPECT_TRUE(VehicleOf(tanker)->Seats().IsLocked());
        EXPECT_EQ(root.tanker.firesLeft, c.fires);
        sRunner->RunFrames(1);
        // The first c.fires slots must be lit and the rest empty: for variant 1 that is slots 0 to
        // 2 lit and 3 and 4 not.
        for (int32_t i = 0; i < kTankerFires; ++i) {
            const Fire& fire = root.tanker.fires[static_cast<size_t>(i)].fire;
            ASSERT_EQ(fire.IsValid(), i < c.fires) << i;
            if (!fire.IsValid()) continue;
            const sFixedVector local = tanker.WorldToLocal(fire.GetPosition());
            // Along the tanker each fire has its own place, given by variant and index, and is
            // checked to a sixty-fourth of a unit; across it only the width is checked.
            EXPECT_NEAR(local.y, TankerFireY(c.variant, i), 64) << i;
            EXPECT_LE(std::abs(local.x), U(1.0) + 64) << i;
        }
        // Seen: the warning and the fuse; leaving and coming back on
        // screen starts neither again.
        root.tanker.ShowTankerBlips(true);
        sRunner->RunFrames(1);
        // Whether the tanker has already been seen depends on the camera. If it has not, the wait
        // is fired by hand, and from here on both ways look alike.
        if (root.tanker.warned == 0) {
            ASSERT_TRUE(FireWait(root.tanker, "firefigher::cBurningTankerObject::WarnMe"));
        }
        EXPECT_EQ(root.tanker.warned, 1);
        EXPECT_TRUE(LoggedLast(c.warning));
        const int32_t fuse = FramesUntil(root.tanker, "firefigher::cBurningTankerObject::ExplodeMe");
        // One frame less than the base is allowed because the fuse may have started before the
        // frame just run had ended. For variant 0 the range is 239 to 390.
        EXPECT_GE(fuse, c.fuseBase - 1);
        EXPECT_LE(fuse, c.fuseBase + 150);
        // The extra time comes in steps of 30 frames, and the reading may be one frame down: a
        // fuse of 300 passes as 300 or as 299.
        EXPECT_EQ((fuse - c.fuseBase + 1) % 30 == 0 || (fuse - c.fuseBase) % 30 == 0, true) << fuse;
        root.tanker.ShowTankerBlips(false);
        // Hiding and showing again stands in for leaving the screen and coming back. A second
        // warning would be the newest text in the log instead of the blip text.
        root.tanker.ShowTankerBlips(true);
        sRunner->RunFrames(1);
        EXPECT_TRUE(LoggedLast(kTextFireBlip)) << "the blips again, no second warning";
        // FramesUntil stops at the first timer it finds, so the waits are counted here to show
        // that no second fuse runs beside it.
        int32_t fuses = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(root.tanker)) {
            if (std::string(wait.callback) == "firefigher::cBurningTankerObject::ExplodeMe") ++fuses;
        }
        EXPECT_EQ(fuses, 1);

        // Fired by hand to spare the 240 frames or more of the fuse; the handler is the same one.
        ASSERT_TRUE(FireWait(root.tanker, "firefigher::cBurningTankerObject::ExplodeMe"));
        EXPECT_EQ(root.tanker.exploded, 1);
        EXPECT_FALSE(tanker.IsAlive()) << "blown up";
        // After the blast every slot burns, also for variant 1, which began with three. These
        // fires stand loose on the ground with blips of their own, within 9 units of the wreck on
        // each axis.
        EXPECT_EQ(root.tanker.firesLeft, kTankerFires);
        const sFixedVector centre = tanker.GetPosition();
        for (cFireObject& fire : root.tanker.fires) {
            ASSERT_TRUE(fire.fire.IsValid());
            EXPECT_FALSE(fire.fire.IsAttached());
            EXPECT_TRUE(fire.blip.IsValid());
            EXPECT_LE(std::abs(fire.position.x - centre.x), U(8.0) + U(1.0));
            EXPECT_LE(std::abs(fire.position.y - centre.y), U(8.0) + U(1.0));
        }
        for (cFireObject& fire : root.tanker.fires) ASSERT_TRUE(PutOut(fire));
        // The counter is not reset between the passes, so the expected value rests on the order of
        // the cases: 1 after variant 0 and 2 after variant 1.
        EXPECT_EQ(root.tankerDone, c.variant + 1);
        EXPECT_FALSE(root.tanker.tanker.IsValid()) << "released";
        // The handle is const, so a copy does the deleting. Without it the wreck would stand where
        // the next pass puts its tanker.
        Vehicle(tanker).Delete(0);
    }
}

TEST_F(FireObjectsGameTest, ATankerPutOutBeforeItsFuseNeverBlowsUp) {
    cFireTestRoot& root = Root();
    root.tanker.SetUp(At(0, 0), 90, ROOT_HANDLE(TankerDone), root.tankerModel, 0);
    const Vehicle tanker = root.tanker.tanker;
    root.tanker.ShowTankerBlips(true);
    sRunner->RunFrames(1);
    if (root.tanker.warned == 0) {
        ASSERT_TRUE(FireWait(root.tanker, "firefigher::cBurningTankerObject::WarnMe"));
    }
    ASSERT_GT(FramesUntil(root.tanker, "firefigher::cBurningTankerObject::ExplodeMe"), 0);
    // Variant 0 lights five fires, so these are all of them; the last one finishes the tanker and
    // takes the fuse with it.
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(PutOut(root.tanker.fires[static_cast<size_t>(i)]));
    EXPECT_EQ(root.tankerDone, 1);
    EXPECT_EQ(FramesUntil(root.tanker, "firefigher::cBurningTankerObject::ExplodeMe"), -1) << "the fuse went";
    // Past the longest fuse: the object blows nothing up (the wreck burns
    // out by the engine's rules alone).
    sRunner->RunFrames(400);
    EXPECT_EQ(root.tanker.exploded, 0);
    Vehicle(tanker).Delete(0);
}

TEST_F(FireObjectsGameTest, ClearingWithExplosionBlowsUpOnlyWhatIsLeftAndWithoutNothing) {
    cFireTestRoot& root = Root();
    ModelRequest saloon;
    ASSERT_TRUE(saloon.Request(kSaloonModel));
    sRunner->RunFrames(2);
    // Without explosion: nothing blows.
    root.car.SetOnFire(creation::CreateVehicle(saloon, 0, -1, 0), At(0, 0), 90, ROOT_HANDLE(CarDone), 2);
    root.tanker.SetUp(At(0, 8), 90, ROOT_HANDLE(TankerDone), root.tankerModel, 1);
    root.fires[0].Light(ROOT_HANDLE(FireDone), At(-4, 0), Entity(), true);
    const Vehicle car = root.car.car;
    const Vehicle tanker = root.tanker.tanker;
    sRunner->RunFrames(3);
    // A fire explodes on clearing only if it is on screen. Were it out of view, the quiet that the
    // next checks find would say nothing about the argument of Clear.
    ASSERT_TRUE(root.fires[0].fire.IsOnScreen());
    root.explosions.clear();
    const sFixedVector firePoint = root.fires[0].fire.GetPosition();
    root.car.Clear(false);
    root.tanker.Clear(false);
    root.fires[0].Clear(false);
    sRunner->RunFrames(3);
    EXPECT_EQ(ExplosionsAt(firePoint, -1), 0);
    EXPECT_EQ(ExplosionsAt(car.GetPosition(), -1), 0);
    EXPECT_TRUE(car.IsAlive());
    EXPECT_TRUE(tanker.IsAlive());
    EXPECT_FALSE(root.car.car.IsValid());
    EXPECT_FALSE(root.fires[0].fire.IsValid());
    // Both vehicles survived the clearing and are deleted by hand, because the second half uses
    // the same two places.
    Vehicle(car).Delete(0);
    Vehicle(tanker).Delete(0);

    // With explosion: what still stands blows, a smoke-leaving fire on
    // screen explodes, one without the flag does not.
    root.car.SetOnFire(creation::CreateVehicle(saloon, 0, -1, 0), At(0, 0), 90, ROOT_HANDLE(CarDone), 2);
    root.tanker.SetUp(At(0, 8), 90, ROOT_HANDLE(TankerDone), root.tankerModel, 1);
    root.fires[0].Light(ROOT_HANDLE(FireDone), At(-4, 0), Entity(), true);
    root.fires[1].Light(ROOT_HANDLE(FireDone), At(-6, 0), Entity(), false);
    const Vehicle car2 = root.car.car;
    const Vehicle tanker2 = root.tanker.tanker;
    sRunner->RunFrames(3);
    const sFixedVector smokeFire = root.fires[0].fire.GetPosition();
    root.explosions.clear();
    const sFixedVector plainFire = root.fires[1].fire.GetPosition();
    // Stills the camera first, so that an amplitude read below can only come from the clearing
    // under test.
    ShakeCamera(GetPlayer(0), 0, 0);
    // The fire without the flag goes first: once the other has shaken the camera, a 0 could no
    // longer be read for this one.
    root.fires[1].Clear(true);
    EXPECT_EQ(ShakeAmplitude(), 0);
    root.fires[0].Clear(true);
    EXPECT_EQ(ShakeAmplitude(), 1024) << "the camera shakes";
    // The blast reaches the root's list through the world's reports, so frames have to pass before
    // it is counted.
    sRunner->RunFrames(2);
    EXPECT_EQ(ExplosionsAt(smokeFire, kExplosionKind), 1);
    EXPECT_EQ(ExplosionsAt(plainFire, -1), 0);
    root.car.Clear(true);
    root.tanker.Clear(true);
    sRunner->RunFrames(2);
    EXPECT_FALSE(car2.IsAlive());
    EXPECT_FALSE(tanker2.IsAlive());
    // A wrecked tanker is not blown again; an emptied car slot blows
    // nothing.
    root.explosions.clear();
    // Clear let go of the tanker, so the wreck is handed back to the object to show that a vehicle
    // no longer alive is left as it is.
    root.tanker.tanker = tanker2;
    root.tanker.Clear(true);
    root.car.Clear(true);
    sRunner->RunFrames(2);
    EXPECT_EQ(ExplosionsAt(tanker2.GetPosition(), -1), 0);
    EXPECT_EQ(ExplosionsAt(car2.GetPosition(), -1), 0);
    Vehicle(car2).Delete(0);
    Vehicle(tanker2).Delete(0);
}

// --- protesters ---

TEST_F(FireObjectsGameTest, AProtesterTakesThreeToFiveWaterHitsThenRunsOffLeavingItsPlacard) {
    cFireTestRoot& root = Root();
    cProtester& protester = root.protesters[0];
    protester.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                    kPlacardRight, false, 10);
    ASSERT_TRUE(protester.ped.IsValid());
    ASSERT_TRUE(protester.placard.IsValid());
    EXPECT_TRUE(protester.placard.IsAttached());
    // The number is drawn at set-up, so the test reads it and works from it instead of assuming
    // one. It is taken before any damage, while it still stands at its full value.
    const int32_t hits = protester.hitsLeft;
    EXPECT_GE(hits, 3);
    EXPECT_LE(hits, 5);
    protester.Blip(true);
    EXPECT_TRUE(LoggedLast(kTextProtesterBlip));
    // Both handles are copied because the object lets the ped go when it runs off, and the test
    // then asks whether it lives and whether the placard is loose.
    const Ped ped = protester.ped;
    const DynamicProp placard = protester.placard;
    // Water from no one (not the player) passes it by.
    ped.GetEntity()->OnDamaged({.amount = 1, .damageKind = kWaterHit});
    sRunner->RunFrames(2);
    EXPECT_EQ(protester.wasDamaged, 0);
    EXPECT_EQ(protester.hitsLeft, hits);
    // A fist only makes it flinch.
    Strike(protester, kDamageFists);
    sRunner->RunFrames(2);
    EXPECT_EQ(protester.hitsLeft, hits);
    EXPECT_EQ(root.hitCount, 0);
    EXPECT_EQ(protester.wasDamaged, 1);
    // With hits at 4 this gives four jets of water and three waits. There is no wait after the
    // last, since the protester has by then dropped the ped and watches nothing.
    for (int32_t i = 0; i < hits; ++i) {
        Hose(protester);
        if (i + 1 < hits) AwaitDamageWatch(protester);
    }
    EXPECT_EQ(root.hitCount, hits);
    EXPECT_EQ(root.protesterOut, 1);
    EXPECT_EQ(root.protesterKilled, 0);
    EXPECT_FALSE(protester.ped.IsValid()) << "let go, running off";
    EXPECT_TRUE(ped.IsAlive());
    EXPECT_TRUE(protester.placard.IsValid()) << "the placard stays";
    EXPECT_FALSE(placard.IsAttached());
    EXPECT_FALSE(protester.blip.IsValid());
    protester.Clear(true, true);
    // The object no longer holds the ped after it ran off, so Clear cannot reach it and the copy
    // deletes it.
    Ped(ped).Delete(0);
}

TEST_F(FireObjectsGameTest, AKnockedDownProtesterDropsItsPlacardAndABlowIsNoHit) {
    cFireTestRoot& root = Root();
    cProtester& protester = root.protesters[0];
    protester.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                    kPlacardLeft, false, 10);
    ASSERT_TRUE(protester.ped.IsValid());
    sRunner->RunFrames(3);
    // Knocked down (a dive under way, landing within a few frames and up
    // again much later), then a blow.
    ASSERT_TRUE(protester.ped.Dive({U(1.0), 0, 0}, 0, Entity()));
    sRunner->RunFrames(1);
    // The blow has to land while the ped is down. On its feet a fist makes it flinch, as the test
    // before shows, and the placard's fall would not be tested.
    ASSERT_FALSE(protester.ped.IsFreeOnFoot());
    Strike(protester, kDamageFists);
    sRunner->RunFrames(12);
    EXPECT_EQ(protester.placardKind, kPlacardDropped);
    EXPECT_FALSE(protester.placard.IsAttached());
    EXPECT_EQ(root.hitCount, 0);

    protester.Clear(true, true);
}

TEST_F(FireObjectsGameTest, AProtesterPushedAwayWalksBackAndProtestsAtHome) {
    cFireTestRoot& root = Root();
    cProtester& protester = root.protesters[0];
    protester.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                    kPlacardNone, false, 10);
    ASSERT_TRUE(protester.ped.IsValid());
    sRunner->RunFrames(5);
    // Three units to the side of its home at At(0, 3), which is enough to bring it off its leash.
    protester.ped.SetPosition(At(3, 3), 1);
    // It sets off home: the walk's end is its next protest.
    bool walking = false;
    for (int32_t i = 0; i < 100 && !walking; ++i) {
        sRunner->RunFrames(1);
        // Waiting for Update alone could mean a protest as well as a walk, so the ped must also
        // have a task in hand.
        walking = HasWait(protester, "firefigher::cProtester::Update") && protester.ped.HasAnyTask();
    }
    ASSERT_TRUE(walking);
    // The walk's end, wherever the street lets it: home, it protests again
    // on its leash.
    protester.ped.SetPosition(protester.home, 1);
    bool home = false;
    for (int32_t i = 0; i < 30 && !home; ++i) {
        sRunner->RunFrames(1);
        // GoBack is the wait that a protester at home keeps for being moved away; its return shows
        // that the protest has started over.
        home = HasWait(protester, "firefigher::cProtester::GoBack");
    }
    EXPECT_TRUE(home) << "back home, on the leash again";
    EXPECT_EQ(root.protesterOut + root.protesterKilled, 0);
    protester.Clear(true, true);
}

TEST_F(FireObjectsGameTest, TheEleventhHitTurnsTheDamagedOnesThatMayAndTheyThrowThenRunOff) {
    cFireTestRoot& root = Root();
    // Bound by reference, so the three names are the root's own protesters and not copies of them.
    // Two are set up with leave to turn hostile and one without.
    auto& [mayDamaged, mayUndamaged, mayNot] = root.protesters;
    mayDamaged.SetUp(At(-2, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                     kPlacardNone, true, 10);
    mayUndamaged.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit),
                       ROOT_HANDLE(ProtesterKilled), kPlacardNone, true, 10);
    mayNot.SetUp(At(2, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                 kPlacardNone, false, 10);
    // Far above the three to five drawn, so neither runs off early. It also makes the check
    // further down clear: turning hostile replaces the 99 with 2.
    mayDamaged.hitsLeft = 99;
    mayNot.hitsLeft = 99;
    mayDamaged.Blip(true);
    sRunner->RunFrames(2);
    // Ten hits on the protest: nobody turns.
    root.hitCount = 9;
    // This brings the count from 9 to 10, which is still not enough. The water goes to the one
    // that may not turn, so the others have taken no damage yet.
    Hose(mayNot);
    EXPECT_EQ(root.hitCount, 10);
    EXPECT_EQ(root.turned, 0);
    // The blow marks this protester as damaged without raising the count, which makes it the one
    // that meets both conditions at the eleventh hit.
    Strike(mayDamaged, kDamageFists);
    sRunner->RunFrames(2);
    EXPECT_EQ(root.turned, 0) << "a fist is no hit";
    AwaitDamageWatch(mayNot);
    Hose(mayNot);
    // The count passes ten and all three are told. The first has leave and damage and turns; the
    // second has leave but no damage, the third damage but no leave.
    EXPECT_EQ(root.hitCount, 11);
    EXPECT_EQ(root.turned, 1);
    EXPECT_EQ(mayDamaged.hostile, 1);
    EXPECT_EQ(mayDamaged.hitsLeft, 2);
    EXPECT_NE(mayDamaged.ped.GetWeaponInSlot(kThrowableSlot), 29);
    EXPECT_EQ(mayUndamaged.hostile, 0);
    EXPECT_EQ(mayNot.hostile, 0);

    // Hostile: a throw every 90 to 149 frames while it has something.
    for (int32_t n = 0; n < 160 && FramesUntil(mayDamaged, "firefigher::cProtester::Update") < 90; ++n) {
        sRunner->RunFrames(1);
    }
    const int32_t next = FramesUntil(mayDamaged, "firefigher::cProtester::Update");
    EXPECT_GE(next, 89);
    EXPECT_LE(next, 150);
    // Its projectile gone, its next update sends it off.
    mayDamaged.ped.RemoveAllWeapons();
    for (int32_t n = 0; n < 200 && root.protesterOut == 0; ++n) {
        // Kept at home, where its throws leave it.
        if (mayDamaged.ped.IsValid()) mayDamaged.ped.SetPosition(mayDamaged.home, 1);
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(root.protesterOut, 1);
    EXPECT_EQ(root.protesterKilled, 0);
    for (cProtester& protester : root.protesters) protester.Clear(true, true);
}

TEST_F(FireObjectsGameTest, ADeathReportsKilledOnceAndAPedNeverMadeReportsOut) {
    cFireTestRoot& root = Root();
    cProtester& protester = root.protesters[0];
    protester.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                    kPlacardRight, true, 10);
    sRunner->RunFrames(2);
    // Fires the death wait itself, so no damage is involved that could count as a hit; the frames
    // after it would show a second report.
    ASSERT_TRUE(FireWait(protester, "firefigher::cProtester::OnDead"));
    sRunner->RunFrames(5);
    EXPECT_EQ(root.protesterKilled, 1);
    EXPECT_EQ(root.protesterOut, 0);
    protester.Clear(true, true);

    // The ped pool full: no ped, and the protester goes out a frame later.
    std::vector<Ped> crowd;
    // Takes up the free peds until the engine refuses one, with 400 as a limit so that the loop
    // ends in any case.
    for (int32_t i = 0; i < 400; ++i) {
        Ped ped = creation::CreatePedDefault(1, 0);
        if (!ped.IsValid()) break;
        crowd.push_back(ped);
    }
    protester.SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit), ROOT_HANDLE(ProtesterKilled),
                    kPlacardRight, true, 10);
    // The crowd goes before the assertion, because a failed ASSERT leaves the test at once and the
    // peds would stay behind.
    for (Ped& ped : crowd) ped.Delete(0);
    ASSERT_FALSE(protester.ped.IsValid());
    EXPECT_EQ(root.protesterOut, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(root.protesterOut, 1);
    // The count still stands at 1 from the death in the first half, so the ped that was not made
    // has added nothing.
    EXPECT_EQ(root.protesterKilled, 1) << "no death counted";
}

// --- the response clock ---

TEST(FireResponseClockTest, TheAllowanceAndTheCounterPlaceFollowTheScreen) {
    // The allowance grows by 32 frames for each full 16 units: 160 units are 10 steps and add 320,
    // while 15.99 units are no full step and add nothing.
    EXPECT_EQ(ResponseTimeFrames(900, U(160.0)), 900 + 320);
    EXPECT_EQ(ResponseTimeFrames(900, U(15.99)), 900);
    // Sides of 96 and 128 give exactly 160, a triangle of 3, 4 and 5 times 32, so no rounding
    // blurs the result.
    EXPECT_EQ(SceneDistance({0, 0, 0}, {U(96.0), U(128.0), 0}), U(160.0));
    EXPECT_EQ(MissionHudLeftX(1136, 640, false), -149);
    EXPECT_EQ(MissionHudLeftX(2436, 1125, true), -229);
    EXPECT_EQ(ResponseClockY(true), 200);
    EXPECT_EQ(ResponseClockY(false), 160);
}

TEST_F(FireObjectsGameTest, TheResponseClockShowsAfterNinetyFramesAndFailsOnce) {
    cFireTestRoot& root = Root();
    const sFixedVector player = Player().GetPosition();
    // The same 96 and 128 are used from where the player stands, so the distance is again 160
    // units and the allowance 900 + 320 = 1220 frames.
    root.clock.Start(ROOT_HANDLE(TimeUp), {player.x + U(96.0), player.y + U(128.0), player.z}, 900);
    EXPECT_EQ(root.clock.distanceSteps, 10);
    EXPECT_EQ(root.clock.timeLeft, 1220);
    EXPECT_EQ(FramesUntil(root.clock, "firefigher::cResponseTimer::MakeTimer"), 90);
    // Stops one frame short, so the pair of checks pins the counter's appearance to frame 90
    // itself.
    sRunner->RunFrames(89);
    EXPECT_FALSE(root.clock.counter.Exists());
    sRunner->RunFrames(1);
    ASSERT_TRUE(root.clock.counter.Exists());
    const auto* counter = dynamic_cast<const Gui::cCounter*>(root.clock.counter.Get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->X(), MissionHudLeftX());
    // Close to the full 1220 although 90 frames have gone by: the delay before the counter shows
    // is not taken off the player's time.
    EXPECT_GE(root.clock.counter.GetValue(), 1218);
    ASSERT_TRUE(FireWait(root.clock, "firefigher::cResponseTimer::DoFail"));
    EXPECT_EQ(root.timeUp, 1);
    EXPECT_FALSE(root.clock.counter.Exists());
    sRunner->RunFrames(10);
    EXPECT_EQ(root.timeUp, 1);

    // Stopped: no failure, no counter.
    root.clock.Start(ROOT_HANDLE(TimeUp), player, 60);
    sRunner->RunFrames(91);
    ASSERT_TRUE(root.clock.counter.Exists());
    root.clock.Stop();
    EXPECT_FALSE(root.clock.counter.Exists());
    // Longer than the whole allowance of 60, so a clock that went on after Stop would have
    // reported by now.
    sRunner->RunFrames(90);
    EXPECT_EQ(root.timeUp, 1);
}

// --- out of the truck ---

TEST_F(FireObjectsGameTest, OutOfTheTruckTenShownSecondsThenTooLongAndAnotherVehicleDoesNotCount) {
    ModelRequest model;
    ASSERT_TRUE(model.Request(kTruckModel));
    ModelRequest saloon;
    ASSERT_TRUE(saloon.Request(kSaloonModel));
    sRunner->RunFrames(2);
    cFireTestRoot& root = Root();
    Vehicle truck = creation::CreateVehicle(model, 0, -1, 0);
    truck.SetPosition(At(0, 0), 0, 1);
    Vehicle other = creation::CreateVehicle(saloon, 0, -1, 0);
    other.SetPosition(At(0, 6), 0, 1);
    root.outOfTruck.Start(ROOT_HANDLE(TooLong), ROOT_HANDLE(BackIn), truck);
    EXPECT_TRUE(root.outOfTruck.blip.IsValid());
    EXPECT_EQ(root.outOfTruck.secondsLeft, 9) << "10 shown";
    // Into another vehicle: the countdown goes on. Seated by the vehicle,
    // so the entry is heard only through the wait fired here.
    ASSERT_TRUE(SeatPlayerIn(other.GetEntity()));
    ASSERT_TRUE(FireWait(root.outOfTruck, "firefigher::cOutOfVehicleTimer::BackInCar"));
    EXPECT_EQ(root.backIn, 0);
    EXPECT_EQ(root.outOfTruck.active, 1);
    Player().WarpOutOfVehicleTo(sView, 1, 0);
    int32_t frames = 0;
    // No frame has run since Start, so the loop counts the whole countdown: ten seconds of 30
    // frames make 300. The limit of 400 ends it if no report comes.
    while (root.tooLong == 0 && frames < 400) {
        sRunner->RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(root.tooLong, 1);
    EXPECT_NEAR(frames, 300, 3);
    EXPECT_EQ(root.outOfTruck.active, 0);

    // Not drivable: three seconds at most, the blip gone.
    root.outOfTruck.blip.Clear();
    root.outOfTruck.Start(ROOT_HANDLE(TooLong), ROOT_HANDLE(BackIn), truck);
    // Just over a second, so the countdown is under way with far more than three seconds left when
    // the truck breaks down.
    sRunner->RunFrames(31);
    truck.SetHealth(20);
    ASSERT_FALSE(truck.IsDrivable());
    // One more second, in which the timer looks at the truck again, cuts what is left and takes
    // the blip off.
    sRunner->RunFrames(30);
    EXPECT_LE(root.outOfTruck.secondsLeft, 2);
    EXPECT_FALSE(root.outOfTruck.blip.IsValid());
    frames = 0;
    while (root.tooLong == 1 && frames < 200) {
        sRunner->RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(root.tooLong, 2);
    // Three seconds are 90 frames at most; without the cut about eight seconds would still have
    // been to go.
    EXPECT_LE(frames, 90);

    // An empty truck handle counts as time up.
    root.outOfTruck.Start(ROOT_HANDLE(TooLong), ROOT_HANDLE(BackIn), Vehicle());
    EXPECT_EQ(root.tooLong, 3);
    EXPECT_EQ(root.outOfTruck.active, 0);
    truck.Delete(0);
    other.Delete(0);
}

TEST_F(FireObjectsGameTest, BackInTheTruckCallsTheBackHandle) {
    ModelRequest model;
    ASSERT_TRUE(model.Request(kTruckModel));
    sRunner->RunFrames(2);
    cFireTestRoot& root = Root();
    Vehicle truck = creation::CreateVehicle(model, 0, -1, 0);
    truck.SetPosition(At(0, 0), 0, 1);
    root.outOfTruck.Start(ROOT_HANDLE(TooLong), ROOT_HANDLE(BackIn), truck);
    // More than a second, so the player comes back to a countdown that has already ticked.
    sRunner->RunFrames(40);
    // Seated by the truck (a fire truck's entry would offer its job): the
    // entry is heard only through the wait fired here.
    ASSERT_TRUE(SeatPlayerIn(truck.GetEntity()));
    ASSERT_TRUE(FireWait(root.outOfTruck, "firefigher::cOutOfVehicleTimer::BackInCar"));
    EXPECT_EQ(root.backIn, 1);
    EXPECT_FALSE(root.outOfTruck.blip.IsValid());
    // A full countdown takes 300 frames, so one that had gone on after the return would have
    // reported within these 400.
    sRunner->RunFrames(400);
    EXPECT_EQ(root.tooLong, 0);
    // The player leaves the truck before it is deleted.
    Player().WarpOutOfVehicleTo(sView, 1, 0);
    truck.Delete(0);
}

// --- dressing and help ---

TEST(FireSceneDressingTest, DamageStatesGiveTheirHealth) {
    // -1 stands for a health that is not to be touched; it comes back for state 0 and for a state
    // out of range. The dressing test skips its health check on such a value.
    for (auto [damage, health] : {std::pair{0, -1}, {1, 120}, {2, 50}, {3, 0}, {4, -1}}) {
        EXPECT_EQ(SceneVehicleHealth(damage), health) << damage;
    }
}

TEST_F(FireObjectsGameTest, TheDressingHoldsFiveOfEachAndClearsBackToTheWorld) {
    cFireTestRoot& root = Root();
    cSceneSetting& dressing = root.dressing;
    // Six are asked for and the sixth is dropped without harm to the five before it; the vehicles
    // below follow the same rule.
    for (int32_t i = 0; i < 6; ++i) dressing.AddSceneSmoke(At(-10 + 2 * i, 10));
    EXPECT_EQ(dressing.smokeCount, 5);
    // The remainder runs the kept five through damage states 0, 1, 2, 3 and 0, so each state is
    // seen at least once.
    for (int32_t i = 0; i < 6; ++i) dressing.AddSceneVehicle(At(-12 + 6 * i, -8), 90, i % 4, root.serviceModel, true);
    EXPECT_EQ(dressing.vehicleCount, 5);
    for (int32_t i = 0; i < 5; ++i) {
        Vehicle vehicle;
        // The dressing keeps its vehicles as plain entities; assigning one to a Vehicle handle
        // gives access to the siren, model and health calls.
        vehicle.Assign(dressing.vehicles[static_cast<size_t>(i)]);
        const cVehicle* engine = VehicleOf(vehicle);
        ASSERT_NE(engine, nullptr) << i;
        EXPECT_EQ(vehicle.GetModelIndex(), kServiceModel);
        // A wreck's doors open and its siren goes.
        if (i % 4 != 3) {
            EXPECT_TRUE(vehicle.IsSirenOn()) << i << ": the job-vehicle flag";
            EXPECT_TRUE(engine->Seats().IsLocked()) << i;
        }
        if (const int32_t health = SceneVehicleHealth(i % 4); health >= 0) {
            EXPECT_EQ(vehicle.GetHealth(), health) << i;
        }
    }
    dressing.Clear(true);
    // A random car of the zone, when the spawner has one: locked, with the
    // other vehicle flag.
    dressing.AddSceneVehicle(At(0, -8), 90, 2, root.serviceModel, false);
    // The spawner may have nothing to give, in which case the slot stays free and there is nothing
    // to check. Damage state 2 stands for the health of 50.
    if (dressing.vehicleCount == 1) {
        const Vehicle random = [&] {
            Vehicle v;
            v.Assign(dressing.vehicles[0]);
            return v;
        }();
        EXPECT_TRUE(VehicleOf(random)->HasNoSkidMarks());
        EXPECT_EQ(random.GetHealth(), 50);
    }
    dressing.SetSceneArea(At(0, 0), {U(20.0), U(15.0), 0}, true);
    const Area area = dressing.area;
    // The pointer is taken before the dressing is cleared and read again afterwards, so both
    // checks look at the flags of the same primitive.
    const auto* primitive = static_cast<const sAreaPrimitive*>(area.GetPrimitive());
    ASSERT_NE(primitive, nullptr);
    EXPECT_NE(primitive->shape & sAreaPrimitive::kNodesOff, 0);

    // Released: the entities stay in the world.
    const Entity smoke = dressing.smoke[0];
    dressing.AddSceneVehicle(At(6, -8), 90, 0, root.serviceModel, true);
    ASSERT_GE(dressing.vehicleCount, 1);
    // The slot depends on whether the random car came: it is 1 with that car and 0 without, so the
    // newest vehicle is found by the count.
    const Entity parked = dressing.vehicles[static_cast<size_t>(dressing.vehicleCount - 1)];
    dressing.Clear(false);
    EXPECT_EQ(dressing.smokeCount, 0);
    EXPECT_EQ(dressing.vehicleCount, 0);
    EXPECT_FALSE(dressing.smoke[0].IsValid());
    EXPECT_TRUE(parked.IsAlive());
    // Clearing gives the area back to the world: neither the nodes nor the spawning may stay
    // switched off.
    EXPECT_EQ(primitive->shape & (sAreaPrimitive::kNodesOff | sAreaPrimitive::kSpawningOff), 0);

    // Deleted: gone with the handle.
    dressing.AddSceneSmoke(At(0, 10));
    dressing.AddSceneVehicle(At(0, -8), 90, 0, root.serviceModel, true);
    dressing.Clear(true);
    EXPECT_FALSE(dressing.vehicles[0].IsValid());
    Entity(smoke).Delete(0);
    Entity(parked).Delete(0);
}

TEST_F(FireObjectsGameTest, TheHelpShowsAfterItsDelayWaitsWhilePausedAndRetriesWhenRefused) {
    cFireTestRoot& root = Root();
    cFireHelp& help = root.help;
    ContextHelp().DismissHelp();
    help.Schedule();
    EXPECT_EQ(FramesUntil(help, "firefigher::cFireHelp::DisplayHelp"), kHelpDelayFrames);
    // A pause does not cancel the help. The attempt made meanwhile shows nothing and sets a new
    // timer of 60 frames.
    help.paused = 1;
    ASSERT_TRUE(FireWait(help, "firefigher::cFireHelp::DisplayHelp"));
    EXPECT_EQ(FramesUntil(help, "firefigher::cFireHelp::DisplayHelp"), 60);
    help.paused = 0;
    // Refused while the player's input is locked: again in 10 frames.
    SetPlayerInputLocked(GetPlayer(0), true, 0);
    ASSERT_TRUE(FireWait(help, "firefigher::cFireHelp::DisplayHelp"));
    EXPECT_EQ(FramesUntil(help, "firefigher::cFireHelp::DisplayHelp"), 10);
    // A refused attempt does not count as shown, and the short timer of 10 frames tries again.
    EXPECT_EQ(help.shown, 0);
    SetPlayerInputLocked(GetPlayer(0), false, 0);
    // Gives the game a frame to take in the unlocked input before the next attempt.
    sRunner->RunFrames(1);
    ASSERT_TRUE(FireWait(help, "firefigher::cFireHelp::DisplayHelp"));
    EXPECT_EQ(ContextHelp().LastShownText(), kTextFireHelp);
    EXPECT_EQ(help.scheduled, 0) << "flags cleared once shown";
    EXPECT_EQ(help.shown, 0);
    EXPECT_EQ(FramesUntil(help, "firefigher::cFireHelp::DisplayHelp"), -1);
    // The next arrival schedules it again.
    help.Schedule();
    EXPECT_EQ(FramesUntil(help, "firefigher::cFireHelp::DisplayHelp"), kHelpDelayFrames);
    help.Stop();
    ContextHelp().DismissHelp();
}

// --- the probe's view ---

TEST_F(FireObjectsGameTest, EveryObjectsWaitsAreListedWithTheirHolderAndCanFire) {
    // Arms one of each kind of object that waits, so the probe's list for the root holds every
    // report the root has handed out.
    cFireTestRoot& root = Root();
    root.fires[0].Light(ROOT_HANDLE(FireDone), At(0, 2), Entity(), true);
    root.tanker.SetUp(At(0, 8), 90, ROOT_HANDLE(TankerDone), root.tankerModel, 1);
    root.protesters[0].SetUp(At(0, 3), ROOT_HANDLE(ProtesterOut), ROOT_HANDLE(ProtesterHit),
                             ROOT_HANDLE(ProtesterKilled), kPlacardRight, true, 10);
    root.clock.Start(ROOT_HANDLE(TimeUp), Player().GetPosition(), 900);
    root.help.Schedule();
    ModelRequest truckModel;
    ASSERT_TRUE(truckModel.Request(kTruckModel));
    sRunner->RunFrames(2);
    Vehicle truck = creation::CreateVehicle(truckModel, 0, -1, 0);
    truck.SetPosition(At(0, -6), 0, 1);
    root.outOfTruck.Start(ROOT_HANDLE(TooLong), ROOT_HANDLE(BackIn), truck);
    sRunner->RunFrames(1);
    cScriptProbe& probe = ScriptProbe();
    std::vector<std::string> held;
    // Asked about the root, the probe also lists the root's callbacks that other objects keep.
    // Those have a holder and can come only through it, so the root's own waits are skipped.
    for (const sScriptWait& wait : probe.ListWaits(root)) {
        if (wait.holder == nullptr) continue;
        held.push_back(std::string(wait.callback) + " held by " + wait.holder->ClassName());
        EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder) << probe.Describe(wait);
    }
    // Sorted so that the order in which the probe finds the waits does not matter; the expected
    // list has to be in alphabetical order too.
    std::ranges::sort(held);
    const std::vector<std::string> expected{
        "cFireTestRoot::BackIn held by firefigher::cOutOfVehicleTimer",
        "cFireTestRoot::FireDone held by firefigher::cFireObject",
        "cFireTestRoot::ProtesterHit held by firefigher::cProtester",
        "cFireTestRoot::ProtesterKilled held by firefigher::cProtester",
        "cFireTestRoot::ProtesterOut held by firefigher::cProtester",
        "cFireTestRoot::TankerDone held by firefigher::cBurningTankerObject",
        "cFireTestRoot::TimeUp held by firefigher::cResponseTimer",
        "cFireTestRoot::TooLong held by firefigher::cOutOfVehicleTimer",
    };
    // FireDone stands there once although the tanker's fires burn as well, because those report to
    // the tanker. The help is missing from the list as it takes no handle from the root.
    EXPECT_EQ(held, expected);
    // Each armed object has a wait of its own that the game can fire.
    for (const cScriptProcessBase* process :
         std::initializer_list<const cScriptProcessBase*>{&root.fires[0], &root.tanker.fires[0], &root.protesters[0],
                                                          &root.clock, &root.help, &root.outOfTruck}) {
        // One wait is enough, but it must meet all three conditions at once: the object's own,
        // able to fire now and of a kind that the probe can inject.
        bool canFire = false;
        for (const sScriptWait& wait : probe.ListWaits(*process)) {
            canFire = canFire || (wait.holder == nullptr && wait.outlook == eWaitOutlook::kCanFire &&
                                  probe.IsInjectable(wait));
        }
        EXPECT_TRUE(canFire) << process->ClassName() << "\n" << probe.Report();
    }
    // Each object is put away by its own means before the truck goes, so no timer is left watching
    // a deleted vehicle.
    root.fires[0].Clear(false);
    root.tanker.Clear(false);
    root.protesters[0].Clear(true, true);
    root.clock.Stop();
    root.help.Stop();
    root.outOfTruck.ClearCallbacks();
    truck.Delete(0);
}

}  // namespace
