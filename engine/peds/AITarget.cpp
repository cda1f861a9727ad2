/*
 * Works out where a ped or vehicle is heading and whether it has got there. A setter writes the
 * source into the shared slots a, b and value, and bits in flags say how to read them. GetPosition
 * checks IsValid before it hands over to LinkPosition or EntityPosition, which rely on that check.
 * IsReached measures the flat distance to the position and, for vehicles, asks DrovePast whether
 * the target was passed. A frame stamp in flags keeps that second test to one run a frame, so
 * changing the target empties the stamp.
 */
#include "engine/peds/AITarget.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Process.h"
#include "engine/foundation/Intercept.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr uint16_t Stamp(uint32_t stamp) { return static_cast<uint16_t>(stamp << sAITarget::kStampShift); }
// The remainder tells a frame from the nine before it: frame 23 gives stamp 3.
uint16_t FrameStamp() { return Stamp(FrameCounter() % 10); }

// Lanes, the governing end and the cached pass-by answer survive a change
// of target; so does bit 15.
constexpr uint16_t kKeptBySetters = sAITarget::kLaneMask | sAITarget::kFlagGovernedByB | sAITarget::kFlagPassedBy |
                                    sAITarget::kFlagKept;

// The product is formed in 64 bits, so a large coordinate does not overflow before the shift. The
// shift rounds down, not towards zero: -1 times 2048 gives -1.
int32_t Scaled(int64_t value, int32_t by) { return static_cast<int32_t>((value * by) >> kFixedShift); }

// v moved by length along the 4.12 axis.
void AddAlong(sFixedVector& v, const sShortVector& axis, int32_t length) {
    v.x += Scaled(axis.x, length);
    v.y += Scaled(axis.y, length);
    v.z += Scaled(axis.z, length);
}

int64_t Dot(const sShortVector& a, const sShortVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

int64_t Dot(const sFixedVector& a, const sShortVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

const cSimpleMover* AsMover(const cEntity& entity) {
    return IsMoverTypeId(entity.GetTypeId()) ? dynamic_cast<const cSimpleMover*>(&entity) : nullptr;
}

// Lead times, 4.12 seconds, for a chaser closing on a mover.
constexpr int32_t kLeadBehindSameWay = 8192;
constexpr int32_t kLeadAheadOncoming = 4096;
constexpr int32_t kLeadAhead = 10240;

// Arrival radius for vehicles beyond the mover's own reach.
constexpr int32_t kVehicleSlowSpeed = 122880;
constexpr int32_t kVehicleSlowMargin = 12288;
constexpr int32_t kVehicleFastMargin = 4096;
constexpr int32_t kPassByMinDistance = 81920;

}  // namespace

sAITarget::sAITarget() : flags(FrameStamp()) {}

// Bits outside keep are dropped and the stamp is emptied, so the next IsReached tests the new
// target afresh. fraction goes to 0 here, so SetLink must store its own after this call.
void sAITarget::Reset(uint16_t kind, uint16_t keep) {
    flags = static_cast<uint16_t>((flags & keep) | kind | Stamp(kStampNone));
    fraction = 0;
}

void sAITarget::Clear() {
    entity.Assign(nullptr);
    a = 0;
    value = 0;
    fraction = 0;
    flags = static_cast<uint16_t>((flags & (kFlagPassedBy | kFlagKept)) | Stamp(kStampNone));
}

void sAITarget::SetPosition(int32_t x, int32_t y, int32_t z) {
    entity.Assign(nullptr);
    a = static_cast<uint32_t>(x);
    b = static_cast<uint32_t>(y);
    value = z;
    Reset(kFlagPosition | kFlagZ, kKeptBySetters);
}

void sAITarget::SetPosition2DWithRadius(int32_t x, int32_t y, int32_t radius) {
    entity.Assign(nullptr);
    a = static_cast<uint32_t>(x);
    b = static_cast<uint32_t>(y);
    value = radius;
    Reset(kFlagRadius | kFlagPosition, kKeptBySetters);
}

void sAITarget::SetEntity(cEntity* target) {
    entity.Assign(target);
    a = b = 0;
    value = 0;
    Reset(kFlagEntity, kKeptBySetters);
}

void sAITarget::SetEntityWithRadius(cEntity* target, int32_t radius) {
    entity.Assign(target);
    a = b = 0;
    value = radius;
    Reset(kFlagRadius | kFlagEntity, kKeptBySetters);
}

void sAITarget::SetEntityOffset(cEntity* target, int32_t x, int32_t y, int32_t z) {
    entity.Assign(target);
    a = static_cast<uint32_t>(x);
    b = static_cast<uint32_t>(y);
    value = z;
    Reset(kFlagPosition | kFlagZ | kFlagEntity, kKeptBySetters);
}

void sAITarget::SetEntityOffset2DWithRadius(cEntity* target, int32_t x, int32_t y, int32_t radius) {
    entity.Assign(target);
    a = static_cast<uint32_t>(x);
    b = static_cast<uint32_t>(y);
    value = radius;
    Reset(kFlagRadius | kFlagPosition | kFlagEntity, kKeptBySetters);
}

void sAITarget::SetAtNode(AINodeRef node, int32_t radius) {
    entity.Assign(nullptr);
    a = b = node;
    value = radius;
    Reset(kFlagRadius | kFlagOnLink, kKeptBySetters & ~kFlagGovernedByB);
}

// value is one slot for either a height or a radius. With kFlagRadius set, GetPosition reads a
// point's height as 0 and EntityPosition leaves out the upward offset; ClearRadius does not bring
// an earlier height back.
void sAITarget::SetRadius(int32_t radius) {
    value = radius;
    flags = static_cast<uint16_t>((flags & ~kStampMask) | kFlagRadius | Stamp(kStampNone));
}

void sAITarget::ClearRadius() {
    value = 0;
    flags = static_cast<uint16_t>((flags & ~(kStampMask | kFlagRadius)) | Stamp(kStampNone));
}

// value is not touched, so the public setters fill it themselves. Reset clears the governing bit
// before ChooseGoverningEnd runs, which can only set it.
void sAITarget::SetLink(AINodeRef from, AINodeRef to, int32_t& linkFraction, uint16_t kind, bool directionRule) {
    entity.Assign(nullptr);
    a = from;
    b = to;
    // Without the rule, node a's description governs.
    Reset(kind, kKeptBySetters & ~kFlagGovernedByB);
    // Fractions off the link are held at its ends.
    fraction = static_cast<uint16_t>(std::clamp(linkFraction, 0, kFixedOne) * kFractionScale / kFixedOne);
    // The caller's own variable is changed: it comes back multiplied by kFractionScale, saturated
    // but not held to the link, and is no longer a 4.12 fraction.
    linkFraction = Saturate32(int64_t{linkFraction} * kFractionScale);
    if (directionRule) ChooseGoverningEnd();
}

void sAITarget::SetOnLink(AINodeRef from, AINodeRef to, int32_t& linkFraction) {
    value = 0;
    SetLink(from, to, linkFraction, kFlagOnLink, NodeRefSource(to) == kNodeSourceStatic);
}

void sAITarget::SetOnLinkWithRadius(AINodeRef from, AINodeRef to, int32_t& linkFraction, int32_t radius) {
    value = radius;
    SetLink(from, to, linkFraction, kFlagRadius | kFlagOnLink, NodeRefSource(to) == kNodeSourceStatic);
}

void sAITarget::SetOnLinkInLane(AINodeRef from, AINodeRef to, int32_t& linkFraction, uint32_t lane) {
    value = 0;
    SetLink(from, to, linkFraction, kFlagOnLink | kFlagLane, true);
    // Reset keeps the old lane bits, so they are masked out before the new lane goes in; otherwise
    // lane 1 written over lane 2 would read as 3.
    flags = static_cast<uint16_t>((flags & ~kLaneMask) | ((lane << kLaneShift) & kLaneMask));
}

void sAITarget::SetOnLinkInLaneWithRadius(AINodeRef from, AINodeRef to, int32_t& linkFraction, uint32_t lane,
                                          int32_t radius) {
    value = radius;
    SetLink(from, to, linkFraction, kFlagRadius | kFlagOnLink | kFlagLane, true);
    flags = static_cast<uint16_t>((flags & ~kLaneMask) | ((lane << kLaneShift) & kLaneMask));
}

void sAITarget::ChooseGoverningEnd() {
    // A marked end gives way to an unmarked one; otherwise the narrower
    // road's lanes hold.
    sLinkInfo infoA{};
    sLinkInfo infoB{};
    // When either end has no link description the bit stays clear and node a governs, as it does
    // for equal widths.
    if (!GetNodeLinkInfo(a, infoA) || !GetNodeLinkInfo(b, infoB)) return;
    bool governedByB = false;
    if (infoA.marked != infoB.marked) {
        governedByB = infoB.marked == 0;
    } else {
        governedByB = infoB.totalWidth < infoA.totalWidth;
    }
    if (governedByB) flags |= kFlagGovernedByB;
}

bool sAITarget::IsValid() const {
    if (Kind() == 0) return false;
    if ((flags & kFlagEntity) && entity.Target() == nullptr) return false;
    if (!(flags & kFlagOnLink)) return true;
    // A reference into an array that no longer holds it is not there either.
    return IsNodeRefLoaded(a) && IsNodeRefLoaded(b) && ResolveNodeRef(a) != nullptr && ResolveNodeRef(b) != nullptr;
}

// Only peds can fail the flag tests. A target without an entity, or with an entity of another
// type, passes; an entity that is gone fails. needAlive asks for bit 0 of the ped's flags,
// needActive for bit 1.
bool sAITarget::IsEntityTargetUsable(bool needAlive, bool needActive) const {
    if (!(flags & kFlagEntity)) return true;
    const auto* target = entity.Get<cEntity>();
    if (target == nullptr) return false;
    if (!IsPedTypeId(target->GetTypeId())) return true;
    const auto* ped = dynamic_cast<const cPed*>(target);
    if (ped == nullptr) return true;
    if (needAlive && !(ped->PedFlags() & 1u)) return false;
    return !(needActive && !(ped->PedFlags() & 2u));
}

bool sAITarget::GetLinkInfo(sLinkInfo& info) const {
    if (!(flags & kFlagOnLink)) return false;
    return GetNodeLinkInfo((flags & kFlagGovernedByB) ? b : a, info);
}

sFixedVector sAITarget::GetPosition(const cEntity* chaser, int32_t jitterSeed) const {
    // An invalid target answers the world origin, which looks like a real place; ask IsValid where
    // the difference matters.
    if (!IsValid()) return {0, 0, 0};
    if (flags & kFlagOnLink) return LinkPosition(jitterSeed);
    if (flags & kFlagEntity) return EntityPosition(*entity.Get<cEntity>(), chaser);
    return {static_cast<int32_t>(a), static_cast<int32_t>(b), (flags & kFlagRadius) ? 0 : value};
}

sFixedVector sAITarget::LinkPosition(int32_t jitterSeed) const {
    const sFixedVector from = GetNodePosition(*ResolveNodeRef(a));
    if (NodeRefsEqual(a, b)) return from;
    const sFixedVector to = GetNodePosition(*ResolveNodeRef(b));
    // The two weights add up to 4096, so a coordinate that is equal at both ends comes out
    // unchanged.
    const int32_t weightB = fraction * kFixedOne / kFractionScale;
    const int32_t weightA = kFixedOne - weightB;
    auto blend = [&](int32_t p, int32_t q) {
        return static_cast<int32_t>((int64_t{p} * weightA + int64_t{q} * weightB) >> kFixedShift);
    };
    sFixedVector at{blend(from.x, to.x), blend(from.y, to.y), blend(from.z, to.z)};
    if (!(flags & kFlagLane)) return at;

    sLinkInfo info{};
    GetLinkInfo(info);
    sFixedVector direction{};
    NormaliseVector2D(direction, {to.x - from.x, to.y - from.y, 0});
    const auto lane = static_cast<int32_t>(Lane());
    // Lanes lie evenly about the centre line, two laneWidth apart: with three lanes (lanesMinusOne
    // 2) they get -2, 0 and 2 widths, with two lanes -1 and 1.
    int32_t offset = info.laneWidth * (2 * lane - info.lanesMinusOne);
    if (jitterSeed != kNoJitter) {
        // Depends only on the seed and the two nodes, so repeated calls give the same shift. It
        // runs from -7 to 8 steps: a sum of 20 leaves 4, which is -3 steps.
        const uint32_t spread = (static_cast<uint32_t>(jitterSeed) + NodeRefIndex(a) + NodeRefIndex(b)) % 16;
        offset += (static_cast<int32_t>(spread) - 7) * info.laneJitterStep;
    }
    if (info.lanes > 1) offset += offset > 0 ? info.lanePushOut : -info.lanePushOut;
    // Sideways is the link's direction turned by a quarter, (-y, x): on a link along +x a positive
    // offset moves the point towards +y.
    at.x -= Scaled(direction.y, offset);
    at.y += Scaled(direction.x, offset);
    return at;
}

// The offset is in the target's own axes: a to its right, b forward, value up. The forward part
// goes in before the lead, so the meeting point is worked out for the shifted point; the other two
// are added to the result.
sFixedVector sAITarget::EntityPosition(const cEntity& target, const cEntity* chaser) const {
    // Entities are their own outer entity until something carries another.
    sFixedVector at = target.GetPosition();
    if (flags & kFlagPosition) AddAlong(at, target.GetForward(), static_cast<int32_t>(b));

    const cSimpleMover* mover = AsMover(target);
    if (chaser != nullptr && mover != nullptr) {
        const sFixedVector& from = chaser->GetPosition();
        const sFixedVector relative{at.x - from.x, at.y - from.y, at.z - from.z};
        const sShortVector ahead = chaser->GetForward();
        const int64_t sameWay = Dot(target.GetForward(), ahead);
        int32_t lead = 0;
        // A target behind or level gets a lead of 2.0 seconds when it heads the same way and none
        // otherwise; one in front gets 1.0 when oncoming, else 2.5.
        if (Dot(relative, ahead) <= 0) {
            lead = sameWay > 0 ? kLeadBehindSameWay : 0;
        } else {
            lead = sameWay < 0 ? kLeadAheadOncoming : kLeadAhead;
        }
        if (lead != 0) {
            const cSimpleMover* chaserMover = dynamic_cast<const cSimpleMover*>(chaser);
            const int64_t chaserSpeedSquared = chaserMover ? chaserMover->GetSpeedSquared() : 0;
            const sFixedVector& velocity = mover->GetVelocity();
            sFixedVector meet{};
            if (SolveIntercept(relative, velocity, chaserSpeedSquared, lead, meet)) {
                at = {from.x + meet.x, from.y + meet.y, from.z + meet.z};
            } else if (chaserSpeedSquared > 0) {
                // Without a meeting point, the target is moved on by the time the chaser needs to
                // its present place, at most the lead. Distance 40960 at speed 20480 gives 8192,
                // 2.0 seconds; an oncoming target's lead cuts that to 4096. The speed test above
                // prevents a division by zero.
                const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(relative))));
                const auto speed = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(chaserSpeedSquared)));
                const auto reach = static_cast<int32_t>(std::min<int64_t>(lead, (distance << kFixedShift) / speed));
                at.x += Scaled(velocity.x, reach);
                at.y += Scaled(velocity.y, reach);
                at.z += Scaled(velocity.z, reach);
            }
        }
    }
    if (flags & kFlagPosition) AddAlong(at, target.GetRight(), static_cast<int32_t>(a));
    if (!(flags & kFlagRadius)) AddAlong(at, target.GetUp(), value);
    return at;
}

bool sAITarget::IsReached(const cEntity& mover, bool reset, int32_t radiusOverride) {
    const bool overridden = radiusOverride != kNoRadiusOverride;
    int32_t radius = overridden ? radiusOverride : GetRadius();
    const bool vehicle = IsVehicleTypeId(mover.GetTypeId());
    if (const cSimpleMover* moving = AsMover(mover)) {
        const int32_t speed = moving->GetSpeed();
        // Faster movers, and those with a higher UpdateShift, cover more ground between updates
        // and could step over a small radius. Speed 122880 adds 61440 * 136 / 4096 = 2040 at shift
        // 0 and 4080 at shift 1.
        radius += static_cast<int32_t>((int64_t{speed / 2} * (136 << mover.UpdateShift())) / kFixedOne);
        if (!overridden && vehicle) radius += speed < kVehicleSlowSpeed ? kVehicleSlowMargin : kVehicleFastMargin;
    }

    const sFixedVector at = GetPosition();
    const sFixedVector& here = mover.GetPosition();
    const int64_t reach = std::max(radius, kFixedOne);
    const int64_t dx = int64_t{at.x} - here.x;
    const int64_t dy = int64_t{at.y} - here.y;
    if (((reach * reach) & ~int64_t{kFixedOne - 1}) >= dx * dx + dy * dy) return true;

    const uint16_t stamp = FrameStamp();
    // Asked again in the same frame, the pass-by answer comes from the flag. DrovePast moves the
    // recorded cell on, so a second run would have no segment left to test.
    if ((flags & kStampMask) == stamp) return (flags & kFlagPassedBy) != 0;
    flags = static_cast<uint16_t>((flags & ~(kStampMask | kFlagPassedBy)) | stamp);

    if (reset) {
        // -1 in both means that no cell is recorded, so the next due check only stores one.
        lastCellX = lastCellY = -1;
        return false;
    }
    return vehicle && DrovePast(mover, radius);
}

bool sAITarget::DrovePast(const cEntity& mover, int32_t radius) {
    const uint32_t shift = mover.UpdateShift();
    // The mask is 7, 3, 1 and 0 for shifts 0, 1, 2 and from 3 up. At shift 0 and phase 0, frames
    // 7, 15 and 23 are due; UpdatePhase spreads movers over different frames.
    const uint32_t due = (8u >> std::min(shift, 3u)) - 1;
    if ((((FrameCounter() + mover.UpdatePhase()) >> shift) & due) != due) return false;

    const sFixedVector& here = mover.GetPosition();
    const auto cellX = static_cast<int16_t>(here.x >> kFixedShift);
    const auto cellY = static_cast<int16_t>(here.y >> kFixedShift);
    bool passed = false;
    const bool recorded = lastCellX != -1 || lastCellY != -1;
    if (recorded && cellX != lastCellX && cellY != lastCellY) {
        // The segment the vehicle covered since the last check.
        const int64_t startX = int64_t{lastCellX} << kFixedShift;
        const int64_t startY = int64_t{lastCellY} << kFixedShift;
        // The start is the corner of the recorded cell. The cell has changed, so step is not zero
        // and has a direction.
        const sFixedVector step{static_cast<int32_t>(here.x - startX), static_cast<int32_t>(here.y - startY), 0};
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(step))));
        sFixedVector along{};
        NormaliseVector2D(along, step);
        const sFixedVector at = GetPosition();
        const int64_t rx = at.x - startX;
        const int64_t ry = at.y - startY;
        const int64_t projection = (along.x * rx + along.y * ry) >> kFixedShift;
        const int64_t across = std::llabs((along.x * ry - along.y * rx) >> kFixedShift);
        // The sideways limit is three radii but at least 81920, 20.0: radius 4.0 gives 12.0 and is
        // raised to 20.0, radius 8.0 gives 24.0.
        if (std::llabs(projection) < length && across < std::max<int64_t>(3 * int64_t{radius}, kPassByMinDistance)) {
            flags |= kFlagPassedBy;
            passed = true;
        }
    }
    // Stored on each due check, passed or not, so the next segment starts where this one ended.
    lastCellX = cellX;
    lastCellY = cellY;
    return passed;
}

// Falls back to player slot 0 for a target without an entity and for one whose entity is gone.
cPlayer* sAITarget::GetPlayerOfTarget() const {
    if (flags & kFlagEntity) {
        if (const auto* target = entity.Get<cEntity>()) return target->GetPlayer();
    }
    return PlayerTable().Get(0);
}

// No chaser is passed, so a moving entity counts where it is now, without a lead.
int64_t sAITarget::DistanceSquaredTo(const cEntity& other, int32_t jitterSeed) const {
    return DistanceSquared(GetPosition(nullptr, jitterSeed), other.GetPosition());
}
