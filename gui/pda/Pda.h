#pragma once
// The PDA: the handheld computer whose screens (apps) the game shows.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "gui/worldapps/PdaBackground.h"

struct cSprite;

namespace Gui {

class cPdaApp;
class cWnd;

class cPda {
public:
    // The HUD screen: the app shown while the player is in the world.
    static constexpr int32_t kHudAppId = 16;
    // The touch mini-games count from here.
    static constexpr int32_t kFirstMiniGameAppId = 60;

    // Once at the game's start-up: the task bar takes its always-loaded
    // sprite set.
    void Init();
    uint32_t InitCount() const { return mInits; }
    // Once per process step; ends the transition of a request and runs the
    // e-mail store's step and the background's.
    void Update();
    uint32_t UpdateCount() const { return mUpdates; }
    // The animated background behind the PDA's screens; the help pop-ups
    // and the message box switch its colour set.
    PdaBackground& GetBackground() { return mBackground; }
    const PdaBackground& GetBackground() const { return mBackground; }
    // Once per process step, for the first player: the one pending request
    // on the local player.
    void ApplyPendingRequest(int32_t player) {
        mLastRequestPlayer = player;
        ++mRequestsApplied;
    }
    uint32_t PendingRequestsApplied() const { return mRequestsApplied; }
    int32_t LastRequestPlayer() const { return mLastRequestPlayer; }
    // Once per render step, over the world.
    void Draw() { ++mDraws; }
    uint32_t DrawCount() const { return mDraws; }

    // The task bar's shortcut state goes back to its start.
    void ResetShortcutBar() { ++mShortcutBarResets; }
    uint32_t ShortcutBarResets() const { return mShortcutBarResets; }

    // A message waiting to be shown; the game reset drops it.
    bool HasPendingMessage() const { return mPendingMessage != 0; }
    void SetPendingMessage(bool on) { mPendingMessage = on ? 1 : 0; }
    void ClearPendingMessage() { mPendingMessage = 0; }

    // The pause control works only while this is set (a script command
    // switches it). Set from the start so the pause control works in a new
    // game before any script has spoken.
    bool IsPauseAllowed() const { return mPauseAllowed != 0; }
    void SetPauseAllowed(bool allowed) { mPauseAllowed = allowed ? 1 : 0; }
    // While non-zero the pause control does nothing.
    uint8_t BlockingByte() const { return mBlockingByte; }
    void SetBlockingByte(uint8_t value) { mBlockingByte = value; }

    // The fields that every game reset clears.
    int32_t ResetCounter() const { return mResetCounter; }
    void SetResetCounter(int32_t value) { mResetCounter = value; }
    void ClearResetCounter() { mResetCounter = 0; }
    // An object the PDA follows, held weakly so it may die at any time.
    // While none is followed no reference is held at all, so the PDA made
    // on first use takes nothing from the weak-reference bookkeeping.
    cWeakPtrTarget* WatchedObject() const { return mWatchedObject ? mWatchedObject->Target() : nullptr; }
    void WatchObject(cWeakPtrTarget* object);
    void ForgetWatchedObject() { mWatchedObject.reset(); }
    static constexpr int32_t kResetFlagCount = 2;
    // False for which outside 0..kResetFlagCount - 1.
    bool ResetFlag(int32_t which) const;
    void SetResetFlag(int32_t which, bool on);
    void ClearResetFlags() { mResetFlags = {}; }

    // The app now shown; null / -1 while none is loaded.
    cPdaApp* GetCurrentApp() const { return mCurrentApp; }
    int32_t GetCurrentAppId() const { return mCurrentAppId; }
    // Whether an app of the current player is loaded (shown).
    bool IsAppLoaded() const { return mCurrentAppId >= 0; }
    // Shows an app that its maker built (null: none); the PDA does not own
    // it: it neither ends nor deletes it, and it is running at once.
    void SetCurrentApp(cPdaApp* app);
    // The id of the app before the last one unloaded; -1 before the first.
    int32_t PreviousAppId() const { return mPreviousAppId; }

    // The factory. CreateApp builds the app of the next id from the GUI heap
    // in place of the current one, in the memory model its id needs, and
    // initialises it; with resetInput the PDA's input follows the scripts'
    // allow flag again. An id without an app leaves no current app.
    void CreateApp(bool resetInput);
    // CreateApp when no app is current, or always with force; the game
    // reset builds its first app this way.
    void CreateAppNow(bool force = true, bool resetInput = true);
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
    // held, so the reset's first app does its model's whole work.
    void ReleaseForReload() { SetMemoryModel(kNoModel); }
    int32_t MemoryModel() const { return mMemoryModel; }
    // How often a switch did the work of each side (menu, game).
    uint32_t MenuModelLoads() const { return mMenuModelLoads; }
    uint32_t GameModelLoads() const { return mGameModelLoads; }
    // The memory model of the id's app; -1 for an id without an app.
    static int32_t AppMemoryModel(int32_t id);
    // Help pop-ups belong to the menus: the help manager goes on the way
    // back to the HUD and comes with the first menu entered from the HUD,
    // the death and arrest screen, the replay screen or the start. The help
    // manager arrives with its own screens; until then this only decides
    // whether there would be one.
    void SyncHelpManager(int32_t oldId);
    bool HasHelpManager() const { return mHelpManager != 0; }
    static bool AppAllowsHelp(int32_t id);

    // The layers whose post pass the PDA runs; a header bar asks for none.
    uint32_t DrawPostMask() const { return mDrawPostMask; }
    void SetDrawPostMask(uint32_t mask) { mDrawPostMask = mask; }
    // A black rectangle over the design area; alpha in the top byte. The
    // PDA's own passes draw it once they exist.
    void DrawBlackQuad(uint32_t /*colour*/, int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/) {}
    // The day label under the clock, made again on every return to the HUD.
    void CreateDayLabel() {}
    // The menus' skin of the type the progress record keeps, and its end.
    // The themes arrive with their own screens; until then there is none.
    void CreateTheme(int32_t /*type*/) {}
    void DestroyTheme() {}

    // Asks for an app: it becomes the next app, a transition to it starts,
    // and the sound manager's PDA-exit countdown starts again. source is the
    // window the request came from (null: none); mode and the last value are
    // for the transitions to choose by, and no transition reads them yet.
    // With returnWhenDone a mini-game is built at the switch only while the
    // player's app task still waits for an app. The app becomes current at
    // the switch.
    void LoadApp(int32_t id, cWnd* source = nullptr, int32_t mode = 0, int32_t returnWhenDone = 0,
                 int32_t option = 0);
    // The id the last LoadApp asked for, kept after the switch; -1 before
    // the first.
    int32_t GetNextAppId() const { return mNextAppId; }
    // The app asked for and not yet shown; -1 when none.
    int32_t RequestedAppId() const { return mSwitchPending != 0 ? mNextAppId : -1; }

    // Transition kinds: none runs, and the plain switch that LoadApp starts
    // until the screen transitions choose theirs from the ids (they also run
    // 2 the white fade, 3 the loading animation, 4 the instant switch, 6 the
    // HUD-to-PDA slide). A request's plain switch plays no effect, so it has
    // run its course by the next update even when nobody makes the switch.
    static constexpr int32_t kNoTransition = 0;
    static constexpr int32_t kPlainTransition = 1;
    // The running transition's kind; kNoTransition when none runs.
    int32_t GetTransitionKind() const { return mTransitionKind; }
    // Starts a transition of the kind in place of the running one, without
    // asking for an app, for the stand-ins that play a screen change
    // themselves: it runs until the switch or until they end it
    // (kNoTransition).
    void StartTransition(int32_t kind) {
        mTransitionKind = kind;
        mTransitionHeld = kind != kNoTransition ? 1 : 0;
    }
    // True while a transition runs or the current app is not running yet
    // (or any more).
    bool IsAppSwitching() const;
    // On starts a plain transition of a stand-in unless one runs; off ends
    // the running one.
    void SetAppSwitching(bool on);

    // The tutorial in force; the trade manager draws new dealer prices only
    // under tutorial 3, and a replay starts tutorial 3 when it ends.
    int32_t TutorialId() const { return mTutorialId; }
    void StartTutorial(int32_t id) { mTutorialId = id; }
    // The map screen's hint state; a replay sets 1, 3 or 5 by mission.
    int32_t MapHintState() const { return mMapHintState; }
    void SetMapHintState(int32_t state) { mMapHintState = state; }
    // Frames left during which the screens take no pad navigation; not 0
    // right after an app came up.
    uint32_t InputDelay() const { return mInputDelay; }
    void SetInputDelay(uint32_t frames) { mInputDelay = frames; }
    // Whether the task bar's shared message box is showing. The task bar
    // holds no message box yet, so it never is.
    bool IsMessageBoxShown() const { return false; }

    // While off, the PDA's screens take no touch or pad input. Input is
    // enabled only while scripts allow it too.
    bool IsInputEnabled() const { return mInputEnabled != 0; }
    void SetInputEnabled(bool on) { mInputEnabled = on && mInputAllowed != 0 ? 1 : 0; }
    // The scripts' allow flag: set from the start, so the screens take input
    // before any script has spoken. Changing it leaves the input as it is
    // until it is next enabled or disabled.
    bool IsInputAllowed() const { return mInputAllowed != 0; }
    void SetInputAllowed(bool allowed) { mInputAllowed = allowed ? 1 : 0; }

    // Follows the current player's controls-enabled byte, so the PDA's
    // screens know whether the player may act.
    bool IsControlsEnabled() const { return mControlsEnabled != 0; }
    void SetControlsEnabled(bool on) { mControlsEnabled = on ? 1 : 0; }
    // While set, a vehicle that needs hot-wiring opens its mini-game on its
    // own. Off until the PDA's settings switch it.
    bool IsAutoMiniGame() const { return mAutoMiniGame != 0; }
    void SetAutoMiniGame(bool on) { mAutoMiniGame = on ? 1 : 0; }

    // The PDA's mode value (6 keeps the pause logic from returning to the
    // HUD screen; 4 and above hold lightning back while the player is busy).
    int32_t Mode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }

    // While the menus are in memory the screen shown is a menu with no world
    // behind it, so the world's clock and camera stand still.
    bool IsMenuOnly() const { return mMemoryModel == kMenuModel; }
    // Puts the PDA in the menu or the game model without the switch's work,
    // for callers that stand in for a screen change.
    void SetMenuOnly(bool menuOnly) { mMemoryModel = menuOnly ? kMenuModel : kGameModel; }

    // The time cycle's notice of a new day of the week.
    void OnDayChanged() { ++mDayChanges; }
    uint32_t DayChanges() const { return mDayChanges; }

    // The pad-navigation highlight: a sprite of layer 0 drawn after the rest
    // of that layer; null when none.
    cSprite* HighlightSprite() const { return mHighlightSprite; }
    void SetHighlightSprite(cSprite* sprite) { mHighlightSprite = sprite; }

    // While set, the PDA shows its screen small, and full-screen 2D drawing
    // switches out of that mode around itself.
    bool IsSmallScreenMode() const { return mSmallScreen != 0; }
    void SetSmallScreenMode(bool on) { mSmallScreen = on ? 1 : 0; }
    // Leaves (false) and re-enters (true) small-screen drawing; counts the
    // switches until the PDA's drawing does more with them.
    void SwitchSmallScreen(bool on) { on ? ++mSmallScreenEnters : ++mSmallScreenLeaves; }
    uint32_t SmallScreenSwitches() const { return mSmallScreenEnters + mSmallScreenLeaves; }

    // The paramedic element's patient in arrest: the counter runs while
    // the arrest lasts (0: none), and scripts subscribe to the arrest's
    // start and end. The PDA lives for the whole run, so the subscriptions
    // are never dropped.
    int16_t ParamedicCounter() const { return mParamedicCounter; }
    void SetParamedicCounter(int16_t value) { mParamedicCounter = value; }
    sEvent& ParamedicArrestStartedEvent() { return mParamedicArrestStarted; }
    sEvent& ParamedicArrestEndedEvent() { return mParamedicArrestEnded; }

    // Raised when a queued e-mail is delivered; the mail app takes it down.
    bool IsNewMailNoticeRaised() const { return mNewMailNotice != 0; }
    void RaiseNewMailNotice() { mNewMailNotice = 1; }
    void ClearNewMailNotice() { mNewMailNotice = 0; }

    // The one pending action on the local player, run and cleared once per
    // process step; a later call replaces it.
    void SetDeferredPlayerAction(int32_t kind, int32_t argument) {
        mDeferredKind = kind;
        mDeferredArgument = argument;
    }

    // --- screen transitions ---
    // Set by the replay screen when a replay is chosen, cleared by its Init
    // and by the game reset: the way out of the safehouse then reloads the
    // game.
    bool IsReloadOnExit() const { return mReloadOnExit != 0; }
    void SetReloadOnExit(bool on) { mReloadOnExit = on ? 1 : 0; }
    // Set by a script: the next return to the HUD uses a white fade.
    bool IsWhiteFadeRequested() const { return mWhiteFadeRequest != 0; }
    void SetWhiteFadeRequest(bool on) { mWhiteFadeRequest = on ? 1 : 0; }
    // While set, the world picture captured into the off-screen render
    // target is drawn behind small-screen apps.
    bool IsCapturedFrameShown() const { return mCapturedFrame != 0; }
    void SetCapturedFrameShown(bool on) { mCapturedFrame = on ? 1 : 0; }
    // Which additional element the HUD builds: 0 weapon select, 1 paramedic,
    // 2 sonar ping, 3 dragon dance.
    int32_t HudElementMode() const { return mHudElementMode; }
    void SetHudElementMode(int32_t mode) { mHudElementMode = mode; }
    // Set when the HUD is asked for: the player's saved control byte is
    // given back when that transition ends.
    bool IsRestorePlayerControl() const { return mRestorePlayerControl != 0; }
    void SetRestorePlayerControl(bool on) { mRestorePlayerControl = on ? 1 : 0; }
    // The pending action's kind and argument, as the deferred step reads
    // them.
    int32_t DeferredActionKind() const { return mDeferredKind; }
    int32_t DeferredActionArgument() const { return mDeferredArgument; }

private:
    // The current app's touches and pad navigation, once the input delay
    // has run out and while the app runs idle.
    void UpdateInput();

    int32_t mDeferredKind = 0;
    int32_t mDeferredArgument = 0;
    // --- screen transitions ---
    uint8_t mReloadOnExit = 0;
    uint8_t mWhiteFadeRequest = 0;
    uint8_t mCapturedFrame = 0;
    uint8_t mRestorePlayerControl = 0;
    int32_t mHudElementMode = 0;

    PdaBackground mBackground;
    cSprite* mHighlightSprite = nullptr;
    uint8_t mSmallScreen = 0;
    uint32_t mSmallScreenEnters = 0;
    uint32_t mSmallScreenLeaves = 0;
    uint8_t mNewMailNotice = 0;
    int16_t mParamedicCounter = 0;
    sEvent mParamedicArrestStarted;
    sEvent mParamedicArrestEnded;
    cPdaApp* mCurrentApp = nullptr;
    int32_t mCurrentAppId = -1;
    int32_t mNextAppId = -1;
    uint8_t mSwitchPending = 0;
    int32_t mTransitionKind = kNoTransition;
    uint8_t mTransitionHeld = 0;
    uint32_t mInputDelay = 0;
    int32_t mTutorialId = 0;
    int32_t mMapHintState = 0;
    uint8_t mInputEnabled = 1;
    uint8_t mInputAllowed = 1;
    uint8_t mControlsEnabled = 1;
    uint8_t mAutoMiniGame = 0;
    int32_t mMode = 0;
    int32_t mMemoryModel = kNoModel;
    uint32_t mMenuModelLoads = 0;
    uint32_t mGameModelLoads = 0;
    uint8_t mOwnsCurrentApp = 0;
    int32_t mPreviousAppId = -1;
    uint8_t mReturnWhenDone = 0;
    uint8_t mHelpManager = 0;
    uint32_t mDrawPostMask = 0;
    uint32_t mDayChanges = 0;
    uint32_t mInits = 0;
    uint32_t mUpdates = 0;
    uint32_t mRequestsApplied = 0;
    int32_t mLastRequestPlayer = -1;
    uint32_t mDraws = 0;
    uint32_t mShortcutBarResets = 0;
    uint8_t mPendingMessage = 0;
    uint8_t mPauseAllowed = 1;
    uint8_t mBlockingByte = 0;
    int32_t mResetCounter = 0;
    std::optional<cWeakRef> mWatchedObject;
    std::array<uint8_t, kResetFlagCount> mResetFlags{};
};

}  // namespace Gui

// The PDA singleton, made on first use.
Gui::cPda& Pda();
