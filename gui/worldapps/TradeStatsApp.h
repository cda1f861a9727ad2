#pragma once
// The trade statistics screen: three tabs, the third of which holds the
// gang-territory map. The screen drives the map's life: it loads it with
// the screen's sprite set at Init, builds it when the turf tab opens, sweeps
// it in when the switch into the tab ends and out when the player switches
// away, steps it each update, and once the switch away has ended destroys
// its windows and resets it. The map's fade and alpha follow the switch.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cTurfMap;

class cTradeStatsApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 32;
    static constexpr uint32_t kTitleText = 68;
    static constexpr int32_t kTabCount = 3;
    // The tabs' labels of the main text table.
    static constexpr uint32_t kTabTexts[kTabCount] = {614, 615, 616};
    static constexpr int32_t kTurfTab = 2;
    // Updates a tab switch takes.
    static constexpr int32_t kSwitchFrames = 8;
    static constexpr const char* kSpriteSetName = "SS_TradeStats.bin";

    cTradeStatsApp() : cFrontendScreen(kAppId, kTitleText) {}
    ~cTradeStatsApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;

    // Starts the switch to the tab; nothing while a switch runs or for the
    // tab shown.
    void SelectTab(int32_t tab);
    int32_t Tab() const { return mTab; }
    bool IsSwitching() const { return mSwitchFrame < kSwitchFrames; }
    // Whether the turf map is on screen (built and not yet reset).
    bool IsMapShown() const { return mMapShown != 0; }
    cTurfMap* TurfMap() const { return mMap; }
    uint8_t TabWindowId(int32_t tab) const {
        return tab >= 0 && tab < kTabCount ? mTabIds[static_cast<size_t>(tab)] : 0;
    }

    static void OnTab(GuiEvent* event);

private:
    void StepSwitch();
    void StepMap();
    // The map's input holds back its zoom key while the screen's widget bar
    // stands open or has a list up.
    bool IsWidgetBarOpen() const;
    void TakeMapDown();

    cSpriteFrames mFrames;
    cTurfMap* mMap = nullptr;
    uint8_t mTabIds[kTabCount]{};
    int32_t mTab = 0;
    int32_t mFromTab = 0;
    int32_t mSwitchFrame = kSwitchFrames;
    uint8_t mMapShown = 0;
};

}  // namespace Gui
