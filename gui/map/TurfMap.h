#pragma once
// The gang-territory page of the trade statistics screen: a 480 x 320 picture
// of the city with a disc over each turf whose gang the player knows, the
// player's arrow and a side panel naming the selected turf's gang, its two
// goods and the turf's zone. Zooming in on a turf shows its dealers as dots;
// a chosen dealer (or the turf itself) can be routed to, which opens the map.
//
// The owner drives it: Load at its Init, BuildScreen when the tab opens,
// then each update UpdateAnimation while an animation runs or else
// UpdatePulse and HandleInput; SetAnimation (1) and (2) at the tab switches,
// and DestroyChildren and Reset once the switch away has ended.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/window/ContainerWnd.h"

struct cSprite;

namespace Gui {

class cSpriteWindow;

struct sTurf {
    int32_t worldX = 0;  // 20.12
    int32_t worldY = 0;
    int32_t worldZ = 0;
    int32_t mapX = 0;  // 20.12 pixels of the turf map
    int32_t mapY = 0;
    int16_t zoomCentreX = 0;
    int16_t zoomCentreY = 0;
    // 180 is full; the disc's alpha is brightness x window alpha / 255, at
    // most 1.
    uint32_t brightness = 0;
    uint8_t gang = 0;
    uint8_t iconWindow = 0;
};

struct sTurfGang {
    int32_t nameText = 0;
    int32_t goodsA = 0;  // frame of the screen's set, 3 to 8
    int32_t goodsAText = 0;
    int32_t goodsB = 0;
    int32_t goodsBText = 0;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct sTurfDealerSlot {
    uint8_t dotWindow = 0;
    uint8_t goodsWindow = 0;
    int32_t site = 0;  // 0 to 80
    int32_t turf = 0;  // 0 to 11
    uint32_t mapPoint = 0;  // x low 16 bits, y high 16 bits
};

class cTurfMap final : public cContainerWnd {
public:
    static constexpr int32_t kTurfCount = 12;
    static constexpr int32_t kGangCount = 9;
    static constexpr int32_t kSlotCount = 29;
    static constexpr uint16_t kNoTexture = 0xFFFF;
    // The map picture's texture id is the 16-bit value at byte 388 of the
    // background texture table.
    static constexpr uint32_t kPictureEntry = 388 / 2;

    static constexpr int32_t kTitleFrame = 23;
    static constexpr int32_t kDotFrame = 0;
    static constexpr int32_t kPlainDealerFrame = 1;
    static constexpr int32_t kInfoPanelFrame = 2;
    static constexpr int32_t kArrowIcon = 108;
    static constexpr int32_t kTurfIcon = 35;
    static constexpr int32_t kBuyIcon = 26;
    static constexpr int32_t kSellIcon = 29;
    static constexpr uint32_t kPlainDealerTint = 0xFFCD8D12u;
    static constexpr uint32_t kBuyTint = 0xFF10D531u;
    static constexpr uint32_t kSellTint = 0xFF1010D5u;
    static constexpr uint32_t kFullBrightness = 180;

    enum eAnimation : int32_t {
        kNoAnimation = 0,
        kSweepIn = 1,
        kSweepOut = 2,
        kZoomIn = 3,
        kZoomOut = 4,
    };

    // The windows the map keeps by id, 0 while one does not exist.
    enum eWindow : int32_t {
        kArrow,
        kInfoPanel,
        kGangName,
        kLabel1,
        kGoodsBText,
        kGoodsBIcon,
        kLabel2,
        kGoodsAText,
        kGoodsAIcon,
        kZoneName,
        kDealerName,
        kRouteHint,
        kNoDealerNote,
        kTitle,
        kWindowCount,
    };

    explicit cTurfMap(cWnd* parent);
    ~cTurfMap() override;

    void Draw(int32_t pass) override;
    void DrawPost(int32_t pass) override;
    void DeInit() override;

    // The screen's sprite set stays the owner's.
    void Load(std::span<const sSpriteFrame> spriteSet);
    void BuildScreen();
    void UpdatePulse();
    void HandleInput(bool widgetBarOpen);
    void UpdateAnimation();
    void SetAnimation(int32_t state);
    void Reset();
    void ShowTurfInfo(int32_t turf);
    // select 0 deselects; 1 selects the slot.
    void ShowDealerInfo(int32_t select, int32_t slot);
    static void OnPadAccept(GuiEvent* event);

    // A site is shown when the player knows it or its first tip is shown.
    static bool IsDealerShown(int32_t site);
    // The turf-map pixel of a world point, x in the low 16 bits.
    static uint32_t MapPixel(const sFixedVector& world);
    // What the player steps through with the previous and next actions
    // while zoomed; one value for the whole run, shared by all turfs.
    static int32_t DealerCycleIndex() { return sDealerCycle; }
    static void SetDealerCycleIndex(int32_t index) { sDealerCycle = index; }

    float Fade() const { return mFade; }
    void SetFade(float fade) { mFade = fade; }
    uint16_t BackgroundTexture() const { return mBackgroundTexture; }
    const sTurf& Turf(int32_t turf) const { return mTurfs[static_cast<size_t>(turf)]; }
    const sTurfGang& Gang(int32_t gang) const { return mGangs[static_cast<size_t>(gang)]; }
    const sTurfDealerSlot& Slot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)]; }
    // The slots filled by the last BuildScreen.
    int32_t SlotCount() const { return mSlotCount; }
    uint8_t WindowId(eWindow window) const { return mWindowIds[window]; }
    int32_t SelectedTurf() const { return mSelectedTurf; }
    int32_t SelectedDealer() const { return mSelectedDealer; }
    bool IsZoomed() const { return mZoomed != 0; }
    int32_t KnownTurfCount() const { return mKnownTurfCount; }
    int32_t Animation() const { return mAnimation; }
    uint32_t ArrowPoint() const { return mArrowPoint; }
    // The sprite of a child sprite window; null for id 0 or another class.
    cSprite* SpriteOf(uint8_t id) const;

private:
    // site -1 routes to a turf.
    void RouteTo(const sFixedVector& point, int32_t site);
    cSpriteWindow* SpriteWindowOf(uint8_t id) const;
    void InitTurfData();
    void CreateDealerDots();
    void PlaceDealerDots(float b);
    void ZoomIn();
    void ZoomOut();
    // Dealer cycling of the zoomed map; nothing without shown dealers.
    void CycleDealers();
    void RouteToSelection();
    void DrawTurfs(float offsetY, bool phone);
    const sSpriteFrame* SetFrame(int32_t n) const;
    // A text window of the side panel: made on first use, else given the
    // new text.
    void SetPanelText(eWindow window, const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t maxWidth,
                      int32_t h, uint32_t alignment);
    // Label 1 or 2: made once, in the labels' colour pair.
    void SetLabel(eWindow window, int32_t text, int32_t y);
    void SetPanelIcon(eWindow window, int32_t frame, int32_t x, int32_t y);
    // Moves a child so that its sprite stands at the screen point.
    void MoveTo(uint8_t id, int32_t screenX, int32_t screenY);
    void Show(uint8_t id, bool shown);
    void HideDealerWindows();
    int32_t NextKnownTurf(int32_t from, int32_t step) const;

    static inline int32_t sDealerCycle = 0;

    float mFade = 0.0f;
    uint16_t mBackgroundTexture = kNoTexture;
    int32_t mSweepTurf = 0;
    std::array<sTurf, kTurfCount> mTurfs{};
    std::array<sTurfGang, kGangCount> mGangs{};
    std::array<uint8_t, kWindowCount> mWindowIds{};
    int32_t mSelectedTurf = 0;
    int32_t mSelectedDealer = -1;
    uint8_t mZoomed = 0;
    int32_t mTurfPulse = 0;
    int32_t mDealerPulse = 0;
    int32_t mKnownTurfCount = 0;
    std::array<sTurfDealerSlot, kSlotCount> mSlots{};
    int32_t mSlotCount = 0;
    uint32_t mArrowPoint = 0;
    int32_t mAnimation = kNoAnimation;
    int32_t mAnimationFrame = 0;
    std::span<const sSpriteFrame> mSpriteSet;
};

}  // namespace Gui
