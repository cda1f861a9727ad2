#pragma once
// Background layers of the two 2D screens and the manager that holds them.
//
// The 2D layer keeps the model of a two-screen handheld: a top screen (0) and
// a bottom screen (1), each with seven background slots, seven bitmap
// background slots and a background palette. Only the bottom screen is drawn
// here: it is the PDA's screen, which the PDA composes one plane at a time.
//
// Layers give y downwards in a 1024 x 768 design space; their GL quads use
// 768 - y. Scroll, target and reference coordinates are 20.12 pixels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/foundation/ResourceIdHolder.h"
#include "engine/renderer/Palette.h"

class cPool;

namespace Gfx2d {

constexpr uint32_t kScreenTop = 0;
constexpr uint32_t kScreenBottom = 1;
constexpr uint32_t kScreenCount = 2;
constexpr uint32_t kBgSlotCount = 7;

// A layer's kind; tile and texture layers keep the kind they were given.
constexpr uint32_t kBgKindBitmap = 2;

// Page-scroll modes.
constexpr uint32_t kScrollNone = 0;
constexpr uint32_t kScrollXDown = 1;
constexpr uint32_t kScrollXUp = 2;
constexpr uint32_t kScrollYDown = 3;
constexpr uint32_t kScrollYUp = 4;

// The sound of a page scroll.
constexpr uint16_t kPageScrollSound = 863;
constexpr int32_t kPageScrollVolume = 48;

// One pixel of a bitmap background, as it lies in memory.
struct sBmpColour {
    uint8_t r, g, b, a;

    friend bool operator==(const sBmpColour&, const sBmpColour&) = default;
    // The four bytes as one word, r in the low byte.
    uint32_t Packed() const {
        return r | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
    }
};
static_assert(sizeof(sBmpColour) == 4);

// A background layer: a texture, or nothing for a tile background.
class cBg {
public:
    cBg() = default;
    cBg(const cBg&) = delete;
    cBg& operator=(const cBg&) = delete;
    // Releases the texture reference.
    virtual ~cBg() = default;

    // Layers live in the "BG" pool; new yields null (logged) when it is full.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    // A hook of the handheld's video memory; nothing to do here.
    virtual void Refresh(int32_t /*argument*/) {}

    void SetVisible(bool visible) { mVisible = visible ? 1 : 0; }
    // Pixels.
    void SetScroll(int32_t x, int32_t y);
    // The reference point, in pixels.
    void SetOrigin(int32_t x, int32_t y);
    // Stores u / 2 and v / 2, clamped to 16 bits.
    void SetUvOffset(int32_t u, int32_t v);
    void SetBrightness(uint8_t brightness) { mBrightness = brightness; }
    void SetScale(float x, float y) {
        mScaleX = x;
        mScaleY = y;
    }

    // One screen width (1024 pixels) in 8 frames, with a sound.
    void ScrollPageRight();
    void ScrollPageLeft();
    // Advances a running page scroll to the frame counter's time.
    void UpdateScroll();

    // The layer has a texture that is loaded as a texture resource.
    bool IsTextureReady() const;
    // One textured quad; nothing without a ready texture or while hidden.
    void Draw() const;

    uint32_t TextureId() const { return mTexture.id; }
    int16_t UOffset() const { return mUOffset; }
    int16_t VOffset() const { return mVOffset; }
    bool IsVisible() const { return mVisible != 0; }
    uint8_t SlotIndex() const { return mSlotIndex; }
    uint16_t Width() const { return mWidth; }
    uint16_t Height() const { return mHeight; }
    uint32_t Screen() const { return mScreen; }
    uint32_t Kind() const { return mKind; }
    uint32_t ScrollMode() const { return mScrollMode; }
    int32_t ScrollX() const { return mScrollX; }
    int32_t ScrollY() const { return mScrollY; }
    int32_t TargetX() const { return mTargetX; }
    int32_t ReferenceX() const { return mReferenceX; }
    int32_t ReferenceY() const { return mReferenceY; }
    uint8_t Brightness() const { return mBrightness; }

protected:
    friend class cBgManager;

    // Takes a reference that the layer gives back when it goes.
    void ShowTexture(uint16_t id);
    void Place(uint32_t screen, uint32_t slot, uint16_t width, uint16_t height, uint32_t kind);
    void StartPageScroll(int32_t distance, uint32_t mode);

    sResourceIdHolder mTexture;
    int16_t mUOffset = 0;
    int16_t mVOffset = 0;
    uint8_t mVisible = 0;
    uint8_t mSlotIndex = 0;
    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
    uint32_t mScreen = 0;
    uint32_t mKind = 0;
    uint32_t mScrollStartFrame = 0;
    uint32_t mScrollMode = kScrollNone;
    int32_t mTargetX = 0;
    int32_t mTargetY = 0;
    int32_t mScrollX = 0;
    int32_t mScrollY = 0;
    int32_t mReferenceX = 0;
    int32_t mReferenceY = 0;
    uint8_t mBrightness = 255;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

// A paintable bitmap of width x height RGBA pixels, rows from the top, in
// the resource heap, drawn through a GL texture of its own that it uploads
// again every time it is drawn.
class cBmpBg : public cBg {
public:
    // The pixels are cleared, or filled from the start of the file when one
    // is given and readable, or opaque white without a file name. Check
    // IsValid: the pixels may not fit in the resource heap.
    cBmpBg(uint16_t width, uint16_t height, const char* fileName);
    // Frees the pixels and deletes the GL texture.
    ~cBmpBg() override;

    bool IsValid() const { return mPixels != nullptr || mByteSize == 0; }

    // Screen position of the top-left corner, y downwards.
    void SetPosition(int32_t x, int32_t y);
    void SetProtectedColours(sBmpColour a, sBmpColour b);
    void SetProtect(bool on) { mProtect = on ? 1 : 0; }

    // Clipped to the bitmap; protected pixels are skipped.
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, sBmpColour colour);
    // A pixel equal to ramp entry j of first..last becomes entry
    // min(last, j + step), any other entry first; the range is cut to the
    // ramp, and an empty range changes nothing.
    void StepRampRect(int32_t x, int32_t y, int32_t width, int32_t height,
                      std::span<const sBmpColour> ramp, int32_t first, int32_t last,
                      int32_t step);
    // Transparent black outside the bitmap.
    sBmpColour Pixel(int32_t x, int32_t y) const;

    void Draw();

    uint32_t GlName() const { return mGlName; }
    uint32_t ByteSize() const { return mByteSize; }
    int16_t ScreenX() const { return mScreenX; }
    // 768 - the requested y.
    int16_t ScreenY() const { return mScreenY; }
    bool IsProtected(sBmpColour pixel) const {
        return mProtect != 0 && (pixel == mProtectedA || pixel == mProtectedB);
    }

private:
    void LoadPixels(const char* fileName);
    // The pixels of the rectangle cut to the bitmap, row by row.
    template <class Paint>
    void ForEachPixel(int32_t x, int32_t y, int32_t width, int32_t height, Paint paint);

    sBmpColour* mPixels = nullptr;
    sBmpColour mProtectedA{};
    sBmpColour mProtectedB{};
    uint8_t mProtect = 0;
    // Until the texture is made.
    static constexpr uint32_t kNoGlName = 0;
    uint32_t mGlName = kNoGlName;
    uint32_t mByteSize = 0;
    int16_t mScreenX = 0;
    int16_t mScreenY = 0;
};

// The "BG" pool: layers of both kinds, both screens.
constexpr uint16_t kBgPoolCount = 16;
constexpr uint32_t kBgPoolUnit = sizeof(cBmpBg);
static_assert(sizeof(cBg) <= kBgPoolUnit);

cPool& BgPool();
// Made with the game's pool table; tests call it again for a fresh pool.
void CreateBgPool();

class cBgManager {
public:
    cBgManager();
    // Deletes every layer left.
    ~cBgManager();
    cBgManager(const cBgManager&) = delete;
    cBgManager& operator=(const cBgManager&) = delete;

    // Screen 0 or 1, slot 0 to 6; a layer loaded into an occupied slot
    // replaces the old one. Loads return the new, visible layer or null.
    // A tile background has no picture on this platform: the layer takes
    // scroll and visibility calls and draws nothing.
    cBg* LoadTileBg(uint32_t screen, uint32_t slot, std::string_view tileFile,
                    std::string_view mapFile, uint16_t width, uint16_t height, uint32_t kind);
    // Bottom screen only. Shows the texture at the entry of the background
    // texture table; null (the slot untouched) when the entry names no
    // texture (GetBackgroundTextureId).
    cBg* LoadBgFromTextureList(uint32_t screen, uint32_t slot, uint32_t entry, uint16_t width,
                               uint16_t height);
    // fileName may be null: the bitmap starts opaque white.
    cBmpBg* LoadBmpBg(uint32_t screen, uint32_t slot, const char* fileName, uint16_t width,
                      uint16_t height);
    void UnloadBg(uint32_t screen, uint32_t slot);
    void UnloadBmpBg(uint32_t screen, uint32_t slot);
    void UploadBg(uint32_t screen, uint32_t slot);
    void ShowBmpBg(uint32_t screen, uint32_t slot);
    cBg* GetBg(uint32_t screen, uint32_t slot) const;
    cBmpBg* GetBmpBg(uint32_t screen, uint32_t slot) const;
    // Pixels.
    void SetBgOrigin(uint32_t screen, uint32_t slot, int32_t x, int32_t y);

    void SetLayerOrder(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    void ResetOrderTable();
    uint8_t OrderEntry(uint32_t position) const { return mOrder[position]; }

    // Both return 1, whether the file was read or not.
    int32_t LoadPalette(uint32_t screen, std::string_view fileName);
    int32_t LoadDefaultPalette(uint32_t screen);
    const cPalette& Palette(uint32_t screen) const { return mScreens[screen].palette; }
    // For screens that recolour palette entries in place (the HUD's bars).
    cPalette& EditPalette(uint32_t screen) { return mScreens[screen].palette; }

    // Painting on the bottom screen's bitmap slots; nothing when the slot is
    // empty.
    void FillBmpRect(uint32_t slot, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void DrawBmpLine(uint32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t a, int32_t brushSize);
    void DrawBmpRampLine(uint32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         std::span<const sBmpColour> ramp, int32_t first, int32_t last,
                         int32_t step, int32_t brushSize);
    // 0 when the slot is empty or the point lies outside the bitmap.
    uint32_t GetBmpPixel(uint32_t slot, int32_t x, int32_t y) const;
    uint8_t GetBmpAlpha(uint32_t slot, int32_t x, int32_t y) const;
    void SetBmpPosition(uint32_t slot, int32_t x, int32_t y);

    // The bottom screen's background of the slot the order table gives for
    // the position, then its bitmap background.
    void DrawLayer(uint32_t position);
    // Every layer of both screens, once per frame.
    void UpdateScroll();

    // Hooks of the handheld's video memory, kept for their callers: start-up
    // answers 1, the change hooks answer their first argument and the buffer
    // query has nothing to give.
    int32_t Init() { return 1; }

private:
    struct sScreen {
        std::array<std::unique_ptr<cBg>, kBgSlotCount> bgs;
        std::array<std::unique_ptr<cBmpBg>, kBgSlotCount> bmps;
        cPalette palette;
    };

    // Null for a screen or slot out of range.
    std::unique_ptr<cBg>* BgSlot(uint32_t screen, uint32_t slot);
    std::unique_ptr<cBmpBg>* BmpSlot(uint32_t screen, uint32_t slot);
    cBmpBg* BottomBmp(uint32_t slot) const { return GetBmpBg(kScreenBottom, slot); }
    // Hides the layer, resets its scroll and deletes it.
    template <class Layer>
    static void Unload(std::unique_ptr<Layer>& layer);

    std::array<sScreen, kScreenCount> mScreens;
    std::array<uint8_t, kBgSlotCount> mOrder{};
};

// The one manager of the game.
cBgManager& BgManager();

}  // namespace Gfx2d
