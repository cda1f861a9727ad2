#pragma once
// One checkpoint of a checkpoint course: its marker on the radar from the
// start, the checkpoint's prop once the player is within the near square,
// and a pick-up circle armed once he is within the close square, whose
// entry (or his being inside it when it arms) collects the checkpoint and
// tells the course. A collected checkpoint shows nothing again.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace races {

class cCheckpointTT;

class cCheckpointBlips : public cScriptProcess<cCheckpointBlips, 10u> {
public:
    static constexpr int32_t kPropClass = 62;
    static constexpr int32_t kMarkerType = 7;
    // Half-sizes of the squares round the checkpoint, in x and y.
    static constexpr int32_t kNearHalf = 70 * kFixedOne;
    static constexpr int32_t kCloseHalf = 25 * kFixedOne;
    static constexpr int32_t kPickUpRadius = 10 * kFixedOne;
    static constexpr int32_t kCollectSound = 619;

    cCheckpointBlips() = default;
    cCheckpointBlips(const cCheckpointBlips&) = delete;
    cCheckpointBlips& operator=(const cCheckpointBlips&) = delete;

    // The course hands each blip its point (which must outlive the blip's
    // use), itself, and the point's distance from the start (4.12).
    void Assign(const sFixedVector* point, cCheckpointTT* course, int32_t distanceFromStart);
    // One step with the player's position; whether the blip is armed.
    bool Update(const sFixedVector& player);
    // Marker, prop, circle and their callbacks go; a collected blip stays
    // collected.
    void Clear();
    // The marker is kept but hidden or shown again (the count-in's reveal).
    void ShowMarker(bool show);

    void SetCallback();
    void Collected();

    bool IsCollected() const { return collected != 0; }
    bool IsArmed() const { return armed != 0; }
    bool HasMarker() const { return marker.IsValid(); }
    bool HasProp() const { return prop.IsValid(); }
    bool HasArea() const { return area.IsValid(); }
    int32_t DistanceFromStart() const { return distance; }
    const sFixedVector* Point() const { return point; }

    Area area;
    Marker marker;
    DynamicProp prop;
    const sFixedVector* point = nullptr;
    uint8_t armed = 0;
    uint8_t collected = 0;
    uint8_t enterSubscribed = 0;
    cCheckpointTT* owner = nullptr;
    int32_t distance = 0;

private:
    void Disarm();
    void RemoveProp();
};

}  // namespace races
