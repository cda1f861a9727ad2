#pragma once
// The environment module: between missions it dresses fixed places of the
// city (police stations, street characters, the places where some story
// missions begin) while the player is near them. It shares the mission
// slot and is stopped whenever a mission is launched. Every 30 frames its
// root process starts the set-up whose place the player approaches (in a
// square ring of 20 to 80 units on both axes) and tears down the current
// one once the player is more than 80 units away on either axis; one
// set-up runs at a time.

#include <array>
#include <cstdint>

#include "missions/ambient/CommonScriptProcess.h"
#include "missions/ambient/PoliceStations.h"
#include "missions/ambient/PreMissionSetups.h"
#include "missions/ambient/StreetCharacters.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"

namespace envsetup {

inline constexpr int32_t kDescriptor = 2;
inline constexpr int32_t kEntryCount = 14;
inline constexpr int32_t kPollFrames = 30;
// Raw 4.12: 20 and 80 units.
inline constexpr int32_t kRingInner = 81920;
inline constexpr int32_t kRingOuter = 327680;

// The player's offset from an entry's point lies in the square ring on
// both axes (both bounds strict).
bool IsInSetupRing(int32_t dx, int32_t dy);
// The player has left the current set-up: beyond 80 units on either axis.
bool IsBeyondSetup(int32_t dx, int32_t dy);

}  // namespace envsetup

struct sEnvSetupEntry {
    uint32_t untilMission = 0;
    uint32_t afterMission = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t enabled = 0;
    cCommonScriptProcess* setup = nullptr;
};

class cEnvSetupHandler : public cScriptProcess<cEnvSetupHandler, 10> {
public:
    cEnvSetupHandler() = default;
    cEnvSetupHandler(const cEnvSetupHandler&) = delete;
    cEnvSetupHandler& operator=(const cEnvSetupHandler&) = delete;

    // The module's start: the table filled and enabled, then Update.
    void Init();

    // --- states ---
    void Update();

    int32_t CurrentEntry() const { return currentEntry; }
    const sEnvSetupEntry& Entry(int32_t index) const { return entries[static_cast<size_t>(index)]; }

    cCOP_STATION_E08 stationE08;
    cCOP_STATION_M02 stationM02;
    cCOP_STATION_M03 stationM03;
    cCOP_STATION_M08 stationM08;
    cCOP_STATION_M09 stationM09;
    cCOP_STATION_M10 stationM10;
    cZHO_B02_PAPS paparazzi;
    cSHOOT_RANGE shootingRange;
    cGOLF_COURSE golfCourse;
    cJAO_B03_CRATES crates;
    cKEN_A09_PRE_MISSION_SETUP parkedCars;
    cZHO_B03_PRE_MISSION_SETUP propVehicle;
    cCOP_BLOCKADE blockade;
    cXIN_TRAININGDUMMY trainingDummy;
    int32_t currentEntry = -1;
    std::array<sEnvSetupEntry, envsetup::kEntryCount> entries{};

private:
    void FillEntries();
    static bool IsEntryEnabled(const sEnvSetupEntry& entry);
};

namespace envsetup {
Script& EnvSetupModule();
}  // namespace envsetup

void RegisterEnvSetupModule();
