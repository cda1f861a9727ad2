#pragma once
// The screen a cut-scene sequence plays on. It has no controls: each frame
// it mirrors the tracks of the sequence the player shows on it (a black
// backdrop by the fade level, two tiled and tinted background layers inside
// their clip bands, up to 20 sprites, one subtitle), keeps the 3D world from
// being drawn while its picture covers the screen, and draws the
// hold-to-skip ring around a finger held on the screen.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/foundation/ResourceIdHolder.h"
#include "gui/pda/PdaApp.h"
#include "script/runtime/SequenceScreen.h"

struct cSprite;
struct sSequence;
struct sSeqTextTrack;

namespace Gui {

// One entry of an image table as the screen reads it.
struct sSequenceImage {
    uint16_t texture = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// An image table: 16-byte entries indexed by a track's image index. Index 0,
// an index at or past the entry count and an entry without a texture are
// no image.
class cSequenceImageTable {
public:
    static constexpr uint32_t kEntrySize = 16;

    // The resource's bytes; an id without a resource leaves the table empty.
    void Load(uint32_t resourceId);
    void Free();
    uint32_t Count() const { return mCount; }
    const sSequenceImage* Find(int32_t index) const;

private:
    std::unique_ptr<sSequenceImage[]> mEntries;
    uint32_t mCount = 0;
};

// One slot of the screen: a background layer or a sprite.
class cTwoDSequenceLayer {
public:
    // Background entries are laid out for a 480 x 320 picture.
    static constexpr float kLayerScaleX = 2.1333334f;
    static constexpr float kLayerScaleY = 2.125f;

    float x = 0.0f;
    float y = 0.0f;
    sSequenceImage image{};
    uint8_t alpha = 255;
    sResourceIdHolder texture;

    bool HasTexture() const { return texture.id != kNoResourceId; }
    void Release() { texture = sResourceIdHolder(); }
    // Takes a reference on the entry's texture, requested first when it is
    // not yet in the resource table; an id that holds no texture leaves the
    // slot empty.
    void Hold(const sSequenceImage& entry, uint32_t wrap);
    // Nothing while the slot has no loaded texture; level scales all that
    // is drawn.
    void Draw(uint32_t top, uint32_t bottom, bool tiled, float level) const;

private:
    void DrawTile(uint32_t top, uint32_t middle, uint32_t bottom, int32_t offset, int16_t glName) const;
};

class cTwoDSequenceApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = iSequenceScreen::kAppId;
    static constexpr int32_t kLayerSlots = 10;
    static constexpr int32_t kSpriteSlots = 20;
    static constexpr uint16_t kNoLayer2Depth = 0xFFFF;
    // Fixed-id entries of the two image tables.
    static constexpr int32_t kBackgroundTableEntry = 24;
    static constexpr int32_t kSpriteTableEntry = 25;
    // The working copy of a subtitle, with its terminator.
    static constexpr size_t kSubtitleUnits = 1024;
    // The ring fills a turn between these frames of a hold.
    static constexpr int32_t kRingStartFrames = 10;
    static constexpr int32_t kRingFullFrames = 35;
    static constexpr int32_t kRingSegments = 60;
    // A sequence's text-table name with its terminator.
    static constexpr size_t kTableNameSize = 17;

    struct sClip {
        int16_t x, y, w, h;
    };

    cTwoDSequenceApp();
    ~cTwoDSequenceApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;

    // The sequence player's side: a replay and an end, and a skip tap while
    // the subtitle is still being revealed.
    void ClearLayers();
    bool IsTextRevealing() const;
    void FinishTextReveal();
    // After all the PDA's passes while this screen is current.
    void DrawSkipRing();

    float FadeLevel() const { return mFadeLevel; }
    bool HasSprites() const { return mHasSprites; }
    uint32_t LayerMask() const { return mLayerMask; }
    uint32_t SpriteMask() const { return mSpriteMask; }
    uint16_t Layer2Depth() const { return mLayer2Depth; }
    const sClip& Clip(int32_t layer) const { return mClips[layer == 2 ? 0 : 1]; }
    const cTwoDSequenceLayer& LayerSlot(int32_t layer) const { return mLayers[static_cast<size_t>(layer)]; }
    const cTwoDSequenceLayer& SpriteSlot(int32_t sprite) const { return mSprites[static_cast<size_t>(sprite)]; }
    cSprite* Subtitle() const { return mSubtitle; }
    // The last subtitle's working copy, as it went to the sprite.
    const uint16_t* SubtitleText() const { return mSubtitleText.data(); }
    // Ring segments drawn by the last DrawSkipRing.
    int32_t DrawnRingSegments() const { return mDrawnSegments; }

private:
    void UpdateTexts(sSequence& sequence);
    void UpdateLayers(sSequence& sequence);
    void UpdateSprites(sSequence& sequence);
    void BuildSubtitle(const sSeqTextTrack& track);
    // The text of the track made into the working copy; false when the
    // cut-scene table has no such text.
    bool MakeSubtitleText(uint32_t textId, bool caption);
    void PlaceSubtitle(const sSeqTextTrack& track);
    void DestroySubtitle();
    void SetLayerImage(int32_t layer, int32_t image, bool visible, int32_t x, int32_t y);
    void SetSpriteImage(int32_t sprite, int32_t image, int32_t x, int32_t y);
    void ScissorTo(const sClip& clip) const;

    std::array<cTwoDSequenceLayer, kLayerSlots> mLayers{};
    std::array<cTwoDSequenceLayer, kSpriteSlots> mSprites{};
    cTwoDSequenceLayer* mBackLayer = nullptr;
    cTwoDSequenceLayer* mLayer2 = nullptr;
    // Layer 2's, then layer 3's.
    std::array<sClip, 2> mClips{};
    uint32_t mLayerMask = 0;
    uint32_t mSpriteMask = 0;
    uint16_t mLayer2Depth = kNoLayer2Depth;
    cSprite* mSubtitle = nullptr;
    cSequenceImageTable mBackgroundImages;
    cSequenceImageTable mSpriteImages;
    uint32_t mTopColour = 0;
    uint32_t mBottomColour = 0;
    uint32_t mTimeTopColour = 0;
    uint32_t mTimeBottomColour = 0;
    float mFadeLevel = 0.0f;
    bool mHasSprites = false;
    std::array<char, kTableNameSize> mMissingTable{};
    std::array<uint16_t, kSubtitleUnits> mSubtitleText{};
    std::array<uint16_t, kSubtitleUnits> mMovieText{};
    int32_t mDrawnSegments = 0;
};

// The screen as the sequence player reaches it.
class cSequenceScreenAnswers final : public iSequenceScreen {
public:
    bool IsTextRevealing() override;
    void FinishTextReveal() override;
    void ClearLayers() override;
};

}  // namespace Gui
