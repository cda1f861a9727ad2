#pragma once
// Ped sprite models. A ped is drawn as a stack of up to six flat sprite
// layers lying in the ground plane, turned to its heading, animated frame
// by frame and tinted from its palettes. The animations, their frames and
// every layer's texture region come from one table loaded whole at
// start-up. A model holds references on the textures of its current frame
// and of up to two requested frames, and shows a frame only once all its
// textures are resident.
//
// Table (little-endian, offsets in bytes): u16 not read; u16 at 2 + 2a, the
// record of animation a (0..549) in 4-byte units from the table start.
// Record: u16 frame count n, s16 speed (1/256 frames per step at rate 256),
// s16 angle offset, byte flags (bit 0 hold the last frame, bits 4-7 colour
// kind), byte layers per frame L, then n x L layer records of 12 bytes,
// frame-major.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

// A layer's texture region. One texel is 1/16 world unit; pivot 32 is the
// sprite's origin.
struct sPedSpriteLayer {
    uint16_t texture = 0;
    uint8_t pivotX = 0;
    uint8_t pivotY = 0;
    uint16_t u = 0;
    uint16_t v = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

constexpr uint32_t kPedSpriteLayerBytes = 12;

// An animation as the table holds it, once its record has been checked.
struct sPedSpriteAnimation {
    uint16_t frameCount = 0;
    int16_t speed = 0;
    int16_t angleOffset = 0;
    uint8_t flags = 0;
    uint8_t layers = 0;
    // n x L layer records, frame-major.
    std::span<const uint8_t> records;

    bool HoldsLastFrame() const { return (flags & 1) != 0; }
    int32_t ColourKind() const { return flags >> 4; }
};

class cPedSpriteAnimations {
public:
    static constexpr int32_t kAnimationCount = 550;
    // The animation number that means none.
    static constexpr int32_t kNone = 550;
    static constexpr int32_t kMaxLayers = 6;
    static constexpr int32_t kColourKinds = 4;
    static constexpr uint32_t kRecordHeaderBytes = 8;

    // The table from the resource of the fixed-id table's ped sprite entry;
    // false (logged, every animation none) when it cannot be read.
    bool Load();
    // The table from its bytes, copied.
    void SetData(std::span<const uint8_t> bytes);
    void Clear() { mData.clear(); }
    size_t Size() const { return mData.size(); }

    // False for an animation outside 0..549, or whose record lies outside
    // the table or holds more than 6 layers or a colour kind above 3: such
    // an animation is none.
    bool Find(int32_t animation, sPedSpriteAnimation& out) const;
    // False for an animation that is none or a frame or layer outside it.
    bool Layer(int32_t animation, int32_t frame, int32_t layer, sPedSpriteLayer& out) const;

private:
    std::vector<uint8_t> mData;
};

cPedSpriteAnimations& PedSpriteAnimations();

class cPedSpriteModel {
public:
    // A frame whose layer textures are held by reference; animation kNone
    // holds nothing. The ids are kept so that what was taken is given back
    // whatever the table says later; bit l of held is set while layer l's
    // texture is referenced.
    struct sFrameRef {
        int32_t animation = cPedSpriteAnimations::kNone;
        int32_t frame = 0;
        std::array<uint16_t, cPedSpriteAnimations::kMaxLayers> textures{};
        uint8_t held = 0;
    };

    static constexpr int32_t kHeightRows = 6;
    static constexpr int32_t kHeightColumns = 4;
    // The first animation whose lower palette group takes two layers.
    static constexpr int32_t kTwoLowerLayersFrom = 275;
    // Layers step down in height by 0.05 units.
    static constexpr int32_t kLayerKeyStep = 204;
    // The ped draw list's buckets of the layer groups: the legs drain before
    // the upper body, so the body's blended edges lie over the legs. Both
    // queue lit.
    static constexpr int32_t kLowerBucket = 0;
    static constexpr int32_t kUpperBucket = 2;
    // Peds are shown at two thirds of the size of this texture's regions.
    static constexpr uint16_t kNarrowTexture = 2215;
    static constexpr uint32_t kTextureCategory = 4;

    static constexpr uint8_t kDirectionNone = 0;
    static constexpr uint8_t kDirectionLeft = 1;  // +90 degrees
    static constexpr uint8_t kDirectionRight = 2;  // -90 degrees
    static constexpr uint8_t kDirectionBack = 3;  // 180 degrees

    static constexpr uint8_t kFadeFaded = 1;
    static constexpr uint8_t kFadeFull = 31;

    // Palettes A and B both get one random ped palette.
    cPedSpriteModel();
    ~cPedSpriteModel() { Release(); }
    cPedSpriteModel(const cPedSpriteModel&) = delete;
    cPedSpriteModel& operator=(const cPedSpriteModel&) = delete;

    // Plays frame f of animation a: shown at once when its textures are
    // resident, else queued until they are.
    void ChangeFrame(int32_t animation, int32_t frame);
    // One whole frame on; false when a hold-last-frame animation ends.
    bool StepFrame();
    // On by rate x speed / 256 frames of 1/256 (rate 256 = the animation's
    // own speed); the same result.
    bool Advance(int32_t rate);
    // As Advance, but played once: instead of wrapping (or running back
    // past the first frame) the animation stops on its end frame, marked
    // finished. False once it is there; at once for an animation without
    // frames.
    bool AdvanceOnce(int32_t rate);
    void SetFramePosition(uint16_t position, bool force);
    // Starts animation at position (1/256 frames; a position past the last
    // frame is taken modulo the cycle, or as the last frame of an animation
    // that holds it). The finished flag is cleared first.
    void Play(int32_t animation, uint16_t position);
    // n in 4.12; 0 for an animation that is none.
    int32_t GetFrameCount() const;

    // Rows outside 0..5 are ignored.
    void SetHeightRows(int32_t rowA, int32_t rowB);
    // 4.12; 0 for a column outside 0..3.
    int32_t GetHeightValue(int32_t column, const sFixedVector& position) const;
    void SetDirectionMode(uint8_t mode) { mDirectionMode = mode; }

    // Turns the vector by the animation's angle offset and the direction
    // mode.
    void RotateByAnimation(int32_t& x, int32_t& y) const;
    // Queues the current frame's layers, lower and upper group at their
    // key bases, when the position is in the active camera's view.
    void Draw(const sFixedVector& position, const sShortVector& axis, int16_t lowerBase, int16_t upperBase);
    // Drops all three frame references.
    void Release();
    // Forgets the last frame step: the previous frame becomes the current
    // one, so that a test for a frame just passed sees none until the model
    // steps again. Each processed frame of the owner starts with it.
    void ResetFrameState() { mPreviousFrame = mFramePosition >> 8; }

    // --- state the ped sets and the drawing reads ---
    void SetLayerGroups(uint8_t groups) { mLayerGroups = groups; }
    void SetMirrored(bool mirrored) { mMirrored = mirrored ? 1 : 0; }
    void SetPalettes(uint8_t paletteA, uint8_t paletteB) {
        mPaletteA = paletteA;
        mPaletteB = paletteB;
    }
    // Told by the ped's render before each draw.
    void SetFadingOut(bool fading) { mFadingOut = fading ? 1 : 0; }
    // Up to kFadeFull: the level drawing starts from.
    void SetFadeLevel(uint8_t level) { mFadeLevel = std::min(level, kFadeFull); }

    const sFixedVector& Position() const { return mPosition; }
    const sShortVector& Axis() const { return mAxis; }
    const sFrameRef& CurrentFrame() const { return mCurrent; }
    const sFrameRef& QueuedFrame(int32_t slot) const { return mQueued[slot & 1]; }
    uint16_t FramePosition() const { return mFramePosition; }
    int32_t PreviousFrame() const { return mPreviousFrame; }
    uint16_t Animation() const { return mAnimation; }
    uint8_t LayerGroups() const { return mLayerGroups; }
    bool IsMirrored() const { return mMirrored != 0; }
    uint8_t QueueToggle() const { return mQueueToggle; }
    uint8_t QueueCount() const { return mQueueCount; }
    uint8_t PaletteA() const { return mPaletteA; }
    uint8_t PaletteB() const { return mPaletteB; }
    bool IsFinished() const { return mFinished != 0; }
    uint8_t HeightRowA() const { return mHeightRowA; }
    uint8_t DirectionMode() const { return mDirectionMode; }
    uint8_t FadeLevel() const { return mFadeLevel; }

private:
    // Moves ref to frame (animation, frame), releasing what it held.
    static void MoveRef(sFrameRef& ref, int32_t animation, int32_t frame);
    static void ReleaseRef(sFrameRef& ref) { MoveRef(ref, cPedSpriteAnimations::kNone, 0); }
    static bool IsResident(const sFrameRef& ref);
    // Frame position step shared by StepFrame and Advance.
    bool MoveFramePosition(uint16_t position);
    void PromoteQueuedFrame();
    void StepFade();
    // Layers from down to to, both included.
    void QueueLayers(const sPedSpriteAnimation& animation, int32_t from, int32_t to, uint8_t palette, int16_t base,
                     int32_t bucket);

    sFixedVector mPosition{0, 0, 0};
    sShortVector mAxis{0, 0, 0};
    sFrameRef mCurrent;
    std::array<sFrameRef, 2> mQueued{};
    uint16_t mFramePosition = 0;
    int32_t mPreviousFrame = 0;
    // Nothing plays until the ped picks an animation.
    uint16_t mAnimation = cPedSpriteAnimations::kNone;
    uint8_t mLayerGroups = 255;
    uint8_t mMirrored = 0;
    uint8_t mQueueToggle = 0;
    uint8_t mQueueCount = 0;
    uint8_t mPaletteA = 0;
    uint8_t mPaletteB = 0;
    uint8_t mFinished = 1;
    uint8_t mHeightRowA = 0;
    uint8_t mHeightRowB = 0;
    uint8_t mDirectionMode = kDirectionNone;
    uint8_t mFadingOut = 0;
    uint8_t mFadeLevel = kFadeFaded;
};

// Draws one queued layer as a textured quad; the ped sprite queue calls it
// while it draws. Nothing while the layer's texture is not resident.
void DrawPedSpriteQuad(const cPedSpriteModel& model, const sPedSpriteLayer& layer, uint32_t colour, int32_t key,
                       bool lit);
