#pragma once
// Walks a buddy along a list of points that keeps ahead of its group's
// leader: every 5 frames the point nearest the leader becomes the one to
// walk to (the one after it once the leader is close), unless it lies
// behind him. The mission owns the points; the buddy starts the route.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cBuddyRoute : public cScriptProcess<cBuddyRoute, 10u> {
public:
    // What the walker did at the last step.
    static constexpr uint8_t kActionNone = 0;
    static constexpr uint8_t kActionStanding = 1;
    static constexpr uint8_t kActionWalking = 2;

    cBuddyRoute() = default;
    ~cBuddyRoute() override = default;
    cBuddyRoute(const cBuddyRoute&) = delete;
    cBuddyRoute& operator=(const cBuddyRoute&) = delete;

    // Owned by the mission; pointCount entries.
    const sFixedVector* points = nullptr;
    int32_t pointCount = 0;
    // The point being walked to.
    int32_t current = 0;
    Ped walker;
    uint8_t lastAction = kActionNone;
    // Non-zero while the route, not the follow task, moves the buddy.
    int32_t active = 0;

    void Navigate();
    // Moves current on to the point nearest the walker's group leader when
    // it is not behind him.
    void ChooseNextPoint();
    // The route's callbacks go and the walker stands, when it is active.
    void Stop();
};
