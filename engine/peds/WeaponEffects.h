#pragma once
// The short-lived effects the weapons leave: bullet tracers, which run from
// the muzzle to the shot's end over a few frames, and muzzle flashes, which
// show for the one frame they were fired in. Both lists live for the whole
// game; the aiming aid of the touch controls is drawn here too.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

inline constexpr int32_t kTracerCount = 16;
inline constexpr int32_t kTracerKinds = 3;
inline constexpr int32_t kMuzzleFlashCount = 8;
inline constexpr int32_t kMuzzleFlashKinds = 5;

struct sTracer {
    sFixedVector start{};
    sFixedVector vector{};
    sFixedVector step{};
    int8_t framesLeft = 0;
    uint8_t active = 0;
};

struct sMuzzleFlash {
    sFixedVector position{};
    uint16_t heading = 0;
    int16_t scale = 0;  // 4.12
    int32_t kind = 0;
};

// A tracer from origin along vector; kinds 0, 1, 2 live 3, 4 and 4 frames,
// other kinds add nothing. A full list drops it.
void AddTracer(const sFixedVector& origin, const sFixedVector& vector, int32_t kind);
// Kind -1 adds nothing; a flash beyond the list's eight is dropped.
void AddMuzzleFlash(const sFixedVector& position, uint16_t heading, int32_t kind, int16_t scale);

// Game start and shutdown: both lists empty.
void ResetWeaponEffects();
// Every running frame: each tracer's tail runs towards its head.
void UpdateWeaponEffects();
// Every active tracer as one batch of lines.
void DrawTracers();
// Every flash as a billboard; the list is emptied.
void DrawMuzzleFlashes();

const sTracer& GetTracer(int32_t index);
int32_t ActiveTracerCount();
int32_t MuzzleFlashCount();
const sMuzzleFlash& GetMuzzleFlash(int32_t index);

// ===== The aiming aid of the touch controls =====

enum eAimGuideMode : int32_t {
    kAimGuideAim = 0,
    kAimGuideThrow = 1,
};

// Draws the dashed aim line (mode 0) or the throw arc (mode 1) from the ped
// at position along direction (4.12 unit vector); length is 4.12. The
// counter runs the aim line's dashes and is reset by a throw; colour
// receives the 15-bit colour drawn.
void DrawAimGuide(const sFixedVector& position, const sFixedVector& direction, int32_t length, bool ready,
                  int32_t& counter, int32_t weaponType, uint16_t& colour, eAimGuideMode mode);
