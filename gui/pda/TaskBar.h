#pragma once
// The PDA's task bar. What exists so far is its mail button (the count of
// unread e-mails of the progress record, and whether one of them asks for
// the button to be highlighted) and the lock that hides it during a replay.

#include <cstdint>

namespace Gui {

class cTaskBar {
public:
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

private:
    uint8_t mReplayLock = 0;
    uint8_t mReplayModeLock = 0;
    int32_t mUnreadMail = 0;
    uint8_t mMailHighlighted = 0;
    uint32_t mRecounts = 0;
};

}  // namespace Gui

Gui::cTaskBar& TaskBar();
