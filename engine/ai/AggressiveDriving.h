#pragma once
// A vehicle driven against a target entity: police pursuits, gang cars and
// script chases. It circles the target through approach positions around
// it, tries to ram it off the road from a side, from behind or by cutting
// in front, lets a tank aim its gun, and takes the vehicle down when it
// drives head-on into a wall during the chase. The target belongs to the
// task above (a harness); the point the driving leaf heads for is this
// task's own.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cPlayer;
class cVehicle;

class cAggressiveDriving : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{4, 32};

    // Option bits: the front cut (manoeuvre 7 and its takedown), the side
    // and rear takedowns, the front cut's takedown without the chance, and
    // the strict arrival at the chase point.
    static constexpr uint32_t kOptionFrontCut = 1u << 3;
    static constexpr uint32_t kOptionTakedowns = 1u << 4;
    static constexpr uint32_t kOptionSureFrontCut = 1u << 11;
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;

    // Manoeuvres: the approach (behind, left, right, in front), following
    // only, the waits after a takedown was not tried, the takedowns, none.
    static constexpr uint8_t kBehind = 0;
    static constexpr uint8_t kLeft = 1;
    static constexpr uint8_t kRight = 2;
    static constexpr uint8_t kInFront = 7;
    static constexpr uint8_t kFollow = 8;
    static constexpr uint8_t kWaitAfterSide = 9;
    static constexpr uint8_t kWaitAfterFront = 10;
    static constexpr uint8_t kFrontCutTakedown = 11;
    static constexpr uint8_t kLeftTakedown = 12;
    static constexpr uint8_t kRightTakedown = 13;
    static constexpr uint8_t kRearTakedown = 14;
    static constexpr uint8_t kNoManoeuvre = 15;
    static constexpr uint8_t kSectorCount = 15;

    static constexpr uint8_t kTakedownFrames = 180;
    static constexpr uint8_t kWaitFrames = 60;
    // A takedown is tried only on a target faster than 6.0 (squared, 8.24).
    static constexpr int64_t kTakedownSpeedSquared = 0x24000000;
    // Within 20.0 of the chase point the ram state may start.
    static constexpr int64_t kCloseSquared = int64_t{20 * 4096} * (20 * 4096);
    static constexpr int32_t kArrivalRadius = 10240;
    // Hitting static geometry at this speed or more, nose first (the
    // contact within 45 degrees of straight ahead) and not on a floor,
    // takes the vehicle down.
    static constexpr int32_t kWallTakedownSpeed = 91466;
    static constexpr int32_t kWallNormalMaxZ = 2894;
    static constexpr int32_t kHeadOnCosine = 2896;
    // The ped type of drivers that the police may arrest after a ram.
    static constexpr int32_t kArrestableType = 13;
    static constexpr int32_t kTopPursuitLevel = 6;

    cAggressiveDriving(const sAITarget* target, uint32_t options);
    // The chase point lets go of its entity before the base deletes the
    // driving leaf (member order does it).
    ~cAggressiveDriving() override = default;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override { return TargetEntity() == &entity; }
    // Forwards, then the takedown against a wall and the rams between the
    // vehicle and its target.
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

    const sAITarget* Target() const { return mTarget; }
    // Null for a target that is no entity, or whose entity is gone.
    cEntity* TargetEntity() const;
    const sAITarget& ChasePoint() const { return mChasePoint; }
    uint8_t Manoeuvre() const { return mManoeuvre; }
    uint8_t Sector() const { return mSector; }
    uint8_t Cooldown() const { return mCooldown; }
    uint16_t CloseTimer() const { return mCloseTimer; }
    bool IsTargetArrestable() const { return mTargetArrestable != 0; }

    // A pursuit's level for the vehicle: its pretend-cop level, else the
    // player's wanted level, read as 0-6 whatever either holds.
    static int32_t PursuitLevel(const cVehicle& vehicle, const cPlayer* player);
    // Whether a takedown of manoeuvre is tried: police units draw against
    // the level's chance (stream C); the side takedowns of a level-1
    // police unit always go ahead.
    static bool PassesTakedownChance(const cVehicle& vehicle, const cPlayer* player, uint8_t manoeuvre);
    // Where the vehicle lies around the target: 1 and 2 beside it, 7 ahead,
    // 5 and 6 the front quarters, 3 and 4 the rear ones.
    static uint8_t SectorAround(const cEntity& target, const cEntity& vehicle);

private:
    void ChooseManoeuvre(const cVehicle& vehicle);
    void UpdateManoeuvre(cVehicle& vehicle, sProcessContext& record);
    // The takedown decision at the manoeuvre's own sector, or once its
    // cooldown ran out.
    void DecideTakedown(const cVehicle& vehicle, const cEntity& target);
    void MaybeStartRamState(cVehicle& vehicle, cEntity& target);
    void RunLeaf(const sTaskContext& context, sTaskResult& result);

    const sAITarget* mTarget;
    sAITarget mChasePoint;
    uint16_t mCloseTimer = 0;
    uint8_t mManoeuvre = kNoManoeuvre;
    uint8_t mSector = 0;
    uint8_t mHitTarget = 0;
    uint8_t mSpare = 0;
    uint8_t mTargetArrestable = 0;
    uint8_t mCooldown = 0;
    // The vehicle driven last, for the contacts, which come without it.
    cWeakRef mVehicle;
};
static_assert(sizeof(cAggressiveDriving) <= iAITask::kMaxTaskBytes);
