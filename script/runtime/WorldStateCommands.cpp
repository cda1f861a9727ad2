#include "script/runtime/WorldStateCommands.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SkidMarks.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/ScriptSwitches.h"

namespace {

}  // namespace

cAreaClearer::cAreaClearer(const sFixedVector& point, int32_t radius) { mArea.MakeRound(point, radius, 0, false); }

void cAreaClearer::Tick() {
    // Peds only: vehicles, pickups and props stay, and nobody is pulled out
    // of a vehicle.
    mArea.Clear(false, true, false, false, false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAreaClearer::Tick)));
}

void SetMolotovStation0RadarEdge(bool on) {
    MolotovStations().SetStationZeroFlag(on);
}

void ResetStripEffects() { SkidMarks().ResetAll(); }

bool SetPlayerLastPairFirstPercent(int32_t value, int32_t player) {
    return SetPlayerByteF(player, static_cast<uint8_t>(value));
}

bool SetPlayerLastPairPercent(int32_t value, int32_t player) { return SetPlayerByteG(player, static_cast<uint8_t>(value)); }

void ClearAreaAroundPoint(const sFixedVector& point, int32_t units) {
    // A radius beyond the 20.12 range is kept at its largest, a negative
    // one clears nothing.
    constexpr int32_t kMostUnits = std::numeric_limits<int32_t>::max() / kFixedOne;
    const int32_t radius = std::clamp(units, 0, kMostUnits) * kFixedOne;
    std::unique_ptr<cAreaClearer>& clearer = MissionControl().areaClearer;
    clearer = std::make_unique<cAreaClearer>(point, radius);
    clearer->Tick();
}

void StopClearingArea() { MissionControl().areaClearer.reset(); }

bool IsClearingArea() { return MissionControl().areaClearer != nullptr; }
