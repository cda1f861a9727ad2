#pragma once
// The paged, sliding selection menu of the shop and course screens: one
// page describes one entry (a car, a level, a course) in up to five lines,
// and stepping to a neighbour slides the old page out to one side while the
// new one slides in from the other. Three help lines stay at the bottom.
// The menu only draws; its owner fills the pages, reads the pad and decides
// what select and cancel do.
//
//   menu.Reset();
//   menu.ShowHelpLine(0, 371); menu.ShowHelpLine(1, 376); menu.ShowHelpLine(2,
//   373); menu.Update();                      // from now on once a frame,
//   until Close menu.AddItem(eScrollMenuItemKind::kText, nameText, 33, 5, 0);
//   if (menu.FlipPage(cScrollMenu::eDirection::kLeft)) { ...fill the new
//   page... }

#include <array>
#include <cstdint>

#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ScriptText.h"

enum class eScrollMenuItemKind : int32_t {
    kText = 0,
    kNumber = 1,
    kTime = 2,
    kTextWithString = 3,
    kMedal = 4,
};

// One line of a page. value is the number, the frame count or the medal
// level by kind; string is the name a TextWithString line shows.
struct sScrollMenuItem {
    int32_t kind = 0;
    uint32_t textId = 0;
    int32_t y = 0;
    uint32_t font = 0;
    int64_t value = 0;
    const uint16_t* string = nullptr;
    // What shows of the line in the current frame.
    ScriptTextRef text;
    Sprite sprite;
    // The fields the shown text or sprite was made from, and its width: a
    // line whose fields are unchanged is moved, not made again.
    struct sDrawn {
        int32_t kind = -1;
        uint32_t textId = 0;
        int32_t y = 0;
        uint32_t font = 0;
        int64_t value = 0;
        const uint16_t* string = nullptr;
        int32_t width = 0;
        bool operator==(const sDrawn& other) const {
            return kind == other.kind && textId == other.textId && y == other.y && font == other.font &&
                   value == other.value && string == other.string;
        }
    } drawn;
};

namespace scrollmenu {

constexpr int32_t kCentreX = 512;
constexpr int32_t kPageDistance = 1024;
constexpr int32_t kItemsPerPage = 5;
constexpr int32_t kHelpRows = 3;
constexpr int32_t kFlipSound = 863;
constexpr int32_t kMedalBronzeFrame = 82;
constexpr int32_t kMedalSilverFrame = 84;
constexpr int32_t kMedalGoldFrame = 83;
constexpr int32_t kMedalLayer = 4;
constexpr int32_t kMedalHalfSize = 16;
constexpr uint32_t kUnscaledFont = 5;
constexpr float kLineScale = 1.33f;
constexpr float kHelpScale = 1.5f;
constexpr int32_t kHelpFont = 0;
constexpr int32_t kWrapWidth = 1024;

// The y of a help line: 688, 710, 733 down the rows, 40 higher on a screen
// wider than 1.9 : 1.
int32_t HelpLineY(int32_t row, bool wide);
// What a slide adds to both page positions this frame from the current
// page's x; 0 once it stands at the centre.
int32_t SlideStep(int32_t currentX);
// The five digits of a Time line: minutes' units, tens and units of the
// seconds, tens and units of the hundredths.
std::array<int32_t, 5> TimeDigits(int64_t frames);
// The shared sprite frame of a medal level: 83 gold, 84 silver, 82 else.
int32_t MedalFrame(int64_t level);

}  // namespace scrollmenu

class cScrollMenu : public cScriptProcess<cScrollMenu, 10u> {
public:
    enum class eDirection : uint8_t { kLeft, kRight };
    using tPage = std::array<sScrollMenuItem, scrollmenu::kItemsPerPage>;

    cScrollMenu() = default;
    cScrollMenu(const cScrollMenu&) = delete;
    cScrollMenu& operator=(const cScrollMenu&) = delete;
    ~cScrollMenu() override = default;

    // Both pages empty, the current one at the centre, no slide.
    void Reset();
    // Row 0..2; another row shows nothing.
    void ShowHelpLine(int32_t row, uint32_t textId);
    // The per-frame step: re-arms itself for the next frame until Close.
    void Update();
    // Beyond five lines on the current page the line is ignored.
    void AddItem(eScrollMenuItemKind kind, uint32_t textId, int32_t y, uint32_t font, int64_t value);
    void AddStringItem(uint32_t textId, int32_t y, uint32_t font, const uint16_t* string);
    // False, changing nothing, while the page sliding in is still half a
    // screen or more from the centre.
    bool FlipPage(eDirection direction);
    // A new, empty current page at the centre without a slide; the old
    // lines go at the next Update.
    void ReplacePage();
    bool IsSliding() const { return mSliding; }
    // Stops the update and takes every line and help line off the screen.
    void Close();

    // What tests and owners may read of the pages.
    int32_t CurrentX() const { return mCurrentX; }
    int32_t PreviousX() const { return mPreviousX; }
    int32_t CurrentCount() const { return mCurrentCount; }
    int32_t PreviousCount() const { return mPreviousCount; }
    const tPage& CurrentPage() const { return *mCurrent; }
    const tPage& PreviousPage() const { return *mPrevious; }
    const ScriptTextRef& HelpLine(int32_t row) const { return mHelp[static_cast<size_t>(row)]; }

private:
    void SwapPages();
    static void RemoveGraphics(tPage& page, int32_t from);
    static void RemoveItemGraphics(sScrollMenuItem& item);
    // Moves the line's graphics to the page's x when they still show the
    // line's fields, else makes them anew.
    static void DrawItem(sScrollMenuItem& item, int32_t x);
    static void MakeItemGraphics(sScrollMenuItem& item, int32_t x);

    bool mSliding = false;
    std::array<ScriptTextRef, scrollmenu::kHelpRows> mHelp;
    tPage mBankA;
    tPage mBankB;
    tPage* mCurrent = &mBankA;
    int32_t mCurrentCount = 0;
    tPage* mPrevious = &mBankB;
    int32_t mPreviousCount = 0;
    int32_t mCurrentX = scrollmenu::kCentreX;
    int32_t mPreviousX = scrollmenu::kCentreX;
};
