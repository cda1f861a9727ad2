/*
 * Turns a packed animation table into textured ground-plane quads for peds. One shared table
 * answers checked lookups, and each model turns playback positions into frames whose textures it
 * references by id. A requested frame becomes current at once if its textures are ready; otherwise
 * it waits in a two-slot queue that Draw checks on each visible call. Draw also stores the
 * position and turned axis, then queues the layers of the current frame, which may still belong to
 * an earlier animation. DrawPedSpriteQuad later reads that stored pose to build, tint and emit one
 * quad per layer.
 */
#include "engine/renderer/PedSpriteModel.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedDrawList.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"

namespace {

// The row is the animation's colour kind and the column is the layer; the value is the slot looked
// up in the palette. Find rejects kinds above 3 and more than 6 layers, so QueueLayers can index
// this without a check.
constexpr uint8_t kColourSlots[cPedSpriteAnimations::kColourKinds][cPedSpriteAnimations::kMaxLayers] = {
    {2, 12, 8, 3, 5, 13},
    {8, 10, 12, 0, 0, 0},
    {2, 12, 8, 3, 5, 13},
    {8, 5, 10, 10, 0, 0},
};

// Values are 4.12, so 8192 is 2 units. SetHeightRows picks the rows, and GetHeightValue either
// blends two of them or scales one by camera distance.
constexpr int32_t kHeights[cPedSpriteModel::kHeightRows][cPedSpriteModel::kHeightColumns] = {
    {8192, 6144, 4096, 2048}, {4096, 3072, 2048, 1228}, {4096, 2048, 409, 204},
    {1843, 1843, 1843, 1843}, {2457, 1228, 2457, 1228}, {6963, 6144, 6144, 6144},
};

// (cos, sin) in 45-degree steps.
constexpr int32_t kDirections[8][2] = {
    {4096, 0}, {2895, 2895}, {0, 4096}, {-2895, 2895}, {-4096, 0}, {-2895, -2895}, {0, -4096}, {2895, -2895},
};

constexpr int32_t kViewRadius = 2 * kFixedOne;

// Squared camera distances (units) over which a far ped's height value
// falls to half.
constexpr int64_t kNearSquared = 3600;
// The roots are 60 and 80 units: full value up to 60, half from 80 on.
constexpr int64_t kFarSquared = 6400;
constexpr int64_t kFadeSpanSquared = kFarSquared - kNearSquared;

constexpr int32_t kTexelExtent = 256;  // 1/16 unit in 4.12
constexpr int32_t kPivotOrigin = 32;

// Daylight runs from 07:00 to 19:59, fading in over the first hour and out
// over the last.
constexpr int32_t kDaylightStart = 7 * cTimeCycle::kHour;
constexpr int32_t kDaylightEnd = 20 * cTimeCycle::kHour;
// Twice kFixedOne, so a tint may carry a channel up to double the distance to its target before
// the byte clamp.
constexpr int32_t kMaxTint = 8192;

// Reads 12 bytes with no bounds check, so callers must pass a record inside a span that Find has
// accepted.
sPedSpriteLayer ReadLayer(const uint8_t* bytes) {
    sPedSpriteLayer layer;
    layer.texture = ReadLittleEndian16(bytes);
    layer.pivotX = bytes[2];
    layer.pivotY = bytes[3];
    layer.u = ReadLittleEndian16(bytes + 4);
    layer.v = ReadLittleEndian16(bytes + 6);
    layer.width = ReadLittleEndian16(bytes + 8);
    layer.height = ReadLittleEndian16(bytes + 10);
    return layer;
}

// Layer l of frame f of an animation whose record passed Find; f and l lie
// inside it.
sPedSpriteLayer LayerOf(const sPedSpriteAnimation& animation, int32_t frame, int32_t layer) {
    // Layers of one frame lie together: with 3 layers per frame, layer 1 of frame 2 starts at (2 *
    // 3 + 1) * 12 = 84 bytes.
    const size_t at =
        (static_cast<size_t>(frame) * animation.layers + static_cast<size_t>(layer)) * kPedSpriteLayerBytes;
    return ReadLayer(animation.records.data() + at);
}

// A 5-bit channel as a byte, rounded as the GL interface reads 15-bit
// colours.
uint32_t ExpandChannel(uint32_t c) { return (c * 255 + 15) / 31; }

// The low five bits go to the lowest byte and alpha goes to the top one. A channel of 16 becomes
// (16 * 255 + 15) / 31 = 132, and 31 becomes exactly 255.
uint32_t ExpandColour(uint16_t colour, uint32_t alpha) {
    return ExpandChannel(colour & 31) | ExpandChannel((colour >> 5) & 31) << 8 |
           ExpandChannel((colour >> 10) & 31) << 16 | alpha << 24;
}

// Texels to texture coordinates of 1/2048 of the texture.
int32_t TexCoord(uint32_t texels, uint32_t log2Size) {
    // Shifts replace a division because texture sizes are powers of two. In a 256-texel texture
    // (log2 8), texel 64 becomes 64 << 3 = 512, a quarter of 2048.
    return log2Size <= static_cast<uint32_t>(kGlTexCoordLog2)
               ? static_cast<int32_t>(texels << (kGlTexCoordLog2 - log2Size))
               : static_cast<int32_t>(texels >> (log2Size - kGlTexCoordLog2));
}

// Holds 4.24 products. In 32 bits these would overflow from 128 units on, so corners stay 64-bit
// until they are reduced to 16.16.
struct sWideVector {
    int64_t x, y, z;
};

// Only vectors longer than one unit are normalised; shorter ones keep their
// length.
void NormaliseWhenLong(sFixedVector& v) {
    if (LengthSquared(v) > int64_t{kFixedOne} * kFixedOne) NormaliseVector(v, v);
}

// The ramps return clock ticks directly as a 4.12 factor, so they meet the flat kFixedOne only if
// an hour is kFixedOne ticks. The start itself gives 0, and the end is excluded.
int32_t DaylightFactor(int32_t clock) {
    if (clock < kDaylightStart || clock >= kDaylightEnd) return 0;
    if (clock < kDaylightStart + cTimeCycle::kHour) return clock - kDaylightStart;
    if (clock >= kDaylightEnd - cTimeCycle::kHour) return kDaylightEnd - clock;
    return kFixedOne;
}

// Moves the channel towards the target by t in 4.12. From 100 towards 200, t = 6144 gives 100 +
// 100 * 6144 / 4096 = 250, while t = 8192 gives 300, clamped to 255.
uint8_t TintChannel(uint32_t channel, uint32_t target, int32_t t) {
    const int32_t c = static_cast<int32_t>(channel);
    const int32_t moved = c + (static_cast<int32_t>(target) - c) * t / kFixedOne;
    // A tint above 4096 overshoots the target; a byte cannot hold that.
    return static_cast<uint8_t>(std::clamp(moved, 0, 255));
}

}  // namespace

// --- the animation table ---

bool cPedSpriteAnimations::Load() {
    const uint16_t id = FixedResourceId(kFixedIdPedSpriteAnimations);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data;
    // An id of 0 skips the load and leaves data null, so a missing entry and a failed read share
    // the same failure path.
    if (id != 0) data = ResourceManager().LoadResourceData(id, &size);
    if (!data) {
        Trace("Ped sprites: no animation table (resource %u)", id);
        // Dropping an earlier table makes every later Find fail, instead of serving old animations
        // after a failed load.
        mData.clear();
        return false;
    }
    SetData({data.get(), size});
    return true;
}

// Replacing the bytes invalidates the records span of any sPedSpriteAnimation found earlier, since
// it points into mData. Look animations up again after a load.
void cPedSpriteAnimations::SetData(std::span<const uint8_t> bytes) { mData.assign(bytes.begin(), bytes.end()); }

// Each bound is checked before the bytes behind it are read, and out is written only on success.
// Animation 3 has its index at byte 8; an index value of 100 puts the record at byte 400. A record
// with no frames or no layers still passes, so callers must handle a zero count.
bool cPedSpriteAnimations::Find(int32_t animation, sPedSpriteAnimation& out) const {
    if (animation < 0 || animation >= kAnimationCount) return false;
    const size_t indexAt = 2 + 2 * static_cast<size_t>(animation);
    if (indexAt + 2 > mData.size()) return false;
    const size_t at = size_t{ReadLittleEndian16(&mData[indexAt])} * 4;
    if (at + kRecordHeaderBytes > mData.size()) return false;
    const uint8_t* record = &mData[at];
    sPedSpriteAnimation found;
    found.frameCount = ReadLittleEndian16(record);
    found.speed = static_cast<int16_t>(ReadLittleEndian16(record + 2));
    found.angleOffset = static_cast<int16_t>(ReadLittleEndian16(record + 4));
    found.flags = record[6];
    found.layers = record[7];
    // These limits keep layer numbers inside sFrameRef's arrays and its held bits, and kinds
    // inside kColourSlots.
    if (found.layers > kMaxLayers || found.ColourKind() >= kColourKinds) return false;
    const size_t bytes = size_t{found.frameCount} * found.layers * kPedSpriteLayerBytes;
    // The subtraction cannot go below zero, because the header was already shown to fit.
    if (bytes > mData.size() - at - kRecordHeaderBytes) return false;
    found.records = std::span<const uint8_t>(record + kRecordHeaderBytes, bytes);
    out = found;
    return true;
}

bool cPedSpriteAnimations::Layer(int32_t animation, int32_t frame, int32_t layer, sPedSpriteLayer& out) const {
    sPedSpriteAnimation found;
    if (!Find(animation, found)) return false;
    if (frame < 0 || frame >= found.frameCount || layer < 0 || layer >= found.layers) return false;
    out = LayerOf(found, frame, layer);
    return true;
}

// Built on the first call and shared by every model, so loading a table changes what all of them
// look up.
cPedSpriteAnimations& PedSpriteAnimations() {
    static cPedSpriteAnimations table;
    return table;
}

// --- the sprite model ---

cPedSpriteModel::cPedSpriteModel() {
    const uint8_t palette = RandomPalette();
    mPaletteA = palette;
    mPaletteB = palette;
}

// Releases first, then takes the new textures, so a texture used by both could briefly lose its
// last reference. ChangeFrame avoids this by filling a fresh ref. Copying an sFrameRef adds no
// reference: after a copy, exactly one of the two may be released.
void cPedSpriteModel::MoveRef(sFrameRef& ref, int32_t animation, int32_t frame) {
    for (int32_t l = 0; l < cPedSpriteAnimations::kMaxLayers; ++l) {
        if ((ref.held & (1u << l)) != 0) ResourceManager().Release(ref.textures[l]);
    }
    // Clearing before the early return leaves an empty ref for an invalid frame and prevents a
    // second release of the same textures.
    ref = sFrameRef{};

    // A frame outside its animation, like a bad record, is a frame of none.
    sPedSpriteAnimation found;
    if (!PedSpriteAnimations().Find(animation, found) || frame < 0 || frame >= found.frameCount) return;
    ref.animation = animation;
    ref.frame = frame;
    for (int32_t l = 0; l < found.layers; ++l) {
        const sPedSpriteLayer layer = LayerOf(found, frame, l);
        // Id 0 is the fixed-id table, never a texture: nothing to hold or
        // wait for.
        if (layer.texture == 0) continue;
        // The id is stored even if the request then fails. An id without its held bit is how
        // IsResident recognises a frame that must not be shown.
        ref.textures[l] = layer.texture;
        // No texture when none could be made (a full pool, an id outside the
        // package, an id of another kind of resource): the frame then waits
        // for good.
        if (!RequestAndReferenceTexture(layer.texture, kTextureCategory)) continue;
        ref.held = static_cast<uint8_t>(ref.held | (1u << l));
    }
}

// An empty ref has no ids and therefore counts as resident, which lets a change to no animation
// take effect immediately.
bool cPedSpriteModel::IsResident(const sFrameRef& ref) {
    for (int32_t l = 0; l < cPedSpriteAnimations::kMaxLayers; ++l) {
        if (ref.textures[l] == 0) continue;
        if ((ref.held & (1u << l)) == 0 || !IsResourceReady(ref.textures[l])) return false;
    }
    return true;
}

void cPedSpriteModel::ChangeFrame(int32_t animation, int32_t frame) {
    const bool known = animation >= 0 && animation < cPedSpriteAnimations::kAnimationCount;
    mAnimation = static_cast<uint16_t>(known ? animation : cPedSpriteAnimations::kNone);

    sFrameRef next;
    MoveRef(next, animation, frame);
    if (IsResident(next)) {
        // The new frame holds its textures before the old one lets go, so a
        // texture both share is never left unreferenced.
        ReleaseRef(mCurrent);
        // The references move with the copy: next is a plain local that releases nothing when it
        // goes out of scope. Older requests are then dropped so they cannot replace this newer
        // frame later.
        mCurrent = next;
        ReleaseRef(mQueued[0]);
        ReleaseRef(mQueued[1]);
        mQueueCount = 0;
        return;
    }
    // Asking again for the frame queued last keeps the existing entry, so repeated calls do not
    // push out the other one.
    if (mQueueCount > 0) {
        const sFrameRef& newest = mQueued[mQueueToggle ^ 1];
        if (newest.animation == next.animation && newest.frame == next.frame) {
            ReleaseRef(next);
            return;
        }
    }
    // mQueueToggle names the slot to write next, which is the older entry when both are filled.
    // From empty with toggle 0, requests go to slots 0, 1 and 0 again; the third replaces the
    // first and the count stays 2.
    if (mQueueCount == 2) mQueueCount = 1;
    ReleaseRef(mQueued[mQueueToggle]);
    mQueued[mQueueToggle] = next;
    mQueueToggle ^= 1;
    ++mQueueCount;
}

// The high byte of position is the frame and the low byte the fraction. Callers set mPreviousFrame
// beforehand, since only a different frame triggers ChangeFrame. With 4 frames the span is 1024:
// position 1100 wraps to 76 in frame 0, or stops at 768, the start of frame 3, if the animation
// holds its last frame.
bool cPedSpriteModel::MoveFramePosition(uint16_t position) {
    sPedSpriteAnimation found;
    const bool known = PedSpriteAnimations().Find(mAnimation, found);
    const int32_t frames = known ? found.frameCount : 0;
    if (frames == 0) {
        // Nothing to show or step through.
        mFramePosition = 0;
        if (known && found.HoldsLastFrame()) {
            mFinished = 1;
            return false;
        }
        return true;
    }

    const int32_t span = 256 * frames;
    bool running = true;
    if (position >= span) {
        if (found.HoldsLastFrame()) {
            position = static_cast<uint16_t>(256 * (frames - 1));
            mFinished = 1;
            running = false;
        } else {
            // span is above 0 and the position below 65536, so this ends.
            while (position >= span) position = static_cast<uint16_t>(position - span);
        }
    }
    mFramePosition = position;
    const int32_t frame = position >> 8;
    if (frame != mPreviousFrame) ChangeFrame(mAnimation, frame);
    return running;
}

// Drops the fraction before adding a frame, so 0x0280 moves to 0x0300 and not to 0x0380.
bool cPedSpriteModel::StepFrame() {
    ResetFrameState();
    return MoveFramePosition(static_cast<uint16_t>((mFramePosition & 0xFF00) + 256));
}

// At rate 256 and speed 64 the step is 64, so a frame lasts four calls; rate 128 halves the step
// to 32.
bool cPedSpriteModel::Advance(int32_t rate) {
    ResetFrameState();
    sPedSpriteAnimation found;
    const int32_t speed = PedSpriteAnimations().Find(mAnimation, found) ? found.speed : 0;
    return MoveFramePosition(static_cast<uint16_t>(mFramePosition + ((rate * speed) >> 8)));
}

bool cPedSpriteModel::AdvanceOnce(int32_t rate) {
    ResetFrameState();
    sPedSpriteAnimation found;
    if (!PedSpriteAnimations().Find(mAnimation, found) || found.frameCount == 0) {
        mFinished = 1;
        return false;
    }
    const int32_t span = 256 * found.frameCount;
    // Kept as int32_t so that a step below zero is seen as negative and not wrapped to a large
    // uint16_t.
    const int32_t position = mFramePosition + ((rate * found.speed) >> 8);
    if (position >= 0 && position < span) return MoveFramePosition(static_cast<uint16_t>(position));
    // Stops at the start of the end frame: 0 when running backwards, span - 256 otherwise. With 4
    // frames that is 768.
    SetFramePosition(static_cast<uint16_t>(position < 0 ? 0 : span - 256), false);
    mFinished = 1;
    return false;
}

// Stores the position as given, without wrapping. A position exactly one cycle long shows the last
// frame: with 5 frames, 1280 gives frame 5, taken as 4. Frames further out match nothing in the
// table and show none. With force, the frame is requested again even if it has not changed.
void cPedSpriteModel::SetFramePosition(uint16_t position, bool force) {
    ResetFrameState();
    mFramePosition = position;
    int32_t frame = position >> 8;
    if (!force && frame == mPreviousFrame) return;
    sPedSpriteAnimation found;
    if (PedSpriteAnimations().Find(mAnimation, found) && frame == found.frameCount) frame = found.frameCount - 1;
    ChangeFrame(mAnimation, frame);
}

void cPedSpriteModel::Play(int32_t animation, uint16_t position) {
    const bool known = animation >= 0 && animation < cPedSpriteAnimations::kAnimationCount;
    mAnimation = static_cast<uint16_t>(known ? animation : cPedSpriteAnimations::kNone);
    mFinished = 0;
    // No frame of the new animation is current yet, so the move always
    // changes frame; one without frames shows none.
    mPreviousFrame = -1;
    MoveFramePosition(position);
    // MoveFramePosition returns early when there are no frames, so this call is what drops the
    // previous animation's picture and its queued frames.
    if (GetFrameCount() == 0) ChangeFrame(mAnimation, 0);
}

int32_t cPedSpriteModel::GetFrameCount() const {
    sPedSpriteAnimation found;
    return PedSpriteAnimations().Find(mAnimation, found) ? int32_t{found.frameCount} << kFixedShift : 0;
}

// One bad row rejects both, so the pair never changes by half and GetHeightValue can index
// kHeights directly.
void cPedSpriteModel::SetHeightRows(int32_t rowA, int32_t rowB) {
    if (rowA < 0 || rowA >= kHeightRows || rowB < 0 || rowB >= kHeightRows) return;
    mHeightRowA = static_cast<uint8_t>(rowA);
    mHeightRowB = static_cast<uint8_t>(rowB);
}

int32_t cPedSpriteModel::GetHeightValue(int32_t column, const sFixedVector& position) const {
    if (column < 0 || column >= kHeightColumns) return 0;
    const int32_t a = kHeights[mHeightRowA][column];
    // Different rows blend from A to B over the animation, ignoring the camera. At position 512 of
    // 4 frames, t is 512 / 4 * 16 = 2048, so 4096 and 409 give 2252.
    if (mHeightRowA != mHeightRowB) {
        const int32_t b = kHeights[mHeightRowB][column];
        sPedSpriteAnimation found;
        const int32_t frames = PedSpriteAnimations().Find(mAnimation, found) ? found.frameCount : 0;
        const int32_t t = frames > 0 ? (mFramePosition / frames) * 16 : 0;
        return (b * t + a * (kFixedOne - t)) >> kFixedShift;
    }
    const cBaseCam* camera = ActiveCamera();
    if (camera == nullptr) return a;
    const int64_t distanceSquared = DistanceSquared(camera->GetPosition(), position) >> (2 * kFixedShift);
    if (distanceSquared <= kNearSquared) return a;
    // near falls from 4096 at 60 units to 0 at 80. At 70 units it is 1500 * 4096 / 2800 = 2194, so
    // a value of 8192 becomes 8192 * 4096 / 5998 = 5594.
    const int64_t near = std::clamp<int64_t>((kFarSquared - distanceSquared) * kFixedOne / kFadeSpanSquared, 0,
                                             kFixedOne);
    return static_cast<int32_t>(int64_t{a} * kFixedOne / (2 * kFixedOne - near));
}

// Angles have 65536 steps per turn and are cut down to a multiple of 45 degrees. Left mode with
// offset 0 gives index 64, direction 2, which turns (4096, 0) into (0, -4096).
void cPedSpriteModel::RotateByAnimation(int32_t& x, int32_t& y) const {
    sPedSpriteAnimation found;
    const int32_t offset = PedSpriteAnimations().Find(mAnimation, found) ? found.angleOffset : 0;
    int32_t index = 0;
    switch (mDirectionMode) {
        case kDirectionLeft: index = (offset + 0x4000) >> 8; break;
        case kDirectionRight: index = (offset - 0x4000) >> 8; break;
        case kDirectionBack: index = (offset >> 8) - 128; break;
        default:  // mode 0; modes above 3 are taken as 0
            if (offset == 0) return;
            index = offset >> 8;
            break;
    }
    // The mask wraps negative indices into one turn: -64 becomes 192, which selects direction 6.
    const int32_t* direction = kDirections[(index & 0xFF) >> 5];
    const int64_t cos = direction[0];
    const int64_t sin = direction[1];
    const int64_t inX = x;
    const int64_t inY = y;
    x = static_cast<int32_t>((inX * cos + inY * sin) >> kFixedShift);
    y = static_cast<int32_t>((inY * cos - inX * sin) >> kFixedShift);
}

void cPedSpriteModel::StepFade() {
    // The level reaches the queued colours' alpha, but the quads draw every
    // vertex opaque, so fading has no visible effect yet.
    if (mFadingOut != 0) {
        // The arithmetic is done in int32_t because 1 - 2 would wrap in a byte. Steps of 2 take 15
        // visible draws between 1 and 31.
        mFadeLevel = static_cast<uint8_t>(std::max<int32_t>(kFadeFaded, mFadeLevel - 2));
    } else {
        mFadeLevel = static_cast<uint8_t>(std::min<int32_t>(kFadeFull, mFadeLevel + 2));
    }
}

void cPedSpriteModel::PromoteQueuedFrame() {
    for (int32_t age = 0; age < mQueueCount; ++age) {
        // Newest first: the newest sits behind the toggle.
        const int32_t slot = (mQueueToggle ^ 1 ^ age) & 1;
        // A newer frame that is still loading does not block an older one that is ready.
        if (!IsResident(mQueued[slot])) continue;
        ReleaseRef(mCurrent);
        mCurrent = mQueued[slot];
        // Cleared without releasing, because mCurrent now owns these references; releasing here
        // would take them from the frame on show.
        mQueued[slot] = sFrameRef{};
        // The older entry goes too; a newer one stays queued.
        if (age == 0 && mQueueCount == 2) ReleaseRef(mQueued[slot ^ 1]);
        // Promoting the newest leaves 0 entries. Promoting the older leaves 1, still behind the
        // toggle where ChangeFrame expects the newest.
        mQueueCount = static_cast<uint8_t>(age);
        return;
    }
}

// The caller must have checked mCurrent.frame against this animation. Layer 0 gets the highest
// key: with base 1000, layer 2 gets 1000 - 408 = 592. When from is below to, nothing is queued.
void cPedSpriteModel::QueueLayers(const sPedSpriteAnimation& animation, int32_t from, int32_t to, uint8_t palette,
                                  int16_t base, int32_t bucket) {
    const int32_t kind = animation.ColourKind();
    const auto alpha = static_cast<uint32_t>(mFadeLevel * 255 / kFadeFull);
    for (int32_t l = from; l >= to; --l) {
        const sPedSpriteLayer layer = LayerOf(animation, mCurrent.frame, l);
        const uint32_t colour = ExpandColour(PedInfo().Colours().Colour(palette, kColourSlots[kind][l]), alpha);
        auto depth = static_cast<int16_t>(base - kLayerKeyStep * l);
        QueuePedQuad(depth, colour, 1, layer, *this, bucket);
    }
}

void cPedSpriteModel::Draw(const sFixedVector& position, const sShortVector& axis, int16_t lowerBase,
                           int16_t upperBase) {
    const cBaseCam* camera = ActiveCamera();
    if (camera == nullptr || !camera->IsSphereInView(position, kViewRadius)) return;
    // Runs after the view test, so a ped out of view keeps its fade level, and its queued frames
    // also wait to be promoted.
    StepFade();

    mPosition = position;
    int32_t x = axis.x;
    int32_t y = axis.y;
    RotateByAnimation(x, y);
    mAxis = {static_cast<int16_t>(x), static_cast<int16_t>(y), axis.z};

    PromoteQueuedFrame();
    sPedSpriteAnimation animation;
    // Uses the animation of the frame on show, not mAnimation, which may already name one whose
    // textures are loading. The lookup is repeated because the table can be replaced while a frame
    // is held.
    if (mCurrent.animation == cPedSpriteAnimations::kNone ||
        !PedSpriteAnimations().Find(mCurrent.animation, animation) || mCurrent.frame >= animation.frameCount) {
        return;
    }

    const int32_t layers = animation.layers;
    const int32_t lowerLayers = mCurrent.animation < kTwoLowerLayersFrom ? 1 : 2;
    // With fewer layers than the lower group takes, the group is all of them.
    const int32_t lowerTop = std::min(lowerLayers, layers) - 1;
    // Group 0 draws only the upper layers, and 1 draws all layers as the lower group with palette
    // B. Any other value splits them: animation 300 with 5 layers queues 4, 3, 2 with palette A,
    // then 1, 0 with palette B.
    const bool upper = mLayerGroups != 1;
    if (upper) QueueLayers(animation, layers - 1, lowerLayers, mPaletteA, upperBase, kUpperBucket);
    if (mLayerGroups != 0) QueueLayers(animation, upper ? lowerTop : layers - 1, 0, mPaletteB, lowerBase,
                                            kLowerBucket);
}

// Can be repeated, since released refs are empty. The animation and position stay, so a later step
// within the same frame does not take the textures again; SetFramePosition with force does.
void cPedSpriteModel::Release() {
    ReleaseRef(mCurrent);
    ReleaseRef(mQueued[0]);
    ReleaseRef(mQueued[1]);
    mQueueCount = 0;
}

// --- drawing a queued layer ---

void DrawPedSpriteQuad(const cPedSpriteModel& model, const sPedSpriteLayer& layer, uint32_t colour, int32_t key,
                       bool lit) {
    const cTexture* texture = LoadedTexture(layer.texture);
    if (texture == nullptr) return;

    int32_t uLeft = TexCoord(layer.u, texture->GetLog2Width());
    int32_t uRight = uLeft + TexCoord(layer.width, texture->GetLog2Width());
    const int32_t vTop = TexCoord(layer.v, texture->GetLog2Height());
    const int32_t vBottom = vTop + TexCoord(layer.height, texture->GetLog2Height());
    // Only the texture coordinates are swapped; the corners and pivot stay where they are.
    if (model.IsMirrored()) std::swap(uLeft, uRight);

    int64_t width = int64_t{layer.width} * kTexelExtent;
    int64_t height = int64_t{layer.height} * kTexelExtent;
    if (layer.texture == cPedSpriteModel::kNarrowTexture) {
        width = width * 2 / 3;
        height = height * 2 / 3;
    }
    // Pivots below 32 give negative offsets: 16 becomes -16 * 256 = -4096, one unit back. A 32 by
    // 32 layer with pivot 16, 16 is thus 2 units a side and centred on the position.
    const int64_t pivotX = (int64_t{layer.pivotX} - kPivotOrigin) * kTexelExtent;
    const int64_t pivotY = (int64_t{layer.pivotY} - kPivotOrigin) * kTexelExtent;

    // Corners in 4.24: the sprite axis points to the sprite's top, the side
    // axis to its right.
    const sShortVector& a = model.Axis();
    // The axis turned by a quarter in the ground plane, with no z part, so only the axis itself
    // can tilt the sprite.
    const sWideVector side = {-a.y, a.x, 0};
    const sFixedVector& position = model.Position();
    const sWideVector first = {
        int64_t{position.x} * kFixedOne + side.x * pivotX + a.x * pivotY,
        int64_t{position.y} * kFixedOne + side.y * pivotX + a.y * pivotY,
        (int64_t{position.z} + key) * kFixedOne + side.z * pivotX + a.z * pivotY,
    };
    const sWideVector up = {a.x * height, a.y * height, a.z * height};
    const sWideVector right = {side.x * width, side.y * width, side.z * width};
    const sWideVector wide[4] = {
        first,
        {first.x + up.x, first.y + up.y, first.z + up.z},
        {first.x + up.x + right.x, first.y + up.y + right.y, first.z + up.z + right.z},
        {first.x + right.x, first.y + right.y, first.z + right.z},
    };
    // 16.16 with the low four bits cleared.
    auto to16 = [](int64_t v) { return static_cast<int32_t>((v >> 8) & ~int64_t{15}); };
    sFixedVector corners[4];
    for (int32_t i = 0; i < 4; ++i) corners[i] = {to16(wide[i].x), to16(wide[i].y), to16(wide[i].z)};

    uint8_t rgb[4][3];
    for (auto& c : rgb) {
        c[0] = static_cast<uint8_t>(colour);
        c[1] = static_cast<uint8_t>(colour >> 8);
        c[2] = static_cast<uint8_t>(colour >> 16);
    }

    const cTimeCycle& cycle = TimeCycle();
    // Unlit quads get 0 and skip the tint, keeping the plain layer colour at all four corners.
    const int32_t daylight = lit ? DaylightFactor(cycle.GetClock()) : 0;
    if (daylight > 0) {
        const auto heading = static_cast<int32_t>(cycle.GetOutput(cTimeCycle::kOutputSunHeading));
        const int32_t elevation = static_cast<int32_t>(cycle.GetOutput(cTimeCycle::kOutputSunElevation)) - kQuarterTurn;
        sFixedVector sun = {(FixedCos(elevation) * FixedSin(heading)) >> kFixedShift,
                            (FixedCos(elevation) * FixedCos(heading)) >> kFixedShift, FixedSin(elevation)};
        NormaliseWhenLong(sun);
        const uint32_t target = cycle.PackColour(cTimeCycle::kOutputAmbientColour);
        // Corner offsets from the centre, halfway along the diagonal, in 4.12.
        const sWideVector centre = {(wide[0].x + wide[2].x) / 2, (wide[0].y + wide[2].y) / 2,
                                    (wide[0].z + wide[2].z) / 2};
        for (int32_t i = 0; i < 4; ++i) {
            sFixedVector d = {static_cast<int32_t>((wide[i].x - centre.x) >> kFixedShift),
                              static_cast<int32_t>((wide[i].y - centre.y) >> kFixedShift),
                              static_cast<int32_t>((wide[i].z - centre.z) >> kFixedShift)};
            NormaliseWhenLong(d);
            // The minus sign makes corners whose offset points against the sun vector positive;
            // those on its other side fall to zero or below and keep their colour.
            const int64_t facing =
                -(int64_t{sun.x} * d.x + int64_t{sun.y} * d.y + int64_t{sun.z} * d.z) >> kFixedShift;
            // Scales the facing by daylight: 2048 with a facing of 4096 gives 2048, halfway to the
            // ambient colour.
            const auto t = static_cast<int32_t>(std::min<int64_t>((daylight * facing) >> kFixedShift, kMaxTint));
            if (t <= 0) continue;
            for (int32_t c = 0; c < 3; ++c) rgb[i][c] = TintChannel(rgb[i][c], (target >> (8 * c)) & 0xFF, t);
        }
    }

    auto* out = static_cast<cGlVtx3dFixedPTC*>(GetGlInterface().BeginVertices(
        6, 10, static_cast<uint16_t>(texture->GlName()), GL_TRIANGLES, nullptr));
    if (out == nullptr) return;
    // Listed in corner order, so v grows along the sprite axis and u along the side vector, or
    // against it when mirrored.
    const int16_t u[4] = {static_cast<int16_t>(uLeft), static_cast<int16_t>(uLeft), static_cast<int16_t>(uRight),
                          static_cast<int16_t>(uRight)};
    const int16_t v[4] = {static_cast<int16_t>(vTop), static_cast<int16_t>(vBottom), static_cast<int16_t>(vBottom),
                          static_cast<int16_t>(vTop)};
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // because no indices are used.
    constexpr int32_t kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t c = kOrder[i];
        out[i] = {corners[c].x, corners[c].y, corners[c].z, 65536, u[c], v[c], rgb[c][0], rgb[c][1], rgb[c][2], 255};
    }
}
