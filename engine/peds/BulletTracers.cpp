/*
 * Collects the shots of a frame in one fixed queue and turns them into short bright lines.
 * QueueBulletTracer stores just the kind and the two end points; the visible streak is worked out
 * at draw time by StreakPoints from the kind's style. DrawBulletTracers walks the queue once per
 * kind, so a kind goes out with one colour and one width, and then empties it.
 */
#include "engine/peds/BulletTracers.h"

#include <array>
#include <cmath>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

// Our own pick: thin pale streaks for light rounds, longer and wider ones
// for heavy rounds. Drawn additively, so alpha is brightness.
constexpr std::array<sBulletTracerStyle, kBulletTracerKinds> kStyles = {{
    {1.0f, 2 * kFixedOne, 255, 240, 160, 160},
    {1.5f, 4 * kFixedOne, 255, 220, 120, 192},
    {1.0f, 8 * kFixedOne, 255, 255, 224, 224},
    {2.0f, 3 * kFixedOne, 255, 200, 96, 192},
    {3.0f, 6 * kFixedOne, 255, 160, 64, 255},
}};

struct sQueuedTracer {
    int32_t kind;
    sFixedVector start;
    sFixedVector end;
};

struct sTracerQueue {
    std::array<sQueuedTracer, kMaxBulletTracers> tracers{};
    int32_t count = 0;
};

sTracerQueue gQueue;

float ToUnits(int64_t fixed) { return static_cast<float>(static_cast<double>(fixed) / kFixedOne); }

// The streak: the last `length` of the shot, or all of a shorter shot.
void StreakPoints(const sQueuedTracer& tracer, int32_t length, cGlVtx3dP& from, cGlVtx3dP& to) {
    // The subtraction runs in double, so end points far apart cannot overflow 32 bits.
    const double dx = static_cast<double>(tracer.end.x) - tracer.start.x;
    const double dy = static_cast<double>(tracer.end.y) - tracer.start.y;
    const double dz = static_cast<double>(tracer.end.z) - tracer.start.z;
    const double shot = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A shot of 10.0 (40960) with a length of 2.0 (8192) gives keep 0.2, so the streak covers its
    // last fifth. A shot of zero length takes the 1.0 branch, which avoids a division by zero and
    // puts both points on the end.
    const double keep = shot > length ? length / shot : 1.0;
    from = {static_cast<float>((tracer.end.x - dx * keep) / kFixedOne),
            static_cast<float>((tracer.end.y - dy * keep) / kFixedOne),
            static_cast<float>((tracer.end.z - dz * keep) / kFixedOne)};
    to = {ToUnits(tracer.end.x), ToUnits(tracer.end.y), ToUnits(tracer.end.z)};
}

}  // namespace

const sBulletTracerStyle* GetBulletTracerStyle(int32_t kind) {
    if (kind < 0 || kind >= kBulletTracerKinds) return nullptr;
    return &kStyles[static_cast<size_t>(kind)];
}

bool QueueBulletTracer(int32_t kind, const sFixedVector& start, const sFixedVector& end) {
    if (GetBulletTracerStyle(kind) == nullptr || gQueue.count >= kMaxBulletTracers) return false;
    gQueue.tracers[static_cast<size_t>(gQueue.count++)] = {kind, start, end};
    return true;
}

int32_t QueuedBulletTracerCount() { return gQueue.count; }

void ClearBulletTracers() { gQueue.count = 0; }

void DrawBulletTracers() {
    cGlInterface& gl = GetGlInterface();
    for (int32_t kind = 0; kind < kBulletTracerKinds; ++kind) {
        const sBulletTracerStyle& style = kStyles[static_cast<size_t>(kind)];
        // Room for two points per tracer, enough even when the whole queue is of one kind.
        std::array<cGlVtx3dP, 2 * kMaxBulletTracers> points{};
        int32_t count = 0;
        for (int32_t i = 0; i < gQueue.count; ++i) {
            const sQueuedTracer& tracer = gQueue.tracers[static_cast<size_t>(i)];
            if (tracer.kind != kind) continue;
            StreakPoints(tracer, style.length, points[static_cast<size_t>(count)],
                         points[static_cast<size_t>(count + 1)]);
            count += 2;
        }
        if (count == 0) continue;
        gl.SetColorRGBA(style.r, style.g, style.b, style.a);
        gl.DrawLines3D(points.data(), count, style.width);
    }
    ClearBulletTracers();
}
