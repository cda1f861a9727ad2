/*
 * Declares the processes, scenes and fixed places of the mission. cMOB_B03 owns the rest by value,
 * from Rocco, his hiding behaviour and the goons to the cover, markers and three scenes, so they
 * share its lifetime. Processes move through their states, and the handle targets are the
 * callbacks that carry them on when an awaited event arrives, such as a death, an entered area or
 * a finished delay. Settings are plain fields to be filled before a process creates or starts what
 * they describe. The placement tables and the member arrays have separately written sizes, so a
 * change to one needs the same change in the other.
 */
#pragma once
// MOB_B03, the sniper: the player drives Rocco from his building to a
// meeting at a car park, smashes the lock of a gate, climbs to a roof and
// assembles a sniper rifle. The meeting turns into an ambush, and from the
// roof the player keeps Rocco alive through seven waves of goons while
// Rocco moves between hiding places, until Rocco drives off in his car.
// Rocco's death fails the mission; in the sniper section the goons flee
// first.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// Declared outside mobb03 on purpose: inside the namespace the name would mean a different class.
// The scenes keep only pointers to it, so its full definition is not needed here.
class FadeOutAndFadeIn;

namespace mobb03 {

inline constexpr uint32_t kMissionId = 994;
inline constexpr int32_t kDescriptor = 101;
inline constexpr uint32_t kFailText = 1341;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    // The cast cuts toward zero, so half a step is added away from zero first. At 4096 steps to a
    // unit, -2164.98 scales to -8867758.08, becomes -8867758.58 and is cut to -8867758; adding
    // +0.5 instead would give -8867757, one step off.
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
// Rounds a single length exactly as At rounds a coordinate, so sizes and places stay on the same
// grid: Units(3.00) is 12288.
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- the first half's places ------------------------------------------------------
inline constexpr sFixedVector kGatePoint = At(-2164.98, 944.50);
inline constexpr sFixedVector kRoccoAfterIntro = At(-1770.00, 1222.75);
inline constexpr int32_t kRoccoAfterIntroHeading = 270;
inline constexpr sFixedVector kRoccoCarAtIntro = At(-1778.75, 1247.50);
inline constexpr int32_t kRoccoCarAtIntroHeading = 345;
inline constexpr sFixedVector kMeetingPoint = At(-2165.00, 965.00);
// Read as centre and half size, the box runs from x -2230.00 to -2101.00 and from y 630.00 to
// 916.56. Resizing from one side means changing both constants.
inline constexpr sFixedVector kClearingCentre = At(-2165.50, 773.28);
inline constexpr sFixedVector kClearingHalf = At(64.50, 143.28);
inline constexpr sFixedVector kLockSpot = At(-2172.62, 944.25);
inline constexpr int32_t kLockRadius = Units(3.00);
inline constexpr sFixedVector kLockMarker = At(-2172.62, 948.88);
// 180 is also the middle of the range FacesLock accepts, so the two have to be turned together.
inline constexpr int32_t kLockMarkerHeading = 180;
// With kRoofHalves these form three boxes that touch: y 890 to 910, 910 to 944 and 944 to 960.
// They share edges at y 910 and 944, and neighbours overlap in x, so moving one box alone opens a
// gap in the chain. Entries pair with kRoofHalves by index.
inline constexpr std::array<sFixedVector, 3> kRoofCentres{At(-2170.00, 900.00), At(-2165.00, 927.00),
                                                         At(-2140.00, 952.00)};
inline constexpr std::array<sFixedVector, 3> kRoofHalves{At(10.00, 10.00), At(15.00, 17.00), At(20.00, 8.00)};
// Lies inside the third roof box, which spans x -2160 to -2120 and y 944 to 960.
inline constexpr sFixedVector kRoofAccess = At(-2133.50, 952.50);
inline constexpr sFixedVector kSparkPoint = At(-2172.62, 945.75, 2.00);
inline constexpr sFixedVector kRiflePoint = At(-2162.50, 820.00, 7.50);
// Two units in x from kRiflePoint at the same height; keep them together if the rifle moves.
inline constexpr sFixedVector kSniperFailSpot = At(-2160.50, 820.00, 7.50);
inline constexpr int32_t kSniperFailHeading = 90;

// One row of a placement table: the heading is in whole degrees, while the place is already in
// fixed-point steps.
struct sPlacedCar {
    int32_t model;
    sFixedVector place;
    int32_t heading;
    int32_t colour;
};
// Four rows for the four entries of coverVehicles and coverModels in cMOB_B03.
inline constexpr std::array<sPlacedCar, 4> kCoverCars{{
    {19, At(-2148.00, 857.00), 90, 3},
    {15, At(-2141.50, 837.50), 180, 21},
    {10, At(-2142.30, 810.25), 270, 17},
    {24, At(-2140.80, 796.00), 90, 9},
}};
inline constexpr std::array<sFixedVector, 2> kCoverProps{At(-2131.25, 848.50), At(-2131.25, 850.66)};
// Ten places for the ten randomCovers. Several stand side by side about 2.1 units apart, such as y
// 813.40, 815.50 and 817.60 at x -2141.50, so shifting one alone breaks up a row of cover.
inline constexpr std::array<sFixedVector, 10> kRandomCovers{
    At(-2150.50, 853.75), At(-2150.50, 851.57), At(-2144.75, 840.00), At(-2141.50, 815.50), At(-2141.50, 813.40),
    At(-2141.50, 817.60), At(-2131.25, 863.81), At(-2142.30, 798.65), At(-2142.30, 800.75), At(-2142.30, 802.95)};

// --- the sniper section's places ----------------------------------------------------
inline constexpr sFixedVector kPreservedCentre = At(-2140.00, 837.50);
inline constexpr sFixedVector kPreservedHalf = At(20.00, 77.50);
inline constexpr sFixedVector kPreservedSpot = At(-2160.00, 779.50);
inline constexpr int32_t kPreservedHeading = 95;
// The same point as kRiflePoint, written out a second time. Moving the rifle leaves this one
// behind unless both are edited.
inline constexpr sFixedVector kSniperSpot = At(-2162.50, 820.00, 7.50);
inline constexpr int32_t kSniperHeading = 35;
// Only 4.50 units in y from kRoccoCarAtMeeting, so there is little room to move either car toward
// the other.
inline constexpr sFixedVector kGetawayCar = At(-2123.90, 777.00);
inline constexpr sFixedVector kRoccoCarAtMeeting = At(-2124.25, 772.50);
inline constexpr sFixedVector kRoccoAtMeeting = At(-2147.75, 853.86);
// Four rows with four different models. The headings of 91 to 95 keep the cars roughly parallel,
// in a row along x -2153.
inline constexpr std::array<sPlacedCar, 4> kParkedCars{{
    {0, At(-2153.75, 823.75), 93, 3},
    {21, At(-2153.12, 830.00), 91, 9},
    {9, At(-2153.34, 843.00), 95, 21},
    {17, At(-2153.75, 863.75), 93, 8},
}};
// Repeats the coordinates of kHideSpot3; the two have to stay equal if the hiding place moves.
inline constexpr sFixedVector kRoccoFootToSpot3 = At(-2145.00, 817.25);
// Ten units beyond the y 760 edge of the preserved box, so a car that reaches it has left that
// box.
inline constexpr sFixedVector kDriveOffPoint = At(-2130.00, 750.00);

// --- Rocco's runs -------------------------------------------------------------------
inline constexpr sFixedVector kAreaA = At(-2147.75, 837.50);
inline constexpr sFixedVector kHideSpot2 = At(-2146.90, 837.78);
inline constexpr sFixedVector kHideSpot3 = At(-2145.00, 817.25);
// First of three turning points between hiding places 3 and 4. From y 817.25 Rocco's way leads to
// B at y 815.00, on to C at 807.50, across in x to D at -2139.50 and then to kHideSpot4 at y
// 800.35. The order matters, as the bend takes him round the cover near x -2141.50 instead of
// through it.
inline constexpr sFixedVector kAreaB = At(-2147.50, 815.00);
inline constexpr sFixedVector kAreaC = At(-2147.50, 807.50);
inline constexpr sFixedVector kAreaD = At(-2139.50, 805.50);
inline constexpr sFixedVector kHideSpot4 = At(-2139.00, 800.35);
inline constexpr sFixedVector kExitPoint1 = At(-2135.00, 798.50);
inline constexpr sFixedVector kExitPoint2 = At(-2131.25, 766.25);

// --- the scenes' places ----------------------------------------------------------
inline constexpr sFixedVector kIntroDoor = At(-1774.95, 1222.75);
inline constexpr sFixedVector kRoccoRunOut = At(-1777.50, 1222.75);
inline constexpr sFixedVector kPlayerRunOut = At(-1780.00, 1222.75);
// Where the bookend parks a car of the player's that stands in its way.
inline constexpr sFixedVector kIntroCarPoint = At(-1790.75, 1235.00);
inline constexpr int32_t kIntroCarHeading = 355;
// 90 lies outside the along-the-road headings that make NeedsFade ask for a restage (above 330,
// below 30, 150 to 210), so a car set to it stands across the road.
inline constexpr int32_t kMidtroCarHeading = 90;
// With kIntroClearHalf this covers x -1780 to -1775 and y 1220 to 1240. Both run-out points fall
// in it or on its edge, while kIntroCarPoint at x -1790.75 lies outside, so a car moved there no
// longer blocks the scene.
inline constexpr sFixedVector kIntroClearCentre = At(-1777.50, 1230.00);
inline constexpr sFixedVector kIntroClearHalf = At(2.50, 10.00);
inline constexpr sFixedVector kMidtroPlayer = At(-2164.50, 961.50);
// West and east points lie almost equally far from kMidtroPlayer in x, 39.65 and 39.34 units.
inline constexpr sFixedVector kMidtroCarWest = At(-2204.15, 970.30);
inline constexpr sFixedVector kMidtroCarEast = At(-2125.16, 969.17);
inline constexpr sFixedVector kMeetingRocco = At(-2137.50, 812.50);
// Same x as kMeetingRocco, so the walk is a straight 60 units in y and ends 5.75 short of
// kLeaderPoint.
inline constexpr sFixedVector kMeetingRoccoWalk = At(-2137.50, 872.50);
inline constexpr sFixedVector kLeaderSpawn = At(-2125.00, 887.50);
inline constexpr sFixedVector kLeaderPoint = At(-2137.50, 878.25);
inline constexpr sFixedVector kGoonASpawn = At(-2129.24, 863.71);
inline constexpr sFixedVector kGoonBSpawn = At(-2153.25, 857.00);
// The two goons end up 5 units either side of x -2137.50, the line on which Rocco and the leader
// meet.
inline constexpr sFixedVector kGoonAWalk = At(-2132.50, 870.00);
inline constexpr sFixedVector kGoonBWalk = At(-2142.50, 870.00);
// Back along Rocco's own line, 15.50 units from the end of his walk.
inline constexpr sFixedVector kRoccoRunFromAmbush = At(-2137.50, 857.00);

inline constexpr const char* kIntroScene = "CSS_MOB_B03_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_MOB_B03_Midtro.seq";
inline constexpr const char* kMeetingScene = "CSS_MOB_B03_Meeting.seq";

// The player faces the lock: headings 121 to 239 degrees, a negative one
// taken as its turn above 0.
constexpr bool FacesLock(int32_t heading) {
    // Adds a single turn and no more, so the heading has to lie between -360 and 359. For example,
    // -170 becomes 190, which is 10 off the lock and accepted.
    const int32_t h = heading < 0 ? heading + 360 : heading;
    const int32_t off = h - 180;
    // The comparison is strict: 121 is 59 off and passes, while 120 is exactly 60 off and does
    // not.
    return (off < 0 ? -off : off) < 60;
}
// The midtro must stage the car and the player itself: the car is gone,
// parked along the road (heading above 330, below 30, or above 150 and
// below 210), or the player is not sitting in it.
bool NeedsFade(bool carValid, int32_t carHeading, bool playerInRoccosCar);

// --- the cover objects ------------------------------------------------------------

class cRandomCover : public cScriptProcess<cRandomCover, 10u> {
public:
    cRandomCover() = default;
    // Copying is barred here and in the classes below. Where a class holds callback handles built
    // from *this, a copied handle would still be tied to the object it came from. Declaring this
    // also removes the implicit moves, so these objects have to be built in place.
    cRandomCover(const cRandomCover&) = delete;
    cRandomCover& operator=(const cRandomCover&) = delete;

    DynamicProp prop;
    sFixedVector place{};
    int32_t heading = 0;

    // Works from place and heading, so both have to be filled first; left alone they are the world
    // origin and heading 0.
    void Create();
    // --- states ---
    void Delete();
};

class cCoverVehicle : public cScriptProcess<cCoverVehicle, 10u> {
public:
    cCoverVehicle() = default;
    cCoverVehicle(const cCoverVehicle&) = delete;
    cCoverVehicle& operator=(const cCoverVehicle&) = delete;

    Vehicle vehicle;
    ModelRequest model;
    sFixedVector place{};
    int32_t heading = 0;
    int32_t health = 0;
    int32_t colour = 0;
    int32_t driveParam = 0;

    // The settings above have to be filled before this call. Their defaults are plain zeros,
    // health included, and not usable values for a car.
    void Create();
};

// --- a goon ---------------------------------------------------------------------

class cGoon : public cScriptProcess<cGoon, 10u> {
public:
    // The mode picks which group of states and fields below a goon uses: cover vehicle, cover
    // spot, car or foot path. A goon whose mode is never set has 0 and counts as a cover-vehicle
    // goon.
    static constexpr int32_t kCoverVehicleMode = 0;
    static constexpr int32_t kCoverSpotMode = 1;
    static constexpr int32_t kDriverMode = 2;
    static constexpr int32_t kPassengerMode = 3;
    static constexpr int32_t kFootPathMode = 4;

    cGoon() = default;
    cGoon(const cGoon&) = delete;
    cGoon& operator=(const cGoon&) = delete;

    cSuperAIPed fighter;
    sFixedVector spawn{};
    int32_t heading = 0;
    uint8_t blip = 0;
    int32_t weapon = 0;
    int32_t aim = 0;
    // A handle of the goon's own, empty until it is assigned, so it has to be set before he is
    // sent to attack.
    Ped target;
    uint8_t startFrozen = 1;
    // Bound to this goon, which fixes his address for as long as the handle can be called.
    cHeldCallbackHandle deadHandle{*this};
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carPlace{};
    int32_t carHeading = 0;
    int32_t carHealth = 0;
    int32_t carColour = 0;
    int32_t carDriveParam = 0;
    Vehicle coverVehicle;
    uint32_t coverFlags = 0;
    int32_t coverSide = 0;
    sFixedVector firePosition{};
    sFixedVector footPath1{};
    sFixedVector footPath2{};
    // Two slots, so coverPropsHeld has to stay between 0 and 2. The main process has an array of
    // its own with the same name; these belong to the single goon.
    std::array<DynamicProp, 2> coverProps;
    int32_t coverPropsHeld = 0;
    int32_t coverPropsDestroyed = 0;
    sFixedVector carPath1{};
    sFixedVector carPath2{};
    int32_t reverse = 0;
    int32_t mode = 0;
    uint8_t noDelay = 0;
    uint8_t coverAtPathEnd = 0;
    uint8_t fixedDelay = 0;

    const Ped& ped() const { return fighter.actor.ped; }
    // Place, heading, weapon and the other settings come first, as the goon is built from the
    // values the fields hold at this moment.
    void Create();
    // Separate from Create so that goons can stand ready before they act; startFrozen is 1 unless
    // it is cleared.
    void Start();
    void CreateCar();
    // The car is the one of the goon the call is made on, so CreateCar comes first. The passenger
    // is another goon object and keeps his own mode and handles.
    void BoardCar(cGoon& passenger, int32_t seat);
    void MarkGoon();
    // Stops the goon and sends him away after the frames.
    void FleeAfter(int32_t frames);
    void OnEnterState() override;

    // --- handle targets ---
    void GoonDead();
    void SetupFlee();
    void CoverDead();
    void HeadingMoved();
    void FailedToMoveToCover();
    void AtFirePosition();
    void ShootTime();
    void BackInCover();
    void ResetTime();
    void EnteredCarPath1();
    void EnteredCarPath2();
    void CarHandbraked();
    void GotOut();
    void GoToCoverVehicleDelayFinished();
    void GoToFootPath1DelayFinished();
    void EnteredFootPath1();
    void EnteredFootPath2();

    // --- states ---
    void DelayGoToCoverVehicle();
    void AttackTargetWithCoverVehicle();
    void HeadingToAttackPoint();
    void AttackTargetWithCoverPos();
    void FireAtTarget();
    void GetBackInCover();
    void ResetCover();
    void AttackInCar();
    void SetCarOnPath2();
    void CarHandbrake();
    void StopCar();
    void GoToAttackPosition();
    void GetOutAndAttack();
    void DelayGoToFootPath1();
    void AttackOnFoot();
    void SetPedOnPath2();
    void PedAttackOnFoot();
    void AttackTarget();
    void CallGoonDead();
    void Flee();
};

// --- Rocco ----------------------------------------------------------------------

class cBuddyPed : public cScriptProcess<cBuddyPed, 10u> {
public:
    cBuddyPed() = default;
    cBuddyPed(const cBuddyPed&) = delete;
    cBuddyPed& operator=(const cBuddyPed&) = delete;

    // Inside cMOB_B03 the process is also called rocco, so the ped is reached there as
    // rocco.rocco.
    Ped rocco;
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carPlace{};
    int32_t carHeading = 0;
    int32_t carHealth = 0;
    int32_t carColour = 0;
    Marker roccoMarker;
    Marker carMarker;
    // One area for each turning point of Rocco's runs. They are members so that they outlive the
    // state that sets them up; the clean states take them away once a run is over.
    Area areaA;
    Area areaB;
    Area areaC;
    Area areaD;
    HudBar healthBar;
    // Kept next to the ped's current health because a damage callback needs an earlier value to
    // compare against.
    int32_t lastHealth = 0;
    uint8_t healthBarShown = 0;
    cHeldCallbackHandle deadHandle{*this};
    cHeldCallbackHandle inCarHandle{*this};
    uint8_t healthBarSuppressed = 0;

    void CreateRocco();
    void CreateRoccoCar();
    void MarkRoccoCar();
    void MarkRocco();
    void ShowRoccoHealthBar();
    void DestroyHealthBar();
    // A run is a chain of short legs: entering an area calls a handle target, which moves on to
    // the state for the next leg. This one has a single area on the way.
    void RoccoRunToHideSpot2();
    // The longer run, with three path callbacks in turn. A new leg needs its own area, callback
    // and state, and its area has to be cleaned up with the others.
    void RoccoRunToHideSpot4();
    // The caller passes the handle to be called once Rocco is in the car, so the owner can wait
    // for him without polling this process.
    void RoccoHeadToVehicle(const sCallbackHandle& inCar);
    void OnEnterState() override;

    // --- handle targets ---
    void RoccoDamaged();
    void RoccoDead();
    void RoccoEnteredHideSpot2Path1();
    void RoccoEnteredHideSpot4Path1();
    void RoccoEnteredHideSpot4Path2();
    void RoccoEnteredHideSpot4Path3();
    void SetRoccoExitPath2();
    void SetRoccoEnterCar();

    // --- states ---
    void Watch();
    void RoccoGoToHideSpot2();
    void CleanHideSpot2Area();
    void RoccoGoToHideSpot4Path2();
    void RoccoGoToHideSpot4Path3();
    void RoccoGoToHideSpot4();
    void CleanHideSpot4Areas();
    void RoccoOnExitPath2();
    void RoccoEnterCar();
};

class cBuddyHideAttack : public cScriptProcess<cBuddyHideAttack, 10u> {
public:
    cBuddyHideAttack() = default;
    cBuddyHideAttack(const cBuddyHideAttack&) = delete;
    cBuddyHideAttack& operator=(const cBuddyHideAttack&) = delete;

    Ped rocco;
    // Says which hiding place is current and is moved on by NextStage. It starts at 0, so a
    // skipped or repeated call puts Rocco's cover out of step with the waves.
    int32_t stage = 0;
    Ped attacker;

    // The main process's move on to the next hiding place: callbacks
    // cleared, the stage advanced, the attacker let go and Rocco's tasks
    // and enemies cleared.
    void NextStage();

    // --- handle targets ---
    void AtHidePosition();

    // --- states ---
    void FindHidePosition();
    void SetupWaitTimer();
    void StartHide();
    void SetupAI();
    void ThreatChecker();

private:
    void Hide();
};

class cSniperHelp : public cScriptProcess<cSniperHelp, 10u> {
public:
    // Holds no data of its own: what it does depends on the state it is in and on the delay given
    // to ShowAfter.
    cSniperHelp() = default;
    cSniperHelp(const cSniperHelp&) = delete;
    cSniperHelp& operator=(const cSniperHelp&) = delete;

    // The help comes up after the frames.
    void ShowAfter(int32_t frames);

    // --- states ---
    void SetupDisplaySniperHelp();
    void DisplaySniperHelp();
};

// --- the scenes -----------------------------------------------------------------

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr int32_t kFadeCue = 26;

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    Ped rocco;
    Vehicle car;
    DynamicProp door;
    // Starts as the refused value, so no slot counts as held until one has been granted.
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    // The set-up handle ran (cue 0, or the fade check without it).
    uint8_t setUp = 0;
    // A member so that the hold lasts through all states of the scene and ends with the object at
    // the latest.
    cCutsceneBookendHold bookendHold;

    // --- handle targets ---
    void CreateDoor();
    void RoccoRunOut();
    void RoccoFlee();
    void PlayerRunOut();
    void PlayerTurnToRocco();
    void DoFadeCheck();
    void FadeCheckDone();

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void IntroEndFinished();
    void Finish();

private:
    // Shared by the two ways into the set-up, which is why setUp has to be checked: running it
    // twice would repeat the work done at cue 0.
    void RunSetup();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr int32_t kFadeCue = 26;

    cMidtro() = default;
    // Gives the bookend back when it still holds it; its fade goes with it.
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};
    Ped driver;
    Vehicle car;
    // Remembers the NeedsFade decision for later callbacks, since the car's heading and the
    // player's seat can change once the scene has begun.
    uint8_t restage = 0;
    Area clearing;
    sFixedVector waypoint{};
    // Null while no fade has been started, so each use needs a check. Clear it when the fade is
    // given up, or the destructor would act on it again.
    FadeOutAndFadeIn* fade = nullptr;
    cCutsceneBookendHold bookendHold;

    // --- handle targets ---
    void MidtroSetup();
    void MidtroSetupFinished();
    void GotoWaypoint1();
    void GotoWaypoint2();
    void FaceCar();
    void DoFadeCheck();
    void FadeCheckDone();

    // --- states ---
    void Begin();
    void Sequence_End();
};

class cMeeting : public cScriptSequence<cMeeting, 1u, 10u> {
public:
    cMeeting() = default;
    // The fade it started goes with it.
    ~cMeeting() override;
    cMeeting(const cMeeting&) = delete;
    cMeeting& operator=(const cMeeting&) = delete;

    // The scene's own handle, separate from the one in cBuddyPed, and to be assigned before the
    // scene begins.
    Ped rocco;
    Ped leader;
    Ped goonA;
    Ped goonB;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    FadeOutAndFadeIn* fade = nullptr;
    uint8_t ending = 0;

    void CreateActors();

    // --- handle targets ---
    void LeaderWalkToRocco();
    void GoonsComeOut();
    void AttackAndFlee();
    void SequenceEnd();
    void IntroEndSetup();
    void IntroEndFinished();

    // --- states ---
    void Begin();
    void IntroFinished();
    void End();
    void Finish();
};

// --- the main process -------------------------------------------------------------

class cMOB_B03 : public cScriptProcess<cMOB_B03, 10u> {
public:
    static constexpr int32_t kWaves = 7;
    static constexpr std::array<int32_t, kWaves> kWaveSizes{5, 3, 4, 4, 5, 4, 4};
    // Has to equal the sum of kWaveSizes: 5+3+4+4+5+4+4 is 29. Nothing here checks it, so changing
    // a wave's size means changing this too.
    static constexpr int32_t kGoons = 29;

    cMOB_B03() = default;
    cMOB_B03(const cMOB_B03&) = delete;
    cMOB_B03& operator=(const cMOB_B03&) = delete;

    // Members are destroyed from last to first. Cars therefore go before the model requests
    // declared ahead of them, and the goons before the cover vehicles; reordering the members
    // changes that.
    ModelRequest getawayModel;
    Vehicle getawayCar;
    cBuddyPed rocco;
    cBuddyHideAttack hideAttack;
    ModelRequest roccoCarModel;
    std::array<cRandomCover, 10> randomCovers;
    std::array<ModelRequest, 4> coverModels;
    std::array<cCoverVehicle, 4> coverVehicles;
    // Two requests for four parked cars, so the index into kParkedCars cannot be used here.
    // ModelFor finds a request by model number instead.
    std::array<ModelRequest, 2> parkedModels;
    std::array<Vehicle, 4> parkedCars;
    // The 29 goons, wave after wave (5, 3, 4, 4, 5, 4, 4).
    std::array<cGoon, kGoons> goons;
    std::array<DynamicProp, 2> coverProps;
    // One count for each wave, starting at 0. A restart within the same object has to reset them,
    // or a wave would count deaths from the earlier attempt.
    std::array<int32_t, kWaves> waveDead{};
    Pickup riflePickup;
    Marker rifleMarker;
    int32_t savedWeapon = 29;
    int32_t savedAmmo = 0;
    // Separates the two ways to fail on Rocco's death: inside the sniper section the goons have to
    // flee before the mission fails.
    uint8_t sniperSection = 0;
    cSniperHelp sniperHelp;
    Marker meetingMarker;
    Marker lockMarker;
    Marker roofMarker;
    Area lockArea;
    Area clearingArea;
    Area preservedArea;
    std::array<Area, 3> roofAreas;
    cIntro intro;
    cMidtro midtro;
    cMeeting meeting;
    uint8_t carBoarded = 0;
    // The mission holds gate 4 closed.
    uint8_t gateLocked = 0;

    // The goon's index in goons of goon g (0-based) of wave w (0-based).
    static int32_t GoonIndex(int32_t wave, int32_t goon);
    // Neither index is checked. Past the end of a wave the call quietly reaches the next one:
    // Goon(1, 3) is 5 + 3 = 8, the first goon of the third wave, since the second has only three.
    cGoon& Goon(int32_t wave, int32_t goon) { return goons[static_cast<size_t>(GoonIndex(wave, goon))]; }

    void Init();
    void OnEnterState() override;
    void ReleaseAllGoons();
    void MakeAllGoonsFlee();
    bool MidtroNeedsFade() const;

    // --- handle targets ---
    void SetupIntroScene();
    void IntroEnded();
    void SetupDeadOrBusted();
    void RoccoDead();
    void Set_PlayerInCar();
    void Set_GetInVehicleStartComplete();
    void Set_SetupBuddyVehicleDead();
    void Set_SetupVehicleOnFireOrInWater();
    void Set_GetBackInVehicle();
    void Set_SetupGoToMeetComplete();
    void MidtroFinished();
    void Set_CheckSpeedAndHeading();
    void Set_Reset();
    void Set_SetupLocateRoofAccess();
    void MakeShrapnel();
    void Set_SetupMiniGameComplete();
    void Set_ResetLocateRoofAccess();
    void Set_EnteredRoofAccessLocate();
    void Set_SniperRifleCollected();
    void Set_SniperMiniGameDone();
    void Set_SniperMiniGameComplete();
    void Set_SetupRoccoDeadInWater();
    void Set_FailedTimerDone();
    void Set_FailedSniperFadeOut();
    void Set_FailedCleanUpWait();
    void Set_FailedCleanUpEnding();
    void Set_FailedCleanUpComplete();
    void Set_SniperFailedDone();
    void MeetingSetup();
    void MeetingFinished();
    void SniperGoons1Dead();
    void SniperGoons2Dead();
    void SniperGoons3Dead();
    void SniperGoons4Dead();
    void SniperGoons5Dead();
    void SniperGoons6Dead();
    void SniperGoons7Dead();
    void Set_RoccoEnteringCar();
    void Set_SetupRoccoDriveOff();
    void Set_RoccoEscaped();
    void Set_SniperOver();
    void Set_FadeInMissionComplete();
    void Set_SetupPassedTimer();
    void Set_PassedTimerFinished();

    // --- states ---
    void LoadedResources();
    void SetupIntro();
    void MissionStart();
    void PlayerInCar();
    void GetBackInVehicle();
    void GetInVehicleStart();
    void GetInVehicleStartComplete();
    void GoToMeet();
    void GoToMeetComplete();
    void Midtro1();
    void MiniGameLocate();
    void CheckSpeedAndHeading();
    void Reset();
    void MiniGame();
    void MiniGameComplete();
    void SetupLocateRoofAccess();
    void LocateRoofAccess();
    void FoundRoofAccess();
    void PickupSniperRifle();
    void SniperRifleCollected();
    void SniperMiniGame();
    void SniperMiniGameWait();
    void SniperMiniGameComplete();
    void Midtro2();
    void BuddyVehicleDead();
    void VehicleOnFireOrInWater();
    void DeadOrBusted();
    void FailedRoccoDead();
    void FailedTimer();
    void Failed();
    void FailedSniperSection();
    void FadeOutForSniperSection();
    void FailedCleanUpWait();
    void FailedCleanUpEnding();
    void SniperFailedTimer();
    void SniperFailed();
    void SniperGoons1();
    void SniperGoons2();
    void SniperGoons3();
    void SniperGoons4();
    void SniperGoons5();
    void SniperGoons6();
    void SniperGoons7();
    void SetupRoccoHeadToVehicle();
    void RoccoEnteringCar();
    void RoccoDriveOff();
    void FadeOutForSniperOver();
    void SniperOver();
    void MissionComplete();
    void SetupPassedTimer();
    void Passed();

private:
    void WatchRoccosCar(bool fire, bool water);
    void LockGate();
    // Gives the gate back to the gate manager, opened when asked.
    void UnlockGate(bool open);
    // Returns a reference, so the caller works on the request this object holds and not on a copy.
    ModelRequest& ModelFor(int32_t model);
    void ClearRoofAreas();
    // The flag is needed because Rocco has to survive the clean-up in some endings, while the rest
    // of the world is given back either way.
    void ReleaseWorld(bool deleteRocco);
    void ClearPlayerProofs();
    // A wave is created, armed and started in that order: the goons have to exist before a death
    // callback can be attached, and the callback has to be in place before they can be shot.
    void CreateWave(int32_t wave);
    void ArmWave(int32_t wave, const sScriptFn<cMOB_B03>& dead);
    void StartWave(int32_t wave);
    // Counts a death for the wave and moves on to next when the count reaches needed. The
    // threshold is passed in apart from kWaveSizes, so a wave can hand over before its last goon
    // falls; it must not exceed the wave's size, or the mission would never move on.
    void WaveDead(int32_t wave, int32_t needed, const sScriptFn<cMOB_B03>& next);
};

// The running mission's main process, or null.
cMOB_B03* RunningMission();

// The module's row of the module table takes this module.
void RegisterMobB03Module();

}  // namespace mobb03
