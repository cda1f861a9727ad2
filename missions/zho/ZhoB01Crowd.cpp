/*
 * Fills the nearest of a fixed table of places with spectators and walls the player in with four
 * gates. cCrowdMonitor ranks its spot records by distance on each pass and lends the near ones a
 * cCrowdPed by slot number; the ped then turns and acts on its own timers until the monitor
 * removes it. cCollision works apart from that: it keeps a segment number, slides gates with the
 * player every frame and changes segment when he enters an area. Both run until Release, which
 * drops their callbacks before it deletes what they made.
 */
#include "missions/zho/ZhoB01Crowd.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kTurnMin = 1;
constexpr int32_t kTurnMax = 5;
constexpr int32_t kActionMin = 10;
constexpr int32_t kActionMax = 20;
constexpr int32_t kActionFrames = 30;
constexpr int32_t kIdleChance = 90;
constexpr int32_t kPhotoChance = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void SetSixProofs(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(true, true, true, true, true, true, false, false, false);
}

int32_t DistanceTo(const sCrowdSpot& spot, const sFixedVector& at) {
    // The root is rounded down to whole fixed-point steps, which is enough for ranking spots.
    // Every table spot has z 0, so the player's height adds the same to each squared length.
    return static_cast<int32_t>(IntegerSqrt(UnsignedLengthSquared(Sub({spot.x, spot.y, spot.z}, at))));
}

}  // namespace

const std::array<sFixedVector, cCrowdMonitor::kSpots> cCrowdMonitor::kSpotTable{{
    {-5164195, -4405411, 0}, {-5086576, -4403732, 0}, {-5151784, -4386979, 0}, {-5092229, -4386856, 0},
    {-5160181, -4370923, 0}, {-5092843, -4328939, 0}, {-5153054, -4344504, 0}, {-5160468, -4309442, 0},
    {-5158789, -4274421, 0}, {-5083381, -4270284, 0}, {-5088993, -4234772, 0}, {-5150597, -4202864, 0},
    {-5093826, -4176568, 0}, {-5157150, -4165427, 0}, {-5087027, -4143063, 0}, {-5149532, -4099768, 0},
    {-5139742, -4023992, 0}, {-5156577, -4088217, 0}, {-5154242, -4036034, 0}, {-5125611, -4012728, 0},
    {-5108080, -4017274, 0}, {-5087027, -4010926, 0}, {-5023621, -4079001, 0}, {-5058764, -4026122, 0},
    {-5005803, -4088709, 0}, {-5038407, -4025753, 0}, {-4969922, -4087644, 0}, {-4988354, -4021329, 0},
    {-4940431, -4088176, 0}, {-4973486, -4021657, 0}, {-4908236, -4085350, 0}, {-4920074, -4091699, 0},
    {-4873338, -4087971, 0}, {-4906844, -4023500, 0}, {-4846796, -4090880, 0}, {-4882882, -4028006, 0},
    {-4818984, -4090101, 0}, {-4845363, -4023582, 0}, {-4792852, -4091822, 0}, {-4816650, -4021862, 0},
    {-4734115, -4088627, 0}, {-4763648, -4023459, 0}, {-4705280, -4081418, 0}, {-4730716, -4029480, 0},
    {-4702330, -4019650, 0},
}};

// --- a spectator -----------------------------------------------------------------------

void cCrowdPed::Setup(const sCrowdSpot& spot) {
    if (ped.IsValid()) return;
    ped.Assign(creation::CreatePedDefault(kModel, 0));
    // A failed creation leaves the handle invalid and starts no state; the monitor reads that
    // handle to learn whether the spot was filled.
    if (!ped.IsValid()) return;
    ped.SetPosition({spot.x, spot.y, spot.z}, 1);
    SetSixProofs(ped);
    ped.SetScriptByte(1);
    ped.SetTargetable(false);
    ped.TurnToFaceEntity(Player());
    SetState(MVK_SCRIPT_FN(cCrowdPed::State_Active));
}

void cCrowdPed::Remove() {
    // Pending turns and actions go first, so none runs for a deleted ped. FreeSlot takes the slot
    // as free once the handle is no longer valid.
    ClearCallbacks();
    if (ped.IsValid()) ped.Delete(0);
}

void cCrowdPed::State_Active() {
    if (!ped.IsValid()) return;
    // Two timer chains run side by side from here: turning repeats every few frames, even during a
    // photo or cheer, while actions alternate with pauses.
    WaitFrames(RandomInt(kTurnMin, kTurnMax + 1), MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_TurnTo)));
    WaitFrames(RandomInt(kActionMin, kActionMax + 1), MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_DoAction)));
}

void cCrowdPed::Callback_TurnTo() {
    if (ped.IsValid()) ped.TurnToFaceEntity(Player());
    WaitFrames(RandomInt(kTurnMin, kTurnMax + 1), MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_TurnTo)));
}

void cCrowdPed::Callback_DoAction() {
    // A roll of 95 does nothing and rolls again after 30 frames, 50 takes photos and 10 cheers.
    // kPhotoChance is thus the bound below which the ped cheers, not the chance of a photo.
    const int32_t r = RandomInt(0, 100);
    if (r >= kIdleChance) {
        WaitFrames(kActionFrames, MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_DoAction)));
        return;
    }
    if (r >= kPhotoChance) {
        ped.TakePhotos();
    } else {
        ped.ClearTasks();
        ped.PlayAnimation(kCheerAnimA, kCheerAnimB, 0);
    }
    WaitFrames(kActionFrames, MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_StopAction)));
}

void cCrowdPed::Callback_StopAction() {
    ped.ClearTasks();
    WaitFrames(RandomInt(kActionMin, kActionMax + 1), MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Callback_DoAction)));
}

// --- the crowd -------------------------------------------------------------------------

void cCrowdMonitor::Start() {
    const sFixedVector at = Player().GetPosition();
    for (size_t i = 0; i < spots.size(); ++i) {
        // The records are copies because sorting reorders them, after which spots[i] need not
        // match kSpotTable[i]. Slot -1 means no ped. Start forgets old slots without removing
        // their peds, so Release has to come before a second Start.
        spots[i] = {kSpotTable[i].x, kSpotTable[i].y, kSpotTable[i].z, 0, -1};
        spots[i].distance = DistanceTo(spots[i], at);
    }
    inUse = 0;
    freeHint = 0;
    SetState(MVK_SCRIPT_FN(cCrowdMonitor::State_Monitor));
}

void cCrowdMonitor::Release() {
    ClearCallbacks();
    for (cCrowdPed& ped : peds) ped.Remove();
    for (sCrowdSpot& spot : spots) spot.slot = -1;
    inUse = 0;
}

void cCrowdMonitor::SortByDistance(std::span<sCrowdSpot> records) {
    std::sort(records.begin(), records.end(),
              [](const sCrowdSpot& a, const sCrowdSpot& b) { return a.distance < b.distance; });
}

int32_t cCrowdMonitor::FreeSlot() {
    for (int32_t n = 0; n < kPeds; ++n) {
        // The search begins after the slot handed out last and wraps: with freeHint 6 and slots 6
        // and 7 taken, n = 2 gives slot 0 and the hint becomes 1.
        const int32_t slot = (freeHint + n) % kPeds;
        if (!peds[static_cast<size_t>(slot)].ped.IsValid()) {
            freeHint = (slot + 1) % kPeds;
            return slot;
        }
    }
    return -1;
}

void cCrowdMonitor::State_Monitor() {
    const sFixedVector at = Player().GetPosition();
    for (sCrowdSpot& spot : spots) spot.distance = DistanceTo(spot, at);
    // A record carries its slot through the sort, so a ped keeps its spot whatever the new rank.
    // The first kPeds records are now the ones that may hold a ped.
    SortByDistance(spots);
    // The far ones go first, so a slot is free for every near spot.
    if (inUse > 0) {
        // A spot that slips from index 7 to 8 loses its ped here and inUse drops from 8 to 7; the
        // spot that took its place is filled below.
        for (size_t i = kPeds; i < spots.size(); ++i) {
            sCrowdSpot& spot = spots[i];
            if (spot.slot < 0) continue;
            peds[static_cast<size_t>(spot.slot)].Remove();
            spot.slot = -1;
            --inUse;
        }
    }
    for (sCrowdSpot& spot : spots) {
        if (inUse >= kPeds) break;
        if (spot.slot >= 0) continue;
        const int32_t slot = FreeSlot();
        if (slot < 0) break;
        cCrowdPed& ped = peds[static_cast<size_t>(slot)];
        ped.Setup(spot);
        // A full ped pool (the far ones may still be on their way out)
        // leaves the spot empty for the next pass instead of counting a ped
        // that is not there.
        if (!ped.ped.IsValid()) break;
        spot.slot = slot;
        ++inUse;
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cCrowdMonitor::State_Monitor)));
}

// --- the barriers ----------------------------------------------------------------------

void cCollision::Setup() {
    segment = 1;
    for (size_t i = 0; i < gates.size(); ++i) {
        DynamicProp& gate = gates[i];
        gate.Assign(creation::CreateDynamicProp(kGateClass, 0));
        // A gate that could not be made stays invalid; PlaceGate and Release pass over it, and the
        // others still work.
        if (!gate.IsValid()) continue;
        gate.SetPosition(kGatePlaces[i].at);
        gate.SetHeading(kGatePlaces[i].heading);
        gate.SetCollisionMode(0);
        SetSixProofs(gate);
        gate.SetTargetable(false);
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        const sFixedVector half = kAreaBoxes[i].half;
        areas[i].SetCentreSize(kAreaBoxes[i].centre, {std::abs(half.x), std::abs(half.y), std::abs(half.z)});
    }
    SetState(MVK_SCRIPT_FN(cCollision::State_Monitor));
}

void cCollision::Release() {
    ClearCallbacks();
    for (DynamicProp& gate : gates) {
        if (gate.IsValid()) gate.Delete(0);
    }
}

void cCollision::PlaceGate(size_t gate, const sFixedVector& at) const {
    if (gates[gate].IsValid()) gates[gate].SetPosition(at);
}

void cCollision::State_Monitor() {
    // Gates that slid in a neighbouring segment but stand still in this one are put in place on
    // entry. Coming back from 2 to 1, gate C has followed the player's x and has to return to its
    // own place.
    switch (segment) {
        case 0:
            PlaceGate(kGateA, kGatePlaces[kGateA].at);
            PlaceGate(kGateB, kGatePlaces[kGateB].at);
            break;
        case 1:
            PlaceGate(kGateC, kGatePlaces[kGateC].at);
            PlaceGate(kGateD, kGatePlaces[kGateD].at);
            break;
        case 2: PlaceGate(kGateA, kGateAInSegment2); break;
        default: break;
    }
    CollisionUpdate();
    const ScriptPlayer& player = Player();
    const auto next = MakeCallback(MVK_SCRIPT_FN(cCollision::NextArea));
    const auto prev = MakeCallback(MVK_SCRIPT_FN(cCollision::PrevArea));
    // Segment s goes on through areas[s + 3] and back through areas[s - 1]: in segment 1 these are
    // areas 4 and 0. The ends, 0 and 3, watch one area each, which keeps segment within 0 to 3.
    switch (segment) {
        case 0: player.OnEnterArea(areas[3], next); break;
        case 1:
            player.OnEnterArea(areas[4], next);
            player.OnEnterArea(areas[0], prev);
            break;
        case 2:
            player.OnEnterArea(areas[5], next);
            player.OnEnterArea(areas[1], prev);
            break;
        case 3: player.OnEnterArea(areas[2], prev); break;
        default: break;
    }
}

void cCollision::CollisionUpdate() {
    const sFixedVector at = Player().GetPosition();
    // A sliding gate keeps one coordinate of where it stands and takes the other from the player.
    // In segment 1 gate A stays at x -5099520 and gate B at -5140480, ten units apart at 4096
    // steps a unit, and both follow his y.
    const auto alongY = [&](size_t gate) {
        if (gates[gate].IsValid()) PlaceGate(gate, {gates[gate].GetPosition().x, at.y, 0});
    };
    const auto alongX = [&](size_t gate) {
        if (gates[gate].IsValid()) PlaceGate(gate, {at.x, gates[gate].GetPosition().y, 0});
    };
    switch (segment) {
        case 1:
            alongY(kGateA);
            alongY(kGateB);
            break;
        case 2:
            alongY(kGateB);
            alongX(kGateC);
            break;
        case 3:
            alongX(kGateC);
            alongX(kGateD);
            break;
        default: break;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCollision::CollisionUpdate)));
}

void cCollision::NextArea() {
    // Ends the old slide loop and both area watches, here and in PrevArea. Left running, a watch
    // for the old segment could change the number again and a second loop would slide the gates.
    ClearCallbacks();
    ++segment;
    SetState(MVK_SCRIPT_FN(cCollision::State_Monitor));
}

void cCollision::PrevArea() {
    ClearCallbacks();
    --segment;
    SetState(MVK_SCRIPT_FN(cCollision::State_Monitor));
}

}  // namespace zhob01
