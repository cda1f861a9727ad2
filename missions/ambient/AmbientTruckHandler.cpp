/*
 * Rolls dice on a repeating tick to decide whether a truck event begins. Update leaves early while
 * anything forbids a truck, then tries the gang van and after it the ammunition truck. The two
 * truck objects run their own states; this code starts them and tells them when trucks are
 * switched off.
 */
#include "missions/ambient/AmbientTruckHandler.h"

#include "engine/core/MissionState.h"
#include "engine/core/RandomInt.h"
#include "engine/peds/Player.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ZoneCommands.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kVanDraws = 7;
constexpr int32_t kVanChances = 2;
constexpr int32_t kAmmoDraws = 70;
constexpr int32_t kAmmoChances = 2;

}  // namespace

int32_t PickZoneVanGang(int32_t zone) {
    for (const int32_t gang : kGangVanGangs) {
        if (GetPopulationZoneShare(zone, gang) > 0) return gang;
    }
    return kNoVanGang;
}

void cAmbientTruckHandler::SetEnabled(bool on) {
    mEnabled = on ? 1 : 0;
    if (on) return;
    mAmmoTruck.OnTrucksDisabled();
    mGangTruck.OnTrucksDisabled();
}

void cAmbientTruckHandler::Update() {
    // Armed ahead of the early return below, so a refused tick still leads to the next one.
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cAmbientTruckHandler::Update)));
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    const cPlayer* engine = player.GetPlayer();
    if (mEnabled == 0 || engine == nullptr || engine->IsInputLocked() || player.GetWantedLevel() > kMaxWantedLevel ||
        mAmmoTruck.IsActive() || mGangTruck.IsActive()) {
        return;
    }
    const iMissionState& missions = MissionState();
    if (missions.IsMissionComplete(kVanMission)) {
        const int32_t gang = PickZoneVanGang(GetPopulationZoneIndex(kPlayer));
        if (gang != kNoVanGang && !missions.IsMissionRunning() && RandomInt(0, kVanDraws) < kVanChances) {
            mGangTruck.Start(gang);
        }
    }
    // The van is asked again because it may have started just above; 2 draws out of 70 make this
    // about one tick in 35.
    if (missions.IsMissionComplete(kAmmoMission) && !mGangTruck.IsActive() &&
        GetNavigationZone(player.GetPosition()) != kNoAmmoZone && RandomInt(0, kAmmoDraws) < kAmmoChances) {
        mAmmoTruck.Start();
    }
}
