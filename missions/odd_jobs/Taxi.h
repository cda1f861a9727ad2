#pragma once
// The taxi job's fare search: three small processes that the job's root
// process embeds, starts, hands its callbacks and stops.
// - cMissionCreatePed keeps making wandering pedestrians out of sight ahead
//   of the player's vehicle, so that there is someone to pick up;
// - cMissionGetRandomPed picks a pedestrian just ahead of the vehicle as
//   the next fare and tells the root;
// - cMissionCheckStates polls, while the player looks for a fare, whether
//   he has become wanted or his taxi needs a repair, and tells the root.
// Each holds nothing but its handles; the root stops one with
// ClearCallbacks and lets go of its peds.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace taxi {

// Units of the search, 4.12.
inline constexpr int32_t kSpawnNearest = 50;
inline constexpr int32_t kSpawnFarthest = 79;
inline constexpr int32_t kSpawnViewRadius = 3 * 4096;
inline constexpr int32_t kSpawnClearRadius = 5 * 4096;
inline constexpr int32_t kSearchAhead = 15 * 4096;
inline constexpr int32_t kSearchRadius = 30 * 4096;
inline constexpr int32_t kRetryFrames = 10;
inline constexpr int32_t kPollFrames = 15;
// A repair is due only after this story mission, with the money for it and
// a taxi at this health or below.
inline constexpr uint32_t kRepairMission = 954;
inline constexpr int32_t kRepairMoney = 200;
inline constexpr int32_t kRepairHealth = 190;

class cMissionCreatePed : public cScriptProcess<cMissionCreatePed, 10> {
public:
    cMissionCreatePed() = default;
    cMissionCreatePed(const cMissionCreatePed&) = delete;
    cMissionCreatePed& operator=(const cMissionCreatePed&) = delete;
    ~cMissionCreatePed() override = default;

    // One spawn attempt, then the next in 10 frames, for as long as the
    // player has a live vehicle.
    void StartCreatingPeds();

    // The last ped this process made; the one before is let go when a new
    // one is made.
    Ped createdPed;
    // The 5-unit sphere about the candidate point, in which no ped may
    // stand.
    Area spawnCheckArea;
};

class cMissionGetRandomPed : public cScriptProcess<cMissionGetRandomPed, 10> {
public:
    cMissionGetRandomPed() : foundCallback(*this) {}
    cMissionGetRandomPed(const cMissionGetRandomPed&) = delete;
    cMissionGetRandomPed& operator=(const cMissionGetRandomPed&) = delete;
    ~cMissionGetRandomPed() override = default;

    void StartGettingRandomPed();
    // One search: a ped found calls the found callback, none (or the one
    // handed over last) tries again in 10 frames.
    void AttemptGetRandomPed();

    // The ped the latest search found.
    Ped candidate;
    // The ped handed to the root last: never handed over twice in a row.
    Ped previousCandidate;
    // The root's answer to a fare found.
    cHeldCallbackHandle foundCallback;
    // The 30-unit circle about the point 15 units ahead of the vehicle.
    Area searchArea;
};

class cMissionCheckStates : public cScriptProcess<cMissionCheckStates, 10> {
public:
    cMissionCheckStates() : ownerCallback(*this) {}
    cMissionCheckStates(const cMissionCheckStates&) = delete;
    cMissionCheckStates& operator=(const cMissionCheckStates&) = delete;
    ~cMissionCheckStates() override = default;

    void StartCheckStates();
    // One poll: the player wanted or a repair due calls the owner callback
    // once; otherwise the next poll comes in 15 frames.
    void CheckStates();

    // Set by the root (and by StartCheckStates), cleared when the fare
    // boards or the search is reset.
    bool active = false;
    // The root's state to go to when a poll finds something.
    cHeldCallbackHandle ownerCallback;
};

// Whether the player's taxi should go for a repair: after the story
// mission, with the money, when his current vehicle is not alive with
// health above the limit.
bool IsRepairDue();

}  // namespace taxi
