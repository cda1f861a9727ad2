#pragma once
// The taxi job: an endless odd job played in a taxi. The player finds a
// pedestrian who hails him, drives the fare to a place on the same island
// and is paid a fare and a tip; every fifth fare in a row pays a bonus and
// the fifth, tenth and fifteenth can raise the job's medal. The job never
// passes: it runs until the player quits, dies, is busted, sinks the taxi
// or stays out of a taxi too long, and what it achieves (best run, medal,
// statistics) is stored while it runs.
// The arithmetic of a trip (destination choice, trip numbers, tips,
// boarding side, run medals) is free functions, so that it can be checked
// without the game.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/Taxi.h"
#include "script/library/AmbientQuit.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace taxi {

inline constexpr int32_t kDescriptor = 3;
inline constexpr uint32_t kMissionId = 823;
inline constexpr int32_t kTaxiModel = 13;
inline constexpr int32_t kDestinationCount = 79;
inline constexpr int32_t kNoDestination = 99;
inline constexpr int32_t kDestinationDraws = 99;
// The row announced without a zone name.
inline constexpr int32_t kZonelessRow = 14;

// Texts of the job's table and the two global ones it shows.
enum eTaxiText : uint16_t {
    kTextTitle = 1327,
    kTextFareKilled = 1328,
    kTextOutOfTime = 1329,
    kTextLeftWithFare = 1330,
    kTextFareHurt = 1331,
    kTextTaxiSunk = 1332,
    kTextRouteToDestination = 1333,
    kTextRouteToRepair = 1334,
    kTextPickUpFare = 1335,
    kTextDestination = 1336,
    kTextSpeedTip = 1337,
    kTextCarefulTip = 1338,
    kTextTipBar = 1339,
    kTextFindFirstFare = 1340,
    kTextFarePaid = 1341,
    kTextFareGettingIn = 1342,
    kTextFindFare = 1343,
    kTextRunBonus = 1344,
    kTextDestinationNoZone = 1345,
    kTextFareAndTipPaid = 1347,
    kTextLoseCops = 1348,
    kTextRepairTaxi = 1349,
    kTextFirstDestinationName = 1351,
    kTextOutOfTaxiTooLong = 1430,
    kTextGetBackIn = 1431,
    kTextGetBackInOneSecond = 1432,
    kTextTripTimer = 119,
    kTextTimeHelp = 334,
};

// Why the current fare ended.
enum eEndKind : int32_t {
    kEndNone = 0,
    kEndFareKilled = 1,
    kEndOutOfTime = 2,
    kEndFareHurt = 3,
    kEndOutOfTaxi = 4,
    kEndTaxiSunk = 5,
    kEndLeftWithFare = 6,
};

// The 79 destinations, x and y in 4.12 (z is 0).
extern const std::array<std::array<int32_t, 2>, kDestinationCount> kDestinations;

sFixedVector DestinationPosition(int32_t row);
// 0, 1 or 2, from the island rectangles (1-unit tolerance).
int32_t IslandOf(const sFixedVector& position);

// What a destination choice leaves: the row and the two recent rows.
struct sDestinationChoice {
    int32_t row = 0;
    int32_t last = kNoDestination;
    int32_t before = kNoDestination;
};

// The distance window of a run, 4.12 (exclusive at both ends).
int32_t LowerTripBound(int32_t faresInRun);
int32_t UpperTripBound(int32_t faresInRun);

// Up to 99 draws of draw() (a row 0 to 78 each): a row of another island
// or one of the two recent rows is skipped, a row of the island whose
// distance from the pickup is within the run's window is taken. When none
// is, the last drawn row of the island stays (row 0 when none was drawn)
// and the recent rows are kept.
template <class tDraw>
sDestinationChoice ChooseDestination(const sFixedVector& pickup, int32_t island,
                                     std::span<const int32_t, kDestinationCount> islands, int32_t faresInRun,
                                     int32_t last, int32_t before, tDraw&& draw) {
    sDestinationChoice choice{0, last, before};
    const int64_t lower = LowerTripBound(faresInRun);
    const int64_t upper = UpperTripBound(faresInRun);
    for (int32_t n = 0; n < kDestinationDraws; ++n) {
        const int32_t row = draw();
        if (row < 0 || row >= kDestinationCount || islands[static_cast<size_t>(row)] != island) continue;
        choice.row = row;
        if (row == last || row == before) continue;
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(
            DistanceSquared(pickup, DestinationPosition(row)))));
        if (distance > lower && distance < upper) {
            choice.before = last;
            choice.last = row;
            return choice;
        }
    }
    return choice;
}

// The numbers of a trip of the distance (4.12) in a run.
struct sTripNumbers {
    int32_t fareMoney = 0;
    int32_t distanceIn125s = 0;
    int32_t timeAllowed = 0;
    int32_t tipTime = 0;
};
sTripNumbers TripNumbers(int32_t distance, int32_t faresInRun);

// The speed tip's points after the frames elapsed against the tip time.
struct sTipPoints {
    int32_t points = 0;
    int32_t lost = 0;
};
sTipPoints SpeedTip(int32_t elapsed, int32_t tipTime);
// The careful tip's points after a hit (a trip over 1000 units loses 16,
// a shorter one 32).
sTipPoints CarefulTipAfterDamage(int32_t points, int32_t distance);
// What the tip points pay at the destination.
int32_t TipPaid(int32_t points);

// The rear seat (2 or 3) on the fare's side of the taxi.
int32_t BoardingSeat(int32_t taxiHeading, const sFixedVector& taxi, const sFixedVector& fare);

// The medal level that fares in run award from the level held, 0 for none.
int32_t RunMedal(int32_t medalLevel, int32_t faresInRun);

// The job's HUD: the left column's x, the rows by device.
int32_t TripTimerY(bool phone);
int32_t TipBarY(bool phone);

class cTaxi : public cScriptProcess<cTaxi, 10> {
public:
    cTaxi() = default;
    cTaxi(const cTaxi&) = delete;
    cTaxi& operator=(const cTaxi&) = delete;
    ~cTaxi() override = default;

    void Begin();
    void OnEnterState() override;

    // --- states ---
    void ShortInitialWait();
    void ShortInitialWaitOver();
    void SetMissionState();
    void LoseWantedRating();
    void KeepDisplayingLoseCopsGodText();
    void RepairTaxi();
    void KeepDisplayingRepairTaxiGodText();
    void TaxiResprayed();
    void GetInTaxi();
    void PlayerEnteredVehicle();
    void DisplayFindFareText();
    void FindRandomPed();
    void FoundRandomPed();
    void HailTaxi();
    void EnterTaxi();
    void PlayerLeftFareBehind();
    void PassengerEnteredTaxi();
    void ReachDestination();
    void UpdateTipObjective();
    void ReachedDestination();
    void WaitUntilTaxiStopped();
    void StopTaxi();
    void CheckTaxiHasStopped();
    void TaxiNowStopped();
    void FarePassed();
    void Passed();
    void TaxiFareRunIsMultipleOf5();
    void DisplayMedalGodText();
    void FareCompleted();
    void FareTerminated();
    void Failed();
    // --- events the hook arms ---
    void MissionCancelledByPlayer();
    void ExitedVehicle();
    void PassengerDead();
    void PassengerHurt();
    void TaxiSunk();
    void OutOfTime();
    // --- forwarders ---
    void SetStateToSetMissionState();
    void SetStateToFindRandomPed();
    void SetStateToEnterTaxi();
    void SetStateToFareTerminated();
    void SetStateToFarePassed();
    void SetStateToGetInTaxi();
    void PlayerDeadOrBusted();

    // --- what the job holds, for its tests ---
    Ped fare;
    Marker fareBlip;
    Marker destinationBlip;
    sFixedVector pickupPosition{};
    int32_t destinationIndex = 0;
    sFixedVector destinationPosition{};
    int32_t tripDistance = 0;
    Area destinationArea;
    Area hailArea;
    int32_t fareMoney = 0;
    int32_t tip = 0;
    int32_t tripStartFrame = 0;
    int32_t timeAllowed = 0;
    int32_t tipTime = 0;
    int32_t lastTaxiHealth = 0;
    bool firstFare = false;
    int32_t resultText = 0;
    HudBar tipBar;
    int32_t tipLost = 0;
    HudCounter tripTimer;
    int32_t destinationZone = 0;
    int32_t faresInRun = 0;
    Vehicle taxi;
    int32_t medalLevel = 0;
    bool fareAboard = false;
    bool arrived = false;
    int32_t lastDestination = kNoDestination;
    int32_t destinationBefore = kNoDestination;
    int32_t distanceIn125s = 0;
    bool timeHelpShown = false;
    cMissionCreatePed pedMaker;
    cMissionGetRandomPed pedFinder;
    cMissionCheckStates stateChecker;
    sFixedVector repairPoint{};
    Area islandA;
    Area islandB;
    Area islandC;
    bool progressChanged = false;
    cAmbientQuit quitWatcher;
    bool cancelled = false;
    int32_t getInSeconds = 0;
    int32_t tipKind = 0;
    int32_t endKind = kEndNone;
    std::array<int32_t, kDestinationCount> destinationIslands{};
    int32_t playerIsland = 0;
    // The player gone without a wasted-or-busted sequence ends the fare
    // from the hook once, a frame later (deferred), until it has run
    // (due).
    bool fareEndDeferred = false;
    bool fareEndDue = false;
    // The trip timer counts this copy of the time allowed down.
    int32_t tripTimerValue = 0;

private:
    bool InUsableTaxi() const;
    void TakeOverTaxi();
    // The ped maker and finder stopped with their peds let go, the state
    // checker stopped and inactive.
    void StopSearchers();
    // The bonus of every fifth fare in a row: shown and paid.
    void PayRunBonus();
    void ResetFareSearch();
    // The objectives, the trip timer and the tip bar.
    void RemoveTripTimerAndTip();
    void RemoveTripHud();
    void FullCleanUp();
    void LetFareGo();
    void ChooseDestination();
    void StartTripNumbers();
    void StartTip();
    void Pay();
    void ClearPassengerSeats();
    void RestoreTaxi();
    void GiveControlsBack();
    void ShowDestination();
};

// The module of descriptor 3.
Script& TaxiModule();

}  // namespace taxi

// Puts the taxi job's module into its row of the module table.
void RegisterTaxiModule();
