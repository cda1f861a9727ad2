#pragma once
// The PDA's menu screens on the sample game, reached from the desktop: a
// screen opened by a plain request, its way out followed to its end, taps
// on its windows, and the check every menu screen passes: it shows its
// title and leaves by its quit button, the back key and the task bar's back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/foundation/EventHandler.h"
#include "engine/renderer/TextTable.h"
#include "gui/frontend/FrontendScreen.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "tests/gui/pda/DesktopSession.h"

// A script's stand-in that records the events it is sent.
class cReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { events.push_back(index); }
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> events;
};

// A menu screen and where its ways back lead.
struct sMenuWayBack {
    int32_t id;
    int32_t leadsTo;  // 0: back in the history, to the desktop
};

// A test case per screen and way back: the screen, and the way's index in
// cMenuScreenSession::kWaysBack.
using tMenuWayCase = std::tuple<sMenuWayBack, int32_t>;
inline std::string MenuWayCaseName(const testing::TestParamInfo<tMenuWayCase>& info) {
    static constexpr const char* kWays[] = {"ByTheQuitButton", "ByTheBackKey", "ByTheTaskBarsBack"};
    return "App" + std::to_string(std::get<0>(info.param).id) + kWays[std::get<1>(info.param)];
}

class cMenuScreenSession : public cDesktopSession {
protected:

    // From the desktop to the screen by a plain request.
    Gui::cPdaApp* OpenFromDesktop(int32_t id) {
        if (OpenDesktop() == nullptr) return nullptr;
        Pda().LoadApp(id);
        if (!RunUntilApp(id)) return nullptr;
        return Pda().GetCurrentApp();
    }

    // The request the screen's way out made, followed to its end.
    int32_t FollowRequest() {
        const int32_t next = Pda().RequestedAppId();
        if (next < 0 || !RunUntilApp(next)) return -1;
        return next;
    }

    // Where the PDA stands, for the messages of failed waits.
    static std::string Where() {
        return testing::PrintToString(std::vector<int32_t>{Pda().GetCurrentAppId(), Pda().RequestedAppId(),
                                                           Pda().GetTransitionKind(), Pda().IsAppSwitching() ? 1 : 0});
    }

    static void Click(Gui::cWnd* window) {
        Gui::GuiEvent event(Gui::kGuiEventClick, window);
        event.touch = {10, 10, 0, 0};
        window->OnClick(event);
    }

    static bool SameText(const uint16_t* a, const uint16_t* b) {
        return a != nullptr && b != nullptr && WideStrEqual(a, b);
    }

    // The three ways a screen is left.
    enum eWay { kQuitButton, kBackKey, kTaskBarBack };
    static constexpr eWay kWaysBack[] = {kQuitButton, kBackKey, kTaskBarBack};

    void TakeWayBack(Gui::cPdaApp& app, eWay way) {
        switch (way) {
            case kQuitButton: Click(app.GetChildById(app.BackButtonId())); break;
            case kBackKey:
                mShell.KeyDown(0);
                mShell.KeyUp(0);
                mShell.RunFrames(2);
                break;
            case kTaskBarBack:
                ASSERT_NE(TaskBar().BackButton(), nullptr);
                Click(TaskBar().BackButton());
                break;
        }
    }

    // The screen, opened from the desktop, shows its title and leaves by the
    // way, and the HUD comes back after.
    void ExpectWayBack(const tMenuWayCase& wayCase) {
        const sMenuWayBack& c = std::get<0>(wayCase);
        Gui::cPdaApp* app = OpenFromDesktop(c.id);
        ASSERT_NE(app, nullptr);
        auto* screen = dynamic_cast<Gui::cFrontendScreen*>(app);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(app->HasHeader());
        ASSERT_NE(app->TitleSprite(), nullptr) << "the title is on the header";
        EXPECT_NE(cTextTable::GetEntry(GetMainTextTable(), screen->TitleTextId()), nullptr);
        ASSERT_NE(app->BackButtonId(), 0);
        TakeWayBack(*app, kWaysBack[std::get<1>(wayCase)]);
        EXPECT_EQ(FollowRequest(), c.leadsTo) << Where();
        if (Pda().GetCurrentAppId() != 16) {
            Pda().LoadApp(16);
            ASSERT_TRUE(RunUntilApp(16));
        }
    }
};
