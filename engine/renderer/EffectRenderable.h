#pragma once
// Effect renderables: what a world object draws besides its model (an
// emitter's particles, a pickup's sparkle, a ped's blob shadow, a vehicle's
// shadow). Each object owns one as a member; it registers itself in one
// global table of weak references while it lives, and the effect pass draws
// the table in entry order, additive ones first.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cBasePickup;
class cParticleEmitterBase;
class cSimpleMover;
class cVehicleModelInstance;

class cEffectRenderable : public cWeakPtrTarget {
public:
    static constexpr uint8_t kMainPart = 0;
    static constexpr uint8_t kLatePart = 1;

    // Registers in the first free entry of the part; a full part leaves the
    // renderable unregistered for good (logged).
    explicit cEffectRenderable(uint8_t part);
    // Leaves the table.
    ~cEffectRenderable() override;

    // Draws nothing once the owner is gone.
    virtual void Render() = 0;
    // The owner's world position (4.12); null once the owner is gone.
    virtual const sFixedVector* GetPosition() const = 0;

    uint8_t TablePart() const { return mPart; }
    bool IsAdditive() const { return mAdditive != 0; }
    // Owners that draw additively set it after construction.
    void SetAdditive(bool additive) { mAdditive = additive ? 1 : 0; }
    bool IsRegistered() const;

private:
    uint8_t mPart;
    uint8_t mAdditive = 0;
};

// The kinds whose owner is an entity, held weakly and set after
// construction.
template <class Owner>
class tOwnedEffectRenderable : public cEffectRenderable {
public:
    using cEffectRenderable::cEffectRenderable;

    void SetOwner(Owner* owner) { mOwner.Assign(owner); }
    Owner* GetOwner() const { return mOwner.Get<Owner>(); }
    const sFixedVector* GetPosition() const override;

private:
    cWeakRef mOwner;
};

class cParticleEffectRenderable final : public tOwnedEffectRenderable<cParticleEmitterBase> {
public:
    cParticleEffectRenderable() : tOwnedEffectRenderable(kMainPart) {}
    // The emitter's particles.
    void Render() override;
};

// The kinds whose owner draws its effects through RenderEffects: simple
// movers and props.
class cMoverEffectRenderable : public tOwnedEffectRenderable<cSimpleMover> {
public:
    using tOwnedEffectRenderable::tOwnedEffectRenderable;
    // Nothing while disabled (an owner that draws through a renderable of
    // its own disables the one every mover carries).
    void Render() override;
    bool IsEnabled() const { return mEnabled != 0; }
    void SetEnabled(bool enabled) { mEnabled = enabled ? 1 : 0; }

private:
    uint8_t mEnabled = 1;
};

class cPropEffectRenderable final : public cMoverEffectRenderable {
public:
    cPropEffectRenderable() : cMoverEffectRenderable(kMainPart) {}
};

// Simple movers and peds.
class cSimpleMoverEffectRenderable final : public cMoverEffectRenderable {
public:
    cSimpleMoverEffectRenderable() : cMoverEffectRenderable(kMainPart) {}
};

// Pickups draw their icons through RenderEffects after every other effect.
class cPickupEffectRenderable final : public tOwnedEffectRenderable<cBasePickup> {
public:
    cPickupEffectRenderable() : tOwnedEffectRenderable(kLatePart) {}
    void Render() override;
};

// Contrails and severed limbs draw their sprite through their own
// DrawEffect.
template <class Owner>
class tDrawEffectRenderable final : public cEffectRenderable {
public:
    tDrawEffectRenderable() : cEffectRenderable(kMainPart) {}

    void SetOwner(Owner* owner) { mOwner.Assign(owner); }
    Owner* GetOwner() const { return mOwner.template Get<Owner>(); }
    void Render() override {
        if (Owner* owner = GetOwner()) owner->DrawEffect();
    }
    const sFixedVector* GetPosition() const override {
        const Owner* owner = GetOwner();
        return owner ? &owner->GetPosition() : nullptr;
    }

private:
    cWeakRef mOwner;
};

class cContrail;
class cSegregatedLimb;
using cContrailEffectRenderable = tDrawEffectRenderable<cContrail>;
using cLimbEffectRenderable = tDrawEffectRenderable<cSegregatedLimb>;

// Embedded in its vehicle model instance, which it points at plainly: the
// instance outlives it.
class cVehicleModelEffectRenderable final : public cEffectRenderable {
public:
    explicit cVehicleModelEffectRenderable(cVehicleModelInstance* owner)
        : cEffectRenderable(kMainPart), mOwner(owner) {}

    // The vehicle's shadow.
    void Render() override;
    // The shadow's position.
    const sFixedVector* GetPosition() const override;
    cVehicleModelInstance* GetOwner() const { return mOwner; }

private:
    cVehicleModelInstance* mOwner;
};

extern template class tOwnedEffectRenderable<cParticleEmitterBase>;
extern template class tOwnedEffectRenderable<cSimpleMover>;

class cEffectRenderableTable {
public:
    static constexpr int32_t kMainCount = 256;
    static constexpr int32_t kLateCount = 64;
    static constexpr int32_t kCount = kMainCount + kLateCount;

    // False when the part is full.
    bool Register(cEffectRenderable& renderable);
    void Unregister(cEffectRenderable& renderable);
    bool Contains(const cEffectRenderable& renderable) const;
    // Null for an empty entry or one outside the table.
    cEffectRenderable* Entry(int32_t index) const;

    // Entries 0-255 additive ones first, then the rest, then entries 256-319.
    // The blend functions between them are the caller's.
    void RenderAdditive() { RenderMain(true); }
    void RenderAlpha() { RenderMain(false); }
    void RenderLate();

private:
    void RenderMain(bool additive);

    std::array<cWeakRef, kCount> mEntries{};
};

cEffectRenderableTable& EffectRenderableTable();
