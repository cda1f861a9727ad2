/*
 * Tests points and entities against four shapes held in one centre and three sizes, and switches
 * parts of the world off inside them. The low two bits of the shape byte pick the test, and three
 * more bits record which switches this area holds. Setting a switch finds the affected nodes or
 * sectors from the area's geometry, and clearing it finds them again in the same way. The centre
 * and sizes must therefore stay put while a switch is on; SetBox releases the switches, moves the
 * area and sets them again. The destructor releases whatever is still held.
 */
#include "engine/core/AreaPrimitive.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"

// An area must fit in kPositionElementSize bytes; a new field that takes it past that stops the
// build here.
static_assert(sizeof(sAreaPrimitive) <= kPositionElementSize);

namespace {

struct sOffset {
    int64_t x;
    int64_t y;
    int64_t z;
};

sOffset OffsetFrom(const sFixedVector& centre, const sFixedVector& point) {
    return {int64_t{point.x} - centre.x, int64_t{point.y} - centre.y, int64_t{point.z} - centre.z};
}

}  // namespace

sAreaPrimitive* sAreaPrimitive::MakeCircle(int32_t x, int32_t y, int32_t radius) {
    return new sAreaPrimitive({x, y, 0}, radius, radius, radius, kShapeCircle);
}

sAreaPrimitive* sAreaPrimitive::MakeSphere(const sFixedVector& centre, int32_t radius) {
    return new sAreaPrimitive(centre, radius, radius, radius, kShapeSphere);
}

sAreaPrimitive* sAreaPrimitive::MakeBox(const sFixedVector& centre, int32_t halfX, int32_t halfY) {
    return new sAreaPrimitive(centre, halfX, halfY, 0, kShapeBox);
}

// The mask drops the switch bits of the given shape, so a new area holds no switch and its
// destructor cannot undo one that was never set.
sAreaPrimitive::sAreaPrimitive(const sFixedVector& newCentre, int32_t newSize1, int32_t newSize2,
                               int32_t newSize3, uint8_t newShape)
    : centre(newCentre), size1(newSize1), size2(newSize2), size3(newSize3), shape(newShape & kShapeMask) {}

sAreaPrimitive::~sAreaPrimitive() {
    // A deleted area never leaves the world switched off.
    SetNodesOff(false);
    SetCarGensOff(false);
    SetSpawningOff(false);
}

// --- geometry ---

bool sAreaPrimitive::ContainsPoint(const sFixedVector& point, int32_t scale) const {
    const sOffset d = OffsetFrom(centre, point);
    if (IsBox()) {
        if (std::abs(d.x) > size1 || std::abs(d.y) > size2) return false;
        return Shape() != kShapeBoxWithHeight || std::abs(d.z) <= size3;
    }
    int64_t distance = d.x * d.x + d.y * d.y;
    if (Shape() == kShapeSphere) distance += d.z * d.z;
    // The scale multiplies the squared radius, not the radius: at radius 10.0 (40960) and scale
    // 2.0 (8192), scaled is 81920 and the reach is about 14.1. Boxes ignore the scale.
    const int64_t scaled = (int64_t{size1} * scale) >> kFixedShift;
    return distance <= int64_t{size1} * scaled;
}

// Entry test, tightened by the margin: at size 10.0 an entity is inside up to 8.0 from the centre
// and, by IsEntityOutside, outside beyond 12.0. Between the two both answer false, so one standing
// on the edge does not flip between in and out.
bool sAreaPrimitive::IsEntityInside(const cEntity& entity) const {
    const sOffset d = OffsetFrom(centre, entity.GetPosition());
    if (IsBox()) {
        if (std::abs(d.x) > int64_t{size1} - kTriggerMargin || std::abs(d.y) > int64_t{size2} - kTriggerMargin) {
            return false;
        }
        return Shape() != kShapeBoxWithHeight || std::abs(d.z) <= int64_t{size3} - kTriggerMargin;
    }
    int64_t distance = d.x * d.x + d.y * d.y;
    if (Shape() == kShapeSphere) distance += d.z * d.z;
    const int64_t reduced = int64_t{size1} - kTriggerMargin;
    return reduced * reduced >= distance;
}

bool sAreaPrimitive::IsEntityOutside(const cEntity& entity) const {
    const sOffset d = OffsetFrom(centre, entity.GetPosition());
    if (IsBox()) {
        if (std::abs(d.x) > int64_t{size1} + kTriggerMargin || std::abs(d.y) > int64_t{size2} + kTriggerMargin) {
            return true;
        }
        return Shape() == kShapeBoxWithHeight && std::abs(d.z) > int64_t{size3} + kTriggerMargin;
    }
    int64_t distance = d.x * d.x + d.y * d.y;
    if (Shape() == kShapeSphere) distance += d.z * d.z;
    const int64_t grown = int64_t{size1} + kTriggerMargin;
    return grown * grown < distance;
}

// For a box this is the larger half size, not the distance to a corner; the square it spans still
// covers the box, which SetSectorSwitch relies on.
void sAreaPrimitive::GetRadius(int32_t& out) const { out = IsBox() ? std::max(size1, size2) : size1; }

void sAreaPrimitive::GetHalfSizes(int32_t& x, int32_t& y) const {
    x = size1;
    y = IsBox() ? size2 : size1;
}

void sAreaPrimitive::GetExtents(int32_t& x, int32_t& y, int32_t& z) const {
    switch (Shape()) {
        case kShapeBox:
            x = size1;
            y = size2;
            z = 0;
            break;
        case kShapeBoxWithHeight:
            x = size1;
            y = size2;
            z = size3;
            break;
        default:
            x = y = z = size1;
            break;
    }
}

bool sAreaPrimitive::ClampPoint(sFixedVector& point) const {
    if ((Shape() & 2) != 0) {
        // Both solid shapes clamp to the sphere of size 1.
        const sOffset d = OffsetFrom(centre, point);
        const int64_t distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance <= int64_t{size1} * size1) return false;
        sFixedVector direction{static_cast<int32_t>(d.x), static_cast<int32_t>(d.y), static_cast<int32_t>(d.z)};
        NormaliseVector(direction, direction);
        // The unit vector is fixed point, so the product is shifted back: size 10.0 (40960) and
        // unit 0.5 (2048) give 20480, or 5.0.
        auto along = [this](int32_t from, int32_t unit) {
            return from + static_cast<int32_t>((int64_t{size1} * unit) >> kFixedShift);
        };
        point = {along(centre.x, direction.x), along(centre.y, direction.y), along(centre.z, direction.z)};
        return true;
    }
    // Flat shapes clamp to a rectangle and leave z alone; a circle clamps to the square around it.
    const int32_t x = std::clamp(point.x, centre.x - size1, centre.x + size1);
    const int32_t y = std::clamp(point.y, centre.y - size2, centre.y + size2);
    const bool moved = x != point.x || y != point.y;
    point.x = x;
    point.y = y;
    return moved;
}

void sAreaPrimitive::SetBox(const sFixedVector& base, int32_t sizeX, int32_t sizeY, int32_t height) {
    // The switches in force were counted over the old box; they move with it
    // so that switching them back on later undoes exactly what was done.
    const uint8_t switches = shape & (kNodesOff | kCarGensOff | kSpawningOff);
    SetNodesOff(false);
    SetCarGensOff(false);
    SetSpawningOff(false);

    centre = {base.x, base.y, base.z + (height >> 1)};
    size1 = sizeX >> 1;
    size2 = sizeY >> 1;
    size3 = height >> 1;
    // The result is a flat box: the half height is stored, yet ContainsPoint and the entity tests
    // skip z for this shape. Bits 5-7 pass through untouched.
    shape = static_cast<uint8_t>((shape & ~kShapeMask) | kShapeBox);

    SetNodesOff((switches & kNodesOff) != 0);
    SetCarGensOff((switches & kCarGensOff) != 0);
    SetSpawningOff((switches & kSpawningOff) != 0);
}

// --- world switches ---

bool sAreaPrimitive::SetNodesOff(bool flag) {
    // Repeated calls stop here, so one area counts at most once on a node, and LowerNodeOff
    // matches RaiseNodeOff one for one.
    if (((shape & kNodesOff) != 0) == flag) return false;
    shape = static_cast<uint8_t>(flag ? (shape | kNodesOff) : (shape & ~kNodesOff));
    // The static network's nodes only; sector nodes follow their sector's
    // spawning switch.
    AINodeData& nodes = StaticAINodes();
    for (int32_t i = 0; i < nodes.NodeCount(); ++i) {
        sAINode& node = nodes.Node(static_cast<uint32_t>(i));
        if (!ContainsPoint(GetNodePosition(node), kFixedOne)) continue;
        if (flag) {
            RaiseNodeOff(node);
        } else {
            LowerNodeOff(node);
        }
    }
    return true;
}

bool sAreaPrimitive::SetCarGensOff(bool flag) {
    return SetSectorSwitch(kCarGensOff, cSectorGrid::kSwitchCarGenerators, flag);
}

bool sAreaPrimitive::SetSpawningOff(bool flag) {
    return SetSectorSwitch(kSpawningOff, cSectorGrid::kSwitchSpawning, flag);
}

bool sAreaPrimitive::SetSectorSwitch(uint8_t bit, int32_t kind, bool flag) {
    if (((shape & bit) != 0) == flag) return false;
    shape = static_cast<uint8_t>(flag ? (shape | bit) : (shape & ~bit));
    int32_t radius = 0;
    GetRadius(radius);
    // The sectors under the whole square are switched, so a box of half sizes 20.0 by 5.0 reaches
    // 20.0 along y too.
    const sSectorCell from = WorldToSector(centre.x - radius, centre.y - radius);
    const sSectorCell to = WorldToSector(centre.x + radius, centre.y + radius);
    if (flag) {
        SectorGrid().IncrementSwitch(kind, from, to);
    } else {
        SectorGrid().DecrementSwitch(kind, from, to);
    }
    return true;
}
