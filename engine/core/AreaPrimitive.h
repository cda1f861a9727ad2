#pragma once
// An area: a flat circle, a flat box, a sphere or a box with height. Areas
// can switch AI nodes, car generation and ped spawning off inside them, and
// always switch them back on when they go.

#include <cstdint>

#include "engine/core/PositionPrimitive.h"

struct sAreaPrimitive : public iPosition {
    // Shape byte: bits 0-1 the shape, bits 2-4 the switches; bits 5-7 belong
    // to the area's owners and survive a change of shape.
    static constexpr uint8_t kShapeCircle = 0;
    static constexpr uint8_t kShapeBox = 1;
    static constexpr uint8_t kShapeSphere = 2;
    static constexpr uint8_t kShapeBoxWithHeight = 3;
    static constexpr uint8_t kShapeMask = 3;
    static constexpr uint8_t kNodesOff = 1u << 2;
    static constexpr uint8_t kCarGensOff = 1u << 3;
    static constexpr uint8_t kSpawningOff = 1u << 4;
    // Entry and exit tests shrink and grow the area by this much (2.0).
    static constexpr int32_t kTriggerMargin = 2 * kFixedOne;

    // New areas from the "Areas" pool; null when it is full. Circles lie at
    // height 0.
    static sAreaPrimitive* MakeCircle(int32_t x, int32_t y, int32_t radius);
    static sAreaPrimitive* MakeSphere(const sFixedVector& centre, int32_t radius);
    static sAreaPrimitive* MakeBox(const sFixedVector& centre, int32_t halfX, int32_t halfY);

    sAreaPrimitive(const sFixedVector& centre, int32_t size1, int32_t size2, int32_t size3, uint8_t shape);
    // Switches the world back on.
    ~sAreaPrimitive() override;

    // --- virtual operations ---
    void Render() override {}
    bool IsEntityInside(const cEntity& entity) const override;
    bool IsEntityOutside(const cEntity& entity) const override;
    bool ContainsPoint(const sFixedVector& point, int32_t scale) const override;
    void GetPosition(sFixedVector& out) const override { out = centre; }
    void GetRadius(int32_t& out) const override;
    void GetHalfSizes(int32_t& x, int32_t& y) const override;
    bool ClampPoint(sFixedVector& point) const override;
    virtual void GetExtents(int32_t& x, int32_t& y, int32_t& z) const;

    // A flat box standing on the base point; the switch bits stay. Each size
    // is halved by a shift.
    void SetBox(const sFixedVector& base, int32_t sizeX, int32_t sizeY, int32_t height);

    // Each answers false and does nothing when the switch is already so.
    bool SetNodesOff(bool flag);
    bool SetCarGensOff(bool flag);
    bool SetSpawningOff(bool flag);

    uint8_t Shape() const { return shape & kShapeMask; }

    sFixedVector centre;
    int32_t size1;  // radius, or half size in x
    int32_t size2;  // half size in y
    int32_t size3;  // half height
    uint8_t shape;

private:
    bool IsBox() const { return (Shape() & 1) != 0; }
    bool SetSectorSwitch(uint8_t bit, int32_t kind, bool flag);
};
