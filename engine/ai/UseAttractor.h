#pragma once
// A ped heading for an attractor, using it and releasing it: the task
// reserves one of the attractor's places, walks the ped to the place's use
// position (or puts it there at once when nobody sees it), warps it onto
// the spot facing the attractor, runs the activity the attractor's kind
// asks for and lets the place go when the use ends. Every way out gives
// the ped a short cooldown so that it does not pick an attractor again at
// once.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cAttractor;
class cSimpleMover;

class cUseAttractor : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 15};

    // The kind of attractor an ambient look-up takes: any.
    static constexpr int32_t kAnyKind = 0;

    static constexpr int32_t kGoToUsePosition = 0;
    static constexpr int32_t kArrive = 1;
    static constexpr int32_t kUsing = 3;
    static constexpr int32_t kAbandoned = 4;

    // Frames a user keeps away from attractors after any use.
    static constexpr uint16_t kReleaseCooldown = 360;

    // Reserves the first free place of the attractor for the ped (none when
    // all are taken) and marks the ped as using an attractor. With
    // skipApproach a ped whose use position nobody sees starts on the spot.
    // price (money) and healthGain go to a player user when its use ends.
    cUseAttractor(cEntity* attractor, cEntity* user, bool skipApproach, int32_t price, int32_t healthGain);
    // A walk-up use without a price.
    cUseAttractor(cEntity* attractor, cEntity* user) : cUseAttractor(attractor, user, false, 0, 0) {}
    // A task that a holder refused is deleted without OnDelete: the place
    // it reserved goes back all the same.
    ~cUseAttractor() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Lets the place go (when the user is still there).
    void OnDelete() override;
    // Lets the place go and ends at the next step.
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    int32_t State() const { return mState; }
    int32_t Price() const { return mPrice; }
    int32_t HealthGain() const { return mHealthGain; }
    cEntity* Attractor() const { return mAttractor.Get<cEntity>(); }
    cEntity* User() const { return mUser.Get<cEntity>(); }

private:
    cAttractor* GetAttractor() const;
    cSimpleMover* GetUser() const;
    // The attractor frees the user's place; the user cools down and stops
    // counting as an attractor user.
    void ReleaseUser();
    // The end of the task's hold on the user: its place is freed, and its
    // cooldown starts unless one runs.
    void LetGo();
    // Releases, then finished with the outcome and removed.
    void End(sTaskResult& result, bool succeeded);
    // The user's place, or -1 while it holds none.
    int32_t UserPlace(const cAttractor& attractor, const cSimpleMover& user) const;
    bool IsTimedUseOver(const cAttractor& attractor, const cSimpleMover& user) const;
    void RunSubTaskStep(sTaskContext& context, sTaskResult& result, cAttractor& attractor, cSimpleMover& user,
                        int32_t place);
    // The ped onto its use position, facing the attractor; false (and the
    // task ends, not succeeded) while the sector there is not loaded.
    bool Arrive(sTaskResult& result, cAttractor& attractor, cSimpleMover& user, int32_t place);
    void Hold(sTaskResult& result, const cAttractor& attractor, const cSimpleMover& user) const;
    void StartWalk(sTaskContext& context, cAttractor& attractor, const cSimpleMover& user, int32_t place);
    // The kind's activity while the ped uses the attractor.
    void RunActivity(sTaskContext& context, sTaskResult& result, cAttractor& attractor, cSimpleMover& user,
                     int32_t place);
    void ServeAtStall(sTaskContext& context, cAttractor& attractor, cSimpleMover& user, int32_t place);
    bool IsAwayFromUsePosition(const cAttractor& attractor, const cSimpleMover& user, int32_t place) const;

    int32_t mState = kGoToUsePosition;
    cWeakRef mAttractor;
    cWeakRef mUser;
    int32_t mPrice = 0;
    int32_t mHealthGain = 0;
};
static_assert(sizeof(cUseAttractor) <= iAITask::kMaxTaskBytes);
