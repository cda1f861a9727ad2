// The molotov bench through the mini-games' harness, started by its script
// command: buying a can, the fade and the scroll, pouring over the funnel,
// the rag pushed in, stowing, the close button and the molotovs given as
// the screen closes; too little cash, free mode, the carrying limit, the
// bench variant, and the hands the play-throughs make molotovs with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cMolotovApp;

// Plays the bench by simulated touches and controller readings, moving time on only by running
// frames, and reads the outcome from the app, the player's cash and weapons and the calls recorded
// by the harness. Open brings the screen up, Buy goes on from it to the first bottle, and MakeOne
// takes a bench waiting in kFill through one whole molotov. Each wait has a frame limit, so a
// state that does not come fails the test instead of hanging it. The expected cash figures all
// start from the 1000 that SetUp leaves the player with.
constexpr uint32_t kSeed = 105;
constexpr int32_t kFrameLimit = 600;
// Frames run after a touch changes, so that the app has handled it before the test looks or
// touches again.
constexpr int32_t kSeen = 2;
constexpr int32_t kMolotov = 21;

class MolotovGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        // Adding the difference makes the cash exactly 1000 whatever the player began with: from
        // 250 it adds 750, from 1400 it adds -400.
        Player().AddMoney(1000 - Player().Cash());
        // A manager is made only when none is current. Making one has to make it the current one
        // too, because the next line uses Current() without a null check.
        if (cMolotovManager::Current() == nullptr) mOwnManager = std::make_unique<cMolotovManager>();
        cMolotovManager::Current()->SetMiniGameOption(0);
    }
    void TearDown() override {
        // The manager can outlive the fixture, so a free-mode option left at 1 would reach the
        // next test. TearDown also runs after a failed SetUp, when there may be no manager yet.
        if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetMiniGameOption(0);
    }

    static cPlayer& Player() { return *PlayerTable().Current(); }
    // Null when no app is current or when it is some other app, so callers check it before use.
    static cMolotovApp* App() { return dynamic_cast<cMolotovApp*>(Pda().GetCurrentApp()); }

    cMolotovApp* Open(int32_t bench = 0) {
        const bool started = mGame.StartGame([bench](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartMolotovGame(handle, bench);
        });
        // Null covers both failures: the script command refused the game, or the app was not
        // current within 90 frames.
        if (!started || !mGame.RunUntilApp(cMolotovApp::kAppId, 90)) return nullptr;
        return App();
    }

    bool RunUntilState(const cMolotovApp& app, int32_t state, int32_t limit = kFrameLimit) {
        // The state is checked before a frame is run, so a state already reached costs no frame,
        // and the loop stops on the first frame that shows it. A state that came and went before
        // the call is missed.
        for (int32_t frame = 0; frame < limit && app.GameState() != state; ++frame) mGame.RunFrames(1);
        return app.GameState() == state;
    }

    // A touch at a point of the app's own layout, wherever it has scrolled.
    void Down(const cMolotovApp& app, int32_t x, int32_t y) {
        // The offset is read afresh for each touch because the layout scrolls. With an offset of
        // -155, layout y 350 is touched at screen y 195.
        mGame.TouchDown(x + app.Offset().x, y + app.Offset().y);
        mGame.RunFrames(kSeen);
    }
    void Move(const cMolotovApp& app, int32_t x, int32_t y) {
        mGame.TouchMove(x + app.Offset().x, y + app.Offset().y);
        mGame.RunFrames(kSeen);
    }
    void Up(const cMolotovApp& app, int32_t x, int32_t y) {
        mGame.TouchUp(x + app.Offset().x, y + app.Offset().y);
        mGame.RunFrames(kSeen);
    }

    // The small can bought and the bench ready for the first bottle.
    cMolotovApp* Buy() {
        cMolotovApp* app = Open();
        if (app == nullptr) return nullptr;
        mGame.Tap(540, 300);
        mGame.RunFrames(kSeen);
        // A refused purchase also ends here as null, after the full 600 frames, since the state
        // then never gets to kFill.
        return RunUntilState(*app, cMolotovApp::kFill) ? app : nullptr;
    }

    // The can tilted over the funnel until the bottle is full, set upright,
    // the rag dropped in and pushed down twice.
    void MakeOne(cMolotovApp& app) {
        Down(app, 800, 350);
        ASSERT_TRUE(app.IsShown(cMolotovApp::kCanTilted)) << "grabbed, the can tilts";
        Move(app, 550, 350);
        // Holding the can still is enough to pour, so the loop only runs frames. The bottle counts
        // as full only above kFullFill, hence <= here and the strict check after it.
        for (int32_t frame = 0; frame < kFrameLimit && app.Fill() <= cMolotovApp::kFullFill; ++frame) {
            mGame.RunFrames(1);
        }
        ASSERT_GT(app.Fill(), cMolotovApp::kFullFill);
        // The can is carried back off the funnel before it is let go, and only then is the rag
        // state awaited.
        Move(app, 800, 350);
        Up(app, 800, 350);
        ASSERT_TRUE(RunUntilState(app, cMolotovApp::kRag, 10));
        EXPECT_TRUE(app.IsShown(cMolotovApp::kFilledBottle));

        Down(app, 850, 620);
        ASSERT_TRUE(app.IsShown(cMolotovApp::kRagHeld));
        Move(app, 400, 600);
        EXPECT_TRUE(app.IsShown(cMolotovApp::kRagFirstPush)) << "dropped into the bottle";
        Up(app, 400, 600);
        // Both pushes are made in one touch, 25 units each: y 560 to 585 shows the second push,
        // and 585 to 610 finishes the rag. Lifting the finger between them is not needed.
        Down(app, 450, 560);
        Move(app, 450, 585);
        EXPECT_TRUE(app.IsShown(cMolotovApp::kRagSecondPush));
        Move(app, 450, 610);
        mGame.RunFrames(1);
        Up(app, 450, 610);
    }

    cMiniGameHarness mGame;
    std::unique_ptr<cMolotovManager> mOwnManager;
};

TEST_F(MolotovGameTest, ASmallCanIsBoughtPouredIntoABottleAndTheMolotovIsGivenAsTheBenchCloses) {
    cMolotovApp* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GameState(), cMolotovApp::kShop);
    mGame.Tap(540, 300);
    mGame.RunFrames(kSeen);
    EXPECT_EQ(Player().Cash(), 900);
    EXPECT_EQ(app->CanSize(), 1333);
    EXPECT_EQ(app->Price(), 100);
    EXPECT_NE(app->GameState(), cMolotovApp::kShop);
    EXPECT_TRUE(Player().ScreenFade(0).IsActive()) << "fading to black";
    // The limit of 120 frames has to cover the fade and the scroll together.
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kBottleIn, 120));
    EXPECT_EQ(app->Offset().y, -155) << "the screen rose while it was black";
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kFill, 20));

    ASSERT_NO_FATAL_FAILURE(MakeOne(*app));
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kStow, 10));
    EXPECT_EQ(app->MolotovCount(), 1);
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kBottleIn, 12)) << "stowed in 10 frames, then the next bottle";

    // Tapped in screen coordinates, without the layout offset that Down, Move and Up add.
    mGame.Tap(976, 50);
    mGame.RunFrames(kSeen);
    EXPECT_TRUE(app->IsBenchClosed());
    EXPECT_EQ(app->GameState(), cMolotovApp::kEnd);
    // A window id of 0 means the text has not been created yet.
    for (int32_t frame = 0; frame < kFrameLimit && app->WindowId(cMolotovApp::kFirstResultText) == 0; ++frame) {
        mGame.RunFrames(1);
    }
    EXPECT_NE(app->WindowId(cMolotovApp::kSecondResultText), 0);
    EXPECT_NE(app->ResultOverlay().State(), Gui::cMiniGameResultTextHelper::kIdle);
    EXPECT_TRUE(mGame.Calls().empty()) << "heard once the overlay is done";
    for (int32_t frame = 0; frame < kFrameLimit && mGame.Calls().empty(); ++frame) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
    // The extra frames would bring out a second report, and they give the screen time to go.
    mGame.RunFrames(30);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EXPECT_NE(Pda().GetCurrentAppId(), cMolotovApp::kAppId);
    const cWeaponInventory& weapons = Player().GetWeaponInventory();
    // Stays 0 when no slot holds the weapon, so the check below fails for a missing molotov as
    // well as for a wrong count.
    int32_t ammo = 0;
    for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
        if (weapons.GetWeaponTypeInSlot(slot) == kMolotov) ammo = weapons.GetAmmoInSlot(slot);
    }
    EXPECT_EQ(ammo, 1) << "the one molotov made";
}

TEST_F(MolotovGameTest, TooLittleCashRefusesTheCanWithASoundAndTheHelp) {
    // Leaves 99, one short of the small can's price of 100.
    Player().SubtractMoney(Player().Cash() - 99);
    cMolotovApp* app = Open();
    ASSERT_NE(app, nullptr);
    // Requests are numbered from 1, so those after this count belong to the tap: with 7 before and
    // 9 after, the loop reads 8 and 9.
    const uint32_t before = SoundEffectCount();
    mGame.Tap(540, 300);
    mGame.RunFrames(kSeen);
    std::vector<int32_t> sounds;
    for (uint32_t n = before + 1; n <= SoundEffectCount(); ++n) {
        if (const sSoundEffectRequest* request = SoundEffectRequestAt(n)) sounds.push_back(request->soundId);
    }
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), cMolotovApp::kNoCashSound), sounds.end());
    EXPECT_EQ(app->GameState(), cMolotovApp::kShop);
    EXPECT_EQ(Player().Cash(), 99);
    EXPECT_GT(app->HintTimer(), 80);
}

TEST_F(MolotovGameTest, TheShopSellsTheSmallAndMediumCansAndFreeModeOnlyTheLargeOneForNothing) {
    struct sCase {
        bool free;
        int32_t x;
        bool bought;
        int16_t size;
        int32_t cash;
    };
    // The x values pick the can: 501 and 540 lie on the small one, 650 on the medium one, which
    // costs 150, and 750 on the large one. The last three rows show that each mode refuses the
    // other's cans and leaves size and cash untouched.
    const std::vector<sCase> cases{
        {false, 501, true, 1333, 900},
        {false, 650, true, 2666, 850},
        {false, 750, false, 0, 1000},
        {true, 540, false, 0, 1000},
        {true, 750, true, 4000, 1000},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.free ? "free " : "") << c.x);
        // An earlier case may have spent money, so each one starts from 1000 again.
        Player().AddMoney(1000 - Player().Cash());
        cMolotovManager::Current()->SetMiniGameOption(c.free ? 1 : 0);
        cMolotovApp* app = Open();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->IsFreeMode(), c.free);
        mGame.Tap(c.x, 300);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(app->GameState() != cMolotovApp::kShop, c.bought);
        EXPECT_EQ(app->CanSize(), c.size);
        EXPECT_EQ(Player().Cash(), c.cash);
        // The screen is ended and given 30 frames to go, so that the next Open does not take the
        // old app for the new one.
        EndPdaMiniGame();
        mGame.RunFrames(30);
    }
}

TEST_F(MolotovGameTest, AtTheCarryingLimitTheFirstMolotovEndsTheGameWithTheFullTexts) {
    // Starts the player at the weapon's own maximum, so the first molotov made already meets the
    // limit.
    Player().GiveWeapon(kMolotov, GetWeaponInfo(kMolotov).maxAmmo, true);
    cMolotovApp* app = Buy();
    ASSERT_NE(app, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeOne(*app));
    // No close button is tapped here: the bench goes to kEnd by itself, where below the limit it
    // would bring in the next bottle.
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kEnd, 20));
    EXPECT_TRUE(app->IsCarryingFull());
    for (int32_t frame = 0; frame < kFrameLimit && app->WindowId(cMolotovApp::kFirstResultText) == 0; ++frame) {
        mGame.RunFrames(1);
    }
    EXPECT_NE(app->WindowId(cMolotovApp::kFirstResultText), 0);
    EXPECT_NE(app->WindowId(cMolotovApp::kSecondResultText), 0);
}

TEST_F(MolotovGameTest, TheControllerBuysPoursSetsTheCanBackAndFinishesTheMolotov) {
    // Held by reference: what is written to the reading is what the following frames see.
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    cMolotovApp* app = Open();
    ASSERT_NE(app, nullptr);
    // A button the bench does not use hands the play to the controller.
    pad.buttons[kControllerY] = 1.0f;
    mGame.RunFrames(2);
    pad.buttons[kControllerY] = 0.0f;
    mGame.RunFrames(1);
    // One frame down and two up, so that each call counts as a separate press.
    const auto press = [&](int32_t button) {
        pad.buttons[static_cast<size_t>(button)] = 1.0f;
        mGame.RunFrames(1);
        pad.buttons[static_cast<size_t>(button)] = 0.0f;
        mGame.RunFrames(2);
    };
    press(kControllerA);
    EXPECT_EQ(Player().Cash(), 900) << "the small can, selected first";
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kFill, 120));

    // Carried left over the funnel the can tilts and pours.
    pad.axes[kControllerLeftX] = -1.0f;
    mGame.RunFrames(30);
    pad.axes[kControllerLeftX] = 0.0f;
    EXPECT_TRUE(app->IsShown(cMolotovApp::kCanTilted));
    // The stick is centred by now, and the can goes on pouring where it was left.
    for (int32_t frame = 0; frame < kFrameLimit && app->Fill() <= cMolotovApp::kFullFill; ++frame) mGame.RunFrames(1);
    ASSERT_GT(app->Fill(), cMolotovApp::kFullFill);
    press(kControllerA);
    ASSERT_TRUE(RunUntilState(*app, cMolotovApp::kRag, 10));

    pad.axes[kControllerLeftX] = -1.0f;
    for (int32_t frame = 0; frame < 60 && !app->IsShown(cMolotovApp::kRagFirstPush); ++frame) mGame.RunFrames(1);
    pad.axes[kControllerLeftX] = 0.0f;
    EXPECT_TRUE(app->IsShown(cMolotovApp::kRagFirstPush)) << "carried into the bottle";
    mGame.RunFrames(2);
    // One hold of three frames does the work of both downward pushes in the touch version.
    pad.axes[kControllerLeftY] = 1.0f;
    mGame.RunFrames(3);
    pad.axes[kControllerLeftY] = 0.0f;
    EXPECT_EQ(app->MolotovCount(), 1);
    press(kControllerB);
    EXPECT_TRUE(app->IsBenchClosed()) << "the cancel button closes the bench";
}

TEST_F(MolotovGameTest, ABenchVariantOutsideTheThreeCountsAsTheFirst) {
    // Values outside 0 to 2 fall back to 0 and are not clamped to the nearest: 3 gives 0, not 2.
    for (const auto& [bench, variant] : std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {1, 1}, {3, 0}, {-1, 0}}) {
        SCOPED_TRACE(bench);
        cMolotovApp* app = Open(bench);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->BenchVariant(), variant);
        EndPdaMiniGame();
        mGame.RunFrames(30);
    }
}

// The hands that play it wherever a mission or a station opens the bench:
// the can the shop has for him bought (on a mission's bench the free
// large one), as many molotovs made as asked and the bench closed; the
// game reports once, the screen goes and he carries them.
TEST_F(MolotovGameTest, PlayedByTheHandsTheMolotovsAskedForAreMadeAndGivenAsTheScreenGoes) {
    struct sCase {
        bool free;
        int32_t wanted;
        int32_t cash;
    };
    const std::vector<sCase> cases{{false, 1, 900}, {true, 5, 1000}};
    const auto carried = [] {
        const cWeaponInventory& weapons = Player().GetWeaponInventory();
        for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
            if (weapons.GetWeaponTypeInSlot(slot) == kMolotov) return weapons.GetAmmoInSlot(slot);
        }
        return 0;
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.free ? "free, " : "") << c.wanted << " wanted");
        Player().AddMoney(1000 - Player().Cash());
        cMolotovManager::Current()->SetMiniGameOption(c.free ? 1 : 0);
        // Molotovs stay with the player between cases, so only the difference is compared: the
        // second case starts with 1 and should end with 6, which is 5 made.
        const int32_t before = carried();
        const size_t calls = mGame.Calls().size();
        ASSERT_NE(Open(), nullptr);
        // Has to return only after the game has reported, because the call count is checked next
        // without running another frame.
        EXPECT_TRUE(mGame.Hands().MakeMolotovs(c.wanted));
        ASSERT_EQ(mGame.Calls().size(), calls + 1);
        EXPECT_TRUE(mGame.Calls().back().passed);
        EXPECT_NE(Pda().GetCurrentAppId(), cMolotovApp::kAppId);
        EXPECT_EQ(carried() - before, c.wanted);
        EXPECT_EQ(Player().Cash(), c.cash);
        mGame.RunFrames(30);
    }
}

}  // namespace
