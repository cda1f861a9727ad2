#pragma once
// Attractors: invisible world entities that draw passing peds to a place
// with up to three user places. What exists so far is what the movers'
// search asks of them - the type, the places and which ped categories may
// use a type; the queue, ring, single and door behaviours come with their
// own code.

#include <array>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"

class cSimpleMover;

// The attractor type of an entity that is no attractor (and of a new one).
inline constexpr int32_t kNoAttractorType = 27;

class cAttractor : public cEntity, public tPooledEntity<kAttractorsPool> {
public:
    using tPooledEntity<kAttractorsPool>::operator new;
    using tPooledEntity<kAttractorsPool>::operator delete;

    static constexpr int32_t kTypeId = 5;
    static constexpr uint8_t kAttractorList = 9;
    static constexpr int32_t kPlaceCount = 3;
    // Class kinds.
    static constexpr int32_t kQueue = 0;
    static constexpr int32_t kRing = 1;
    static constexpr int32_t kSingle = 2;

    cAttractor(int32_t classKind, const sFixedVector& position);

    int32_t GetTypeId() const override { return kTypeId; }
    void Render(const cBaseCam&) override {}

    // Some place is neither reserved nor held by a live user.
    virtual bool HasFreePlace() const;
    // Taken off the centre distance by the movers' search.
    virtual int32_t GetUseRadius() const { return 0; }
    // A door's users still on their way in or out; the population sends a
    // ped through only when none is. An attractor without a door has none.
    virtual int32_t CountLeadingUsers() const { return 0; }
    // Takes the ped through the door and places it there; false when the
    // door cannot take it, as an attractor without a door never can.
    virtual bool UseDoor(cEntity& /*ped*/, bool /*flag*/) { return false; }

    int32_t GetClassKind() const { return mClassKind; }
    int32_t GetType() const { return mType; }
    void SetType(int32_t type) { mType = type; }
    // Category 0 may use every type; categories 1-8 the types the
    // permission table gives them.
    bool MayCategoryUse(int32_t category) const;
    // The first free place gets the ped and its reserved bit; nothing when
    // none is free.
    void ReservePlace(cEntity& ped);

protected:
    // Placed by its maker: until then it lives in no sector.
    explicit cAttractor(int32_t classKind);

private:
    bool IsPlaceFree(int32_t place) const;

    std::array<cWeakRef, kPlaceCount> mUsers;
    int32_t mClassKind;
    int32_t mType = kNoAttractorType;
    uint8_t mReservedBits = 0;
};
static_assert(sizeof(cAttractor) <= kEntityPoolUnits[kAttractorsPool]);

// An attractor whose users stand in a ring about it. A fresh corpse carries
// one, so that passers-by gather round the body; how they stand and what
// they do there comes with the attractors' ring behaviour.
class cRingAttractor : public cAttractor {
public:
    // Attractor types that draw peds to something that happened: a body
    // (21) and two kinds of scene.
    static constexpr int32_t kBodyType = 21;
    static constexpr int32_t kSceneTypes[] = {21, 25, 26};
    // At most this many of those exist at once.
    static constexpr int32_t kSceneLimit = 2;

    static constexpr int32_t kTypeId = 7;

    // radius: the ring's (4.12). The maker places it.
    explicit cRingAttractor(int32_t radius);

    int32_t GetTypeId() const override { return kTypeId; }
    int32_t GetUseRadius() const override { return mRadius; }
    bool IsUsed() const { return mUsed != 0; }
    void SetUsed(bool used) { mUsed = used ? 1 : 0; }

private:
    int32_t mRadius;
    uint8_t mUsed = 0;
};
static_assert(sizeof(cRingAttractor) <= kEntityPoolUnits[kAttractorsPool]);

// The live attractors of the scene types (cRingAttractor::kSceneTypes).
int32_t CountSceneAttractors();


// What the movers' search reads of an attractor it may use.
struct sAttractorCandidate {
    // The attractor's preferred test holds and its mode is not 1.
    bool preferred = false;
    // The search within the near distance only.
    bool shortRange = false;
    // Taken off the centre distance.
    int32_t ownRadius = 0;
};

// True when entity is an attractor that seeker may use for kind (the
// seeker's attractor category): a free place, a type the category may use,
// enabled. The movers test attachment and direction themselves.
bool QueryAttractorCandidate(const cEntity& entity, const cSimpleMover& seeker, int32_t kind,
                             sAttractorCandidate& out);
// The attractor's type; kNoAttractorType for an entity that is none.
int32_t GetAttractorType(const cEntity& attractor);
// The ped an attractor serves now (kind 26), or null.
cEntity* GetAttractorCurrentPed(const cEntity& attractor);
// A random use duration of the kind in seconds.
int32_t GetAttractorUseDuration(int32_t kind);

// The queue attractor a prop brings with it (a stand's customers, a
// cash machine's): queue kind, the prop's attendant (may be null), use
// kind, place and heading. Its queue behaviour comes with the attractors'
// own code; until then none is made and the requests are kept for tests.
struct sQueueAttractorRequest {
    int32_t queueKind = 0;
    cEntity* attendant = nullptr;
    int32_t useKind = 0;
    sFixedVector position{};
    int32_t heading = 0;
};
cAttractor* CreateQueueAttractor(const sQueueAttractorRequest& request);
const sQueueAttractorRequest& LastQueueAttractorRequest();
uint32_t QueueAttractorRequestCount();
