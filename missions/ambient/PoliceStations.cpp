/*
 * Places officers at a station and lets them go once the player is wanted. Setup fills the
 * officers from the places and watches the wanted level, CheckWanted releases them, and Teardown
 * deletes those still held. An officer's ped handle is the shared state: Release and Dead empty
 * it, so a later Remove leaves that ped alone.
 */
#include "missions/ambient/PoliceStations.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUpright = 1;

bool PlayerIsWanted() { return GetScriptPlayer(0).GetWantedLevel() != 0; }

}  // namespace

void cEnvCop::Place(const sCopPlace& place) {
    ped = creation::CreatePedDefault(kCopPedType, kPlayer);
    ped.SetPosition(place.position, kUpright);
    ped.SetHeading(place.heading + RandomInt(0, 20) - 10);
    ped.SetMoverBit0Inverse(1);
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnvCop::Dead)));
    // Comes last, so that Release also drops the death callback armed just above.
    if (PlayerIsWanted()) Release();
}

void cEnvCop::Release() {
    ClearCallbacks();
    if (!ped.IsValid()) return;
    ped.RestoreDefaultTask();
    ped.Reset();
}

void cEnvCop::Remove() {
    ClearCallbacks();
    if (ped.IsValid()) ped.Delete(0);
}

void cEnvCop::Dead() {
    ClearCallbacks();
    EnterState("cEnvCop::Dead");
    if (ped.IsValid()) ped.Reset();
}

void cCopStation::Setup() {
    for (size_t n = 0; n < mOfficers.size() && n < mPlaces.size(); ++n) mOfficers[n].Place(mPlaces[n]);
    GetScriptPlayer(0).OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cCopStation::CheckWanted)));
}

void cCopStation::Teardown() {
    for (cEnvCop& officer : mOfficers) officer.Remove();
}

void cCopStation::CheckWanted() {
    EnterState("cCopStation::CheckWanted");
    if (!PlayerIsWanted()) return;
    for (cEnvCop& officer : mOfficers) officer.Release();
}

void cCOP_STATION_M09::Setup() {
    // Returning before the shared Setup leaves the officers unplaced and the wanted level
    // unwatched.
    if (IsMissionRunning() && GetCurrentMissionId() == kQuietMission) return;
    cCopStation::Setup();
}
