#pragma once
// What a help text carries besides its text: the icon beside it, the call
// back into the script that dismissing the box makes, and the icon's side.

#include <cstdint>
#include <memory>

#include "engine/foundation/PersistentCallBack.h"

namespace Gui {

struct HELP_TEXT_PARAMS {
    static constexpr int32_t kDefaultIcon = 78;

    // A frame of the task bar's shared frames.
    int32_t icon = kDefaultIcon;
    // Empty when not given. Shared so entries stay movable; the concrete
    // callback type is deleted through the control block.
    std::shared_ptr<cPersistentCallBack_Base> callback;
    // 1 puts the icon at the box's left, 0 at its right.
    uint8_t iconLeft = 0;

    bool HasCallback() const { return callback != nullptr && callback->IsSet(); }
};

}  // namespace Gui
