#pragma once
// The entity that owns a set of particles ("blims"), animates and draws
// them. Blims keep their places relative to the emitter in a scaled 16-bit
// space, so that an emitter can follow whatever it is attached to while its
// blims stay where they were born in the world. All blims of one emitter
// live in one block of the particle memory, which a compaction may move.

#include <cstdint>
#include <span>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/world/EntityPools.h"

// One particle. Positions, velocities and sizes are in blim units of the
// owning emitter (one unit is the emitter's scale in world units).
struct sBlim {
    sShortVector position;
    sShortVector velocity;
    int16_t angle;
    int16_t angularVelocity;
    // RGB555, red in the low bits.
    uint16_t colour;
    // Half the quad's edge.
    int16_t size;
    int16_t sizeChange;
    // Counts down by 2 per update.
    uint16_t life;
    uint8_t alive;
    // 31 is opaque.
    uint8_t fadeLevel;
    // Added to the fade level per update; some emitters keep a target level
    // (or a debris piece index) here instead.
    int8_t fadeStep;
    uint8_t mirrorBits;
};
static_assert(sizeof(sBlim) == 28);

// Emitters share their process list with explosions, smoke and the other
// short-lived effects.
constexpr uint8_t kParticleEmitterList = 2;

class cParticleEmitterBase : public cEntity, public tPooledEntity<kParticlePool> {
public:
    static constexpr int32_t kTypeId = 59;

    // emitterFlags
    static constexpr uint8_t kCameraFacing = 1u << 0;
    static constexpr uint8_t kDestroyRequest = 1u << 4;
    static constexpr uint8_t kDestroyWhenEmpty = 1u << 5;
    static constexpr uint8_t kTemplateReady = 1u << 6;
    static constexpr uint8_t kKeptFlag = 1u << 7;

    // A blim stays inside while coordinate + size lies in this range of
    // blim units on every axis.
    static constexpr int32_t kWindowLow = -6 * kFixedOne;
    static constexpr int32_t kWindowHigh = 7 * kFixedOne - 1;
    // A move by more than this on any axis jumps and clears the blims.
    static constexpr int32_t kMaxGlide = 7 * kFixedOne;
    static constexpr uint32_t kBlimAlignment = 32;
    static constexpr uint32_t kDefaultTintLevel = 18;
    // The frames of the particle sprite sheet.
    static constexpr uint8_t kFrameCount = 26;

    using tPooledEntity<kParticlePool>::operator new;
    using tPooledEntity<kParticlePool>::operator delete;

    // scale: the world length (4.12) of one blim unit. capacity 0, or no
    // room in the particle memory, leaves the emitter running on its spawn
    // template alone, which never emits.
    cParticleEmitterBase(const sFixedVector& position, uint8_t capacity, int32_t scale);
    ~cParticleEmitterBase() override;

    // --- cEntity operations ---
    int32_t GetTypeId() const override { return kTypeId; }
    void Remove() override;
    void Process() override;
    void OnUnlisted() override;
    // The sector pass draws nothing: the effect renderable draws the blims.
    void Render(const cBaseCam&) override {}
    // Glides: the move is applied, and the blims corrected, by the next
    // Process; only the last call of a frame counts. A jump beyond
    // kMaxGlide moves at once and clears the blims.
    void SetPosition(const sFixedVector& position) override;
    bool IsCollidable() const override { return false; }

    // --- emitter operations ---
    virtual void ClearBlims();
    // Keeps the blims in their world places against the pending move; with
    // advance, also ages, moves and retires them.
    virtual void UpdateBlims(bool advance);
    // Called by the effect renderable.
    virtual void DrawBlims();
    // The generic emission of the spawn template.
    virtual void Emit();
    // Repoints the blim array after a compaction of the particle memory.
    virtual void FixUpParticleMemory();
    virtual void UpdateBlim(sBlim& blim);

    // Puts a copy of blim into the first free slot from the ring index on;
    // dropped when the ring is full or emitting is off.
    void EmitBlim(const sBlim& blim);
    // position: blim units; margin: normally the new blim's size.
    static bool IsOutsideWindow(const sFixedVector& position, int32_t margin);

    // World quantities (4.12) to blim units and back.
    int32_t ToBlimUnits(int32_t world) const {
        return static_cast<int32_t>(int64_t{world} * mInverseScale >> kFixedShift);
    }
    sFixedVector ToBlimUnits(const sFixedVector& world) const {
        return {ToBlimUnits(world.x), ToBlimUnits(world.y), ToBlimUnits(world.z)};
    }
    int32_t ToWorldUnits(int32_t blimUnits) const {
        return static_cast<int32_t>(int64_t{blimUnits} * mScale >> kFixedShift);
    }

    // --- state ---
    std::span<const sBlim> Blims() const { return {mBlims, mCapacity}; }
    const sBlim& SpawnTemplate() const { return mSpawnTemplate; }
    sBlim& SpawnTemplate() { return mSpawnTemplate; }
    bool RunsOnTemplate() const { return mBlims == &mSpawnTemplate; }
    uint8_t Capacity() const { return mCapacity; }
    uint8_t LiveCount() const { return mLiveCount; }
    uint8_t RingIndex() const { return mRingIndex; }
    uint32_t InverseScale() const { return mInverseScale; }
    int32_t Scale() const { return mScale; }
    const sFixedVector& PendingMove() const { return mPendingMove; }
    uint8_t EmitterFlags() const { return mEmitterFlags; }
    void SetEmitterFlag(uint8_t flag) { mEmitterFlags |= flag; }
    uint8_t FrameIndex() const { return mFrameIndex; }
    uint16_t Texture() const { return mTexture; }
    bool IsEmitEnabled() const { return mEmitEnabled != 0; }
    void SetEmitEnabled(bool enabled) { mEmitEnabled = enabled ? 1 : 0; }
    uint32_t TintLevel() const { return mTintLevel; }
    void SetTintLevel(uint32_t level) { mTintLevel = level; }
    const cParticleEffectRenderable& Renderable() const { return mRenderable; }

protected:
    // Resolves the particle texture (the effect sprite sheet) for frame.
    void UseTexture(uint8_t frame);
    void SetFrame(uint8_t frame) { mFrameIndex = frame; }
    void SetAdditive(bool additive) { mRenderable.SetAdditive(additive); }
    bool IsTemplateReady() const { return (mEmitterFlags & kTemplateReady) != 0; }
    void MarkTemplateReady() { mEmitterFlags |= kTemplateReady; }
    // The base per-blim step without the fade rule (movement, spin, size).
    static void StepBlim(sBlim& blim);
    // The position relative to the emitter, in blim units.
    sFixedVector RelativeBlimPosition(const sFixedVector& world) const;
    // The emitter's place relative to the current player, in blim units,
    // where the shared smoke emitter (which follows that player) puts a
    // puff; false without a current player.
    bool OffsetFromCurrentPlayer(sFixedVector& offset) const;
    // A world amount as a blim field (16-bit wrap).
    int16_t BlimField(int32_t world) const { return static_cast<int16_t>(ToBlimUnits(world)); }
    sShortVector BlimField(const sFixedVector& world) const {
        return {BlimField(world.x), BlimField(world.y), BlimField(world.z)};
    }
    static sShortVector ShortOf(const sFixedVector& v) {
        return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
    }
    static sFixedVector WideOf(const sShortVector& v) { return {v.x, v.y, v.z}; }
    static int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }
    // A value in low .. low + span - 1 of random stream B, the particles'
    // cosmetic spread.
    static int32_t RandomB(int32_t low, int32_t span);

    // For emitters that walk their blims themselves: the blim array, and
    // freeing one of its live blims.
    std::span<sBlim> MutableBlims() { return {mBlims, mCapacity}; }
    void FreeBlim(sBlim& blim);

private:
    void FreeBlimMemory();

    sBlim mSpawnTemplate{};
    sBlim* mBlims = nullptr;
    sFixedVector mPendingMove{};
    uint8_t mCapacity = 0;
    uint8_t mLiveCount = 0;
    uint8_t mRingIndex = 0;
    uint32_t mInverseScale = 0;
    // Kept beside its inverse: drawing turns blim units back into world units.
    int32_t mScale = 0;
    // Texture resource id; 0 for none.
    uint16_t mTexture = 0;
    cParticleEffectRenderable mRenderable;
    uint32_t mTintLevel = kDefaultTintLevel;
    uint8_t mEmitterFlags = 0;
    uint8_t mFrameIndex = 0;
    uint8_t mEmitEnabled = 1;
};

// An emitter (nothing for null) ends by itself once its blims are gone.
void SetDestroyWhenEmpty(cParticleEmitterBase* emitter);
