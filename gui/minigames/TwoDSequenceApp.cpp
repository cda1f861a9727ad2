/*
 * Draws a cut-scene's flat picture on the PDA screen: tiled background layers, sprites, a subtitle
 * and the ring that fills while the screen is held. Update copies the current sequence's tracks
 * into slots, masks and clip bands, takes the fade level from its first fade track, and suspends
 * the world's rendering while a picture covers it. Draw then reads only that stored state, so the
 * order is Update first, Draw after. Picture numbers in the tracks go through two tables loaded in
 * Init, which give a texture and its placement. The sequence player reaches the screen through
 * cSequenceScreenAnswers, which does nothing when another app is current.
 */
#include "gui/minigames/TwoDSequenceApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Game.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SequenceMovieText.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/ScriptSequences.h"

namespace Gui {

// The name buffer is one byte longer than the header's field, so a name that fills the whole field
// still ends in a zero once Update has copied it into a cleared buffer.
static_assert(sizeof(sSeqFileHeader::textTable) + 1 == cTwoDSequenceApp::kTableNameSize);

namespace {

constexpr int32_t kPositionFormat = 8;
constexpr int32_t kTexturedColourFormat = 7;
constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
// Time-cycle indexes of the layers' gradient colours.
constexpr int32_t kTopColourIndex = 32;
constexpr int32_t kBottomColourIndex = 35;
// The picture band that clip changes set, in drawing space.
constexpr int16_t kClipBandY = 133;
constexpr int16_t kClipBandHeight = 512;
// Drawing space has y growing upwards, so this is the upper edge of the clip band: 133 + 512 =
// 645. Sprite positions are measured down from it.
constexpr int32_t kSpriteTop = 645;
constexpr int32_t kLayerTop = 730;
// Subtitles.
constexpr int32_t kSubtitleFont = 2;
constexpr int32_t kSubtitleY = 678;
constexpr int32_t kSubtitleDrawType = 3;
constexpr int32_t kSubtitleStyle = kSpriteStyleOutline;
constexpr uint64_t kSubtitleLayout = 1u | (uint64_t{0xFFFF} << 48);
constexpr uint16_t kRevealOneLetter = kTextPrintSpeed + 1;
constexpr uint16_t kRevealPause8 = kTextPrintPause + 1;
constexpr const char* kNoTextTable = "CUT";
// The skip ring.
constexpr int32_t kPhoneRingRadius = 8000;
constexpr int32_t kTabletRingRadius = 4000;
constexpr int32_t kSegmentAngle = 1092;
// Ring vertices are 16-bit integers, so the ring is built 80 times too large and scaled down here,
// which keeps rounding to 1/80 of a layout unit. A radius of 8000 ends up as 100 units and 4000 as
// 50. A bigger radius must still fit in 16 bits.
constexpr float kRingScale = 0.0125f;
constexpr float kRingDepth = -0.01f;

// Clamps before the cast, because converting a float outside the target's range is undefined in
// C++. Far-off positions stick to the limit instead of wrapping round onto the screen.
int16_t ToShort(float value) {
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

int16_t ToShort(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

int32_t Offset(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Low byte first, read byte by byte, so neither the machine's byte order nor the alignment of the
// resource data matters.
uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// The colour bytes scaled by the slot's alpha, the alpha byte the slot's.
uint32_t ScaleColour(uint32_t colour, uint8_t alpha) {
    // The result is premultiplied: 0x00804020 with alpha 128 becomes 0x80402010. The alpha byte of
    // the incoming colour is ignored.
    const float a = static_cast<float>(alpha) / 255.0f;
    uint32_t out = static_cast<uint32_t>(alpha) << 24;
    for (int32_t channel = 0; channel < 3; ++channel) {
        const float value = static_cast<float>((colour >> (8 * channel)) & 0xFFu) * a;
        out |= static_cast<uint32_t>(std::min(value, 255.0f)) << (8 * channel);
    }
    return out;
}

// All four bytes times the screen's level.
uint32_t Level(uint32_t colour, float level) {
    // Alpha is scaled together with the colour bytes so that the colour stays premultiplied:
    // 0x80402010 at level 0.5 gives 0x40201008. Leaving alpha out would make a fading picture
    // darken what is behind it.
    uint32_t out = 0;
    for (int32_t channel = 0; channel < 4; ++channel) {
        const float value = static_cast<float>((colour >> (8 * channel)) & 0xFFu) * level;
        out |= static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)) << (8 * channel);
    }
    return out;
}

uint32_t MiddleColour(uint32_t top, uint32_t bottom) {
    uint32_t out = 0;
    for (int32_t channel = 0; channel < 4; ++channel) {
        // The channels are signed so that a bottom darker than the top gives a negative
        // difference. The halving rounds towards the top colour: 200 over 101 gives 151, 101 over
        // 200 gives 150.
        const int32_t t = static_cast<int32_t>((top >> (8 * channel)) & 0xFFu);
        const int32_t b = static_cast<int32_t>((bottom >> (8 * channel)) & 0xFFu);
        out |= static_cast<uint32_t>(t + (b - t) / 2) << (8 * channel);
    }
    return out;
}

cGlVtx2dPTC Vertex(int16_t x, int16_t y, int16_t u, int16_t v, uint32_t colour) {
    return {x, y, u, v, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
}

// Top-left, top-right, bottom-left, bottom-right, the upper edge in one
// colour and the lower in the other.
void DrawShadedQuad(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t u0, int16_t v0, int16_t u1,
                    int16_t v1, uint32_t upper, uint32_t lower, int16_t glName) {
    const std::array<cGlVtx2dPTC, 4> quad{{
        Vertex(left, top, u0, v0, upper),
        Vertex(right, top, u1, v0, upper),
        Vertex(left, bottom, u0, v1, lower),
        Vertex(right, bottom, u1, v1, lower),
    }};
    GetGlInterface().DrawQuadTEMP(quad.data(), kTexturedColourFormat, static_cast<uint16_t>(glName));
}

const cTexture* SlotTexture(const sResourceIdHolder& holder) {
    // An empty slot is normal and passes silently; only a slot that names a texture which is not
    // loaded or has no GL name is traced. Both give null, and the caller then draws nothing.
    if (holder.id == kNoResourceId) return nullptr;
    const cTexture* texture = LoadedTexture(holder.id);
    if (texture == nullptr || texture->GlName() < 0) {
        Trace("Texture not loaded!");
        return nullptr;
    }
    return texture;
}

}  // namespace

// --- image tables ---

void cSequenceImageTable::Load(uint32_t resourceId) {
    // The old entries go first, so every early return below leaves an empty table, in which Find
    // gives null for any index.
    Free();
    if (resourceId == 0 || resourceId == kNoResourceId) return;
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes = ResourceManager().LoadResourceData(resourceId, &size);
    if (bytes == nullptr) return;
    // The division drops an incomplete entry at the end of the resource, so the loop reads whole
    // entries only.
    mCount = size / kEntrySize;
    mEntries = std::make_unique<sSequenceImage[]>(mCount);
    for (uint32_t i = 0; i < mCount; ++i) {
        const uint8_t* at = bytes.get() + static_cast<size_t>(i) * kEntrySize;
        mEntries[i] = {ReadU16(at), ReadU16(at + 2), ReadU16(at + 4), ReadU16(at + 6), ReadU16(at + 8)};
    }
}

void cSequenceImageTable::Free() {
    mEntries.reset();
    mCount = 0;
}

const sSequenceImage* cSequenceImageTable::Find(int32_t index) const {
    // Picture numbers are used as positions directly and 0 means no picture, so entry 0 is never
    // handed out. A table of 4 entries answers to 1, 2 and 3.
    if (index < 1 || static_cast<uint32_t>(index) >= mCount) return nullptr;
    const sSequenceImage& entry = mEntries[static_cast<size_t>(index)];
    // The package pads a resource to whole pages with zeros; id 0 is never
    // a texture.
    return entry.texture != 0 && entry.texture != kNoResourceId ? &entry : nullptr;
}

// --- one slot ---

void cTwoDSequenceLayer::Hold(const sSequenceImage& entry, uint32_t wrap) {
    // The slot's former texture is not given back here, so callers must call Release first, as
    // SetLayerImage and SetSpriteImage do.
    image = entry;
    if (TextureResource(entry.texture) == nullptr) RequestTexture(entry.texture, kTextureCategoryScreens, wrap);
    // If the request brought no resource, the slot keeps the placement but takes no reference, and
    // Draw skips it.
    if (TextureResource(entry.texture) == nullptr) return;
    ResourceManager().AddRef(entry.texture);
    texture = sResourceIdHolder(entry.texture);
}

void cTwoDSequenceLayer::Draw(uint32_t top, uint32_t bottom, bool tiled, float level) const {
    const cTexture* loaded = SlotTexture(texture);
    if (loaded == nullptr) return;
    const int16_t glName = static_cast<int16_t>(loaded->GlName());
    // The order is alpha first, then the screen's fade level, so a half transparent slot on a half
    // faded screen ends at about a quarter of full strength.
    const uint32_t upper = Level(ScaleColour(top, alpha), level);
    const uint32_t lower = Level(ScaleColour(bottom, alpha), level);
    if (!tiled) {
        // One unit of slot position is four layout units, while the table's offset is already in
        // layout units. With x 10 and an offset of 20 the left edge is 60; with y 10 and an offset
        // of 5 the top edge is 645 - 40 - 5 = 600, and the height goes down from there.
        const float left = 4.0f * x + static_cast<float>(image.x);
        const float topEdge = static_cast<float>(kSpriteTop) - 4.0f * y - static_cast<float>(image.y);
        DrawShadedQuad(ToShort(left), ToShort(topEdge), ToShort(left + static_cast<float>(image.width)),
                       ToShort(topEdge - static_cast<float>(image.height)), 0, 0, 2048, 2048, upper, lower, glName);
        return;
    }
    const uint32_t middle = MiddleColour(upper, lower);
    const auto tileWidth = static_cast<int64_t>(static_cast<float>(image.width) * kLayerScaleX);
    // The repeat rule counts from the start with the entry's offset
    // unscaled; the tiles themselves stand at their scaled offset.
    const auto start = static_cast<int64_t>(std::clamp(4.0f * x + static_cast<float>(image.x), -1.0e9f, 1.0e9f));
    const auto placed = static_cast<int64_t>(
        std::clamp(4.0f * x + kLayerScaleX * static_cast<float>(image.x), -1.0e9f, 1.0e9f));
    DrawTile(upper, middle, lower, 0, glName);
    // A picture of width 0 cannot be repeated: it is drawn once.
    if (tileWidth <= 0) return;
    // The repeats the rule asks for that lie wholly off the screen draw
    // nothing, so only those that may show are drawn; far positions stay
    // cheap.
    const auto up = [tileWidth](int64_t v) { return v >= 0 ? (v + tileWidth - 1) / tileWidth : v / tileWidth; };
    // The lambda above rounds up and this one rounds down, also for negative values, where plain
    // division would round towards zero. With a width of 100, up(-250) is -2 and down(-250) is -3.
    const auto down = [tileWidth](int64_t v) { return v >= 0 ? v / tileWidth : -((-v + tileWidth - 1) / tileWidth); };
    // This branch and the rightward one below can both run: a 500 wide tile starting at 100 needs
    // a repeat on either side. The base tile is already drawn, so k starts at 1 in both.
    if (start >= 1) {
        // Leftwards until a repeat starts at or left of the screen's edge.
        const int64_t last = std::min(up(start), up(placed + tileWidth) + 1);
        // Skips the repeats that would still lie right of the layout. With start and placed both
        // 5000 and a width of 500, last is 10 and first is 7, so four tiles are drawn at 1500,
        // 1000, 500 and 0 instead of ten.
        const int64_t first = std::max<int64_t>(1, down(placed - kLayoutWidth));
        for (int64_t k = first; k <= last; ++k) DrawTile(upper, middle, lower, Offset(-k * tileWidth), glName);
    }
    if (start + tileWidth <= kLayoutWidth - 1) {
        // Rightwards until a repeat starts at or past the screen's right.
        const int64_t last = std::min(up(kLayoutWidth - start), up(kLayoutWidth - placed) + 1);
        // The mirror case, skipping repeats still left of the layout. With start and placed both
        // -300 and a width of 500, k runs from 1 to 3 and the tiles stand at 200, 700 and 1200,
        // the last being the one that starts past the right edge.
        const int64_t first = std::max<int64_t>(1, down(-placed - tileWidth));
        for (int64_t k = first; k <= last; ++k) DrawTile(upper, middle, lower, Offset(k * tileWidth), glName);
    }
}

void cTwoDSequenceLayer::DrawTile(uint32_t top, uint32_t middle, uint32_t bottom, int32_t offset,
                                  int16_t glName) const {
    const float left = kLayerScaleX * static_cast<float>(image.x) + 4.0f * x + static_cast<float>(offset);
    const float upper = static_cast<float>(kLayerTop) - kLayerScaleX * (static_cast<float>(image.y) + y);
    // The tile is cut into four quads so that the middle colour gets a row of vertices of its own.
    // Neighbouring quads use the same rounded x1 and y1, so no seam can open between them.
    const int16_t halfWidth = ToShort(static_cast<float>(image.width) * kLayerScaleX / 2.0f);
    const int16_t halfHeight = ToShort(static_cast<float>(image.height) * kLayerScaleY / 2.0f);
    const float midX = left + static_cast<float>(halfWidth);
    const float midY = upper - static_cast<float>(halfHeight);
    const int16_t x0 = ToShort(left), x1 = ToShort(midX), x2 = ToShort(midX + static_cast<float>(halfWidth));
    const int16_t y0 = ToShort(upper), y1 = ToShort(midY), y2 = ToShort(midY - static_cast<float>(halfHeight));
    DrawShadedQuad(x0, y0, x1, y1, 0, 0, 1023, 1023, top, middle, glName);
    DrawShadedQuad(x1, y0, x2, y1, 1023, 0, 2046, 1023, top, middle, glName);
    DrawShadedQuad(x0, y1, x1, y2, 0, 1023, 1023, 2046, middle, bottom, glName);
    DrawShadedQuad(x1, y1, x2, y2, 1023, 1023, 2046, 2046, middle, bottom, glName);
}

// --- the screen ---

cTwoDSequenceApp::cTwoDSequenceApp()
    : cPdaApp(kAppId, 64),
      mTimeTopColour(TimeCycle().PackFadedColour(kTopColourIndex, 0.0f)),
      mTimeBottomColour(TimeCycle().PackFadedColour(kBottomColourIndex, 0.0f)) {}

cTwoDSequenceApp::~cTwoDSequenceApp() { DestroySubtitle(); }

bool cTwoDSequenceApp::Init() {
    if (!cPdaApp::Init()) return false;
    mSubtitle = nullptr;
    mBackgroundImages.Load(FixedResourceId(kBackgroundTableEntry));
    mSpriteImages.Load(FixedResourceId(kSpriteTableEntry));
    ResourceManager().Flush();
    ResourceManager().Flush();
    mBackLayer = nullptr;
    mLayer2 = nullptr;
    ClearLayers();
    PutTaskBarAway();
    // Until a layer track reports a window change, both clip bands cover the whole layout and cut
    // nothing off.
    mClips.fill({0, 0, kLayoutWidth, kLayoutHeight});
    mFadeLevel = 0.0f;
    // Forgets the table name that failed in an earlier run, so the first Update may ask for it
    // again.
    mMissingTable = {};
    if (GetPdaSharedTextTable() != nullptr) UnloadPdaSharedText();
    SequenceMovieText().SetMovieTextFont("System", 18);
    SequenceMovieText().SetMovieAspectFit(true);
    return true;
}

void cTwoDSequenceApp::DeInit() {
    cPdaApp::DeInit();
    // Update may have left the world suspended; without this it would stay so after the screen
    // closes. The task bar and the cut-scene text below likewise undo what the screen took while
    // open.
    ResumeWorldRender();
    mBackgroundImages.Free();
    mSpriteImages.Free();
    ClearLayers();
    BringTaskBarBack();
    UnloadCutsceneText();
}

void cTwoDSequenceApp::ClearLayers() {
    // The overlay sprite belongs to the sequence's owner and not to this screen, so it is only
    // hidden here, and only while a sequence with an owner exists.
    if (sSequence* sequence = CutsceneScreenSequence(); sequence != nullptr && sequence->owner != nullptr) {
        sequence->owner->HideOverlaySprite(sequence->slot);
    }
    for (cTwoDSequenceLayer& slot : mSprites) slot.Release();
    for (cTwoDSequenceLayer& slot : mLayers) slot.Release();
    DestroySubtitle();
}

bool cTwoDSequenceApp::IsTextRevealing() const { return mSubtitle != nullptr && mSubtitle->IsRevealingText(); }

void cTwoDSequenceApp::FinishTextReveal() {
    if (mSubtitle != nullptr) mSubtitle->FinishTextReveal();
}

void cTwoDSequenceApp::DestroySubtitle() {
    // Clearing the pointer below makes a second call do nothing. That matters because ClearLayers,
    // UpdateTexts and the destructor may each get here for the same subtitle.
    if (mSubtitle == nullptr) return;
    SpriteManager().DestroySprite(mSubtitle, true);
    mSubtitle = nullptr;
}

void cTwoDSequenceApp::Update() {
    cPdaApp::Update();
    // UpdateSprites sets this again when a sprite is shown; the test for a covered screen at the
    // end of this method needs this frame's answer, not the last one's.
    mHasSprites = false;
    sSequence* sequence = CutsceneScreenSequence();
    if (sequence == nullptr) {
        // A scene that ended with no app to go back to leaves the screen
        // current: its picture went with it, so neither the backdrop nor
        // the world's suspension stays behind.
        mFadeLevel = 0.0f;
        ResumeWorldRender();
        return;
    }
    const sSeqFileData& data = sequence->data;
    mFadeLevel = 0.0f;
    // Without a running sequence or a fade track the level stays 0, and at 0 Draw draws nothing at
    // all.
    if (sequence->playing != 0 && data.fadeCount > 0) {
        // The tracks hold the frame the player stepped last.
        const int32_t frame = std::max(sequence->currentFrame - 1, 0);
        // 4096 stands for full strength, so a track value of 2048 gives 0.5.
        mFadeLevel = static_cast<float>(SequenceFadeValue(data.fades[0], frame)) / 4096.0f;
    }
    if (GetCutsceneTextTable() == nullptr) {
        std::array<char, kTableNameSize> name{};
        std::memcpy(name.data(), data.header.textTable, sizeof data.header.textTable);
        // A table that is not there is asked for once, not every frame.
        if (std::strcmp(name.data(), kNoTextTable) != 0 && name[0] != '\0' && name != mMissingTable &&
            !LoadCutsceneText(name.data())) {
            mMissingTable = name;
        }
    }
    // The text table has to be asked for before this call, since a changed text is looked up only
    // once, when its change flag is handled.
    UpdateTexts(*sequence);
    UpdateLayers(*sequence);
    UpdateSprites(*sequence);
    ResourceManager().Flush();
    // Must follow UpdateLayers and UpdateSprites, which set the masks and the depth. Layer 2
    // counts only with a depth inside the sprite slots, because Draw shows it only when its sprite
    // loop reaches that depth.
    const bool covered = mHasSprites || ((mLayerMask & 8u) != 0 && mBackLayer != nullptr) ||
                         ((mLayerMask & 4u) != 0 && mLayer2 != nullptr && mLayer2Depth < kSpriteSlots);
    // Any level other than 0 suspends the world, a half finished fade too; the black backdrop in
    // Draw then stands behind the picture.
    if (covered && mFadeLevel != 0.0f) {
        SuspendWorldRender();
    } else {
        ResumeWorldRender();
    }
}

void cTwoDSequenceApp::UpdateTexts(sSequence& sequence) {
    for (int32_t t = 0; t < sequence.data.textCount; ++t) {
        sSeqTextTrack& track = sequence.data.texts[t];
        // All text tracks share the one subtitle sprite, so a change in a later track replaces
        // what an earlier one built. The text flag is handled before the visibility flag, so that
        // the visibility applies to the new sprite.
        if ((track.changes & sSeqTextTrack::kTextChanged) != 0) {
            DestroySubtitle();
            if (track.shown != 0) BuildSubtitle(track);
            track.changes &= ~sSeqTextTrack::kTextChanged;
        }
        if ((track.changes & sSeqTextTrack::kVisibilityChanged) != 0) {
            if (mSubtitle != nullptr) mSubtitle->SetVisible(track.shown != 0);
            track.changes &= ~sSeqTextTrack::kVisibilityChanged;
        }
    }
}

void cTwoDSequenceApp::UpdateLayers(sSequence& sequence) {
    for (int32_t t = 0; t < sequence.data.layerCount; ++t) {
        sSeqLayerTrack& track = sequence.data.layers[t];
        // The slots and masks hold layers 0 to 9 only.
        if (track.layer < 0 || track.layer >= kLayerSlots) continue;
        cTwoDSequenceLayer& slot = mLayers[static_cast<size_t>(track.layer)];
        // Track positions are in 4096ths and count the view's movement, so the picture moves the
        // other way: a track x of 8192 gives -2, which is 8 layout units to the left when drawn.
        slot.x = static_cast<float>(track.x) * (-1.0f / 4096.0f);
        slot.y = static_cast<float>(track.y) * (-1.0f / 4096.0f);
        mTopColour = mTimeTopColour;
        mBottomColour = mTimeBottomColour;
        const uint32_t bit = 1u << track.layer;
        if ((track.changes & sSeqLayerTrack::kImageChanged) != 0) {
            if (track.visible != 0) {
                DebugTrace("Set bg visible %d", track.layer);
                mLayerMask |= bit;
            } else {
                DebugTrace("Set bg INvisible %d", track.layer);
                mLayerMask &= ~bit;
            }
            DebugTrace("bBgVisibilty %X", mLayerMask);
            SetLayerImage(track.layer, track.image, track.visible != 0, track.x, track.y);
            (track.layer == 2 ? mLayer2 : mBackLayer) = &slot;
            track.changes &= ~(sSeqLayerTrack::kImageChanged | sSeqLayerTrack::kPositionChanged);
        } else if ((track.changes & sSeqLayerTrack::kPositionChanged) != 0) {
            // Nothing else to do for a pure move, as the slot's position was already copied above;
            // the flag only has to be cleared.
            track.changes &= ~sSeqLayerTrack::kPositionChanged;
        }
        // The bit stays: the band follows the track's bytes every frame.
        if ((track.changes & sSeqLayerTrack::kWindowChanged) != 0 && (track.layer == 2 || track.layer == 3)) {
            // Window columns are four layout units wide. Columns 16 and 240 give a band at 64 with
            // a width of 896. An end before the start means up to the right edge: 200 and 100 give
            // 1024 - 800 = 224. Both 0 means the full width.
            const int32_t c0 = track.window[0];
            const int32_t c2 = track.window[2];
            int32_t w = c2 >= c0 ? 4 * (c2 - c0) : kLayoutWidth - 4 * c0;
            if (c0 == 0 && w == 0) w = kLayoutWidth;
            // Index 0 is layer 2's band and index 1 layer 3's. Only the horizontal values come
            // from the track; top and height are fixed.
            mClips[track.layer == 2 ? 0 : 1] = {static_cast<int16_t>(4 * c0), kClipBandY, static_cast<int16_t>(w),
                                               kClipBandHeight};
        }
    }
}

void cTwoDSequenceApp::UpdateSprites(sSequence& sequence) {
    // Reset each frame, so that layer 2 disappears from the picture once no visible sprite of kind
    // 1 marks its place. If several do, the highest slot wins.
    mLayer2Depth = kNoLayer2Depth;
    // Sprite tracks past the slots are not the screen's.
    const int32_t count = std::min(sequence.data.spriteCount, kSpriteSlots);
    for (int32_t i = 0; i < count; ++i) {
        sSeqSpriteTrack& track = sequence.data.sprites[i];
        cTwoDSequenceLayer& slot = mSprites[static_cast<size_t>(i)];
        const uint32_t bit = 1u << i;
        if (track.sprite != 0 && track.visible != 0) {
            mHasSprites = true;
            mSpriteMask |= bit;
            SetSpriteImage(i, track.sprite, track.x, track.y);
            if (track.kind == 1) mLayer2Depth = static_cast<uint16_t>(i);
        } else {
            // The texture is given up as soon as the sprite is hidden, and is requested again when
            // it returns if it is no longer loaded.
            slot.Release();
            mSpriteMask &= ~bit;
        }
        slot.x = static_cast<float>(track.x) / 4096.0f;
        slot.y = static_cast<float>(track.y) / 4096.0f;
        // Clamped before narrowing to a byte, as an opacity of 256 would otherwise wrap to 0 and
        // hide the sprite.
        slot.alpha = static_cast<uint8_t>(std::clamp(track.opacity, 0, 255));
        track.changes = 0;
    }
}

void cTwoDSequenceApp::SetLayerImage(int32_t layer, int32_t image, bool visible, int32_t x, int32_t y) {
    cTwoDSequenceLayer& slot = mLayers[static_cast<size_t>(layer)];
    // The old picture goes first in every case, so a hidden layer, number 0 or a number missing
    // from the table leaves the slot without a texture.
    slot.Release();
    if (image < 1 || !visible) return;
    const sSequenceImage* entry = mBackgroundImages.Find(image);
    if (entry == nullptr) return;
    slot.Hold(*entry, GL_REPEAT);
    slot.x = static_cast<float>(x) * (-1.0f / 4096.0f);
    slot.y = static_cast<float>(y) * (-1.0f / 4096.0f);
}

void cTwoDSequenceApp::SetSpriteImage(int32_t sprite, int32_t image, int32_t x, int32_t y) {
    if (sprite < 0 || sprite >= kSpriteSlots || image == 0) return;
    cTwoDSequenceLayer& slot = mSprites[static_cast<size_t>(sprite)];
    const sSequenceImage* entry = mSpriteImages.Find(image);
    if (entry == nullptr) {
        slot.Release();
        return;
    }
    // This runs every frame for each visible sprite, so a texture the slot already has is kept. A
    // slot that got none tries again on the next frame.
    if (!slot.HasTexture() || slot.texture.id != entry->texture) {
        slot.Release();
        slot.Hold(*entry, GL_CLAMP_TO_EDGE);
    }
    // Two table entries may use the same texture with a different size or offset, so the placement
    // is renewed even when the texture was kept.
    slot.image = *entry;
    slot.x = static_cast<float>(x) / 4096.0f;
    slot.y = static_cast<float>(y) / 4096.0f;
}

// --- subtitles ---

bool cTwoDSequenceApp::MakeSubtitleText(uint32_t textId, bool caption) {
    // Terminated at once, so that a failed lookup leaves an empty text and not the previous
    // subtitle.
    mSubtitleText[0] = kTextEnd;
    const uint16_t* text = cTextTable::GetEntry(GetCutsceneTextTable(), textId);
    if (text == nullptr) return false;
    const size_t limit = kSubtitleUnits - 1;
    size_t out = 0;
    if (caption) {
        // A coloured speaker name shows at once; the speech after it, from
        // the first change back to the default colour, is revealed.
        const bool coloured = text[0] >= kTextColourRed && text[0] <= kTextColourYellow;
        bool sawControl = false;
        for (const uint16_t* at = text; *at != kTextEnd && out < limit; ++at) {
            // The reveal codes go in only before a white code that is the first code of the
            // control range tested below. White lies in that range itself, so they go in at most
            // once. The length test keeps room for both codes and the white that follows.
            if (coloured && !sawControl && *at == kTextColourWhite && out + 3 <= limit) {
                mSubtitleText[out++] = kRevealOneLetter;
                mSubtitleText[out++] = kRevealPause8;
            }
            if (*at >= kTextFirstControl && *at <= kTextColourWhite) sawControl = true;
            mSubtitleText[out++] = *at;
        }
    } else {
        // A dialogue line loses its first line, the speaker's.
        const uint16_t* body = text;
        // A line without a break has no speaker part to drop, so body stays at the start and the
        // whole text is shown.
        for (const uint16_t* at = text; *at != kTextEnd; ++at) {
            if (*at == kTextLineBreak) {
                body = at + 1;
                break;
            }
        }
        mSubtitleText[out++] = kRevealOneLetter;
        for (const uint16_t* at = body; *at != kTextEnd && out < limit; ++at) mSubtitleText[out++] = *at;
    }
    mSubtitleText[out] = kTextEnd;
    return true;
}

void cTwoDSequenceApp::BuildSubtitle(const sSeqTextTrack& track) {
    if (track.textId < 0) return;
    sTextState& state = TextState();
    // The text state is shared with other users of the text system, so the alignment is put back
    // at the end, also when the text was not found. A return added between here and there would
    // leave centred alignment behind.
    const uint32_t alignment = state.pendingAlignment;
    state.pendingAlignment = kTextAlignCentre;
    state.printingEnabled = (SavedSettingsWord() & savegame::kSettingTextReveal) != 0 ? 1 : 0;
    const bool caption = track.wholeText != 0;
    // A text the cut-scene table lacks, or no table, shows no subtitle.
    if (MakeSubtitleText(static_cast<uint32_t>(track.textId), caption)) {
        SetTextScaleByDevice(LargeTextScale(), LargeTextScale());
        if (SequenceMovieText().IsMoviePlaying()) {
            // For a dialogue line, starting one unit in leaves out the reveal code that
            // MakeSubtitleText puts first. The count of n + 1 takes the terminator along.
            const size_t n = WideStrLength(mSubtitleText.data() + 1);
            std::copy_n(mSubtitleText.data() + 1, n + 1, mMovieText.data());
            SequenceMovieText().QueueMovieText(mMovieText.data(), static_cast<int32_t>(n + 1), true, false);
        }
        PlaceSubtitle(track);
        // The text scale is global too; text drawn later would keep the subtitle's size without
        // this.
        SetTextScale(1.0f);
        if (mSubtitle != nullptr) mSubtitle->SetVisible(track.shown != 0);
    }
    state.pendingAlignment = alignment;
    state.printingEnabled = 0;
}

void cTwoDSequenceApp::PlaceSubtitle(const sSeqTextTrack& track) {
    const auto width = static_cast<uint32_t>(GetScreenWidth());
    const uint32_t height = std::max<uint32_t>(GetScreenHeight(), 1u);
    const float m = static_cast<float>(width) * 10.0f / 1024.0f;
    // The screen's width in layout units when its height is 768. On 1920 by 1080 this is 1365, so
    // t is 170, left is -170 and g is 1364: the visible area reaches 170 units past the layout on
    // either side.
    const uint32_t laidOut = width * kLayoutHeight / height;
    const int32_t t = (static_cast<int32_t>(laidOut) - kLayoutWidth) / 2;
    const int32_t left = -t;
    const int32_t g = kLayoutWidth + 2 * t;
    float x = 0.0f, box = 0.0f;
    if (track.wholeText != 0) {
        x = m;
        box = static_cast<float>(kLayoutWidth) - 2.0f * m;
    } else if (track.positionMode == 1) {
        x = static_cast<float>(left) + m;
        box = static_cast<float>(g) - 2.0f * m;
    } else if (track.positionMode == 2) {
        // Starts in the right half. On 1920 by 1080 m is 18.75, so x is 18.75 + 682 - 151 = 549.75
        // and the box is 644.5 wide, both cut to whole units when the sprite is made.
        x = m + static_cast<float>(g / 2) + static_cast<float>(static_cast<int32_t>(static_cast<float>(left) + m));
        box = static_cast<float>(g / 2) - 2.0f * m;
    } else {
        x = static_cast<float>(left) + m;
        box = static_cast<float>(g / 2) - 2.0f * m;
    }
    mSubtitle = SpriteManager().CreateTextSprite(mSubtitleText.data(), kSubtitleFont, static_cast<int32_t>(x),
                                                 kSubtitleY, kSubtitleDrawType, kSubtitleStyle,
                                                 static_cast<int32_t>(box), kSubtitleLayout, nullptr, nullptr, 0);
    if (mSubtitle == nullptr) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Height of the black bar below the picture: 133 at an aspect of 4:3, about 44 at 16:9 and 0
    // at 2:1. Wider still it turns negative and pushes the text down.
    const float bar = 133.0f * (1.0f - (aspect - 1.3333334f) / 0.6666666f);
    const auto e = static_cast<float>(mSubtitle->height);
    const auto f = static_cast<float>(GetFontLineHeight(kSubtitleFont));
    float y = 0.0f;
    if (IsAspectOver190()) {
        y = static_cast<float>(kLayoutHeight) - bar - e - 1.2f * f - 40.0f;
    } else if (IsAspectOver134()) {
        y = static_cast<float>(kLayoutHeight) - bar - e - 1.2f * f;
    } else {
        // Centres the text in the bar. At 4:3 with a text 60 high, y is 768 - 66.5 - 30 = 671.5,
        // cut to 671. The wider cases above place it over the bar instead, 1.2 lines clear of it.
        y = static_cast<float>(kLayoutHeight) - bar / 2.0f - static_cast<float>(mSubtitle->height / 2);
    }
    mSubtitle->SetPosition(mSubtitle->x, static_cast<int32_t>(y));
    if (track.wholeText == 0) {
        // Done after the subtitle has its final place, and for dialogue lines only; a caption
        // leaves the overlay sprite where it is.
        if (sSequence* sequence = CutsceneScreenSequence(); sequence != nullptr && sequence->owner != nullptr) {
            sequence->owner->MoveOverlaySprite(sequence->slot);
        }
    }
}

// --- drawing ---

void cTwoDSequenceApp::ScissorTo(const sClip& clip) const {
    cGlInterface& gl = GetGlInterface();
    // The scissor works in window pixels, so two opposite corners of the clip are taken through
    // the current matrices. Draw must therefore have set its projection and model view before
    // calling this.
    GlMatrix4 m = gl.GetProjectionMatrix();
    MultiplyMatrix4(m, gl.GetModelViewMatrix());
    const auto project = [&m](float x, float y, int32_t axis) {
        const float p = m[static_cast<size_t>(axis)] * x + m[static_cast<size_t>(4 + axis)] * y +
                        m[static_cast<size_t>(12 + axis)];
        const float w = m[3] * x + m[7] * y + m[15];
        return (w != 0.0f ? p / w : p);
    };
    const float screenW = static_cast<float>(GetScreenWidth());
    const float screenH = static_cast<float>(GetScreenHeight());
    const auto x0 = static_cast<float>(clip.x), y0 = static_cast<float>(clip.y);
    const float x1 = x0 + static_cast<float>(clip.w), y1 = y0 + static_cast<float>(clip.h);
    const float left = (project(x0, y0, 0) + 1.0f) / 2.0f * screenW;
    const float bottom = (project(x0, y0, 1) + 1.0f) / 2.0f * screenH;
    const float right = (project(x1, y1, 0) + 1.0f) / 2.0f * screenW;
    const float top = (project(x1, y1, 1) + 1.0f) / 2.0f * screenH;
    // Taking the smaller edge and the absolute size keeps the rectangle valid when the projection
    // flips an axis, since GL rejects a negative width or height.
    gl.SetScissor(static_cast<int32_t>(std::min(left, right)), static_cast<int32_t>(std::min(bottom, top)),
                  static_cast<int32_t>(std::abs(right - left)), static_cast<int32_t>(std::abs(top - bottom)));
}

void cTwoDSequenceApp::Draw(int32_t pass) {
    if (pass != 0 || mFadeLevel == 0.0f) return;
    const float f = mFadeLevel;
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    Pda().ApplyAppProjection(kMarginZoom, 0.0f);
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    gl.LoadIdentity();

    // Bare positions draw in the current colour.
    gl.SetColor(0.0f, 0.0f, 0.0f, f);
    gl.BindTexture(0, true);
    static constexpr std::array<cGlVtx2dP, 4> kBackdrop{{{0, kLayoutHeight}, {kLayoutWidth, kLayoutHeight}, {0, 0},
                                                          {kLayoutWidth, 0}}};
    gl.DrawQuadTEMP(kBackdrop.data(), kPositionFormat, 0);

    // Vertex colours stand in for the current colour, so the level of
    // everything that follows goes into theirs.
    gl.SetColor(f, f, f, f);
    gl.SetScissorTest(true);
    ScissorTo(Clip(3));
    if ((mLayerMask & 8u) != 0 && mBackLayer != nullptr) mBackLayer->Draw(mTopColour, mBottomColour, true, f);
    // Later draws land on top, so slot 0 is the front sprite. With a depth of 5, the slots above 5
    // come first, then layer 2, then slots 5 to 0 over it. From layer 2 on, the sprites are cut by
    // layer 2's band and no longer by layer 3's.
    for (int32_t i = kSpriteSlots - 1; i >= 0; --i) {
        if (i == mLayer2Depth) {
            ScissorTo(Clip(2));
            if ((mLayerMask & 4u) != 0 && mLayer2 != nullptr) mLayer2->Draw(mTopColour, mBottomColour, true, f);
        }
        if ((mSpriteMask & (1u << i)) != 0) mSprites[static_cast<size_t>(i)].Draw(0xFFFFFFFFu, 0xFFFFFFFFu, false, f);
    }
    gl.SetScissorTest(false);
    // The PDA's passes go on comparing always.
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Each matrix stack is popped under its own mode, and the mode is left on model view as the
    // code after this expects the stacks as it left them.
    gl.MatrixMode(kGlModelView);
    gl.PopMatrix();
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelView);
}

void cTwoDSequenceApp::DrawSkipRing() {
    mDrawnSegments = 0;
    const sSequence* sequence = CutsceneScreenSequence();
    if (sequence == nullptr || sequence->touchHoldFrames == 0) return;
    const int32_t n = std::min(sequence->touchHoldFrames, kRingFullFrames);
    // Short holds show no ring. From the start frame on, the sweep grows evenly to the full number
    // of segments; halfway between the two frame limits it is half of them.
    const float sweep = n < kRingStartFrames ? 0.0f
                                             : static_cast<float>(n - kRingStartFrames) /
                                                   static_cast<float>(kRingFullFrames - kRingStartFrames) *
                                                   static_cast<float>(kRingSegments);
    if (sweep <= 0.0f) return;
    cGlInterface& gl = GetGlInterface();
    // The ring's white at alpha 0.5 is not premultiplied, unlike the layers and sprites, so it
    // needs this blend function. The premultiplied one is set again at the end.
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindTexture(0, true);
    gl.SetCullFace(0);
    gl.SetDepthMask(false);
    gl.SetDepthTest(true);
    gl.SetDepthFunc(GL_NOTEQUAL);
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    // Scaled about the hold point, which stays where it is.
    GlMatrix4 transform = kGlIdentity4;
    transform[0] = kRingScale;
    transform[5] = kRingScale;
    transform[12] = static_cast<float>(sequence->touchX);
    // Touch positions count down from the top while drawing counts up, so a touchY of 100 becomes
    // 668.
    transform[13] = static_cast<float>(kLayoutHeight - sequence->touchY);
    transform[14] = kRingDepth;
    gl.LoadMatrix(transform);
    gl.SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    const int32_t outer = IsPhoneDevice() ? kPhoneRingRadius : kTabletRingRadius;
    // Three bands share their edges: an outer radius of 8000 gives 7600, 5700 and 5415, or 100,
    // 95, 71.25 and about 67.7 layout units after scaling.
    const auto r1 = static_cast<int32_t>(0.95f * static_cast<float>(outer));
    const auto r2 = static_cast<int32_t>(0.75f * static_cast<float>(r1));
    const auto r3 = static_cast<int32_t>(0.95f * static_cast<float>(r2));
    const std::array<std::array<int32_t, 2>, 3> bands{{{outer, r1}, {r1, r2}, {r2, r3}}};
    // Sine goes to x and cosine to y, so angle 0 is straight up and the ring fills clockwise.
    // FixedSin and FixedCos count 4096 as 1, hence the division; the product is 64-bit so that it
    // cannot overflow before it.
    const auto point = [](int32_t angle, int32_t radius) {
        return std::array<int16_t, 2>{
            ToShort(static_cast<int64_t>(FixedSin(angle)) * radius / 4096),
            ToShort(static_cast<int64_t>(FixedCos(angle)) * radius / 4096)};
    };
    for (const auto& band : bands) {
        // A segment that has only begun is drawn whole: a sweep of 2.3 draws segments 1, 2 and 3.
        for (int32_t k = 1; sweep > static_cast<float>(k - 1) && k <= kRingSegments; ++k) {
            const int32_t a0 = (k - 1) * kSegmentAngle;
            const int32_t a1 = k * kSegmentAngle;
            const auto p0 = point(a0, band[0]), p1 = point(a1, band[0]);
            const auto p2 = point(a0, band[1]), p3 = point(a1, band[1]);
            const std::array<cGlVtx2dP, 4> quad{{{p0[0], p0[1]}, {p1[0], p1[1]}, {p2[0], p2[1]}, {p3[0], p3[1]}}};
            gl.DrawQuadTEMP(quad.data(), kPositionFormat, 0);
            // Counted in the first band only, so the total is the number of segments and not of
            // quads.
            if (&band == &bands[0]) ++mDrawnSegments;
        }
    }
    gl.PopMatrix();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// --- the sequence player's side ---

namespace {

// The cast gives null when another app is current, and each answer below must check for that
// before using the screen.
cTwoDSequenceApp* CurrentScreen58() { return dynamic_cast<cTwoDSequenceApp*>(Pda().GetCurrentApp()); }

}  // namespace

bool cSequenceScreenAnswers::IsTextRevealing() {
    const cTwoDSequenceApp* screen = CurrentScreen58();
    // With another app current the answer is false, so the caller is not told of a reveal that
    // FinishTextReveal could not end.
    return screen != nullptr && screen->IsTextRevealing();
}

void cSequenceScreenAnswers::FinishTextReveal() {
    if (cTwoDSequenceApp* screen = CurrentScreen58()) screen->FinishTextReveal();
}

void cSequenceScreenAnswers::ClearLayers() {
    if (cTwoDSequenceApp* screen = CurrentScreen58()) screen->ClearLayers();
}

}  // namespace Gui
