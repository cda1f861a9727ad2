#pragma once
// The player's view cone and the entity its weapon aims at: the target is
// kept while it stays in view, replaced by a more urgent candidate, switched
// left or right, cycled, or acquired automatically, when it also becomes the
// player's lock-on target. The player's aim step runs it once per frame with
// the cone it builds from the player's aim; the owner of every query is the
// player (any other owner takes the better candidate without a lock-on).

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/SensorCone.h"

class cPlayerSensorCone : public cSensorCone {
public:
    // cos 22.5 degrees: the cone of a narrowed view.
    static constexpr int16_t kNarrowConeCosine = 3784;
    static constexpr uint8_t kNoPlayer = 255;

    cPlayerSensorCone() { ClearTargets(); }

    void ClearTargets() override { mTarget.Assign(nullptr); }
    // Checks the target, then scans the peds (and the vehicles, with a
    // ranged weapon) in the cone and the players around for a better one.
    void Update(sConeQuery& query, bool clear, const cEntity* subject, int32_t mode, bool allowReplace) override;
    cEntity* GetTarget() const override;
    bool HasTarget() const override { return mTarget.Target() != nullptr; }
    int16_t GetConeCosine() const override { return mNarrow != 0 ? kNarrowConeCosine : kDefaultConeCosine; }
    void SetTarget(cEntity* target);

    // The pad index of the player whose cone this is.
    uint8_t PlayerIndex() const { return mPlayerIndex; }
    void SetPlayerIndex(uint8_t index) { mPlayerIndex = index; }
    void SetNarrow(bool narrow) { mNarrow = narrow ? 1 : 0; }

    // ===== Target selection =====
    // Drops a target the player can no longer aim at: the subject, one out
    // of reach, dead or out of the cone (mode as IsTargetInCone's), one that
    // may not be targeted, and the player's own vehicle; a target seated in
    // a vehicle gives way to the vehicle.
    void ValidateTarget(const sConeQuery& query, const cEntity* subject, int32_t mode);
    // Offers what is in view in the cone to ConsiderTarget: the peds, and the
    // vehicles unless pedsOnly.
    void ScanForTargets(bool pedsOnly, const sConeQuery& query, const cEntity* subject);
    // Offers the other players inside the cone to ConsiderTarget.
    void ScanForPlayers(const sConeQuery& query, const cEntity* subject);
    // Takes candidate when it ranks above the target: a lower class, or the
    // same class nearer by a band. hitKind is TestEntityInCone's result: a
    // candidate close behind is taken only when it threatens the player.
    // While the player holds a lock-on target only that one is taken.
    void ConsiderTarget(const sConeQuery& query, cEntity& candidate, const cEntity* subject, int32_t hitKind);
    // The nearest candidate by angle to the right (or left) of the aim
    // becomes the target; false, with the target kept, when there is none.
    bool SwitchTarget(const sConeQuery& query, bool toRight, const cEntity* subject);
    // A switch to the right that wraps around when it finds nothing.
    void CycleTarget(const sConeQuery& query, const cEntity* subject);
    // The candidate at the widest angle from the target becomes the target.
    void WrapTarget(const sConeQuery& query, const cEntity* subject);
    // The most urgent candidate, nearest band first, becomes the target and
    // the player's lock-on target; one that threatens the player ends the
    // search at once.
    void AcquireTarget(const sConeQuery& query, const cEntity* subject);

private:
    // The candidates a switch looks at, by angle from the aim; each(entity,
    // angle) for those inside the cone.
    template <typename Each>
    void ForEachSwitchCandidate(const sConeQuery& query, const cEntity* subject, Each each) const;
    // Whether the player may never aim at entity.
    bool IsUntargetable(const cEntity& entity) const;
    // Whether entity is no candidate of the player's scans; seatedAllowed
    // lets a ped seated in a vehicle through.
    bool IsExcluded(const sConeQuery& query, const cEntity& entity, bool seatedAllowed) const;

    cWeakRef mTarget;
    uint8_t mPlayerIndex = kNoPlayer;
    uint8_t mNarrow = 0;
};
