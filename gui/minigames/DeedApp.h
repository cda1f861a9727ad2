#pragma once
// The deed of the safehouse nearest to the player, signed with a finger:
// four lines about the house, the deed picture and a bitmap on whose painted
// part strokes are drawn in black. 30 frames after the last stroke the
// player's task hears a pass; a touch on the cancel corner before the first
// stroke gives a quit 30 frames later. What the purchase does is the
// starting script's business: the player's cash is left alone here.

#include <array>
#include <cstdint>
#include <string>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

namespace Gui {

class cDeedApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 87;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr int32_t kPointCount = 21;
    // World x, y of each safehouse's deed point (z 0), in the safehouse
    // list's order.
    static constexpr std::array<sFixedVector, kPointCount> kPoints{{
        {1546772, 93634, 0},      {3426631, 982958, 0},     {348323, 2300108, 0},     {1548042, -3596902, 0},
        {-2715115, 5069086, 0},   {2044805, 6732554, 0},    {-4854210, -3809280, 0},  {-4922613, 2927616, 0},
        {-6537461, 450396, 0},    {-6615040, 5818245, 0},   {-6714122, -3485818, 0},  {-611082, -574545, 0},
        {-8022794, -1745960, 0},  {-2951413, -2493562, 0},  {-8446279, 5603860, 0},   {-8321187, 3609518, 0},
        {80977, -4156334, 0},     {-575692, -1453137, 0},   {574136, -4917985, 0},    {-998522, -5253857, 0},
        {-7453040, 1863884, 0},
    }};

    // The signature bitmap: where it lies, and the columns strokes count in.
    static constexpr int32_t kSignX = 642;
    static constexpr int32_t kSignY = 590;
    static constexpr int32_t kBitmapWidth = 512;
    static constexpr int32_t kBitmapHeight = 256;
    static constexpr int32_t kSignWidth = 242;
    static constexpr uint32_t kScreen = 1;
    static constexpr uint32_t kBitmapSlot = 1;
    static constexpr const char* kBitmapName = "deedSignatureI.raw";
    static constexpr const char* kSpriteSetName = "SS_DeedSigning.bin";
    static constexpr int32_t kBrushSize = 5;

    // The corner whose touch cancels, before anything was signed.
    static constexpr int32_t kCancelX = 948;
    static constexpr int32_t kCancelY = 674;
    static constexpr int32_t kCancelSize = 60;
    static constexpr int16_t kCancelSound = 753;
    static constexpr int32_t kCountdownFrames = 30;

    // Main text table entries.
    static constexpr uint16_t kZoneText = 208;
    static constexpr uint16_t kPriceText = 209;
    static constexpr uint16_t kPriceTooHighText = 258;
    static constexpr uint16_t kGarageText = 210;
    static constexpr uint16_t kFlagText = 211;
    static constexpr uint16_t kHelpText = 212;
    static constexpr uint16_t kYesText = 221;
    static constexpr uint16_t kNoText = 222;
    static constexpr int32_t kLineCount = 4;

    cDeedApp();

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnClick(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    // Taken and ignored, so no swipe leaves the deed.
    bool OnSwipeRight(GuiEvent& event) override;
    // The slide from the right and back; the signature's bitmap moves with
    // the screen.
    void OnStart() override;
    void OnClosed() override;

    // The safehouse point nearest to p; a tie keeps the lower index.
    static int32_t FindNearestPoint(const sFixedVector& p);

    int32_t SafehouseIndex() const { return mSafehouse; }
    bool HasStarted() const { return mStarted != 0; }
    bool IsCancelled() const { return mCancelled != 0; }
    int32_t Countdown() const { return mCountdown; }
    uint8_t CancelWindowId() const { return mCancelWindowId; }
    uint8_t LineWindowId(int32_t line) const { return mLineIds[static_cast<size_t>(line)]; }
    // The text a line shows.
    const std::u16string& LineText(int32_t line) const { return mLines[static_cast<size_t>(line)]; }

private:
    struct sPoint {
        int32_t x;
        int32_t y;
    };
    // The touch state's position in the bitmap; whether it lies on the
    // painted part of the signature.
    bool TouchOnSignature(sPoint& at) const;
    void DrawStroke();
    void Restart();
    void Report();
    void PlaceBitmap();
    void AddLines();

    uint16_t mSignWidth = kBitmapWidth;
    uint8_t mCancelWindowId = 0;
    uint8_t mCancelled = 0;
    int32_t mCountdown = kCountdownFrames;
    uint8_t mStarted = 0;
    uint8_t mBitmapWindowId = 0;
    int32_t mSafehouse = 0;
    // The stroke's last drawn point and the finger's, in bitmap pixels.
    sPoint mLast{};
    sPoint mCurrent{};
    std::array<uint8_t, kLineCount> mLineIds{};
    std::array<std::u16string, kLineCount> mLines;
    cSpriteFrames mSprites;
};

}  // namespace Gui
