#pragma once
// The notices of new mail on the handheld's task bar, which the game's
// reset, its save and progress records and the scripts' mail raise. Until
// the handheld is wired, no notice shows.

#include "engine/foundation/Seam.h"

class iNewMailNotices {
public:
    virtual ~iNewMailNotices() = default;

    // The notice the mail screen takes down.
    virtual void RaiseNewMailNotice() {}
    virtual void ClearNewMailNotice() {}
    // The task bar shows the mail button again with the mailbox's count.
    virtual void RecountUnreadMail() {}
    // The mail icon flashes for an important mail.
    virtual void SetMailBlinking(bool /*on*/) {}
};

inline iNewMailNotices& NewMailNotices() { return cSeam<iNewMailNotices>::Get(); }
