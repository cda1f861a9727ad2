// The HUD's markers over the world on the sample city at mvk's 1024 x 768
// view, where the world is drawn zoomed about the middle of the screen: a
// killed ped's takedown icon starts where the ped is shown.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/TakedownHud.h"
#include "tests/game/FreeWorldTest.h"
#include "tests/game/ScriptedRun.h"

namespace {

// The level whose takedown display shows three slots.
constexpr int32_t kWantedLevel = 3;
constexpr int32_t kSettleFrames = 10;
constexpr int32_t kLookFrames = 600;
constexpr int32_t kIconFrames = 5;
// Off the middle by this much at least in the design space, a place the
// camera's own view puts well nearer the middle.
constexpr int32_t kOffMiddle = 160;
// The icon is kept this far inside the screen's edges.
constexpr int32_t kEdge = 16;
constexpr int32_t kWithin = 2;

// A living ped of the world on foot, not the player, shown on the screen
// well off its middle and inside the icon's edges; null when none is.
cPed* PedShownOffTheMiddle(const cPlayer& player) {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << 0); entity != nullptr; entity = walk.Next()) {
        cPed* ped = EntityCast<cPed>(entity);
        if (ped == nullptr || ped == &player || !ped->IsAlive() || ped->GetVehicle() != nullptr) continue;
        int32_t x = 0;
        int32_t y = 0;
        if (!player.CamManager().WorldToScreen(ped->GetPosition(), x, y)) continue;
        if (x < kEdge || x > 1024 - kEdge || y < kEdge || y > 768 - kEdge) continue;
        if (std::abs(x - 512) + std::abs(y - 384) >= kOffMiddle) return ped;
    }
    return nullptr;
}

using HudMarkersGameTest = FreeWorldTest;

TEST_F(HudMarkersGameTest, AKilledPedsTakedownIconStartsWhereThePedIsShown) {
    ASSERT_GT(ComputeProjectionScale(), 2.0f) << "the world is drawn zoomed";
    mPlayer->Wanted().SetLevel(kWantedLevel, false, true);
    for (int32_t frame = 0; frame < kSettleFrames; ++frame) mRun.RunFrame();
    Gui::cTakedownHud* takedown = HudOverlay::Takedown();
    ASSERT_NE(takedown, nullptr);
    ASSERT_EQ(takedown->State(), Gui::cTakedownHud::kShown);

    cPed* ped = nullptr;
    for (int32_t frame = 0; frame < kLookFrames && ped == nullptr; ++frame) {
        mRun.RunFrame();
        ped = PedShownOffTheMiddle(*mPlayer);
    }
    ASSERT_NE(ped, nullptr) << "no ped of the world came into view";
    ped->OnDamaged({.attacker = mPlayer, .amount = 1000, .damageKind = kDamageBullet, .ignoresFriendship = 1});
    ASSERT_FALSE(ped->IsAlive()) << "the shot killed";
    ASSERT_EQ(takedown->State(), Gui::cTakedownHud::kFlyingIn) << "the kill was the player's";
    const cSprite* icon = nullptr;
    for (int32_t frame = 0; frame < kIconFrames && icon == nullptr; ++frame) {
        mRun.RunFrame();
        const cSprite* flying = takedown->FlyingIcon();
        if (flying != nullptr && flying->visible != 0) icon = flying;
    }
    ASSERT_NE(icon, nullptr) << "no icon flew for the kill";

    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(mPlayer->CamManager().WorldToScreen(ped->GetPosition(), x, y));
    EXPECT_NEAR(icon->x, x, kWithin);
    EXPECT_NEAR(icon->y, y, kWithin);
    int32_t viewX = 0;
    int32_t viewY = 0;
    ASSERT_TRUE(mPlayer->CamManager().GetCamera()->WorldToScreen(ped->GetPosition(), viewX, viewY));
    EXPECT_GT(std::abs(icon->x - viewX) + std::abs(icon->y - viewY), kOffMiddle / 3)
        << "not where the camera's unzoomed view has it";
}

}  // namespace
