#pragma once
// A point primitive: a sphere around a position source that may follow an
// entity or a road point. It draws nothing itself; every marker class
// derives from it.

#include <cstdint>

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

struct sPosPrimitive : public iPosition {
    static constexpr int32_t kDefaultRadius = kFixedOne / 4;

    sPosPrimitive() = default;
    explicit sPosPrimitive(const sAITarget& source) : target(source) {}
    ~sPosPrimitive() override = default;

    // --- virtual operations ---
    // Drops the blip and the display flags once the target has gone.
    void Update() override;
    void Render() override {}
    // No hysteresis: outside is simply not inside.
    bool IsEntityInside(const cEntity& entity) const override;
    bool IsEntityOutside(const cEntity& entity) const override { return !IsEntityInside(entity); }
    // Not contained while the target is invalid.
    bool ContainsPoint(const sFixedVector& point, int32_t scale) const override;
    // (0, 0, 0) while the target is invalid.
    void GetPosition(sFixedVector& out) const override { out = target.GetPosition(); }
    void GetRadius(int32_t& out) const override { out = radius; }
    void GetHalfSizes(int32_t& x, int32_t& y) const override { x = y = radius; }
    bool ClampPoint(sFixedVector& point) const override;
    virtual void ClearNext() { next.Assign(nullptr); }
    virtual void SetHoverHeight(int32_t /*height*/) {}
    virtual void SetHeading(int32_t /*angle*/) {}
    virtual void SetNext(iPosition* position) { next.Assign(position); }

    iPosition* GetNext() const { return next.Get<iPosition>(); }

    sAITarget target;
    int32_t radius = kDefaultRadius;
    // The position this one points at (race checkpoints).
    cWeakRef next;
};
