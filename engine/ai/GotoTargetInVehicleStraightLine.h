#pragma once
// Driving a vehicle straight at a movement target that the task above it
// owns: the leaf every driving task ends in. It prepares the control record
// and hands the steering to the vehicle's own drive step, which also runs
// the task's unstuck manoeuvre (reverse and turn when the vehicle is stuck)
// on the fields kept here.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cGotoTargetInVehicleStraightLine : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{4, 31};
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    // Option bits: bit 29 (the road ahead runs straight) asks for full
    // speed; bit 9 caps the speed at 3.0.
    static constexpr uint32_t kOptionSpeedCap = 1u << 9;
    static constexpr int32_t kSpeedCap = 3 * 4096;

    // The manoeuvre's full lock, and the frames below which the drive step
    // drives forward again.
    static constexpr int32_t kFullLock = 4096;
    static constexpr uint16_t kForwardFrames = 60;
    // Kinds 0 and 1 (the first two tries) and the threshold of the later
    // ones, which only the vehicle hitting something behind it ends.
    static constexpr uint16_t kShortManoeuvreFrames = 85;
    static constexpr uint16_t kLongManoeuvreThreshold = 10000;
    static constexpr uint16_t kLongManoeuvreSpread = 100;
    static constexpr uint16_t kLongManoeuvreFirstKind = 2;
    static constexpr uint16_t kLongManoeuvreKinds = 7;

    cGotoTargetInVehicleStraightLine(const sAITarget* target, uint32_t options)
        : iAITask(options), mTarget(target) {}

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    const sAITarget* GetMoveTarget() const override {
        return mTarget != nullptr && mTarget->IsValid() ? mTarget : nullptr;
    }
    // A contact behind the vehicle ends the manoeuvre (blocked behind).
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

    const sAITarget* Target() const { return mTarget; }

    // --- the unstuck manoeuvre, run by the vehicle's drive step ---
    // count: the vehicle's stuck counter. The first two tries are short;
    // from the third on the vehicle reverses until it hits something.
    void StartManoeuvre(uint32_t count);
    // The steering of the manoeuvre now (4.12, full lock 4096), before the
    // side is applied.
    int32_t GetManoeuvreSteer() const;
    uint8_t ManoeuvreSide() const { return mManoeuvreSide; }
    void SetManoeuvreSide(uint8_t side) { mManoeuvreSide = side; }
    bool IsManoeuvreActive() const { return mManoeuvreActive != 0; }
    void SetManoeuvreActive(bool on) { mManoeuvreActive = on ? 1 : 0; }
    uint16_t ManoeuvreFrames() const { return mManoeuvreFrames; }
    void SetManoeuvreFrames(uint16_t frames) { mManoeuvreFrames = frames; }
    uint16_t ManoeuvreThreshold() const { return mManoeuvreThreshold; }
    uint16_t ManoeuvreKind() const { return mManoeuvreKind; }
    bool IsBlockedBehind() const { return mBlockedBehind != 0; }
    void SetBlockedBehind(bool on) { mBlockedBehind = on ? 1 : 0; }

private:
    const sAITarget* mTarget;
    uint8_t mManoeuvreSide = 0;
    uint8_t mManoeuvreActive = 0;
    uint16_t mManoeuvreFrames = 0;
    uint16_t mManoeuvreThreshold = 0;
    uint8_t mBlockedBehind = 0;
    uint16_t mManoeuvreKind = 0;
    // The vehicle driven last, for the contacts, which come without it.
    cWeakRef mVehicle;
};
static_assert(sizeof(cGotoTargetInVehicleStraightLine) <= iAITask::kMaxTaskBytes);
