#pragma once
// The PDA: the handheld computer whose screens (apps) the game shows. It
// owns the one app on screen, switches apps through the running transition,
// routes the touch slots and the pad to the task bar, the help pop-ups and
// the app, and draws its layer over the world in seven passes. Around that
// it keeps the game-wide services every screen uses: the clock and day
// labels with an alarm, input enable and delay, the small-screen mode, the
// zoom of chosen passes, the busy spinner, the controller pointer and one
// deferred player action. It answers the engine's questions about the
// screen shown, its settings, the mail notices and the layer over the world,
// and keeps what the scripts set on it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/ResourceIdHolder.h"
#include "engine/foundation/WeakRef.h"
#include "gui/pda/TaskBar.h"
#include "gui/worldapps/PdaBackground.h"
#include "script/runtime/PdaScriptFields.h"

struct cSprite;

namespace Gui {

class cPdaApp;
class cPdaHelpManager;
class cPdaTheme;
class cPdaTransitionBase;
class cWnd;

class cPda final : public iCurrentScreen,
                   public iPdaSettings,
                   public iNewMailNotices,
                   public iScreenLayer,
                   public iPdaScriptFields {
public:
    // The HUD screen: the app shown while the player is in the world.
    static constexpr int32_t kHudAppId = iCurrentScreen::kHudAppId;
    // The touch mini-games count from here.
    static constexpr int32_t kFirstMiniGameAppId = 60;
    // Design area, and the small-screen apps' area inside it.
    static constexpr int32_t kDesignWidth = 1024;
    static constexpr int32_t kDesignHeight = 768;
    static constexpr int32_t kSmallWidth = 480;
    static constexpr int32_t kSmallHeight = 320;
    static constexpr int32_t kDrawPasses = 7;
    // The alarm's day before any alarm was set: matches no day counter.
    static constexpr int32_t kNoAlarmDay = 7;
    // Game-clock units of one hour (the clock runs in 1/4096 hours).
    static constexpr int32_t kClockUnitsPerHour = 4096;
    static constexpr int32_t kClockUnitsPerDay = 24 * kClockUnitsPerHour;
    static_assert(kClockUnitsPerDay == iPdaScriptFields::kClockUnitsPerDay);

    cPda();
    ~cPda() override;
    cPda(const cPda&) = delete;
    cPda& operator=(const cPda&) = delete;

    // Once at the game's start-up: the task bar, the clock and day labels
    // and the controller pointer.
    void Init() override;
    // Once per process step: the transition, the app's input and state, the
    // queued app, the task bar, the background, the e-mail store and the
    // busy spinner.
    void Update() override;
    // The animated background behind the PDA's screens; the help pop-ups
    // and the message box switch its colour set.
    PdaBackground& GetBackground() { return mBackground; }
    const PdaBackground& GetBackground() const { return mBackground; }

    // Once per render step, over the world. The passes are drawn at the
    // projection pre-scale 1, and the pre-scale of the 3D view is worked out
    // again at the end for the next frame's world passes.
    void Draw() override;

    // A message waiting to be shown; the game reset drops it.
    bool HasPendingMessage() const { return mPendingMessage != 0; }
    void SetPendingMessage(bool on) { mPendingMessage = on ? 1 : 0; }
    void ClearPendingMessage() override { mPendingMessage = 0; }

    // The pause control works only while this is set (a script command
    // switches it). Set from the start so the pause control works in a new
    // game before any script has spoken.
    bool IsPauseAllowed() const override { return mPauseAllowed != 0; }
    void SetPauseAllowed(bool allowed) { mPauseAllowed = allowed ? 1 : 0; }
    // While non-zero the pause control does nothing.
    uint8_t BlockingByte() const override { return mBlockingByte; }
    void SetBlockingByte(uint8_t value) { mBlockingByte = value; }

    // The fields that every game reset clears.
    int32_t ResetCounter() const { return mResetCounter; }
    void SetResetCounter(int32_t value) { mResetCounter = value; }
    void ClearResetCounter() override { mResetCounter = 0; }
    // An object the PDA follows, held weakly so it may die at any time.
    // While none is followed no reference is held at all, so the PDA made
    // on first use takes nothing from the weak-reference bookkeeping.
    cWeakPtrTarget* WatchedObject() const { return mWatchedObject ? mWatchedObject->Target() : nullptr; }
    void WatchObject(cWeakPtrTarget* object);
    void ForgetWatchedObject() override { mWatchedObject.reset(); }
    static constexpr int32_t kResetFlagCount = 2;
    // False for which outside 0..kResetFlagCount - 1.
    bool ResetFlag(int32_t which) const;
    void SetResetFlag(int32_t which, bool on);
    void ClearResetFlags() override { mResetFlags = {}; }

    // The app now shown; null / -1 while none is loaded.
    cPdaApp* GetCurrentApp() const override { return mCurrentApp; }
    bool HasCurrentApp() const override { return mCurrentApp != nullptr; }
    int32_t GetCurrentAppId() const override { return mCurrentAppId; }
    // Whether an app of the current player is loaded (shown).
    bool IsAppLoaded() const { return mCurrentAppId >= 0; }
    // Shows an app that its maker built (null: none); the PDA does not own
    // it: it neither ends nor deletes it, and it is running at once.
    void SetCurrentApp(cPdaApp* app);
    // The id of the app unloaded last; 0 before the first.
    int32_t PreviousAppId() const { return mPreviousAppId; }

    // The factory. CreateApp builds the app of the next id from the GUI heap
    // in place of the current one, in the memory model its id needs, and
    // initialises it; with resetInput the PDA's input follows the scripts'
    // allow flag again. An id without an app leaves no current app.
    void CreateApp(bool resetInput);
    // CreateApp when no app is current, or always with force; the game
    // reset builds its first app this way. A transition still running is
    // ended first, so that its switch does not build the app a second time,
    // unless it is that transition's own switch point calling.
    void CreateAppNow(bool force = true, bool resetInput = true);
    void BuildRequestedApp() override { CreateAppNow(); }
    // De-initialises and deletes the current app the factory built; one
    // shown by its maker is only let go. Nothing without one.
    void UnloadApp();
    // Memory models: which of the two large working sets is held.
    static constexpr int32_t kMenuModel = 0;
    static constexpr int32_t kGameModel = 1;
    static constexpr int32_t kNoModel = 2;
    // Switches the working set when the model changes.
    void SetMemoryModel(int32_t model);
    // Before a game reset, which releases the world memory: no model is
    // held, so the reset's first app does its model's whole work; the
    // small-screen mode and its border go too.
    void ReleaseForReload() override;
    int32_t MemoryModel() const { return mMemoryModel; }
    // How often a switch did the work of each side (menu, game).
    uint32_t MenuModelLoads() const { return mMenuModelLoads; }
    uint32_t GameModelLoads() const { return mGameModelLoads; }
    // The memory model of the id's app; -1 for an id without an app.
    static int32_t AppMemoryModel(int32_t id);
    bool HasHelpManager() const { return mHelpManager != nullptr; }
    // Null while the player is not in the menus.
    cPdaHelpManager* HelpManager() const { return mHelpManager; }
    // The help manager goes at once (its DeInit and delete), as on the way
    // back to the HUD; for the end of a run.
    void DeleteHelpManager();
    static bool AppAllowsHelp(int32_t id);

    // Bit n: the app's post pass runs in draw layer n.
    uint32_t DrawPostMask() const { return mDrawPostMask; }
    void SetDrawPostMask(uint32_t mask) { mDrawPostMask = mask; }
    // Bit n: the app's custom pass runs in draw layer n.
    uint32_t CustomPassMask() const { return mCustomPassMask; }
    void SetCustomPassMask(uint32_t mask) { mCustomPassMask = mask; }
    // Multiplies the colour of the whole PDA layer and its sprites.
    float Alpha() const { return mAlpha; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    // One untextured quad of the colour's alpha (top byte) over black, in
    // design units (y down); apps dim the screen with it.
    void DrawBlackQuad(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Asks for an app. A request that repeats the next app id while a
    // switch is under way is dropped; any other replaces a running
    // transition with the one the request picks, and the app comes at that
    // transition's switch point. source is the window the request came from
    // (null: none); mode is the way back to the HUD the transitions act on;
    // returnWhenDone is set when a player's app task opens a mini-game, so
    // the screen before it comes back when the task is gone. flags are
    // taken from the callers that pass them; no transition's choice reads
    // them.
    void LoadApp(int32_t id, cWnd* source = nullptr, int32_t mode = 0, int32_t returnWhenDone = 0,
                 int32_t flags = 0);
    // The id the last LoadApp asked for, kept after the switch; -1 before
    // the first.
    int32_t GetNextAppId() const override { return mNextAppId; }
    // The app asked for and not yet shown; -1 when none.
    int32_t RequestedAppId() const override { return mSwitchPending != 0 ? mNextAppId : -1; }
    bool IsSwitchPending() const override { return mSwitchPending != 0; }
    // LoadApp for the engine, as a plain request and as a player's app
    // task's.
    void OpenApp(int32_t id) override { LoadApp(id); }
    void OpenAppForTask(int32_t id) override { LoadApp(id, nullptr, 0, 1, 0); }
    // The shown app's result interface, for the player's app task.
    bool IsShowingApp(int32_t id) const override;
    bool IsCurrentAppFinished() const override;
    void OnCurrentAppTaskFinished() override;
    int32_t CurrentAppResult() const override;
    bool CurrentAppEndsTaskOnClose() const override;
    bool CurrentAppAsksToExit() const override;
    void OnCurrentAppAbandoned() override;

    // Transition kinds: none runs, and a plain switch that its caller plays
    // and ends itself (StartTransition).
    static constexpr int32_t kNoTransition = iCurrentScreen::kNoTransition;
    static constexpr int32_t kPlainTransition = 1;
    // The running transition's kind; kNoTransition when none runs.
    int32_t GetTransitionKind() const override;
    // The transition object LoadApp made; null when none runs.
    cPdaTransitionBase* Transition() const { return mTransition; }
    // Runs the transition in place of the running one (which is deleted);
    // the PDA owns it from now on. For callers that pick a transition of
    // their own.
    void AdoptTransition(cPdaTransitionBase* transition);
    // Starts a transition of the kind in place of the running one, without
    // asking for an app, for the stand-ins that play a screen change
    // themselves: it runs until the switch or until they end it
    // (kNoTransition).
    void StartTransition(int32_t kind);
    // True while the transition says so or the current app is not running
    // idle yet (or any more).
    bool IsAppSwitching() const override;

    // The tutorial in force; the trade manager draws new dealer prices only
    // under tutorial 3, and a replay starts tutorial 3 when it ends.
    int32_t TutorialId() const override { return mTutorialId; }
    // Tutorials up to 3 also let the PDA come up again on a suspend.
    void StartTutorial(int32_t id) override;
    uint8_t TutorialStep() const { return mTutorialStep; }
    void SetTutorialStep(uint8_t step) { mTutorialStep = step; }
    // The map screen's tutorial word; a replay sets 1, 3 or 5 by mission.
    int32_t MapHintState() const override { return mMapHintState; }
    void SetMapHintState(int32_t state) override { mMapHintState = state; }
    // Frames left during which the PDA's touch input is dropped; not 0 right
    // after an app came up.
    uint32_t InputDelay() const { return mInputDelay; }
    void SetInputDelay(uint32_t frames) { mInputDelay = frames; }
    // Whether the task bar's shared message box is showing.
    bool IsMessageBoxShown() const;

    // While off, the PDA's screens take no touch or pad input. Input is
    // enabled only while the scripts' allow flag is set too
    // (SetPdaInputAllowFlag, which starts set).
    bool IsInputEnabled() const { return mInputEnabled != 0; }
    void SetInputEnabled(bool on) override;

    // The player's control byte, saved when the HUD is left and given back
    // when the way back to it ends (it follows the player's byte otherwise).
    bool IsControlsEnabled() const { return mControlsEnabled != 0; }
    void SetControlsEnabled(bool on) override { mControlsEnabled = on ? 1 : 0; }
    // While set, a vehicle that needs hot-wiring opens its mini-game on its
    // own. Off until the PDA's settings switch it.
    bool IsAutoMiniGame() const override { return mAutoMiniGame != 0; }
    void SetAutoMiniGame(bool on) { mAutoMiniGame = on ? 1 : 0; }

    // The PDA's mode value (6 keeps the pause logic from returning to the
    // HUD screen; 4 and above hold lightning back while the player is busy).
    int32_t Mode() const override { return mMode; }
    void SetMode(int32_t mode) override { mMode = mode; }

    // While the menus are in memory the screen shown is a menu with no world
    // behind it, so the world's clock and camera stand still.
    bool IsMenuOnly() const override { return mMemoryModel == kMenuModel; }

    // The time cycle's notice of a new day of the week.
    void OnDayChanged() override {}

    // The controller pointer: a sprite of layer 0 drawn after the rest of
    // that layer; null when none.
    cSprite* HighlightSprite() const override { return mHighlightSprite; }

    // Small-screen mode: apps laid out in 480 x 320 in the middle of the
    // screen, with a border image of the variant (0 or 1) on tablets. A
    // second switch on keeps the first border until the mode goes off.
    bool IsSmallScreenMode() const override { return mSmallScreen != 0; }
    // The current app is laid out in the small screen, which the projection
    // pre-scale zooms onto the whole screen: small-screen mode is on and the
    // app has no screen fit of its own. Touches are read back through the
    // same zoom.
    bool IsSmallScreenZoomed() const;
    void SetSmallScreenMode(bool on, int32_t variant = 0);
    // In small-screen mode, the screen's side bands are filled black.
    void SetBorderBands(bool on) { mBorderBands = on ? 1 : 0; }
    // The border texture held (kNoBorder: none).
    static constexpr uint32_t kNoBorder = 0xFFFF;
    uint32_t BorderResource() const { return mBorder.id; }
    // Leaves (false) and re-enters (true) small-screen drawing; the PDA's
    // drawing asks nothing more of it yet.
    void SwitchSmallScreen(bool /*on*/) override {}

    // The paramedic element's patient in arrest: the counter runs while
    // the arrest lasts (0: none), and scripts subscribe to the arrest's
    // start and end. The PDA lives for the whole run, so the subscriptions
    // are never dropped.
    int16_t ParamedicCounter() const override { return mParamedicCounter; }
    void SetParamedicCounter(int16_t value) override { mParamedicCounter = value; }
    sEvent& ParamedicArrestStartedEvent() override { return mParamedicArrestStarted; }
    sEvent& ParamedicArrestEndedEvent() override { return mParamedicArrestEnded; }
    // A script's request that the patient go into arrest; the paramedic
    // element takes it down at its next update.
    bool IsParamedicRequested() const override { return mParamedicRequest != 0; }
    void SetParamedicRequest(bool on) override { mParamedicRequest = on ? 1 : 0; }

    // The dragon dance: the state (0 off, 1 started, 2 running, 3 move
    // done), the value (the move asked for: 0 none, 1 and 2 the two turns, 3
    // the drum) and the callback the dance element fires when it starts, at
    // a move's first drum hit and when a move is done. The callback fires
    // only while its script process lives.
    static constexpr uint8_t kDanceOff = iPdaScriptFields::kDanceOff;
    static constexpr uint8_t kDanceStarted = iPdaScriptFields::kDanceStarted;
    static constexpr uint8_t kDanceRunning = iPdaScriptFields::kDanceRunning;
    static constexpr uint8_t kDanceMoveDone = iPdaScriptFields::kDanceMoveDone;
    uint8_t DragonDanceState() const override { return mDanceState; }
    void SetDragonDanceState(uint8_t state) override { mDanceState = state; }
    int32_t DragonDanceValue() const override { return mDanceValue; }
    void SetDragonDanceValue(int32_t value) override { mDanceValue = value; }
    void SetDragonDanceCallback(const sCallbackHandle& handle) override { mDanceCallback = handle; }
    void ClearDragonDanceCallback() { mDanceCallback.reset(); }
    const sCallbackHandle* DanceCallback() const override { return mDanceCallback ? &*mDanceCallback : nullptr; }
    void FireDragonDanceCallback();

    // Raised when a queued e-mail is delivered; the mail app takes it down.
    bool IsNewMailNoticeRaised() const { return mNewMailNotice != 0; }
    void RaiseNewMailNotice() override { mNewMailNotice = 1; }
    void ClearNewMailNotice() override { mNewMailNotice = 0; }
    void AddUnreadMail(int32_t delta);
    // The task bar's mail button and its count.
    void RecountUnreadMail() override { mTaskBar.AddUnreadMail(0); }
    void SetMailBlinking(bool on) override { mTaskBar.SetMailBlinking(on); }
    // The mailbox index of the mail the e-mail screen opened last, which the
    // weapon shop takes (reads and clears); -1 when none.
    static constexpr int32_t kNoOpenedEmail = -1;
    int32_t OpenedEmailId() const { return mOpenedEmailId; }
    void SetOpenedEmailId(int32_t id) { mOpenedEmailId = id; }
    int32_t TakeOpenedEmailId() { return std::exchange(mOpenedEmailId, kNoOpenedEmail); }

    // The one pending action on the local player, run and cleared once per
    // process step; a later call replaces it.
    void SetDeferredPlayerAction(int32_t kind, int32_t argument) {
        mDeferredKind = kind;
        mDeferredArgument = argument;
    }
    // Runs the action on the player of the index and clears it; while that
    // player does not exist the action stays pending. Kinds: 1 select the
    // weapon type, 2 and 3 the previous and next weapon on foot, 4 the
    // vehicle's special action or the weapon's aim, 5 the vehicle's
    // steer-to, 8 and 9 fade A out and in, 10 the kind-10 request byte.
    void RunDeferredPlayerAction(int32_t player, int32_t kind, int32_t argument) override;

    // The queued app: opened once the PDA is idle on a menu (or the HUD).
    // -1: none.
    int32_t QueuedAppId() const { return mQueuedAppId; }
    void QueueApp(int32_t id, int32_t mode) {
        mQueuedAppId = id;
        mQueuedAppMode = mode;
    }
    // A menu opened from the HUD through a shortcut: a later request for
    // the desktop goes back to the HUD instead.
    bool IsBackToHud() const { return mBackToHud != 0; }
    void SetBackToHud(bool on) { mBackToHud = on ? 1 : 0; }
    // Set by the pause menu's confirmed new game: the way back to the HUD
    // starts the game anew.
    bool IsRestartRequested() const { return mRestartRequested != 0; }
    void SetRestartRequested(bool on) { mRestartRequested = on ? 1 : 0; }
    // The desktop's icon scroll position, kept while it is not shown.
    void SetDesktopPosition(int32_t position) { mDesktopPosition = position; }

    // Clock and alarm. Times are game-clock values (1/4096 hours); the
    // alarm is due from start on its day (today, or tomorrow when start has
    // passed) to end (the next day when end is below start). Inside that
    // window the clock blinks; at end the callback fires once and the alarm
    // clears. Equal start and end: no alarm.
    void SetAlarm(int32_t start, int32_t end, const sCallbackHandle& callback) override;
    void ClearAlarm() override;
    // True while the clock is inside the window; fires at its end.
    bool UpdateAlarm();
    bool IsAlarmActive() const { return mAlarmActive != 0; }
    int32_t AlarmDay() const { return mAlarmDay; }
    int32_t AlarmStart() const { return mAlarmStart; }
    int32_t AlarmEnd() const { return mAlarmEnd; }
    // The callback the alarm's end fires; null when none is held.
    const sCallbackHandle* AlarmCallback() const override { return mAlarmCallback ? &*mAlarmCallback : nullptr; }

    // --- what scripts set and read on the PDA ---
    // The mini-game-end byte (2 once a script marked the end on the HUD),
    // the stay byte (the PDA stays on the stash screen), the option byte
    // and the state byte that the context help's mail hints read (0:
    // nothing pending). The game reset leaves them to the scripts' reset.
    uint8_t MiniGameEndByte() const override { return mMiniGameEnd; }
    void SetMiniGameEndByte(uint8_t value) override { mMiniGameEnd = value; }
    uint8_t StayByte() const override { return mStay; }
    void SetStayByte(uint8_t value) override { mStay = value; }
    uint8_t OptionByte() const override { return mOption; }
    void SetOptionByte(uint8_t value) override { mOption = value; }
    uint8_t StateByte() const override { return mStateByte; }
    void SetStateByte(uint8_t value) override { mStateByte = value; }
    // The overlay flag byte the scripts set: the value, with bit 0 also set
    // while the base flag byte is not 0. Both 0 at start; nothing on the
    // PDA reads them yet.
    uint8_t OverlayFlag() const { return mOverlayFlag; }
    void SetOverlayFlag(uint8_t value) override {
        mOverlayFlag = static_cast<uint8_t>(mOverlayBase != 0 ? value | 1u : value);
    }
    void SetOverlayBaseFlag(uint8_t value) { mOverlayBase = value; }
    // The two script event words, and the callbacks of the at-marker and of
    // the HUD's embedded element (empty when none is held).
    sEvent& ScriptEventA() override { return mScriptEventA; }
    sEvent& ScriptEventB() override { return mScriptEventB; }
    std::optional<sCallbackHandle>& MarkerCallback() override { return mMarkerCallback; }
    std::optional<sCallbackHandle>& HudElementCallback() override { return mHudElementCallback; }
    void HideClock();
    void SetClockAlpha(float alpha);

    // Zoom of chosen draw passes: the mask's layers are drawn through a
    // view scaled about the centre (x low, y high 16 bits), or through the
    // rectangle while that is on.
    void SetZoomLayers(uint32_t mask, uint32_t packedCentre);
    uint32_t ZoomMask() const { return mZoomMask; }
    void SetZoomFactor(float factor) { mZoomFactor = factor; }
    float ZoomFactor() const { return mZoomFactor; }
    void SetZoomRectangle(bool on, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool IsZoomRectangleOn() const { return mZoomRectOn != 0; }
    // Left, top, right, bottom.
    const std::array<int32_t, 4>& ZoomRectangle() const { return mZoomRect; }
    // The zoom's view into the projection (after identity).
    void ApplyZoomProjection();
    // A touch in the zoomed view back in the app's space.
    uint32_t ZoomPoint(uint32_t packedPoint) const;
    // The app's projection mode (after identity): flags of cPdaApp with
    // the value of its margin zoom; nothing for flags 0.
    void ApplyAppProjection(int32_t flags, float value);

    // The menus' busy spinner: on fades it in (made, or the one shown kept),
    // off fades it out and destroys it.
    void ShowBusySpinner(bool on);
    int32_t BusySpinnerState() const { return mSpinnerState; }
    cSprite* BusySpinner() const { return mSpinner; }

    // The task bar's shared message box, with its callbacks bound only when
    // it was shown. Labels null: the mode's defaults. Answers what the box's
    // Show answers.
    using MessageCallback = void (*)(uint64_t);
    int32_t ShowMessage(int32_t mode, const uint16_t* title, const uint16_t* body, MessageCallback onResult,
                        uint64_t resultValue);
    int32_t ShowMessageWithButton(int32_t mode, const uint16_t* title, const uint16_t* body,
                                  const uint16_t* label, MessageCallback onResult, uint64_t resultValue);
    int32_t ShowMessageWithButtons(int32_t mode, const uint16_t* title, const uint16_t* body,
                                   const uint16_t* firstLabel, const uint16_t* secondLabel, MessageCallback onResult,
                                   uint64_t resultValue, MessageCallback onClosed, uint64_t closedValue);

    // --- task bar, shortcut bar and themes ---
    // The one task bar, over every screen for the whole run.
    cTaskBar& GetTaskBar() { return mTaskBar; }
    const cTaskBar& GetTaskBar() const { return mTaskBar; }
    // The task bar's shortcut strip, when it has one.
    void HideShortcutBar() override;
    void ResetShortcutBar() override;
    void SetWeaponSelectLock(bool on) override { mTaskBar.SetWeaponSelectLock(on); }
    const sSpriteFrame* GetSharedSpriteFrame(int32_t n) const override { return mTaskBar.GetSharedSpriteFrame(n); }
    // The menus' skin. A new type replaces the current theme, except while
    // the safehouse, trade, trade storage or replay screen is current,
    // which keep theirs; a type without a theme keeps the current one.
    void CreateTheme(int32_t type);
    void DestroyTheme();
    // Null while the game side is loaded.
    cPdaTheme* Theme() const { return mTheme.get(); }

    // --- screen transitions ---
    // Set by the replay screen when a replay is chosen, cleared by its Init
    // and by the game reset: the way out of the safehouse then reloads the
    // game.
    bool IsReloadOnExit() const { return mReloadOnExit != 0; }
    void SetReloadOnExit(bool on) override { mReloadOnExit = on ? 1 : 0; }
    // Set by a script: the next return to the HUD uses a white fade.
    bool IsWhiteFadeRequested() const { return mWhiteFadeRequest != 0; }
    void SetWhiteFadeRequest(bool on) override { mWhiteFadeRequest = on ? 1 : 0; }
    // While set, the world picture captured into the off-screen render
    // target is drawn behind small-screen apps.
    bool IsCapturedFrameShown() const { return mCapturedFrame != 0; }
    void SetCapturedFrameShown(bool on) { mCapturedFrame = on ? 1 : 0; }
    // Which additional element the HUD builds: 0 weapon select, 1 paramedic,
    // 2 sonar ping, 3 dragon dance.
    int32_t HudElementMode() const override { return mHudElementMode; }
    // A mode outside 0..3 is refused and the current one kept: the HUD
    // would have no element of that kind and reload itself every frame.
    // False when refused.
    bool SetHudElementMode(int32_t mode) override {
        if (mode < 0 || mode > 3) return false;
        mHudElementMode = mode;
        return true;
    }
    // Set when the HUD is asked for: the player's saved control byte is
    // given back when that transition ends.
    bool IsRestorePlayerControl() const { return mRestorePlayerControl != 0; }
    void SetRestorePlayerControl(bool on) { mRestorePlayerControl = on ? 1 : 0; }
    // The pending action's kind and argument, as the deferred step reads
    // them.
    int32_t DeferredActionKind() const override { return mDeferredKind; }
    int32_t DeferredActionArgument() const override { return mDeferredArgument; }

private:
    // Help pop-ups belong to the menus: the help manager goes on the way
    // back to the HUD and comes with the first menu entered from the HUD,
    // the death and arrest screen, the replay screen or the start.
    void SyncHelpManager(int32_t oldId);
    // The day name next to the clock, made again on every return to the
    // HUD.
    void CreateDayLabel();
    // The black frame around the small screen and its border image.
    void DrawSmallScreenFrame();
    // The clock label's text and blinking from the game clock and alarm.
    void UpdateClock();
    // The current app's touches and pad navigation, once the input delay
    // has run out and while the app runs idle.
    void UpdateInput();
    void UpdatePadNavigation();
    void UpdateWidgetBarToggle();
    // The help pop-ups hold the touches.
    bool IsHelpBlocking() const;
    // Steps the transition; at its end the end rules (player control, the
    // game resumed on the HUD, the way back from a finished mini-game).
    void UpdateTransition();
    // The end of a transition: the player's control back when asked, the
    // transition deleted, the game resumed on the HUD.
    void EndTransitionRules();
    void UpdatePendingApp();
    void UpdateBusySpinner();
    // The spinner's sprite gone at once; its frame stays the PDA set's.
    void DropBusySpinner();
    void DeleteTransition();
    // The transition object (slot 4), or a stand-in's plain switch.
    bool IsTransitionBlocking() const;
    bool IsAppRunningIdle() const;
    // Draw's pieces.
    // The widened full view, or the small screen's view.
    void ApplyPlainView(bool small);
    void DrawPass(int32_t pass);
    void DrawClockAndPointer();
    void ReleaseBorder();

    int32_t mDeferredKind = 0;
    int32_t mDeferredArgument = 0;
    // --- task bar, shortcut bar and themes ---
    cTaskBar mTaskBar;
    std::unique_ptr<cPdaTheme> mTheme;
    // --- screen transitions ---
    uint8_t mReloadOnExit = 0;
    uint8_t mWhiteFadeRequest = 0;
    uint8_t mCapturedFrame = 0;
    uint8_t mRestorePlayerControl = 0;
    int32_t mHudElementMode = 0;

    PdaBackground mBackground;
    cPdaTransitionBase* mTransition = nullptr;
    cSprite* mHighlightSprite = nullptr;
    uint8_t mOwnsPointer = 0;
    cSprite* mClockLabel = nullptr;
    std::array<uint16_t, 8> mClockText{};
    cSprite* mDayLabel = nullptr;
    cSprite* mSpinner = nullptr;
    int32_t mSpinnerState = 0;
    uint8_t mSmallScreen = 0;
    uint8_t mBorderBands = 0;
    sResourceIdHolder mBorder;
    uint8_t mNewMailNotice = 0;
    int32_t mOpenedEmailId = kNoOpenedEmail;
    int16_t mParamedicCounter = 0;
    sEvent mParamedicArrestStarted;
    sEvent mParamedicArrestEnded;
    uint8_t mParamedicRequest = 0;
    uint8_t mDanceState = kDanceOff;
    int32_t mDanceValue = 0;
    // Held only while set, so that the PDA, which lives for the whole run,
    // keeps no reference at exit once a script cleared it.
    std::optional<sCallbackHandle> mDanceCallback;
    cPdaApp* mCurrentApp = nullptr;
    int32_t mCurrentAppId = -1;
    int32_t mNextAppId = -1;
    uint8_t mSwitchPending = 0;
    int32_t mTransitionKind = kNoTransition;
    uint8_t mTransitionHeld = 0;
    // Set while the transition's update runs, which must not delete it.
    uint8_t mSteppingTransition = 0;
    uint32_t mInputDelay = 0;
    int32_t mTutorialId = 3;
    uint8_t mTutorialStep = 0;
    int32_t mMapHintState = 0;
    uint8_t mInputEnabled = 1;
    uint8_t mControlsEnabled = 1;
    uint8_t mAutoMiniGame = 0;
    int32_t mMode = 0;
    int32_t mMemoryModel = kNoModel;
    uint32_t mMenuModelLoads = 0;
    uint32_t mGameModelLoads = 0;
    uint8_t mOwnsCurrentApp = 0;
    int32_t mPreviousAppId = 0;
    uint8_t mReturnWhenDone = 0;
    uint8_t mBackToHud = 0;
    int32_t mDesktopPosition = 2;
    // The pad buttons that toggle the widget bar, and whether they are down.
    static constexpr uint16_t kWidgetBarButtons = 0x404;
    uint8_t mPadButtonsHeld = 0;
    int32_t mQueuedAppId = -1;
    int32_t mQueuedAppMode = 0;
    // The alarm; its callback is held only while one is set, so the PDA made
    // on first use takes nothing from the weak-reference bookkeeping.
    int32_t mAlarmDay = kNoAlarmDay;
    int32_t mAlarmStart = 0;
    int32_t mAlarmEnd = 0;
    uint8_t mAlarmActive = 0;
    std::optional<sCallbackHandle> mAlarmCallback;
    // What scripts set: see MiniGameEndByte.
    uint8_t mMiniGameEnd = 0;
    uint8_t mStay = 0;
    uint8_t mOption = 0;
    uint8_t mStateByte = 0;
    uint8_t mOverlayFlag = 0;
    uint8_t mOverlayBase = 0;
    sEvent mScriptEventA;
    sEvent mScriptEventB;
    std::optional<sCallbackHandle> mMarkerCallback;
    std::optional<sCallbackHandle> mHudElementCallback;
    cPdaHelpManager* mHelpManager = nullptr;
    uint8_t mRestartRequested = 0;
    uint32_t mDrawPostMask = 0;
    uint32_t mCustomPassMask = 0;
    uint8_t mDepthPass = 0;
    float mAlpha = 1.0f;
    uint32_t mZoomMask = 0;
    int16_t mZoomCentreX = 240;
    int16_t mZoomCentreY = 160;
    float mZoomFactor = 1.0f;
    uint8_t mZoomRectOn = 0;
    std::array<int32_t, 4> mZoomRect{};
    // The cached zoom matrices of the app projection's bits 5-8 and 10.
    std::array<std::array<float, 16>, 5> mAppZoom{};
    uint8_t mAppZoomBuilt = 0;
    uint8_t mPendingMessage = 0;
    uint8_t mPauseAllowed = 1;
    uint8_t mBlockingByte = 0;
    int32_t mResetCounter = 0;
    std::optional<cWeakRef> mWatchedObject;
    std::array<uint8_t, kResetFlagCount> mResetFlags{};
};

// Half of what the virtual screen is wider than the 1024-unit design area,
// rounded toward zero: where the design area's left edge lies.
int32_t HalfExtraWidth();

}  // namespace Gui

// The PDA singleton, made on first use.
Gui::cPda& Pda();
