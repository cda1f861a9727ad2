#pragma once
// The PDA's task bar: the strip that stays over every PDA app and the HUD.
// It keeps the app history behind the back button, the mail button with its
// unread-mail notice (icon, count, blinking and sounds), the hot spot over
// the radar that opens the map, the shortcut bar, the weapon-select lock of
// a replay, the PDA's shared message box, and its two sprite sets: the
// always-loaded set that the HUD, the radar, the touch controls and many
// screens borrow frames of, and the PDA set that the menus draw from while
// they are in memory. It lives inside the PDA for the whole run and is
// an app of its own (id 37) only in that it is initialised and
// de-initialised like one; the PDA updates, draws and feeds it after the
// current app.

#include <array>
#include <cstdint>
#include <span>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cButton;
class cContainerWnd;
class cMessageBox;
class cShortcutBar;
class cWnd;
struct GuiEvent;

class cTaskBar : public cPdaApp {
public:
    static constexpr int32_t kAppId = 37;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr const char* kAlwaysLoadedSetName = "SS_AlwaysLoaded.bin";
    static constexpr int32_t kAlwaysLoadedSetFlags = 9222;
    static constexpr const char* kPdaSetName = "SS_PdaSprites.bin";

    // Loads the always-loaded set unless it is loaded and makes the task
    // bar's windows; the PDA's start-up calls it once.
    bool Init() override;
    // Releases the always-loaded set and the windows, the message box
    // among them.
    void DeInit() override;
    // Frame n of the always-loaded set; null while the set is missing or n
    // lies beyond it.
    const sSpriteFrame* GetSharedSpriteFrame(int32_t n) const;
    bool IsAlwaysLoadedSetLoaded() const { return mAlwaysLoaded.Count() > 0; }
    // load: reads the PDA set unless it is loaded; otherwise releases it.
    void LoadPdaSprites(bool load);
    bool IsPdaSpriteSetLoaded() const { return mPdaLoaded != 0; }
    // Frame n of the PDA set, as GetSharedSpriteFrame.
    const sSpriteFrame* GetPdaSpriteFrame(int32_t n) const;
    const cSpriteFrames& PdaSprites() const { return mPdaSprites; }

    // The PDA button is shown and takes taps only with show set, outside
    // small-screen mode, while the game runs with the player's input free
    // and no app but the HUD is current.
    void UpdatePdaButton(bool show);
    cButton* PdaButton() const { return mPdaButton; }
    // The PDA button's press handler; OnPdaButton unless an app sets its own.
    void SetPdaButtonHandler(void (*handler)(GuiEvent* event));
    void RestorePdaButtonHandler();
    // The PDA button shows its own icon again.
    void ResetPdaButtonIcon();
    // Home from an app, the desktop from the HUD, and back to the
    // safehouse screens or the trade deal while they are open.
    static void OnPdaButton(GuiEvent* event);
    // The app the PDA button opens from the current one; -1 for none.
    static int32_t PdaButtonTarget(int32_t currentApp, uint32_t eventCode);
    // The back button's icon follows a sliding header: x in the low 16 bits,
    // y in the high 16 bits, both signed; the help button slides with it.
    void SetBackButtonIconOffset(uint32_t packedOffset);
    void ResetBackButtonHandlers();

    // The back button's nesting counter: apps opened from the HUD push it in
    // their Init and pop it when they leave, so the first screen reached
    // from the HUD shows no back button.
    void PushBackDepth() { ++mHudBackDepth; }
    void PopBackDepth() {
        if (mHudBackDepth != 0) --mHudBackDepth;
    }
    void ClearBackDepth() { mHudBackDepth = 0; }
    // The HUD's start forgets a back press latched before it.
    void ClearBackLatched() { mBackLatched = 0; }
    // The holder of the small-screen PDA button; null until made.
    cContainerWnd* SmallHolder() const { return mSmallHolder; }
    uint8_t BackDepth() const { return mHudBackDepth; }
    // Shows or hides the back button; with the depth at 1 on a screen
    // reached from the HUD it stays hidden whatever is asked.
    void SetBackButtonVisible(bool show);
    // The app's back click (null: the default one); the hold leads where
    // the PDA button does. Shows the back button under the HUD rule.
    void SetBackButtonHandler(void (*handler)(GuiEvent* event));
    bool IsBackButtonShown() const;
    // The default back click: back to the app before the current one.
    static void OnBackButton(GuiEvent* event);

    // The ids of the apps switched to, oldest first. Opening an app already
    // in the history cuts it back to that app; a new id on a full history
    // pushes the oldest out.
    static constexpr int32_t kHistorySize = 10;
    static constexpr int32_t kHudAppId = 16;
    void PushAppHistory(int32_t id);
    // Drops the current app and answers the one before it, which the caller
    // opens again; with fewer than two entries the history is emptied and
    // the HUD is the answer.
    int32_t PopAppHistory();
    int32_t HistoryCount() const { return mHistoryCount; }
    // Entry 0 is the newest; -1 past the history.
    int32_t HistoryEntry(int32_t fromNewest) const;

    // The mail notice. delta 0 recounts the unread mails of the progress
    // record; other deltas change the count, and are held back while the
    // mail button is hidden.
    static constexpr int32_t kMailIconFrame = 98;
    static constexpr int32_t kMailAlertIconFrame = 99;
    static constexpr uint8_t kMailBlinkPeriod = 20;
    void AddUnreadMail(int32_t delta);
    void ShowMailButton(bool show);
    void SetMailAlert(bool on);
    void SetMailBlinking(bool on);
    // Set by tutorials: the icon stays shown, steady and silent.
    void SetMailHold(bool on) { mMailHold = on ? 1 : 0; }
    void RemoveMailIcon();
    int32_t UnreadMail() const { return mUnreadCount; }
    bool IsMailAlert() const { return mMailAlert != 0; }
    int32_t QueuedMailDelta() const { return mQueuedMailDelta; }
    // The number beside the icon; 0 while none is shown.
    int32_t CountOnText() const { return mCountOnText; }
    const cSprite* MailIcon() const;
    const cSprite* MailCountText() const { return mCountText; }
    cButton* MailButton() const { return mMailButton; }
    cButton* BackButton() const { return mBackButton; }

    // The mail button's press: the e-mail app, unless it is current or no
    // mail is unread.
    static void OnMailButton(GuiEvent* event);
    // A notice's own way into the e-mail app.
    void OpenEmailFromNotice(cWnd* sender);

    // The hot spot over the radar: a tap inside its circle opens the map.
    cButton* RadarButton() const { return mRadarButton; }
    static void OnRadarButton(GuiEvent* event);
    // Held: the HUD shows or hides the GPS route.
    static void OnRadarButtonHold(GuiEvent* event);

    // The whole task bar shown or hidden, with the lock of the weapon
    // select following it; enabling keeps the message box as it was.
    void SetVisible(bool visible) override;
    void SetEnabled(uint32_t enabled, bool restyle) override;

    // The settings screen's about box (ignored while a pad button is held or
    // outside the menus' memory model) and its account sign-in.
    static constexpr uint32_t kAboutTitleText = 81;
    static constexpr uint32_t kAboutBodyText = 82;
    static constexpr const char* kBuildString = " 3.0 (11:11:11 02/10/15)";
    static void About_OnClick(GuiEvent* event);
    static void About_OnClosed(uint64_t value);
    static void Account_OnClick(GuiEvent* event);
    // The about box's body while it is shown.
    const uint16_t* AboutBody() const { return mAboutBody.data(); }

    // The shortcut bar; null before Init.
    cShortcutBar* ShortcutBar() const { return mShortcutBar; }

    // Locks the weapon select while a replay runs (on only in replay mode).
    void SetWeaponSelectLock(bool on);
    bool IsWeaponSelectLockActive() const { return mWeaponLockActive != 0; }
    bool IsWeaponSelectLockWanted() const { return mWeaponLockWanted != 0; }

    // The task bar's own input, draw and update: the shared message box
    // takes every touch while it is shown.
    void InputUpdate(int32_t slot) override;
    // Small-screen mode's own PDA button, which the PDA feeds after the help
    // pop-ups have had the touch.
    void InputUpdateSmallScreen(int32_t slot);
    cButton* SmallPdaButton() const { return mSmallPdaButton; }
    void Draw(int32_t pass) override;
    void Update() override;
    // The shared message box, made on first use; null when the GUI heap
    // could not hold it.
    cMessageBox* MessageBox();
    bool IsMessageBoxShown() const;
    // The windows a request may come from: a shortcut-bar button pauses the
    // game on its way out of the HUD. The task bar's own shortcut bar unless
    // stand-ins were set.
    const cWnd* ShortcutBarWindow() const;
    const cWnd* BarWindow() const;
    void SetWindows(const cWnd* bar, const cWnd* shortcutBar) {
        mBarWindow = bar;
        mShortcutBarWindow = shortcutBar;
    }

    // Marks a switch as coming from one of the task bar's shortcuts.
    bool ShortcutFlag() const { return mShortcutFlag != 0; }
    void SetShortcutFlag(bool on) { mShortcutFlag = on ? 1 : 0; }

    cTaskBar();
    ~cTaskBar() override;
    cTaskBar(const cTaskBar&) = delete;
    cTaskBar& operator=(const cTaskBar&) = delete;

private:
    cSpriteFrames mAlwaysLoaded;
    // Lives until DeInit: the destructor leaves it, since the GUI heap it
    // comes from may be gone before the task bar at the end of the run.
    cMessageBox* mMessageBox = nullptr;
    uint8_t mMessageBoxFailed = 0;
    std::array<int32_t, kHistorySize> mHistory{};
    int32_t mHistoryCount = 0;
    const cWnd* mBarWindow = nullptr;
    const cWnd* mShortcutBarWindow = nullptr;
    cSpriteFrames mPdaSprites;
    uint8_t mPdaLoaded = 0;
    uint8_t mShortcutFlag = 0;
    // A set that failed to load is not tried again.
    uint8_t mAlwaysLoadedFailed = 0;
    uint8_t mPdaFailed = 0;
    // The mail notice's frame: blinking, its sounds and the count beside it.
    void UpdateMailNotice();
    void UpdateMailCountText();
    void Recount();
    void RemoveMailIconSprite();
    void SetMailIconFrame(int32_t frame);
    cSprite* MailIconSprite() const;
    bool IsMailButtonFlashing() const;
    void DestroyCountText();
    // The HUD rule on the asked state of the back button.
    void ApplyBackButton(bool show);

    void MakeWindows();
    void LayoutPdaButton();
    void LayoutRadarAndMail();
    void LayoutBackButton();
    void MakeSmallScreenButton();
    void UpdateSmallPdaButton();
    // The theme's glow behind a shown back button, pulsing.
    void UpdateBackGlow();
    void UpdateGpsTutorialShortcut();
    // The back key leaves the two safehouse screens, and small-screen mode,
    // through the PDA button.
    void UpdateBackKey();

    // The task bar's windows, made by Init from the GUI heap and destroyed
    // by DeInit with the rest of its children.
    uint8_t mWindowsMade = 0;
    cShortcutBar* mShortcutBar = nullptr;
    cButton* mMailButton = nullptr;
    cButton* mPdaButton = nullptr;
    void (*mPdaButtonHandler)(GuiEvent* event) = &cTaskBar::OnPdaButton;
    cButton* mRadarButton = nullptr;
    cButton* mBackButton = nullptr;
    cContainerWnd* mSmallHolder = nullptr;
    cButton* mSmallPdaButton = nullptr;
    int32_t mSmallTapDelay = 0;
    int32_t mSmallTapCount = 0;
    cSprite* mCountText = nullptr;
    std::array<uint16_t, 64> mAboutBody{};
    std::array<uint16_t, 8> mCountTextBuffer{};
    uint32_t mBlinkFrames = 0;
    int16_t mQueuedMailDelta = 0;
    uint8_t mUnreadCount = 0;
    uint8_t mMailShown = 1;
    uint8_t mCountOnText = 0;
    uint8_t mHudBackDepth = 0;
    uint8_t mNewMailSoundPending = 0;
    uint8_t mMailAlert = 0;
    uint8_t mMailHold = 0;
    uint8_t mWeaponLockWanted = 0;
    uint8_t mWeaponLockActive = 0;
    uint8_t mAlertBlinkCounter = 0;
    int8_t mAlertSoundsLeft = 0;
    uint8_t mBackLatched = 0;
};

}  // namespace Gui

Gui::cTaskBar& TaskBar();
