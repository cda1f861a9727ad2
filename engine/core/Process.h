#pragma once
// The base of everything the process lists update each frame: every world
// entity and the HUD objects that update like entities. A process is a
// weak-pointer target, sits in at most one process list at a time, and
// answers a class type id that the program's kind tests compare.

#include <cstdint>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cProcess : public cListNode<cProcess, cWeakPtrTarget> {
public:
    cProcess();
    cProcess(const cProcess&) = delete;
    cProcess& operator=(const cProcess&) = delete;
    // The clean-up every derived destructor runs: out of its list; the weak
    // proxy is let go by cWeakPtrTarget.
    ~cProcess() override;

    virtual int32_t GetTypeId() const { return 0; }
    // Takes the process out of the world right before the process lists
    // delete it.
    virtual void Remove() = 0;
    // The per-frame update (entities: on their due frames).
    virtual void Process() {}
    // The process was taken out of its process list.
    virtual void OnUnlisted() {}

    bool IsListed() const { return mNext != nullptr; }
    int32_t CachedTypeId() const { return mCachedTypeId; }
    void SetCachedTypeId(int32_t id) { mCachedTypeId = id; }

private:
    int32_t mCachedTypeId = -1;
};

// Kind tests over class type ids.
constexpr bool IsEntityTypeId(int32_t id) { return id >= 4 && id <= 80; }
constexpr bool IsVehicleTypeId(int32_t id) { return id >= 40 && id <= 52; }
constexpr bool IsPedTypeId(int32_t id) { return id == 53 || id == 54; }
constexpr bool IsMoverTypeId(int32_t id) { return id >= 18 && id <= 54; }
constexpr bool IsPlayerTypeId(int32_t id) { return id == 54; }
constexpr bool IsDynamicPropTypeId(int32_t id) { return id >= 35 && id <= 39; }
constexpr bool IsBoatTypeId(int32_t id) { return id >= 41 && id <= 43; }
constexpr bool IsParticleEmitterTypeId(int32_t id) { return id >= 59 && id <= 79; }
constexpr bool IsPickupTypeId(int32_t id) { return id == 80; }
