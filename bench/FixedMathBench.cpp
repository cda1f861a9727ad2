// Fixed-point vector, matrix and quaternion operations against the plain
// float code they stand in for.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/FixedQuaternion.h"

namespace {

// Times each operation twice, once on the engine's fixed-point types and once on the small float
// types here, with the inputs built before the timed loop. The float points and the first matrix
// are the fixed ones divided by 4096, so both sides work on the same numbers; the second matrix
// and the quaternion are written out separately for each side. Argument types alone decide whether
// a TransformPoints or QuatToMatrix call reaches the engine's overload or the local one.
constexpr std::size_t kPointCount = 1024;

struct sFloatVector {
    float x, y, z;
};

// Same layout and row-vector rule as sFixedMatrix.
struct sFloatMatrix {
    float m[9];
    sFloatVector t;
};

struct sFloatQuaternion {
    float x, y, z, w;
};

// A zero vector comes back as zero instead of dividing by zero. Otherwise one square root and one
// division serve all three components: (3, 0, 4) gives s = 25, inv = 0.2 and (0.6, 0, 0.8).
sFloatVector Normalise(const sFloatVector& v) {
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    if (s == 0.0f) return {0.0f, 0.0f, 0.0f};
    const float inv = 1.0f / std::sqrt(s);
    return {v.x * inv, v.y * inv, v.z * inv};
}

// The result applies a first, then b. dst must be neither a nor b, because its elements are
// written while both are still being read.
void Multiply(sFloatMatrix& dst, const sFloatMatrix& a, const sFloatMatrix& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dst.m[3 * i + j] =
                a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
        }
    }
    const sFloatVector& t = a.t;
    dst.t = {b.t.x + t.x * b.m[0] + t.y * b.m[3] + t.z * b.m[6],
             b.t.y + t.x * b.m[1] + t.y * b.m[4] + t.z * b.m[7],
             b.t.z + t.x * b.m[2] + t.y * b.m[5] + t.z * b.m[8]};
}

// out must already hold at least in.size() elements, since it is indexed and not grown.
void TransformPoints(std::vector<sFloatVector>& out, const std::vector<sFloatVector>& in,
                     const sFloatMatrix& m) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        const sFloatVector& v = in[i];
        out[i] = {m.t.x + v.x * m.m[0] + v.y * m.m[3] + v.z * m.m[6],
                  m.t.y + v.x * m.m[1] + v.y * m.m[4] + v.z * m.m[7],
                  m.t.z + v.x * m.m[2] + v.y * m.m[5] + v.z * m.m[8]};
    }
}

// q must have unit length, or the result also scales. Only the nine rotation elements are written;
// m.t keeps what it had. For q = (0.6, 0, 0, 0.8), m[4] and m[8] are 0.28, m[5] is -0.96 and m[7]
// is 0.96.
void QuatToMatrix(const sFloatQuaternion& q, sFloatMatrix& m) {
    m.m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m.m[4] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m.m[8] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m.m[1] = 2.0f * (q.x * q.y - q.z * q.w);
    m.m[3] = 2.0f * (q.x * q.y + q.z * q.w);
    m.m[2] = 2.0f * (q.x * q.z + q.y * q.w);
    m.m[6] = 2.0f * (q.x * q.z - q.y * q.w);
    m.m[5] = 2.0f * (q.y * q.z - q.x * q.w);
    m.m[7] = 2.0f * (q.y * q.z + q.x * q.w);
}

// A spread of points a few hundred units from the origin, both ways.
std::vector<sFixedVector> FixedPoints() {
    std::vector<sFixedVector> points(kPointCount);
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const int32_t k = static_cast<int32_t>(i);
        // The largest product, 1023 * 1299709 = 1329602307, still fits int32_t; with more than
        // 1653 points it would overflow. For k = 1 the point is (-992081, -895271, 299709).
        points[i] = {(k * 7919) % 2000000 - 1000000, (k * 104729) % 2000000 - 1000000,
                     (k * 1299709) % 2000000 - 1000000};
    }
    return points;
}

std::vector<sFloatVector> FloatPoints() {
    std::vector<sFloatVector> points;
    points.reserve(kPointCount);
    for (const sFixedVector& p : FixedPoints()) {
        // Exact: the values stay below 2^24 in size and 4096 is a power of two, so the float side
        // gets no rounding here.
        points.push_back({p.x / 4096.0f, p.y / 4096.0f, p.z / 4096.0f});
    }
    return points;
}

sFixedMatrix FixedRotation() {
    sFixedMatrix m;
    m.SetRotateAxisAngle({1000, 2000, 3000}, 5000);
    m.t = {4096 * 10, -4096 * 20, 4096 * 30};
    return m;
}

sFloatMatrix FloatRotation() {
    const sFixedMatrix f = FixedRotation();
    sFloatMatrix m;
    for (int i = 0; i < 9; ++i) m.m[i] = f.m[i] / 4096.0f;
    m.t = {f.t.x / 4096.0f, f.t.y / 4096.0f, f.t.z / 4096.0f};
    return m;
}

void BM_NormaliseVectorFixed(benchmark::State& state) {
    const std::vector<sFixedVector> in = FixedPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        sFixedVector out;
        NormaliseVector(out, in[i++ % kPointCount]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NormaliseVectorFixed);

void BM_NormaliseVectorFloat(benchmark::State& state) {
    const std::vector<sFloatVector> in = FloatPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        sFloatVector out = Normalise(in[i++ % kPointCount]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NormaliseVectorFloat);

void BM_TransformPointsFixed(benchmark::State& state) {
    const std::vector<sFixedVector> in = FixedPoints();
    std::vector<sFixedVector> out(in.size());
    const sFixedMatrix m = FixedRotation();
    for (auto _ : state) {
        TransformPoints(out, in, m);
        // Letting the pointer escape and then clobbering memory forces the writes to out to happen
        // in every pass.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One pass handles the whole array, so the reported rate is in points, not passes.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPointCount));
}
BENCHMARK(BM_TransformPointsFixed);

void BM_TransformPointsFloat(benchmark::State& state) {
    const std::vector<sFloatVector> in = FloatPoints();
    std::vector<sFloatVector> out(in.size());
    const sFloatMatrix m = FloatRotation();
    for (auto _ : state) {
        TransformPoints(out, in, m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPointCount));
}
BENCHMARK(BM_TransformPointsFloat);

void BM_MatrixMultiplyFixed(benchmark::State& state) {
    const sFixedMatrix a = FixedRotation();
    sFixedMatrix b;
    b.SetRotateX(12345);
    for (auto _ : state) {
        // The compiler must assume b may have changed, so it cannot compute the product once and
        // reuse it.
        benchmark::DoNotOptimize(b);
        sFixedMatrix dst;
        sFixedMatrix::Multiply(dst, a, b);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_MatrixMultiplyFixed);

void BM_MatrixMultiplyFloat(benchmark::State& state) {
    const sFloatMatrix a = FloatRotation();
    const float c = std::cos(1.18f), s = std::sin(1.18f);
    // A turn about x with no translation, so a's translation (10, -20, 30) comes out as about (10,
    // 20.1, 29.9).
    sFloatMatrix b = {{1, 0, 0, 0, c, -s, 0, s, c}, {0, 0, 0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(b);
        sFloatMatrix dst;
        Multiply(dst, a, b);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_MatrixMultiplyFloat);

void BM_QuatToMatrixFixed(benchmark::State& state) {
    sFixedQuaternion q = {1000, -2000, 1500, 2800};
    // Done once outside the loop, so only the conversion is timed.
    QuatNormalise(q);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        sFixedMatrix m;
        QuatToMatrix(q, m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_QuatToMatrixFixed);

void BM_QuatToMatrixFloat(benchmark::State& state) {
    // The length is about 3884.6, which makes q roughly (0.257, -0.515, 0.386, 0.721), the unit
    // length that QuatToMatrix needs.
    const float len = std::sqrt(1000.0f * 1000 + 2000.0f * 2000 + 1500.0f * 1500 + 2800.0f * 2800);
    sFloatQuaternion q = {1000 / len, -2000 / len, 1500 / len, 2800 / len};
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        sFloatMatrix m;
        QuatToMatrix(q, m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_QuatToMatrixFloat);

}  // namespace

BENCHMARK_MAIN();
