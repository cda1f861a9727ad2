/*
 * Tracks the random peds and random vehicles in two circular lists with pooled nodes, and makes
 * room by removing the entity with the lowest removal score. Registering returns a node index that
 * the caller must keep, since unregistering works only when entity and index match. Registering
 * into a full list first removes an entity at once, while RemoveOneAmbientEntity asks for a
 * deferred removal. Removal passes over entities that a script holds, that have the focus or that
 * are running tasks.
 */
#include "engine/peds/PopulationLists.h"

#include "engine/ai/TaskManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/Game.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"

namespace {

cPopulationList gRandomPeds;
cPopulationList gRandomVehicles;
uint8_t gTaxiPassengers = 0;

bool IsHeldByScript(const cEntity& entity) { return entity.IsScriptOwned() || entity.ScriptRefs() != 0; }

bool IsFocus(const cEntity& entity) { return Game().GetFocusEntity() == &entity; }

// Destroys what a removal chose: deferred removals come from the task pool
// running dry, so the tasks go back at once, a vehicle's with those of the
// peds inside, whose tasks drive it and who leave with it.
void Discard(cEntity& entity, bool deferred) {
    if (deferred) {
        entity.AbortTasks();
        if (const auto* vehicle = dynamic_cast<const cVehicle*>(&entity)) {
            for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
                if (vehicle->Seats().IsVirtual(seat)) continue;
                if (cEntity* occupant = vehicle->Seats().GetAssigned(seat)) occupant->AbortTasks();
            }
        }
    }
    // The tasks are aborted before this call, while the entity and its seats can still be reached.
    entity.Delete(!deferred);
}

// An entity without an active task list counts as idle.
bool IsRunningTasks(const cEntity& entity) {
    const cTaskManager* tasks = entity.GetActiveTaskList();
    return tasks != nullptr && tasks->IsBusy();
}

// The vehicle's own holder or a seated occupant's has its tasks on the
// stack.
bool IsVehicleRunningTasks(const cVehicle& vehicle) {
    if (IsRunningTasks(vehicle)) return true;
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        const cEntity* occupant = vehicle.Seats().GetOccupant(seat);
        if (occupant != nullptr && IsRunningTasks(*occupant)) return true;
    }
    return false;
}

bool IsAttachedToPed(const cEntity& entity) {
    const cEntity* partner = EntityAttachments().FindPartner(entity);
    return partner != nullptr && IsPedTypeId(partner->GetTypeId());
}

}  // namespace

// --- the list ---

void cPopulationList::Create(const char* name, uint16_t nodes) {
    // An existing pool is kept, so a second InitPopulationLists leaves the registered entities
    // alone.
    if (mPool.Capacity() == 0) mPool.Create(name, nodes, sizeof(sPopulationNode));
}

void cPopulationList::Reset() {
    if (mPool.Capacity() != 0) mPool.Reset();
    mHead = nullptr;
    mCount = 0;
}

uint8_t cPopulationList::Append(cEntity& entity) {
    // A list not yet created and a pool that has run out give the same answer, for vehicles as
    // well as peds.
    if (mPool.Capacity() == 0) return kNoRandomPedNode;
    void* element = mPool.Alloc();
    if (element == nullptr) return kNoRandomPedNode;
    auto* node = new (element) sPopulationNode{nullptr, nullptr, &entity};
    if (mHead == nullptr) {
        // A lone node links to itself both ways; Remove recognises the last node by this.
        node->next = node;
        node->previous = node;
        mHead = node;
    } else {
        // The head's previous link is the tail, so appending needs no walk and the list keeps its
        // order of registration.
        sPopulationNode* tail = mHead->previous;
        node->previous = tail;
        node->next = mHead;
        tail->next = node;
        mHead->previous = node;
    }
    ++mCount;
    return static_cast<uint8_t>(mPool.IndexOf(node));
}

// A free node holds the pool's link in its first word and no entity.
bool cPopulationList::Holds(const cEntity& entity, uint8_t index) const {
    return index < mPool.Capacity() && static_cast<const sPopulationNode*>(mPool.ElementAt(index))->entity == &entity;
}

void cPopulationList::Remove(const cEntity& entity, uint8_t index) {
    // An index that no longer belongs to the entity is ignored, so removing twice does not unlink
    // another entity's node.
    if (!Holds(entity, index)) return;
    auto* node = static_cast<sPopulationNode*>(mPool.ElementAt(index));
    if (node->next == node) {
        mHead = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (mHead == node) mHead = node->next;
    }
    *node = sPopulationNode{};
    // ResetPopulationCounters can clear the ped count while nodes are still linked, so the count
    // must not be taken below zero here.
    if (mCount > 0) --mCount;
    mPool.Free(node);
}

cPopulationList& RandomPedList() { return gRandomPeds; }

cPopulationList& RandomVehicleList() { return gRandomVehicles; }

void InitPopulationLists() {
    gRandomPeds.Create("Random ped pointers", kRandomPedPointers);
    gRandomVehicles.Create("Random vehicle pointers", kRandomVehiclePointers);
}

void ResetPopulationPointers() {
    gRandomPeds.Reset();
    gRandomVehicles.Reset();
}

// The nodes stay linked, and the vehicle list's count is not touched.
void ResetPopulationCounters() {
    gRandomPeds.ClearCount();
    gTaxiPassengers = 0;
}

uint8_t TaxiPassengerSetting() { return gTaxiPassengers; }

void SetTaxiPassengerSetting(uint8_t setting) { gTaxiPassengers = setting; }

// --- peds ---

uint8_t RegisterPed(cPopulationList& list, cPed& ped) {
    // Left open: when nothing can be removed the ped stays unregistered.
    if (list.IsFull()) RemoveLowestScoredPed(list, false);
    return list.Append(ped);
}

void UnregisterPed(cPopulationList& list, const cPed& ped, uint8_t index) { list.Remove(ped, index); }

bool IsPedRegistered(const cPopulationList& list, const cPed& ped, uint8_t index) { return list.Holds(ped, index); }

bool RemoveLowestScoredPed(cPopulationList& list, bool deferred) {
    cPed* best = nullptr;
    uint32_t bar = 0;
    list.ForEach([&](cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        // In this callback, returning true without setting best passes the ped over.
        if (ped == nullptr || IsHeldByScript(*ped) || (deferred && ped->IsDying()) || IsFocus(*ped)) return true;
        if (IsRunningTasks(*ped)) return true;
        const uint32_t own = ped->GetRemovalRank(ped->GetPosition());
        uint32_t score = own;
        if (const cEntity* vehicle = ped->GetVehicle(); vehicle != nullptr) {
            // A ped is also kept when the vehicle it sits in is held, has the focus or is running
            // tasks.
            if (IsHeldByScript(*vehicle) || IsFocus(*vehicle)) return true;
            const auto* car = dynamic_cast<const cVehicle*>(vehicle);
            if (car != nullptr && IsVehicleRunningTasks(*car)) return true;
            score = vehicle->GetRemovalRank(vehicle->GetPosition());
        }
        if (best != nullptr && score >= bar) return true;
        // The bar is the ped's own score even when its vehicle competed.
        best = ped;
        // For example, a ped of score 50 in a vehicle of score 20 beats a bar of 30 and leaves the
        // bar at 50, so a later ped on foot with 40 replaces it.
        bar = own;
        // No unsigned score is below 0, so the search can end.
        return own != 0;
    });
    if (best == nullptr) return false;
    Discard(*best, deferred);
    return true;
}

// Takes the first match in list order, without ranking. The ped is not deleted: it loses its tasks
// and is given a default one.
bool FreeRandomPedForCollective(cPopulationList& list) {
    cPed* chosen = nullptr;
    list.ForEach([&](cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        if (ped == nullptr || ped->GetCollective() == nullptr || IsHeldByScript(*ped)) return true;
        const cTaskManager* tasks = ped->GetActiveTaskList();
        if (tasks == nullptr || !tasks->CanRelease()) return true;
        chosen = ped;
        return false;
    });
    if (chosen == nullptr) return false;
    chosen->AbortTasks();
    chosen->GiveDefaultTask(true, false);
    return true;
}

// --- vehicles ---

bool IsPoliceDriven(const cVehicle& vehicle) { return vehicle.GetDriverPedType() == cPed::kPoliceType; }

uint8_t RegisterVehicle(cPopulationList& list, cVehicle& vehicle) {
    // Police-driven vehicles are not given up for a newcomer; if nothing else can go, the append
    // fails and the vehicle stays unregistered.
    if (list.IsFull()) RemoveLowestScoredVehicle(list, false, false);
    return list.Append(vehicle);
}

void UnregisterVehicle(cPopulationList& list, const cVehicle& vehicle, uint8_t index) { list.Remove(vehicle, index); }

bool RemoveLowestScoredVehicle(cPopulationList& list, bool deferred, bool includePolice) {
    cVehicle* best = nullptr;
    uint32_t bestScore = 0;
    list.ForEach([&](cEntity& entity) {
        auto* vehicle = dynamic_cast<cVehicle*>(&entity);
        if (vehicle == nullptr || (deferred && vehicle->IsDying())) return true;
        const bool police = IsPoliceDriven(*vehicle);
        if (police && !includePolice) return true;
        if (IsHeldByScript(*vehicle) || IsAttachedToPed(*vehicle) || IsFocus(*vehicle)) return true;
        if (IsVehicleRunningTasks(*vehicle)) return true;
        uint32_t score = vehicle->GetRemovalRank(vehicle->GetPosition());
        // Raises a police vehicle's low score to the floor, so another vehicle scoring below
        // kPoliceRemovalScore goes before it.
        if (police && score < kPoliceRemovalScore) score = kPoliceRemovalScore;
        // On a tie the vehicle found first stays chosen.
        if (best != nullptr && score >= bestScore) return true;
        best = vehicle;
        bestScore = score;
        return score != 0;
    });
    if (best == nullptr) return false;
    Discard(*best, deferred);
    return true;
}

bool RemoveOneAmbientEntity() {
    // The ped list is tried only when no vehicle could be removed, so one call discards at most
    // one entity; false means neither list had a candidate.
    return RemoveLowestScoredVehicle(gRandomVehicles, true, false) || RemoveLowestScoredPed(gRandomPeds, true);
}

// Holds four nodes back from the traffic: 10 free nodes give 6, and fewer than 4 give a negative
// result, which callers must expect.
int32_t TrafficRoomLeft() { return gRandomVehicles.FreeNodes() - 4; }
