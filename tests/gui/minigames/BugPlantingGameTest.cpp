// Bug planting in the game on the sample data, started by its script
// command on foot: the four line drags by finger, the switch tapped once
// every finger is up, the report on the 42nd frame of the light, parts let
// go short, the stick completing the drags, and the screen played through
// by the hands the play-throughs use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/MinigameCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "gui/minigames/BugPlantingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cBugPlantingApp;

constexpr uint32_t kSeed = 84;
constexpr int32_t kAppId = cBugPlantingApp::kAppId;
constexpr int32_t kMoveStep = 10;

class BugPlantingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        // The new game's camera settles behind the player first.
        mGame.RunFrames(30);
        if (const cPlayer* player = PlayerTable().Current()) {
            const cBaseCam* camera = player->CamManager().GetCamera();
            ASSERT_NE(camera, nullptr);
            mCameraBefore = camera;
            mCameraPosition = camera->GetPosition();
            mViewAxis = player->CamManager().GetViewAxis();
        }
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartBugPlantingGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90));
        mApp = dynamic_cast<cBugPlantingApp*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
        EXPECT_EQ(mApp->ProjectionFlags(), cBugPlantingApp::kScreenFit);
    }

    Gui::sWndPoint PartAt(cBugPlantingApp::ePart part) const {
        const Gui::cInteractiveSpriteWindow* window = mApp->Part(part);
        return window != nullptr ? window->SpritePosition() : Gui::sWndPoint{-1, -1};
    }

    // A finger put down inside the part, moved by (dx, dy) a few pixels a
    // frame, and lifted there.
    void DragPart(cBugPlantingApp::ePart part, int32_t dx, int32_t dy) {
        const Gui::sWndPoint at = PartAt(part);
        int32_t x = at.x + 20;
        int32_t y = at.y + 20;
        const int32_t steps = std::max(std::abs(dx), std::abs(dy)) / kMoveStep + 1;
        mGame.TouchDown(x, y);
        mGame.RunFrames(1);
        for (int32_t i = 1; i <= steps; ++i) {
            mGame.TouchMove(x + dx * i / steps, y + dy * i / steps);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(x + dx, y + dy);
        // Long enough that the next finger is a touch of its own, not a
        // second tap of this one.
        mGame.RunFrames(12);
    }

    struct sDragTarget {
        cBugPlantingApp::ePart part;
        int32_t dy;
    };

    cMiniGameHarness mGame;
    cBugPlantingApp* mApp = nullptr;
    // The player's camera just before the game started.
    const cBaseCam* mCameraBefore = nullptr;
    sFixedVector mCameraPosition{};
    sFixedVector mViewAxis{};
};

const cMinigameCam* CurrentMinigameCam() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr ? dynamic_cast<const cMinigameCam*>(player->CamManager().GetCamera()) : nullptr;
}

int64_t CameraGap(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    const int64_t dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

TEST_F(BugPlantingGameTest, AMiniGameCameraGlidesBackAlongThePlayersViewForTheWholeGame) {
    const cMinigameCam* camera = CurrentMinigameCam();
    ASSERT_NE(camera, nullptr) << "the game puts its own camera in";
    EXPECT_NE(static_cast<const cBaseCam*>(camera), mCameraBefore);
    // From where the player's camera stood, back along its view by at most
    // ten units: the track stops where a wall is or the player's head
    // would go out of sight.
    constexpr int64_t kNear = 256 * 256;
    EXPECT_LE(CameraGap(camera->GetGlideStart(), mCameraPosition), kNear);
    const sFixedVector& start = camera->GetGlideStart();
    const sFixedVector& end = camera->GetGlideEnd();
    const int64_t tx = end.x - start.x;
    const int64_t ty = end.y - start.y;
    const int64_t tz = end.z - start.z;
    const int64_t along = (tx * mViewAxis.x + ty * mViewAxis.y + tz * mViewAxis.z) >> 12;
    EXPECT_LE(along, 0) << "backwards";
    EXPECT_GE(along, -10 * 4096 - 64) << "ten units at most";
    const int64_t cx = (ty * mViewAxis.z - tz * mViewAxis.y) >> 12;
    const int64_t cy = (tz * mViewAxis.x - tx * mViewAxis.z) >> 12;
    const int64_t cz = (tx * mViewAxis.y - ty * mViewAxis.x) >> 12;
    EXPECT_LE(cx * cx + cy * cy + cz * cz, kNear) << "straight along the view";
    mGame.RunFrames(30);
    ASSERT_EQ(CurrentMinigameCam(), camera);
    EXPECT_LE(CameraGap(camera->GetPosition(), camera->GetGlideEnd()), kNear) << "at the glide's end";

    // Played through, it stays the camera up to the report.
    const sDragTarget targets[] = {{cBugPlantingApp::kBody, -140}, {cBugPlantingApp::kSecondPart, -70},
                                   {cBugPlantingApp::kThirdPart, -70}, {cBugPlantingApp::kFourthPart, 70}};
    for (const sDragTarget& t : targets) DragPart(t.part, 0, t.dy);
    ASSERT_EQ(mApp->Step(), 5);
    mGame.Tap(150, 600);
    mGame.RunFrames(44);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(CurrentMinigameCam(), camera);
}

TEST_F(BugPlantingGameTest, TheFourDragsAndTheSwitchReportOnTheFortySecondFrameOfTheLight) {
    struct sDragCase {
        cBugPlantingApp::ePart part;
        int32_t dy;
        int16_t targetX;
        int16_t targetY;
    };
    const sDragCase drags[] = {
        {cBugPlantingApp::kBody, -140, 73, 517},
        {cBugPlantingApp::kSecondPart, -70, 161, 470},
        {cBugPlantingApp::kThirdPart, -70, 197, 486},
        {cBugPlantingApp::kFourthPart, 70, 215, 608},
    };
    for (int32_t i = 0; i < 4; ++i) {
        const sDragCase& d = drags[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(mApp->Step(), i);
        DragPart(d.part, 0, d.dy);
        EXPECT_EQ(PartAt(d.part).x, d.targetX);
        EXPECT_EQ(PartAt(d.part).y, d.targetY);
        // The last drag's lift is step 4's wait for every finger to be up.
        EXPECT_EQ(mApp->Step(), i < 3 ? i + 1 : 5);
    }
    EXPECT_EQ(PartAt(cBugPlantingApp::kSecondPart).x, 161) << "the pieces stay put once placed";
    EXPECT_TRUE(mApp->IsCoverShown());
    EXPECT_FALSE(mApp->IsLightShown());

    mGame.TouchDown(150, 600);
    for (int32_t frame = 0; frame < 5 && mApp->Step() != 6; ++frame) mGame.RunFrames(1);
    const uint32_t switchFrame = FrameCounter();
    mGame.TouchUp(150, 600);
    EXPECT_EQ(mApp->Step(), 6);
    EXPECT_FALSE(mApp->IsCoverShown());
    EXPECT_TRUE(mApp->IsLightShown());
    EXPECT_TRUE(mGame.Calls().empty());
    // The light's beep, asked for once as it comes on.
    int32_t beeps = 0;
    for (int32_t frame = 0; frame < 41; ++frame) {
        const uint32_t before = SoundEffectCount();
        mGame.RunFrames(1);
        if (SoundEffectCount() != before && LastSoundEffect().soundId == cBugPlantingApp::kBeepSound) ++beeps;
    }
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(mGame.Calls().empty());
    EXPECT_FALSE(mApp->IsFinished());
    mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().frame - switchFrame, 42u);
    EXPECT_EQ(mGame.Calls().front().appId, kAppId);
    EXPECT_TRUE(mApp->IsFinished());
    EXPECT_TRUE(mApp->EndsTaskOnClose());
    mGame.RunFrames(40);
    EXPECT_EQ(mGame.Calls().size(), 1u) << "told once";
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
}

// The fourth part's widened rectangle meets its target zone from its line
// start (the zone lies 60 to 80 below the target), so its first drag frame
// completes it and it is never let go short.
TEST_F(BugPlantingGameTest, TheSecondAndThirdPartsGoBackToTheirLineStartWhenLetGoShortTheBodyStays) {
    DragPart(cBugPlantingApp::kBody, 0, -60);
    EXPECT_EQ(mApp->Step(), 0);
    const int32_t bodyY = PartAt(cBugPlantingApp::kBody).y;
    EXPECT_LT(bodyY, 642) << "moved up its line";
    EXPECT_GT(bodyY, 517);
    mGame.RunFrames(15);
    EXPECT_EQ(PartAt(cBugPlantingApp::kBody).y, bodyY) << "the body stays where it is let go";
    DragPart(cBugPlantingApp::kBody, 0, -80);
    ASSERT_EQ(mApp->Step(), 1);

    struct sCase {
        cBugPlantingApp::ePart part;
        int32_t dy;
    };
    const sCase cases[] = {
        {cBugPlantingApp::kSecondPart, -25},
        {cBugPlantingApp::kThirdPart, -25},
    };
    const int32_t fullDrags[] = {-70, -70};
    for (int32_t i = 0; i < 2; ++i) {
        const sCase& c = cases[i];
        SCOPED_TRACE(i);
        const Gui::sWndPoint start = PartAt(c.part);
        DragPart(c.part, 0, c.dy);
        EXPECT_EQ(mApp->Step(), i + 1) << "short of the target";
        mGame.RunFrames(15);
        EXPECT_EQ(PartAt(c.part).x, start.x) << "back at its line start";
        EXPECT_EQ(PartAt(c.part).y, start.y);
        DragPart(c.part, 0, fullDrags[i]);
        EXPECT_EQ(mApp->Step(), i + 2);
    }
}

TEST_F(BugPlantingGameTest, TheStickPushedFullyAndBackCompletesEachDrag) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    const float pushes[] = {-1.0f, -1.0f, -1.0f, 1.0f};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        pad.axes[kControllerLeftY] = pushes[i];
        mGame.RunFrames(2);
        EXPECT_EQ(mApp->Step(), i) << "nothing until the stick comes back";
        pad.axes[kControllerLeftY] = 0.0f;
        mGame.RunFrames(2);
        // With no finger down, step 4 passes on to the switch at once.
        EXPECT_EQ(mApp->Step(), i < 3 ? i + 1 : 5);
        const auto part = static_cast<cBugPlantingApp::ePart>(i);
        EXPECT_EQ(PartAt(part).x, cBugPlantingApp::kDrags[static_cast<size_t>(i)].targetX);
        EXPECT_EQ(PartAt(part).y, cBugPlantingApp::kDrags[static_cast<size_t>(i)].targetY);
    }
    pad.buttons[kControllerA] = 1.0f;
    mGame.RunFrames(2);
    pad.buttons[kControllerA] = 0.0f;
    EXPECT_EQ(mApp->Step(), 6) << "confirm throws the switch";
}

// The hands that play it wherever a job or mission opens it: the parts
// drawn from where the screen shows them and the switch pressed; the game
// reports once and the screen goes.
TEST_F(BugPlantingGameTest, PlayedByTheHandsTheBugIsFittedReportedAndTheScreenGoes) {
    const cMiniGameHands hands = mGame.Hands();
    // Gone, the screen is not to be read again.
    const bool planted = hands.PlantBug();
    mApp = nullptr;
    ASSERT_TRUE(planted);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().appId, kAppId);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
}

}  // namespace
