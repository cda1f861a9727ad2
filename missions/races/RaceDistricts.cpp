/*
 * Gets a street race ready for its district: it places the player and two parked cars at the start
 * point, fills the race-selection menu, and writes the driving settings for the chosen course.
 * Settings go into the race record in layers, district values first and the course's own over
 * them, so the order of those calls decides which value wins. The three modules at the end come
 * from one macro. Once their parked-car models are loaded, each starts its race controller with
 * callbacks into the shared functions here, and those callbacks do the rest of the work.
 */
#include "missions/races/RaceDistricts.h"

#include <cstddef>

#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace races {

namespace {

// Five units, as 4096 makes one unit (see U below). The same radius serves the start point and
// each parked car's place.
constexpr int32_t kPlaceRadius = 20480;
constexpr int32_t kCatchUpRules = 1;
constexpr int32_t kDrivingFlags = 512;
constexpr int32_t kHeldBackFlags = 0;

// The settings a district gives every course before the course's own.
struct sDistrictDriving {
    // The mph fields are converted by MphToSpeed when they are applied, while the distances are
    // already in 4096ths of a unit and are copied as they stand.
    int32_t raceMph;
    int32_t heldBackMph;
    int32_t catchUpToPlayer;
    int32_t slowDownToNext;
    int32_t slowDownToPlayer;
    int32_t speedUpToNext;
    // A negative spread is left as the record has it.
    int32_t playerSpread;
    int32_t opponentSpread;
    int32_t handling;
    int32_t minimumMph;
    // -1: set per course.
    int32_t drivingParameter;
    int32_t opponentModel;
};

// Adding a half before the cast rounds to the nearest value, where the cast alone would cut
// towards zero; negatives take the half the other way. U(7.5) is 30720 and U(0.8), 3276.8 before
// rounding, is 3277.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }

constexpr sDistrictDriving kCentreDriving{125, 75, U(40.0), U(30.0), U(30.0), U(12.0), U(7.5), U(2.5), 17, 55, 8, 60};
// The two -1 entries make ApplyDistrictDriving pass over referenceJitter and avoidanceMargin, so
// both keep what the record already held unless ApplyCourseDriving sets them for the course.
constexpr sDistrictDriving kEastDriving{125, 75, U(45.0), U(30.0), U(35.0), U(12.0), -1, U(2.5), 16, 55, -1, 60};
constexpr sDistrictDriving kNorthDriving{125, 75, U(40.0), U(30.0), U(30.0), U(12.0), U(7.5), U(2.5), 16, 55, 8, 16};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

const sDistrict& DistrictOf(eDistrict district) {
    switch (district) {
        case eDistrict::kCentre: return CentreDistrict();
        case eDistrict::kNorth: return NorthDistrict();
        case eDistrict::kEast: break;
    }
    // East breaks out of the switch to reach this return, so a value outside the enumeration also
    // gets East instead of running off the end of the function. DrivingOf is built the same way,
    // which keeps place and settings in step.
    return EastDistrict();
}

const sDistrictDriving& DrivingOf(eDistrict district) {
    switch (district) {
        case eDistrict::kCentre: return kCentreDriving;
        case eDistrict::kNorth: return kNorthDriving;
        case eDistrict::kEast: break;
    }
    return kEastDriving;
}

// The lower layer of the settings. It writes nearly all the driving fields, so it has to run
// before ApplyCourseDriving; run afterwards it would wipe out the course's values.
void ApplyDistrictDriving(sRace& race, const sDistrictDriving& driving) {
    race.normalSpeed = MphToSpeed(driving.raceMph);
    race.normalDriveFlags = kDrivingFlags;
    race.slowSpeed = MphToSpeed(driving.heldBackMph);
    race.slowDriveFlags = kHeldBackFlags;
    race.leadOverReference = driving.catchUpToPlayer;
    race.leadOverBehind = driving.slowDownToNext;
    race.resumeNearReference = driving.slowDownToPlayer;
    race.resumeNearBehind = driving.speedUpToNext;
    // Zero is a real setting and is written; a negative value is what marks the field as left
    // alone.
    if (driving.playerSpread >= 0) race.referenceJitter = driving.playerSpread;
    race.behindJitter = driving.opponentSpread;
    // These three are the same in all the districts, so they are not part of the table.
    race.spreadMin = U(10.0);
    race.spreadMax = U(50.0);
    race.spreadSpeedFactor = U(0.8);
    race.handling = driving.handling;
    race.minimumSpeed = MphToSpeed(driving.minimumMph);
    if (driving.drivingParameter >= 0) race.avoidanceMargin = driving.drivingParameter;
    race.rubberBanding = kCatchUpRules;
}

// The course's own settings over the district's; the opponents' model.
int32_t ApplyCourseDriving(cAmbRace& controller, int32_t activity, int32_t model) {
    sRace& race = controller.race;
    // Each case names just the fields that differ from the district's, and the rest stay as
    // ApplyDistrictDriving left them. An activity without a case keeps the district's settings
    // whole, and its model comes back unchanged.
    switch (activity) {
        case 79:
            race.normalSpeed = MphToSpeed(123);
            race.slowSpeed = MphToSpeed(85);
            // The two distances for the reference racer are set as a pair. The districts have them
            // 10 units apart (40 and 30, or 45 and 35); here 25 less 10 makes the gap 15 units,
            // while course 81 goes back to a gap of 10.
            race.resumeNearReference = U(10.0);
            race.leadOverReference = U(25.0);
            race.referenceJitter = U(15.0);
            break;
        case 80:
            race.normalSpeed = MphToSpeed(122);
            race.slowSpeed = MphToSpeed(95);
            race.resumeNearReference = U(10.0);
            race.leadOverReference = U(25.0);
            race.referenceJitter = U(15.0);
            break;
        case 81:
            race.normalSpeed = MphToSpeed(120);
            race.slowSpeed = MphToSpeed(78);
            race.resumeNearReference = U(15.0);
            race.leadOverReference = U(25.0);
            race.referenceJitter = U(10.0);
            break;
        case 76:
            // normalSpeed is not touched, so the district's 125 mph stands. The slow speed goes up
            // from 75 to 80 mph and the minimum comes down from 55 to 45.
            race.slowSpeed = MphToSpeed(80);
            race.minimumSpeed = MphToSpeed(45);
            race.avoidanceMargin = 8;
            break;
        case 77:
            race.slowSpeed = MphToSpeed(90);
            race.avoidanceMargin = 8;
            break;
        case 78:
            race.avoidanceMargin = 4;
            break;
        case 82:
            race.normalSpeed = MphToSpeed(135);
            race.slowSpeed = MphToSpeed(95);
            race.resumeNearReference = U(15.0);
            race.leadOverReference = U(25.0);
            race.slowDriveFlags = kHeldBackFlags;
            race.behindJitter = U(5.0);
            controller.fixedFinish = 1;
            break;
        case 83:
            race.normalSpeed = MphToSpeed(140);
            race.slowSpeed = MphToSpeed(95);
            race.resumeNearReference = U(15.0);
            race.leadOverReference = U(25.0);
            race.slowDriveFlags = kHeldBackFlags;
            race.behindJitter = U(5.0);
            // Handling and model change together for this course: the returned 27 takes the place
            // of the district's 60 or 16 when SetupDistrictTrack requests the opponents' model.
            race.handling = 27;
            model = 27;
            break;
        default: break;
    }
    return model;
}

}  // namespace

// In this file it is asked for East alone; the other two modules set the option to 0 when they
// start. The clean-up of all three puts it back to 1.
int32_t CoursePropOption(int32_t activity) { return activity == 77 ? 1 : 0; }

// Needs both models loaded, which holds because the modules start the race controller from their
// models-loaded callback. The preserved car is dealt with first, so that it does not stand on the
// start point when the player is put there.
void SetupDistrictStart(const sDistrict& district, const ModelRequest& car1, const ModelRequest& car2) {
    Area start;
    start.SetCentreRadius(district.start, kPlaceRadius);
    MovePreservedCarIfInArea(start, district.preservedCar, district.preservedHeading);
    for (size_t k = 0; k < district.parked.size(); ++k) {
        const sParkedCar& parked = district.parked[k];
        Area place;
        place.SetCentreRadius(parked.position, kPlaceRadius);
        // The search comes before the clearing, so a vehicle already standing in the place is kept
        // and no second car is created on top of it.
        if (search::FindVehicleInLocation(place, true, true).IsValid()) continue;
        place.Clear(true, true, false, false, false);
        Vehicle car = creation::CreateVehicle(k == 0 ? car1 : car2, 0, -1, 0);
        // A car that could not be created leaves its place empty, and the loop goes on to the
        // other one.
        if (!car.IsValid()) continue;
        car.SetPosition(parked.position, 0, 1);
        car.SetHeading(parked.heading);
        // Left to the world as a parked car.
        car.Reset();
    }
    // A player who is driving is moved by moving his vehicle; the lines after the return are for a
    // player on foot.
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        vehicle.SetPosition(district.start, 0, 1);
        vehicle.SetHeading(district.startHeading);
        return;
    }
    Player().SetPosition(district.start, 1);
    Player().SetHeading(district.startHeading);
}

// The menu is emptied first and then filled in the order of district.courses. SetupDistrictTrack
// looks the choice up by its position in that same list, so the two must stay in the same order.
void LaunchDistrictMenu(const sDistrict& district) {
    ResetRaceSelectMenu(static_cast<int32_t>(district.scriptId), district.districtIndex);
    for (const int32_t activity : district.courses) {
        const sCourse* course = FindCourse(activity);
        if (course == nullptr) continue;
        AddRaceSelectEntry(course->activity, course->nameText, course->laps, course->preview.data(),
                           static_cast<int32_t>(course->preview.size()));
    }
}

// All the checks come before the first write, so a false return leaves the race as it was.
bool SetupDistrictTrack(cAmbRace& race, eDistrict kind) {
    const sDistrict& district = DistrictOf(kind);
    // With three courses in the list, indexes 0 to 2 pass, while -1 and 3 are turned away. The
    // sign is tested before the cast to an unsigned type.
    if (race.courseIndex < 0 || static_cast<size_t>(race.courseIndex) >= district.courses.size()) return false;
    const sCourse* course = FindCourse(district.courses[static_cast<size_t>(race.courseIndex)]);
    if (course == nullptr) return false;
    const sDistrictDriving& driving = DrivingOf(kind);
    ApplyDistrictDriving(race.race, driving);
    // Course 82 sets this flag in ApplyCourseDriving below. Without the reset it would still be
    // set for a course chosen after that one.
    race.fixedFinish = 0;
    race.ApplyCourse(*course);
    // Comes after the district's settings so that the course's values win, and hands back the
    // model to request, which is the district's unless the course replaces it.
    const int32_t model = ApplyCourseDriving(race, course->activity, driving.opponentModel);
    // East leaves the prop manager's option to its courses.
    if (kind == eDistrict::kEast) SetPropOption(CoursePropOption(course->activity));
    race.opponentModel.Request(model);
    return true;
}

}  // namespace races

// --- the modules ------------------------------------------------------------------------------

#define MVK_RACE_DISTRICT(NS, CLASS, NAME, KIND, DISTRICT, CLEARS_PROPS, REGISTER)                                   \
    namespace NS {                                                                                                   \
    void CLASS::Launch() {                                                                                           \
        const races::sDistrict& district = races::DISTRICT();                                                        \
        parkedCar1.Request(district.parkedModels[0]);                                                                \
        parkedCar2.Request(district.parkedModels[1]);                                                                \
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(CLASS::Init_ResourcesLoaded)));                                    \
    }                                                                                                                \
    void CLASS::Init_ResourcesLoaded() {                                                                             \
        ClearCallbacks();                                                                                            \
        race.Start(kMissionId, MakeCallback(MVK_SCRIPT_FN(CLASS::SetupStartPos)),                                    \
                   MakeCallback(MVK_SCRIPT_FN(CLASS::LaunchMenu)), MakeCallback(MVK_SCRIPT_FN(CLASS::SetupTrack)),   \
                   MakeCallback(MVK_SCRIPT_FN(CLASS::CleanUp)));                                                     \
        if (CLEARS_PROPS) SetPropOption(0);                                                                          \
    }                                                                                                                \
    void CLASS::SetupStartPos() { races::SetupDistrictStart(races::DISTRICT(), parkedCar1, parkedCar2); }            \
    void CLASS::LaunchMenu() { races::LaunchDistrictMenu(races::DISTRICT()); }                                       \
    void CLASS::SetupTrack() { races::SetupDistrictTrack(race, races::eDistrict::KIND); }                            \
    void CLASS::CleanUp() { SetPropOption(1); }                                                                      \
    namespace {                                                                                                      \
    cScriptModule<CLASS, &CLASS::Launch> gModule(NAME);                                                              \
    }                                                                                                                \
    CLASS* RunningRace() { return static_cast<CLASS*>(RunningMissionProcess(kDescriptor)); }                         \
    void REGISTER() { RegisterOverlayModule(kDescriptor, gModule); }                                                 \
    }

// Launch asks for both parked-car models and waits for them, because SetupStartPos creates cars
// from them. The flag before the last argument is true where the prop option is set to 0 at the
// start; East passes false because SetupDistrictTrack sets the option from the chosen course.
MVK_RACE_DISTRICT(racescentre, cRaces_Centre, "CRaces_Centre", kCentre, CentreDistrict, true,
                  RegisterRacesCentreModule)
MVK_RACE_DISTRICT(racesnorth, cRaces_North, "CRaces_North", kNorth, NorthDistrict, true, RegisterRacesNorthModule)
MVK_RACE_DISTRICT(raceseast, cRaces_East, "CRaces_East", kEast, EastDistrict, false, RegisterRacesEastModule)

#undef MVK_RACE_DISTRICT
