#pragma once
// Emitters of what breaks and falls: the pieces a smashed prop throws
// about (wood splinters, garbage, glass, paper, the panels of a billboard
// and the slats of a fence or bench) and the splat that marks where a
// thrown piece or a severed limb lands. Each emits its pieces at once and
// goes when the last of them has died.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/SimpleMover.h"

class cSimpleMover;

// What the prop pieces share: a scale of 4.0, the particle sheet's frame
// 19, one spawn template and a count of the frames since construction.
class cParticleEmitterProp : public cParticleEmitterBase {
public:
    static constexpr int32_t kScale = 4 * kFixedOne;
    static constexpr uint8_t kFrame = 19;
    // The frame count stops here.
    static constexpr uint16_t kCounterLimit = 65334;

    // Pieces move, then the frame count goes on.
    void Process() override;

    uint16_t Counter() const { return mCounter; }

protected:
    // Without textured the pieces take the sheet's untextured centre.
    cParticleEmitterProp(const sFixedVector& position, uint8_t capacity, bool textured = true);

    bool IsFirstFrame() const { return mCounter == 0; }

private:
    uint16_t mCounter = 0;
};

class cParticleEmitterSmashedWood final : public cParticleEmitterProp {
public:
    static constexpr uint8_t kCapacity = 12;
    // Secondary colour word: 0xBBGGRR, and this bit fogs both colours.
    static constexpr uint32_t kFogFlag = 1u << 24;

    // tilts and size: 4.12 world; the tilts are added to the splinters'
    // velocities (and, while either is set, the splinters slow down); the
    // size picks how many splinters fly (none below 0.25, 12 from 3.0 on).
    cParticleEmitterSmashedWood(const sFixedVector& position, int16_t tiltX, int16_t tiltY, int16_t size, uint8_t red,
                                uint8_t green, uint8_t blue, uint32_t secondColour);

    void UpdateBlim(sBlim& blim) override;

    int16_t TiltX() const { return mTiltX; }
    int16_t TiltY() const { return mTiltY; }

private:
    int16_t mTiltX;
    int16_t mTiltY;
};

class cParticleEmitterGarbage final : public cParticleEmitterProp {
public:
    static constexpr uint8_t kCapacityWithProp = 12;
    static constexpr uint8_t kCapacityAlone = 8;
    // The prop sheds a piece every other frame while it moves faster than
    // 2.0 units a second.
    static constexpr int64_t kSheddingSpeedSquared = 0x4000000;

    // size: blim units; prop (held weakly) may be null.
    cParticleEmitterGarbage(const sFixedVector& position, int16_t size, cSimpleMover* prop);
    ~cParticleEmitterGarbage() override;

    // Follows the prop and emits before the pieces move.
    void Process() override;
    void UpdateBlim(sBlim& blim) override;

    cSimpleMover* Prop() const { return mProp.Get<cSimpleMover>(); }

private:
    void EmitPiece();

    cWeakRef mProp;
};

class cParticleEmitterSmashedGlass final : public cParticleEmitterProp {
public:
    static constexpr uint8_t kCapacity = 2;

    explicit cParticleEmitterSmashedGlass(const sFixedVector& position);

    // Both shards fly in the first frame.
    void Process() override;
    void UpdateBlim(sBlim& blim) override;
};

class cParticleEmitterPaper final : public cParticleEmitterProp {
public:
    // Secondary colour word: 0xBBGGRR, and this bit gives the textured look.
    static constexpr uint32_t kTexturedFlag = 1u << 24;
    static constexpr uint8_t kTexturedFrame = 9;

    // piecesPerBurst is also the capacity; size: blim units.
    cParticleEmitterPaper(const sFixedVector& position, uint8_t piecesPerBurst, int16_t size, uint8_t red,
                          uint8_t green, uint8_t blue, uint32_t secondColour);

    // The whole burst flies in the first frame.
    void Process() override;
    void UpdateBlim(sBlim& blim) override;

    uint16_t FirstColour() const { return mColours[0]; }
    uint16_t SecondColour() const { return mColours[1]; }

private:
    uint8_t mPiecesPerBurst;
    uint16_t mColours[2];
};

// The panels of a smashed billboard: they fly and shrink but are never drawn.
class cParticleEmitterSmashedBillBoard final : public cParticleEmitterProp {
public:
    static constexpr uint8_t kCapacity = 21;
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kPanelsPerRow = 7;

    // The emitter stands 9.0 units out along (sin heading, -cos heading);
    // direction (stored as int16) throws the panels.
    cParticleEmitterSmashedBillBoard(const sFixedVector& position, const sFixedVector& direction, int16_t heading);

    // All panels fly in the first frame.
    void Process() override;
    void Render(const cBaseCam&) override {}
    void DrawBlims() override {}
    void UpdateBlim(sBlim& blim) override;

    const sShortVector& Direction() const { return mDirection; }
    int16_t Heading() const { return mHeading; }

private:
    sShortVector mDirection;
    int16_t mHeading;
};

// The slats of a broken fence or bench, flung from its two ends and drawn
// as flat boards.
class cParticleEmitterSmashedSlats final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 76;
    static constexpr uint8_t kCapacity = 6;
    static constexpr int32_t kScale = 0x70000;
    static constexpr uint8_t kTexturedFrame = 24;
    // Secondary colour word: 0xBBGGRR, and this bit gives the textured look.
    static constexpr uint32_t kTexturedFlag = 1u << 24;
    // An end this close to the centre (4.12) throws nothing.
    static constexpr int32_t kEndReach = 163;

    // All positions and the velocity world 4.12. Even slats start at end A,
    // odd ones at end B (all at B when A is at the centre).
    cParticleEmitterSmashedSlats(const sFixedVector& position, const sFixedVector& velocity, const sFixedVector& endA,
                                 const sFixedVector& endB, uint8_t red, uint8_t green, uint8_t blue,
                                 uint32_t secondColour);

    int32_t GetTypeId() const override { return kTypeId; }
    // Each slat a flat board along its angle, its size long each way.
    void DrawBlims() override;
    void UpdateBlim(sBlim& blim) override;
};

// A spreading stain that is never drawn by itself: it grows to its largest
// size while its owner lives and fades once the owner is gone.
class cParticleEmitterSplat final : public cParticleEmitterBase {
public:
    static constexpr int32_t kScale = 4 * kFixedOne;

    // size: blim units (the stain grows to half of it); colour RGB555.
    cParticleEmitterSplat(const sFixedVector& position, cEntity* owner, uint16_t colour, int16_t size);
    ~cParticleEmitterSplat() override;

    void Render(const cBaseCam&) override {}
    void DrawBlims() override {}
    void UpdateBlim(sBlim& blim) override;

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }

private:
    cWeakRef mOwner;
    int16_t mLargestSize;
};
