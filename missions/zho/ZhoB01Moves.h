#pragma once
// ZHO_B01's step marker and move camera, shared by the dance tutorial and
// the carnival: the marker shows where the next step is (a spinning arrow
// for a spin, a ring for the sway or a plain step), the camera eases down
// while the dragon dances.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

class cMoveBlip : public cScriptProcess<cMoveBlip, 10> {
public:
    static constexpr int32_t kArrowClass = 109;
    static constexpr int32_t kArrowRise = 4096;
    static constexpr int32_t kRadius = 12288;
    static constexpr int32_t kSpinStep = 8;
    static constexpr int32_t kStartAngle = 180;

    cMoveBlip() = default;
    cMoveBlip(const cMoveBlip&) = delete;
    cMoveBlip& operator=(const cMoveBlip&) = delete;

    Marker marker;
    DynamicProp arrow;
    int32_t move = 0;
    int32_t spinAngle = 0;

    void Show(const sFixedVector& target, int32_t dance);
    // Callbacks, marker and arrow gone.
    void Clear();

    // --- states and callbacks ---
    void Update();
};

class cMoveCam : public cScriptProcess<cMoveCam, 10> {
public:
    static constexpr int32_t kStartAngle = 122880;
    static constexpr int32_t kLowestAngle = 81920;
    static constexpr int32_t kStep = 4096;

    cMoveCam() = default;
    cMoveCam(const cMoveCam&) = delete;
    cMoveCam& operator=(const cMoveCam&) = delete;

    int32_t angle = kStartAngle;

    // Callbacks cleared and the angle back at 30 degrees.
    void Reset();

    // --- states and callbacks ---
    void Update();
};

}  // namespace zhob01
