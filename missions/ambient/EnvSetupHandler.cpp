/*
 * Polls the player's position against a table of places and keeps at most one set-up standing.
 * Init fills the table, settles which entries may be used and enters Update, which re-arms itself.
 * currentEntry carries the state between polls: -1 while a place is being looked for, otherwise
 * the index of the entry that must be torn down before another can start.
 */
#include "missions/ambient/EnvSetupHandler.h"

#include <cstdlib>

#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"

namespace envsetup {

// Each axis is tested by itself: an offset of (50, 30) units passes, while (50, 10) fails on y.
// The values are widened first because the lowest int32_t has no positive counterpart.
bool IsInSetupRing(int32_t dx, int32_t dy) {
    const int64_t ax = std::abs(int64_t{dx});
    const int64_t ay = std::abs(int64_t{dy});
    return ax > kRingInner && ax < kRingOuter && ay > kRingInner && ay < kRingOuter;
}

// An offset of exactly 80 units is neither in the ring nor beyond it, so a set-up already standing
// stays.
bool IsBeyondSetup(int32_t dx, int32_t dy) {
    // Either axis: a set-up left far behind along one road would otherwise
    // stay and keep every other from starting.
    return std::abs(int64_t{dx}) > kRingOuter || std::abs(int64_t{dy}) > kRingOuter;
}

namespace {

struct sEntryRow {
    uint32_t untilMission;
    int32_t x;
    int32_t y;
    int32_t z;
};

// Row n belongs to setups[n] in FillEntries, so both lists must change together. Coordinates are
// raw 4.12: 286720, 471040 is the point (70, 115) in units.
constexpr std::array<sEntryRow, kEntryCount> kRows{{
    {977, -4387266, -3922739, 0},
    {0, 4923596, -1490247, 0},
    {966, 286720, 471040, 0},
    {953, -450560, 860160, 0},
    {978, -3139747, -3659448, -28672},
    {0, -9250775, -2273157, 0},
    {1007, 1567907, -1083801, 0},
    {1006, 1434624, -405872, 0},
    {0, 1405665, 1014497, 0},
    {0, -4832665, 4419952, 0},
    {0, -7667752, 3651256, 0},
    {0, -4597555, -118374, 0},
    {0, -7504568, -3634995, 0},
    {0, -3976560, -3462144, 0},
}};

}  // namespace
}  // namespace envsetup

void cEnvSetupHandler::Init() {
    currentEntry = -1;
    FillEntries();
    // Decided once per start; Update reads only the flag, so mission progress made later counts at
    // the next Init.
    for (sEnvSetupEntry& entry : entries) entry.enabled = IsEntryEnabled(entry) ? 1 : 0;
    SetState(MVK_SCRIPT_FN(cEnvSetupHandler::Update));
}

void cEnvSetupHandler::FillEntries() {
    const std::array<cCommonScriptProcess*, envsetup::kEntryCount> setups{
        &paparazzi, &shootingRange, &crates,     &parkedCars, &propVehicle, &golfCourse, &blockade,
        &trainingDummy, &stationE08, &stationM02, &stationM03, &stationM08, &stationM09, &stationM10};
    for (size_t n = 0; n < entries.size(); ++n) {
        const auto& row = envsetup::kRows[n];
        entries[n] = {row.untilMission, 0, row.x, row.y, row.z, 0, setups[n]};
    }
}

// An entry with neither mission is enabled at all times. A completed afterMission is enough by
// itself; an untilMission enables its entry only while it reports no prerequisites and is not
// complete.
bool cEnvSetupHandler::IsEntryEnabled(const sEnvSetupEntry& entry) {
    if (entry.untilMission == 0 && entry.afterMission == 0) return true;
    if (entry.afterMission != 0 && IsMissionComplete(entry.afterMission)) return true;
    return entry.untilMission != 0 && MissionHasNoPrerequisites(entry.untilMission) &&
           !IsMissionComplete(entry.untilMission);
}

void cEnvSetupHandler::Update() {
    ClearCallbacks();
    EnterState("cEnvSetupHandler::Update");
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    if (currentEntry == -1) {
        // The last entry that qualifies is the one kept; setting up the
        // earlier ones as well would leave them standing with nobody to
        // tear them down.
        int32_t chosen = -1;
        for (size_t n = 0; n < entries.size(); ++n) {
            const sEnvSetupEntry& entry = entries[n];
            if (entry.enabled != 0 && envsetup::IsInSetupRing(player.x - entry.x, player.y - entry.y)) {
                chosen = static_cast<int32_t>(n);
            }
        }
        if (chosen >= 0) {
            currentEntry = chosen;
            entries[static_cast<size_t>(chosen)].setup->Setup();
        }
    } else {
        const sEnvSetupEntry& entry = entries[static_cast<size_t>(currentEntry)];
        // The next place is looked for at the following poll, so a Teardown and a new Setup do not
        // share a pass.
        if (envsetup::IsBeyondSetup(player.x - entry.x, player.y - entry.y)) {
            entry.setup->Teardown();
            currentEntry = -1;
        }
    }
    WaitFrames(envsetup::kPollFrames, MakeCallback(MVK_SCRIPT_FN(cEnvSetupHandler::Update)));
}

namespace envsetup {
namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// destroys every set-up (their handles let go) without a Teardown.
cScriptModule<cEnvSetupHandler, &cEnvSetupHandler::Init> gEnvSetup("CEnvSetupHandler");

}  // namespace

Script& EnvSetupModule() { return gEnvSetup; }

}  // namespace envsetup

void RegisterEnvSetupModule() { RegisterOverlayModule(envsetup::kDescriptor, envsetup::EnvSetupModule()); }
