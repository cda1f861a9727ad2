#pragma once
// A small mission for the mission kit's own tests: a scene of the sample
// data, a state that moves straight on, a drive with a marker, a pass; the player's death or arrest fails
// it. Its faults are chosen before its launch, each one a mistake a real
// mission makes: a state that waits on nothing, a marker handle kept past
// the mission's end, an end state that stops the mission without a report,
// a callback handle kept where no wait looks, a state asking for more
// callbacks than its process has entries.
// The tests give it the id they launch it by.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/OverlayManager.h"

enum class eKitMissionFault : uint8_t {
    kNone,
    kWaitsOnNothing,
    kKeepsMarker,
    kEndReportsNothing,
    kHidesHandle,
    kRefusesCallback,
};

// The scene it plays first, and its states as the probe names them.
inline constexpr const char* kKitMissionScene = "CSS_SAMPLE_Intro.seq";
inline constexpr const char* kKitMissionIntro = "cKitMission::State_Intro";
// After the scene; it goes on to the drive in its own entry.
inline constexpr const char* kKitMissionBriefed = "cKitMission::State_Briefed";
inline constexpr const char* kKitMissionDrive = "cKitMission::State_Drive";
inline constexpr const char* kKitMissionPassed = "cKitMission::State_Passed";
inline constexpr const char* kKitMissionFailed = "cKitMission::State_Failed";

// The drive ends when the player is within this distance of the point.
inline constexpr int32_t kKitMissionArrival = 4 * kFixedOne;

// The mission's module row: a slot-3 descriptor that the director's table
// points at.
OverlayDescriptor& KitMissionDescriptor();
// Registers the mission as an odd job of that id in the director's table,
// which keeps only it.
void RegisterKitMission(uint32_t missionId);
// Adds it as an odd job of that id to the director's table as the game has
// it, every other record kept.
void AddKitMission(uint32_t missionId);

// Taken by the next launch.
void SetKitMissionFault(eKitMissionFault fault);
// Where the drive leads: a few units from the player's spot at the start.
sFixedVector KitMissionDestination();
// Lets go of the marker and the callback handle the faulty mission kept.
void ReleaseKeptKitMarker();
