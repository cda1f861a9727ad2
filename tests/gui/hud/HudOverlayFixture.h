#pragma once
// The HUD overlay on a 1024 x 768 screen with one player, without GL: the
// sprites exist without frames (no sprite set is loaded), so what the tests
// read is their state, not pixels. The HUD-bars setting starts on.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudAnswers.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/peds/PlayerTestSupport.h"

// A ped the player can take down.
class cTakedownPed final : public cPed {
public:
    cTakedownPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class HudOverlayTest : public ::testing::Test {
protected:
    static constexpr int32_t kScreenWidth = 1024;
    static constexpr int32_t kScreenHeight = 768;

    void SetUp() override {
        SetViewSize(kScreenWidth, kScreenHeight);
        SetDeviceIdiom(eHostIdiom::Phone);
        CreatePlayerPools();
        CreateSpritePool();
        Init2DHeap(k2DHeapSize);
        mPlayer = &PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
        SetBarsSetting(true);
        Pda().SetCurrentApp(nullptr);
        HudOverlay::Init();
        HudOverlay::SetLockMode(0);
    }

    void TearDown() override {
        HudOverlay::Shutdown();
        Pda().SetCurrentApp(nullptr);
        mPeds.clear();
        DestroyPlayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every sprite given back";
        Shutdown2DHeap();
        SetBarsSetting(false);
        ClearView();
    }

    // Bit 7 of byte 14 of the save record's code section.
    static void SetBarsSetting(bool on) {
        uint8_t& byte = GetSaveCodeData()[14];
        byte = static_cast<uint8_t>(on ? byte | 0x80 : byte & ~0x80);
    }

    void Frames(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) HudOverlay::Update(mPlayer);
    }

    cPed* NewPed() {
        mPeds.push_back(std::make_unique<cTakedownPed>());
        return mPeds.back().get();
    }

    static bool Blinking(const cSprite* sprite) { return sprite != nullptr && (sprite->blink & 0x80) != 0; }
    static bool Shown(const cSprite* sprite) { return sprite != nullptr && sprite->visible != 0; }

    cPlayer* mPlayer = nullptr;
    std::vector<std::unique_ptr<cTakedownPed>> mPeds;
    // The engine's and the scripts' requests reach this overlay, and the
    // HUD's own counters, bars and text boxes.
    Gui::cHudOverlayAnswers mOverlayAnswers;
    cSeamRegistration<iHudOverlay> mOverlayRegistration{mOverlayAnswers};
    Gui::cHudCounterAnswers mCounterAnswers;
    cSeamRegistration<iHudCounters> mCounterRegistration{mCounterAnswers};
    Gui::cHudBarAnswers mBarAnswers;
    cSeamRegistration<iHudBars> mBarRegistration{mBarAnswers};
    cHudTextBoxAnswers mTextBoxAnswers;
    cSeamRegistration<iHudTextBoxes> mTextBoxRegistration{mTextBoxAnswers};
};
