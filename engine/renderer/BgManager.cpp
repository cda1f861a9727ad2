/*
 * Keeps the 2D background layers of two screens: textured layers drawn from loaded textures, and
 * bitmap layers painted on the CPU and drawn through a GL texture of their own. The manager owns
 * both kinds by screen and slot, and its loaders free a slot's old layer before making the new one
 * from a fixed pool, which CreateBgPool sets up. UpdateScroll advances running page scrolls from
 * the frame counter; DrawLayer then looks up a slot in the order table and draws what the bottom
 * screen holds there. The FillBmpRect and line calls change pixels in memory, and they show at the
 * bitmap's next draw.
 */
#include "engine/renderer/BgManager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TextureNames.h"

namespace Gfx2d {

namespace {

constexpr int32_t kDesignHeight = 768;
constexpr int32_t kPageWidth = 1024;
// Clears the fraction bits of a fixed-point value. On negative values this rounds down, in step
// with the shift in FixedToPixels.
constexpr int32_t kWholePixelMask = ~((1 << kFixedShift) - 1);
constexpr uint32_t kPageScrollFrames = 8;
constexpr int16_t kFullTexture = 1 << kGlTexCoordLog2;
// Requested at priority 1: the 2D screens' texture category.
constexpr uint32_t kBgTexturePriority = 1;

// constinit guarantees initialisation without run-time code, so the pool object exists before any
// static constructor could ask for it.
constinit uPermanentPool gBgPool;

int32_t PixelsToFixed(int32_t pixels) { return pixels * (1 << kFixedShift); }
// The arithmetic shift rounds towards minus infinity: minus half a pixel becomes -1, not 0, so a
// layer moving across the zero edge keeps even steps.
int32_t FixedToPixels(int32_t fixed) { return fixed >> kFixedShift; }

cMemoryManager& ResourceHeap() { return ResourceManager().Heap(); }

// A textured quad of width x height design units whose top-left corner is at
// (left, top) in GL units (y up), texture coordinates from (u, v).
void DrawTexturedQuad(int32_t left, int32_t top, int32_t width, int32_t height, int16_t u,
                      int16_t v, uint16_t texture) {
    const auto x0 = static_cast<int16_t>(left);
    const auto x1 = static_cast<int16_t>(left + width);
    const auto y0 = static_cast<int16_t>(top);
    const auto y1 = static_cast<int16_t>(top - height);
    // The far corner lies one full texture beyond the near one, so an offset shifts the picture
    // inside the quad without changing its size.
    const auto u1 = static_cast<int16_t>(u + kFullTexture);
    const auto v1 = static_cast<int16_t>(v + kFullTexture);
    // Corners go top left, top right, bottom left, bottom right. The lower pair has the smaller y
    // because GL's y points up, yet the larger v.
    const cGlVtx2dPT quad[4] = {{x0, y0, u, v}, {x1, y0, u1, v}, {x0, y1, u, v1}, {x1, y1, u1, v1}};
    GetGlInterface().DrawQuadTEMP(quad, 1, texture);
}

// Bresenham from (x0, y0) to (x1, y1), both ends included.
template <class Visit>
void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit visit) {
    // dy is kept negative so that one error term serves both axes and all directions. From (0,0)
    // to (3,1) the error starts at 3 - 1 = 2 and the points visited are (0,0), (1,0), (2,1),
    // (3,1). Equal ends give a single visit.
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    int32_t error = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        // Taken once for both tests below. The second test must judge the error as it was before
        // the x step, or diagonal moves would come out wrong.
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace

cPool& BgPool() { return gBgPool.pool; }

void CreateBgPool() { BgPool().Create("BG", kBgPoolCount, kBgPoolUnit); }

// --- cBg ---

void* cBg::operator new(std::size_t size) noexcept {
    // A kind too large for an element would overrun its neighbour.
    if (size > BgPool().Unit()) FatalError("layer of %zu bytes does not fit a BG element", size);
    // Null when the pool is empty. As this operator is noexcept, the new-expression then yields
    // null without running the constructor, which is why the loaders test the layer after new.
    return BgPool().Alloc();
}

void cBg::operator delete(void* element) noexcept {
    if (element != nullptr) BgPool().Free(element);
}

void cBg::SetScroll(int32_t x, int32_t y) {
    mScrollX = PixelsToFixed(x);
    mScrollY = PixelsToFixed(y);
}

void cBg::SetOrigin(int32_t x, int32_t y) {
    mReferenceX = PixelsToFixed(x);
    mReferenceY = PixelsToFixed(y);
}

void cBg::SetUvOffset(int32_t u, int32_t v) {
    // Halves, dropping any fraction towards zero, then limits to 16 bits: 70000 gives 35000 and is
    // stored as 32767, where a plain cast would wrap to a negative offset.
    auto half = [](int32_t value) {
        constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
        constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
        return static_cast<int16_t>(std::clamp(value / 2, kLow, kHigh));
    };
    mUOffset = half(u);
    mVOffset = half(v);
}

void cBg::ScrollPageRight() { StartPageScroll(kPageWidth, kScrollXUp); }

void cBg::ScrollPageLeft() { StartPageScroll(-kPageWidth, kScrollXDown); }

// The reference doubles as the layer's origin and as the start of the blend, so a page scroll
// replaces what SetOrigin stored. UpdateScroll does the moving; nothing but the cut to whole
// pixels changes mScrollX here.
void cBg::StartPageScroll(int32_t distance, uint32_t mode) {
    mScrollStartFrame = FrameCounter();
    // The drawn offset (reference - scroll) then runs from 0 to -distance.
    mReferenceX = mScrollX;
    mReferenceY = mScrollY;
    mTargetX = mScrollX + PixelsToFixed(distance);
    mScrollMode = mode;
    mScrollX &= kWholePixelMask;
    mScrollY &= kWholePixelMask;
    PlaySoundEffect(kPageScrollSound, kPageScrollVolume);
}

// The position is worked out anew from the start frame and the reference, not added up call by
// call. A skipped frame therefore loses no distance and a second call in the same frame changes
// nothing.
void cBg::UpdateScroll() {
    if (mScrollMode == kScrollNone) return;
    // Elapsed share of the scroll in fixed point. Three frames into a page right from 0, t is 3 *
    // 4096 / 8 = 1536 and the blend gives 384 of the 1024 pixels. The 64-bit type matters: target
    // times t passes 32 bits even for one page.
    const int64_t t = int64_t{FrameCounter() - mScrollStartFrame} * kFixedOne / kPageScrollFrames;
    auto blend = [t](int32_t target, int32_t reference) {
        return static_cast<int32_t>((int64_t{target} * t + int64_t{reference} * (kFixedOne - t)) /
                                    kFixedOne);
    };
    auto advance = [this](int32_t& coordinate, int32_t target, int32_t value, bool upwards) {
        coordinate = value;
        // The direction decides which side of the target counts as arrived. From eight frames on
        // the value reaches or passes the target, so it is pinned there and the mode cleared,
        // which stops later calls from carrying it further.
        if (upwards ? value >= target : value <= target) {
            coordinate = target;
            mScrollMode = kScrollNone;
        }
    };
    switch (mScrollMode) {
        case kScrollXDown:
        case kScrollXUp:
            advance(mScrollX, mTargetX, blend(mTargetX, mReferenceX), mScrollMode == kScrollXUp);
            break;
        case kScrollYDown:
        case kScrollYUp:
            advance(mScrollY, mTargetY, blend(mTargetY, mReferenceY), mScrollMode == kScrollYUp);
            break;
        default:
            break;
    }
    mScrollX &= kWholePixelMask;
    mScrollY &= kWholePixelMask;
}

void cBg::ShowTexture(uint16_t id) {
    // Without a resource for the id the layer shows nothing.
    if (!RequestAndReferenceTexture(id, kBgTexturePriority)) {
        Trace("Background texture %u: no such resource", id);
        return;
    }
    // Stored only once the request has gone through, so a failed call leaves mTexture as it was.
    // The texture need not be loaded yet; Draw skips the layer until it is.
    mTexture = sResourceIdHolder(id);
}

void cBg::Place(uint32_t screen, uint32_t slot, uint16_t width, uint16_t height, uint32_t kind) {
    mScreen = screen;
    mSlotIndex = static_cast<uint8_t>(slot);
    mWidth = width;
    mHeight = height;
    mKind = kind;
}

// Asked again at every draw, since a requested texture may arrive some frames after ShowTexture.
bool cBg::IsTextureReady() const {
    return mTexture.id != kNoResourceId && LoadedTexture(mTexture.id) != nullptr;
}

void cBg::Draw() const {
    if (mVisible == 0 || !IsTextureReady()) return;
    const cTexture& texture = *LoadedTexture(mTexture.id);
    const int32_t width = static_cast<int32_t>(mScaleX * static_cast<float>(texture.GetWidth()));
    // Texture coordinates span the whole stored texture, so its stored
    // (power-of-two) height is the one that keeps the picture's shape.
    const auto storedHeight = static_cast<float>(1u << texture.GetLog2Height());
    const int32_t height = static_cast<int32_t>(mScaleY * storedHeight);
    // Scrolling moves the picture the opposite way: origin 0 with a scroll of 512 pixels puts the
    // left edge at -512. The vertical offset counts down from the top, so an origin y of 100
    // without scroll gives 768 - 100 = 668 in GL units.
    const int32_t left = FixedToPixels(mReferenceX - mScrollX);
    const int32_t top = kDesignHeight - FixedToPixels(mReferenceY - mScrollY);

    cGlInterface& gl = GetGlInterface();
    const float level = static_cast<float>(mBrightness) / 255.0f;
    // The brightness goes into alpha as well as the colours, so dimming a layer also lowers its
    // alpha.
    gl.SetColor(level, level, level, level);
    DrawTexturedQuad(left, top, width, height, mUOffset, mVOffset,
                     static_cast<uint16_t>(mTexture.id));
}

// --- cBmpBg ---

cBmpBg::cBmpBg(uint16_t width, uint16_t height, const char* fileName)
    : mByteSize(uint32_t{width} * height * sizeof(sBmpColour)) {
    mKind = kBgKindBitmap;
    mWidth = width;
    mHeight = height;
    // A zero width or height skips the pixel buffer but still takes a GL name below.
    if (mByteSize != 0) {
        mPixels = static_cast<sBmpColour*>(ResourceHeap().Allocate(mByteSize));
        if (mPixels == nullptr) {
            Trace("Bitmap background %ux%u: no room for its pixels", width, height);
            // Leaves before a GL name is taken, so the destructor has none to give back.
            return;
        }
        // Clearing first is what makes an unreadable or short file leave transparent black instead
        // of old heap contents, as LoadPixels writes only the bytes it has.
        std::memset(mPixels, 0, mByteSize);
        LoadPixels(fileName);
    }

    mGlName = static_cast<uint16_t>(AllocateTextureName());
    // The texture's storage is made (and counted) now; drawing replaces its
    // pixels without counting them again.
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(static_cast<uint16_t>(mGlName), true);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, mPixels,
                  mByteSize);
}

cBmpBg::~cBmpBg() {
    ResourceHeap().Free(mPixels);
    if (mGlName != kNoGlName) {
        // Gives back the same byte count the constructor reported, keeping the GL layer's total in
        // balance. The texture is deleted before its name is freed, so the name cannot be handed
        // out while still in use.
        GetGlInterface().DeleteTexture(static_cast<uint16_t>(mGlName), mByteSize);
        FreeTextureName(static_cast<int16_t>(mGlName));
    }
}

void cBmpBg::LoadPixels(const char* fileName) {
    if (fileName == nullptr) {
        // No file name means a bitmap of opaque white: all four channels of every pixel become
        // 255.
        std::memset(mPixels, 0xFF, mByteSize);
        return;
    }
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(fileName, &size));
    if (file == nullptr) {
        Trace("Bitmap background %s: cannot read it", fileName);
        return;
    }
    // A short file leaves the rest of the bitmap transparent black; either
    // way the file is not the bitmap the screen asked for.
    if (size != mByteSize) {
        Trace("Bitmap background %s: %u bytes for a bitmap of %u; %s", fileName, size, mByteSize,
              size < mByteSize ? "the rest stays transparent" : "the rest is left out");
    }
    // The smaller of the two sizes bounds the copy, so it neither reads past the file nor writes
    // past the pixels.
    std::memcpy(mPixels, file.get(), std::min(size, mByteSize));
}

// Takes y downwards from the top of the screen and stores it upwards for GL: y = 0 becomes 768.
// Draw places the bitmap by these two fields alone, not by scroll or origin.
void cBmpBg::SetPosition(int32_t x, int32_t y) {
    mScreenX = static_cast<int16_t>(x);
    mScreenY = static_cast<int16_t>(kDesignHeight - y);
}

void cBmpBg::SetProtectedColours(sBmpColour a, sBmpColour b) {
    mProtectedA = a;
    mProtectedB = b;
}

// Clips the rectangle to the bitmap and hands over each pixel that IsProtected does not hold back.
// FillRect and StepRampRect both paint through here, so neither needs its own bounds test.
template <class Paint>
void cBmpBg::ForEachPixel(int32_t x, int32_t y, int32_t width, int32_t height, Paint paint) {
    if (x < 0) {
        // The part left of the edge comes off the width before x moves to 0: x = -3 with width 10
        // becomes x = 0 with width 7.
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // May go negative: x = 300 in a bitmap 256 wide gives at most -44, and the loops then do not
    // run.
    width = std::min(width, int32_t{mWidth} - x);
    height = std::min(height, int32_t{mHeight} - y);
    for (int32_t row = y; row < y + height; ++row) {
        sBmpColour* line = mPixels + static_cast<ptrdiff_t>(row) * mWidth;
        for (int32_t column = x; column < x + width; ++column) {
            sBmpColour& pixel = line[column];
            if (!IsProtected(pixel)) paint(pixel);
        }
    }
}

void cBmpBg::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, sBmpColour colour) {
    ForEachPixel(x, y, width, height, [colour](sBmpColour& pixel) { pixel = colour; });
}

void cBmpBg::StepRampRect(int32_t x, int32_t y, int32_t width, int32_t height,
                          std::span<const sBmpColour> ramp, int32_t first, int32_t last,
                          int32_t step) {
    // An empty ramp makes last -1, so the next test returns before the ramp is read. Past that
    // test, every index from first to last is valid.
    last = std::min<int64_t>(last, static_cast<int64_t>(ramp.size()) - 1);
    if (first < 0 || first > last) return;
    ForEachPixel(x, y, width, height, [&](sBmpColour& pixel) {
        // A pixel whose colour is not between first and last on the ramp starts at first. With the
        // range 0 to 3 and step 1, repeated passes take it through entries 0, 1, 2 and 3, where
        // the clamp holds it. If a colour occurs twice, the lower index counts.
        int32_t next = first;
        for (int32_t j = first; j <= last; ++j) {
            if (pixel == ramp[j]) {
                next = std::clamp(j + step, first, last);
                break;
            }
        }
        pixel = ramp[next];
    });
}

sBmpColour cBmpBg::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return {};
    return mPixels[static_cast<ptrdiff_t>(y) * mWidth + x];
}

void cBmpBg::Draw() {
    if (mVisible == 0) return;
    cGlInterface& gl = GetGlInterface();
    // Bound before the calls below because they act on the bound texture.
    gl.BindTexture(static_cast<uint16_t>(mGlName), true);
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
    // setting the texture would be incomplete and not sample its pixels.
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The whole bitmap is sent at every visible draw, so painting needs no changed flag. The count
    // of 0 keeps the storage from being added to the total again.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, mPixels,
                  0);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(mScreenX, mScreenY, mWidth, mHeight, 0, 0, static_cast<uint16_t>(mGlName));
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// --- cBgManager ---

cBgManager::cBgManager()
    : mScreens{sScreen{{}, {}, cPalette(kPaletteTopBackgrounds)},
               sScreen{{}, {}, cPalette(kPaletteBottomBackgrounds)}} {
    ResetOrderTable();
}

cBgManager::~cBgManager() {
    for (sScreen& screen : mScreens) {
        for (auto& bg : screen.bgs) bg.reset();
        for (auto& bmp : screen.bmps) bmp.reset();
        screen.palette.Clear();
    }
}

// Null for a screen or slot out of range; the loaders and unloaders rely on this as their only
// bounds test. Textured layers and bitmaps have separate arrays, so one of each may share a slot
// number.
std::unique_ptr<cBg>* cBgManager::BgSlot(uint32_t screen, uint32_t slot) {
    if (screen >= kScreenCount || slot >= kBgSlotCount) return nullptr;
    return &mScreens[screen].bgs[slot];
}

std::unique_ptr<cBmpBg>* cBgManager::BmpSlot(uint32_t screen, uint32_t slot) {
    if (screen >= kScreenCount || slot >= kBgSlotCount) return nullptr;
    return &mScreens[screen].bmps[slot];
}

template <class Layer>
void cBgManager::Unload(std::unique_ptr<Layer>& layer) {
    if (layer == nullptr) return;
    layer->SetVisible(false);
    layer->SetScroll(0, 0);
    layer.reset();
}

cBg* cBgManager::LoadTileBg(uint32_t screen, uint32_t slot, std::string_view /*tileFile*/,
                            std::string_view /*mapFile*/, uint16_t width, uint16_t height,
                            uint32_t kind) {
    std::unique_ptr<cBg>* place = BgSlot(screen, slot);
    if (place == nullptr) return nullptr;
    // Done before new so that the old layer's pool element is free again and a replacement can
    // succeed in a full pool. If new still fails, the slot stays empty.
    Unload(*place);
    // No tile pictures are kept on this platform: the layer draws nothing.
    place->reset(new cBg);
    cBg* layer = place->get();
    if (layer == nullptr) return nullptr;
    layer->Place(screen, slot, width, height, kind);
    layer->SetVisible(true);
    return layer;
}

cBg* cBgManager::LoadBgFromTextureList(uint32_t screen, uint32_t slot, uint32_t entry,
                                       uint16_t width, uint16_t height) {
    if (screen != kScreenBottom) return nullptr;
    std::unique_ptr<cBg>* place = BgSlot(screen, slot);
    if (place == nullptr) return nullptr;

    const uint16_t textureId = GetBackgroundTextureId(entry);
    // An entry without a texture is refused before the unload, so the layer already in the slot
    // survives.
    if (textureId == kNoResourceId) return nullptr;

    Unload(*place);
    place->reset(new cBg);
    cBg* layer = place->get();
    if (layer == nullptr) return nullptr;
    layer->Place(screen, slot, width, height, 0);
    layer->ShowTexture(textureId);
    layer->SetVisible(true);
    return layer;
}

cBmpBg* cBgManager::LoadBmpBg(uint32_t screen, uint32_t slot, const char* fileName,
                              uint16_t width, uint16_t height) {
    std::unique_ptr<cBmpBg>* place = BmpSlot(screen, slot);
    if (place == nullptr) return nullptr;
    Unload(*place);
    std::unique_ptr<cBmpBg> layer(new cBmpBg(width, height, fileName));
    // A bitmap that did not get its resources is destroyed here and never enters the slot. The
    // previous one is already gone, so after a failure the slot is empty.
    if (layer == nullptr || !layer->IsValid()) return nullptr;
    layer->Place(screen, slot, width, height, kBgKindBitmap);
    layer->SetVisible(true);
    *place = std::move(layer);
    return place->get();
}

void cBgManager::UnloadBg(uint32_t screen, uint32_t slot) {
    if (std::unique_ptr<cBg>* place = BgSlot(screen, slot)) Unload(*place);
}

void cBgManager::UnloadBmpBg(uint32_t screen, uint32_t slot) {
    if (std::unique_ptr<cBmpBg>* place = BmpSlot(screen, slot)) Unload(*place);
}

// Sends no pixels: it only makes the layer visible, and does nothing for an empty slot.
void cBgManager::UploadBg(uint32_t screen, uint32_t slot) {
    if (cBg* layer = GetBg(screen, slot)) layer->SetVisible(true);
}

void cBgManager::ShowBmpBg(uint32_t screen, uint32_t slot) {
    if (cBmpBg* layer = GetBmpBg(screen, slot)) layer->SetVisible(true);
}

cBg* cBgManager::GetBg(uint32_t screen, uint32_t slot) const {
    if (screen >= kScreenCount || slot >= kBgSlotCount) return nullptr;
    return mScreens[screen].bgs[slot].get();
}

cBmpBg* cBgManager::GetBmpBg(uint32_t screen, uint32_t slot) const {
    if (screen >= kScreenCount || slot >= kBgSlotCount) return nullptr;
    return mScreens[screen].bmps[slot].get();
}

void cBgManager::SetBgOrigin(uint32_t screen, uint32_t slot, int32_t x, int32_t y) {
    if (cBg* layer = GetBg(screen, slot)) layer->SetOrigin(x, y);
}

// Maps draw positions to slots: after (2, 0, 1, 3), DrawLayer(0) draws slot 2. A value that is no
// slot leaves its position undrawn, and a slot named twice is drawn at both positions.
void cBgManager::SetLayerOrder(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    mOrder[0] = a;
    mOrder[1] = b;
    mOrder[2] = c;
    mOrder[3] = d;
}

void cBgManager::ResetOrderTable() {
    for (uint32_t i = 0; i < kBgSlotCount; ++i) mOrder[i] = static_cast<uint8_t>(i);
}

int32_t cBgManager::LoadPalette(uint32_t screen, std::string_view fileName) {
    // A screen out of range answers 1 without loading; otherwise the result is that of Apply.
    if (screen >= kScreenCount) return 1;
    cPalette& palette = mScreens[screen].palette;
    palette.Load(fileName);
    return palette.Apply();
}

int32_t cBgManager::LoadDefaultPalette(uint32_t screen) {
    // Any value but the top screen picks the bottom name, but LoadPalette rejects a screen out of
    // range before using it.
    return LoadPalette(screen, screen == kScreenTop ? "TopScreenPaletteBg.pal"
                                                    : "BottomScreenPaletteBg.pal");
}

void cBgManager::FillBmpRect(uint32_t slot, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (cBmpBg* bitmap = BottomBmp(slot)) bitmap->FillRect(x, y, width, height, {r, g, b, a});
}

void cBgManager::DrawBmpLine(uint32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, int32_t brushSize) {
    cBmpBg* bitmap = BottomBmp(slot);
    if (bitmap == nullptr) return;
    const int32_t width = bitmap->Width();
    const int32_t height = bitmap->Height();
    const int32_t half = brushSize / 2;
    const sBmpColour colour{r, g, b, a};
    // Clamping the ends bounds the walk however far out they lie. An end may land on width or
    // height, one past the last pixel, and ForEachPixel clips the brush there.
    WalkLine(std::clamp(x0, 0, width), std::clamp(y0, 0, height), std::clamp(x1, 0, width),
             std::clamp(y1, 0, height), [&](int32_t x, int32_t y) {
                 // Centres the brush on the point: size 5 covers x - 2 to x + 2, and size 4 covers
                 // x - 2 to x + 1.
                 bitmap->FillRect(x - half, y - half, brushSize, brushSize, colour);
             });
}

void cBgManager::DrawBmpRampLine(uint32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 std::span<const sBmpColour> ramp, int32_t first, int32_t last,
                                 int32_t step, int32_t brushSize) {
    cBmpBg* bitmap = BottomBmp(slot);
    if (bitmap == nullptr) return;
    const int32_t width = bitmap->Width();
    const int32_t height = bitmap->Height();
    WalkLine(std::clamp(x0, 0, width), std::clamp(y0, 0, height), std::clamp(x1, 0, width),
             std::clamp(y1, 0, height), [&](int32_t x, int32_t y) {
                 // Here the point is the brush's top-left corner, not its middle. Brushes of
                 // neighbouring points overlap, so a pixel can step several times in one line:
                 // with size 3 on a long horizontal line, an inner pixel is stepped three times.
                 bitmap->StepRampRect(x, y, brushSize, brushSize, ramp, first, last, step);
             });
}

uint32_t cBgManager::GetBmpPixel(uint32_t slot, int32_t x, int32_t y) const {
    const cBmpBg* bitmap = BottomBmp(slot);
    return bitmap != nullptr ? bitmap->Pixel(x, y).Packed() : 0;
}

uint8_t cBgManager::GetBmpAlpha(uint32_t slot, int32_t x, int32_t y) const {
    const cBmpBg* bitmap = BottomBmp(slot);
    return bitmap != nullptr ? bitmap->Pixel(x, y).a : 0;
}

void cBgManager::SetBmpPosition(uint32_t slot, int32_t x, int32_t y) {
    if (cBmpBg* bitmap = BottomBmp(slot)) bitmap->SetPosition(x, y);
}

// Draws the bottom screen only. Within a slot the textured layer goes first and the bitmap after
// it.
void cBgManager::DrawLayer(uint32_t position) {
    if (position >= kBgSlotCount) return;
    const uint32_t slot = mOrder[position];
    if (slot >= kBgSlotCount) return;
    if (const cBg* bg = GetBg(kScreenBottom, slot)) bg->Draw();
    if (cBmpBg* bmp = GetBmpBg(kScreenBottom, slot)) bmp->Draw();
}

// Covers both screens, including layers that are hidden, so a scroll runs on while its layer is
// not shown.
void cBgManager::UpdateScroll() {
    for (sScreen& screen : mScreens) {
        for (auto& bg : screen.bgs) {
            if (bg != nullptr) bg->UpdateScroll();
        }
        for (auto& bmp : screen.bmps) {
            if (bmp != nullptr) bmp->UpdateScroll();
        }
    }
}

cBgManager& BgManager() {
    // What the layers give back to at exit must outlive the manager.
    GetGlInterface();
    // Built on the first call. Statics are destroyed in reverse order of construction, which is
    // why the call above has to come before this line.
    static cBgManager manager;
    return manager;
}

}  // namespace Gfx2d
