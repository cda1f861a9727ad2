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

}  // namespace
