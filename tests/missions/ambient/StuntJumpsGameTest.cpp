// The stunt jumps in the game on the sample city, the main script running:
// the billboard near the player in its kind, the smash's freeze and count,
// a done jump that counts nothing, the camera left alone on foot and the
// table's take-offs on the plan's ramps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "missions/ambient/USJManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 53;

int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

class StuntJumpsGameTest : public ::testing::Test {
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
        Jumps().ClearJumps();
        PutPlayerAt(Far());
        Run(2 * cUSJManager::kScanFrames);
        ASSERT_EQ(Jumps().CurrentJump(), cUSJManager::kNoJump);
    }

    static cUSJManager& Jumps() { return gScriptMain.StuntJumps(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }
    static void PutPlayerAt(const sFixedVector& at) {
        Player().SetPosition(at, 1);
        Run(1);
    }
    // Jump 1's billboard is far from every other jump's.
    static sFixedVector Near() {
        const sFixedVector& b = cUSJManager::Jump(1).billboard;
        return {b.x, b.y - 40 * kFixedOne, 0};
    }
    static sFixedVector Far() {
        const sFixedVector& b = cUSJManager::Jump(1).billboard;
        return {b.x, b.y - 160 * kFixedOne, 0};
    }
    static int32_t ClassOf(const DynamicProp& prop) {
        const auto* engine = static_cast<const cDynamicProp*>(prop.GetEntity());
        return engine != nullptr ? engine->GetDefinitionIndex() : -1;
    }
    static std::string State() {
        const sScriptProcessRecord* record = ScriptProbe().Record(Jumps());
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // A smash as the player's stunt event brings it, then the freeze (the
    // scripts stand still through it) and the reward 90 script frames on.
    static void Smash() {
        Jumps().SetState(MVK_SCRIPT_FN(cUSJManager::OnSmashed));
        Run(cUSJManager::kSmashDelayFrames + 2);
        EXPECT_TRUE(Game().IsWorldFrozen());
        EXPECT_EQ(State(), "cUSJManager::Freeze");
        for (int32_t i = 0; i < 400 && State() == "cUSJManager::Freeze"; ++i) Run(1);
        EXPECT_FALSE(Game().IsWorldFrozen());
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> StuntJumpsGameTest::sRunner;

TEST_F(StuntJumpsGameTest, ABillboardStandsNearThePlayerAndGoesWhenHeLeaves) {
    cUSJManager& jumps = Jumps();
    PutPlayerAt(Near());
    Run(2 * cUSJManager::kScanFrames);
    ASSERT_EQ(jumps.CurrentJump(), 1);
    EXPECT_EQ(State(), "cUSJManager::Watch");
    EXPECT_EQ(ClassOf(jumps.Billboard()), cUSJManager::kBillboardClass);
    EXPECT_EQ(jumps.Billboard().GetPosition().x, cUSJManager::Jump(1).billboard.x);
    EXPECT_EQ(ClassOf(jumps.BuriedPiece()), cUSJManager::kSmashedClass);
    EXPECT_EQ(jumps.BuriedPiece().GetPosition().z, cUSJManager::Jump(1).billboard.z - cUSJManager::kBuriedDepth);
    EXPECT_TRUE(jumps.CollisionObject().IsValid());

    // On foot the camera never locks.
    Run(30);
    EXPECT_FALSE(jumps.IsCameraLocked());

    PutPlayerAt(Far());
    Run(2 * cUSJManager::kScanFrames);
    EXPECT_EQ(jumps.CurrentJump(), cUSJManager::kNoJump);
    EXPECT_FALSE(jumps.Billboard().IsValid());
    EXPECT_FALSE(jumps.BuriedPiece().IsValid());
    EXPECT_FALSE(jumps.CollisionObject().IsValid());
    EXPECT_EQ(State(), "cUSJManager::Scan");
}

TEST_F(StuntJumpsGameTest, ASmashFreezesTheWorldAndCountsTheJumpOnceAndADoneJumpShowsItsKind) {
    cUSJManager& jumps = Jumps();
    PutPlayerAt(Near());
    Run(2 * cUSJManager::kScanFrames);
    ASSERT_EQ(jumps.CurrentJump(), 1);

    Smash();
    EXPECT_TRUE(jumps.IsJumpDone(1));
    EXPECT_EQ(jumps.CountDone(), 1);
    EXPECT_EQ(jumps.LastSmashed(), 1);
    EXPECT_EQ(ClassOf(jumps.Billboard()), cUSJManager::kSmashedClass) << "smashed while he stays near";
    EXPECT_EQ(State(), "cUSJManager::Watch");

    // The same billboard again: the freeze, no second count.
    Smash();
    EXPECT_EQ(jumps.CountDone(), 1);
    EXPECT_EQ(jumps.LastSmashed(), 1);

    // Coming back later after another jump was smashed shows the done kind.
    PutPlayerAt(Far());
    Run(2 * cUSJManager::kScanFrames);
    ASSERT_EQ(jumps.CurrentJump(), cUSJManager::kNoJump);
    EXPECT_TRUE(jumps.IsJumpDone(1)) << "the done mark stays";

    // A done jump other than the one smashed last shows the done kind.
    jumps.SetJumpDone(3, true);
    const sFixedVector& done = cUSJManager::Jump(3).billboard;
    PutPlayerAt({done.x + 20 * kFixedOne, done.y, 0});
    for (int32_t i = 0; i < 20 && jumps.CurrentJump() != 3; ++i) Run(1);
    ASSERT_EQ(jumps.CurrentJump(), 3);
    EXPECT_EQ(ClassOf(jumps.Billboard()), cUSJManager::kDoneBillboardClass);
    PutPlayerAt(Far());
    Run(2 * cUSJManager::kScanFrames);

    jumps.ClearJumps();
    EXPECT_EQ(jumps.CountDone(), 0) << "a new game clears every jump";
}

TEST_F(StuntJumpsGameTest, TheTableTakeOffsAreThePlansRamps) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    for (int32_t jump = 0; jump < cUSJManager::kJumpCount; ++jump) {
        const std::string name = "jump-" + std::to_string(jump);
        const sCityPlace* ramp = plan.Places().Find(eCityPlaceRole::kRamp, name);
        ASSERT_NE(ramp, nullptr) << name;
        const sFixedVector& takeOff = cUSJManager::Jump(jump).takeOff;
        EXPECT_NEAR(takeOff.x, Fixed(ramp->x), 1) << name;
        EXPECT_NEAR(takeOff.y, Fixed(ramp->y), 1) << name;
        EXPECT_NEAR(takeOff.z, Fixed(ramp->z), 1) << name;
    }
}

TEST_F(StuntJumpsGameTest, TheStuntCameraLocksOnlyAirborneOverTheRampAndLeavingTheCarRestoresIt) {
    // A jump no other test smashes: the one smashed last shows its smashed
    // kind and has no take-off to watch.
    cUSJManager& jumps = Jumps();
    ModelRequest model;
    ASSERT_TRUE(model.Request(13));
    for (int32_t i = 0; i < 300 && !model.IsLoaded(); ++i) Run(1);
    const sStuntJump& jump = cUSJManager::Jump(3);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition(jump.takeOff, 0, 1);
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
    for (int32_t i = 0; i < 60 && jumps.CurrentJump() != 3; ++i) Run(1);
    ASSERT_EQ(jumps.CurrentJump(), 3) << Player().GetPosition().x - jump.takeOff.x << " "
                                      << Player().GetPosition().y - jump.takeOff.y << " " << State()
                                      << " in car " << Player().GetVehicle().IsValid();

    // Parked on the ramp: on the ground and slow.
    Run(20);
    EXPECT_FALSE(jumps.IsCameraLocked());

    // Thrown up over the take-off towards the billboard, fast.
    const int64_t dx = static_cast<int64_t>(jump.billboard.x) - jump.takeOff.x;
    const int64_t dy = static_cast<int64_t>(jump.billboard.y) - jump.takeOff.y;
    const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const int32_t speed = 30 * kFixedOne;
    bool locked = false;
    for (int32_t i = 0; i < 3 * cUSJManager::kCameraFrames && !locked; ++i) {
        car.SetPosition({jump.takeOff.x, jump.takeOff.y, jump.takeOff.z + 8 * kFixedOne});
        car.SetVelocity({static_cast<int32_t>(dx * speed / length), static_cast<int32_t>(dy * speed / length), 0});
        Run(1);
        locked = jumps.IsCameraLocked();
    }
    if (car.IsNearRoadNode()) GTEST_SKIP() << "the ramp lies on a road here";
    EXPECT_TRUE(locked);

    // Out of the car: the camera comes back at once.
    Player().WarpOutOfVehicleTo(jump.takeOff, 1, 1);
    Run(3);
    EXPECT_FALSE(jumps.IsCameraLocked());
    car.Delete(0);
    model.Release();
}

}  // namespace
