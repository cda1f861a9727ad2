#pragma once
// The runway plane: an aircraft put together from dynamic props that lands
// on and takes off from two fixed runway approaches while a player is near
// them. Its motion is written by hand (position, heading, pitch and speed
// kept here and pushed into the props every frame), not left to physics.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

enum eRunwayPlaneState : int32_t {
    kRunwayPlaneIdle = 0,
    kRunwayPlaneLanding = 1,
    kRunwayPlaneParked = 2,
    kRunwayPlaneTakingOff = 3,
};

// Prop types of the parts; variant 1 is the plane with two engines,
// variant 0 the one with a second body part.
inline constexpr uint16_t kRunwayBodyProp[2] = {197, 186};
inline constexpr uint16_t kRunwayShadowProp[2] = {141, 188};
inline constexpr uint16_t kRunwayEngineProp = 187;
inline constexpr uint16_t kRunwaySecondPartProp = 202;

struct sRunwayRoute {
    sFixedVector start;
    sFixedVector end;
};

// The two approaches, start to end; a landing comes in towards the end, a
// take-off leaves from the start.
inline constexpr std::array<sRunwayRoute, 2> kRunwayRoutes = {{
    {{1800 * kFixedOne, -360 * kFixedOne, 0}, {2100 * kFixedOne, -60 * kFixedOne, 0}},
    {{1620 * kFixedOne, 540 * kFixedOne, 0}, {2100 * kFixedOne, 60 * kFixedOne, 0}},
}};

struct sRunwayPlane {
    cWeakRef body;
    cWeakRef shadow;
    cWeakRef leftEngine;   // variant 1 only
    cWeakRef rightEngine;  // variant 1 only
    cWeakRef secondPart;   // variant 0 only
    sFixedVector position{};  // of the body
    int32_t speed = 0;        // 4.12 per frame
    int16_t pitch = 0;        // nose up is positive
    int16_t heading = 0;
    int32_t state = kRunwayPlaneIdle;
    int32_t phase = 0;  // sub-state of landing and take-off
    int32_t variant = 0;
    int32_t route = 0;
    int32_t lastPlaced = 0;  // frame counter at the last placement
    int32_t waitCounter = 0;
};

// The one runway plane.
sRunwayPlane& RunwayPlane();

// Once per frame while the world runs.
void UpdateRunwayPlane();
// Idle or parked: looks for a player near an approach to start a flight.
void RunwayPlaneWatch();
void RunwayPlaneLanding();
void RunwayPlaneTakeOff();
// Pushes position, heading and pitch into the parts, making them first when
// the body is missing.
void PlaceRunwayPlane();
void CreateRunwayPlaneParts(const sFixedVector& position);
void RemoveRunwayPlaneParts();
// At every game shutdown: parts gone, every field 0.
void ResetRunwayPlane();
