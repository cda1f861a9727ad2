/*
 * Runs a small ring of sprites, the blims, whose positions are kept in 16-bit units relative to
 * their emitter. EmitBlim copies a record into a free slot, Process applies the emitter's pending
 * move and ages the blims through UpdateBlims, and DrawBlims turns each live one into a textured
 * quad. The array lives in relocatable particle memory; when there is none, mBlims points at the
 * emitter's own spawn template instead, so the pointer stays usable. mLiveCount must match the
 * alive bytes of the array, since updating, drawing and self-deletion rely on it.
 */
#include "engine/world/ParticleEmitterBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/ParticleMemory.h"

namespace {

// The constructor of the global object below does the registering, so it happens during static
// initialisation.
struct sEmitterBaseRegistration {
    sEmitterBaseRegistration() {
        RegisterProcessClass(cParticleEmitterBase::kTypeId, kParticlePool, 4, "cParticleEmitterBase");
    }
};
const sEmitterBaseRegistration gEmitterBaseRegistration;

constexpr int32_t kDefaultRadius = 2 * kFixedOne;
// Base emission template.
constexpr uint16_t kBaseLife = 60;
// 819 is 0.2 and the growth of 205 about 0.05 in 4.12 world units; Emit converts both to blim
// units with the emitter's scale.
constexpr int32_t kBaseSpeed = 819;
constexpr int16_t kBaseSpin = 2048;
constexpr uint16_t kBaseColour = 31;
constexpr int32_t kBaseGrowth = 205;
// Below the default tint level the colours blend 60% toward the fog.
constexpr int64_t kTintBlend = 0x999000;
// The time cycle's output whose colour tints particles.
constexpr int32_t kTintColour = 13;

// The margin shifts the coordinate instead of widening the window: accepted values run from
// kWindowLow - margin to kWindowHigh - margin. The sum is 64 bits wide so that it cannot overflow.
bool IsAxisOutside(int32_t coordinate, int32_t margin) {
    const int64_t edge = int64_t{coordinate} + margin;
    return edge < cParticleEmitterBase::kWindowLow || edge > cParticleEmitterBase::kWindowHigh;
}

// Maps fade levels 0..31 to 0..255, truncating twice: 31 gives 255, 15 gives 1981 and then 123. A
// level of 32 would reach 263 and wrap to 7, so callers must keep to the range.
uint8_t Alpha(uint8_t level) {
    const int32_t fraction = level * kFixedOne / 31;
    return static_cast<uint8_t>(fraction * 255 / kFixedOne);
}

}  // namespace

static_assert(sizeof(cParticleEmitterBase) <= kEntityPoolUnits[kParticlePool]);

// The inverse scale is 4.12 as well: a scale of 4.0 (16384) gives 2^24 / 16384 = 1024, or 0.25. A
// scale of 0 yields 0 instead of dividing by zero.
cParticleEmitterBase::cParticleEmitterBase(const sFixedVector& position, uint8_t capacity, int32_t scale)
    : cEntity(kParticleEmitterList, 0),
      mCapacity(capacity),
      mInverseScale(scale == 0 ? 0u : static_cast<uint32_t>((int64_t{1} << 24) / scale)),
      mScale(scale) {
    mRenderable.SetOwner(this);
    // Calls the entity's version on purpose: this class's own SetPosition would hold a short move
    // back as pending, or walk a blim array that does not exist yet.
    cEntity::SetPosition(position);
    // An emitter placed outside the loaded world has already left its list.
    if (capacity > 0 && IsListed()) {
        if (cMemoryManager* memory = ParticleMemory()) {
            void* block = memory->AllocateAligned(uint32_t{capacity} * sizeof(sBlim), kBlimAlignment);
            if (block != nullptr) {
                // The manager may move a relocatable block, so mBlims is only good as long as
                // FixUpParticleMemory is run after such a move.
                memory->MarkRelocatable(block);
                mBlims = static_cast<sBlim*>(block);
            }
        }
    }
    // Reached with capacity 0, for an unlisted emitter, or when no block could be had. The emitter
    // then has one slot, the template itself.
    if (mBlims == nullptr || mBlims == &mSpawnTemplate) {
        mCapacity = 1;
        mBlims = &mSpawnTemplate;
    }
    std::memset(static_cast<void*>(mBlims), 0, mCapacity * sizeof(sBlim));
    mSpawnTemplate = {};
    // With alive set, a template that doubles as the array looks like an occupied slot. EmitBlim
    // then finds no room, the live count stays 0, and the emitter runs without showing anything.
    mSpawnTemplate.alive = 1;
    mSpawnTemplate.fadeLevel = 31;
    SetRadius(kDefaultRadius);
    SetPlayerIndex(0);
}

cParticleEmitterBase::~cParticleEmitterBase() { FreeBlimMemory(); }

// The template is part of the object and must not go to the memory manager. Clearing the pointer
// makes a second call harmless, as when the destructor follows Remove.
void cParticleEmitterBase::FreeBlimMemory() {
    if (mBlims != nullptr && mBlims != &mSpawnTemplate) {
        if (cMemoryManager* memory = ParticleMemory()) memory->Free(mBlims);
    }
    mBlims = nullptr;
}

void cParticleEmitterBase::Remove() {
    cEntity::Remove();
    FreeBlimMemory();
    // Whatever still runs the emitter before its deletion sees no blims.
    mBlims = &mSpawnTemplate;
    mCapacity = 1;
    mLiveCount = 0;
    mRingIndex = 0;
}

// Gives the block back as soon as the emitter leaves its list, with the same reset as Remove. If
// both run, the second finds the template and frees nothing.
void cParticleEmitterBase::OnUnlisted() {
    FreeBlimMemory();
    mBlims = &mSpawnTemplate;
    mCapacity = 1;
    mLiveCount = 0;
    mRingIndex = 0;
}

// A short move is only noted, and GetPosition keeps answering the old place until Process applies
// it. A later call replaces the pending move rather than adding to it: from x = 0, short moves to
// 100 and then 300 leave 300 pending.
void cParticleEmitterBase::SetPosition(const sFixedVector& position) {
    const sFixedVector& current = GetPosition();
    const sFixedVector delta = {position.x - current.x, position.y - current.y, position.z - current.z};
    // Blims are stored relative to the emitter, so a long jump would drag them along; they are
    // dropped instead.
    if (std::abs(delta.x) > kMaxGlide || std::abs(delta.y) > kMaxGlide || std::abs(delta.z) > kMaxGlide) {
        cEntity::SetPosition(position);
        ClearBlims();
        mPendingMove = {};
        return;
    }
    mPendingMove = delta;
}

void cParticleEmitterBase::Process() {
    cEntity::Process();
    if (mEmitterFlags & kDestroyRequest) {
        Delete(false);
        return;
    }
    if (mPendingMove.x != 0 || mPendingMove.y != 0 || mPendingMove.z != 0) {
        const sFixedVector& p = GetPosition();
        cEntity::SetPosition({p.x + mPendingMove.x, p.y + mPendingMove.y, p.z + mPendingMove.z});
    }
    // The pending move must still be set here, because UpdateBlims subtracts it to hold the blims
    // in place in the world. Clearing it first would make them jump with the emitter.
    UpdateBlims(true);
    mPendingMove = {};
    // Tested after the update, so the emitter goes in the same step as its last blim. One that has
    // not emitted anything yet goes at once too.
    if ((mEmitterFlags & kDestroyWhenEmpty) && mLiveCount == 0) Delete(false);
}

void cParticleEmitterBase::ClearBlims() {
    for (sBlim& blim : std::span<sBlim>(mBlims, mCapacity)) {
        // The template is left out because its alive byte is set without being counted; freeing it
        // would take the live count to -1.
        if (blim.alive && &blim != &mSpawnTemplate) FreeBlim(blim);
    }
}

// Only for a live blim: the count drops on every call, with no check of the alive byte.
void cParticleEmitterBase::FreeBlim(sBlim& blim) {
    blim.life = 0;
    blim.alive = 0;
    --mLiveCount;
}

// With advance false the blims are only shifted, neither aged nor freed. If the emitter moves by
// 10 blim units, a blim at 50 goes to 40 and so stays where it was in the world.
void cParticleEmitterBase::UpdateBlims(bool advance) {
    if (mLiveCount == 0 || mCapacity == 0) return;
    // One multiply per axis for the whole array.
    const int16_t dx = Wrap16(ToBlimUnits(mPendingMove.x));
    const int16_t dy = Wrap16(ToBlimUnits(mPendingMove.y));
    const int16_t dz = Wrap16(ToBlimUnits(mPendingMove.z));
    for (sBlim& blim : std::span<sBlim>(mBlims, mCapacity)) {
        if (!blim.alive) continue;
        blim.position.x = Wrap16(blim.position.x - dx);
        blim.position.y = Wrap16(blim.position.y - dy);
        blim.position.z = Wrap16(blim.position.z - dz);
        if (!advance) continue;
        const sFixedVector at = {blim.position.x, blim.position.y, blim.position.z};
        // Checked before the step, which takes 2 off an unsigned life, so the base step cannot
        // wrap below zero. A life of 60 allows 29 steps down to 2, and the 30th update frees the
        // blim.
        if (IsOutsideWindow(at, blim.size) || blim.life < 3) {
            FreeBlim(blim);
        } else {
            UpdateBlim(blim);
        }
    }
}

void cParticleEmitterBase::StepBlim(sBlim& blim) {
    blim.life = static_cast<uint16_t>(blim.life - 2);
    blim.position.x = Wrap16(blim.position.x + blim.velocity.x);
    blim.position.y = Wrap16(blim.position.y + blim.velocity.y);
    blim.position.z = Wrap16(blim.position.z + blim.velocity.z);
    blim.angle = Wrap16(blim.angle + blim.angularVelocity);
    blim.size = Wrap16(blim.size + blim.sizeChange);
}

// The step is added in 8 bits and read back as signed, so level 3 with step -4 gives -1 and clamps
// to 1. Level 1 counts as faded out; until then an expiring life is topped up, for example from 4
// to 2 and back to 6.
void cParticleEmitterBase::UpdateBlim(sBlim& blim) {
    const uint16_t before = blim.life;
    StepBlim(blim);
    if (blim.fadeStep == 0) return;
    const auto sum = static_cast<int8_t>(blim.fadeLevel + blim.fadeStep);
    blim.fadeLevel = static_cast<uint8_t>(std::clamp<int32_t>(sum, 1, 31));
    // A fading blim lives on until it has faded out.
    if (blim.life <= 2 && blim.fadeLevel >= 2) blim.life = static_cast<uint16_t>(before + 2);
}

void cParticleEmitterBase::Emit() {
    // The template is filled on the first call only, or not at all if it was marked ready before,
    // so settings made by a derived class survive.
    if (!IsTemplateReady()) {
        mSpawnTemplate.life = kBaseLife;
        mSpawnTemplate.velocity.x = Wrap16(ToBlimUnits(kBaseSpeed));
        mSpawnTemplate.angularVelocity = kBaseSpin;
        mSpawnTemplate.colour = kBaseColour;
        mSpawnTemplate.size = 0;
        mSpawnTemplate.sizeChange = Wrap16(ToBlimUnits(kBaseGrowth));
        MarkTemplateReady();
    }
    EmitBlim(mSpawnTemplate);
}

// Searches the ring from just after the last slot used. With capacity 5, index 4, and slots 4 and
// 0 taken, the blim lands in slot 1 and the index becomes 2. When all slots are taken the new blim
// is dropped; live ones are not overwritten.
void cParticleEmitterBase::EmitBlim(const sBlim& blim) {
    if (!mEmitEnabled) return;
    uint8_t slot = mRingIndex;
    while (mBlims[slot].alive) {
        slot = static_cast<uint8_t>(slot + 1 >= mCapacity ? 0 : slot + 1);
        if (slot == mRingIndex) {
            slot = 0xFF;
            break;
        }
    }
    // The capacity is a uint8_t, so the highest slot is 254 and 0xFF is free to mean full.
    if (slot != 0xFF) {
        mBlims[slot] = blim;
        // The live count follows the alive bytes, whatever the record held.
        mBlims[slot].alive = 1;
        ++mLiveCount;
    }
    // After a full ring the next search starts at the first blim.
    mRingIndex = static_cast<uint8_t>(slot + 1);
    if (mRingIndex >= mCapacity) mRingIndex = 0;
}

bool cParticleEmitterBase::IsOutsideWindow(const sFixedVector& position, int32_t margin) {
    return IsAxisOutside(position.x, margin) || IsAxisOutside(position.y, margin) ||
           IsAxisOutside(position.z, margin);
}

// The reverse of the conversion in DrawBlims, for placing a blim at a given world point.
sFixedVector cParticleEmitterBase::RelativeBlimPosition(const sFixedVector& world) const {
    const sFixedVector& p = GetPosition();
    return ToBlimUnits(sFixedVector{world.x - p.x, world.y - p.y, world.z - p.z});
}

// The vector runs from the player to the emitter, in blim units. Without a player position the
// answer is false and offset is left untouched.
bool cParticleEmitterBase::OffsetFromCurrentPlayer(sFixedVector& offset) const {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    if (player == nullptr) return false;
    const sFixedVector& at = GetPosition();
    offset = ToBlimUnits(sFixedVector{at.x - player->x, at.y - player->y, at.z - player->z});
    return true;
}

void cParticleEmitterBase::FixUpParticleMemory() {
    if (mBlims == &mSpawnTemplate) return;
    if (cMemoryManager* memory = ParticleMemory()) memory->FixupPointer(mBlims);
}

// All frames share one sheet; the frame only picks the rectangle in it. A non-zero mTexture is
// also what makes DrawBlims use that frame at all.
void cParticleEmitterBase::UseTexture(uint8_t frame) {
    mFrameIndex = frame;
    mTexture = GetEffectSpriteSheetTexture(false);
}

void cParticleEmitterBase::DrawBlims() {
    if (mCapacity == 0 || mLiveCount == 0) return;

    // Texture corners: (u, v), (u, v + h), (u + w, v), (u + w, v + h), in
    // eighths of a texel; without a texture all four take frame 0's centre.
    int16_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, mTexture != 0 ? mFrameIndex : 0);
    if (frame != nullptr) {
        if (mTexture != 0) {
            u0 = static_cast<int16_t>(frame->left * 8);
            v0 = static_cast<int16_t>(frame->top * 8);
            u1 = static_cast<int16_t>((frame->left + frame->width) * 8);
            v1 = static_cast<int16_t>((frame->top + frame->height) * 8);
        } else {
            // The frame's centre in eighths, multiplied out before any halving so the half texel
            // is kept: left 10 and width 5 give (20 + 5) * 4 = 100, or 12.5 texels.
            u0 = u1 = static_cast<int16_t>((frame->left * 2 + frame->width) * 4);
            v0 = v1 = static_cast<int16_t>((frame->top * 2 + frame->height) * 4);
        }
    }
    const uint16_t texture = mTexture != 0 ? mTexture : GetEffectSpriteSheetTexture(false);

    sFixedVector right{kFixedOne, 0, 0};
    sFixedVector up{0, 0, kFixedOne};
    if (const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex())) {
        right = camera->GetRightAxis();
        up = camera->GetUpAxis();
    }
    const bool tinted = mTintLevel < kDefaultTintLevel;
    const uint32_t fog = tinted ? TimeCycle().PackColour(kTintColour) : 0;

    const sFixedVector& origin = GetPosition();
    cGlInterface& gl = GetGlInterface();
    for (const sBlim& blim : std::span<const sBlim>(mBlims, mCapacity)) {
        if (!blim.alive) continue;
        // The size is half the side of the quad, since the corners lie at the centre plus or minus
        // a and b. At angle 0, p is 0 and q is the size, so a follows the camera's right axis and
        // b its up axis.
        const int64_t s = blim.size;
        const int64_t p = s * FixedSin(blim.angle) >> kFixedShift;
        const int64_t q = s * FixedCos(blim.angle) >> kFixedShift;
        sFixedVector a{};
        sFixedVector b{};
        if (mEmitterFlags & kCameraFacing) {
            // The camera's axes turned by the blim's angle.
            a = {static_cast<int32_t>((right.x * q + up.x * p) >> kFixedShift),
                 static_cast<int32_t>((right.y * q + up.y * p) >> kFixedShift),
                 static_cast<int32_t>((right.z * q + up.z * p) >> kFixedShift)};
            b = {static_cast<int32_t>((up.x * q - right.x * p) >> kFixedShift),
                 static_cast<int32_t>((up.y * q - right.y * p) >> kFixedShift),
                 static_cast<int32_t>((up.z * q - right.z * p) >> kFixedShift)};
        } else {
            // Without the camera flag the quad lies flat in the x-y plane and the angle turns it
            // about z.
            a = {static_cast<int32_t>(p), static_cast<int32_t>(-q), 0};
            b = {static_cast<int32_t>(q), static_cast<int32_t>(p), 0};
        }
        // Negating a swaps the ends of v, negating b those of u, as the corners below tie a to v
        // and b to u.
        if (blim.mirrorBits & 1u) a = {-a.x, -a.y, -a.z};
        if (blim.mirrorBits & 2u) b = {-b.x, -b.y, -b.z};
        a = {ToWorldUnits(a.x), ToWorldUnits(a.y), ToWorldUnits(a.z)};
        b = {ToWorldUnits(b.x), ToWorldUnits(b.y), ToWorldUnits(b.z)};
        const sFixedVector centre = {origin.x + ToWorldUnits(blim.position.x),
                                     origin.y + ToWorldUnits(blim.position.y),
                                     origin.z + ToWorldUnits(blim.position.z)};

        uint8_t rgb[3];
        for (int32_t channel = 0; channel < 3; ++channel) {
            int32_t c = Channel555(blim.colour, channel);
            if (tinted) {
                const int32_t target = static_cast<int32_t>((fog >> (8 * channel)) & 0xFF);
                // A channel of 200 with a target of 100 becomes 140; the shift rounds down, so 100
                // toward 200 gives 159.
                c += static_cast<int32_t>((target - c) * kTintBlend >> 24);
            }
            rgb[channel] = static_cast<uint8_t>(c);
        }
        const uint8_t alpha = Alpha(blim.fadeLevel);
        auto vertex = [&](int32_t ka, int32_t kb, int16_t tu, int16_t tv) {
            return cGlVtx3dFixedPTC{ToFixed16(int64_t{centre.x} + int64_t{ka} * a.x + int64_t{kb} * b.x),
                                    ToFixed16(int64_t{centre.y} + int64_t{ka} * a.y + int64_t{kb} * b.y),
                                    ToFixed16(int64_t{centre.z} + int64_t{ka} * a.z + int64_t{kb} * b.z),
                                    kFixed16One, tu, tv, rgb[0], rgb[1], rgb[2], alpha};
        };
        // In this order the two triangles of the strip, corners 0-1-2 and 1-2-3, share the
        // diagonal and cover the quad.
        const cGlVtx3dFixedPTC strip[4] = {vertex(-1, -1, u0, v0), vertex(1, -1, u0, v1),
                                           vertex(-1, 1, u1, v0), vertex(1, 1, u1, v1)};
        gl.AddStripFixed(strip, 4, texture);
    }
}

// span is passed on as unsigned, so a negative one would turn into a huge range.
int32_t cParticleEmitterBase::RandomB(int32_t low, int32_t span) {
    return low + static_cast<int32_t>(Random64B(static_cast<uint32_t>(span)));
}

// Accepts null, so the result of a creator that found its pool full can be passed straight in.
void SetDestroyWhenEmpty(cParticleEmitterBase* emitter) {
    if (emitter != nullptr) emitter->SetEmitterFlag(cParticleEmitterBase::kDestroyWhenEmpty);
}
