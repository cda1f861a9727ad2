#pragma once
// The weapon shop screen. A stock mail opened just before leads here: the
// shop takes the mail's id from the PDA as it opens.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cAmmozoneApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 36;
    static constexpr uint32_t kTitleText = 611;
    cAmmozoneApp() : cFrontendScreen(kAppId, kTitleText) {}

    bool Init() override;

    // The mailbox index of the mail the shop was opened from; -1 when none.
    int32_t OpenedEmailId() const { return mOpenedEmailId; }

private:
    int32_t mOpenedEmailId = -1;
};

}  // namespace Gui
