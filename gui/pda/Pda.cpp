#include "gui/pda/Pda.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "engine/ai/AppTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/VigilanteApp.h"
#include "gui/pda/DesktopEx.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/MessageBox.h"
#include "gui/window/WidgetBar.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptState.h"

namespace Gui {

namespace {

constexpr int32_t kNoApp = -1;
constexpr int32_t kDesktopId = 0;
constexpr int32_t kDeathArrestId = 17;
constexpr int32_t kAutoSaveSelectId = 31;
constexpr int32_t kReplayId = 35;
constexpr int32_t kLastQueueingAppId = 51;
constexpr int32_t kFirstReturningId = 52;
constexpr int32_t kDummyId = 88;
// Requests for these only record the next app: no transition runs.
constexpr int32_t kNoTransitionIds[] = {39, 40};

// The busy spinner: frame 2 of the PDA set at the small screen's centre,
// turning 1820 angle units a frame, fading by 0.1 a frame up to 0.5.
constexpr int32_t kSpinnerFrame = 2;
constexpr int32_t kSpinnerX = 240;
constexpr int32_t kSpinnerY = 160;
constexpr uint16_t kSpinnerTurn = static_cast<uint16_t>(-1820);
constexpr float kSpinnerAlphaStep = 0.1f;
constexpr float kSpinnerShownAlpha = 0.5f;
constexpr int32_t kSpinnerIdle = 0;
constexpr int32_t kSpinnerFadingIn = 1;
constexpr int32_t kSpinnerFadingOut = 2;

// The clock and day labels at the top right, in sprite layer 1.
constexpr int32_t kLabelLayer = 1;
constexpr int32_t kClockX = 952;
constexpr int32_t kDayX = 880;
constexpr int32_t kLabelY = 20;
constexpr int32_t kClockWidth = 1012;
constexpr int32_t kDayWidth = 70;
constexpr int32_t kLabelFont = 0;
constexpr int32_t kDayTextBase = 241;
constexpr float kLabelCreateScale = 1.25f;
constexpr uint8_t kAlarmBlinkPeriod = 6;
constexpr int16_t kAlarmSound = 820;
constexpr int32_t kAlarmVolume = 64;
constexpr int32_t kAlarmPriority = 4;
constexpr int32_t kDaysPerWeek = 7;

// The controller pointer: frame 121 of the always-loaded set at twice its
// size; green while the controller's button presses, blue otherwise.
constexpr int32_t kPointerFrame = 121;
constexpr int32_t kPointerScale = 8192;
constexpr uint32_t kPointerColour = 0xFF0000FFu;
constexpr uint32_t kPointerPressedColour = 0xFF00FF00u;

// Deferred actions.
constexpr int32_t kActionSelectWeapon = 1;
constexpr int32_t kActionPreviousWeapon = 2;
constexpr int32_t kActionNextWeapon = 3;
constexpr int32_t kActionSpecialOrAim = 4;
constexpr int32_t kActionSteer = 5;
constexpr int32_t kActionFadeOut = 8;
constexpr int32_t kActionFadeIn = 9;
constexpr int32_t kActionRequestByte = 10;
constexpr int32_t kSpecialActionClasses[] = {7, 6, 37};

bool IsNoTransitionId(int32_t id) {
    return std::find(std::begin(kNoTransitionIds), std::end(kNoTransitionIds), id) != std::end(kNoTransitionIds);
}

// The text as the 16-bit characters the text sprites take.
template <size_t N>
void Widen(std::string_view text, std::array<uint16_t, N>& out) {
    const size_t count = std::min(text.size(), N - 1);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(text[i]);
    out[count] = 0;
}

cSprite* MakeLabel(const uint16_t* text, int32_t x, int32_t width, uint64_t alignment) {
    const float scale = SetTextScale(kLabelCreateScale);
    cSpriteManager& sprites = SpriteManager();
    cSprite* sprite = sprites.CreateTextSprite(text, kLabelFont, x, kLabelY, kSpriteDrawAlways, kSpriteStyleNormal,
                                               width, alignment, nullptr, nullptr, 0);
    SetTextScale(scale);
    if (sprite != nullptr) sprites.MoveToLayer(*sprite, kLabelLayer);
    return sprite;
}

}  // namespace

int32_t HalfExtraWidth() {
    return (GetVirtualScreenWidth() - cPda::kDesignWidth) / 2;
}

cPda::cPda() {
    // The task bar's windows and sprites go back to these when the PDA goes
    // at the end of the run, so they are made first and outlive it.
    GuiMemory();
    SpriteManager();
    InitEvent(mParamedicArrestStarted);
    InitEvent(mParamedicArrestEnded);
}

cPda::~cPda() {
    DeleteTransition();
    DeleteHelpManager();
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mClockLabel, true);
    sprites.DestroySprite(mDayLabel, true);
    sprites.DestroySprite(mSpinner, false);
    if (mOwnsPointer != 0) sprites.DestroySprite(mHighlightSprite, false);
}

void cPda::Init() {
    TaskBar().Init();
    if (mClockLabel == nullptr) {
        const uint16_t zeros[] = {'0', '0', '0', '0', '0', 0};
        mClockLabel = MakeLabel(zeros, HalfExtraWidth() + kClockX, kClockWidth, 0);
        // Shown by the clock's update once the HUD asks for the clock, so
        // that its placeholder digits never show.
        if (mClockLabel != nullptr) mClockLabel->SetVisible(false);
    }
    CreateDayLabel();
    if (mHighlightSprite != nullptr && mOwnsPointer != 0) {
        // The task bar loads its sets anew with every start in the process;
        // the pointer kept from the start before follows its frame there.
        mHighlightSprite->SetFrame(TaskBar().GetSharedSpriteFrame(kPointerFrame));
    }
    if (mHighlightSprite == nullptr) {
        if (const sSpriteFrame* frame = TaskBar().GetSharedSpriteFrame(kPointerFrame)) {
            mHighlightSprite = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, 0, 0, kSpriteDrawAlways,
                                                            kSpriteStyleNormal, nullptr, nullptr);
            if (mHighlightSprite != nullptr) {
                mOwnsPointer = 1;
                mHighlightSprite->colour = kPointerColour;
                mHighlightSprite->SetVisible(false);
                mHighlightSprite->SetScaleXY(kPointerScale, kPointerScale);
            }
        }
    }
}

void cPda::CreateDayLabel() {
    SpriteManager().DestroySprite(mDayLabel, true);
    mDayLabel = nullptr;
    const uint16_t* name =
        cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(kDayTextBase + TimeCycle().GetDayOfWeek()));
    if (name == nullptr) return;
    constexpr uint64_t kRightAligned = 2;
    mDayLabel = MakeLabel(name, HalfExtraWidth() + kDayX, kDayWidth, kRightAligned);
}

// --- per-frame step ---

void cPda::Update() {
    if (mTransition != nullptr) {
        UpdateTransition();
    } else if (mTransitionHeld == 0) {
        // A stand-in's plain switch has run its course.
        mTransitionKind = kNoTransition;
    }
    // Mini-games stand still while the game is paused.
    if (mCurrentApp != nullptr && (mCurrentAppId < kFirstMiniGameAppId || !Game().IsPaused())) {
        const int32_t state = mCurrentApp->State();
        if (state == cPdaApp::kInitialised || state == cPdaApp::kRunning) UpdateInput();
        // Input may have switched the app away.
        if (mCurrentApp != nullptr) mCurrentApp->StepState();
    }
    UpdatePendingApp();
    TaskBar().Update();
    if (mBackground.IsRunning()) mBackground.Update();
    if (mHelpManager != nullptr) mHelpManager->Update();
    GetEmailStore().Update();
    UpdateBusySpinner();
    // The vigilante job's callback waits for the game to run again.
    if (!Game().IsPaused()) cVigilanteApp::UpdateStartRecord();
}

void cPda::EndTransitionRules() {
    if (mRestorePlayerControl != 0) {
        // Not silent: the player's byte is copied back into the saved one.
        if (cPlayer* player = PlayerTable().Current()) {
            player->SetControlsEnabled(mControlsEnabled != 0, player->ControlFlag2(), false);
        }
        mRestorePlayerControl = 0;
    }
    DeleteTransition();
    if (mCurrentAppId == kHudAppId) Game().SetPaused(false, true);
}

void cPda::UpdateTransition() {
    mSteppingTransition = 1;
    const bool running = mTransition->Update();
    mSteppingTransition = 0;
    if (running) return;
    EndTransitionRules();
    const cPlayer* player = PlayerTable().Current();
    if (mReturnWhenDone != 0 && mCurrentApp != nullptr && mCurrentAppId >= kFirstReturningId &&
        (player == nullptr || iAppTask::GetWaitingAppId(*player, iAppTask::kAnyState) == kNoApp)) {
        LoadApp(mPreviousAppId, nullptr, 0, 0);
    }
}

void cPda::UpdatePendingApp() {
    if (mQueuedAppId == kNoApp || mCurrentAppId == kAutoSaveSelectId) return;
    if (mCurrentApp == nullptr || !IsAppRunningIdle() || IsTransitionBlocking() ||
        mCurrentAppId > kLastQueueingAppId) {
        return;
    }
    if (const cPlayer* player = PlayerTable().Current()) {
        if (player->IsInputLocked() || player->TaskLock() >= 0) return;
    }
    const int32_t id = mQueuedAppId;
    mQueuedAppId = kNoApp;
    LoadApp(id, nullptr, mQueuedAppMode, 0);
}

void cPda::UpdateInput() {
    if (mInputEnabled == 0) return;
    if (mInputDelay > 0) {
        --mInputDelay;
        return;
    }
    if (IsTransitionBlocking() || (mCurrentApp != nullptr && !IsAppRunningIdle())) return;
    cTaskBar& taskBar = TaskBar();
    cPdaApp* const app = mCurrentApp;
    const std::span<const sTouchSlot, cTouchState::kSlotCount> slots = TouchState().Slots();
    for (int32_t slot = 0; slot < cTouchState::kSlotCount; ++slot) {
        if (slots[static_cast<size_t>(slot)].inUse == 0) continue;
        if (!IsHelpBlocking()) {
            taskBar.InputUpdate(slot);
            if (app != nullptr && !taskBar.IsMessageBoxShown()) app->InputUpdate(slot);
            // A handler may have switched the app away.
            if (mCurrentApp != app) return;
        }
        if (mHelpManager != nullptr) {
            if (!taskBar.IsMessageBoxShown()) mHelpManager->InputUpdate(slot);
            if (mCurrentApp != app) return;
            if (IsHelpBlocking()) continue;
        }
        if (!taskBar.IsMessageBoxShown()) taskBar.InputUpdateSmallScreen(slot);
    }
    UpdatePadNavigation();
}

void cPda::UpdatePadNavigation() {
    cTaskBar& taskBar = TaskBar();
    if (taskBar.IsMessageBoxShown()) {
        PadNavigate(*taskBar.MessageBox());
    } else {
        if (mCurrentApp != nullptr) PadNavigate(*mCurrentApp);
        PadNavigate(mTaskBar);
    }
    if (cMainPad::IsControllerInUse() && mHighlightSprite != nullptr) {
        // The controller's virtual touch stands for its first button.
        mHighlightSprite->colour = GetGameControllerState().cursor.down ? kPointerPressedColour : kPointerColour;
    }
    UpdateWidgetBarToggle();
}

// The pad's bar buttons toggle the current app's widget bar once they are
// let go, so that holding them does not open and close it frame by frame.
void cPda::UpdateWidgetBarToggle() {
    const cMainPad* pad = cMainPad::Get(0);
    if (pad != nullptr && (pad->State().held & kWidgetBarButtons) != 0) {
        mPadButtonsHeld = 1;
        return;
    }
    if (mPadButtonsHeld == 0) return;
    mPadButtonsHeld = 0;
    if (mHelpManager == nullptr || mHelpManager->State() == 2 || mHelpManager->State() == 3) return;
    cWidgetBar* bar = mCurrentApp != nullptr ? mCurrentApp->WidgetBar() : nullptr;
    if (bar == nullptr || bar->State() >= cWidgetBar::kLeftListOpen || bar->Enabled() == 0) return;
    if (bar->State() == cWidgetBar::kOpen) {
        bar->StartClose();
        return;
    }
    bar->ResetTabOrder();
    bar->StartOpen();
}

void cPda::UpdateBusySpinner() {
    if (mSpinner == nullptr) return;
    mSpinner->SetRotation(static_cast<uint16_t>(mSpinner->rotation + kSpinnerTurn));
    if (mSpinnerState == kSpinnerFadingOut) {
        const float alpha = mSpinner->GetAlpha() - kSpinnerAlphaStep;
        if (alpha <= 0.0f) {
            DropBusySpinner();
        } else {
            mSpinner->SetAlpha(alpha);
        }
    } else if (mSpinnerState == kSpinnerFadingIn) {
        const float alpha = std::min(mSpinner->GetAlpha() + kSpinnerAlphaStep, kSpinnerShownAlpha);
        mSpinner->SetAlpha(alpha);
        if (alpha >= kSpinnerShownAlpha) mSpinnerState = kSpinnerIdle;
    }
}

void cPda::DropBusySpinner() {
    mSpinnerState = kSpinnerIdle;
    if (mSpinner == nullptr) return;
    // The frame is the PDA set's: only the sprite goes.
    SpriteManager().DestroySprite(mSpinner, false);
    mSpinner = nullptr;
}

void cPda::ShowBusySpinner(bool on) {
    if (!on) {
        mSpinnerState = kSpinnerFadingOut;
        return;
    }
    // A spinner still shown (or fading out) is kept and fades in again, so
    // a second call does not leave the first sprite behind.
    if (mSpinner == nullptr) {
        const sSpriteFrame* frame = TaskBar().GetPdaSpriteFrame(kSpinnerFrame);
        if (frame == nullptr) return;
        mSpinner = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, kSpinnerX, kSpinnerY,
                                                kSpriteDrawAlways, kSpriteStyleNormal, nullptr, nullptr);
        if (mSpinner == nullptr) return;
        mSpinner->SetDrawWhenPaused(true);
        mSpinner->SetAlpha(0.0f);
    }
    mSpinnerState = kSpinnerFadingIn;
}

// --- switching ---

bool cPda::IsTransitionBlocking() const {
    if (mTransition != nullptr) return mTransition->IsBlocking();
    return mTransitionKind != kNoTransition;
}

bool cPda::IsAppRunningIdle() const {
    return mCurrentApp != nullptr && mCurrentApp->State() == cPdaApp::kRunning && mCurrentApp->HeaderAnimation() == 0;
}

int32_t cPda::GetTransitionKind() const {
    if (mTransition != nullptr) return mTransition->GetKind();
    return mTransitionKind;
}

void cPda::DeleteTransition() {
    delete mTransition;
    mTransition = nullptr;
}

void cPda::AdoptTransition(cPdaTransitionBase* transition) {
    DeleteTransition();
    mTransitionKind = kNoTransition;
    mTransitionHeld = 0;
    mTransition = transition;
}

void cPda::StartTransition(int32_t kind) {
    DeleteTransition();
    mTransitionKind = kind;
    mTransitionHeld = kind != kNoTransition ? 1 : 0;
}

void cPda::LoadApp(int32_t id, cWnd* source, int32_t mode, int32_t returnWhenDone, int32_t /*flags*/) {
    const bool busy = IsTransitionBlocking();
    const bool settled = mCurrentApp != nullptr ? IsAppRunningIdle() && !busy : !busy;
    if (!settled && id == mNextAppId) return;

    // A switch to the HUD cut before it was made takes the shortcut mark it
    // set with it: leaving the HUD for this request is no shortcut's, and
    // must not pause the game (a scene's screen opened then would freeze
    // the very world it shows).
    if (mSwitchPending != 0 && mNextAppId == kHudAppId) TaskBar().SetShortcutFlag(false);
    DeleteTransition();
    mTransitionKind = kNoTransition;
    mTransitionHeld = 0;
    if (mCurrentApp != nullptr) mCurrentApp->HideHeader();

    ClearSubtitles();
    mInputEnabled = 0;
    cTaskBar& taskBar = TaskBar();
    taskBar.ResetBackButtonHandlers();
    mReturnWhenDone = returnWhenDone != 0 ? 1 : 0;

    cGame& game = Game();
    if (source != nullptr && source->Parent() != nullptr) {
        if (source->Parent() == taskBar.ShortcutBarWindow()) {
            if (!game.IsPaused()) game.SetPaused(true, true);
            taskBar.SetShortcutFlag(true);
        } else if (source->Parent() == taskBar.BarWindow()) {
            taskBar.SetShortcutFlag(true);
        }
    }
    if (id == kHudAppId) taskBar.SetShortcutFlag(true);

    bool mapDesktop = true;
    if (mCurrentAppId == kHudAppId && id != kHudAppId) {
        if (taskBar.ShortcutFlag()) {
            game.SetPaused(true, true);
            mBackToHud = 1;
        } else if (id < kFirstReturningId && id != kDeathArrestId) {
            game.SetPaused(true, true);
        } else {
            mapDesktop = false;
        }
    }
    if (mapDesktop) {
        if (id == kDesktopId && mBackToHud != 0) {
            id = kHudAppId;
            mBackToHud = 0;
        }
        if (id == kHudAppId) mBackToHud = 0;
    }
    if (mCurrentAppId == kDesktopId) {
        if (const auto* desktop = dynamic_cast<const cDesktopEx*>(mCurrentApp)) {
            mDesktopPosition = desktop->CarouselPosition();
        }
    }

    cPlayer* player = PlayerTable().Current();
    bool withTransition = true;
    if (id == kHudAppId) {
        if (mCurrentApp != nullptr) {
            const int32_t wanted = player != nullptr ? iAppTask::GetWaitingAppId(*player, iAppTask::kWaitingOnly) : kNoApp;
            if (wanted != kNoApp && wanted != mCurrentAppId && mCurrentAppId != kReplayId) id = wanted;
        } else {
            withTransition = false;
        }
    }
    mNextAppId = id;
    if (mCurrentApp == nullptr) withTransition = false;

    if (withTransition) {
        if (mCurrentAppId == kHudAppId && id != kHudAppId && id != kDummyId && player != nullptr) {
            mControlsEnabled = player->IsControlsEnabled() ? 1 : 0;
            player->SetControlsEnabled(false, player->ControlFlag2(), true);
        }
        if (!IsNoTransitionId(id)) mTransition = CreatePdaTransition(*this, id, mode);
    }
    mSwitchPending = 1;
    taskBar.PushAppHistory(mNextAppId);
}

void cPda::SetCurrentApp(cPdaApp* app) {
    if (mOwnsCurrentApp != 0 && mCurrentApp != app) UnloadApp();
    mOwnsCurrentApp = 0;
    mCurrentApp = app;
    mCurrentAppId = app != nullptr ? app->AppId() : -1;
    if (app != nullptr && app->State() == cPdaApp::kBuilt) app->SetState(cPdaApp::kRunning);
}

bool cPda::IsShowingApp(int32_t id) const { return mCurrentApp != nullptr && mCurrentApp->AppId() == id; }

bool cPda::IsCurrentAppFinished() const { return mCurrentApp != nullptr && mCurrentApp->IsFinished(); }

void cPda::OnCurrentAppTaskFinished() {
    if (mCurrentApp != nullptr) mCurrentApp->OnTaskFinished();
}

int32_t cPda::CurrentAppResult() const { return mCurrentApp != nullptr ? mCurrentApp->GetResult() : 0; }

bool cPda::CurrentAppEndsTaskOnClose() const { return mCurrentApp == nullptr || mCurrentApp->EndsTaskOnClose(); }

bool cPda::CurrentAppAsksToExit() const { return mCurrentApp != nullptr && mCurrentApp->HasExitRequest(); }

void cPda::OnCurrentAppAbandoned() {
    if (mCurrentApp != nullptr) mCurrentApp->OnAbandoned();
}

void cPda::HideShortcutBar() {
    if (cShortcutBar* bar = mTaskBar.ShortcutBar()) bar->Hide();
}

void cPda::ResetShortcutBar() {
    if (cShortcutBar* bar = mTaskBar.ShortcutBar()) bar->Reset({});
}

bool cPda::IsAppSwitching() const {
    if (IsTransitionBlocking()) return true;
    return mCurrentApp != nullptr && (mCurrentApp->State() != cPdaApp::kRunning || mCurrentApp->HeaderAnimation() != 0);
}

// --- input and small services ---

void cPda::SetInputEnabled(bool on) { mInputEnabled = on && IsPdaInputAllowFlag() ? 1 : 0; }

bool cPda::IsMessageBoxShown() const { return TaskBar().IsMessageBoxShown(); }

void cPda::AddUnreadMail(int32_t delta) { TaskBar().AddUnreadMail(delta); }

void cPda::StartTutorial(int32_t id) {
    mTutorialId = id;
    mTutorialStep = 0;
    if (id <= 3) Game().SetNoPdaOnSuspend(false);
}

void cPda::RunDeferredPlayerAction(int32_t playerIndex, int32_t kind, int32_t argument) {
    cPlayer* player = PlayerTable().Get(playerIndex);
    if (player == nullptr) return;
    const int32_t low = argument & 0xFFFF;
    const int32_t high = (argument >> 16) & 0xFFFF;
    auto* vehicle = static_cast<cVehicle*>(player->GetVehicle());
    const cBaseCam* camera = player->CamManager().GetCamera();
    const int32_t cameraHeading = camera != nullptr ? camera->GetHeading() : 0;
    cWeaponInventory& weapons = player->GetWeaponInventory();
    switch (kind) {
        case kActionSelectWeapon:
            weapons.SelectWeapon(argument, true);
            break;
        case kActionPreviousWeapon:
            if (vehicle == nullptr) weapons.SelectPreviousWeapon(cWeaponInventory::kMainGroup);
            break;
        case kActionNextWeapon:
            if (vehicle == nullptr) weapons.SelectNextWeapon(cWeaponInventory::kMainGroup);
            break;
        case kActionSpecialOrAim: {
            // The vehicle class table is not kept yet; the model index stands
            // for the class (the touch controls single out the same models).
            const int32_t vehicleClass = vehicle != nullptr ? vehicle->GetModelIndex(false) : -1;
            if (std::find(std::begin(kSpecialActionClasses), std::end(kSpecialActionClasses), vehicleClass) !=
                std::end(kSpecialActionClasses)) {
                vehicle->SpecialAction();
                break;
            }
            // The aimed weapon is the player's second-slot one (the one the
            // touch aim and its preview follow); the parameter is the
            // strength of the drag, not a slot.
            AimExtraWeapon(*player, argument + cameraHeading, high & 0xFF);
            break;
        }
        case kActionSteer:
            if (vehicle != nullptr) {
                const auto relative = static_cast<int16_t>(argument + cameraHeading - vehicle->GetHeading());
                vehicle->SteerTowards(relative, high & 0xF);
            }
            break;
        // Fade A in the colour byte the transitions give fade B: bit 31 and
        // the uncover ask for the same colour as fade B's flag set.
        case kActionFadeOut:
            if (cPlayer* faded = PlayerTable().Get(high)) faded->ScreenFade(0).FadeOut(low, true, false);
            break;
        case kActionFadeIn:
            if (cPlayer* faded = PlayerTable().Get(high & 0x7FFF)) {
                faded->ScreenFade(0).FadeIn(low, (static_cast<uint32_t>(argument) & 0x80000000u) != 0, false);
            }
            break;
        case kActionRequestByte:
            player->SetPdaRequestByte(1);
            break;
        default:
            break;
    }
    mDeferredKind = 0;
    mDeferredArgument = 0;
}

// --- message box ---

int32_t cPda::ShowMessage(int32_t mode, const uint16_t* title, const uint16_t* body, MessageCallback onResult,
                          uint64_t resultValue) {
    return ShowMessageWithButtons(mode, title, body, nullptr, nullptr, onResult, resultValue, nullptr, 0);
}

int32_t cPda::ShowMessageWithButton(int32_t mode, const uint16_t* title, const uint16_t* body,
                                    const uint16_t* label, MessageCallback onResult, uint64_t resultValue) {
    return ShowMessageWithButtons(mode, title, body, label, nullptr, onResult, resultValue, nullptr, 0);
}

int32_t cPda::ShowMessageWithButtons(int32_t mode, const uint16_t* title, const uint16_t* body,
                                     const uint16_t* firstLabel, const uint16_t* secondLabel,
                                     MessageCallback onResult, uint64_t resultValue, MessageCallback onClosed,
                                     uint64_t closedValue) {
    cMessageBox* box = TaskBar().MessageBox();
    if (box == nullptr) return 0;
    const int32_t shown = box->Show(mode, title, body, firstLabel, secondLabel);
    // A box that refused keeps the callbacks of the one it is showing.
    if (shown != 1) return shown;
    box->SetResultCallback(onResult, resultValue);
    box->SetClosedCallback(onClosed, closedValue);
    return shown;
}

// --- clock and alarm ---

void cPda::SetAlarm(int32_t start, int32_t end, const sCallbackHandle& callback) {
    const int32_t clock = TimeCycle().GetClock();
    const int32_t today = TimeCycle().GetDayOfWeek();
    mAlarmDay = start < clock ? (today + 1) % kDaysPerWeek : today;
    mAlarmStart = start;
    mAlarmEnd = end;
    mAlarmActive = 0;
    if (start == end || !callback.IsLive()) {
        mAlarmCallback.reset();
    } else {
        mAlarmCallback = callback;
    }
}

void cPda::ClearAlarm() {
    mAlarmCallback.reset();
    mAlarmDay = kNoAlarmDay;
    mAlarmStart = 0;
    mAlarmEnd = 0;
    mAlarmActive = 0;
}

bool cPda::UpdateAlarm() {
    if (mAlarmStart == mAlarmEnd) {
        mAlarmActive = 0;
        return false;
    }
    if (mCurrentApp == nullptr || mCurrentAppId != kHudAppId) return false;
    const int32_t clock = TimeCycle().GetClock();
    const int32_t today = TimeCycle().GetDayOfWeek();
    const int32_t yesterday = (today + kDaysPerWeek - 1) % kDaysPerWeek;
    // Where the clock stands in the alarm's window, counted from its start
    // on the alarm day; a window past midnight runs into the next day.
    int32_t since;
    if (today == mAlarmDay) {
        since = clock - mAlarmStart;
    } else if (yesterday == mAlarmDay) {
        since = clock + kClockUnitsPerDay - mAlarmStart;
    } else {
        return mAlarmActive != 0;
    }
    if (since < 0) return false;
    const int32_t length = mAlarmEnd > mAlarmStart ? mAlarmEnd - mAlarmStart : mAlarmEnd + kClockUnitsPerDay - mAlarmStart;
    if (since < length) {
        mAlarmActive = 1;
        return true;
    }
    // The end: the callback once, then no alarm.
    if (mAlarmCallback && mAlarmCallback->IsLive()) {
        const uint32_t index = mAlarmCallback->Index();
        auto* receiver = static_cast<cEventHandler*>(mAlarmCallback->receiver.Target());
        mAlarmCallback.reset();
        receiver->HandleEvent(index & sCallbackHandle::kIndexMask);
    }
    ClearAlarm();
    return false;
}

void cPda::FireDragonDanceCallback() {
    if (!mDanceCallback) return;
    // The handle stays set: the dance calls it again at every move.
    if (auto* receiver = mDanceCallback->receiver.Get<cEventHandler>()) receiver->HandleEvent(mDanceCallback->Index());
}

void cPda::UpdateClock() {
    if (mClockLabel == nullptr) return;
    if (mMemoryModel == kMenuModel && mNextAppId != kHudAppId) {
        mClockLabel->SetVisible(false);
        return;
    }
    std::array<uint16_t, 8> text{};
    Widen(TimeCycle().GetClockText(), text);
    // The text is laid out again only when the minute changed.
    if (text != mClockText) {
        mClockText = text;
        const int32_t x = mClockLabel->x;
        SpriteManager().DestroySprite(mClockLabel, true);
        mClockLabel = MakeLabel(text.data(), x, kClockWidth, 0);
        if (mClockLabel == nullptr) return;
    }
    if (UpdateAlarm()) {
        mClockLabel->SetBlinkPeriod(kAlarmBlinkPeriod);
        mClockLabel->SetBlinking(true);
        if (mInputEnabled != 0) {
            // Once a blink cycle rather than every frame.
            if (FrameCounter() % (2u * kAlarmBlinkPeriod) == 0) {
                PlaySoundEffectScaled(kAlarmSound, kAlarmVolume, kAlarmPriority, 0, 0, 0);
            }
        }
    } else {
        mClockLabel->SetVisible(true);
        mClockLabel->SetBlinking(false);
    }
}

void cPda::HideClock() {
    if (mClockLabel != nullptr) {
        mClockLabel->SetVisible(false);
        mClockLabel->SetBlinking(false);
    }
    if (mDayLabel != nullptr) mDayLabel->SetVisible(false);
}

void cPda::SetClockAlpha(float alpha) {
    if (mClockLabel != nullptr) mClockLabel->SetAlpha(alpha);
    if (mDayLabel != nullptr) mDayLabel->SetAlpha(alpha);
}

// --- themes ---

void cPda::CreateTheme(int32_t type) {
    // These screens show the theme they came with until they close.
    constexpr int32_t kKeepingIds[] = {52, 54, 55, kReplayId};
    if (std::find(std::begin(kKeepingIds), std::end(kKeepingIds), mCurrentAppId) != std::end(kKeepingIds)) return;
    // The type is checked before the current theme goes, so a bad one
    // leaves the screens their skin.
    cPdaTheme* theme = cPdaTheme::Create(type);
    if (theme == nullptr) {
        Trace("PDA: no theme of type %d, the current one stays", type);
        return;
    }
    mTheme.reset();
    mTheme.reset(theme);
    mTheme->Init();
}

void cPda::DestroyTheme() { mTheme.reset(); }

// --- small screen ---

void cPda::ReleaseBorder() {
    if (mBorder.id == kNoBorder) return;
    mBorder = sResourceIdHolder();
}

void cPda::SetSmallScreenMode(bool on, int32_t variant) {
    mSmallScreen = on ? 1 : 0;
    cGlInterface& gl = GetGlInterface();
    if (!on) {
        ReleaseBorder();
        gl.Flush();
        gl.SetScissorTest(false);
        return;
    }
    if (mBorder.id != kNoBorder) return;
    // The background table's entries 16 and 85 (bytes 32 and 170).
    constexpr uint32_t kBorderEntries[] = {16, 85};
    const uint16_t id = GetBackgroundTextureId(kBorderEntries[variant != 0 ? 1 : 0]);
    if (id == kNoResourceId) return;
    if (RequestAndReferenceTexture(id, 1)) mBorder = sResourceIdHolder(id);
}

bool cPda::IsHelpBlocking() const {
    // While the topic list or a panel is open, touches belong to the help
    // pop-ups alone, except during the automatic opening.
    return mHelpManager != nullptr && mHelpManager->Mode() == cPdaHelpManager::kModeOpen &&
           !mHelpManager->IsAutoOpen();
}

void cPda::DeleteHelpManager() {
    if (mHelpManager == nullptr) return;
    mHelpManager->DeInit();
    delete mHelpManager;
    mHelpManager = nullptr;
}

void cPda::ReleaseForReload() {
    if (mHelpManager != nullptr) {
        mHelpManager->Reset();
        mHelpManager->LoadSprites(false);
    }
    SetMemoryModel(kNoModel);
    ReleaseBorder();
    mSmallScreen = 0;
    cGlInterface& gl = GetGlInterface();
    gl.Flush();
    gl.SetScissorTest(false);
}

void cPda::WatchObject(cWeakPtrTarget* object) {
    if (object == nullptr) {
        mWatchedObject.reset();
        return;
    }
    if (!mWatchedObject) mWatchedObject.emplace();
    mWatchedObject->Assign(object);
}

bool cPda::ResetFlag(int32_t which) const {
    if (which < 0 || which >= kResetFlagCount) return false;
    return mResetFlags[static_cast<std::size_t>(which)] != 0;
}

void cPda::SetResetFlag(int32_t which, bool on) {
    if (which < 0 || which >= kResetFlagCount) return;
    mResetFlags[static_cast<std::size_t>(which)] = on ? 1 : 0;
}

}  // namespace Gui

bool IsPhoneDevice() { return IsPhoneIdiom(); }

int32_t GetDeviceUiScale() {
    constexpr int32_t kPhoneScale = 2949;  // 0.72 x 4096, rounded
    constexpr int32_t kOne = 4096;
    return IsPhoneDevice() ? kPhoneScale : kOne;
}

// Made with new and never deleted, as the sprites and screens it holds may
// be gone before the end of the run's static objects.
Gui::cPda& Pda() {
    static Gui::cPda* const pda = new Gui::cPda();
    return *pda;
}
