/*
 * Takes over the HUD for a sonar ping and draws a ring that follows the radar's player arrow. The
 * constructor switches off the bars, the e-mail marker and the molotov stations and creates the
 * ring hidden; SetRadius decides its size and whether it is wanted, and Update moves it and hides
 * it under the pause menu. TearDown undoes the takeover, reached from DeInit or from the
 * destructor, whichever comes first.
 */
#include "gui/hud/SonarPingElement.h"

#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudApp.h"
#include "gui/map/Radar.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/worldapps/EmailStore.h"

namespace Gui {

namespace {

// Drawn whether the game runs or not, as the radar under it.
constexpr int32_t kDrawAlways = 1;

void SwitchMolotovStations(bool on) {
    if (cMolotovManager* manager = cMolotovManager::Current()) manager->SetActive(on);
}

}  // namespace

cSonarPingApp::cSonarPingApp(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height)
    : cHudAdditionalElement(id, owner, x, y, width, height) {
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) shortcut->SetEnabled(0, false);
    taskBar.SetEnabled(0, false);
    taskBar.SetVisible(false);
    taskBar.SetAlpha(0.0f);
    if (cButton* button = taskBar.PdaButton()) {
        button->SetVisible(true);
        button->SetAlpha(1.0f);
    }
    LoadSpriteFrames(OwnFrames(), kSpriteSet, 0);
    const auto frames = OwnFrames().Frames();
    // The frame stays null when the loaded set has fewer than four frames, which keeps the index
    // inside the span.
    const sSpriteFrame* frame = kRingFrame < static_cast<int32_t>(frames.size()) ? &frames[kRingFrame] : nullptr;
    mRing = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, 0, 0, kDrawAlways, kSpriteStyleNormal,
                                         nullptr, nullptr);
    if (mRing != nullptr) {
        mRing->SetLayer(kRingLayer, true);
        mRing->SetScaleFromFixed(0);
        mRing->SetVisible(false);
    }
    GetEmailStore().HideMarker();
    SwitchMolotovStations(false);
    Radar().SetFade(1.0f);
}

cSonarPingApp::~cSonarPingApp() { TearDown(); }

// Scale and wish are stored even without a ring. A radius of 95 gives 95 x 4096 / 190 = 2048, half
// size; a radius of 1 or less hides the ring.
void cSonarPingApp::SetRadius(int32_t radius) {
    mScale = static_cast<int32_t>(int64_t{radius} * 4096 / kFullRadius);
    mWanted = radius > 1 ? 1 : 0;
    if (mRing == nullptr) return;
    mRing->SetScaleFromFixed(mScale);
    mRing->SetVisible(mWanted != 0);
}

bool cSonarPingApp::IsRingShown() const { return mRing != nullptr && mRing->visible != 0; }

void cSonarPingApp::Update() {
    if (mRing == nullptr) return;
    if (const cSprite* marker = Radar().GetPlayerArrowSprite()) mRing->SetPosition(marker->x, marker->y);
    const cHudApp* hud = CurrentHudApp();
    const bool paused = hud != nullptr && hud->IsPauseMenuShown();
    mRing->SetVisible(mWanted != 0 && !paused);
}

void cSonarPingApp::DeInit() {
    TearDown();
    cHudAdditionalElement::DeInit();
}

// The flag makes a second call do nothing; otherwise the destructor, running after DeInit, would
// switch the bars and the HUD on again over whatever had changed them since. Clearing mRing makes
// later Update and SetRadius calls leave the sprite alone.
void cSonarPingApp::TearDown() {
    if (mTornDown != 0) return;
    mTornDown = 1;
    SpriteManager().DestroySprite(mRing, false);
    mRing = nullptr;
    Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
    SpriteManager().LoadDefaultPalette(1);
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) {
        shortcut->SetEnabled(1, false);
        shortcut->SetVisible(true);
        shortcut->SetAlpha(1.0f);
    }
    taskBar.SetEnabled(1, false);
    taskBar.SetVisible(true);
    taskBar.SetAlpha(1.0f);
    if (cHudApp* hud = CurrentHudApp()) {
        hud->SetVisible(true);
        hud->SetEnabled(1, false);
    }
    GetEmailStore().ShowMarker();
    SwitchMolotovStations(true);
}

}  // namespace Gui
