#pragma once
// Script handles of places. A Location holds one counted reference to a
// position primitive of the world (a point, an area shape or a marker);
// handles copy freely by value and the primitive lives as long as some
// handle refers to it. An Area's primitive is an area shape, a Marker's
// one of the six marker kinds. Every operation on an empty handle, or on a
// primitive that lacks it, does nothing and answers false, 0 or the origin.
//
// Also here: the fixed-point geometry functions of the scripts.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;
class iPosition;
struct sAreaPrimitive;
struct sPosPrimitive;

// What Location::IsOccupied looks for.
struct sOccupiedKinds {
    bool geometry = false;
    bool vehicles = false;
    bool peds = false;
    bool props = false;
    bool dummies = false;
};

class Location {
public:
    // An empty handle.
    Location() = default;
    // Shares the other handle's primitive.
    Location(const Location& other);
    Location& operator=(const Location& other) {
        Assign(other);
        return *this;
    }

    // --- virtual operations, in slot order ---
    // Drops the reference; the handle becomes empty. Always answers 1.
    virtual int32_t Clear();
    virtual ~Location();

    // --- handle life ---
    // Takes a reference to the other's primitive, then drops the old one, so
    // that assigning a handle to itself keeps the primitive.
    void Assign(const Location& other);
    // As Clear; true when this handle held the last reference.
    bool Release();
    bool IsValid() const { return mPrimitive != nullptr; }
    // Takes a reference to the primitive (none for null), then drops the old.
    void SetPrimitive(iPosition* primitive);
    // Null for an empty handle.
    iPosition* GetPrimitive() const { return mPrimitive; }

    // --- the primitive ---
    // tolerance (4.12) scales the shape's size.
    bool ContainsEntity(const cEntity* entity, int32_t tolerance) const;
    bool IsPointInside(const sFixedVector& point, int32_t tolerance) const;
    sFixedVector GetCentre() const;
    // Shown in the world; blip markers rebuild their model with it.
    void SetDisplayFlag(uint8_t flag);
    // The pointer at the screen's edge.
    void SetDisplayOption(uint8_t option);
    // Race and blip markers: the index whose bit is used; -1 gives the race
    // marker its automatic colour.
    void SetMarkerParam(int32_t value);
    // Set: the blip is shown on display layer 6; clear: hidden, its sprites
    // freed.
    void ShowOrHide(bool show);
    // Icons 0..128 for the main (which set) or the overlay display; others
    // are ignored. The scale goes back to 1.0.
    void SetIcon(int32_t icon, bool which);
    // Colours 0..14 likewise.
    void SetColour(int32_t colour, bool which);
    // 4.12 (20.12 as the scripts write it).
    void SetScale(int32_t scale);
    // Keeps the blip at the radar's edge.
    void SetOptionFlag(bool flag);
    // Point and marker primitives: degrees x 182 as a 16-bit angle.
    void SetHeading(int32_t degrees);
    // The blip pops in again.
    void ResetDisplayCounters();
    // Blip markers: the hover height, the value's low 16 bits (signed) above
    // 5.0; other primitives ignore it.
    void SetRange(int32_t range);
    // Point primitives stay there; an area's centre moves, its switches with
    // it.
    void SetPosition(const sFixedVector& position);
    // Point primitives follow the entity.
    void FollowEntity(cEntity* entity);
    // Point primitives point at the other's primitive; an empty other
    // detaches.
    void AttachTo(const Location& other);
    // By the area's shape: spheres (and boxes with height) by the sphere
    // test, boxes by the box test (a half height of 0 in plan at every
    // height), flat circles in plan at every height.
    // False for a primitive that is no area.
    bool IsOccupied(const sOccupiedKinds& kinds) const;

protected:
    sAreaPrimitive* AreaPrimitive() const;
    sPosPrimitive* PointPrimitive() const;

private:
    iPosition* mPrimitive = nullptr;
};

class Area : public Location {
public:
    // An empty area.
    Area() = default;
    Area(const Area& other) = default;
    Area& operator=(const Area& other) {
        Assign(other);
        return *this;
    }
    ~Area() override = default;

    // An area handle on an existing primitive.
    static Area FromPrimitive(iPosition* primitive);

    void Assign(const Area& other) { Location::Assign(other); }

    // A new sphere (sphere set) or flat circle; the display flag given. The
    // handle is empty when the positions pool is full.
    void MakeRound(const sFixedVector& centre, int32_t radius, uint8_t displayFlag, bool sphere);
    // A new flat circle, sphere or box in place of the old primitive, which
    // hands on its display flag (0 from an empty handle). Half-sizes are
    // stored as their magnitudes.
    void SetCentreRadius(const sFixedVector& centre, int32_t radius);
    void SetCentreRadius3D(const sFixedVector& centre, int32_t radius);
    void SetCentreSize(const sFixedVector& centre, const sFixedVector& halfSizes);

    // The world's path nodes, ped spawning and car generators inside.
    void SetNodesOff(bool flag);
    void SetSpawningOff(bool flag);
    void SetCarGensOff(bool flag);

    using Location::Clear;
    // Removes the entities of the kinds inside that no script holds, then
    // the pending removals at once. eject: occupants leave the vehicles
    // inside (with peds).
    void Clear(bool vehicles, bool peds, bool pickups, bool props, bool eject);
    // The same, only peds and the drivers of vehicles of the ped type value.
    void ClearWithValue(int32_t value, bool vehicles, bool peds, bool pickups, bool props, bool eject);

private:
    void Replace(sAreaPrimitive* primitive);
};

class Marker : public Location {
public:
    // An empty marker of kind 0.
    Marker() = default;
    Marker(const Marker& other) : Location(other), mKind(other.mKind) {}
    Marker& operator=(const Marker& other) {
        Assign(other);
        return *this;
    }
    ~Marker() override = default;

    // Also forgets the kind.
    int32_t Clear() override;
    void Assign(const Marker& other);

    // A new marker of the kind (0..5) at a fixed place or following the
    // entity, its blip shown; empty for an unknown kind, no entity or a
    // full pool.
    void MakeAtPosition(int32_t kind, const sFixedVector& position);
    void MakeOnEntity(int32_t kind, cEntity* entity);

    // 4.12.
    void SetRadius(int32_t radius);
    // Chevron markers: the style byte.
    void SetChevronFlag(uint8_t flag);
    // The main display's icon (0 to 128), drawn at scale 1.0 again.
    void ShowBlipIcon(int32_t icon);
    // Out of the radar's range the blip is drawn on its edge.
    void SetShowOnRadarEdge(bool on) { SetOptionFlag(on); }

    int32_t Kind() const { return mKind; }

private:
    void Make(int32_t kind, iPosition* primitive);

    int32_t mKind = 0;
};

// The vector turned about the vertical by the whole degrees of degrees
// (20.12).
void RotatePointAroundZ(const sFixedVector& vector, int32_t degrees, sFixedVector& result);
// The point carried by the entity's rotation and position; the origin
// without an entity.
void TransformByEntity(const sFixedVector& point, const cEntity* entity, sFixedVector& result);
// Whole degrees from -180 to 180 of the heading from a towards b.
int32_t GetHeadingBetweenPoints(const sFixedVector& a, const sFixedVector& b);
