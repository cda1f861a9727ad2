#pragma once
// The mission replay screen: the replay row of the missions played, gated
// on the pad while the screen is busy or at either end of its entries.
// Choosing a mission sets the PDA to reload on the way out and returns to
// the HUD through the replay's loading screen.

#include <algorithm>
#include <cstdint>

#include "gui/frontend/FrontendScreen.h"
#include "gui/window/ScrollableButtonSet.h"

namespace Gui {

class cReplayLevelApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 35;
    static constexpr uint32_t kTitleText = 618;
    static constexpr uint8_t kChildCapacity = 48;

    cReplayLevelApp();
    ~cReplayLevelApp() override;

    // Clears the PDA's reload-on-exit flag and puts the row up.
    bool Init() override;

    cScrollableButtonSetReplay& Row() { return mRow; }
    // While either is set the row does not move on the pad.
    void SetBusy(bool first, bool second) {
        mBusy[0] = first ? 1 : 0;
        mBusy[1] = second ? 1 : 0;
    }
    bool IsBusy() const { return mBusy[0] != 0 || mBusy[1] != 0; }
    void SetEntries(int32_t current, int32_t total) {
        mTotalEntries = total < 0 ? 0 : total;
        mCurrentEntry = mTotalEntries == 0 ? 0 : std::clamp(current, 0, mTotalEntries - 1);
    }

    // The mission of the launcher's record is replayed: false (nothing
    // done) while a switch is under way or for an index that names no
    // record.
    bool ChooseReplay(int32_t missionRecord);

    // Back through the history, never onto the death and arrest screen: a
    // replay that ended in a death or an arrest brings this screen up over
    // it, and that sequence ended with the replay. The way back is then the
    // game's, the HUD.
    void GoBack() override;

    static cScrollableButtonSetReplay::sGate Gate(void* owner);
    // The row's pad back (event 13).
    static void Back(void* owner);

private:
    cScrollableButtonSetReplay mRow;
    uint8_t mBusy[2] = {};
    int32_t mCurrentEntry = 0;
    int32_t mTotalEntries = 0;
};

}  // namespace Gui
