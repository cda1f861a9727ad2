#pragma once
// The bullet tracers the weapons queue during a frame; the effect pass draws
// them with additive blending and empties the queue.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

constexpr int32_t kBulletTracerKinds = 5;
// Tracers beyond this many in one frame are dropped.
constexpr int32_t kMaxBulletTracers = 32;

// How a tracer kind looks: a streak of the given length (4.12) ending at
// the shot's end, drawn as a line of the given width in pixels.
struct sBulletTracerStyle {
    float width;
    int32_t length;
    uint8_t r, g, b, a;
};

// Null for a kind outside 0..4.
const sBulletTracerStyle* GetBulletTracerStyle(int32_t kind);

// A tracer from start to end (4.12); false, and nothing queued, for an
// unknown kind or a full queue.
bool QueueBulletTracer(int32_t kind, const sFixedVector& start, const sFixedVector& end);
int32_t QueuedBulletTracerCount();
void ClearBulletTracers();

// One line draw per kind that has tracers queued, kinds in order; the
// blending is the caller's.
void DrawBulletTracers();
