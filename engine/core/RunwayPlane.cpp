/*
 * Runs a single aeroplane that lands on one of two routes, stands, vanishes, and later appears at
 * a route's start to take off again. UpdateRunwayPlane picks the step from the state: idle and
 * parked only watch the players, and RunwayPlaneWatch may begin a landing from idle or a take-off
 * from parked. Landing and take-off change speed, pitch and height by phase, then hand over to
 * FlyOn, which moves the position, places the parts and sets the engine sound. All work on the one
 * static record behind RunwayPlane(), whose route and variant must be settled before StartFlight
 * makes the parts.
 */
#include "engine/core/RunwayPlane.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"

namespace {

// Watch
constexpr int32_t kReplaceFrames = 300;
constexpr int32_t kWatchMinX = 1400 * kFixedOne;
constexpr int64_t kRouteReach = 100 * kFixedOne;
constexpr int64_t kParkedClearance[2] = {50 * kFixedOne, 100 * kFixedOne};  // by variant
constexpr int32_t kApproachLength = 600;                                   // world units
constexpr int32_t kApproachHeight = 30 * kFixedOne;
constexpr int32_t kApproachSpeed = 3440;             // 0.84 per frame
constexpr int16_t kApproachPitch[2] = {3641, 1820};  // 20 and 10 degrees, by variant

// Landing phases and steps
constexpr int32_t kLandingDescent = 0;
constexpr int32_t kLandingBraking = 1;
constexpr int32_t kLandingStanding = 2;
constexpr int32_t kTouchDownHeight = 246;
constexpr int32_t kDescentStep = 245;
constexpr int32_t kFlareStep = 48;
constexpr int32_t kBrakeLookAhead = 25;  // world units
constexpr int32_t kBrakeStep = 16;
constexpr int32_t kStandFrames = 300;
constexpr int32_t kParkClearance = 80 * kFixedOne;

// Take-off phases and steps
constexpr int32_t kTakeOffClimb = 0;
constexpr int32_t kTakeOffRunUp = 1;
constexpr int32_t kTakeOffWaiting = 2;
constexpr int32_t kTakeOffWaitFrames = 300;
constexpr int32_t kRunUpStep = 20;
constexpr int32_t kLiftOffSpeed = 8191;
constexpr int32_t kClimbPitchStep = 96;
constexpr int32_t kMaxClimbPitch = 5460;  // 30 degrees
constexpr int32_t kClimbStep = 819;       // 0.2 per frame
constexpr int32_t kGoneHeight = 40 * kFixedOne;

// Sounds
constexpr uint16_t kTouchDownSound = 132;
constexpr int32_t kTouchDownDistance = 5000;
constexpr uint16_t kEngineSound = 131;
constexpr int32_t kEngineDistance = 8000;
constexpr uint16_t kEngineRateSound = 565;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kMaxRateSpeed = 1638;
constexpr int64_t kRateFactor = 640125;  // per 2^22
constexpr int32_t kMaxVolumeSpeed = 819;  // full volume from 0.2 per frame
constexpr int64_t kVolumeFactor = 2601595;  // per 2^24

// Parts
constexpr sFixedVector kLeftEngineOffset = {-31948, -10240, 0};  // (-7.8, -2.5, 0)
constexpr sFixedVector kRightEngineOffset = {31948, -10240, 0};
constexpr int32_t kShadowHeight = 1229;  // 0.3, rounded
constexpr int32_t kPartRadius = 80 * kFixedOne;
constexpr uint16_t kPartProofs = (1u << 1) | (1u << 3) | (1u << 8);

// 64-bit because 100 units are 409600 in fixed point and their square, 167772160000, is far beyond
// 32 bits.
int64_t Square(int64_t v) { return v * v; }

int32_t Scale(int32_t unit, int64_t amount) { return static_cast<int32_t>((unit * amount) >> kFixedShift); }

// The route must stay the same during a flight, since the landing and take-off steps work out
// their direction from it afresh each time they run.
const sRunwayRoute& CurrentRoute() { return kRunwayRoutes[RunwayPlane().route & 1]; }

// The current route's unit direction, start to end.
sFixedVector RouteDirection() {
    const sRunwayRoute& route = CurrentRoute();
    sFixedVector d;
    NormaliseVector(d, {route.end.x - route.start.x, route.end.y - route.start.y, route.end.z - route.start.z});
    return d;
}

int16_t HeadingAlong(const sFixedVector& d) {
    const int32_t minusX = -d.x;
    return static_cast<int16_t>(-FixedAtan2(minusX, d.y));
}

cDynamicProp* Part(const cWeakRef& ref) { return ref.Get<cDynamicProp>(); }

cDynamicProp* MakePart(uint16_t propType, const sFixedVector& position) {
    cDynamicProp* prop = CreatePropByDefinition(propType, 0);
    if (prop == nullptr) return nullptr;
    // The counted reference keeps the part out of world housekeeping and its
    // sector resident while the plane flies through.
    prop->AddScriptRef();
    prop->SetPosition(position);
    prop->SetProofFlags(kPartProofs);
    prop->SetRadius(kPartRadius);
    return prop;
}

void RemovePart(cWeakRef& ref) {
    if (cDynamicProp* prop = Part(ref)) {
        // The last reference already queues the part; queuing it twice would
        // corrupt the dying list.
        prop->ReleaseScriptRef();
        if (!prop->IsDying()) prop->Delete(false);
    }
    ref.Assign(nullptr);
}

void PlaceWithRotation(const cWeakRef& ref, const sFixedMatrix& rotation, const sFixedVector& position) {
    if (cDynamicProp* prop = Part(ref)) {
        sFixedMatrix matrix = rotation;
        matrix.t = position;
        prop->SetMatrix(matrix);
    }
}

// The offset is given in the plane's own axes, so it is turned by the plane's rotation before it
// is added; otherwise the engines would not follow the body as it pitches and turns.
sFixedVector EnginePosition(const sFixedMatrix& rotation, const sFixedVector& offset, const sFixedVector& position) {
    sFixedVector turned{};
    RotateVectors(std::span<sFixedVector>(&turned, 1), std::span<const sFixedVector>(&offset, 1), rotation);
    return {position.x + turned.x, position.y + turned.y, position.z + turned.z};
}

void Advance(const sFixedVector& d) {
    sRunwayPlane& plane = RunwayPlane();
    plane.position.x += Scale(d.x, plane.speed);
    plane.position.y += Scale(d.y, plane.speed);
    plane.position.z += Scale(d.z, plane.speed);
}

void PlayEngineSound() {
    sRunwayPlane& plane = RunwayPlane();
    cDynamicProp* body = Part(plane.body);
    if (body == nullptr) return;
    cSoundManager& sound = SoundManager();
    const int32_t slot = sound.PlayEntitySound(kEngineSound, kFullVolume, body->SoundSlot(), kEngineDistance,
                                               cSoundManager::kNoVariant, true, nullptr, false);
    sSoundSlot* record = sound.Slot(body->SoundSlot(), slot);
    if (record == nullptr) return;
    const int64_t speed = std::max(plane.speed, 0);
    // Faster means a lower rate: at the cap of 1638 the shifted product takes off 249. Volume
    // grows instead, from 0 at a standstill to 126 at 819 and above, and the clamp keeps it within
    // its byte.
    record->wantedFrequency = sound.GetSampleRate(kEngineRateSound) -
                   static_cast<int32_t>((std::min<int64_t>(speed, kMaxRateSpeed) * kRateFactor) >> 22);
    record->volume = static_cast<uint8_t>((std::min<int64_t>(speed, kMaxVolumeSpeed) * kVolumeFactor) >> 24);
}

// Sets the whole flight state before PlaceRunwayPlane, which makes the parts for plane.variant at
// plane.position. waitCounter must restart at 0 because the landing's standing phase and the
// take-off's waiting phase both count on it.
void StartFlight(int32_t state, int32_t phase, const sFixedVector& position, int32_t speed, int16_t pitch,
                 const sFixedVector& d) {
    sRunwayPlane& plane = RunwayPlane();
    plane.state = state;
    plane.phase = phase;
    plane.position = position;
    plane.speed = speed;
    plane.pitch = pitch;
    plane.heading = HeadingAlong(d);
    plane.waitCounter = 0;
    PlaceRunwayPlane();
}

// The plane moves on along d, its parts follow and its engine sounds.
void FlyOn(const sFixedVector& d) {
    // Placing comes after the move so the parts show the new position, and before the sound
    // because it may have to make the body that the sound is played on.
    Advance(d);
    PlaceRunwayPlane();
    PlayEngineSound();
}

// The flight is over: the parts go and the plane waits in its new state.
void EndFlight(int32_t state) {
    RunwayPlane().state = state;
    RemoveRunwayPlaneParts();
}

// Tests a square reaching 80 units each way from the point and ignores height. The 64-bit
// differences keep coordinates that lie far apart from overflowing.
bool AnyPlayerNear(const sFixedVector& point) {
    for (int32_t i = 0; i < kPlayerCount; ++i) {
        const cEntity* player = PlayerTable().Get(i);
        if (player == nullptr) continue;
        const sFixedVector& p = player->GetPosition();
        if (std::abs(static_cast<int64_t>(p.x) - point.x) < kParkClearance &&
            std::abs(static_cast<int64_t>(p.y) - point.y) < kParkClearance) {
            return true;
        }
    }
    return false;
}

}  // namespace

sRunwayPlane& RunwayPlane() {
    static sRunwayPlane plane;
    return plane;
}

void UpdateRunwayPlane() {
    switch (RunwayPlane().state) {
        case kRunwayPlaneIdle:
        case kRunwayPlaneParked:
            RunwayPlaneWatch();
            break;
        case kRunwayPlaneLanding:
            RunwayPlaneLanding();
            break;
        case kRunwayPlaneTakingOff:
            RunwayPlaneTakeOff();
            break;
        default:
            break;
    }
}

void RunwayPlaneWatch() {
    sRunwayPlane& plane = RunwayPlane();
    for (int32_t i = 0; i < kPlayerCount; ++i) {
        const cEntity* player = PlayerTable().Get(i);
        if (player == nullptr) continue;
        const sFixedVector& p = player->GetPosition();
        const auto sincePlaced = static_cast<int32_t>(FrameCounter() - static_cast<uint32_t>(plane.lastPlaced));
        // Starting a flight stamps lastPlaced with this frame, so the gap becomes 0 and the
        // remaining players stop here; without that, the next player could flip the route under
        // the new flight. It also keeps more than 300 frames between the last placement of one
        // flight and the start of the next.
        if (sincePlaced <= kReplaceFrames || p.x <= kWatchMinX) continue;

        plane.route ^= 1;
        const sRunwayRoute& route = CurrentRoute();
        sFixedVector closest{};
        if (ClosestPointOnSegment(p, route.start, route.end, closest) >= Square(kRouteReach)) continue;

        // Chosen before StartFlight because it selects the props: even frames give 1, odd frames
        // 0.
        plane.variant = (FrameCounter() & 1u) == 0 ? 1 : 0;
        const sFixedVector d = RouteDirection();
        if (plane.state == kRunwayPlaneParked) {
            // The parts appear at route.start at once, so a player within 50 units (variant 0) or
            // 100 units (variant 1) of it holds the take-off back.
            if (DistanceSquared(p, route.start) > Square(kParkedClearance[plane.variant])) {
                StartFlight(kRunwayPlaneTakingOff, kTakeOffWaiting, route.start, 0, 0, d);
            }
        } else if (plane.state == kRunwayPlaneIdle) {
            // d is already in fixed point, so multiplying by whole world units needs no shift: a
            // component of 4096 times 600 is 2457600, which is 600 units. The approach begins that
            // far back from the route's end and 30 units higher.
            const sFixedVector start = {route.end.x - d.x * kApproachLength, route.end.y - d.y * kApproachLength,
                                        route.end.z - d.z * kApproachLength + kApproachHeight};
            StartFlight(kRunwayPlaneLanding, kLandingDescent, start, kApproachSpeed, kApproachPitch[plane.variant], d);
        }
    }
}

void RunwayPlaneLanding() {
    sRunwayPlane& plane = RunwayPlane();
    const sFixedVector d = RouteDirection();
    switch (plane.phase) {
        case kLandingDescent:
            // From 122880 (30 units) above a level route at z 0, 501 steps of 245 leave z at 135,
            // and the next frame goes over to braking. By then the plane has covered about 420 of
            // the 600 units.
            if (plane.position.z < kTouchDownHeight) {
                plane.phase = kLandingBraking;
                if (const cDynamicProp* body = Part(plane.body)) {
                    SoundManager().PlayEntitySound(kTouchDownSound, kFullVolume, body->SoundSlot(),
                                                   kTouchDownDistance, cSoundManager::kNoVariant, true, nullptr,
                                                   false);
                }
            } else {
                plane.position.z -= kDescentStep;
            }
            break;
        case kLandingBraking: {
            // Tested before the step, so the nose settles just under level: 3641 ends at -7 after
            // 76 frames.
            if (plane.pitch > 0) plane.pitch = static_cast<int16_t>(plane.pitch - kFlareStep);
            const sRunwayRoute& route = CurrentRoute();
            const int64_t aheadX = plane.position.x + static_cast<int64_t>(d.x) * kBrakeLookAhead - route.end.x;
            const int64_t aheadY = plane.position.y + static_cast<int64_t>(d.y) * kBrakeLookAhead - route.end.y;
            const int64_t aheadZ = plane.position.z + static_cast<int64_t>(d.z) * kBrakeLookAhead - route.end.z;
            // The dot product with the route direction turns positive once a point 25 units ahead
            // of the plane has passed the route's end. From 3440 the speed then falls for 214
            // frames, the last of which takes it straight to 0. The plane covers about 90 units
            // meanwhile, so it comes to rest beyond the end.
            if (d.x * aheadX + d.y * aheadY + d.z * aheadZ > 0) {
                plane.speed -= kBrakeStep;
                if (plane.speed <= kBrakeStep) {
                    plane.speed = 0;
                    plane.phase = kLandingStanding;
                }
            }
            break;
        }
        case kLandingStanding: {
            ++plane.waitCounter;
            const cDynamicProp* body = Part(plane.body);
            // The parts are removed outright, so a player close by keeps the plane standing
            // however long the count has run.
            if (plane.waitCounter > kStandFrames && body != nullptr && !AnyPlayerNear(body->GetPosition())) {
                // Returning here skips FlyOn, whose placing would find no body and make the parts
                // again.
                EndFlight(kRunwayPlaneParked);
                return;
            }
            break;
        }
        default:
            break;
    }
    FlyOn(d);
}

void RunwayPlaneTakeOff() {
    sRunwayPlane& plane = RunwayPlane();
    const sFixedVector d = RouteDirection();
    switch (plane.phase) {
        case kTakeOffWaiting:
            if (++plane.waitCounter > kTakeOffWaitFrames) plane.phase = kTakeOffRunUp;
            break;
        case kTakeOffRunUp:
            plane.speed += kRunUpStep;
            // Steps of 20 first pass 8191 at 8200, after 410 frames; the climb keeps that speed.
            if (plane.speed > kLiftOffSpeed) plane.phase = kTakeOffClimb;
            break;
        case kTakeOffClimb:
            // Pitch stops growing at 5472, the first multiple of 96 above the limit, after 57
            // frames.
            if (plane.pitch <= kMaxClimbPitch) plane.pitch = static_cast<int16_t>(plane.pitch + kClimbPitchStep);
            plane.position.z += kClimbStep;
            if (plane.position.z > kGoneHeight) {
                EndFlight(kRunwayPlaneIdle);
                return;
            }
            break;
        default:
            break;
    }
    FlyOn(d);
}

void PlaceRunwayPlane() {
    sRunwayPlane& plane = RunwayPlane();
    // Only the body is looked at. The first placement of a flight therefore makes the parts, and a
    // body that is lost or could not be made is tried again at the next placement.
    if (Part(plane.body) == nullptr) CreateRunwayPlaneParts(plane.position);

    // About x by -pitch (nose up), then about the vertical by the heading.
    sFixedMatrix aboutX{};
    sFixedMatrix aboutZ{};
    aboutX.SetRotateX(-plane.pitch);
    aboutZ.SetRotateZ(plane.heading);
    sFixedMatrix rotation{};
    sFixedMatrix::Multiply(rotation, aboutX, aboutZ);

    PlaceWithRotation(plane.body, rotation, plane.position);
    PlaceWithRotation(plane.secondPart, rotation, plane.position);
    PlaceWithRotation(plane.leftEngine, rotation, EnginePosition(rotation, kLeftEngineOffset, plane.position));
    PlaceWithRotation(plane.rightEngine, rotation, EnginePosition(rotation, kRightEngineOffset, plane.position));
    if (cDynamicProp* shadow = Part(plane.shadow)) {
        // The shadow takes the heading but no pitch, and its height is fixed, so it stays flat and
        // low while the plane climbs.
        shadow->SetHeading(plane.heading);
        shadow->SetPosition({plane.position.x, plane.position.y, kShadowHeight});
    }
    plane.lastPlaced = static_cast<int32_t>(FrameCounter());
}

void CreateRunwayPlaneParts(const sFixedVector& position) {
    sRunwayPlane& plane = RunwayPlane();
    const int32_t variant = plane.variant != 0 ? 1 : 0;
    // A part that cannot be made stays empty and the plane flies with the
    // rest. Parts still held are kept: made again, the old ones would stay
    // pinned in the world with nobody to release them.
    const auto make = [&position](cWeakRef& ref, uint16_t propType) {
        if (Part(ref) == nullptr) ref.Assign(MakePart(propType, position));
    };
    make(plane.body, kRunwayBodyProp[variant]);
    if (variant == 1) {
        make(plane.leftEngine, kRunwayEngineProp);
        make(plane.rightEngine, kRunwayEngineProp);
    } else {
        make(plane.secondPart, kRunwaySecondPartProp);
    }
    if (Part(plane.shadow) == nullptr) {
        plane.shadow.Assign(MakePart(kRunwayShadowProp[variant], {position.x, position.y, 0}));
    }
}

void RemoveRunwayPlaneParts() {
    sRunwayPlane& plane = RunwayPlane();
    RemovePart(plane.body);
    RemovePart(plane.shadow);
    RemovePart(plane.leftEngine);
    RemovePart(plane.rightEngine);
    RemovePart(plane.secondPart);
}

void ResetRunwayPlane() {
    // Must come first: clearing the record drops the references through which the parts are found
    // and released.
    RemoveRunwayPlaneParts();
    RunwayPlane() = {};
}
