#include "gui/frontend/FrontendScreen.h"

#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kTitleCentred = 1;
constexpr int32_t kMenuBackground = 1;

}  // namespace

cFrontendScreen::cFrontendScreen(int32_t appId, uint32_t titleTextId, uint8_t childCapacity)
    : cPdaApp(appId, childCapacity), mTitleTextId(titleTextId) {}

const uint16_t* cFrontendScreen::MainText(uint32_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }

bool cFrontendScreen::Init() {
    const bool made = cPdaApp::Init();
    CreateHeader(MainText(mTitleTextId), nullptr, 0, kTitleCentred, 0, 0);
    SetBackgroundStyle(kMenuBackground);
    CreateQuitButton(kQuitButtonX, kQuitButtonY, &cFrontendScreen::OnBack);
    SetCallback(kGuiEventPadBack, &cFrontendScreen::OnBack);
    // The task bar's back button leaves the same way.
    TaskBar().SetBackButtonHandler(&cFrontendScreen::OnBack);
    return made;
}

void cFrontendScreen::DeInit() {
    cPdaApp::DeInit();
    TaskBar().ResetBackButtonHandlers();
}

void cFrontendScreen::OnBack(GuiEvent* /*event*/) {
    // A second press while the way back is already asked for would cut
    // the history once more.
    if (Pda().IsSwitchPending()) return;
    if (auto* screen = dynamic_cast<cFrontendScreen*>(Pda().GetCurrentApp())) {
        screen->GoBack();
        return;
    }
    LeaveThroughHistory();
}

void cFrontendScreen::LeaveThroughHistory() { Pda().LoadApp(TaskBar().PopAppHistory()); }

}  // namespace Gui
