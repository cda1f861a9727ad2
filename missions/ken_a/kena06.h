#pragma once
// KEN_A06: the recruiting of three men. Six street encounters lie across
// the city; the mission opens them one after the other, the player saves
// each good guy from his gunmen and the man joins his group. With three
// men he drives them to the tattoo parlour, chased by two fake police
// cars; they run inside, the player walks up to the door and the closing
// scene plays with the tattooing game. Three men lost fail it.
//
//   RegisterKenA06Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena06cars.h"
#include "missions/ken_a/kena06encounter.h"
#include "missions/ken_a/kena06scenes.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"

namespace kena06 {

inline constexpr uint32_t kMissionId = 950;
inline constexpr int32_t kEncounters = 6;

// The mission's texts (its own table).
inline constexpr uint16_t kTextFirstWon = 1329;
inline constexpr uint16_t kTextSecondLoss = 1330;
inline constexpr uint16_t kTextRecruit = 1331;
inline constexpr uint16_t kTextGetBack = 1332;
inline constexpr uint16_t kTextRanAway = 1333;
inline constexpr uint16_t kTextToParlour = 1334;
inline constexpr uint16_t kTextFirstLoss = 1335;
inline constexpr uint16_t kTextFirstEncounter = 1337;
inline constexpr uint16_t kTextLaterEncounter = 1341;
inline constexpr uint16_t kTextTooFewSeats = 1343;
inline constexpr uint16_t kTextTooManyLost = 1344;
inline constexpr uint16_t kTextParlourRoute = 1346;
inline constexpr uint16_t kTextToDoor = 1347;

inline constexpr sFixedVector kIntroCarPoint{1339187, -132956, 0};
inline constexpr int32_t kIntroCarHeading = 280;
inline constexpr sFixedVector kParlourMarker{1655275, 64389, 0};
inline constexpr int32_t kParlourMarkerRadius = 20480;
inline constexpr sFixedVector kParlourGps{1690296, -30105, 0};
inline constexpr int32_t kChevronHeading = 270;
inline constexpr int32_t kDoorRadius = 4096;
// The player faces the door within this many degrees of the chevron's
// heading.
inline constexpr int32_t kFacingSlack = 60;

// The tables the six set-up functions write, one row per encounter.
struct sGunmanRow {
    sFixedVector at;
    int32_t heading;
};
struct sPropRow {
    int32_t kind;
    sFixedVector at;
    int32_t group;
    int32_t needed;
    bool reportsDamage;
};
struct sCarRow {
    int32_t model;  // index of the main process's car models
    sFixedVector at;
    int32_t heading;
    int32_t group;
    bool reportsFire;
    bool health80;
    bool health30;
};
struct sRunPoint {
    sFixedVector at;
    bool crouch;
    int32_t heading;
    int32_t group;
};
struct sCoverPoint {
    sFixedVector at;
    int32_t heading;
};

class cKEN_A06 : public cScriptProcess<cKEN_A06, 10> {
public:
    static constexpr int32_t kIntroCarModel = 67;
    static constexpr std::array<int32_t, 3> kCarModels{0, 17, 15};
    static constexpr uint32_t kPlayerGroupTasks = 0x83040000u;
    static constexpr int32_t kSetupFrames = 30;
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kArrivalFrames = 90;
    static constexpr int32_t kOccupiedFrames = 10;
    static constexpr int32_t kFacingFrames = 2;
    static constexpr int32_t kLossFrames = 210;
    static constexpr int32_t kRanAwayLossFrames = 300;
    static constexpr int32_t kRanAwayFrames = 90;
    static constexpr int32_t kDriveDamagePercent = 50;
    static constexpr int32_t kNormalDamagePercent = 100;
    static constexpr uint8_t kPlayerBytesMission = 30;
    static constexpr uint8_t kPlayerBytesNormal = 100;
    // Recruits needed for the drive, losses that fail the mission.
    static constexpr int32_t kRecruitsNeeded = 3;
    static constexpr int32_t kLossesAllowed = 3;

    cKEN_A06() = default;
    ~cKEN_A06() override;
    cKEN_A06(const cKEN_A06&) = delete;
    cKEN_A06& operator=(const cKEN_A06&) = delete;

    // The door test's facing rule: h in whole degrees, negative allowed.
    static bool FacesDoor(int32_t heading);

    // The start routine.
    void Launch();
    void OnEnterState() override;

    void SetupEncounterA();
    void SetupEncounterB();
    void SetupEncounterC();
    void SetupEncounterD();
    void SetupEncounterE();
    void SetupEncounterF();
    void CrouchWaitingGuys();
    // The encounter to open next: once a random one of A to D, else the
    // first available; -1 when none is.
    int32_t ChooseEncounter();
    void StartOutro();
    void MissionCleanup();

    // --- states and callbacks ---
    void Set_Loaded();
    void Loaded();
    void Set_SetupMission();
    void SetupMission();
    void Set_DelayBeforeCreatingEncounter();
    void DelayBeforeCreatingEncounter();
    void CreateEncounter();
    void Set_CreateEncounter();
    void WaitForTotals();
    void GetTotals();
    void RemoveHomeBlip();
    void DriveToTattoo();
    void Set_OutroArrived();
    void OutroArrived();
    void Set_WaitForRecruitsToGoIntoParlour();
    void WaitForRecruitsToGoIntoParlour();
    void Set_CheckPlayerInsideChevron();
    void CheckPlayerInsideChevron();
    void Outro_Finished();
    void Passed();
    void SeatCheck();
    void ResetVehicleProperties();
    void Failed_DeadOrBusted();
    void Failed_TooManyDead();

    std::array<cEncounter, kEncounters> encounters;
    std::array<ModelRequest, 3> carModels;
    cAttackingCars attackingCars;
    cIntro intro;
    cOutro outro;
    Marker homeBlip;
    Collective playerGroup;
    ModelRequest introCarModel;
    Vehicle introCar;
    Vehicle playerCar;
    int32_t deadCount = 0;
    int32_t recruitedCount = 0;
    int32_t fightingCount = 0;
    int32_t lastDeadCount = 0;
    int32_t failReason = 0;
    uint8_t ended = 0;
    uint8_t anyRecruited = 0;
    uint8_t totalsPending = 0;
    uint8_t firstEncounter = 0;
    int32_t encountersOpened = 0;

private:
    // The encounter's data from its rows; nothing is made here.
    void Setup(int32_t index, const sFixedVector& spawn, int32_t heading, const sTriggerBox& box, int32_t weapon,
               int32_t pickupType, const sFixedVector& pickupAt, std::span<const sGunmanRow> gunmen,
               std::span<const sPropRow> propRows, std::span<const sCarRow> carRows,
               std::span<const sRunPoint> runPoints, std::span<const sCoverPoint> coverPoints, bool neverDives);
    void SetGroupSizes(int32_t index, std::span<const int32_t> sizes);
    void SetCutscene(int32_t index, std::string_view scene, const sStaging& marks, int32_t heading);
    bool AnyUnused() const;
    // What a way out must not leave behind of the scenes and the parlour.
    void StopScenes();
    void EndFailed();
    void Fail(int32_t reason);
};

// The main process of the running module; null while it is not running.
cKEN_A06* RunningProcess();

}  // namespace kena06

using CKEN_A06 = kena::tModule<kena06::cKEN_A06>;
extern CKEN_A06 gKEN_A06;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA06Module();
