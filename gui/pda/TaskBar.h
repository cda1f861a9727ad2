#pragma once
// The PDA's task bar. What exists so far is its mail button (the count of
// unread e-mails of the progress record, and whether one of them asks for
// the button to be highlighted), the lock that hides it during a replay, and
// its two sprite sets: the always-loaded set that the HUD, the radar, the
// touch controls and many screens borrow frames of, and the PDA set that
// the menus draw from while they are in memory.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"

namespace Gui {

class cMessageBox;
class cWnd;

class cTaskBar {
public:
    static constexpr const char* kAlwaysLoadedSetName = "SS_AlwaysLoaded.bin";
    static constexpr int32_t kAlwaysLoadedSetFlags = 9222;
    static constexpr const char* kPdaSetName = "SS_PdaSprites.bin";

    // Loads the always-loaded set unless it is loaded; the PDA's start-up
    // calls it once.
    void Init();
    // Releases the always-loaded set.
    void DeInit();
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

    // The buttons, the back stack and the mail notice arrive with the task
    // bar itself; until then the PDA's switches call these and nothing
    // happens.
    void UpdatePdaButton(bool /*show*/) {}
    void ClearBackDepth() {}
    void SetWeaponSelectLock(bool /*on*/) {}
    void RemoveMailIcon() {}
    void AddUnreadMail(int32_t /*delta*/) {}
    void SetBackButtonIconOffset(uint32_t /*packedOffset*/) {}
    void ResetBackButtonHandlers() { ++mBackHandlerResets; }
    uint32_t BackHandlerResets() const { return mBackHandlerResets; }
    // The ids of the apps switched to, the newest last; the oldest goes when
    // the history is full.
    static constexpr int32_t kHistorySize = 10;
    void PushAppHistory(int32_t id);
    int32_t HistoryCount() const { return mHistoryCount; }
    // Entry 0 is the newest; -1 past the history.
    int32_t HistoryEntry(int32_t fromNewest) const;
    // The task bar's own input, draw and update; its windows arrive with
    // it, so only the shared message box takes part yet.
    void InputUpdate(int32_t slot);
    void InputUpdateSmallScreen(int32_t /*slot*/) {}
    void Draw(int32_t pass);
    void Update();
    // The shared message box, made on first use; null when the GUI heap
    // could not hold it.
    cMessageBox* MessageBox();
    bool IsMessageBoxShown() const;
    // The windows a request may come from: a shortcut-bar button pauses the
    // game on its way out of the HUD. Null until the task bar's windows
    // exist (tests set stand-ins).
    const cWnd* ShortcutBarWindow() const { return mShortcutBarWindow; }
    const cWnd* BarWindow() const { return mBarWindow; }
    void SetWindows(const cWnd* bar, const cWnd* shortcutBar) {
        mBarWindow = bar;
        mShortcutBarWindow = shortcutBar;
    }

    // Marks a switch as coming from one of the task bar's shortcuts.
    bool ShortcutFlag() const { return mShortcutFlag != 0; }
    void SetShortcutFlag(bool on) { mShortcutFlag = on ? 1 : 0; }

    // Recounts the unread e-mails (flag bit 0); the button is highlighted
    // when an unread one has flag bit 1. The argument is passed through by
    // callers and not used.
    void RecountMail(int32_t unused);

    int32_t UnreadMail() const { return mUnreadMail; }
    bool IsMailHighlighted() const { return mMailHighlighted != 0; }
    uint32_t Recounts() const { return mRecounts; }

    // Hides (on) or returns the task bar; the second flag notes whether the
    // mission replay was running when it was set.
    void SetReplayLock(bool on);
    bool IsHidden() const { return mReplayLock != 0; }
    bool IsReplayModeLock() const { return mReplayModeLock != 0; }

    cTaskBar();
    ~cTaskBar();
    cTaskBar(const cTaskBar&) = delete;
    cTaskBar& operator=(const cTaskBar&) = delete;

private:
    cSpriteFrames mAlwaysLoaded;
    // Lives as long as the game: never deleted, since the GUI heap it comes
    // from may be gone before the task bar at the end of the run.
    cMessageBox* mMessageBox = nullptr;
    uint8_t mMessageBoxFailed = 0;
    std::array<int32_t, kHistorySize> mHistory{};
    int32_t mHistoryCount = 0;
    uint32_t mBackHandlerResets = 0;
    const cWnd* mBarWindow = nullptr;
    const cWnd* mShortcutBarWindow = nullptr;
    cSpriteFrames mPdaSprites;
    uint8_t mPdaLoaded = 0;
    uint8_t mShortcutFlag = 0;
    // A set that failed to load is not tried again.
    uint8_t mAlwaysLoadedFailed = 0;
    uint8_t mPdaFailed = 0;
    uint8_t mReplayLock = 0;
    uint8_t mReplayModeLock = 0;
    int32_t mUnreadMail = 0;
    uint8_t mMailHighlighted = 0;
    uint32_t mRecounts = 0;
};

}  // namespace Gui

Gui::cTaskBar& TaskBar();
