#include "engine/foundation/Intercept.h"

#include <cmath>

bool SolveIntercept(const sFixedVector& relative, const sFixedVector& velocity, int64_t chaserSpeedSquared,
                    int32_t leadTime, sFixedVector& out) {
    // |relative + velocity t| = speed t, as a quadratic in t seconds. The
    // products outgrow 64 bits across the map, so the roots are taken in
    // doubles and the time is rounded down to 4.12 before it is used.
    auto dot = [](const sFixedVector& a, const sFixedVector& b) {
        return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    };
    const double a = dot(velocity, velocity) - static_cast<double>(chaserSpeedSquared);
    const double b = 2.0 * dot(relative, velocity);
    const double c = dot(relative, relative);
    double time = -1.0;
    if (std::fabs(a) < 1.0) {
        // Equal speeds: the chaser gains only when the target comes toward it.
        if (b < 0.0) time = -c / b;
    } else {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0) return false;
        const double root = std::sqrt(discriminant);
        const double first = (-b - root) / (2.0 * a);
        const double second = (-b + root) / (2.0 * a);
        const double early = std::fmin(first, second);
        const double late = std::fmax(first, second);
        time = early >= 0.0 ? early : late;
    }
    if (time < 0.0) return false;
    const double fixedTime = std::floor(time * kFixedOne);
    if (fixedTime > leadTime) return false;
    const auto t = static_cast<int64_t>(fixedTime);
    out = {relative.x + static_cast<int32_t>((velocity.x * t) >> kFixedShift),
           relative.y + static_cast<int32_t>((velocity.y * t) >> kFixedShift),
           relative.z + static_cast<int32_t>((velocity.z * t) >> kFixedShift)};
    return true;
}
