/*
 * Keeps users in a line behind a point and ends the queue when an entity its mode depends on is
 * gone. The mode set at construction decides which places may be taken and whether losing the
 * server or the partner is fatal. Releasing a user shifts those behind forward, so a place number
 * is only the current position in line. Walking targets come from that number and are led ahead
 * when the server moves.
 */
#include "engine/peds/QueueAttractor.h"

#include <algorithm>

#include "engine/ai/FleeOnFoot.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/Intercept.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/SimpleMover.h"

namespace {

struct sQueueRegistration {
    sQueueRegistration() {
        RegisterProcessClass(cQueueAttractor::kTypeId, kAttractorsPool, cAttractor::kTypeId, "cQueueAttractor");
    }
};
const sQueueRegistration gRegistration;

// Type 2 queues close before this hour.
constexpr int32_t kOpeningHour = 8;
constexpr int32_t kClosingType = 2;
// The server of a queue whose partner went runs from where it stood.
constexpr uint32_t kFleeKind = 1051;
constexpr int32_t kFleeRange = 409600000;

// Mode 5 is in both sets, so losing either entity ends it; modes 0 and 1 are in neither and
// outlast both.
bool EndsWithoutServer(int32_t mode) { return mode == 2 || mode == 5; }
bool EndsWithoutPartner(int32_t mode) { return mode >= 3 && mode <= 6; }

}  // namespace

cQueueAttractor::cQueueAttractor(int32_t mode) : cAttractor(kQueue), mMode(mode) {}

cQueueAttractor::cQueueAttractor(cEntity* server, cEntity* partner, int32_t mode) : cAttractor(kQueue), mMode(mode) {
    mServer.Assign(server);
    mPartner.Assign(partner);
}

bool cQueueAttractor::HasFreePlace() const {
    switch (mMode) {
        case 1: case 2: case 4: case 5: return cAttractor::HasFreePlace();
        case 0: case 3: return IsPlaceFree(0);
        case 6: return IsPlaceFree(0) || IsPlaceFree(1);
        default: return false;
    }
}

void cQueueAttractor::ReleaseUser(cEntity& ped) {
    cAttractor::ReleaseUser(ped);
    // Place 1 has to move before place 2 is looked at. With A, B and C queued and A gone, B goes
    // to 0 and C to 1; in the other order C would land in 0, ahead of B.
    if (IsPlaceFree(0) && User(1) != nullptr) MovePlace(1, 0);
    if (User(2) == nullptr) return;
    for (int32_t place = 0; place < 2; ++place) {
        if (IsPlaceFree(place)) {
            MovePlace(2, place);
            return;
        }
    }
}

sFixedVector cQueueAttractor::GetUsePosition(int32_t place, const cEntity* ped) const {
    const sShortVector forward = GetForward();
    const sFixedVector& at = GetPosition();
    const int32_t back = place * kPlaceSpacing;
    sFixedVector spot = {at.x - ((forward.x * back) >> kFixedShift), at.y - ((forward.y * back) >> kFixedShift),
                         at.z - ((forward.z * back) >> kFixedShift)};
    const auto* server = dynamic_cast<const cSimpleMover*>(GetServer());
    const auto* walker = dynamic_cast<const cSimpleMover*>(ped);
    if (server == nullptr || walker == nullptr) return spot;

    // The place rides with a moving server: the walker heads for where it
    // will meet it.
    const sFixedVector& from = walker->GetPosition();
    // Measured from the walker, so the meeting point is relative to it as well and needs from
    // added back.
    const sFixedVector relative = {spot.x - from.x, spot.y - from.y, spot.z - from.z};
    sFixedVector meet{};
    if (SolveIntercept(relative, server->GetVelocity(), walker->GetSpeedSquared(), kLeadTime, meet)) {
        return {from.x + meet.x, from.y + meet.y, from.z + meet.z};
    }
    // With no intercept, the place is led by the time the walker needs for the present distance.
    // Distance 12288 at speed 4096 gives 12288, capped to 8192, so two seconds of server movement
    // are added. A speed of 0 must leave before the division.
    const int32_t speed = walker->GetSpeed();
    if (speed <= 0) return spot;
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(relative))));
    const int64_t lead = std::min<int64_t>((distance << kFixedShift) / speed, kLeadTime);
    const sFixedVector& velocity = server->GetVelocity();
    spot.x += static_cast<int32_t>((velocity.x * lead) >> kFixedShift);
    spot.y += static_cast<int32_t>((velocity.y * lead) >> kFixedShift);
    spot.z += static_cast<int32_t>((velocity.z * lead) >> kFixedShift);
    return spot;
}

// Depends on the attractor's type, not on mMode. Hours 0 to 7 are closed, 8 to 23 open.
bool cQueueAttractor::IsClosed() const {
    if (GetType() != kClosingType) return false;
    const auto hour = static_cast<int32_t>(static_cast<uint32_t>(TimeCycle().GetClock()) / kGameClockHour);
    return hour < kOpeningHour;
}

bool cQueueAttractor::CanServe() const {
    if (!EndsWithoutServer(mMode)) return true;
    // A stall's vendor runs its serving task only once a customer reached
    // the head, so users walking up cannot wait for that task: a living
    // vendor ped is enough.
    const cEntity* server = GetServer();
    return server != nullptr && IsPedTypeId(server->GetTypeId()) && server->IsAlive();
}

void cQueueAttractor::Process() {
    cAttractor::Process();
    if (IsDying()) return;
    cEntity* server = GetServer();
    // Tested before the partner, so a mode 5 queue that lost both ends without a flee task, and
    // the return keeps Delete from running twice.
    if (EndsWithoutServer(mMode) && server == nullptr) {
        Delete(false);
        return;
    }
    if (EndsWithoutPartner(mMode) && GetPartner() == nullptr) {
        // The server may be null in modes 3, 4 and 6, or not a ped; the cast then gives null and
        // nobody flees.
        if (auto* ped = dynamic_cast<cPed*>(server)) {
            sAITarget threat;
            threat.SetPosition(GetPosition());
            iAITask* flee = new cFleeOnFoot(ped, threat, kFleeKind, kFleeRange);
            // A refused task still belongs to this code, so it is freed here.
            if (!ped->GiveTask(flee, 0, true)) delete flee;
        }
        Delete(false);
    }
}
