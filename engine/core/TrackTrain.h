#pragma once
// The track train: two coupled cars placed on a straight segment of
// "track.ltr" near a player, running straight along it at a fixed height
// and speeding up once past the segment's end. Moved by hand, not physics.

#include <cstdint>
#include <vector>

#include "engine/core/RouteFile.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cDynamicProp;

inline constexpr uint16_t kTrainCarProp = 19;
inline constexpr int32_t kTrainHeight = 13 * kFixedOne;
inline constexpr int32_t kTrainStartSpeed = kFixedOne;

struct sTrackTrain {
    cWeakRef frontCar;
    cWeakRef rearCar;
    int32_t speed = kTrainStartSpeed;  // 4.12 per frame
    uint8_t accelerating = 0;
    int32_t cooldown = 0;  // frames until the next spawn search
    int32_t segmentCursor = 0;
    int32_t activeSegment = -1;  // segment of the living train
    // Loaded once; empty while "track.ltr" is missing or refused, and the
    // train then stays idle.
    std::vector<sRouteSegment> segments;
};

// The one track train.
sTrackTrain& TrackTrain();

// Every running frame, for player 0 and then player 1.
void UpdateTrackTrain(int32_t player);
// Both cars at q and 19.5 behind it along heading; false when either point
// is not resident or could be seen, or a car could not be made.
bool SpawnTrackTrain(sFixedVector q, int32_t heading);
// Sparks at the car's front wheels, while it exists and is on screen.
void EmitTrainSparks(cDynamicProp* car);
// At every game shutdown; reads "track.ltr" the first time.
void ResetTrackTrain();
