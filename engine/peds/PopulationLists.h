#pragma once
// The random population lists: every ped and every vehicle that counts in
// the population registers in its list ("Random ped pointers", 20 nodes;
// "Random vehicle pointers", 16 nodes) and keeps the index of its node.
// When a list or its entity pool is full, the registered entity with the
// lowest removal score makes room. Main thread only.

#include <cstdint>

#include "engine/foundation/Pool.h"

class cEntity;
class cPed;
class cVehicle;

inline constexpr uint16_t kRandomPedPointers = 20;
inline constexpr uint16_t kRandomVehiclePointers = 16;
// The index kept by an entity that holds no node.
inline constexpr uint8_t kNoRandomPedNode = 31;
inline constexpr uint8_t kNoRandomVehicleNode = 31;

struct sPopulationNode {
    sPopulationNode* next = nullptr;
    sPopulationNode* previous = nullptr;
    cEntity* entity = nullptr;
};

// A circular doubly linked list of nodes from its own named pool.
class cPopulationList {
public:
    // The pool is made once; a second call keeps it, since its nodes may be
    // in use. The name must outlive the list, as literals do.
    void Create(const char* name, uint16_t nodes);
    // Every node unlinked and free again.
    void Reset();

    // Appends a node of the entity at the tail; kNoRandomPedNode when no
    // node is free (or the pool was never made).
    uint8_t Append(cEntity& entity);
    // Unlinks and frees the node of that index when it holds the entity.
    void Remove(const cEntity& entity, uint8_t index);
    bool Holds(const cEntity& entity, uint8_t index) const;

    int32_t Count() const { return mCount; }
    // A list that was never made is not full: it takes nobody, but keeps
    // nobody from being made either.
    bool IsFull() const { return mPool.Capacity() != 0 && mPool.FreeCount() == 0; }
    int32_t FreeNodes() const { return mPool.FreeCount(); }
    cPool& Pool() { return mPool; }
    const cPool& Pool() const { return mPool; }
    // The first registered node, null when empty; the walk ends when next
    // comes back to it.
    sPopulationNode* Head() const { return mHead; }
    // Only the game reset sets the count without touching the nodes.
    void ClearCount() { mCount = 0; }

    // Calls visit(entity) in list order; visit answering false ends the
    // walk. The visit must not register or unregister.
    template <typename Visit>
    void ForEach(Visit visit) const {
        sPopulationNode* node = mHead;
        for (int32_t i = 0; node != nullptr && i < mPool.Capacity(); ++i) {
            sPopulationNode* next = node->next;
            if (node->entity != nullptr && !visit(*node->entity)) return;
            node = next;
            if (node == mHead) return;
        }
    }

private:
    cPool mPool;
    sPopulationNode* mHead = nullptr;
    int32_t mCount = 0;
};

cPopulationList& RandomPedList();
cPopulationList& RandomVehicleList();

// Game start-up: both named pools. A second call keeps them.
void InitPopulationLists();
// Shutdown: every node of both lists free again.
void ResetPopulationPointers();
// Game reset: the random ped list's count becomes 0; the taxi-passenger
// setting of the traffic goes back to 0 with it.
void ResetPopulationCounters();
uint8_t TaxiPassengerSetting();
void SetTaxiPassengerSetting(uint8_t setting);

// A ped that starts to count in the population: a full list first loses
// its lowest-scored ped. The node's index, or kNoRandomPedNode when the
// list stays full (nothing could be removed): the ped then stays
// unregistered.
uint8_t RegisterPed(cPopulationList& list, cPed& ped);
void UnregisterPed(cPopulationList& list, const cPed& ped, uint8_t index);
bool IsPedRegistered(const cPopulationList& list, const cPed& ped, uint8_t index);
// Over the registered peds, skipping those a script holds and, when
// deferred, those already queued for deletion: a ped on foot competes with
// its own removal score, a ped in a vehicle (neither held by a script nor
// the focus entity) with the vehicle's; the focus entity never goes. A
// score of 0 is taken at once. A ped whose tasks are on the stack now (a
// step of its chain runs, or its holder is wrapping its primary task), or
// whose vehicle's are, is never chosen. The chosen ped is destroyed
// (deferred, with its tasks cleared, when deferred). False when there was
// none.
bool RemoveLowestScoredPed(cPopulationList& list, bool deferred);
// The first registered ped in a collective, not held by a script, whose
// current task may be released: its tasks are cleared and it takes its
// default task, which takes it out of the collective.
bool FreeRandomPedForCollective(cPopulationList& list);

// The same for vehicles: a full list first loses its lowest-scored
// non-police vehicle.
uint8_t RegisterVehicle(cPopulationList& list, cVehicle& vehicle);
void UnregisterVehicle(cPopulationList& list, const cVehicle& vehicle, uint8_t index);
// Over the registered vehicles, skipping those queued for deletion (when
// deferred), police-driven ones unless includePolice (which then count at
// least kPoliceRemovalScore), those a script holds, those attached to a
// ped, the focus entity and those whose or whose occupants' tasks are on
// the stack now: the lowest removal score goes, 0 at once. The vehicle is
// destroyed (deferred, with its tasks cleared, when deferred).
inline constexpr uint8_t kPoliceRemovalScore = 210;
bool RemoveLowestScoredVehicle(cPopulationList& list, bool deferred, bool includePolice);
// Whether the vehicle is driven by a police ped (driver type 10).
bool IsPoliceDriven(const cVehicle& vehicle);
// The task heap's way out when it is full: one ambient vehicle (the
// lowest-scored one, its tasks aborted at once, deleted in the frame's
// deletion pass) or, when none can go, one ambient ped in the same way.
// An entity whose tasks are on the stack never goes. False when
// nothing could go.
bool RemoveOneAmbientEntity();
// Free nodes of the random vehicle list minus 4.
int32_t TrafficRoomLeft();
