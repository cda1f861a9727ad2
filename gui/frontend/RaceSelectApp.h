#pragma once
// The race selection screen: the courses the district's race module listed,
// with the one it asked for preselected. Choosing one or backing out hands
// the answer to the module and returns to the HUD.

#include <array>
#include <cstdint>

#include "gui/frontend/FrontendScreen.h"
#include "script/runtime/FrontendBridges.h"

namespace Gui {

class cSinglePlayerRaceSelectApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 43;
    static constexpr uint32_t kTitleText = 83;
    static constexpr size_t kLineUnits = 96;

    cSinglePlayerRaceSelectApp() : cFrontendScreen(kAppId, kTitleText) {}

    bool Init() override;

    int32_t EntryCount() const { return mEntryCount; }
    int32_t Selection() const { return mSelection; }
    // The name and laps of the entry; null past the list.
    const uint16_t* EntryLine(int32_t index) const;
    // The selected course's preview polyline.
    int32_t PreviewPointCount() const;

    // Wraps round the listed entries.
    void MoveSelection(int32_t step);
    // A tap on the entry's line: selects it, or takes it when it is the
    // selected one.
    void TapLine(int32_t index);
    uint8_t LineWindowId(int32_t index) const {
        return index >= 0 && index < mEntryCount ? mLineIds[static_cast<size_t>(index)] : 0;
    }
    // Stores the selection, fires the select handle and goes to the HUD;
    // false with nothing listed.
    bool Confirm();
    // Fires the cancel handle and goes to the HUD.
    void GoBack() override;

    static void OnUp(GuiEvent* event);
    static void OnDown(GuiEvent* event);
    static void OnAccept(GuiEvent* event);
    static void OnLine(GuiEvent* event);

private:
    using tLine = std::array<uint16_t, kLineUnits>;
    void Leave();
    void HighlightSelection();

    std::array<tLine, sRaceSelectMenu::kMaxEntries> mLines{};
    std::array<uint8_t, sRaceSelectMenu::kMaxEntries> mLineIds{};
    int32_t mEntryCount = 0;
    int32_t mSelection = -1;
    uint8_t mAnswered = 0;
};

}  // namespace Gui
