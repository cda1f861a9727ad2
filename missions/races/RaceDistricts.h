#pragma once
// The three street-race modules, one per district: each main process runs
// the race controller with the district's hooks (its start point with two
// parked cars, its courses in the race-selection screen, the chosen
// course's track and driving settings, and the clean-up) and holds the
// two parked cars' models.

#include <cstdint>

#include "missions/races/AmbRace.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace races {

enum class eDistrict : uint8_t { kCentre, kNorth, kEast };

// The hooks' work for a district, shared by the three modules.
void SetupDistrictStart(const sDistrict& district, const ModelRequest& car1, const ModelRequest& car2);
void LaunchDistrictMenu(const sDistrict& district);
// The district's driving settings and then the chosen course's; false
// (nothing set) for an index past the district's courses.
bool SetupDistrictTrack(cAmbRace& race, eDistrict district);
// The prop manager's option as a course leaves it for the race.
int32_t CoursePropOption(int32_t activity);

}  // namespace races

namespace racescentre {

inline constexpr uint32_t kMissionId = 855;
inline constexpr int32_t kDescriptor = 28;

class cRaces_Centre : public cScriptProcess<cRaces_Centre, 10u> {
public:
    cRaces_Centre() = default;
    cRaces_Centre(const cRaces_Centre&) = delete;
    cRaces_Centre& operator=(const cRaces_Centre&) = delete;

    void Launch();
    void Init_ResourcesLoaded();
    void SetupStartPos();
    void LaunchMenu();
    void SetupTrack();
    void CleanUp();

    races::cAmbRace race;
    ModelRequest parkedCar1;
    ModelRequest parkedCar2;
};

cRaces_Centre* RunningRace();
void RegisterRacesCentreModule();

}  // namespace racescentre

namespace racesnorth {

inline constexpr uint32_t kMissionId = 856;
inline constexpr int32_t kDescriptor = 29;

class cRaces_North : public cScriptProcess<cRaces_North, 10u> {
public:
    cRaces_North() = default;
    cRaces_North(const cRaces_North&) = delete;
    cRaces_North& operator=(const cRaces_North&) = delete;

    void Launch();
    void Init_ResourcesLoaded();
    void SetupStartPos();
    void LaunchMenu();
    void SetupTrack();
    void CleanUp();

    races::cAmbRace race;
    ModelRequest parkedCar1;
    ModelRequest parkedCar2;
};

cRaces_North* RunningRace();
void RegisterRacesNorthModule();

}  // namespace racesnorth

namespace raceseast {

inline constexpr uint32_t kMissionId = 857;
inline constexpr int32_t kDescriptor = 30;

class cRaces_East : public cScriptProcess<cRaces_East, 10u> {
public:
    cRaces_East() = default;
    cRaces_East(const cRaces_East&) = delete;
    cRaces_East& operator=(const cRaces_East&) = delete;

    void Launch();
    void Init_ResourcesLoaded();
    void SetupStartPos();
    void LaunchMenu();
    void SetupTrack();
    void CleanUp();

    races::cAmbRace race;
    ModelRequest parkedCar1;
    ModelRequest parkedCar2;
};

cRaces_East* RunningRace();
void RegisterRacesEastModule();

}  // namespace raceseast
