#pragma once
// The death and arrest screen. Its transition leaves the screen covered;
// the screen lifts the cover once it is built.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cDeathArrestApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 17;
    static constexpr uint32_t kTitleText = 86;
    static constexpr int32_t kUncoverFrames = 3;

    cDeathArrestApp() : cFrontendScreen(kAppId, kTitleText) {}

    bool Init() override {
        const bool made = cFrontendScreen::Init();
        PlaceOnScreen();
        return made;
    }
    // Uncovers once on its second step, then runs.
    void OnStart() override;
    bool HasUncovered() const { return mUncovered != 0; }

private:
    uint8_t mUncovered = 0;
    uint8_t mStartSteps = 0;
};

}  // namespace Gui
