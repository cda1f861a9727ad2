#pragma once
// The standing task of every police officer and police vehicle: cruising
// the roads in a car or wandering on foot, watching for the wanted player,
// pursuing him (cArrestInCar) or arresting him on foot (cArrestOnFoot),
// firing the vehicle's guns at him while in pursuit, and falling back to the
// patrol when he is lost.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/peds/AITarget.h"

class cPed;
class cPlayer;
class cVehicle;

class cEnforcerWanderRoads : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 20};

    enum eState : uint8_t {
        kStateGetVehicle = 0,
        kStateCruise = 1,
        kStateOnFoot = 2,
        kStatePursue = 3,
        kStateArrestOnFoot = 4,
        kStateRedecide = 5,
    };

    static constexpr uint32_t kOptions = 1051;
    static constexpr uint32_t kCruiseOptions = 0x41B;
    static constexpr uint32_t kGetInOptions = 0x2000041B;
    static constexpr uint32_t kDiveOptions = 1051;
    static constexpr int32_t kPatrolCruiseLevel = 2;
    static constexpr int32_t kPursuitCruiseLevel = 4;
    // At wanted level 1 the player is spotted only nearer than 20.0.
    static constexpr int64_t kSpotSquared = 0x18FFFFFFF;
    static constexpr int64_t kDodgeRange = 30 * 4096;
    static constexpr int16_t kFireCooldownStep = 2;
    static constexpr int16_t kCooldownInVehicle = 60;
    static constexpr int16_t kCooldownOnFoot = 300;
    static constexpr int32_t kGunWeapon = 5;
    // The police car model that keeps its siren off.
    static constexpr int32_t kSilentModel = 7;

    // The population's police car on a road position.
    cEnforcerWanderRoads(cVehicle* vehicle, const sWanderRoute& route, uint8_t orderOut);
    // The population's officer on foot between two nodes.
    cEnforcerWanderRoads(AINodeRef nodeA, AINodeRef nodeB, uint8_t orderOut);
    // An officer wandering from where he stands.
    cEnforcerWanderRoads(cPed* ped, uint32_t options, uint8_t orderOut);
    // A police vehicle cruising from where it stands.
    cEnforcerWanderRoads(cVehicle* vehicle, uint32_t options, uint8_t orderOut);
    // A pursuit car spawned on a road position, after the target.
    cEnforcerWanderRoads(cVehicle* vehicle, const sWanderRoute& route, cPed* target, uint8_t orderOut);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override { return mTarget.entity.Get<cEntity>() == &entity; }

    uint8_t State() const { return mState; }
    uint8_t OrderOut() const { return mOrderOut; }
    const sAITarget& Target() const { return mTarget; }

    // The spotting test of the player the observer (the vehicle, else the
    // officer) belongs to; officer may be null.
    static cPlayer* SpotPlayer(const cEntity& observer, const cPed* officer);

private:
    void Adopt(iAITask* first);
    bool HasEntityTarget() const;
    bool IsGivingUp(cPed* officer) const;
    void AimGuns(sTaskContext& context, sTaskResult& result, cVehicle& vehicle);
    // Next state while the sub-task runs.
    uint8_t WatchState(sTaskContext& context, sTaskResult& result, cPed* officer, cVehicle* vehicle);
    void Dodge(cPed& officer) const;
    // The sub-task of the state, the state moving on first where it asks.
    void StartState(sTaskContext& context, cPed* officer, cVehicle* vehicle);
    static bool IsDriving(const cPed* officer, const cVehicle& vehicle);
    static void SetSiren(cVehicle& vehicle, bool on);
    void PlaceOnRoad(cVehicle& vehicle, const sWanderRoute& route, cPed* target);

    sAITarget mTarget;
    int16_t mFireCooldown = -1;
    uint8_t mState;
    uint8_t mOrderOut;
};
static_assert(sizeof(cEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
