#include "gui/worldapps/TradeStatsApp.h"

#include "engine/renderer/TextTable.h"
#include "gui/map/TurfMap.h"
#include "gui/pda/Pda.h"
#include "gui/window/WidgetBar.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 0;
constexpr int32_t kTabY = 40;
constexpr int32_t kTabWidth = 120;
constexpr int32_t kTabHeight = 24;
constexpr int32_t kFirstTabX = 60;

}  // namespace

cTradeStatsApp::~cTradeStatsApp() { delete mMap; }

bool cTradeStatsApp::Init() {
    const bool made = cFrontendScreen::Init();
    for (int32_t tab = 0; tab < kTabCount; ++tab) {
        const uint8_t id = AddTextWindow(MainText(kTabTexts[tab]), kFont, kFirstTabX + tab * kTabWidth, kTabY, 0,
                                         kTabWidth, kTabHeight, 0, 0);
        mTabIds[tab] = id;
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) window->SetCallback(kGuiEventClick, &cTradeStatsApp::OnTab);
    }
    // Without its sprite set the map still draws its picture and turfs.
    if (mFrames.Count() == 0) LoadSpriteFrames(mFrames, kSpriteSetName, 0);
    mMap = new cTurfMap(this);
    if (mMap != nullptr) {
        if (mMap->Init()) {
            mMap->Load(mFrames.Frames());
        } else {
            delete mMap;
            mMap = nullptr;
        }
    }
    mTab = 0;
    mFromTab = 0;
    mSwitchFrame = kSwitchFrames;
    mMapShown = 0;
    return made;
}

void cTradeStatsApp::DeInit() {
    if (mMap != nullptr) {
        // Leaving the screen from the turf tab leaves the PDA's zoom as the
        // map found it.
        if (mMapShown != 0) TakeMapDown();
        mMap->DeInit();
        delete mMap;
        mMap = nullptr;
    }
    cFrontendScreen::DeInit();
}

void cTradeStatsApp::SelectTab(int32_t tab) {
    if (tab < 0 || tab >= kTabCount || tab == mTab || IsSwitching()) return;
    mFromTab = mTab;
    mTab = tab;
    mSwitchFrame = 0;
    if (mMap == nullptr) return;
    if (mFromTab == kTurfTab) {
        mMap->SetAnimation(cTurfMap::kSweepOut);
    } else if (mTab == kTurfTab) {
        mMap->BuildScreen();
        AddChild(mMap);
        mMapShown = 1;
        mMap->SetFade(0.0f);
        mMap->SetAlpha(0.0f);
    }
}

void cTradeStatsApp::Update() {
    cFrontendScreen::Update();
    StepSwitch();
    StepMap();
}

void cTradeStatsApp::StepSwitch() {
    if (!IsSwitching()) return;
    ++mSwitchFrame;
    if (mMap == nullptr || mMapShown == 0) return;
    const float progress = static_cast<float>(mSwitchFrame) / static_cast<float>(kSwitchFrames);
    const float shown = mTab == kTurfTab ? progress : 1.0f - progress;
    mMap->SetFade(shown);
    mMap->SetAlpha(shown);
    if (mSwitchFrame < kSwitchFrames) return;
    // The map goes down as soon as the switch away has ended, even with its
    // sweep out still running: a quick way back to the tab then builds it
    // afresh instead of over the old windows.
    if (mTab == kTurfTab) {
        mMap->SetAnimation(cTurfMap::kSweepIn);
    } else {
        TakeMapDown();
    }
}

void cTradeStatsApp::StepMap() {
    if (mMap == nullptr) return;
    // A sweep out that outlasts the switch runs on off screen; it only
    // dims turfs, and ends long before a sweep in could start.
    if (mMap->Animation() != cTurfMap::kNoAnimation) {
        mMap->UpdateAnimation();
    } else if (mMapShown != 0 && mTab == kTurfTab && !IsSwitching()) {
        mMap->UpdatePulse();
        mMap->HandleInput(IsWidgetBarOpen());
    }
}

bool cTradeStatsApp::IsWidgetBarOpen() const {
    const cWidgetBar* bar = WidgetBar();
    return bar != nullptr && bar->State() >= 2 && bar->State() <= 4;
}

void cTradeStatsApp::TakeMapDown() {
    RemoveChild(mMap);
    mMap->DestroyChildren();
    mMap->Reset();
    mMapShown = 0;
}

void cTradeStatsApp::OnTab(GuiEvent* event) {
    auto* screen = dynamic_cast<cTradeStatsApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t tab = 0; tab < kTabCount; ++tab) {
        const uint8_t id = screen->mTabIds[tab];
        if (id != 0 && screen->GetChildById(id) == event->sender) {
            screen->SelectTab(tab);
            return;
        }
    }
}

}  // namespace Gui
