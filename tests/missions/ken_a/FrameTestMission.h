#pragma once
// A small mission on the KEN act A frame, for the frame's own tests: it
// fades out at its launch (its first step runs at once on a dark screen),
// fades back in, then waits for the player to reach a point a few units
// off; straying far from where it began fails it with its reason. It
// records that reason from its launch on, so a death or an arrest at any
// point must still report no reason.
// The tests give it the id they launch it by.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_a/KenAFrame.h"
#include "script/runtime/OverlayManager.h"

// The states as the probe names them.
inline constexpr const char* kFrameMissionFaded = "cFrameMission::Faded";
inline constexpr const char* kFrameMissionDrive = "cFrameMission::Drive";
inline constexpr const char* kFrameMissionPassed = "cFrameMission::Passed";
inline constexpr const char* kFrameMissionFailed = "cFrameMission::Failed";
// The first step, run at once or after the launch's fade.
inline constexpr const char* kFrameMissionFadedInit = "cFrameMission::FadedInit";

// A text of the kit mission's table, which this mission loads.
inline constexpr uint32_t kFrameMissionReason = 1334;
inline constexpr int32_t kFrameMissionArrival = 4 * kFixedOne;
inline constexpr int32_t kFrameMissionStray = 60 * kFixedOne;

// Its module row: a slot-3 descriptor outside the module table, which the
// director's table points at.
OverlayDescriptor& FrameMissionDescriptor();
// Registers the mission as an odd job of that id in the director's table,
// which keeps only it.
void RegisterFrameMission(uint32_t missionId);
// Taken by the next launch.
void SetFrameMissionWatch(kena::eDeathWatch watch);
// Where the drive leads: a few units from the player's spot at the launch.
sFixedVector FrameMissionDestination();
// Times the first step ran inside the launch itself (its screen was dark).
uint32_t FrameMissionInitsAtOnce();
// Times the drive was entered since program start.
uint32_t FrameMissionDrives();
