#include "gui/hud/HudApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ai/PromptText.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/DragonDanceElement.h"
#include "gui/hud/Hud.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/hud/SonarPingElement.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/MessageBox.h"
#include "gui/window/SpriteWindow.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace Gui {

namespace {

// Screens whose way back leaves the PDA layer transparent at first.
constexpr int32_t kDarkReturnApps[] = {56, 57, 61, 62, 63, 64, 65, 68, 69, 71,
                                       74, 75, 76, 77, 80, 82, 85, 87, 88};
constexpr int32_t kDeathArrestAppId = 17;
constexpr int32_t kVigilanteAppId = 51;
constexpr int32_t kMenuSideLastId = 59;
constexpr int32_t kMiniGameSwitchId = 58;
constexpr uint32_t kBackIconOffset = 100u << 16;  // (0, 100)
constexpr int32_t kPauseLabelText = 281;
constexpr int32_t kQuitTitleText = 487;
constexpr int32_t kQuitGameText = 871;
constexpr int32_t kQuitMissionText = 904;
constexpr int32_t kTutorialObjectiveText = 889;
constexpr int32_t kTutorialFlashMode = 4;
constexpr int32_t kFlashPeriod = 12;
constexpr uint32_t kInputDelayFrames = 20;
constexpr int32_t kResumeAction = 37;
constexpr uint16_t kQuitButton = 1u << 11;
constexpr int32_t kClickSlack = 10;
constexpr float kMenuTextScale = 1.5f;
constexpr int32_t kMenuX = 959;
constexpr int32_t kMenuY = 69;
constexpr int32_t kQuitX = 65;
constexpr int32_t kQuitY = 65;
constexpr int32_t kLabelX = 110;
constexpr int32_t kLabelBox = 256;
constexpr int32_t kMoneyBoxWidth = 1008;
constexpr int32_t kMoneyBoxHeight = 64;
constexpr int32_t kMoneyLayer = 2;
constexpr int32_t kMeasureWidth = 1024;
constexpr int32_t kLargestMeasured = 10000000;
constexpr int16_t kParamedicDeadline = 301;
constexpr int32_t kGlowSize = 32;
constexpr int32_t kGlowFrame = 121;
constexpr int32_t kGlowFadeBase = 9;
constexpr float kGlowFullFrames = 30.0f;
constexpr uint16_t kQuarterTurn = 0x4000;
constexpr int32_t kTexelSpan = 2048;
constexpr int32_t kGlBlendOne = 1;
constexpr int32_t kGlSrcAlpha = 0x0302;
constexpr int32_t kGlOneMinusSrcAlpha = 0x0303;

bool IsIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
bool InRange(int32_t id, int32_t lo, int32_t hi) { return id >= lo && id <= hi; }

// The fade-in's screens: fading in with the whole HUD (alpha to the PDA
// too), with the HUD set alone, or not at all.
bool FadesInWhole(int32_t id) {
    return IsIn(id, {17, 43, 51, 52, 82, 85, 87, 88}) || InRange(id, 54, 58) || InRange(id, 60, 65) ||
           InRange(id, 67, 69) || InRange(id, 71, 80);
}
bool FadesInHudSet(int32_t id) { return IsIn(id, {0, 16, 18, 32, 33, 34, 36, 41, 42}) || InRange(id, 26, 29); }
bool FadesOutHudSet(int32_t id) { return IsIn(id, {0, 18, 34}); }
bool FadesOutWhole(int32_t id) {
    return IsIn(id, {17, 51, 52, 80, 82, 85, 87, 88}) || InRange(id, 54, 58) || InRange(id, 61, 65) ||
           InRange(id, 67, 69) || InRange(id, 71, 78);
}

cPlayer* CurrentPlayer() { return PlayerTable().Current(); }

const uint16_t* MainText(uint32_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }

int32_t TextWidth(const uint16_t* text, int32_t font) {
    if (text == nullptr) return 0;
    return static_cast<int32_t>(MeasureText(text, kMeasureWidth, font, 0, 0xFFFF) & kTextWidthMask);
}

int32_t CountDigits(int32_t value) {
    int64_t v = value < 0 ? -int64_t{value} : value;
    int32_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// The quit question of the pause menu fires the script's quit callback,
// which the PDA keeps among its element callbacks once a script sets it.
bool IsQuitCallbackSet() { return HasHudQuitCallback(); }
void FireQuitCallback() { FireHudQuitCallback(); }

}  // namespace

int32_t HudMargin() { return HalfExtraWidth(); }

cHudApp* CurrentHudApp() {
    const cPda& pda = Pda();
    if (pda.GetCurrentAppId() != cPda::kHudAppId) return nullptr;
    return dynamic_cast<cHudApp*>(pda.GetCurrentApp());
}

cHudAdditionalElement* CurrentHudElement() {
    const cHudApp* hud = CurrentHudApp();
    return hud != nullptr ? hud->GetElement() : nullptr;
}

cHudApp::cHudApp() : cPdaApp(cPda::kHudAppId, kChildCapacity) { SetFeatDisplayEnabled(true); }

cHudApp::~cHudApp() {
    mMoney.Release();
    DestroyElement();
    SetFeatDisplayEnabled(false);
}

int32_t cHudApp::ElementKind() const { return mElement != nullptr ? mElement->Kind() : -1; }

// --- queries of the others ---

bool cHudApp::AcceptsWorldTouch() {
    const cHudApp* hud = CurrentHudApp();
    if (hud == nullptr || hud->mElement == nullptr) return true;
    if (hud->mElement->Kind() == cHudAdditionalElement::kWeaponSelect) {
        return static_cast<const cHudWeaponSelect*>(hud->mElement)->State() == 0;
    }
    return hud->mPauseMenuShown == 0;
}

bool cHudApp::IsWeaponSelectOpen() {
    const cHudApp* hud = CurrentHudApp();
    if (hud == nullptr || hud->mElement == nullptr) return false;
    if (hud->mElement->Kind() != cHudAdditionalElement::kWeaponSelect) return false;
    return static_cast<const cHudWeaponSelect*>(hud->mElement)->State() > 1;
}

void cHudApp::OnWeaponChanged() {
    cHudApp* hud = CurrentHudApp();
    if (hud == nullptr || hud->ElementKind() != cHudAdditionalElement::kWeaponSelect) return;
    static_cast<cHudWeaponSelect*>(hud->mElement)->OnWeaponChanged();
}

void cHudApp::OnParamedicEvent() {
    cHudApp* hud = CurrentHudApp();
    if (hud == nullptr || hud->ElementKind() != cHudAdditionalElement::kParamedic) return;
    // Without a patient aboard a crash is no cardiac arrest (nor its end).
    if (auto* monitor = static_cast<cParamedicApp*>(hud->mElement); monitor->HasPatient()) monitor->SetArrest(true);
}

void cHudApp::ReloadPalettes() {
    cHudApp* hud = CurrentHudApp();
    Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenBottom, kBgPalette);
    SpriteManager().LoadPalette(1, kSpritePalette);
    if (hud == nullptr) return;
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    hud->mHealth.Update(player->GetHealth(), kMaxBarValue, true, true);
    const int32_t armour = (player->Flags() & cPlayer::kFlagArmourBonus) != 0 ? player->GetArmour() << 1
                                                                               : player->GetArmour();
    hud->mArmour.Update(armour, kMaxBarValue, false, true);
}

void cHudApp::ToggleGpsRoute() {
    cGpsRoute& route = Radar().Route();
    if (route.NodeCount() == 0) return;
    if (route.IsShown()) {
        route.SetShown(0);
        return;
    }
    route.SetShown(1);
    if (route.IsDestinationMarked() && route.CurrentTarget() == -1) Radar().SetDestinationOnMap(true);
}

void cHudApp::TogglePauseMenu() {
    cHudApp* hud = CurrentHudApp();
    if (hud == nullptr) return;
    if (hud->mPauseMenuShown != 0) {
        hud->ClosePauseMenu();
    } else {
        hud->OpenPauseMenu();
        hud->mPauseOpenedThisFrame = 1;
    }
}

// --- life cycle ---

bool cHudApp::Init() {
    cPda& pda = Pda();
    cTaskBar& taskBar = TaskBar();
    const int32_t left = pda.PreviousAppId();
    if (std::find(std::begin(kDarkReturnApps), std::end(kDarkReturnApps), left) != std::end(kDarkReturnApps)) {
        pda.SetAlpha(0.0f);
    }
    taskBar.SetBackButtonIconOffset(kBackIconOffset);
    taskBar.SetBackButtonVisible(false);
    taskBar.ResetPdaButtonIcon();
    taskBar.SetVisible(true);

    const bool made = cPdaApp::Init();

    Gfx2d::cBgManager& bg = Gfx2d::BgManager();
    bg.LoadDefaultPalette(Gfx2d::kScreenBottom);
    bg.LoadPalette(Gfx2d::kScreenBottom, kBgPalette);
    SpriteManager().LoadDefaultPalette(0);
    SpriteManager().LoadDefaultPalette(1);
    SpriteManager().LoadPalette(1, kSpritePalette);
    PlayerPromptText().SetAllowed(true);
    SetBackgroundStyle(0);

    if (TradeMgr().IsDealActive()) TradeMgr().EndDeal();

    // The frames' textures come through the sprite texture table.
    if (!LoadSpriteFrames(mHudFrames, kHudSpriteSet, 0)) Trace("HUD: %s not loaded", kHudSpriteSet);

    mHealth.Init(SHudBarPalette::kHealthRow, HudOverlay::HealthBar());
    mArmour.Init(SHudBarPalette::kArmourRow, HudOverlay::ArmourBar());
    if (const cPlayer* player = CurrentPlayer()) {
        mHealth.Update(player->GetHealth(), kMaxBarValue, false, false);
        mArmour.Update(player->GetArmour(), kMaxBarValue, false, false);
    }

    taskBar.SetEnabled(1, false);
    cShortcutBar* shortcut = taskBar.ShortcutBar();
    if (shortcut != nullptr) {
        shortcut->SetEnabled(1, false);
        shortcut->Show();
    }
    taskBar.ShowMailButton(true);
    const cPlayer* player = CurrentPlayer();
    const bool pdaButton = !Game().IsPaused() && !pda.IsSmallScreenMode() &&
                           (player == nullptr || !player->IsInputLocked()) &&
                           (pda.GetCurrentAppId() == cPda::kHudAppId || pda.GetCurrentAppId() < 0);
    taskBar.UpdatePdaButton(pdaButton);
    if (shortcut != nullptr) shortcut->Show();

    Radar().StartupFromPDA(this, pda.HudElementMode() == cHudAdditionalElement::kSonarPing ? cRadar::kModeSonar
                                                                                          : cRadar::kModeHud,
                           true);

    mMoneyWindowId = 0;
    mMoney.Init(kMoneyChangeFont, kMoneyX, kMoneyY, MoneyChangeDisplay::kModeRightOfFigure);
    UpdateMoney();

    BuildElement();

    HudOverlay::SetVisible(true);
    UpdateRadarWantedState();

    taskBar.ClearBackLatched();
    taskBar.ClearBackDepth();
    taskBar.SetBackButtonVisible(false);

    if (IsLetterboxUp()) mFadeDirection = 1;
    if (const cPlayer* p = CurrentPlayer()) {
        if (const cBaseCam* camera = GetPlayerCamera(p->PadIndex())) Radar().SetRotation(-camera->GetHeading());
    }
    mMoneySlide = kMoneyHidden;
    return made;
}

void cHudApp::BuildElement() {
    const int32_t mode = Pda().HudElementMode();
    cHudAdditionalElement* made = nullptr;
    const uint8_t id = GetFreeChildId();
    switch (mode) {
        case cHudAdditionalElement::kWeaponSelect:
            made = new cHudWeaponSelect(id, this, 0, 0, cPda::kDesignWidth, cPda::kDesignHeight);
            break;
        case cHudAdditionalElement::kParamedic:
            // It places itself.
            made = new cParamedicApp(id, this, 100, 50);
            break;
        case cHudAdditionalElement::kSonarPing:
            made = new cSonarPingApp(id, this, 148, 96, 96, 40);
            break;
        case cHudAdditionalElement::kDragonDance:
            DestroyElement();
            // It spans the whole screen itself.
            made = new cDragonDanceApp(id, this);
            break;
        default:
            // The PDA refuses any other mode, so an element from before
            // stays in use.
            return;
    }
    if (made == nullptr) return;
    DestroyElement();
    mElement = made;
    mOwnsElement = 1;
    AddChild(mElement);
}

void cHudApp::DestroyElement() {
    if (mElement == nullptr) return;
    if (HasChildArray()) RemoveChild(mElement);
    if (mOwnsElement != 0) {
        mElement->DeInit();
        delete mElement;
    }
    mElement = nullptr;
    mOwnsElement = 0;
}

void cHudApp::DeInit() {
    cPdaApp::DeInit();
    PlayerPromptText().SetAllowed(false);
    DestroyElement();
    mHealth.bar = nullptr;
    mArmour.bar = nullptr;

    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) {
        shortcut->ClearIcons();
        shortcut->SetEnabled(0, false);
    }
    mHudFrames.Release();
    if (mMoneyWindowId != 0) RemoveChildById(mMoneyWindowId);
    mMoneyWindowId = 0;
    Radar().ShutdownFromPDA();

    SpriteManager().LoadDefaultPalette(1);
    Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
    Gfx2d::BgManager().ResetOrderTable();

    cPda& pda = Pda();
    const int32_t next = pda.GetNextAppId();
    // An id without an app builds nothing, so it keeps the model too.
    if (next <= kMenuSideLastId && !IsIn(next, {cPda::kHudAppId, kDeathArrestAppId, kMiniGameSwitchId}) &&
        cPda::AppMemoryModel(next) >= 0) {
        pda.SetMemoryModel(cPda::kMenuModel);
    }
    taskBar.SetBackButtonVisible(true);
    if (pda.TutorialId() > 3) {
        if (cPlayer* player = PlayerTable().Get(0)) player->CamManager().SetLetterbox(0, -1);
        if (pda.TutorialId() == 4) {
            HUDText::ClearHelp();
            HUDText::ClearObjective();
        }
    }
    pda.SetAlpha(1.0f);
}

void cHudApp::RequestClose() {
    if (ElementKind() == cHudAdditionalElement::kWeaponSelect) {
        auto* select = static_cast<cHudWeaponSelect*>(mElement);
        if (select->State() != 0) select->Close();
    }
    cPdaApp::RequestClose();
    if (cShortcutBar* shortcut = TaskBar().ShortcutBar()) shortcut->Hide();
}

// --- per frame ---

void cHudApp::Update() {
    UpdatePausePad();

    if (IsLetterboxUp()) {
        SetAlpha(0.0f);
        mLetterboxHidden = 1;
    } else if (mLetterboxHidden != 0) {
        SetAlpha(1.0f);
        mLetterboxHidden = 0;
    }

    cReplayMgr& replay = ReplayMgr();
    if (replay.IsReplayMode() && !replay.IsRunActive()) replay.StartRun();

    cPda& pda = Pda();
    if (pda.IsRestartRequested()) {
        const cPlayer* first = PlayerTable().Get(0);
        if (first == nullptr || first->ScreenFade(1).Level() < cScreenFade::kFullLevel) {
            pda.SetRestartRequested(false);
            Game().SetNoPdaOnSuspend(false);
        }
    }

    if (pda.TutorialId() >= 4) {
        UpdatePdaTutorial();
    } else {
        UpdateRadarWantedState();
    }

    UpdateBars();

    bool reloaded = false;
    UpdateElementMode(reloaded);
    if (reloaded) return;

    if (const cPlayer* player = CurrentPlayer()) {
        if (const cBaseCam* camera = GetPlayerCamera(player->PadIndex())) Radar().SetRotation(-camera->GetHeading());
    }
    cContainerWnd::Update();
    UpdateMoney();
}

void cHudApp::UpdateBars() {
    mHealth.bar = HudOverlay::HealthBar();
    mArmour.bar = HudOverlay::ArmourBar();
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    mHealth.Update(player->GetHealth(), kMaxBarValue, true, false);
    int32_t armour = player->GetArmour();
    if ((player->Flags() & cPlayer::kFlagArmourBonus) != 0) armour <<= 1;
    mArmour.Update(armour, kMaxBarValue, false, false);
}

void cHudApp::UpdateElementMode(bool& reloaded) {
    cPda& pda = Pda();
    if (ElementKind() != pda.HudElementMode()) {
        pda.LoadApp(cPda::kHudAppId);
        reloaded = true;
        return;
    }
    if (ElementKind() != cHudAdditionalElement::kParamedic) return;
    auto* paramedic = static_cast<cParamedicApp*>(mElement);
    auto* patient = dynamic_cast<cPed*>(PatientEntity());
    if (patient != nullptr) {
        paramedic->SetPatientState(true);
        if (pda.ParamedicCounter() >= kParamedicDeadline) patient->SetHealth(0);
    } else {
        paramedic->SetPatientState(false);
    }
}

void cHudApp::UpdateRadarWantedState() {
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    const cWanted& wanted = player->Wanted();
    int32_t state = 5;
    if (wanted.State() == cWanted::kStateSuspended || wanted.GetRawLevel() == 0) {
        state = 0;
    } else if (wanted.GetEffectiveLevel() <= 1) {
        state = wanted.IsPoliceActive() ? 5 : 1;
    }
    Radar().SetFlashMode(state, kFlashPeriod);
}

bool cHudApp::MoneyTextAllowed() const {
    if (IsBigMessageOnScreen()) return false;
    if (mElement == nullptr) return true;
    if (mElement->Kind() == cHudAdditionalElement::kWeaponSelect) {
        return static_cast<const cHudWeaponSelect*>(mElement)->State() == 0;
    }
    return mPauseMenuShown == 0;
}

void cHudApp::UpdateMoney() {
    cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    if (player->Cash() == player->ShownCash()) {
        mMoneySlide = static_cast<uint8_t>(std::min<int32_t>(mMoneySlide + kMoneySlideStep, kMoneyHidden));
    } else {
        mMoneySlide = static_cast<uint8_t>(std::max<int32_t>(mMoneySlide - kMoneySlideStep, 0));
    }
    const bool allowed = MoneyTextAllowed();
    const int32_t y = kMoneyY - mMoneySlide;
    if (allowed && player->Cash() != player->ShownCash()) {
        if (mMoneyWindowId != 0) RemoveChildById(mMoneyWindowId);
        uint16_t number[24];
        const uint16_t* text = MoneyFigureText(player->ShownCash(), number);
        mMoneyWindowId = AddTextWindow(text, kMoneyFont, kMoneyX, y, 0, kMoneyBoxWidth, kMoneyBoxHeight, 0, 0);
        if (auto* window = static_cast<cSpriteWindow*>(GetChildById(mMoneyWindowId))) {
            if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, kMoneyLayer);
        }
    }
    if (mMoneyWindowId == 0) return;

    // Measured on a number of the same digit count, so that the change text
    // keeps still while the digits roll.
    const int32_t digits = CountDigits(player->ShownCash());
    int32_t measured = 0;
    if (digits > 1) {
        measured = 1;
        for (int32_t i = 1; i < digits && measured < kLargestMeasured; ++i) measured *= 10;
    }
    uint16_t sample[24];
    const int32_t width = TextWidth(MoneyFigureText(measured, sample), kMoneyFont);
    mMoney.SetX(kMoneyX + width);
    mMoney.Update(allowed && mMoneySlide == 0, mMoneySlide == 0);
    if (auto* window = static_cast<cSpriteWindow*>(GetChildById(mMoneyWindowId))) {
        if (cSprite* sprite = window->GetSprite()) sprite->SetPosition(kMoneyX, y);
    }
}

void cHudApp::PostUpdate() {
    if (mFadeDirection == 0) return;
    SetAlpha(mAlpha + static_cast<float>(mFadeDirection) * 0.1f);
}

void cHudApp::SetAlpha(float alpha) {
    mAlpha = alpha;
    if (mAlpha <= 0.0f) {
        mAlpha = 0.0f;
        mFadeDirection = 0;
    } else if (mAlpha >= 1.0f) {
        mAlpha = 1.0f;
        mFadeDirection = 0;
    }
    cContainerWnd::SetAlpha(mAlpha);
    Radar().SetFade(mAlpha);
    TouchControlLayer::SetControlsAlpha(mAlpha);
    cPda& pda = Pda();
    pda.SetAlpha(mAlpha);
    cTaskBar& taskBar = TaskBar();
    taskBar.SetAlpha(mAlpha);
    if (cButton* button = taskBar.PdaButton()) button->SetAlpha(mAlpha);
    pda.SetClockAlpha(mAlpha);
}

void cHudApp::SetHudSetAlpha(float alpha) const {
    // The children without touching the app's own alpha record.
    const_cast<cHudApp*>(this)->cContainerWnd::SetAlpha(alpha);
    Radar().SetFade(alpha);
    TouchControlLayer::SetControlsAlpha(alpha);
    cTaskBar& taskBar = TaskBar();
    if (cContainerWnd* holder = taskBar.SmallHolder()) holder->SetAlpha(alpha);
    if (cButton* mail = taskBar.MailButton()) mail->SetAlpha(alpha);
}

cHudApp::eEntryFade cHudApp::EntryFade(int32_t previousAppId) {
    if (FadesInWhole(previousAppId)) return kFadeWhole;
    if (FadesInHudSet(previousAppId)) return kFadeHudSet;
    return kNoFade;
}

void cHudApp::OnStart() {
    cPda& pda = Pda();
    const int32_t previous = pda.PreviousAppId();
    const cPlayer* first = PlayerTable().Get(0);
    const cPlayer* player = CurrentPlayer();
    bool faded = false;
    if (first != nullptr) {
        const cScreenFade& fade = first->ScreenFade(0);
        faded = fade.IsActive() || fade.Level() >= cScreenFade::kFullLevel;
    }
    if (previous == kVigilanteAppId && pda.GetTransitionKind() != cPda::kNoTransition) faded = true;
    const cReplayMgr& replay = ReplayMgr();
    const bool replayWaiting = replay.IsReplayMode() && !replay.IsRunActive();
    // A death or arrest opens its screen only once this switch is over, and
    // lifts the cover itself: held back for a cover that no fade is moving,
    // the HUD would keep the two waiting on each other for ever.
    const bool coverStays = first != nullptr && !first->ScreenFade(0).IsActive() &&
                            !first->ScreenFade(1).IsActive() && first->ScreenFade(0).Level() >= cScreenFade::kFullLevel;
    const bool respawnWaits =
        player != nullptr && player->RespawnSequence().IsRunning() && player->RespawnSequence().step == 0;
    const bool deathScreenWaits = coverStays && respawnWaits;
    // So would an input lock that nothing lifts before the respawn (one a
    // mission's end left): the death or arrest screen comes first.
    const bool lockHolds = player != nullptr && player->IsInputLocked() && !respawnWaits;
    if (lockHolds || (faded && !replayWaiting && !deathScreenWaits)) {
        SetHudSetAlpha(0.0f);
        mHiddenAtStart = 1;
        return;
    }

    cRenderTarget& target = Renderer().Target();
    if (previous != kDeathArrestAppId && target.IsCreated()) target.Destroy();
    const float alpha = static_cast<float>(mFadeFrame) / static_cast<float>(kFadeFrames);
    switch (EntryFade(previous)) {
        case kFadeWhole:
            if (IsLetterboxUp()) {
                SetHudSetAlpha(alpha);
            } else {
                SetAlpha(alpha);
            }
            break;
        case kFadeHudSet:
            SetHudSetAlpha(alpha);
            break;
        case kNoFade:
            // Hidden while the screen was covered or the input locked (the
            // auto-save picker's way back leaves a cover): an entry without
            // a fade shows the HUD set at once, radar and all.
            if (mHiddenAtStart != 0) SetHudSetAlpha(1.0f);
            SetState(kRunning);
            return;
    }
    pda.SetSmallScreenMode(false);
    if (++mFadeFrame > kFadeFrames) {
        mFadeFrame = 0;
        SetState(kRunning);
    }
}

void cHudApp::OnClosed() {
    cPda& pda = Pda();
    const int32_t next = pda.GetNextAppId();
    const float alpha = 1.0f - static_cast<float>(mFadeFrame) / static_cast<float>(kFadeFrames);
    if (FadesOutHudSet(next)) {
        if (mAlpha > 0.0f) {
            SetHudSetAlpha(alpha);
            TaskBar().SetAlpha(alpha);
        }
    } else if (FadesOutWhole(next)) {
        if (mAlpha > 0.0f) SetAlpha(IsLetterboxUp() ? 0.0f : alpha);
    }
    ++mFadeFrame;
    const cShortcutBar* shortcut = TaskBar().ShortcutBar();
    const bool shortcutDone = shortcut == nullptr || shortcut->SlideState() == cShortcutBar::kHidden;
    if (!shortcutDone || mFadeFrame < kFadeFrames + 1) return;
    SetState(kClosed);
    if (IsIn(next, {0, 18, 34, kVigilanteAppId})) {
        Renderer().Target().Create(static_cast<int32_t>(GetScreenWidth()), static_cast<int32_t>(GetScreenHeight()));
        Renderer().Target().SetFlags(true, false);
        pda.SetCapturedFrameShown(true);
        pda.SetSmallScreenMode(true);
    }
}

// --- input ---

void cHudApp::InputUpdate(int32_t slot) {
    // The paramedic monitor takes its touch slot first.
    if (ElementKind() == cHudAdditionalElement::kParamedic && slot >= 0 && slot < cTouchState::kSlotCount) {
        static_cast<cParamedicApp*>(mElement)->OnTouchSlot(TouchState().Slot(slot));
    }
    cContainerWnd::InputUpdate(slot);
}

void cHudApp::OnTouchBegin(GuiEvent& event) {
    cPdaApp::OnTouchBegin(event);
    if (Pda().HudElementMode() == cHudAdditionalElement::kDragonDance && mElement != nullptr) {
        mElement->OnTouchBegin(event);
    }
}

void cHudApp::OnDragEnd(GuiEvent& event) {
    cPdaApp::OnDragEnd(event);
    if (Pda().HudElementMode() == cHudAdditionalElement::kDragonDance && mElement != nullptr) {
        mElement->OnDragEnd(event);
    }
}

void cHudApp::OnDrag(GuiEvent& event) {
    cPdaApp::OnDrag(event);
    if (Pda().HudElementMode() == cHudAdditionalElement::kDragonDance && mElement != nullptr) {
        mElement->OnDrag(event);
    }
}

namespace {

// Whether the screen point lies on the sprite's rectangle, centred on its
// position, widened by slack on every side.
bool HitsSprite(const cWnd* window, int32_t x, int32_t y, int32_t slack) {
    const auto* spriteWindow = dynamic_cast<const cSpriteWindow*>(window);
    const cSprite* sprite = spriteWindow != nullptr ? spriteWindow->GetSprite() : nullptr;
    if (sprite == nullptr || sprite->frame == nullptr) return false;
    const int32_t halfW = (sprite->frame->width + 1) / 2 + slack;
    const int32_t halfH = (sprite->frame->height + 1) / 2 + slack;
    return x >= sprite->x - halfW && x < sprite->x + halfW && y >= sprite->y - halfH && y < sprite->y + halfH;
}

}  // namespace

void cHudApp::OnClick(GuiEvent& event) {
    if (mElement != nullptr && ElementKind() == cHudAdditionalElement::kDragonDance) mElement->OnClick(event);
    if (mPauseMenuShown == 0) {
        cPdaApp::OnClick(event);
        return;
    }
    const sWndPoint origin = GetAbsolutePosition();
    const int32_t x = event.touch.x + origin.x;
    const int32_t y = event.touch.y + origin.y;
    if (mResumeButtonId != 0 && HitsSprite(GetChildById(mResumeButtonId), x, y, kClickSlack)) {
        PlaySoundEffect(kMenuSound, kMenuSoundVolume);
        ClosePauseMenu();
        return;
    }
    if (mMissionQuitButtonId != 0 && HitsSprite(GetChildById(mMissionQuitButtonId), x, y, kClickSlack) &&
        TaskBar().IsWeaponSelectLockActive() && !Pda().IsMessageBoxShown()) {
        PlaySoundEffect(kMenuSound, kMenuSoundVolume);
        OpenQuitMissionQuestion();
        return;
    }
    if (mQuitButtonId != 0 && HitsSprite(GetChildById(mQuitButtonId), x, y, 0)) {
        PlaySoundEffect(kMenuSound, kMenuSoundVolume);
        if (IsQuitCallbackSet()) OpenQuitQuestion();
    }
}

void cHudApp::UpdatePausePad() {
    if (mPauseMenuShown != 0 && mPauseOpenedThisFrame == 0) {
        if (const cMainPad* pad = cMainPad::Get(0)) {
            if (pad->ControlMap().IsJustPressed(kResumeAction)) {
                PlaySoundEffect(kMenuSound, kMenuSoundVolume);
                ClosePauseMenu();
                Pda().SetInputDelay(kInputDelayFrames);
            } else if ((pad->State().justPressed & kQuitButton) != 0) {
                PlaySoundEffect(kMenuSound, kMenuSoundVolume);
                if (mMissionQuitButtonId != 0) {
                    OpenQuitMissionQuestion();
                } else if (mQuitButtonId != 0) {
                    OpenQuitQuestion();
                }
            }
        }
    }
    mPauseOpenedThisFrame = 0;
}

void cHudApp::OpenQuitMissionQuestion() {
    Pda().ShowMessage(kMessageBoxYesNo, MainText(kQuitTitleText), MainText(kQuitMissionText),
                      &cHudApp::OnQuitMissionAnswer, 0);
}

void cHudApp::OpenQuitQuestion() {
    Pda().ShowMessage(kMessageBoxYesNo, MainText(kQuitTitleText), MainText(kQuitGameText), &cHudApp::OnQuitAnswer,
                      0);
}

namespace {

bool AnsweredYes() {
    const cMessageBox* box = TaskBar().MessageBox();
    return box != nullptr && box->mResult == cMessageBox::kResultLeft;
}

}  // namespace

void cHudApp::OnQuitMissionAnswer(uint64_t /*value*/) {
    if (!AnsweredYes()) return;
    Game().SetPaused(false, true);
    EndMission(false, 1, 0);
    Pda().SetInputEnabled(false);
    GetScriptPlayer(0).SetControlLock(0, 1);
    Game().SetNoPdaOnSuspend(true);
    if (cHudApp* hud = CurrentHudApp()) hud->ClosePauseMenu();
    TaskBar().SetVisible(true);
    Radar().SetFade(1.0f);
}

void cHudApp::OnQuitAnswer(uint64_t /*value*/) {
    if (!AnsweredYes()) return;
    if (cHudApp* hud = CurrentHudApp()) hud->ClosePauseMenu();
    Game().SetPaused(false, false);
    Pda().SetInputDelay(kInputDelayFrames);
    FireQuitCallback();
}

void cHudApp::OpenPauseMenu() {
    mPauseMenuShown = 1;
    Game().SetPaused(true, false);
    cPda& pda = Pda();
    pda.SetInputDelay(kInputDelayFrames);
    Radar().SetTapsEnabled(false);
    cTaskBar& taskBar = TaskBar();
    if (cButton* mail = taskBar.MailButton()) mail->SetEnabled(0, false);
    if (cButton* button = taskBar.PdaButton()) button->SetEnabled(0, false);
    taskBar.SetVisible(false);
    taskBar.SetWeaponSelectLock(true);
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) shortcut->SetEnabled(0, false);
    SetAlpha(0.0f);
    pda.SetAlpha(1.0f);

    const int32_t margin = HudMargin();
    const float oldScale = SetTextScale(kMenuTextScale);
    const auto frame = [this](int32_t n) -> const sSpriteFrame* {
        return n < mHudFrames.Count() ? &mHudFrames.Frames()[static_cast<size_t>(n)] : nullptr;
    };
    const auto button = [&](int32_t n, int32_t x, int32_t y) -> uint8_t {
        const sSpriteFrame* image = frame(n);
        const int32_t w = image != nullptr ? image->width + 1 : 0;
        const int32_t h = image != nullptr ? image->height + 1 : 0;
        return AddSpriteWindow(image, x, y, 1, w, h, 0);
    };
    mResumeButtonId = button(kResumeFrame, kMenuX + margin, kMenuY);
    const bool sonar = pda.HudElementMode() == cHudAdditionalElement::kSonarPing;
    if (taskBar.IsWeaponSelectLockActive()) {
        mMissionQuitButtonId = button(kQuitFrame, kQuitX - margin, kQuitY);
        if (auto* window = static_cast<cSpriteWindow*>(GetChildById(mMissionQuitButtonId))) {
            if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, 1);
        }
    } else if (!sonar) {
        mQuitButtonId = button(kQuitFrame, kQuitX - margin, kQuitY);
    }
    if (taskBar.IsWeaponSelectLockActive() || !sonar) {
        mPauseLabelId = AddTextWindow(MainText(kPauseLabelText), 0, kLabelX - margin, kQuitY, 1, kLabelBox,
                                      kLabelBox, 0, 0);
    }
    for (const uint8_t id : {mResumeButtonId, mMissionQuitButtonId, mQuitButtonId}) {
        if (cWnd* window = GetChildById(id)) window->SetAlpha(1.0f);
    }
    SetTextScale(oldScale);
}

void cHudApp::ClosePauseMenu() {
    mPauseMenuShown = 0;
    Game().SetPaused(false, false);
    Radar().SetTapsEnabled(true);
    cTaskBar& taskBar = TaskBar();
    if (cButton* mail = taskBar.MailButton()) mail->SetEnabled(1, false);
    if (cButton* button = taskBar.PdaButton()) button->SetEnabled(1, false);
    taskBar.SetVisible(true);
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) {
        shortcut->SetEnabled(1, false);
        shortcut->SetVisible(true);
    }
    SetAlpha(1.0f);
    for (uint8_t* id : {&mResumeButtonId, &mMissionQuitButtonId, &mQuitButtonId, &mPauseLabelId}) {
        if (*id != 0) RemoveChildById(*id);
        *id = 0;
    }
}

void cHudApp::UpdatePdaTutorial() {
    cPda& pda = Pda();
    if (pda.TutorialId() != 4) return;
    cTaskBar& taskBar = TaskBar();
    if (pda.TutorialStep() == 0) {
        TouchControlLayer::SetControlsAlpha(0.0f);
        HudOverlay::SetVisible(false);
        taskBar.SetMailHold(true);
        Game().SetNoPdaOnSuspend(true);
        PrintObjective(kTutorialObjectiveText, 0, true);
        Radar().SetFlashMode(kTutorialFlashMode, kFlashPeriod);
        taskBar.SetEnabled(0, false);
        if (cButton* button = taskBar.PdaButton()) {
            button->SetEnabled(0, false);
            if (cSprite* icon = button->GetIconSprite()) icon->style = 1;
        }
        if (cButton* radar = taskBar.RadarButton()) radar->SetEnabled(1, false);
        if (mElement != nullptr) mElement->SetEnabled(0, false);
        pda.SetTutorialStep(1);
    } else if (pda.TutorialStep() == 10) {
        taskBar.SetMailHold(false);
        HUDText::ClearObjective();
        if (cPlayer* player = PlayerTable().Get(0)) player->CamManager().SetLetterbox(0, -1);
        HudOverlay::SetVisible(true);
        pda.StartTutorial(3);
        Game().SetNoPdaOnSuspend(false);
        if (cPdaHelpManager* help = pda.HelpManager()) help->ShowHelpButton(true);
    }
}

// --- drawing ---

void cHudApp::Draw(int32_t layer) {
    if (layer == 3 && mPauseMenuShown != 0) {
        const int32_t margin = HudMargin();
        Pda().DrawBlackQuad(kPauseDim, -margin, 0, cPda::kDesignWidth + margin, cPda::kDesignHeight);
    }
    if (layer == 0) {
        Radar().Draw(0);
        DrawGlowMarker();
    }
    if (mElement != nullptr) mElement->Draw(layer);
    cContainerWnd::Draw(layer);
}

void cHudApp::DrawGlowMarker() const {
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr || player->IsInputLocked()) return;
    const cPlayerCamManager& cameras = player->CamManager();
    const cBaseCam* camera = cameras.GetCamera();
    if (camera == nullptr) return;
    const int32_t hidden = camera->GetOccludedFrames();
    if (hidden < kGlowMinFrames) return;
    const cEntity* vehicle = player->GetVehicle();
    const cEntity& carrier = vehicle != nullptr ? *vehicle : static_cast<const cEntity&>(*player);
    int32_t sx = 0;
    int32_t sy = 0;
    if (!cameras.WorldToScreen(carrier.GetPosition(), sx, sy)) return;
    const sSpriteFrame* frame = TaskBar().GetSharedSpriteFrame(kGlowFrame);
    if (frame == nullptr) return;

    const auto angle =
        static_cast<uint16_t>(camera->GetHeading() - static_cast<uint16_t>(carrier.GetHeading()) - kQuarterTurn);
    const float turn = static_cast<float>(angle) * (6.28318530718f / 65536.0f);
    const float c = std::cos(turn) * (kGlowSize / 2.0f);
    const float s = std::sin(turn) * (kGlowSize / 2.0f);
    const auto at = [&](float dx, float dy, int16_t u, int16_t v) {
        return cGlVtx2dPT{static_cast<int16_t>(sx + dx * c - dy * s), static_cast<int16_t>(sy + dx * s + dy * c), u,
                          v};
    };
    const cGlVtx2dPT quad[4] = {at(-1, -1, 0, 0), at(1, -1, kTexelSpan, 0), at(-1, 1, 0, kTexelSpan),
                                at(1, 1, kTexelSpan, kTexelSpan)};
    const float a = static_cast<float>(std::min(hidden - kGlowFadeBase, 30)) / kGlowFullFrames;
    cGlInterface& gl = GetGlInterface();
    gl.Flush();
    gl.SetBlendFunc(kGlSrcAlpha, kGlBlendOne);
    gl.SetColor(1.0f, 1.0f, 1.0f, a);
    for (int32_t i = 0; i < 2; ++i) gl.AddStripPT(quad, 4, frame->textureId);
    gl.Flush();
    gl.SetBlendFunc(kGlSrcAlpha, kGlOneMinusSrcAlpha);
}

}  // namespace Gui
