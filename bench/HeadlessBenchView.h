#pragma once
// The drawing benches' headless view: a screen-sized orthographic view
// without lighting, and the thread's own processor clock, so that waits on
// the software rasteriser, which a loaded machine stretches, do not count.

#include <cstdint>
#include <ctime>

#include "engine/renderer/GlInterface.h"
#include "platform/base/EnginePlatform.h"

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline void SetUpOrthoView(int32_t width, int32_t height) {
    SetViewSize(width, height);
    cGlInterface& gl = GetGlInterface();
    gl.Init();
    gl.SetLighting(false);
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
}
