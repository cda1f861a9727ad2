/*
 * Keeps a course's props and objects in the world just around the player. A handler's set-up
 * points its entries at the caller's position table, runs one pass at once and then repeats it
 * every five frames, making near entries until its maximum is alive. An entry then looks after
 * itself: it watches the player's distance, a mine also polls for contact, and both lead to
 * State_DeActivate, which deletes the item and fires the callback that lowers the handler's count.
 * Resetting a handler deletes the items without that callback.
 */
#include "missions/time_trials/TTProps.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace timetrial {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kMineHealth = 127;
// 3.5 units at 4096 to the unit. The circle for a player on foot is 2.5 units, so a mine reacts to
// a vehicle from further off.
constexpr int32_t kMineVehicleRadius = 0x3800;
constexpr int32_t kMineFootRadius = 0x2800;
constexpr int32_t kMineTolerance = 4096;
constexpr int32_t kExplosionKind = 1;
constexpr int32_t kExplosionSize = 4096;

bool gInCourseSelection = false;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

sFixedVector Raised(const sFixedVector& point, int32_t zOffset) { return {point.x, point.y, point.z + zOffset}; }

bool PlayerNear(const sFixedVector* position) {
    return position != nullptr && Player().IsValid() && IsWithinActivationSquare(Player().GetPosition(), *position);
}

// A circle round the mine holds the entity.
bool InCircle(const sFixedVector& centre, int32_t radius, const Entity& entity) {
    Area circle;
    circle.SetCentreRadius(centre, radius);
    return circle.ContainsEntity(entity.GetEntity(), kMineTolerance);
}

// The first pass after a set-up, later passes every five frames from a
// random first frame, so that the handlers of one course spread their
// passes over the frames.
int32_t FirstPassDelay() { return RandomInt(1, kActivationPeriod + 1); }

}  // namespace

// Handed out by reference so that other code can switch it. A mine reads it on each poll, so a
// change takes hold without a new set-up.
bool& InCourseSelection() { return gInCourseSelection; }

bool IsWithinActivationSquare(const sFixedVector& player, const sFixedVector& item) {
    // Widened to 64 bits before subtracting, since two far-apart 32-bit coordinates could
    // overflow. The bounds are strict: with the half side of 286720, an offset of 286719 is inside
    // and one of 286720 is not.
    const int64_t dx = static_cast<int64_t>(player.x) - item.x;
    const int64_t dy = static_cast<int64_t>(player.y) - item.y;
    return dx > -kActivationHalfSide && dx < kActivationHalfSide && dy > -kActivationHalfSide &&
           dy < kActivationHalfSide;
}

// ---- a dynamic prop ----

void cTTProp::Activate(int32_t model, int32_t zOffset) {
    // An exploded mine is refused here until its handler's set-up clears the flag.
    if (active || exploded || position == nullptr) return;
    item.Reset();
    item.Assign(creation::CreateDynamicProp(model, kPlayer));
    // A failed creation leaves active false, so the handler does not count the entry and tries it
    // again on a later pass.
    if (!item.IsValid()) return;
    item.SetPosition(Raised(*position, zOffset), 1, 0);
    seaMine = model == kSeaMineModel;
    if (seaMine) {
        item.SetMass(0);
        item.SetHealth(kMineHealth);
    } else if (model == kAnchoredPropModel) {
        // The anchor is the table's own point, without the z offset the prop itself was raised by.
        item.SetAnchorPoint(*position);
    }
    // A facing point wins over a heading, and kNoHeading leaves the prop as it was created.
    if (facing != nullptr) {
        item.TurnToFacePoint(*facing);
    } else if (heading != kNoHeading) {
        item.SetHeading(heading);
    }
    active = true;
    SetState(MVK_SCRIPT_FN(timetrial::cTTProp::State_Active));
}

void cTTProp::State_Active() {
    item.OnFarFromEntity(Player(), kDeactivationDistance,
                         MakeCallback(MVK_SCRIPT_FN(timetrial::cTTProp::Event_Deactive)));
    if (seaMine) Update_SeaMine();
}

void cTTProp::Event_Deactive() { SetState(MVK_SCRIPT_FN(timetrial::cTTProp::State_DeActivate)); }

void cTTProp::State_DeActivate() {
    active = false;
    if (item.IsValid()) item.Delete(0);
    item.Reset();
    // Fired last, so the handler frees the entry's place in its count once the item is already
    // gone.
    deactivated.Fire();
}

void cTTProp::Update_SeaMine() {
    // Each path that does not explode must wait on this callback. The poll has no other timer, so
    // a path returning without it would leave the mine deaf to contact.
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTProp::Update_SeaMine));
    if (!item.IsValid()) {
        WaitFrames(1, again);
        return;
    }
    // The previewed course's mines float where the race will meet them but
    // take nothing from the flight over them.
    if (InCourseSelection()) {
        // Filled up again on each poll, so damage taken during the preview does not add up.
        item.SetHealth(kMineHealth);
        item.SetCollisionMode(1);
        WaitFrames(1, again);
        return;
    }
    // Undoes the mode 1 that a preview may have left on the same item.
    item.SetCollisionMode(0);
    const sFixedVector at = item.GetPosition();
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    const Entity damager = item.GetLastDamager();
    // Nearness or being the mine's last damager is enough, so a vehicle that hits it from outside
    // the circle sets it off too.
    if (vehicle.IsValid() && (InCircle(at, kMineVehicleRadius, vehicle) || damager.Equals(vehicle))) {
        Explode();
        return;
    }
    if (InCircle(at, kMineFootRadius, player) || damager.Equals(player)) {
        Explode();
        return;
    }
    WaitFrames(1, again);
}

void cTTProp::Explode() {
    // ActivateNear skips entries with this flag, which keeps the mine from coming back on the next
    // pass. The explosion follows before the state change because it needs the position of the
    // item that state deletes.
    exploded = true;
    if (item.IsValid()) creation::TriggerExplosion(item.GetPosition(), kExplosionKind, kExplosionSize, false, 0);
    SetState(MVK_SCRIPT_FN(timetrial::cTTProp::State_DeActivate));
}

void cTTProp::Reset() {
    // Cleared first, so that no waiting poll or distance watch outlives the item. The exploded
    // flag keeps its value; the handler's set-up clears it.
    ClearCallbacks();
    active = false;
    if (item.IsValid()) item.Delete(0);
    item.Reset();
}

// ---- an object ----

void cTTObject::Activate(int32_t model, int32_t zOffset) {
    if (active || position == nullptr) return;
    item.Reset();
    item.Assign(creation::CreateWorldProp(model, kPlayer));
    if (!item.IsValid()) return;
    item.SetPosition(Raised(*position, zOffset), 1, 0);
    if (facing != nullptr) {
        item.TurnToFacePoint(*facing);
    } else if (heading != kNoHeading) {
        item.SetHeading(heading);
    }
    active = true;
    SetState(MVK_SCRIPT_FN(timetrial::cTTObject::State_Active));
}

void cTTObject::State_Active() {
    item.OnFarFromEntity(Player(), kDeactivationDistance,
                         MakeCallback(MVK_SCRIPT_FN(timetrial::cTTObject::Event_Deactive)));
}

void cTTObject::Event_Deactive() { SetState(MVK_SCRIPT_FN(timetrial::cTTObject::State_DeActivate)); }

void cTTObject::State_DeActivate() {
    active = false;
    if (item.IsValid()) item.Delete(0);
    item.Reset();
    deactivated.Fire();
}

void cTTObject::Reset() {
    ClearCallbacks();
    active = false;
    if (item.IsValid()) item.Delete(0);
    item.Reset();
}

// ---- the prop handler ----

void cTTPropHandler::Begin(int32_t propModel, const sFixedVector* table, int32_t items, int32_t most) {
    // The previous course's items are deleted before the new table is taken over. A null table
    // then gives a count of 0, so the set-up loops do not index it.
    Reset();
    positions = table;
    // A table longer than the entries is used up to them.
    count = table != nullptr ? std::clamp(items, 0, kMaxItems) : 0;
    model = propModel;
    activeCount = 0;
    // Mines ignore the caller's maximum.
    maximum = propModel == kSeaMineModel ? kSeaMineMaximum : most;
}

void cTTPropHandler::Setup(int32_t propModel, const sFixedVector* table, const int32_t* headingTable, int32_t items,
                           int32_t most) {
    Begin(propModel, table, items, most);
    headings = headingTable;
    facingPoints = nullptr;
    zOffset = 0;
    for (int32_t i = 0; i < count; ++i) {
        cTTProp& entry = entries[static_cast<size_t>(i)];
        entry.active = false;
        entry.exploded = false;
        // A pointer into the caller's table, not a copy: the table must stay alive for as long as
        // the entries use it.
        entry.position = &positions[i];
        entry.facing = nullptr;
        entry.heading = headings != nullptr ? headings[i] : 0;
        entry.deactivated = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTPropHandler::Event_PropDeActivated));
    }
    ActivateNear(0);
    WaitFrames(FirstPassDelay(), MakeCallback(MVK_SCRIPT_FN(timetrial::cTTPropHandler::Update_ActiveList)));
}

void cTTPropHandler::SetupFacing(int32_t propModel, const sFixedVector* table, const sFixedVector* facingTable,
                                 int32_t items, int32_t most) {
    Begin(propModel, table, items, most);
    headings = nullptr;
    facingPoints = facingTable;
    for (int32_t i = 0; i < count; ++i) {
        cTTProp& entry = entries[static_cast<size_t>(i)];
        entry.active = false;
        entry.exploded = false;
        entry.position = &positions[i];
        entry.facing = facingPoints != nullptr ? &facingPoints[i] : nullptr;
        entry.heading = kNoHeading;
        entry.deactivated = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTPropHandler::Event_PropDeActivated));
    }
    // Neither this method nor Begin sets zOffset, and Setup leaves it at 0, so a raise has to be
    // put on the handler before this call.
    ActivateNear(zOffset);
    WaitFrames(FirstPassDelay(), MakeCallback(MVK_SCRIPT_FN(timetrial::cTTPropHandler::Update_ActiveList)));
}

void cTTPropHandler::ActivateNear(int32_t offset) {
    // Table order decides who gets a place: with a maximum of 12 and 15 entries near, the first 12
    // are made and the rest wait until the count drops.
    for (int32_t i = 0; i < count && activeCount < maximum; ++i) {
        cTTProp& entry = entries[static_cast<size_t>(i)];
        if (entry.active || entry.exploded || !PlayerNear(entry.position)) continue;
        entry.Activate(model, offset);
        if (entry.active) ++activeCount;
    }
}

void cTTPropHandler::Update_ActiveList() {
    ActivateNear(zOffset);
    // The pass orders its own successor; Reset breaks the chain by clearing the callbacks.
    WaitFrames(kActivationPeriod, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTPropHandler::Update_ActiveList)));
}

void cTTPropHandler::Event_PropDeActivated() {
    if (activeCount > 0) --activeCount;
}

void cTTPropHandler::Reset() {
    ClearCallbacks();
    activeCount = 0;
    // Goes over all kMaxItems entries, not just count, so a short course leaves nothing behind
    // from a longer one before it.
    for (cTTProp& entry : entries) entry.Reset();
}

// ---- the object handler ----

void cTTObjectHandler::Setup(int32_t objectModel, const sFixedVector* table, const sFixedVector* facingTable,
                             int32_t items, int32_t most) {
    Reset();
    positions = table;
    facingPoints = facingTable;
    headings = nullptr;
    count = table != nullptr ? std::clamp(items, 0, kMaxItems) : 0;
    model = objectModel;
    maximum = most;
    for (int32_t i = 0; i < count; ++i) {
        cTTObject& entry = entries[static_cast<size_t>(i)];
        entry.active = false;
        entry.position = &positions[i];
        entry.facing = facingPoints != nullptr ? &facingPoints[i] : nullptr;
        entry.heading = kNoHeading;
        entry.deactivated = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTObjectHandler::Event_PropDeActivated));
    }
    ActivateNear();
    WaitFrames(FirstPassDelay(), MakeCallback(MVK_SCRIPT_FN(timetrial::cTTObjectHandler::Update_ActiveList)));
}

void cTTObjectHandler::ActivateNear() {
    for (int32_t i = 0; i < count && activeCount < maximum; ++i) {
        cTTObject& entry = entries[static_cast<size_t>(i)];
        if (entry.active || !PlayerNear(entry.position)) continue;
        // Setup does not touch zOffset, so a value set on the handler beforehand already applies
        // to the first pass.
        entry.Activate(model, zOffset);
        if (entry.active) ++activeCount;
    }
}

void cTTObjectHandler::Update_ActiveList() {
    ActivateNear();
    WaitFrames(kActivationPeriod, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTObjectHandler::Update_ActiveList)));
}

void cTTObjectHandler::Event_PropDeActivated() {
    if (activeCount > 0) --activeCount;
}

void cTTObjectHandler::Reset() {
    ClearCallbacks();
    activeCount = 0;
    for (cTTObject& entry : entries) entry.Reset();
}

}  // namespace timetrial
