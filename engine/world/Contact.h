#pragma once
// The contact record that every collision query fills and every contact
// event hands over, and the query object that collects them: a hit array
// that grows on demand, plus the box a segment test hit last.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/CollisionData.h"

class cEntity;

struct sContact {
    // Surface kinds.
    static constexpr uint16_t kSurfaceSolid = 0;
    static constexpr uint16_t kSurfaceWater = 2;

    // Empty for static geometry and the world body.
    cWeakRef other;
    sFixedVector point{};
    // Unit, 4.12, from the obstacle towards the body.
    sShortVector normal{};
    // Along the query, or the time of impact within a sub-step (4.12).
    int16_t fraction = 0;
    int32_t normalSpeed = 0;
    int32_t depth = 0;
    // Given to the receiving body: the impulse of the contact.
    sFixedVector force{};
    // The contact was hard enough to count as a hit, and it came on the
    // body's side rather than its front or back.
    uint8_t hardHit = 0;
    uint8_t side = 0;
    uint8_t inWater = 0;
    uint8_t otherIsWorldBody = 0;
    uint16_t surface = kSurfaceSolid;
};

// Query flags: one word shared by every world query and by the movers'
// collision flags and groups.
namespace collision {
inline constexpr uint32_t kDummyPhysicals = 1u << 0;
inline constexpr uint32_t kPeds = 1u << 1;
inline constexpr uint32_t kDynamicProps = 1u << 2;
inline constexpr uint32_t kVehicles = 1u << 3;
inline constexpr uint32_t kProjectiles = 1u << 4;
inline constexpr uint32_t kFires = 1u << 5;
inline constexpr uint32_t kStingers = 1u << 6;
inline constexpr uint32_t kEntityClasses = 0x7F;
inline constexpr uint32_t kMeshes = 0x100;
inline constexpr uint32_t kBoxes = 0x200;
inline constexpr uint32_t kCylinders = 0x400;
inline constexpr uint32_t kGround = 0x800;
inline constexpr uint32_t kWorldGeometry = 0xF00;
// Boxes whose flag bit 2 is set are left out.
inline constexpr uint32_t kSkipFlaggedBoxes = 0x1000;
// Segment test: the per-cell box pre-pass. Sweep: the first box hit ends
// the static part without a result.
inline constexpr uint32_t kBoxPrePass = 0x2000;
// Segment test only: only the nearest hit is kept.
inline constexpr uint32_t kNearestOnly = 1u << 30;
inline constexpr uint32_t kStopAtFirst = 1u << 31;

// The process lists the entity classes of a flag word select (the movers'
// collision mask): dummy physicals 3 and 5, peds 0, dynamic props 1,
// vehicles 4 and 5, projectiles 7, fires and fountain streams 8,
// stingers 10. Higher flag bits contribute nothing.
constexpr uint16_t ProcessListMask(uint32_t flags) {
    uint16_t mask = 0;
    if (flags & kDummyPhysicals) mask |= 0x28;
    if (flags & kPeds) mask |= 0x01;
    if (flags & kDynamicProps) mask |= 0x02;
    if (flags & kVehicles) mask |= 0x30;
    if (flags & kProjectiles) mask |= 0x80;
    if (flags & kFires) mask |= 0x100;
    if (flags & kStingers) mask |= 0x400;
    return mask;
}
}  // namespace collision

// A growable array of hits with the count of the last query, and the box
// record last hit by a segment test. Callers own their queries; a query
// never shrinks and allocates only when an append finds it full.
class sCollisionQuery {
public:
    explicit sCollisionQuery(uint32_t capacity = kDefaultCapacity);
    sCollisionQuery(const sCollisionQuery&) = delete;
    sCollisionQuery& operator=(const sCollisionQuery&) = delete;

    static constexpr uint32_t kDefaultCapacity = 20;

    // Every query starts here.
    void Clear() { mCount = 0; }
    // A full array is replaced by one of twice the capacity first.
    sContact& Append();

    uint32_t Count() const { return mCount; }
    uint32_t Capacity() const { return mCapacity; }
    const sContact& Hit(uint32_t index) const { return mHits[index]; }

    // The box the last segment test hit last (other queries leave it);
    // null when that test hit none.
    const sBoxRecord* LastBox() const { return mHasLastBox ? &mLastBox : nullptr; }
    void SetLastBox(const sBoxRecord& box) {
        mLastBox = box;
        mHasLastBox = true;
    }
    // A segment test forgets the box of the one before.
    void ClearLastBox() { mHasLastBox = false; }

private:
    std::unique_ptr<sContact[]> mHits;
    uint32_t mCapacity;
    uint32_t mCount = 0;
    sBoxRecord mLastBox{};
    bool mHasLastBox = false;
};

// The query made at start-up that the queries' own ground probes use.
sCollisionQuery& GlobalCollisionQuery();

// The filter of the sphere test and the sweep: may refuse a candidate
// entity.
class cCollisionTestPredicate {
public:
    virtual ~cCollisionTestPredicate() = default;
    virtual bool Accept(cEntity& entity) = 0;
};

// Told of each entity the sphere test hits.
class cCollisionCallBack {
public:
    virtual ~cCollisionCallBack() = default;
    virtual void OnHit(cEntity& entity) = 0;
};
