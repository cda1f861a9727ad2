/*
 * Lets scripts hold, query and change places in the world through reference-counted primitives. A
 * handle keeps one pointer, mPrimitive, which SetPrimitive swaps while keeping the holds balanced;
 * Area and Marker pass new primitives through it, and Marker keeps its kind beside the pointer.
 * Calls on an empty handle do nothing or give a default, and those that suit only an area or a
 * point find the type by a dynamic cast. The free functions at the end rotate and transform points
 * and measure headings, converting between script degrees and engine angles.
 */
#include "script/runtime/Location.h"

#include <cstdlib>
#include <limits>
#include <span>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/Entity.h"
#include "engine/core/Markers.h"
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/AITarget.h"

namespace {

// Script degrees to the engine's 16-bit angle: 360 gives 65520.
constexpr int32_t kAngleUnitsPerDegree = 182;
// Shown blips go on this display layer.
constexpr int32_t kShowLayer = kMarkerBlipLayer;

// Unsigned arithmetic wraps negative angles into the 16-bit range: 90 gives 16380 and -90 gives
// 65536 - 16380 = 49156.
int32_t DegreesToAngle(int32_t degrees) {
    return static_cast<uint16_t>(static_cast<uint32_t>(degrees) * kAngleUnitsPerDegree);
}

}  // namespace

// --- handle life ---

Location::Location(const Location& other) { SetPrimitive(other.mPrimitive); }

Location::~Location() { ReleasePosition(mPrimitive); }

int32_t Location::Clear() {
    ReleasePosition(mPrimitive);
    return 1;
}

void Location::Assign(const Location& other) { SetPrimitive(other.mPrimitive); }

bool Location::Release() {
    // The count must be read before Clear, which gives up this handle's hold and may end the
    // primitive. An empty handle answers false.
    const bool last = mPrimitive != nullptr && mPrimitive->RefCount() <= 1;
    Clear();
    return last;
}

void Location::SetPrimitive(iPosition* primitive) {
    // The new primitive is held before the old one is released. If both are the same and this is
    // its only hold, releasing first could destroy it before it is held again. Null just empties
    // the handle.
    if (primitive != nullptr) HoldPosition(*primitive);
    ReleasePosition(mPrimitive);
    mPrimitive = primitive;
}

// Null both for an empty handle and for a primitive of another type, so callers need one test for
// both.
sAreaPrimitive* Location::AreaPrimitive() const { return dynamic_cast<sAreaPrimitive*>(mPrimitive); }

sPosPrimitive* Location::PointPrimitive() const { return dynamic_cast<sPosPrimitive*>(mPrimitive); }

// --- the primitive ---

bool Location::ContainsEntity(const cEntity* entity, int32_t tolerance) const {
    return entity != nullptr && IsPointInside(entity->GetPosition(), tolerance);
}

bool Location::IsPointInside(const sFixedVector& point, int32_t tolerance) const {
    return mPrimitive != nullptr && mPrimitive->ContainsPoint(point, tolerance);
}

// An empty handle gives the origin, which cannot be told from a place that lies there.
sFixedVector Location::GetCentre() const {
    sFixedVector centre{0, 0, 0};
    if (mPrimitive != nullptr) mPrimitive->GetPosition(centre);
    return centre;
}

void Location::SetDisplayFlag(uint8_t flag) {
    if (mPrimitive != nullptr) mPrimitive->SetShow3D(flag != 0);
}

void Location::SetDisplayOption(uint8_t option) {
    if (mPrimitive != nullptr) mPrimitive->SetShowPointer(option != 0);
}

void Location::SetMarkerParam(int32_t value) {
    if (mPrimitive != nullptr) mPrimitive->SetColour(value);
}

void Location::ShowOrHide(bool show) {
    if (mPrimitive == nullptr) return;
    if (show) {
        mPrimitive->ShowBlip(kShowLayer);
    } else {
        mPrimitive->HideBlip();
    }
}

void Location::SetIcon(int32_t icon, bool which) {
    if (mPrimitive != nullptr) mPrimitive->SetBlipIcon(icon, which);
}

void Location::SetColour(int32_t colour, bool which) {
    if (mPrimitive != nullptr) mPrimitive->SetBlipColour(colour, which);
}

void Location::SetScale(int32_t scale) {
    if (mPrimitive != nullptr) mPrimitive->SetScale(scale);
}

void Location::SetOptionFlag(bool flag) {
    if (mPrimitive != nullptr) mPrimitive->SetBlipAtEdge(flag);
}

void Location::SetHeading(int32_t degrees) {
    if (sPosPrimitive* point = PointPrimitive()) point->SetHeading(DegreesToAngle(degrees));
}

void Location::ResetDisplayCounters() {
    if (mPrimitive != nullptr) mPrimitive->RestartPopIn();
}

// The cast keeps 16 bits, so range must lie between -32768 and 32767 to arrive unchanged.
void Location::SetRange(int32_t range) {
    // Only blip markers hover; the others' hover height does nothing.
    if (sPosPrimitive* point = PointPrimitive()) point->SetHoverHeight(static_cast<int16_t>(range));
}

void Location::SetPosition(const sFixedVector& position) {
    if (sPosPrimitive* point = PointPrimitive()) {
        point->target.SetPosition(position);
        return;
    }
    sAreaPrimitive* area = AreaPrimitive();
    if (area == nullptr) return;
    // The switches were counted over the sectors where the area was; they
    // are taken back there and counted again where it goes.
    const uint8_t switches = area->shape;
    // The field shape carries these switch bits beside the shape itself; it was copied first so
    // that the restoring calls below use the state from before the move.
    area->SetNodesOff(false);
    area->SetCarGensOff(false);
    area->SetSpawningOff(false);
    area->centre = position;
    area->SetNodesOff((switches & sAreaPrimitive::kNodesOff) != 0);
    area->SetCarGensOff((switches & sAreaPrimitive::kCarGensOff) != 0);
    area->SetSpawningOff((switches & sAreaPrimitive::kSpawningOff) != 0);
}

void Location::FollowEntity(cEntity* entity) {
    sPosPrimitive* point = PointPrimitive();
    if (point != nullptr && entity != nullptr) point->target.SetEntity(entity);
}

// Links only from a point primitive; an empty other removes the link.
void Location::AttachTo(const Location& other) {
    sPosPrimitive* point = PointPrimitive();
    if (point == nullptr) return;
    if (other.mPrimitive != nullptr) {
        point->SetNext(other.mPrimitive);
    } else {
        point->ClearNext();
    }
}

bool Location::IsOccupied(const sOccupiedKinds& kinds) const {
    const sAreaPrimitive* area = AreaPrimitive();
    if (area == nullptr) return false;
    const sClearTestKinds test{kinds.geometry, kinds.vehicles, kinds.peds, kinds.props, kinds.dummies};
    const uint8_t shape = area->Shape();
    // The sphere bit is tested first, then the box bit; with neither set the area counts as a flat
    // circle. The grid answers whether the space is clear, so each result is negated.
    if ((shape & 2) != 0) {
        int32_t radius = 0;
        area->GetRadius(radius);
        return !SectorGrid().IsSphereClear(area->centre, radius, test);
    }
    if ((shape & 1) != 0) {
        // The scripts build their ground boxes with a half height of 0 and
        // mean the box in plan, as its containment test reads it; taken
        // literally it would hold only what stands exactly at its height.
        const int32_t halfHeight = area->size3 != 0 ? area->size3 : std::numeric_limits<int32_t>::max();
        return !SectorGrid().IsBoxClear(area->centre, {area->size1, area->size2, halfHeight}, test);
    }
    // Left open by the shape selection: a flat circle is tested in plan, so
    // that it does not pass for free whatever stands in it.
    return !SectorGrid().IsCircleClear(area->centre, area->size1, test);
}

// --- areas ---

Area Area::FromPrimitive(iPosition* primitive) {
    Area area;
    area.SetPrimitive(primitive);
    return area;
}

void Area::MakeRound(const sFixedVector& centre, int32_t radius, uint8_t displayFlag, bool sphere) {
    auto* area = new sAreaPrimitive(centre, radius, radius, radius,
                                    sphere ? sAreaPrimitive::kShapeSphere : sAreaPrimitive::kShapeCircle);
    if (area != nullptr) area->SetShow3D(displayFlag != 0);
    SetPrimitive(area);
}

void Area::Replace(sAreaPrimitive* primitive) {
    // The old primitive's flag is read before SetPrimitive, which may destroy it. Of the old
    // area's settings only this flag is carried over; an empty handle gives false.
    if (primitive != nullptr) primitive->SetShow3D(GetPrimitive() != nullptr && GetPrimitive()->Shows3D());
    SetPrimitive(primitive);
}

void Area::SetCentreRadius(const sFixedVector& centre, int32_t radius) {
    Replace(new sAreaPrimitive(centre, radius, radius, radius, sAreaPrimitive::kShapeCircle));
}

void Area::SetCentreRadius3D(const sFixedVector& centre, int32_t radius) {
    Replace(new sAreaPrimitive(centre, radius, radius, radius, sAreaPrimitive::kShapeSphere));
}

void Area::SetCentreSize(const sFixedVector& centre, const sFixedVector& halfSizes) {
    // Half sizes may come with either sign: -5 is stored as 5.
    Replace(new sAreaPrimitive(centre, std::abs(halfSizes.x), std::abs(halfSizes.y), std::abs(halfSizes.z),
                               sAreaPrimitive::kShapeBox));
}

void Area::SetNodesOff(bool flag) {
    if (sAreaPrimitive* area = AreaPrimitive()) area->SetNodesOff(flag);
}

void Area::SetSpawningOff(bool flag) {
    if (sAreaPrimitive* area = AreaPrimitive()) area->SetSpawningOff(flag);
}

void Area::SetCarGensOff(bool flag) {
    if (sAreaPrimitive* area = AreaPrimitive()) area->SetCarGensOff(flag);
}

// Removes things from the area in the world and leaves the handle holding its primitive, unlike
// Location::Clear. The flush runs the deferred deletes before the call returns.
void Area::Clear(bool vehicles, bool peds, bool pickups, bool props, bool eject) {
    iPosition* primitive = GetPrimitive();
    if (primitive == nullptr) return;
    primitive->ClearArea(vehicles, peds, pickups, props, kNoPedTypeFilter, eject);
    ProcessLists().FlushDeferredDeletes();
}

void Area::ClearWithValue(int32_t value, bool vehicles, bool peds, bool pickups, bool props, bool eject) {
    iPosition* primitive = GetPrimitive();
    if (primitive == nullptr) return;
    primitive->ClearArea(vehicles, peds, pickups, props, value, eject);
    ProcessLists().FlushDeferredDeletes();
}

// --- markers ---

int32_t Marker::Clear() {
    Location::Clear();
    mKind = 0;
    return 1;
}

void Marker::Assign(const Marker& other) {
    Location::Assign(other);
    mKind = other.mKind;
}

void Marker::Make(int32_t kind, iPosition* primitive) {
    // A null primitive empties the marker, so an old primitive and kind do not stay behind.
    if (primitive == nullptr) {
        Clear();
        return;
    }
    SetPrimitive(primitive);
    mKind = kind;
}

void Marker::MakeAtPosition(int32_t kind, const sFixedVector& position) {
    sAITarget target;
    target.SetPosition(position);
    Make(kind, CreateMarker(kind, target));
}

void Marker::MakeOnEntity(int32_t kind, cEntity* entity) {
    if (entity == nullptr) {
        Clear();
        return;
    }
    sAITarget target;
    target.SetEntity(entity);
    Make(kind, CreateMarker(kind, target));
}

// Also puts the scale back to one, so a scale set earlier is lost; call SetScale afterwards.
void Marker::ShowBlipIcon(int32_t icon) {
    SetIcon(icon, true);
    SetScale(kFixedOne);
}

void Marker::SetRadius(int32_t radius) {
    if (sPosPrimitive* point = PointPrimitive()) point->radius = radius;
}

// The primitive's real type decides, not mKind; other markers ignore the call.
void Marker::SetChevronFlag(uint8_t flag) {
    if (auto* chevron = dynamic_cast<sMarkerChevron*>(GetPrimitive())) chevron->style = flag;
}

// --- geometry ---

void RotatePointAroundZ(const sFixedVector& vector, int32_t degrees, sFixedVector& result) {
    sFixedMatrix rotation;
    // The angle is fixed-point and the shift drops its fraction, rounding down: 90.5 turns by 90
    // and -0.5 by -1.
    rotation.SetRotateZ(DegreesToAngle(degrees >> kFixedShift));
    rotation.t = {0, 0, 0};
    // Copied so that result may be the same object as vector.
    const sFixedVector in = vector;
    TransformPoints(std::span(&result, 1), std::span(&in, 1), rotation);
}

void TransformByEntity(const sFixedVector& point, const cEntity* entity, sFixedVector& result) {
    // Without an entity the result is the origin, not the untransformed point.
    if (entity == nullptr) {
        result = {0, 0, 0};
        return;
    }
    const sFixedMatrix matrix = entity->GetMatrix();
    const sFixedVector in = point;
    TransformPoints(std::span(&result, 1), std::span(&in, 1), matrix);
}

int32_t GetHeadingBetweenPoints(const sFixedVector& a, const sFixedVector& b) {
    const int32_t across = a.x - b.x;
    const int32_t along = b.y - a.y;
    const int32_t angle = FixedAtan2(across, along);
    // The 16-bit cast wraps the negated angle into half a turn each way, and the division drops
    // the remainder: 49152 becomes 16384, then 90; 16384 becomes -16384, then -90. Results lie
    // from -180 to 180.
    return static_cast<int16_t>(-angle) / kAngleUnitsPerDegree;
}
