#pragma once
// Moves a ped or a car along a list of points: sends it to the current
// point, waits until it is inside the arrival circle there, optionally
// waits a number of frames, and goes on forwards, backwards, looping or
// turning back at an end. It can show markers at the current and next
// points and gets a stuck car loose. The owner keeps the point and wait
// tables; the route keeps the moving entity, the markers, the area and the
// owner's two callbacks.
//
//   route.onFoot = 1;
//   route.ped = guard;
//   route.points = kPatrol;              // a constant table
//   route.pointCount = 4;
//   route.arrivalRadius = 8192;
//   route.giveOrders = 1;
//   route.waitAtPoints = 0;              // no wait table
//   route.direction = 1;
//   route.onEnd = MakeCallback(...);
//   route.running = 1;
//   route.ended = 0;
//   route.SetState(MVK_SCRIPT_FN(cRoute::Update));

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cRoute : public cScriptProcess<cRoute, 10> {
public:
    static constexpr int32_t kUnstickSpeed = 6;
    // Reverse manoeuvres of the unsticking cycle.
    static constexpr uint32_t kManoeuvreBack = 8;
    static constexpr uint32_t kManoeuvreLeft = 9;
    static constexpr uint32_t kManoeuvreRight = 10;

    cRoute() = default;
    cRoute(const cRoute&) = delete;
    cRoute& operator=(const cRoute&) = delete;

    uint8_t onFoot = 0;
    Vehicle vehicle;
    Ped ped;
    cHeldCallbackHandle onEnd{*this};
    cHeldCallbackHandle onPoint{*this};
    int32_t currentPoint = 0;
    int32_t previousPoint = 0;
    Area arrivalArea;
    Marker currentMarker;
    Marker nextMarker;
    uint8_t loop = 0;
    uint8_t turnBack = 0;
    // +1 forwards, -1 backwards; 0 counts as forwards.
    int32_t direction = 0;
    uint8_t turnedBack = 0;
    uint8_t ended = 0;
    // Frames to wait at each point, one per point; null waits nowhere.
    const int32_t* waitTable = nullptr;
    uint8_t waitAtPoints = 1;
    uint8_t lookAround = 0;
    const sFixedVector* points = nullptr;
    int32_t pointCount = 0;
    // 0: something else moves the entity; the route only watches.
    uint8_t giveOrders = 0;
    uint8_t showMarkers = 0;
    uint8_t areaDisplay = 0;
    int32_t arrivalRadius = 0;
    int32_t driveDistance = 4096;
    int32_t markerRadius = 40960;
    uint8_t running = 0;
    uint8_t driveOption = 0;
    // 1: always back out straight; 0: cycle through the manoeuvres.
    uint8_t simpleUnsticking = 1;
    uint8_t watchStuck = 0;
    int32_t unstickCounter = 0;
    int32_t unstickFrames = 90;
    uint32_t driveFlags = 16;
    // -1 leaves the car's speed alone.
    int32_t driveSpeed = -1;
    uint8_t showNext = 0;
    uint8_t run = 0;
    uint32_t onFootTaskFlags = 0x3000000;
    uint8_t smallNextMarker = 0;

    // --- states ---
    // Sends the entity to the current point and waits for its arrival.
    void Update();
    // The current point is reached.
    void NextPt();
    // On to the following point, turning back or finishing at an end.
    void SetNextPt();
    // Ends the route at once, without the end callback.
    void End();
    void VehicleStuck();
    void VehicleStuckDone();

private:
    const Entity& Mover() const;
    void ShowMarkers();
    // End, then the owner's end callback.
    void Finish();
    void TurnBack();

    // The frame of the last arrival: a second arrival found at once in the
    // same frame waits for the next, so points that all lie inside their
    // circles are passed one a frame. It outlives End, so an owner that
    // starts the route again from its end callback does not go round
    // within the frame.
    uint32_t mArrivalFrame = 0;
    bool mArrived = false;
};
