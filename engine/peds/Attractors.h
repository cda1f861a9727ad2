#pragma once
// Attractors: invisible world entities that draw passing peds to a place
// with up to three user places. A ped reserves a place, walks to its
// position, faces its heading, uses it for a time its type gives and lets
// it go again. The base keeps the places, the type and its permissions; the
// queue, ring, single spot and door add where their users stand
// (QueueAttractor.h, RingAttractor.h, DoorAttractor.h).

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/FrameTimer.h"
#include "engine/world/EntityPools.h"

class cSimpleMover;

// The attractor type of an entity that is no attractor (and of a new one).
inline constexpr int32_t kNoAttractorType = 27;
// Types 0-27 have a permission row; a script may set others.
inline constexpr int32_t kAttractorTypeCount = 28;

// The heading a user takes at its place, and whether one was given.
struct sUseHeading {
    int16_t heading = 0;
    uint8_t valid = 0;
};

class cAttractor : public cEntity, public tPooledEntity<kAttractorsPool> {
public:
    using tPooledEntity<kAttractorsPool>::operator new;
    using tPooledEntity<kAttractorsPool>::operator delete;

    static constexpr int32_t kTypeId = 5;
    static constexpr uint8_t kAttractorList = 9;
    static constexpr int32_t kPlaceCount = 3;
    // GetUserPlace of a ped that holds none.
    static constexpr int32_t kNoPlace = 3;
    // Class kinds.
    static constexpr int32_t kQueue = 0;
    static constexpr int32_t kRing = 1;
    static constexpr int32_t kSingle = 2;
    // Set on attractors placed from the sector data.
    static constexpr uint16_t kProofSectorPlaced = 1u << 8;

    cAttractor(int32_t classKind, const sFixedVector& position);
    // Releases every user it still holds and lets go of the gathering count.
    ~cAttractor() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Render(const cBaseCam&) override {}

    // Some place is neither reserved nor held by a live user.
    virtual bool HasFreePlace() const;
    // Clears the ped's place with its reserved and using bits.
    virtual void ReleaseUser(cEntity& ped);
    // Where the user of place should stand; ped may be null.
    virtual sFixedVector GetUsePosition(int32_t place, const cEntity* ped) const;
    virtual bool IsClosed() const { return false; }
    // Whether the user of place, standing at position, is using it now.
    virtual bool IsUserUsing(int32_t place, const sFixedVector& position) const;
    virtual void GetUseHeading(const cEntity* ped, sUseHeading& out) const;
    // Taken off the centre distance by the movers' search.
    virtual int32_t GetUseRadius() const { return 0; }
    virtual cEntity* GetPartner() const { return nullptr; }

    int32_t GetType() const { return mType; }
    // Stores the type; types 21, 25 and 26 are counted while they gather.
    void SetType(int32_t type);
    bool IsType22() const { return mType == 22; }
    // Category 0 may use every type; categories 1-8 the types their
    // permission rows give them; no other category, and no category but 0
    // for a type without a row.
    bool MayCategoryUse(int32_t category) const;

    // The first free place gets the ped and its reserved bit; nothing when
    // none is free.
    void ReservePlace(cEntity& ped);
    // Sets or clears the using bit of every place the ped holds.
    void SetUserUsing(const cEntity& ped, bool on);
    // 0, 1 or 2, or kNoPlace.
    int32_t GetUserPlace(const cEntity& ped) const;
    // The live users in places 0, 1, 2 up to the first empty place.
    int32_t CountLeadingUsers() const;
    bool HasNoReservation() const { return mReservedBits == 0; }
    cEntity* User(int32_t place) const;
    bool IsPlaceReserved(int32_t place) const { return (mReservedBits & 1u << place) != 0; }
    bool IsPlaceUsing(int32_t place) const { return (mUsingBits & 1u << place) != 0; }

    // The used flag holds until the next update after the use timer ran out.
    void MarkUsed();
    bool IsMarkedUsed() const { return mUsed != 0; }

protected:
    // Placed by its maker: until then it lives in no sector.
    explicit cAttractor(int32_t classKind);

    bool IsPlaceFree(int32_t place) const;
    // Moves the user and reserved bit of place from into place to.
    void MovePlace(int32_t from, int32_t to);
    // Lets every user go without the subclasses' reactions (destruction).
    void ReleaseAllUsers();

private:
    std::array<cWeakRef, kPlaceCount> mUsers;
    sFrameTimer mUseTimer;
    int32_t mType = kNoAttractorType;
    uint8_t mUsingBits = 0;
    uint8_t mReservedBits = 0;
    uint8_t mUsed = 0;
    // Whether this attractor is in the gathering count.
    uint8_t mGathering = 0;
};
static_assert(sizeof(cAttractor) <= kEntityPoolUnits[kAttractorsPool]);

// Types 21, 25 and 26: a body, a scene, a group forming.
bool IsGatheringAttractorType(int32_t type);
// The attractors of those types that exist.
int32_t GatheringAttractorCount();
// Run-time makers of a type-21 ring stop at this many.
inline constexpr int32_t kGatheringLimit = 2;

// A random stay at an attractor of the type, in seconds (stream 16A).
int32_t GetUseDuration(int32_t type);

// The class the type builds (the attractor keeps type 27 until its maker
// sets one), from the attractors pool while it has at least 3 free
// elements; none otherwise, and none for a type without a class.
cAttractor* CreateAttractorOfType(int32_t type);
// Gives back the storage of an attractor whose construction failed.
void ReleaseAttractorStorage(void* storage);

// The attractor block of a sector that has just loaded: a count and that
// many records of 16 bytes (x, y, z, heading, type, one more byte). A block
// whose records do not fit it is refused and logged; a record where an
// attractor already stands is skipped, and one whose type has no class
// makes nothing. False when the block is refused.
inline constexpr uint32_t kAttractorHeaderBytes = 4;
inline constexpr uint32_t kAttractorRecordBytes = 16;
bool PlaceSectorAttractors(std::span<const uint8_t> block, uint8_t playerIndex);

// What the movers' search reads of an attractor it may use.
struct sAttractorCandidate {
    // The attractor's preferred test holds and its mode is not 1.
    bool preferred = false;
    // The search within the near distance only.
    bool shortRange = false;
    // Taken off the centre distance.
    int32_t ownRadius = 0;
};

// True when entity is an attractor that seeker may use with its attractor
// category: a free place, a type the category may use, enabled. The movers
// test attachment and direction themselves.
bool QueryAttractorCandidate(const cEntity& entity, const cSimpleMover& seeker, int32_t category,
                             sAttractorCandidate& out);
// The attractor's type; kNoAttractorType for an entity that is none.
int32_t GetAttractorType(const cEntity& attractor);
// The ped an attractor gathers round: a ring's centre entity, or null.
cEntity* GetAttractorCurrentPed(const cEntity& attractor);
