#pragma once
// A dynamic prop: the breakable, pushable furniture of the city (benches,
// bins, stands, doors, traffic lights). It stands still and costs one test
// a frame until something disturbs it; a force above its class's threshold
// frees it as a rigid body, which tumbles, settles and sleeps again. It can
// be smashed once (its class's smash effect, maybe a broken model), catch
// fire, fade out, die and be removed. Lives in the "DynProp" pool.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Physical.h"

class cFire;
struct sPropClass;
struct sSmashRecord;

class cDynamicProp : public cPhysical, public tPooledEntity<kDynPropPool> {
public:
    static constexpr int32_t kTypeId = 35;
    static constexpr uint8_t kPropList = 1;

    // Broken model ids.
    static constexpr uint16_t kNoBrokenModel = 0xFFFF;
    static constexpr uint16_t kDiesAtZeroHealth = 0xFFFE;
    static constexpr uint16_t kNoPendingLight = 0xFFFF;
    static constexpr uint16_t kNoDefinition = 0xFFFF;
    static constexpr int32_t kNoSoundKind = -1;

    // Prop flag bits.
    static constexpr uint32_t kFlagDisturbed = 1u << 0;
    static constexpr uint32_t kFlagMatrixChanged = 1u << 1;
    static constexpr uint32_t kFlagModelReady = 1u << 2;
    static constexpr uint32_t kClassShift = 3;
    static constexpr uint32_t kClassMask = 0x3Fu << kClassShift;
    static constexpr uint32_t kFlagScriptMade = 1u << 9;
    static constexpr uint32_t kFlagWrecked = 1u << 10;
    static constexpr uint32_t kSettleShift = 11;
    static constexpr uint32_t kSettleMask = 0xFu << kSettleShift;
    static constexpr uint32_t kOrientationShift = 15;
    static constexpr uint32_t kOrientationMask = 7u << kOrientationShift;
    static constexpr uint32_t kFlagBrokenSwapped = 1u << 18;
    static constexpr uint32_t kFlagWasResting = 1u << 19;
    static constexpr uint32_t kFlagInCollisionList = 1u << 20;
    static constexpr uint32_t kFlagKnockedLoose = 1u << 21;
    static constexpr uint32_t kPhysicsShift = 22;
    static constexpr uint32_t kPhysicsMask = 3u << kPhysicsShift;
    static constexpr uint32_t kLightShift = 24;
    static constexpr uint32_t kLightMask = 0x3Fu << kLightShift;
    static constexpr uint32_t kFlagSmashed = 1u << 30;
    static constexpr uint32_t kFlagSmashable = 1u << 31;
    // Smashable, no light, settle counter 6, matrix to refresh.
    static constexpr uint32_t kInitialFlags = 0xBF003000u | kFlagMatrixChanged;

    // Physics states.
    static constexpr uint8_t kAsleep = 0;
    static constexpr uint8_t kSimulated = 1;
    static constexpr uint8_t kToBeDestroyed = 2;

    static constexpr uint8_t kNoLight = 63;
    static constexpr uint8_t kSettleFrames = 6;
    static constexpr uint8_t kSettling = 255;
    static constexpr uint8_t kOffScreenLimit = 31;
    static constexpr uint8_t kTumbleFrames = 60;
    static constexpr int8_t kFadeOutFrames = 10;
    static constexpr int8_t kNotFading = -1;
    static constexpr uint8_t kOpaque = 31;
    // Smash kinds the prop itself knows.
    static constexpr uint8_t kSmashTumbles = 7;
    static constexpr uint8_t kSmashLifts = 8;
    static constexpr uint8_t kSmashNeverTimesOut = 37;
    static constexpr uint8_t kSmashDoor = 38;
    // A class whose props push what touches them instead of colliding.
    static constexpr int32_t kPushClass = 52;

    using tPooledEntity<kDynPropPool>::operator new;
    using tPooledEntity<kDynPropPool>::operator delete;

    // modelId below 0 (or 0xFFFF): a prop without a model. brokenModel 0
    // stands for none. soundKind: the sound entity's option.
    cDynamicProp(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex);
    ~cDynamicProp() override;

    // --- the prop's own operations ---
    // Class 0..63 with its initial health; others are refused (logged).
    void SetPropClass(int32_t classIndex);
    int32_t GetPropClass() const { return static_cast<int32_t>((mFlags & kClassMask) >> kClassShift); }
    const sPropClass& GetPropClassRecord() const;
    uint8_t GetMaterial() const;
    uint8_t GetSmashKind() const;
    bool IsDamagedByCollisions() const;
    // Kept by sector streaming and the attachment code: in the collision
    // list, of smash kind 37 or of class 0.
    bool IsPersistent() const;
    // Starts a fade of 10 frames unless one runs.
    void FadeOutProp();
    // Once; false when the list is full.
    bool AddToCollisionList();
    // Only while the prop has no light.
    void SetPendingLight(uint16_t definitionIndex);
    void StoreSlotPosition();
    // Immovable with no mass: the mover's byte and the body's.
    void MakePropImmovable();
    // A new mass with the inverse mass and inertia recomputed at once;
    // mass 0 also stops every motion of the body.
    void SetMassProperties(int32_t mass);

    // --- overrides ---
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void ProcessEveryFrame() override;
    // The model instance is drawn through the render lists.
    void Render(const cBaseCam&) override {}
    // A target of 3500 units or more out in x (2500 in y) is refused and
    // the prop stops.
    void SetPosition(const sFixedVector& position) override;
    void SetHeading(int32_t angle) override;
    void Pitch(int32_t angle) override;
    void Roll(int32_t angle) override;
    void OnDamaged(const sDamageInfo& damage) override;
    void OnEnterWater() override;
    void OnLeaveWater() override {}
    void OnTransformChanged() override;
    void SetOnFire(cEntity* igniter) override;
    bool IsOnFire() const override;
    bool Kill() override;
    void UpdateOnScreen() override;
    void RenderEffects() override {}
    void OnContact(const sContact& contact) override;
    bool ShouldRunHeavyUpdate() const override;
    bool HasPropFlag() const override { return (mFlags & kFlagInCollisionList) != 0; }
    bool UsesBoundingSphere() const override { return false; }
    bool ExertsContactForce() const override { return GetPropClass() != kPushClass; }
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                    cEntity* source) override;
    bool ContactsAsBody() const override { return (mFlags & kFlagKnockedLoose) != 0; }
    void ApplyAccumulatedForces() override;

    // --- operations the props add ---
    // The buoy keeps its anchor; others ignore it.
    virtual void SetAnchor(const sFixedVector& /*anchor*/) {}
    virtual void RemoveQuietly(bool now) { Delete(now); }
    // Once; true when a smash effect took it. amount: the speed figure or
    // the damage left over.
    virtual bool Smash(const sFixedVector& point, const sFixedVector& direction, int32_t amount, uint8_t forceKind,
                       cEntity* smasher, bool weaponHit);
    // Once, and only for a movable body with mass.
    virtual void KnockLoose(const sFixedVector& point, const sFixedVector& force, uint8_t forceKind);
    virtual void SettleStep();

    // --- state ---
    uint32_t GetPropFlags() const { return mFlags; }
    bool IsDisturbed() const { return (mFlags & kFlagDisturbed) != 0; }
    void SetDisturbed() { mFlags |= kFlagDisturbed; }
    bool IsModelReady() const { return (mFlags & kFlagModelReady) != 0; }
    bool IsSmashed() const { return (mFlags & kFlagSmashed) != 0; }
    bool IsSmashable() const { return (mFlags & kFlagSmashable) != 0; }
    // The top bit of the prop's flag word.
    void SetSmashable(bool on) { mFlags = on ? mFlags | kFlagSmashable : mFlags & ~kFlagSmashable; }
    bool IsWrecked() const { return (mFlags & kFlagWrecked) != 0; }
    bool IsKnockedLoose() const { return (mFlags & kFlagKnockedLoose) != 0; }
    bool IsBrokenModelSwapped() const { return (mFlags & kFlagBrokenSwapped) != 0; }
    bool IsMadeByScript() const { return (mFlags & kFlagScriptMade) != 0; }
    void SetMadeByScript(bool on);
    uint8_t GetPhysicsState() const { return static_cast<uint8_t>((mFlags & kPhysicsMask) >> kPhysicsShift); }
    void SetPhysicsState(uint8_t state);
    uint8_t GetSettleCounter() const { return static_cast<uint8_t>((mFlags & kSettleMask) >> kSettleShift); }
    uint8_t GetLightIndex() const { return static_cast<uint8_t>((mFlags & kLightMask) >> kLightShift); }
    int8_t GetHealth() const { return mHealth; }
    void SetHealth(int8_t health) { mHealth = health; }
    // A player's shock marks the prop hit; while the mark runs down (once a
    // frame) no further shock strikes it, so one held over a few frames
    // strikes it once.
    static constexpr uint8_t kHitFrames = 7;
    uint8_t GetHitByte() const { return mHitByte; }
    void MarkHit() { mHitByte = kHitFrames; }
    uint16_t GetBrokenModel() const { return mBrokenModel; }
    uint16_t GetPendingLight() const { return mPendingLight; }
    uint8_t GetOffScreenCounter() const { return mOffScreenCounter; }
    uint8_t GetTumbleTimer() const { return mTumbleTimer; }
    uint8_t GetRearmTimer() const { return mRearmTimer; }
    void SetRearmTimer(uint8_t frames) { mRearmTimer = frames; }
    uint8_t GetFadeLevel() const { return mFadeLevel; }
    // 0..kOpaque; a pickup's container is shown at once.
    void SetFadeLevel(uint8_t level) { mFadeLevel = level; }
    int8_t GetFadeOutCounter() const { return mFadeOutCounter; }
    uint8_t GetSettleDelay() const { return mSettleDelay; }
    void SetSettleDelay(uint8_t delay) { mSettleDelay = delay; }
    // The definition the prop manager made it from; kNoDefinition for a
    // prop made otherwise.
    uint16_t GetDefinitionIndex() const { return mDefinitionIndex; }
    void SetDefinitionIndex(uint16_t index) { mDefinitionIndex = index; }
    cFire* GetAttachedFire() const;
    const cModelInstance& ModelInstance() const { return mInstance; }

    // The prop slot record of this prop's pool element; -1 for a prop
    // outside the pool.
    int32_t SlotIndex() const;

    // A smash effect that leaves the prop smashable (a weapon hit on a
    // toppling prop) takes the smash back.
    void ClearSmashed() { mFlags &= ~kFlagSmashed; }
    // The traffic light's orientation 0..3 (bits 15-17); 0 for other props.
    uint8_t GetOrientation() const { return static_cast<uint8_t>((mFlags & kOrientationMask) >> kOrientationShift); }

protected:
    // The smash effects' handlers, asked in turn; true when one knew the
    // kind. Special props and tests may answer for them.
    virtual bool AskSmashHandlers(sSmashRecord& record, int32_t amount, cEntity* smasher, bool weaponHit);

    // The rules for props made by a script and props to be destroyed
    // (physics state 2); false when the prop was destroyed.
    bool RunScriptPropRules();
    bool IsPinned() const { return IsScriptOwned(); }
    void SetOrientation(uint8_t orientation) {
        mFlags = (mFlags & ~kOrientationMask) | ((static_cast<uint32_t>(orientation) << kOrientationShift) & kOrientationMask);
    }
    // A prop that starts loose (the buoy) is a rigid body from the start.
    void MarkKnockedLoose() { mFlags |= kFlagKnockedLoose; }
    bool WasResting() const { return (mFlags & kFlagWasResting) != 0; }
    void ClearWasResting() { mFlags &= ~kFlagWasResting; }

private:
    bool HasModelInstance() const;
    void Tumble();
    void SwapToBrokenModel();
    // Health 0 and dead, the model no longer drawn.
    void Wreck();
    void ShowModelWhenLoaded();
    void LinkModelByView();
    void SetSettleCounter(uint8_t count);
    void SetLightIndex(uint8_t index);
    void ReleaseLight();
    // The mover changes of a smash that fixes the prop in place.
    void FixInPlace();
    // Health lost to a hit; at 0 the prop dies when it has no broken state
    // and is smashed with what was left over.
    void TakeHealth(int32_t amount, const sFixedVector& point, const sFixedVector& direction, cEntity* smasher,
                    bool weaponHit);
    void EmitImpactBurst(const sFixedVector& point) const;
    void PushVehicle(cPhysical& vehicle, const sContact& contact) const;

    cPropEffectRenderable mRenderable;
    cModelInstance mInstance;
    cWeakRef mFire;
    uint32_t mFlags = kInitialFlags;
    uint16_t mBrokenModel = kNoBrokenModel;
    uint16_t mPendingLight = kNoPendingLight;
    uint8_t mOffScreenCounter = 0;
    uint8_t mTumbleTimer = 0;
    int8_t mHealth = 0;
    uint8_t mRearmTimer = 0;
    uint8_t mFadeLevel = 1;
    int8_t mFadeOutCounter = kNotFading;
    uint8_t mSettleDelay = kSettling;
    // The model the prop holds a reference on until the model instance
    // takes it over (once loaded); cModelInstance::kNoModel for none.
    uint16_t mHeldModel = static_cast<uint16_t>(cModelInstance::kNoModel);
    uint16_t mDefinitionIndex = kNoDefinition;
    uint8_t mHasModel = 0;
    uint8_t mHitByte = 0;
};
static_assert(sizeof(cDynamicProp) <= kEntityPoolUnits[kDynPropPool]);
