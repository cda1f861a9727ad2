/*
 * Gathers up to 96 movers from four process lists, finds what each of them touches, and only then
 * tells both sides and moves the movers on. A mover is tested either as a sphere swept along this
 * frame's path or as it stands, against candidates from the sector grid that pass group, distance
 * and shape checks. Each contact is first offered to the task lists of both sides, which may
 * cancel their own side, and is then stored with weak references. Delivery and integration wait
 * until the search is over, so the whole search sees positions from before the step.
 */
#include "engine/world/MoverCollisionPass.h"

#include <array>

#include "engine/ai/TaskManager.h"
#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/renderer/Renderer.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/Contact.h"
#include "engine/world/SimpleMover.h"

namespace {

// Peds, projectiles, fires and fountain streams, stingers.
constexpr std::array<uint32_t, 4> kPassLists = {0, 7, 8, 10};
// Candidates are looked for this much beyond the mover's reach.
constexpr int32_t kCandidateMargin = 24576;
// Velocity times 17 / 512, about a thirtieth, gives the path swept in one frame: 40960 (10.0 in
// 4.12) becomes 1360, a third of a unit.
constexpr int32_t kFrameStepFactor = 17;
constexpr int32_t kFrameStepShift = 9;

// One touch waiting for delivery. The references are weak because an OnContact call for an earlier
// entry may remove an entity named in a later one. A side flag of 0 means that side is not told.
struct sPassContact {
    cWeakRef a;
    cWeakRef b;
    sContact contact;
    uint8_t aSide = 0;
    uint8_t bSide = 0;
};

// Which entities each collected mover has looked at (a mover's own index
// and the other collected movers').
class cSeenMatrix {
public:
    // Column is the mover doing the looking, index the one looked at, and both must lie below
    // kMoverPassCapacity as nothing checks them here. With 96 movers a column is two words; index
    // 70 is bit 6 of word 1.
    void Clear() { mBits.fill({}); }
    // True when it was marked already; marks it otherwise.
    bool TestAndMark(int32_t column, int32_t index) {
        uint64_t& word = mBits[static_cast<size_t>(column)][static_cast<size_t>(index / 64)];
        const uint64_t bit = uint64_t{1} << (index % 64);
        const bool seen = (word & bit) != 0;
        word |= bit;
        return seen;
    }

private:
    std::array<std::array<uint64_t, (kMoverPassCapacity + 63) / 64>, kMoverPassCapacity> mBits{};
};

// The vector helpers add and subtract in 64 bits and saturate, so coordinates near the ends of the
// range stick there instead of wrapping to the opposite side.
sFixedVector Sum(const sFixedVector& a, const sFixedVector& b) {
    return {Saturate32(int64_t{a.x} + b.x), Saturate32(int64_t{a.y} + b.y), Saturate32(int64_t{a.z} + b.z)};
}
sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) {
    return {Saturate32(int64_t{a.x} - b.x), Saturate32(int64_t{a.y} - b.y), Saturate32(int64_t{a.z} - b.z)};
}
// n is a 4.12 direction, so the product is shifted back once: a component of 4096 with length 2048
// gives 2048. The product is 64 bits wide, and the shift rounds negative values down.
sFixedVector Along(const sShortVector& n, int64_t length) {
    return {static_cast<int32_t>((n.x * length) >> kFixedShift), static_cast<int32_t>((n.y * length) >> kFixedShift),
            static_cast<int32_t>((n.z * length) >> kFixedShift)};
}

// What the tests need of a mover, read once so that the getters are not called again for each
// candidate. The box cases still go through the mover pointer for matrix and half extents.
struct sMoverShape {
    cSimpleMover* mover;
    sFixedVector centre;
    int32_t radius;
    uint16_t flags;
    uint16_t groups;
};

// The contact of a mover swept along start -> end against another.
bool SweptContact(const sMoverShape& a, const sFixedVector& end, const sMoverShape& b, sContact& out) {
    // The moving side counts as a sphere of its radius here, whatever its own shape is. Only the
    // other side's shape selects the test, and a shape that is neither box nor sphere gives no
    // contact.
    sSweepHit hit;
    if (b.mover->CollisionShape() == cSimpleMover::kShapeBox) {
        if (!SphereVsOrientedBoxSweep(a.centre, end, a.radius, b.mover->GetCentredMatrix(), b.mover->GetHalfExtents(),
                                      hit)) {
            return false;
        }
    } else if (b.mover->CollisionShape() == cSimpleMover::kShapeSphere) {
        // Adding the two radii turns the test into a point moving against one larger sphere.
        if (!SphereVsSphereSweep(a.centre, end, b.centre, Saturate32(int64_t{a.radius} + b.radius), hit)) return false;
    } else {
        return false;
    }
    // The fraction is 4.12 of the path, so 2048 puts the centre halfway between start and end. The
    // depth in out is not written on this route.
    const sFixedVector travelled = Difference(end, a.centre);
    const sFixedVector at{static_cast<int32_t>(a.centre.x + ((int64_t{travelled.x} * hit.fraction) >> kFixedShift)),
                          static_cast<int32_t>(a.centre.y + ((int64_t{travelled.y} * hit.fraction) >> kFixedShift)),
                          static_cast<int32_t>(a.centre.z + ((int64_t{travelled.z} * hit.fraction) >> kFixedShift))};
    // The sphere test reports where the mover's centre was at the touch; the
    // contact is the point of B's surface it touched, so that the normal
    // below points from B towards the mover.
    if (b.mover->CollisionShape() == cSimpleMover::kShapeSphere) {
        hit.point = Sum(b.centre, Along(UnitVector(Difference(at, b.centre)), b.radius));
    }
    out.point = hit.point;
    out.fraction = static_cast<int16_t>(hit.fraction);
    out.normal = UnitVector(Difference(at, hit.point));
    return true;
}

// The contact of two movers standing where they are.
bool StandingContact(const sMoverShape& a, const sMoverShape& b, sContact& out) {
    // The bounding spheres reject most pairs cheaply before any box test. The comparison is >=, so
    // spheres that merely touch are not in contact.
    const int64_t reach = int64_t{a.radius} + b.radius;
    if (DistanceSquared(a.centre, b.centre) >= reach * reach) return false;
    const uint8_t shapeA = a.mover->CollisionShape();
    const uint8_t shapeB = b.mover->CollisionShape();
    sOverlapHit hit;
    if (shapeA == cSimpleMover::kShapeSphere && shapeB == cSimpleMover::kShapeSphere) {
        const sFixedVector between = Difference(a.centre, b.centre);
        // Coinciding centres give no direction to push along, so the normal stays zero and the
        // depth is the full sum of the radii.
        if (between.x == 0 && between.y == 0 && between.z == 0) {
            out.normal = {0, 0, 0};
            out.point = a.centre;
            out.depth = static_cast<int32_t>(reach);
            return true;
        }
        out.normal = UnitVector(between);
        // Midway between the two surfaces along the line of the centres.
        const sFixedVector surfaceA = Difference(a.centre, Along(out.normal, a.radius));
        const sFixedVector surfaceB = Sum(b.centre, Along(out.normal, b.radius));
        out.point = {static_cast<int32_t>((int64_t{surfaceA.x} + surfaceB.x) / 2),
                     static_cast<int32_t>((int64_t{surfaceA.y} + surfaceB.y) / 2),
                     static_cast<int32_t>((int64_t{surfaceA.z} + surfaceB.z) / 2)};
        // Depth is how far the spheres overlap. With A at x = 5120, radius 4096, and B at 0,
        // radius 2048, reach is 6144 and depth 1024; the surfaces lie at 1024 and 2048, so the
        // point is at 1536.
        out.depth = static_cast<int32_t>(reach - static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(between)))));
        return true;
    }
    if (shapeA == cSimpleMover::kShapeBox && shapeB == cSimpleMover::kShapeBox) {
        const sFixedVector half = a.mover->GetHalfExtents();
        const sFixedVector doubled{Saturate32(int64_t{half.x} * 2), Saturate32(int64_t{half.y} * 2),
                                   Saturate32(int64_t{half.z} * 2)};
        // Seeded from out, so that if the box test leaves the normal alone, the copy at the end
        // hands the caller's value back unchanged.
        hit.normal = out.normal;
        if (!OrientedBoxVsOrientedBox(a.mover->GetCentredMatrix(), doubled, b.mover->GetCentredMatrix(),
                                      b.mover->GetHalfExtents(), hit)) {
            return false;
        }
    } else if (shapeA == cSimpleMover::kShapeBox && shapeB == cSimpleMover::kShapeSphere) {
        if (!SphereVsOrientedBox(b.centre, b.radius, a.mover->GetCentredMatrix(), a.mover->GetHalfExtents(), hit)) {
            return false;
        }
    } else if (shapeA == cSimpleMover::kShapeSphere && shapeB == cSimpleMover::kShapeBox) {
        if (!SphereVsOrientedBox(a.centre, a.radius, b.mover->GetCentredMatrix(), b.mover->GetHalfExtents(), hit)) {
            return false;
        }
    } else {
        return false;
    }
    out.point = hit.point;
    out.normal = hit.normal;
    out.depth = hit.depth;
    return true;
}

// A task holder that listens for contacts may cancel its side.
void OfferToTasks(cSimpleMover& mover, cSimpleMover& other, const sContact& contact, uint8_t& side) {
    // A side that is already off is not offered. Without a task list, or with one that does not
    // listen, the side keeps its value.
    if (side == 0) return;
    cTaskManager* tasks = mover.GetTaskList();
    if (tasks == nullptr || !tasks->ListensForContacts()) return;
    tasks->BroadcastCollision(other, contact, side);
}

}  // namespace

void RunMoverCollisionPass() {
    // Leaving here also skips the integration at the end, so the collected kinds of mover stand
    // still while the view is suppressed.
    if (Renderer().IsWorldViewSuppressed()) return;

    std::array<cWeakRef, kMoverPassCapacity> collected;
    int32_t count = 0;
    cProcessLists& lists = ProcessLists();
    // Once 96 movers are held, the rest are neither tested as the looking side nor integrated
    // here. List order therefore decides who is left out, list 10 first.
    for (const uint32_t list : kPassLists) {
        const cListLink<cProcess>& head = lists.EntityList(list);
        for (const cListLink<cProcess>* link = head.mNext; link != &head && count < kMoverPassCapacity;
             link = link->mNext) {
            auto* mover = EntityCast<cSimpleMover>(const_cast<cListLink<cProcess>*>(link)->Object());
            if (mover == nullptr) continue;
            mover->SetCollisionIndex(static_cast<uint8_t>(count));
            mover->SetBumped(false);
            collected[static_cast<size_t>(count++)].Assign(mover);
        }
    }

    cSeenMatrix seen;
    seen.Clear();
    std::array<sPassContact, kMoverContactCapacity> contacts;
    int32_t stored = 0;
    // Whether a candidate is one of the collected movers, and which.
    const auto collectedIndex = [&](const cSimpleMover& mover) {
        // An entity outside this frame's collection may carry an index from elsewhere, so the
        // index counts only if that slot really refers to this mover.
        const int32_t index = mover.CollisionIndex();
        return index < count && collected[static_cast<size_t>(index)].Target() == &mover ? index : -1;
    };

    for (int32_t m = 0; m < count; ++m) {
        auto* mover = collected[static_cast<size_t>(m)].Get<cSimpleMover>();
        if (mover == nullptr) continue;
        seen.TestAndMark(m, m);
        // A mover skipped here can still be found as another's candidate if it is collidable, and
        // it is still integrated at the end.
        if (!mover->ShouldRunHeavyUpdate() || !mover->IsCollidable()) continue;

        const sMoverShape a{mover, mover->GetCentre(), mover->GetRadius(), mover->GetEffectiveCollisionFlags(),
                            mover->CollisionGroups()};
        const bool swept = mover->UsesSweptCollision();
        sFixedVector end = a.centre;
        int64_t sweep = 0;
        if (swept) {
            const sFixedVector& v = mover->GetVelocity();
            const sFixedVector step{static_cast<int32_t>((int64_t{v.x} * kFrameStepFactor) >> kFrameStepShift),
                                    static_cast<int32_t>((int64_t{v.y} * kFrameStepFactor) >> kFrameStepShift),
                                    static_cast<int32_t>((int64_t{v.z} * kFrameStepFactor) >> kFrameStepShift)};
            end = Sum(a.centre, step);
            sweep = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(step))));
        }
        // The search radius covers the body, its path and the margin: radius 2048 with a step of
        // 1360 gives 2048 + 1360 + 24576 = 27984. The other mover's radius is not added, so the
        // margin has to make up for it.
        const int32_t reach = Saturate32(int64_t{a.radius} + sweep + kCandidateMargin);
        const sFixedVector& at = mover->GetPosition();

        cSectorEntityIterator candidates;
        for (cEntity* entity = candidates.Begin(at, reach, mover->CollisionMask()); entity != nullptr;
             entity = candidates.Next()) {
            if (entity == mover || !entity->IsCollidable()) continue;
            auto* other = EntityCast<cSimpleMover>(entity);
            if (other == nullptr) continue;
            const uint16_t otherFlags = other->GetEffectiveCollisionFlags();
            // One direction is enough for the pair to go on: either the mover's flags accept the
            // other's groups, or the other's flags accept the mover's.
            if (!(other->CollisionGroups() & a.flags) && !(a.groups & otherFlags)) continue;
            if (!other->IsPhysical()) {
                const int32_t index = collectedIndex(*other);
                // The mark holds for mover m's turn only; when the other collected mover has its
                // turn, it looks at m afresh.
                if (index >= 0 && seen.TestAndMark(m, index)) continue;
            }
            if (DistanceSquared(at, other->GetPosition()) > int64_t{reach} * reach) continue;

            const sMoverShape b{other, other->GetCentre(), other->GetRadius(), otherFlags, other->CollisionGroups()};
            sPassContact pass;
            if (swept ? !SweptContact(a, end, b, pass.contact) : !StandingContact(a, b, pass.contact)) continue;
            // The mover's side starts on whichever direction let the pair through, while the other
            // is told only if its own flags accept the mover's groups.
            pass.aSide = 1;
            pass.bSide = (otherFlags & a.groups) != 0 ? 1 : 0;
            OfferToTasks(*mover, *other, pass.contact, pass.aSide);
            OfferToTasks(*other, *mover, pass.contact, pass.bSide);
            // A contact both sides cancelled takes no slot. When the store is full the search goes
            // on, so tasks still hear of contacts that will not be delivered.
            if ((pass.aSide || pass.bSide) && stored < kMoverContactCapacity) {
                pass.a.Assign(mover);
                pass.b.Assign(other);
                contacts[static_cast<size_t>(stored++)] = pass;
            }
        }
    }

    // Both sides get the same point and normal; the entity names the other.
    for (int32_t i = 0; i < stored; ++i) {
        sPassContact& pass = contacts[static_cast<size_t>(i)];
        if (pass.aSide) {
            // Resolved and checked again for each side, because an earlier OnContact, even the one
            // for side a of this same entry, may have deleted the entity or made it uncollidable.
            if (auto* a = pass.a.Get<cSimpleMover>(); a != nullptr && a->IsCollidable()) {
                pass.contact.other = pass.b;
                a->OnContact(pass.contact);
            }
        }
        if (pass.bSide) {
            if (auto* b = pass.b.Get<cSimpleMover>(); b != nullptr && b->IsCollidable()) {
                pass.contact.other = pass.a;
                b->OnContact(pass.contact);
            }
        }
    }

    // Runs after delivery, so velocities changed in OnContact already count for this step. Movers
    // deleted meanwhile resolve to null and are passed over.
    for (int32_t m = 0; m < count; ++m) {
        if (auto* mover = collected[static_cast<size_t>(m)].Get<cSimpleMover>()) mover->Integrate(kFixedOne);
    }
}
