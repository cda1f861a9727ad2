/*
 * Steps one checkpoint through its life from the player's position, handed in at each Update: the
 * marker first, then the prop, then a pick-up circle, and back again when he moves off. Update
 * must keep being called, since it alone builds these things. Arming moves control into
 * SetCallback, which leads to Collected either at once or on the circle's entry event. Assign has
 * to come first, because without a point Update does nothing.
 */
#include "missions/races/CheckpointBlips.h"

#include <cstdlib>

#include "missions/races/CheckpointTT.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace races {

namespace {

constexpr int32_t kCollectVolume = 127;
constexpr int32_t kInsideTolerance = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The comparison is strict, so with a half of 25 units an offset of exactly 25 counts as outside.
bool InSquare(int32_t dx, int32_t dy, int32_t half) { return std::abs(dx) < half && std::abs(dy) < half; }

}  // namespace

void cCheckpointBlips::Assign(const sFixedVector* at, cCheckpointTT* course, int32_t distanceFromStart) {
    point = at;
    owner = course;
    distance = distanceFromStart;
    armed = 0;
    collected = 0;
    enterSubscribed = 0;
}

bool cCheckpointBlips::Update(const sFixedVector& player) {
    if (collected != 0 || point == nullptr) return armed != 0;
    if (!marker.IsValid()) {
        marker = CreateMarkerAtPosition(*point, 1, 1);
        ConfigureMarker(marker, kMarkerType, 0, kFixedOne, 0);
        marker.ShowOrHide(true);
        marker.SetDisplayFlag(0);
        marker.SetDisplayOption(0);
    }
    const int32_t dx = player.x - point->x;
    const int32_t dy = player.y - point->y;
    if (!InSquare(dx, dy, kNearHalf)) {
        // A player who goes from close by to beyond the near square between two updates is handled
        // here, as the close test below is not reached.
        if (armed != 0) Disarm();
        RemoveProp();
        return armed != 0;
    }
    if (!prop.IsValid()) {
        prop = creation::CreateDynamicProp(kPropClass, 0);
        if (prop.IsValid()) {
            prop.SetPosition(*point);
            prop.SetCollisionMode(1);
            prop.SetProofs(true, true, true, true, true, true, false, false, false);
        }
    }
    const bool close = InSquare(dx, dy, kCloseHalf);
    if (armed != 0 && !close) {
        Disarm();
    } else if (armed == 0 && close && enterSubscribed == 0) {
        area.SetCentreRadius(*point, kPickUpRadius);
        area.SetDisplayFlag(0);
        armed = 1;
        SetState(MVK_SCRIPT_FN(cCheckpointBlips::SetCallback));
    }
    return armed != 0;
}

void cCheckpointBlips::Disarm() {
    ClearCallbacks();
    area.Clear();
    enterSubscribed = 0;
    armed = 0;
}

void cCheckpointBlips::RemoveProp() {
    if (prop.IsValid()) prop.Delete(0);
    prop.Reset();
}

void cCheckpointBlips::Clear() {
    ClearCallbacks();
    armed = 0;
    RemoveProp();
    marker.Clear();
    area.Clear();
    enterSubscribed = 0;
}

void cCheckpointBlips::ShowMarker(bool show) {
    if (marker.IsValid()) marker.ShowOrHide(show);
}

void cCheckpointBlips::SetCallback() {
    if (collected != 0 || !area.IsValid() || armed == 0) return;
    // Arriving between two updates, the player may already stand where the
    // circle appears: its entry would never come.
    if (area.ContainsEntity(Player().GetEntity(), kInsideTolerance)) {
        Collected();
        return;
    }
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cCheckpointBlips::Collected)));
    enterSubscribed = 1;
}

void cCheckpointBlips::Collected() {
    ClearCallbacks();
    collected = 1;
    PlaySound(kCollectSound, kCollectVolume, 13, false, 0, 63);
    RemoveProp();
    Clear();
    // Told last, because the final collection lets the course finish and clear every blip, this
    // one included; by then collected is set and nothing here is left to undo.
    if (owner != nullptr) owner->CheckpointCollected();
}

}  // namespace races
