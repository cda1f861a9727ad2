#pragma once
// The pause menu and the two screens it leads to that only list: the
// mission brief and the statistics.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/frontend/FrontendScreen.h"
#include "gui/window/ScrollableButtonSet.h"

namespace Gui {

class cPauseBriefApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 26;
    static constexpr uint32_t kTitleText = 64;
    static constexpr int32_t kFirstLineY = 60;
    static constexpr int32_t kLineHeight = 24;
    static constexpr int32_t kMaxLines = 8;
    cPauseBriefApp() : cFrontendScreen(kAppId, kTitleText) {}

    // The header, then one line per message of the script's log, newest
    // last, as many as fit.
    bool Init() override;
    int32_t LineCount() const { return mLineCount; }

private:
    int32_t mLineCount = 0;
};

class cPauseGameApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 27;
    static constexpr uint32_t kTitleText = 66;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr uint32_t kButtonCount = 5;
    static constexpr int32_t kNewGameButton = 4;
    static constexpr const char* kIconSetName = "SS_Icons.bin";

    cPauseGameApp();
    ~cPauseGameApp() override;

    bool Init() override;
    void DeInit() override;
    // The shortcut bar slides away and the buttons pop out.
    void RequestClose() override;
    // The buttons pop in once, on the first step; running once they have.
    void OnStart() override;
    // Closed once the shortcut bar is gone and the buttons have popped out.
    void OnClosed() override;

    cScrollableButtonSet& Carousel() { return mCarousel; }
    uint32_t PopInCount() const { return mPopIns; }
    uint32_t PopOutCount() const { return mPopOuts; }

    // The carousel's handlers (with the desktop's, gui/pda/DesktopEx.cpp).
    static void OnSettings(GuiEvent* event);
    static void OnLoad(GuiEvent* event);
    static void OnSave(GuiEvent* event);
    static void OnDelete(GuiEvent* event);
    static void OnNewGame(GuiEvent* event);
    static void OnNewGameAnswer(uint64_t value);

    // Set when the new-game button was pressed on the shortcut bar: the
    // pause menu opens first, and its own delete and new-game buttons wait
    // until it runs and asks the question itself.
    static bool IsShortcutPending() { return sShortcutPending != 0; }
    static void SetShortcutPending(bool on) { sShortcutPending = on ? 1 : 0; }

private:
    static inline uint8_t sShortcutPending = 0;

    cScrollableButtonSet mCarousel;
    cSpriteFrames mIcons;
    uint8_t mStarted = 0;
    uint32_t mPopIns = 0;
    uint32_t mPopOuts = 0;
};

class cPauseStatsApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 29;
    static constexpr uint32_t kTitleText = 67;
    cPauseStatsApp() : cFrontendScreen(kAppId, kTitleText) {}
};

}  // namespace Gui
