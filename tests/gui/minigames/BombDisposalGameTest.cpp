// Bomb disposal in the game on the sample data, started by its script
// command with the player in a vehicle: screws turned out by a circling
// finger, the view's pan, the panel's fall, the meter's needle over each
// wire, and cuts by stroke with their one report.

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdint>
#include <string>

#include "engine/peds/Player.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/pda/Pda.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cBombDisposalApp;

constexpr uint32_t kSeed = 64;
constexpr int32_t kAppId = cBombDisposalApp::kAppId;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRadius = 60;
// Degrees the finger goes round each frame. A finger that lands exactly on
// the grip's start angle passes it without a count, so no whole number of
// steps makes a turn.
constexpr int32_t kDegreesPerFrame = 23;

class BombDisposalGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartBombDisposalGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90));
        mApp = dynamic_cast<cBombDisposalApp*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
    }

    // The screen point the screw turns round: 25 right of and 5 below its
    // centre, where the view has moved it.
    void TurnCentre(int32_t screw, int32_t& x, int32_t& y) const {
        x = mApp->X() + cBombDisposalApp::kScrewCentres[static_cast<size_t>(screw)][0] + 25;
        y = mApp->Y() + cBombDisposalApp::kScrewCentres[static_cast<size_t>(screw)][1] + 5;
    }

    // A finger round the current screw from straight below it; positive
    // degrees go anticlockwise on the screen. lift: the finger goes up at
    // the end.
    void Circle(int32_t degrees, bool lift = true) {
        int32_t cx = 0;
        int32_t cy = 0;
        TurnCentre(mApp->CurrentScrew(), cx, cy);
        auto point = [&](int32_t angle, int32_t& x, int32_t& y) {
            const double a = angle * kPi / 180.0;
            x = cx + static_cast<int32_t>(std::lround(kRadius * std::sin(a)));
            y = cy + static_cast<int32_t>(std::lround(kRadius * std::cos(a)));
        };
        int32_t x = 0;
        int32_t y = 0;
        point(0, x, y);
        mGame.TouchDown(x, y);
        mGame.RunFrames(2);
        const int32_t step = degrees < 0 ? -kDegreesPerFrame : kDegreesPerFrame;
        for (int32_t angle = step; std::abs(angle) <= std::abs(degrees); angle += step) {
            point(angle, x, y);
            mGame.TouchMove(x, y);
            mGame.RunFrames(1);
        }
        if (lift) {
            mGame.TouchUp(x, y);
            mGame.RunFrames(12);
        }
    }

    void UndoAllScrews() {
        for (int32_t screw = 0; screw < cBombDisposalApp::kScrewCount; ++screw) {
            SCOPED_TRACE(testing::Message() << "screw " << screw << " app at " << mApp->X() << ", " << mApp->Y());
            ASSERT_EQ(mApp->CurrentScrew(), screw);
            Circle(720 + 2 * kDegreesPerFrame);
            ASSERT_TRUE(mApp->IsReleased(screw));
            // The view's pan to the next screw.
            mGame.RunFrames(70);
        }
    }

    void ReachWires() {
        UndoAllScrews();
        for (int32_t frame = 0; frame < 300 && mApp->Stage() != cBombDisposalApp::kWires; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(mApp->Stage(), cBombDisposalApp::kWires);
    }

    // A horizontal stroke through the wire's middle height, from x0 to x1.
    void Stroke(int32_t x0, int32_t x1, int32_t y) {
        mGame.TouchDown(x0, y);
        mGame.RunFrames(2);
        const int32_t step = x1 > x0 ? 10 : -10;
        for (int32_t x = x0 + step; step > 0 ? x <= x1 : x >= x1; x += step) {
            mGame.TouchMove(x, y);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(x1, y);
        mGame.RunFrames(12);
    }

    cMiniGameHarness mGame;
    cBombDisposalApp* mApp = nullptr;
};

TEST_F(BombDisposalGameTest, WholeTurnsCountAcrossGripsAndAPartTurnIsLostWithTheLift) {
    EXPECT_EQ(GetCurrentHelpText(), cBombDisposalApp::kScrewsHelp);
    Circle(-120);
    EXPECT_EQ(mApp->TurnCount(0), 0) << "clockwise from a fresh grip";
    EXPECT_EQ(mApp->ScrewAngle(), 0) << "held at its seat";

    Circle(360 + 120);
    EXPECT_EQ(mApp->TurnCount(0), 1);
    Circle(300);
    EXPECT_FALSE(mApp->IsReleased(0)) << "the earlier part turn was lost with the lift";
    EXPECT_EQ(mApp->TurnCount(0), 1) << "the whole turn is kept";
    Circle(360 + 2 * kDegreesPerFrame);
    EXPECT_TRUE(mApp->IsReleased(0)) << "the second whole turn";
    EXPECT_EQ(mApp->CurrentScrew(), 1);
}

TEST_F(BombDisposalGameTest, ReleasingAScrewPansTheViewEightPixelsAFramePerAxisAfterThirtyFrames) {
    Circle(720 + 2 * kDegreesPerFrame, false);
    ASSERT_TRUE(mApp->IsReleased(0));
    EXPECT_EQ(mApp->CurrentScrew(), 1);
    const int32_t startX = mApp->X();
    const int32_t delay = mApp->PanDelay();
    mGame.TouchUp(0, 0);
    mGame.RunFrames(delay);
    EXPECT_EQ(mApp->X(), startX) << "nothing moves during the delay";
    mGame.RunFrames(1);
    EXPECT_EQ(mApp->X(), startX - 8);
    mGame.RunFrames(1);
    EXPECT_EQ(mApp->X(), startX - 16);
}

TEST_F(BombDisposalGameTest, TheFourScrewsComeOutInOrderAndThePanelFallsToShowTheMeter) {
    EXPECT_TRUE(mApp->IsPanelShown());
    EXPECT_FALSE(mApp->IsMeterShown());
    ReachWires();
    EXPECT_FALSE(mApp->IsPanelShown());
    EXPECT_TRUE(mApp->IsMeterShown());
    EXPECT_EQ(GetCurrentHelpText(), cBombDisposalApp::kWiresHelp);
}

TEST_F(BombDisposalGameTest, TheNeedleSettlesByTheHeldWiresReadingAndACutIsReportedOnce) {
    ReachWires();
    const int32_t rest = 759;
    for (int32_t wire = 0; wire < cBombDisposalApp::kWireCount; ++wire) {
        SCOPED_TRACE(wire);
        const Gui::sWndRect r = mApp->WireRect(wire);
        // Select the wire, then hold it: the test runs while it is held.
        mGame.Tap(r.x + r.w / 2, r.y + r.h / 2);
        mGame.RunFrames(60);
        mGame.TouchDown(r.x + r.w / 2, r.y + r.h / 2);
        int32_t lastAmplitude = mApp->JitterAmplitude();
        for (int32_t frame = 0; frame < 150; ++frame) {
            mGame.RunFrames(1);
            const int32_t amplitude = mApp->JitterAmplitude();
            if (amplitude != lastAmplitude) {
                EXPECT_GE(lastAmplitude, 206) << "the jitter shrinks only while at least 206";
                lastAmplitude = amplitude;
            }
        }
        EXPECT_EQ(mApp->MeterState(), cBombDisposalApp::kMeterTesting);
        const int32_t swing = mApp->NeedleX() - mApp->X() - rest;
        // Near its wire's reading by now: the jitter is redrawn every 15
        // frames, still up to a pixel and a half at the last draw, and the
        // spring rings past each new value by as much again, so a few
        // pixels either way. The draws keep the reading itself in the live
        // or the dead wires' band.
        const int32_t reading = mApp->Reading(wire) >> 12;
        EXPECT_NEAR(swing, reading, 6);
        if (wire == mApp->LiveWire()) {
            EXPECT_GE(reading, 107);
            EXPECT_LE(reading, 122);
        } else {
            EXPECT_GE(reading, 21);
            EXPECT_LE(reading, 50);
        }
        mGame.TouchUp(r.x + r.w / 2, r.y + r.h / 2);
        mGame.RunFrames(60);
    }
    EXPECT_TRUE(mGame.Calls().empty()) << "holding cuts nothing";

    const int32_t wrong = (mApp->LiveWire() + 1) % cBombDisposalApp::kWireCount;
    const Gui::sWndRect w = mApp->WireRect(wrong);
    Stroke(w.x - 30, w.x + w.w + 30, w.y - 40);
    EXPECT_TRUE(mApp->IsWireCut(wrong)) << "a stroke above the wire cuts it when it spans the width";
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_FALSE(IsBombDefused());

    const Gui::sWndRect live = mApp->WireRect(mApp->LiveWire());
    Stroke(live.x + live.w + 30, live.x - 30, live.y + live.h / 2);
    EXPECT_TRUE(IsBombDefused());
    EXPECT_EQ(mGame.Calls().size(), 1u) << "no second report";
    EXPECT_FALSE(mApp->IsFinished()) << "the script ends the game";
}

TEST_F(BombDisposalGameTest, AShortOrSteepStrokeCutsNothingAndACutUnderAFadeIsNotReported) {
    ReachWires();
    const Gui::sWndRect r = mApp->WireRect(mApp->LiveWire());
    Stroke(r.x + 5, r.x + 35, r.y + 10);
    mGame.TouchDown(r.x - 30, r.y);
    mGame.RunFrames(2);
    mGame.TouchMove(r.x + r.w + 30, r.y + 200);
    mGame.RunFrames(3);
    mGame.TouchUp(r.x + r.w + 30, r.y + 200);
    mGame.RunFrames(12);
    EXPECT_FALSE(mApp->IsWireCut(mApp->LiveWire()));

    cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    player->ScreenFade(0).FadeOut(600, true, true);
    ASSERT_TRUE(player->ScreenFade(0).IsActive());
    Stroke(r.x - 30, r.x + r.w + 30, r.y + r.h / 2);
    EXPECT_TRUE(mApp->IsWireCut(mApp->LiveWire()));
    EXPECT_TRUE(IsBombDefused());
    EXPECT_TRUE(mGame.Calls().empty()) << "a cut under the fade is not reported";
}

TEST_F(BombDisposalGameTest, SpritesOutsideTheDepthStripAreNotDrawn) {
    mGame.SetDrawing(eDrawing::kDrawn);
    Circle(720 + 2 * kDegreesPerFrame);
    ASSERT_TRUE(mApp->IsReleased(0));
    mGame.RunFrames(70);
    ASSERT_EQ(mApp->X(), -245) << "panned to the second screw";
    // Screw 3's sprite (layer 2) now stands left of the strip, wire 3's
    // (layer 4) inside it.
    const int32_t outsideX = mApp->X() + cBombDisposalApp::kScrewCentres[2][0] + 12;
    const int32_t outsideY = mApp->Y() + cBombDisposalApp::kScrewCentres[2][1] + 12;
    const Gui::sWndRect wire = mApp->WireRect(2);
    const int32_t insideX = wire.x + wire.w / 2;
    const int32_t insideY = wire.y + wire.h / 2;

    mGame.RunFrames(1);
    const std::array<uint8_t, 4> outsideMasked = mGame.PixelAt(outsideX, outsideY);
    const std::array<uint8_t, 4> insideMasked = mGame.PixelAt(insideX, insideY);
    Pda().SetDrawPostMask(0);
    Pda().SetCustomPassMask(0);
    mGame.RunFrames(1);
    const std::array<uint8_t, 4> outsideWhole = mGame.PixelAt(outsideX, outsideY);
    const std::array<uint8_t, 4> insideWhole = mGame.PixelAt(insideX, insideY);
    Pda().SetDrawPostMask(60);
    Pda().SetCustomPassMask(48);

    EXPECT_NE(outsideMasked, outsideWhole) << "the screw shows only without the strip";
    EXPECT_EQ(insideMasked, insideWhole) << "inside the strip the wire is drawn";
}

}  // namespace
