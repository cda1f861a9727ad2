// KEN_A09's fighters, helicopter, yard and scenes on the sample city, each
// driven by a stand-in of the main process that hands them its handles,
// targets and cars as the mission's flow will: the opening's cues and its
// two ends, the closing's descent, the defended cars' reports, the cover
// props and the yard rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_a/kena09scenes.h"
#include "missions/ken_a/kena09yard.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace kena09;

constexpr uint32_t kSeed = 9;
constexpr int32_t kSceneLimit = 900;
// Any car of the sample tables stands in for the mission's models.
constexpr int32_t kCarModel = 19;

// The main process's part: the handles it gives, and how often each fired.
class cHost : public cScriptProcess<cHost, 12> {
public:
    void Count0() { ++fired[0]; }
    void Count1() { ++fired[1]; }
    void Count2() { ++fired[2]; }
    void Count3() { ++fired[3]; }
    void Count4() { ++fired[4]; }
    void Count5() { ++fired[5]; }
    void Count6() { ++fired[6]; }
    void Rest() {}
    std::array<int32_t, 7> fired{};

    sCallbackHandle Handle(int32_t i) {
        switch (i) {
            case 0: return MakeCallback(MVK_SCRIPT_FN(cHost::Count0));
            case 1: return MakeCallback(MVK_SCRIPT_FN(cHost::Count1));
            case 2: return MakeCallback(MVK_SCRIPT_FN(cHost::Count2));
            case 3: return MakeCallback(MVK_SCRIPT_FN(cHost::Count3));
            case 4: return MakeCallback(MVK_SCRIPT_FN(cHost::Count4));
            case 5: return MakeCallback(MVK_SCRIPT_FN(cHost::Count5));
            default: return MakeCallback(MVK_SCRIPT_FN(cHost::Count6));
        }
    }

    cIntro intro;
    cOutro outro;
    std::array<cAttackPoint, kDefendedCars> defendedCars;
    std::array<cRandomCover, kCoverProps> covers;
    cOutsideOfArea outside;
};

class KenA09PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sModel->Request(kCarModel));
        for (int32_t i = 0; i < 120 && !sModel->IsLoaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sModel->IsLoaded());
    }
    static void TearDownTestSuite() {
        sModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        FadeBackIn();
        Player().SetPosition(kYardCentre, 1);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        host.reset();
        ClearSequenceFilesMissing();
        ClearAllObjectives();
        RestorePlayerControl(0, 0);
        FadeBackIn();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    static bool HasWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.ends_with(member)) return true;
        }
        return false;
    }

    // Fires the first wait whose callback is the member; false when none is
    // listed.
    static bool FireWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            if (std::string_view(wait.callback).ends_with(member)) return sRunner->Fire(wait);
        }
        return false;
    }

    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    static Vehicle MakeCar(const sFixedVector& at) {
        Vehicle car = creation::CreateVehicle(*sModel, 0, 1, 0);
        car.SetPosition(at, 0, 0);
        return car;
    }

    static void Hit(const Entity& entity, int32_t amount) {
        sDamageInfo damage;
        damage.amount = amount;
        entity.GetEntity()->OnDamaged(damage);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sModel;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA09PartsTest::sRunner;
std::unique_ptr<ModelRequest> KenA09PartsTest::sModel;

// --- the scenes ---------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

// The pad's skip buttons: a tap and a hold.
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;

template <class S>
bool Playing(S& scene) {
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

void GiveIntroHandles(cHost& host) {
    cIntro& intro = host.intro;
    intro.finishedNoFade = host.Handle(0);
    intro.finishedWithFade = host.Handle(1);
    intro.startHeli = host.Handle(2);
    intro.vevarLeave = host.Handle(3);
    intro.setupEnemies = host.Handle(4);
    intro.moveCam = host.Handle(5);
    intro.stopPlayer = host.Handle(6);
}

TEST_F(KenA09PartsTest, TheOpeningRelaysItsCuesAndEndsOnceEveryWay) {
    for (const eWay way : {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing}) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(cIntro::kScene);
        GiveIntroHandles(*host);
        host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] + host->fired[1] == 0; ++f) {
            if ((way == eWay::kTapped || way == eWay::kHeld) && f % 4 == 0 && Playing(host->intro)) {
                PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
            }
            sRunner->RunFrames(1);
        }
        // Whichever end the scene raised, the owner hears of it once.
        sRunner->RunFrames(60);
        EXPECT_EQ(host->fired[0] + host->fired[1], 1);
        if (way == eWay::kPlayed) {
            EXPECT_EQ(host->fired[0], 1) << "played through: the end without a fade";
            for (int32_t cue = 2; cue <= 6; ++cue) EXPECT_EQ(host->fired[cue], 1) << "cue " << cue - 2;
        }
        EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        FadeBackIn();
    }
}

// The skipped end (28, and a hold's 29 that falls back to it) of a scene
// whose slot is over: the player is put in place while the screen is dark,
// and the owner hears of it 15 frames later, before the fade back in.
TEST_F(KenA09PartsTest, TheOpeningsSkippedEndWaitsFifteenFramesInTheDark) {
    GiveIntroHandles(*host);
    host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
    sRunner->RunFrames(3);
    host->intro.UnloadSequence(host->intro.slot);
    host->intro.SequenceEndWithFade();
    int32_t setupFrame = -1;
    int32_t finishFrame = -1;
    bool darkAtFinish = false;
    int32_t headingAtFinish = 0;
    for (int32_t f = 0; f < 200 && finishFrame < 0; ++f) {
        sRunner->RunFrames(1);
        const sFixedVector at = Player().GetPosition();
        if (setupFrame < 0 && at.x == kIntroPlayerEnd.x && at.y == kIntroPlayerEnd.y) setupFrame = f;
        if (host->fired[1] > 0) {
            finishFrame = f;
            darkAtFinish = IsFadedOut(GetPlayer(0), true, false);
            headingAtFinish = Player().GetHeading();
        }
    }
    ASSERT_GE(setupFrame, 0);
    ASSERT_GE(finishFrame, 0);
    EXPECT_GE(finishFrame - setupFrame, 15);
    EXPECT_LE(finishFrame - setupFrame, 17);
    EXPECT_TRUE(darkAtFinish);
    EXPECT_EQ(headingAtFinish, kIntroPlayerHeading);
    sRunner->RunFrames(60);
    EXPECT_EQ(host->fired[1], 1);
    EXPECT_EQ(host->fired[0], 0);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false)) << "the screen comes back";
}

TEST(KenA09Scenes, TheDescentSinksInItsThreeStepsFromTwentyUnits) {
    int32_t height = cOutro::kStartHeight;
    int32_t steps = 0;
    int32_t last = height;
    while (true) {
        const int32_t next = NextDescentHeight(height);
        const int32_t drop = height - next;
        EXPECT_TRUE(drop == 490 || drop == 409 || drop == 328) << height;
        height = next;
        ++steps;
        if (height <= cOutro::kLandedAbove) break;
        last = height;
    }
    EXPECT_GT(last, cOutro::kLandedAbove);
    EXPECT_LT(last, cOutro::kLandedAbove + 490);
    EXPECT_GT(steps, 150);
    // The remainder keeps the sign of t below 409.
    EXPECT_EQ(NextDescentHeight(409), 409 - 490);
    EXPECT_EQ(NextDescentHeight(409 + 4096), 409 + 4096 + 81 - 490);
    EXPECT_EQ(NextDescentHeight(409 + 2 * 4096), 409 + 2 * 4096 + 162 - 490);
    EXPECT_EQ(NextDescentHeight(409 + 3 * 4096), 409 + 3 * 4096 - 490);
}

TEST_F(KenA09PartsTest, TheClosingLowersTheHelicopterAndLandsIt) {
    Vehicle heli = MakeCar(kLandingPoint);
    ASSERT_TRUE(heli.IsValid());
    host->outro.helicopter.Assign(heli);
    host->outro.finished = host->Handle(0);
    host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
    EXPECT_EQ(host->outro.height, NextDescentHeight(cOutro::kStartHeight)) << "the first step at once";
    // The sample scene is short: unloaded, it raises no end, and the descent
    // runs its whole course.
    host->outro.UnloadSequence(host->outro.slot);
    std::vector<int32_t> heights{heli.GetPosition().z - kLandingBase};
    for (int32_t f = 0; f < kSceneLimit && host->outro.landed == 0; ++f) {
        sRunner->RunFrames(1);
        heights.push_back(heli.GetPosition().z - kLandingBase);
    }
    ASSERT_EQ(host->outro.landed, 1);
    for (size_t i = 1; i + 1 < heights.size(); ++i) {
        const int32_t drop = heights[i - 1] - heights[i];
        EXPECT_TRUE(drop == 490 || drop == 409 || drop == 328) << i << ": " << drop;
    }
    EXPECT_EQ(heli.GetHeading(), cOutro::kLandedHeading);
    EXPECT_GT(heights.back(), cOutro::kLandedAbove) << "the landing step does not move it";
    EXPECT_LT(heights.back(), cOutro::kLandedAbove + 490);
    EXPECT_EQ(heli.GetPosition().x, kLandingPoint.x);
    EXPECT_EQ(heli.GetPosition().y, kLandingPoint.y);
    const int32_t landedAt = host->outro.height;
    host->outro.SequenceEnd();
    sRunner->RunFrames(5);
    EXPECT_EQ(host->fired[0], 1);
    EXPECT_EQ(host->outro.height, landedAt) << "landed: no more step";
    EXPECT_FALSE(host->outro.helicopter.IsValid()) << "the copy is let go";
    heli.Delete(0);
}

TEST_F(KenA09PartsTest, AClosingThatEndsFirstMakesOneMoreStepAndAnInvalidHelicopterStops) {
    // The scene played out before the helicopter is down.
    {
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] == 0; ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(10);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_EQ(host->outro.landed, 0);
        EXPECT_GT(heli.GetPosition().z, kLandingBase + cOutro::kLandedAbove) << "left in the air";
        heli.Delete(0);
    }
    // Exactly one more step at the end.
    {
        host = std::make_unique<cHost>();
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        host->outro.UnloadSequence(host->outro.slot);
        sRunner->RunFrames(5);
        const int32_t before = host->outro.height;
        host->outro.SequenceEnd();
        EXPECT_EQ(host->outro.height, NextDescentHeight(before));
        EXPECT_EQ(heli.GetPosition().z, kLandingBase + NextDescentHeight(before));
        sRunner->RunFrames(10);
        EXPECT_EQ(host->outro.height, NextDescentHeight(before)) << "and no more";
        EXPECT_EQ(host->fired[0], 1);
        heli.Delete(0);
    }
    // An invalid helicopter stops the descent; the scene still ends.
    {
        host = std::make_unique<cHost>();
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        sRunner->RunFrames(2);
        host->outro.helicopter.Reset();
        const int32_t before = host->outro.height;
        sRunner->RunFrames(2);
        EXPECT_EQ(host->outro.height, before);
        EXPECT_FALSE(HasWaitOf("cOutro::BringDownCopter"));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] == 0; ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(10);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_EQ(host->outro.height, before);
        heli.Delete(0);
    }
}

// --- the yard ----------------------------------------------------------------

void CreateDefendedCar(cHost& host, int32_t i, const ModelRequest& model) {
    cAttackPoint& point = host.defendedCars[static_cast<size_t>(i)];
    point.model.Request(model.GetIndex());
    point.position = {kYardCentre.x + (i - 2) * 5 * kFixedOne, kYardCentre.y, 0};
    point.health = 255;
    point.param2466 = 80;
    point.parentCallback = host.Handle(i);
    point.Create();
    point.CreateDriver();
    point.ShowMarker();
}

TEST_F(KenA09PartsTest, EveryHitAndTheLossOfADefendedCarReachItsParent) {
    CreateDefendedCar(*host, 0, *sModel);
    cAttackPoint& point = host->defendedCars[0];
    ASSERT_TRUE(point.car.IsValid());
    EXPECT_TRUE(point.driver.IsValid());
    EXPECT_TRUE(point.marker.IsValid());
    EXPECT_EQ(point.car.GetHealth(), 255);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 0);
    for (int32_t hit = 1; hit <= 3; ++hit) {
        Hit(point.car, 10);
        sRunner->RunFrames(2);
        EXPECT_EQ(host->fired[0], hit);
    }
    ASSERT_TRUE(point.car.Explode());
    sRunner->RunFrames(3);
    EXPECT_GE(host->fired[0], 4) << "the loss too";
    EXPECT_FALSE(point.car.IsValid()) << "the wreck goes";
    EXPECT_FALSE(point.marker.IsValid());

    // A dead parent handle: the hits still land, only the report is lost.
    CreateDefendedCar(*host, 1, *sModel);
    cAttackPoint& second = host->defendedCars[1];
    host->SetState(MVK_SCRIPT_FN(cHost::Rest));
    const int32_t health = second.car.GetHealth();
    Hit(second.car, 10);
    sRunner->RunFrames(2);
    EXPECT_LT(second.car.GetHealth(), health);
    EXPECT_EQ(host->fired[1], 0);
    second.parentCallback = host->Handle(1);
    Hit(second.car, 10);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[1], 1) << "the next armed one reports again";
    second.car.Delete(0);
    if (second.driver.IsValid()) second.driver.Delete(0);
    if (point.driver.IsValid()) point.driver.Delete(0);
}

TEST_F(KenA09PartsTest, ADestroyedCoverPropIsRemoved) {
    cRandomCover& cover = host->covers[0];
    cover.position = {kYardCentre.x, kYardCentre.y + 4 * kFixedOne, 0};
    cover.Create();
    ASSERT_TRUE(cover.prop.IsValid());
    sRunner->RunFrames(2);
    // The prop's death is what removes it: the death watch is armed, and
    // what it runs deletes the prop (once; a second run finds it gone).
    ASSERT_TRUE(HasWaitOf("cRandomCover::Delete"));
    ASSERT_TRUE(FireWaitOf("cRandomCover::Delete"));
    EXPECT_FALSE(cover.prop.IsValid());
    cover.Delete();
    EXPECT_FALSE(cover.prop.IsValid());
}

TEST_F(KenA09PartsTest, TheYardRuleTakesHealthInTurnUntilThePlayerIsBackInTheReturnBox) {
    cOutsideOfArea& rule = host->outside;
    std::array<Vehicle, kDefendedCars> cars;
    for (int32_t i = 0; i < kDefendedCars; ++i) {
        cars[static_cast<size_t>(i)] = MakeCar({kYardCentre.x + (i - 2) * 5 * kFixedOne, kYardCentre.y, 0});
        cars[static_cast<size_t>(i)].SetHealth(200);
        rule.cars[static_cast<size_t>(i)].Assign(cars[static_cast<size_t>(i)]);
    }
    // Car 2 is already gone: its turn passes without damage.
    cars[2].SetHealth(0);
    sRunner->RunFrames(2);
    rule.parentCallback = host->Handle(0);
    rule.carIndex = 1;
    rule.SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
    ASSERT_TRUE(rule.leaveArea.IsValid());
    const iPosition* yard = rule.leaveArea.GetPrimitive();
    sRunner->RunFrames(10);
    EXPECT_EQ(host->fired[0], 0) << "nothing while inside";

    // Out of the yard: one car every 5 frames, in turn from car 1.
    const sFixedVector outside{kYardCentre.x, kYardCentre.y + kYardHalfSizes.y + 20 * kFixedOne, 0};
    Player().SetPosition(outside, 1);
    std::array<int32_t, kDefendedCars> before{};
    for (int32_t i = 0; i < kDefendedCars; ++i) before[static_cast<size_t>(i)] = cars[static_cast<size_t>(i)].GetHealth();
    sRunner->RunFrames(2);
    ASSERT_GE(host->fired[0], 1);
    EXPECT_TRUE(rule.returnArea.IsValid());
    const iPosition* back = rule.returnArea.GetPrimitive();
    sRunner->RunFrames(5 * 8 - 2);
    const int32_t rounds = host->fired[0];
    EXPECT_GE(rounds, 8);
    EXPECT_LE(rounds, 9);
    for (int32_t i : {0, 1, 3}) {
        const int32_t lost = before[static_cast<size_t>(i)] - cars[static_cast<size_t>(i)].GetHealth();
        EXPECT_GE(lost, 2) << i;
        EXPECT_LE(lost, 3 * 5) << i;
    }
    EXPECT_EQ(cars[2].GetHealth(), 0) << "a destroyed car is skipped";

    // In the yard but outside the return box: the damage goes on.
    Player().SetPosition({kReturnCentre.x - kReturnHalfSizes.x - 10 * kFixedOne, kReturnCentre.y, 0}, 1);
    ASSERT_TRUE(rule.leaveArea.IsPointInside(Player().GetPosition(), kFixedOne));
    const int32_t atYard = host->fired[0];
    sRunner->RunFrames(20);
    EXPECT_GE(host->fired[0], atYard + 3);

    // Back in the return box: the rule waits again with the same two boxes.
    Player().SetPosition(kReturnCentre, 1);
    sRunner->RunFrames(3);
    const int32_t stopped = host->fired[0];
    sRunner->RunFrames(20);
    EXPECT_EQ(host->fired[0], stopped);
    Player().SetPosition(outside, 1);
    sRunner->RunFrames(3);
    EXPECT_GT(host->fired[0], stopped) << "a second round";
    EXPECT_EQ(rule.leaveArea.GetPrimitive(), yard) << "the boxes are set once";
    EXPECT_EQ(rule.returnArea.GetPrimitive(), back);

    rule.Stop();
    EXPECT_FALSE(rule.leaveArea.IsValid());
    EXPECT_FALSE(rule.returnArea.IsValid());
    for (const Vehicle& car : rule.cars) EXPECT_FALSE(car.IsValid());
    const int32_t atStop = host->fired[0];
    sRunner->RunFrames(20);
    EXPECT_EQ(host->fired[0], atStop);
    for (Vehicle& car : cars) car.Delete(0);
    Player().SetPosition(kYardCentre, 1);
}

}  // namespace
