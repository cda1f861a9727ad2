#pragma once
// The count beside an item that the player drags on the trade screens: the
// item's picture and "used/capacity" of the open deal's carried goods, both
// following the point the drag is at.

#include <cstdint>

struct cSprite;
struct sSpriteFrame;
struct sTradeList;

namespace Gui {

class TradeCountDisplay {
public:
    static constexpr int32_t kIconDrawType = 3;
    static constexpr uint8_t kIconPaletteRow = 16;
    static constexpr int32_t kTextFont = 2;
    static constexpr int32_t kTextWidth = 128;
    static constexpr int32_t kLayer = 1;

    TradeCountDisplay() = default;
    ~TradeCountDisplay() { Release(); }
    TradeCountDisplay(const TradeCountDisplay&) = delete;
    TradeCountDisplay& operator=(const TradeCountDisplay&) = delete;

    void Init();
    // picture null: no icon, the count alone.
    void Create(const sSpriteFrame* picture);
    // The count with extra places added to the ones in use.
    void SetCount(int32_t extra);
    // point in 20.12.
    void MoveTo(int32_t x, int32_t y);
    void Stamp();
    void Release();

    const cSprite* Icon() const { return mIcon; }
    const cSprite* CountText() const { return mCountText; }
    // The count's text, kept for the sprite that shows it.
    const uint16_t* CountString() const { return mCountString; }
    uint32_t StampFrame() const { return mStamp; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }

private:
    cSprite* mIcon = nullptr;
    cSprite* mCountText = nullptr;
    const sTradeList* mTradeList = nullptr;
    uint32_t mStamp = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    uint16_t mCountString[32] = {};
};

}  // namespace Gui
