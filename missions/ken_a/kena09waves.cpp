// KEN_A09's defence: the yard's cover points, the four waves of gunmen and
// the counters that release them, and the turn to the chase.

#include "missions/ken_a/kena09.h"

#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kNextWaveFrames = 30;
constexpr int32_t kRetreatFrames = 60;
constexpr int32_t kDamageMultiplier = 150;
constexpr int32_t kGangCarHealth = 255;
constexpr int32_t kGangCarDamagePercent = 150;
constexpr int32_t kPassengerSeat = 1;
constexpr uint8_t kByteOn = 100;

struct sCoverPoint {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
// The covers in kGoons repeat these hide positions exactly: row 12 uses the first point, rows 1
// and 13 the second, row 0 the third and row 5 the fourth. When a point moves, the rows that name
// it have to move with it.
constexpr std::array<sCoverPoint, 4> kCoverPoints{{{{-609280, 757760, 0}, {-598016, 757760, 0}, 0},
                                                   {{-578560, 793600, 0}, {-589824, 793600, 0}, 0},
                                                   {{-609280, 839680, 0}, {-598016, 839680, 0}, 0},
                                                   {{-665600, 952320, 0}, {-665600, 972800, 0}, 90}}};
constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = 20480;
constexpr int32_t kCoverFar = 102400;

// CreateGoon spreads these over four fields of the gunman: kWave1Arms gives weapon 5,
// accuracyAngle 30, param867 20 and param854 40.
struct sArms {
    int32_t weapon;
    int32_t accuracy;
    int32_t burst;  // Ped::SetBurstLength
    int32_t aim;    // Ped::SetAccuracy
};
constexpr sArms kWave1Arms{5, 30, 20, 40};
constexpr sArms kLaterArms{8, 40, 40, 35};

struct sCar {
    sFixedVector position;
    int32_t heading;
};

// One gunman of the waves. a and b are the mode's two route points (a
// passenger's attack position is b), cover its cover point (mode 2, or
// after getting out of a car).
struct sGoonRow {
    sFixedVector spawn;
    int32_t heading;
    uint8_t blip;
    sArms arms;
    uint8_t freeze;
    int32_t mode;
    sFixedVector a;
    sFixedVector b;
    sFixedVector cover;
    uint8_t shortDelay;
    uint8_t atPlayer;  // made at the player's position, warped into a car
    uint8_t useCover;
    int32_t reverse;
    int32_t driver;    // a passenger's driver
    sCar car;          // a driver's car
};

constexpr sFixedVector kNone{};
constexpr sCar kNoCar{};

// A row's place in this table is the gunman's number throughout: 0 to 4 are wave 1, 5 to 7 wave 2,
// 8 to 11 wave 3 and 12 to 16 wave 4. Goon, the spawn loops and the ranges given to ArmGoonDeaths
// repeat these bounds as plain numbers, so adding or moving a row means changing them as well.
constexpr std::array<sGoonRow, kGoonCount> kGoons{{
    // wave 1
    {{-655360, 706560, 0}, 45, 0, kWave1Arms, 1, cGoon::kCoverPath, {-604160, 706560, 0}, {-593920, 727040, 0},
     {-609280, 839680, 0}, 1, 0, 0, 0, -1, kNoCar},
    {{-634880, 706560, 0}, 45, 0, kWave1Arms, 1, cGoon::kCoverPath, {-591872, 706560, 0}, {-581632, 727040, 0},
     {-578560, 793600, 0}, 1, 0, 0, 0, -1, kNoCar},
    {{-604160, 1064960, 0}, 180, 1, kWave1Arms, 1, cGoon::kFootPath, {-593920, 972800, 0}, {-593920, 972800, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    {{-583680, 1064960, 0}, 180, 1, kWave1Arms, 1, cGoon::kFootPath, {-593920, 972800, 0}, {-593920, 972800, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    {{-450560, 1085440, 0}, 180, 1, kWave1Arms, 1, cGoon::kFootPath, {-450560, 962560, 0}, {-450560, 962560, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    // wave 2
    {{-747520, 956416, 0}, 30, 1, kLaterArms, 1, cGoon::kCoverPath, {-737280, 977920, 0}, {-737280, 977920, 0},
     {-665600, 952320, 0}, 0, 0, 0, 0, -1, kNoCar},
    {{-773120, 947200, 0}, 40, 1, kLaterArms, 1, cGoon::kFootPath, {-737280, 977920, 0}, {-593920, 972800, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    {{-798720, 942080, 0}, 55, 1, kLaterArms, 1, cGoon::kFootPath, {-737280, 977920, 0}, {-593920, 972800, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    // wave 3
    {kNone, 0, 1, kLaterArms, 0, cGoon::kDriver, {-634880, 1034240, 0}, {-593920, 993280, 0}, kNone, 0, 1, 0, 2,
     -1, {{-942080, 1034240, 0}, 90}},
    {kNone, 0, 1, kLaterArms, 0, cGoon::kPassenger, kNone, {-593920, 993280, 0}, kNone, 0, 1, 0, 0, 8, kNoCar},
    {kNone, 0, 1, kLaterArms, 0, cGoon::kDriver, {-409600, 1034240, 0}, {-450560, 962560, 0}, kNone, 0, 1, 0, 2,
     -1, {{-61440, 1034240, 0}, 270}},
    {kNone, 0, 1, kLaterArms, 0, cGoon::kPassenger, kNone, {-450560, 962560, 0}, kNone, 0, 1, 0, 0, 10, kNoCar},
    // wave 4
    {kNone, 0, 1, kLaterArms, 0, cGoon::kDriver, {-491520, 706560, 0}, {-573440, 706560, 0}, {-609280, 757760, 0}, 0,
     1, 1, 1, -1, {{-204800, 706560, 0}, 270}},
    {kNone, 0, 1, kLaterArms, 0, cGoon::kPassenger, kNone, {-573440, 706560, 0}, {-578560, 793600, 0}, 0, 1, 1, 0, 12,
     kNoCar},
    {{-593920, 1064960, 0}, 180, 1, kLaterArms, 1, cGoon::kFootPath, {-593920, 1013760, 0}, {-573440, 962560, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    {{-460800, 1085440, 0}, 180, 1, kLaterArms, 1, cGoon::kFootPath, {-450560, 962560, 0}, {-450560, 962560, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
    {{-440320, 1085440, 0}, 180, 1, kLaterArms, 1, cGoon::kFootPath, {-450560, 962560, 0}, {-450560, 962560, 0},
     kNone, 0, 0, 0, 0, -1, kNoCar},
}};

struct sBlockRow {
    sFixedVector spawn;
    int32_t heading;
    sCar car;
};
// Row i fills blockGoons[i] in HeliRetreat. The six stand in three pairs, and each man has a car
// of his own beside him.
constexpr std::array<sBlockRow, kBlockGoonCount> kBlocks{{
    {{-2195456, 1015808, 0}, 90, {{-2211840, 1008640, 0}, 20}},
    {{-2191360, 1040384, 0}, 90, {{-2206720, 1039360, 0}, 10}},
    {{-2430443, 1665597, 0}, 180, {{-2423111, 1678991, 0}, 280}},
    {{-2401525, 1673789, 0}, 180, {{-2404966, 1688903, 0}, 95}},
    {{-2498273, 2393784, 0}, 180, {{-2505195, 2408734, 0}, 95}},
    {{-2478080, 2406400, 0}, 180, {{-2484756, 2422374, 0}, 275}},
}};
constexpr int32_t kBlockWeapon = 8;
constexpr int32_t kBlockAccuracy = 50;
constexpr int32_t kBlockCarHealth = 255;

constexpr sFixedVector kHeliStart{-593920, 1146880, 122880};
constexpr int32_t kHeliHeading = 180;
constexpr int32_t kHeliHealth = 255;
constexpr int32_t kHeliDamagePercent = 20;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The order matters: a handle that holds nothing fails the first test, and IsAlive is then not
// asked of it.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// Turns the running number of kGoons into a place in its wave's array: 9 gives wave3Goons[1] and
// 16 gives wave4Goons[4]. There is no range check, so the caller has to stay within the table.
cGoon& cKEN_A09::Goon(int32_t index) {
    if (index < 5) return wave1Goons[static_cast<size_t>(index)];
    if (index < 8) return wave2Goons[static_cast<size_t>(index - 5)];
    if (index < 12) return wave3Goons[static_cast<size_t>(index - 8)];
    return wave4Goons[static_cast<size_t>(index - 12)];
}

void cKEN_A09::AddCoverPoints() {
    for (const sCoverPoint& point : kCoverPoints) {
        coverManager.AddCoverPoint(point.hide, point.stepOut, point.heading, kCoverKind, kCoverNear, kCoverFar);
    }
}

// Copies a row into its gunman and makes the man, but gives him no route; that is left to
// StartGoon. The gap between the two is where a wave makes the cars and seats the passengers. A
// driver gets just the model, place and strength of his car here, ready for the later CreateCar.
void cKEN_A09::CreateGoon(int32_t index) {
    const sGoonRow& row = kGoons[static_cast<size_t>(index)];
    cGoon& goon = Goon(index);
    // A pick is made for each gunman as he is created, so after a wave's creation loop the last
    // pick is that of its highest number. CreateGoons3 relies on this when it reads targetIndex.
    const Vehicle target = PickTargetVehicle();
    goon.target.Reset();
    goon.target = target;
    // The rows of drivers and passengers carry kNone as their spawn; without this case they would
    // be made at the zero position instead of near the player.
    goon.spawn = row.atPlayer != 0 ? Player().GetPosition() : row.spawn;
    goon.heading = row.heading;
    goon.showBlip = row.blip;
    goon.weapon = row.arms.weapon;
    goon.accuracyAngle = row.arms.accuracy;
    goon.param867 = row.arms.burst;
    goon.param854 = row.arms.aim;
    goon.damageMultiplier = kDamageMultiplier;
    goon.gang = &gang;
    goon.freeze = row.freeze;
    if (row.mode == cGoon::kDriver) {
        goon.carModel.Request(gangCarModel.GetIndex());
        goon.carSpawn = row.car.position;
        goon.carHeading = row.car.heading;
        goon.carHealth = kGangCarHealth;
        goon.carParam2466 = kGangCarDamagePercent;
    }
    goon.Create();
}

// Loads the route for the row's mode and sets the gunman going. The same two points land in
// different fields: for driver 8, a becomes carPath1 and b carPath2, while his passenger 9 has
// just b, as carPath2. CreateGoon has to come first, and for men in cars CreateCar and
// BoardPassenger too.
void cKEN_A09::StartGoon(int32_t index) {
    const sGoonRow& row = kGoons[static_cast<size_t>(index)];
    cGoon& goon = Goon(index);
    goon.mode = row.mode;
    switch (row.mode) {
        case cGoon::kDriver:
            goon.carPath1 = row.a;
            goon.carPath2 = row.b;
            goon.reverseValue = row.reverse;
            break;
        case cGoon::kPassenger: goon.carPath2 = row.b; break;
        case cGoon::kCoverPath:
            goon.coverPath1 = row.a;
            goon.coverPath2 = row.b;
            goon.shortDelay = row.shortDelay;
            break;
        // kFootPath comes here, as would a mode without a case of its own.
        default:
            goon.footPath1 = row.a;
            goon.footPath2 = row.b;
            break;
    }
    // Rows 0, 1 and 5 pass by their mode, with useCover at 0. Rows 12 and 13 come by car and pass
    // by useCover. For the other rows cover is kNone and must not reach the gunman as a real
    // place.
    if (row.mode == cGoon::kCoverPath || row.useCover != 0) {
        goon.coverPoint = row.cover;
        goon.coverManager = &coverManager;
        goon.useCover = row.useCover;
    }
    goon.Start();
}

// Gives the living gunmen from first to last, both included, the wave's death callback. Waves 1
// and 4 arm their full range twice, the first time before their later men exist; IsUp passes over
// those, and on the second round over the men already dead.
void cKEN_A09::ArmGoonDeaths(int32_t first, int32_t last, const sScriptFn<cKEN_A09>& dead) {
    for (int32_t i = first; i <= last; ++i) {
        cGoon& goon = Goon(i);
        if (IsUp(goon.fighter.actor.ped)) goon.parentCallback = MakeCallback(dead);
    }
}

// --- the first wave -------------------------------------------------------------

void cKEN_A09::StartHeliGoon() {
    heli.pilotSpawn = Player().GetPosition();
    heli.pilotHeading = 0;
    heli.pilotShowBlip = 0;
    heli.pilotFreeze = 1;
    heli.CreatePilot();
    heli.heliModel.Request(heliModel.GetIndex());
    // The same point as the header's kLaneStarts[0], so the helicopter begins at the start of lane
    // 0.
    heli.heliSpawn = kHeliStart;
    heli.heliHeading = kHeliHeading;
    heli.heliHealth = kHeliHealth;
    heli.heliParam2466 = kHeliDamagePercent;
    heli.CreateHelicopter();
    heli.CreateCrew();
    heli.attackMode = 0;
    heli.Start();
}

// Opens the defence once the opening is over. With enemiesArrived set, gunmen 0 and 1 are left as
// they are, and just the helicopter, the cover manager and the death callbacks are added;
// otherwise both men are made here, straight at their cover.
void cKEN_A09::CreateGoons() {
    StartHeliGoon();
    if (enemiesArrived == 0) {
        // The opening ended before they walked in: they start at their
        // cover, their whole way there being the cover point itself.
        for (const int32_t index : {0, 1}) {
            CreateGoon(index);
            cGoon& goon = Goon(index);
            goon.ShowBlip();
            const sFixedVector& cover = kGoons[static_cast<size_t>(index)].cover;
            goon.fighter.actor.ped.SetPosition(cover, 1);
            goon.fighter.actor.ped.SetHeading(0);
        }
        // StartGoon is not used here, because it would load the walk from the table and send
        // gunman 0 from his cover back to (-604160, 706560). With both path points set to the
        // cover he has nowhere else to go.
        for (const int32_t index : {0, 1}) {
            cGoon& goon = Goon(index);
            const sFixedVector& cover = kGoons[static_cast<size_t>(index)].cover;
            goon.mode = cGoon::kCoverPath;
            goon.coverPath1 = cover;
            goon.coverPath2 = cover;
            goon.coverPoint = cover;
            goon.coverManager = &coverManager;
            goon.Start();
        }
    }
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks));
}

void cKEN_A09::SetupGoonCallBacks() { ArmGoonDeaths(0, 4, MVK_SCRIPT_FN(cKEN_A09::GoonDead)); }

void cKEN_A09::GoonDead() {
    // deaths is the count before this one. A value of 1 is therefore the second death, when gunmen
    // 0 and 1 are both gone and the three on foot come in, and 4 is the fifth, the last of the
    // wave.
    const int32_t deaths = wave1Deaths++;
    if (deaths == 1) {
        SetState(MVK_SCRIPT_FN(cKEN_A09::SpawnGoons));
    } else if (deaths == 4) {
        // A state change would end this wait, but with all five dead no further death of this wave
        // can cause one.
        WaitFrames(kNextWaveFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupCreateGoons2)));
    }
}

void cKEN_A09::SpawnGoons() {
    for (int32_t i = 2; i <= 4; ++i) CreateGoon(i);
    for (int32_t i = 2; i <= 4; ++i) StartGoon(i);
    // Goes back to the arming state so that gunmen 2 to 4 get their callback as well. wave1Deaths
    // is not reset and runs on from 2.
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks));
}

// --- waves 2 and 3 --------------------------------------------------------------

void cKEN_A09::SetupCreateGoons2() { SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons2)); }

void cKEN_A09::CreateGoons2() {
    for (int32_t i = 5; i <= 7; ++i) CreateGoon(i);
    for (int32_t i = 5; i <= 7; ++i) StartGoon(i);
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks2));
}

void cKEN_A09::SetupGoonCallBacks2() { ArmGoonDeaths(5, 7, MVK_SCRIPT_FN(cKEN_A09::GoonDead2)); }

void cKEN_A09::GoonDead2() {
    // The old count is compared, so 2 means the third death, the last of gunmen 5 to 7.
    if (wave2Deaths++ == 2) WaitFrames(kNextWaveFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupCreateGoons3)));
}

// The wait's callback just changes the state, so the spawning runs as a state of its own; the
// other waves released by a wait do the same.
void cKEN_A09::SetupCreateGoons3() { SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons3)); }

void cKEN_A09::CreateGoons3() {
    // The order is fixed: the men first, then the two cars, then each passenger beside his driver,
    // and the routes last, so that no car is sent off before its passenger is seated.
    for (int32_t i = 8; i <= 11; ++i) CreateGoon(i);
    Goon(8).CreateCar();
    Goon(10).CreateCar();
    cGoon::BoardPassenger(Goon(8), Goon(9), kPassengerSeat);
    cGoon::BoardPassenger(Goon(10), Goon(11), kPassengerSeat);
    for (int32_t i = 8; i <= 11; ++i) StartGoon(i);
    // The helicopter's direct run at the car picked last; with no car left
    // to pick there is none.
    const Vehicle& car = defendedCars[static_cast<size_t>(targetIndex)].car;
    if (IsUp(car)) {
        heli.oneOffTarget.Reset();
        heli.oneOffTarget = car;
        // The index of the car doubles as the lane: for car 2 the helicopter flies lane 2, which
        // RunLane returns while oneOffRun is set. The index therefore has to stay below kLanes.
        heli.oneOffLane = targetIndex;
        heli.oneOffRun = 1;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks3));
}

void cKEN_A09::SetupGoonCallBacks3() { ArmGoonDeaths(8, 11, MVK_SCRIPT_FN(cKEN_A09::GoonDead3)); }

void cKEN_A09::GoonDead3() {
    // Drivers and passengers count alike, so an old count of 3 is the fourth and last death of the
    // wave.
    if (wave3Deaths++ == 3) WaitFrames(kNextWaveFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupCreateGoons4)));
}

// --- wave 4 ---------------------------------------------------------------------

void cKEN_A09::SetupCreateGoons4() { SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons4)); }

void cKEN_A09::CreateGoons4() {
    // Just the pair in the car comes at first. Gunmen 14 to 16 wait for SpawnGoons4, after both of
    // these are dead.
    CreateGoon(12);
    CreateGoon(13);
    Goon(12).CreateCar();
    cGoon::BoardPassenger(Goon(12), Goon(13), kPassengerSeat);
    StartGoon(12);
    StartGoon(13);
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks4));
}

void cKEN_A09::SetupGoonCallBacks4() { ArmGoonDeaths(12, 16, MVK_SCRIPT_FN(cKEN_A09::GoonDead4)); }

void cKEN_A09::GoonDead4() {
    // As in GoonDead, this is the count before the current death: 1 is the second and brings in
    // the men on foot, 3 is the fourth and starts the retreat with one of the five still alive. If
    // he dies later the old count is 4, which matches nothing here.
    const int32_t deaths = wave4Deaths++;
    if (deaths == 1) {
        SetState(MVK_SCRIPT_FN(cKEN_A09::SpawnGoons4));
    } else if (deaths == 3) {
        SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonsRetreat));
    }
}

void cKEN_A09::SpawnGoons4() {
    for (int32_t i = 14; i <= 16; ++i) CreateGoon(i);
    for (int32_t i = 14; i <= 16; ++i) StartGoon(i);
    SetState(MVK_SCRIPT_FN(cKEN_A09::SetupGoonCallBacks4));
}

// --- the retreat ----------------------------------------------------------------

void cKEN_A09::SetupGoonsRetreat() {
    // The flag drops at once, while the monitor itself is stopped in HeliRetreat, after the wait.
    outsideMonitorOn = 0;
    SetState(MVK_SCRIPT_FN(cKEN_A09::GoonsRetreat));
}

void cKEN_A09::GoonsRetreat() {
    // Gunmen 12 and 13 need no look, since it was their deaths that brought in 14 to 16. With four
    // of the five dead, the loop finds at most one man to send away.
    for (int32_t i = 14; i <= 16; ++i) {
        cGoon& goon = Goon(i);
        if (!IsUp(goon.fighter.actor.ped)) continue;
        goon.RecolourBlip();
        goon.fighter.Reset(true);
        goon.active = 0;
        goon.SetState(MVK_SCRIPT_FN(cGoon::GoToFleePath1));
    }
    heli.FlyToHoldingPoint();
    // The helicopter has these 60 frames to make for its holding point before the chase is set up.
    WaitFrames(kRetreatFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupHeliRetreat)));
}

void cKEN_A09::SetupHeliRetreat() { SetState(MVK_SCRIPT_FN(cKEN_A09::HeliRetreat)); }

void cKEN_A09::HeliRetreat() {
    // Has to come before the new objective is printed below, or it would clear that one too.
    ClearAllObjectives();
    SetPlayerByteG(kFirstPlayer, kByteOn);
    // The range takes in passengers as well as drivers, and the test passes over a handle with no
    // car behind it.
    for (int32_t i = 8; i <= 13; ++i) {
        Vehicle& car = Goon(i).car;
        if (car.IsValid()) car.Reset();
    }
    // The cars are let go before the road blocks come: whatever happens to
    // them now fails nothing.
    for (cAttackPoint& point : defendedCars) {
        const Vehicle& car = point.car;
        if (IsUp(car)) {
            if (car.IsOnFire()) car.SetHealth(1);
            // The car is made proof first, and this is undone only after its callbacks are cleared
            // and its driver is gone. Damage that comes once the proofs are off thus finds no
            // callback left to report it. A car already destroyed was deleted by its attack point,
            // which is why the handles are tested one by one.
            car.SetProofs(true, true, true, true, true, true, true, true, false);
        }
        if (point.marker.IsValid()) point.marker.Clear();
        point.ClearCallbacks();
        if (point.driver.IsValid()) point.driver.Delete(0);
        if (point.car.IsValid()) {
            point.car.SetProofs(false, false, false, false, false, false, false, false, false);
            point.car.Reset();
        }
    }
    if (healthBar.IsValid()) healthBar.Destroy();
    // Stop also lets go of the monitor's own handles on the defended cars and ends its rounds of
    // damage, so that following the helicopter out of the yard costs nothing.
    outsideMonitor.Stop();
    PrintCentredText(kTextHeliRetreats, 0, kObjectiveFrames, kCentredColour);
    PrintObjective(kTextFollowHeli, kObjectiveFrames, true, true);
    // blockGoons and kBlocks run in step, so both need the same length. Unlike the men of the
    // waves, these get no target car, route or cover: they go for the player as soon as they are
    // made. Their cars are made afterwards and nobody is seated in them here.
    for (size_t i = 0; i < blockGoons.size(); ++i) {
        cBlockGoon& goon = blockGoons[i];
        goon.spawn = kBlocks[i].spawn;
        goon.heading = kBlocks[i].heading;
        goon.showBlip = 1;
        goon.weapon = kBlockWeapon;
        goon.accuracyAngle = kBlockAccuracy;
        goon.gang = &gang;
        goon.freeze = 1;
        goon.Create();
        goon.AttackPlayer();
        goon.carModel.Request(gangCarModel.GetIndex());
        goon.carSpawn = kBlocks[i].car.position;
        goon.carHeading = kBlocks[i].car.heading;
        goon.carHealth = kBlockCarHealth;
        goon.CreateCar();
    }
    heli.ShowBlip();
    // The chase ends through one of these two callbacks: the first when the helicopter is lost,
    // the second when it reaches the warehouse. The route and the watch on the distance are run by
    // the helicopter's own process.
    heli.StartRetreat(MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupFailedLostHeli)),
                      MakeCallback(MVK_SCRIPT_FN(cKEN_A09::AtWarehouse)));
}

}  // namespace kena09
