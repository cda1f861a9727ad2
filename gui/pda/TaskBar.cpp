#include "gui/pda/TaskBar.h"

#include <algorithm>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"

namespace Gui {

namespace {

constexpr uint8_t kMailUnread = 1;
constexpr uint8_t kMailHighlight = 2;
constexpr uint32_t kMailFlagsOffset = 7;

}  // namespace

void cTaskBar::RecountMail(int32_t) {
    const uint8_t* script = GetSaveScriptData();
    const uint32_t count = std::min<uint32_t>(script[progress::kEmailCount], progress::kMaxEmails);
    mUnreadMail = 0;
    mMailHighlighted = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t flags = script[progress::kEmails + i * progress::kEmailSize + kMailFlagsOffset];
        if ((flags & kMailUnread) == 0) continue;
        ++mUnreadMail;
        if ((flags & kMailHighlight) != 0) mMailHighlighted = 1;
    }
    ++mRecounts;
}

}  // namespace Gui

Gui::cTaskBar& TaskBar() {
    static Gui::cTaskBar taskBar;
    return taskBar;
}
