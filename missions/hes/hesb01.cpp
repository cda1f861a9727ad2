/*
 * Runs a three-target hunt as one chain of script states, each of which ends in SetState or arms a
 * callback that leads on to the next. StartMission loads text and models, the embedded intro hands
 * control back through its end callback, and FindScrambler then sets up whichever target the
 * counter scramblersDestroyed selects. A destroyed target leads through OnScramblerDead or
 * CheckFireDamage, which raise the counter, to CheckRemainingScramblers, which loops back to
 * FindScrambler or ends the hunt. Guards, cover points and the guard group are made when the
 * player enters a site's area, so many handles can still be empty when a later state or CleanUp
 * meets them. Passed and Failed both go through CleanUp before they report the result.
 */
#include "missions/hes/hesb01.h"

#include "engine/renderer/TextTable.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesb01 {

namespace {

constexpr const char* kTextTable = "HES_B01";
constexpr int32_t kFirstPlayer = 0;

constexpr uint16_t kOpeningText = 1328;
constexpr uint16_t kFindText = 1329;
constexpr uint16_t kNextScramblerText = 1333;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kNextObjectiveFrames = 360;

constexpr int32_t kPlayerPercentParam = 1;
constexpr uint8_t kHalfPercent = 50;
constexpr uint8_t kFullPercent = 100;

constexpr sFixedVector kIntroBoxCentre = At(-1870.00, -560.00, 0.00);
constexpr sFixedVector kIntroBoxHalf = At(60.00, 50.00, 0.00);
constexpr sFixedVector kIntroEndPickupPoint = At(-1705.00, -395.00, 0.00);
constexpr int32_t kIntroEndPickupType = 2;
constexpr int32_t kIntroEndPickupAmount = 255;
constexpr sFixedVector kSecondSitePickupPoint = At(-1877.50, -563.25, 0.00);
constexpr int32_t kSecondSitePickupType = 20;
constexpr int32_t kSecondSitePickupAmount = 10;

constexpr int32_t kFullHealth = 255;
constexpr int32_t kRecordDriverType = 1;
constexpr int32_t kDamagedByAnything = 1;
// One mask for two opposite calls: CreateRecordVehicle blocks these forces on both the parked car
// and the van, and FindScrambler allows the same set again for the van alone, because the van has
// to drive. Changing the value changes both sides together.
constexpr uint32_t kRecordForces = 31;
constexpr int32_t kRecordMode = 4;
constexpr int32_t kVanHandling = 13;

constexpr int32_t kCarMargin = 200;
constexpr int32_t kPropMargin = 180;
constexpr int32_t kVanMargin = 375;

constexpr int32_t kScramblerPropClass = 4;
constexpr int32_t kScramblerPropKind = 8;
constexpr int32_t kScramblerPropHeading = 200;
constexpr int32_t kScramblerPropHealth = 100;
constexpr int32_t kWreckPropClass = 64;
constexpr int32_t kSitePropClass = 135;
constexpr int32_t kExplosionKind = 4;
constexpr int32_t kExplosionSize = kFixedOne;
constexpr int32_t kSparkFrames = 90;
constexpr int32_t kSparkSpread = 2;

constexpr sFixedVector kFirstSiteClearCentre = At(-1747.50, -442.50, 0.00);
constexpr sFixedVector kFirstSiteClearHalf = At(7.50, 2.50, 0.00);
constexpr sFixedVector kParkedCar1Point = At(-1721.25, -443.50, 0.00);
constexpr int32_t kParkedCar1Heading = 177;
constexpr sFixedVector kParkedCar2Point = At(-1713.75, -444.00, 0.00);
constexpr int32_t kParkedCar2Heading = 180;

constexpr int32_t kCrewKind = 14;
constexpr int32_t kCrewWeapon = 8;
constexpr int32_t kCrewSkill = 5460;
constexpr int32_t kCrewBurst = 20;
constexpr int32_t kCrewAccuracy = 75;
constexpr int32_t kCrewLeaderCash = 3;
constexpr int32_t kCrewDriveByFlag = 13;
constexpr int32_t kFirstFreeSeat = -1;
constexpr int32_t kPropEffect = 11;

constexpr int32_t kVanArrivalRadius = 30 * kFixedOne;
constexpr int32_t kVanDriveValue = 2 * kFixedOne;

// One row of the cover table. The positions are already fixed-point, but nearUnits is in whole
// units and is multiplied by kFixedOne when SCEnemyPedsAttack adds the row.
struct sCoverPointRow {
    sFixedVector cover;
    sFixedVector stepOut;
    int32_t heading;
    int32_t kind;
    int32_t nearUnits;
};
// Shared by all rows as the far distance, in whole units like nearUnits. The first row, with a
// near value of 4, is therefore added with 4 * kFixedOne and 25 * kFixedOne.
constexpr int32_t kCoverFarUnits = 25;
// Points 8 to 10 are the second site's, added with the first.
constexpr std::array<sCoverPointRow, 11> kCoverPoints{{
    {At(-1701.50, -483.75, 0.00), At(-1705.00, -483.75, 0.00), 180, 1, 4},
    {At(-1760.00, -448.51, 0.00), At(-1760.00, -445.00, 0.00), 270, 1, 2},
    {At(-1730.00, -453.00, 0.00), At(-1730.00, -447.50, 0.00), 270, 1, 2},
    {At(-1737.00, -453.00, 0.00), At(-1737.00, -447.50, 0.00), 90, 1, 4},
    {At(-1724.00, -445.00, 0.00), At(-1724.00, -450.00, 0.00), 90, 1, 4},
    {At(-1716.00, -444.18, 0.00), At(-1716.00, -450.00, 0.00), 90, 1, 4},
    {At(-1718.75, -445.00, 0.00), At(-1718.75, -450.00, 0.00), 270, 1, 4},
    {At(-1711.25, -445.00, 0.00), At(-1711.25, -450.00, 0.00), 270, 1, 4},
    {At(-1907.00, -556.41, 7.50), At(-1906.92, -553.50, 0.00), 90, 1, 4},
    {At(-1901.42, -531.00, 7.50), At(-1898.75, -531.00, 7.50), 180, 2, 2},
    {At(-1893.60, -531.00, 7.50), At(-1896.25, -531.00, 7.50), 180, 1, 4},
}};

// Matched by index with secondSiteProps in SDEnemyPedsAttack. The array size is fixed by
// kSitePropCount, so raising that count without adding a point here would still compile and put
// the extra prop at 0, 0, 0.
constexpr std::array<sFixedVector, kSitePropCount> kSitePropPoints{
    At(-1903.61, -548.59, 7.50), At(-1903.61, -550.77, 7.50), At(-1903.61, -556.41, 7.50),
    At(-1901.42, -533.89, 7.50), At(-1893.60, -533.89, 7.50)};

// Second-site guards 3 and 5 tell the main process when alerted.
constexpr std::array<size_t, 2> kCallingGuards{2, 4};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The order matters: a handle is asked whether its entity is alive only after it has proved valid.
// An entity that is gone therefore counts as not up, the same as a dead one.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Takes an actor down completely, and does nothing for one that was never created, so CleanUp can
// call it for each crew slot even if the van was never reached.
void ReleaseActor(cSuperAIPed& actor) {
    if (!actor.actor.ped.IsValid()) return;
    actor.ClearCallbacks();
    // The blip handle is copied out before the entities are deleted, so the marker can still be
    // cleared afterwards whatever DeleteEntities does to the actor's own fields.
    Marker blip = actor.actor.blip;
    actor.DeleteEntities();
    if (blip.IsValid()) blip.Clear();
}

// Builds the data of a guard at the parked car; all of them use cover mode, weapon 5 and
// coverThreat 0. With twoBox set, a1 to a2 is the guard's own small box and b1 to b2 the box of
// the whole site; without it, the site box goes in as the first pair and the second pair stays
// empty.
constexpr sGoonData FirstSiteGuard(const sFixedVector& spawn, int32_t heading, const sFixedVector& a1,
                                   const sFixedVector& a2, const sFixedVector& b1, const sFixedVector& b2,
                                   const sFixedVector& cover, bool twoBox) {
    // Designated initialisers have to follow the order in which sGoonData declares its fields, and
    // fields left out here keep their defaults. A field moved in that struct has to be moved here
    // and in SecondSiteGuard too.
    return {.spawn = spawn,
            .heading = heading,
            .mode = cGoon::kCover,
            .weapon = 5,
            .weaponAngle = 40,
            .point1 = a1,
            .point2 = a2,
            .point3 = b1,
            .point4 = b2,
            .coverPoint = cover,
            .twoBox = static_cast<uint8_t>(twoBox ? 1 : 0),
            .coverThreat = 0};
}

// Opposite corners of a box 55 units by 40 around the parked cars and the scrambler car. Each
// first-site guard gets it, either as its only box or as its second one.
constexpr sFixedVector kSiteBoxA1 = At(-1755, -470, 0);
constexpr sFixedVector kSiteBoxA2 = At(-1700, -430, 0);
constexpr sFixedVector kCoverBox1 = At(-1888.75, -556.25, 7.50);
constexpr sFixedVector kCoverBox2 = At(-1881.25, -543.75, 7.50);

// Here p1 and p2 depend on the mode: cover guards get the corners of the raised box, the
// patrolling guard gets the two ends of its walk, and the standard guard gets empty points.
// coverThreat follows from the mode, so it is 1 for cover guards and 0 for the other two.
constexpr sGoonData SecondSiteGuard(const sFixedVector& spawn, int32_t heading, int32_t mode, const sFixedVector& p1,
                                    const sFixedVector& p2, const sFixedVector& cover) {
    return {.spawn = spawn,
            .heading = heading,
            .mode = mode,
            .weapon = 9,
            .weaponAngle = 20,
            .point1 = p1,
            .point2 = p2,
            .coverPoint = cover,
            .twoBox = 0,
            .coverThreat = static_cast<uint8_t>(mode == cGoon::kCover ? 1 : 0)};
}

}  // namespace

// The order is that of firstSiteGuards, since SetUpGuards pairs the arrays by index. The two
// guards with a cover point repeat a row of kCoverPoints exactly: the first one's -1701.50,
// -483.75 is the cover position of row 0, and its spawn is that row's step-out point. Keep both
// tables in step when a position moves.
const std::array<sGoonData, kGuardsPerSite> kFirstSiteGuards{
    FirstSiteGuard(At(-1705.00, -483.75, 0.00), 180, At(-1710, -500, 0), At(-1700, -480, 0), kSiteBoxA1, kSiteBoxA2,
                   At(-1701.50, -483.75, 0.00), true),
    FirstSiteGuard(At(-1721.25, -450.00, 0.00), 180, kSiteBoxA1, kSiteBoxA2, {}, {}, {}, false),
    FirstSiteGuard(At(-1713.50, -450.00, 0.00), 180, kSiteBoxA1, kSiteBoxA2, {}, {}, {}, false),
    FirstSiteGuard(At(-1760.00, -445.00, 0.00), 270, At(-1780, -450, 0), At(-1760, -440, 0), kSiteBoxA1, kSiteBoxA2,
                   At(-1760.00, -448.51, 0.00), true),
    FirstSiteGuard(At(-1733.50, -447.50, 0.00), 0, kSiteBoxA1, kSiteBoxA2, {}, {}, {}, false),
};

// The order carries meaning: kCallingGuards picks entries 2 and 4, the standard guard and the
// patrolling one, which are also the two that stand on the ground. Inserting or swapping rows
// would hand their alert callback to other guards. The patrol runs 20 units along y at x -1870,
// and its guard spawns at the second end.
const std::array<sGoonData, kGuardsPerSite> kSecondSiteGuards{
    SecondSiteGuard(At(-1907.00, -553.50, 7.50), 90, cGoon::kCover, kCoverBox1, kCoverBox2,
                    At(-1907.00, -556.41, 7.50)),
    SecondSiteGuard(At(-1893.60, -531.00, 7.50), 180, cGoon::kCover, kCoverBox1, kCoverBox2,
                    At(-1893.60, -531.00, 7.50)),
    SecondSiteGuard(At(-1877.00, -570.00, 0.00), 180, cGoon::kStandard, {}, {}, {}),
    SecondSiteGuard(At(-1901.42, -531.00, 7.50), 180, cGoon::kCover, kCoverBox1, kCoverBox2,
                    At(-1901.42, -531.00, 7.50)),
    SecondSiteGuard(At(-1870.00, -545.00, 0.00), 180, cGoon::kPatrol, At(-1870.00, -565.00, 0.00),
                    At(-1870.00, -545.00, 0.00), {}),
};

// --- start and the hook -------------------------------------------------------

void cHES_B01::StartMission() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetMolotovStationsEnabled(false);
    // All three models are requested here and LoadedResources waits for them, so the states after
    // it create vehicles without checking the models again.
    scramblerModel.Request(kScramblerModel);
    parkedCar2Model.Request(kParkedCar2Model);
    parkedCar1Model.Request(kParkedCar1Model);
    Player().SetPercentParam(kPlayerPercentParam);
    // Both player values are held at 50 for the whole mission. CleanUp puts them back to 100, and
    // since passing and failing both run it, neither end leaves the player with the lowered
    // values.
    SetPlayerByteF(kFirstPlayer, kHalfPercent);
    SetPlayerByteE(kFirstPlayer, kHalfPercent);
    NameEndPaths(MVK_SCRIPT_FN(cHES_B01::SetupFailed), MVK_SCRIPT_FN(cHES_B01::SetupFailed),
                 MVK_SCRIPT_FN(cHES_B01::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_B01::LoadedResources)));
}

// Sets the watch for the player's death and arrest, so that either one leads to SetupFailed from
// whatever state the mission is in. With no valid, living player there is nothing to watch and the
// hook leaves early.
void cHES_B01::OnEnterState() {
    if (!Player().IsValid() || !Player().IsAlive()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupFailed)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupFailed)));
}

// --- the intro ------------------------------------------------------------------

void cHES_B01::LoadedResources() {
    // Both records use the model already loaded for scramblerModel, each through a request of its
    // own. Position, heading and health are only noted down here; CreateRecordVehicle applies them
    // later, so it must not run before this state.
    for (sVehicleRecord* record : {&scramblerCar, &van}) {
        record->model.Request(scramblerModel.GetIndex());
        record->health = kFullHealth;
    }
    scramblerCar.position = kScramblerCarPoint;
    scramblerCar.heading = 0;
    van.position = kVanStart;
    van.heading = 90;
    SetState(MVK_SCRIPT_FN(cHES_B01::Intro));
}

void cHES_B01::Intro() { SetState(MVK_SCRIPT_FN(cHES_B01::IntroWait)); }

// Empties the intro's area and keeps new spawns out before the scene starts. The intro is a
// process embedded in this one: its end callback is set first and only then is it sent into Begin,
// so that it has somewhere to return to when it finishes. The box itself is kept until CleanUp.
void cHES_B01::IntroWait() {
    introBox.SetCentreSize(kIntroBoxCentre, kIntroBoxHalf);
    introBox.SetSpawningOff(true);
    introBox.Clear(true, true, false, false, false);
    intro.endCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B01::FadeInTimerFinished));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_B01::FadeInTimerFinished() { SetState(MVK_SCRIPT_FN(cHES_B01::IntroEndedTimerFinished)); }

// Prepares the hunt before any target exists. The counter has to be 0 before FindScrambler runs,
// because it selects the first target, and the meter bar is created hidden. A mission that fails
// before this point has no bar, which is why Failed checks for one.
void cHES_B01::IntroEndedTimerFinished() {
    introEndPickup.Assign(creation::CreatePickup(kIntroEndPickupType, kIntroEndPickupPoint, kIntroEndPickupAmount, -1, 0));
    introEndPickup.SetActive(true);
    scramblersDestroyed = 0;
    ClearAllObjectives();
    scrambler.CreateMeterBar();
    scrambler.meter.bar.SetVisible(false);
    SetState(MVK_SCRIPT_FN(cHES_B01::IntroEnded));
}

void cHES_B01::IntroEnded() {
    PrintCentredText(kOpeningText, 0, kMessageFrames, 0);
    PrintObjective(kFindText, kObjectiveFrames, true, true);
    SetState(MVK_SCRIPT_FN(cHES_B01::IntroComplete));
}

void cHES_B01::IntroComplete() { SetState(MVK_SCRIPT_FN(cHES_B01::FindScrambler)); }

// --- the scramblers -------------------------------------------------------------

void cHES_B01::CreateRecordVehicle(sVehicleRecord& record) {
    record.vehicle.Assign(creation::CreateVehicle(record.model, 0, kRecordDriverType, 0));
    const Vehicle& vehicle = record.vehicle;
    vehicle.SetPosition(record.position);
    vehicle.SetHeading(record.heading);
    vehicle.SetHealth(record.health);
    vehicle.SetDoorsLocked(true);
    vehicle.SetDamagedBy(kDamagedByAnything);
    vehicle.SetTargetable(true);
    vehicle.BlockForces(kRecordForces);
    vehicle.SetMode(kRecordMode);
    vehicle.SetActive(true);
}

// The states that go on waiting for a target call this again beside their own watches, so that its
// destruction leads to OnScramblerDead whichever of them is current.
void cHES_B01::ArmDeathCallback() { scrambler.deathCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B01::OnScramblerDead)); }

// Hands the current target to the scrambler process. The counter doubles as the index into
// kScramblerPoints, so it must be 0, 1 or 2 here: with one target destroyed, entry 1 gives the
// prop's point at -1912.50, -539.00. The distance is measured from kCentrePoint to that fixed
// point, which for the van is where it starts and not where it has driven since.
void cHES_B01::ArmScrambler(const Entity& entity, int32_t margin, bool smallBlip, bool moves) {
    const sFixedVector& point = kScramblerPoints[static_cast<size_t>(scramblersDestroyed)];
    scrambler.Setup(entity, WholeDistance(kCentrePoint, point), margin, smallBlip, moves,
                    MakeCallback(MVK_SCRIPT_FN(cHES_B01::OnScramblerDead)));
}

void cHES_B01::StopScrambler() {
    scrambler.ClearCallbacks();
    scrambler.CleanUp();
    scrambler.deathCallback.Fire();
}

// Sends a finished site's guards into their own clean-up. If the target was destroyed from outside
// the trigger area, the guards were never created, and the check on the ped passes over those
// slots.
void cHES_B01::SendGuardsAway(std::array<cGoon, kGuardsPerSite>& guards) {
    for (cGoon& guard : guards) {
        if (guard.actor.actor.ped.IsValid()) guard.SetState(MVK_SCRIPT_FN(cGoon::StartCleanUp));
    }
}

// Makes one armed crew member at the player's position; FindScrambler moves it into the van
// directly afterwards, in the same state. The flag line clears kUsesCars and adds kNeverFlees and
// kRestocks while leaving the other bits alone.
void cHES_B01::CreateCrewMember(cSuperAIPed& crew) {
    if (!crew.Create(kCrewKind, Player().GetPosition(), 0, 0)) return;
    const Ped& ped = crew.actor.ped;
    ped.SetCollisionMode(0);
    crew.actor.restockWeapon = kCrewWeapon;
    ped.GiveWeapon(kCrewWeapon, -1, false);
    crew.flags = (crew.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks;
    ped.SetDropsWeapon(false);
    ped.SetCashDrop(0);
    ped.SetPropEffect(false, kPropEffect);
    ped.SetJackable(false);
    ped.SetWeaponSkill(kCrewSkill);
    ped.SetBurstLength(kCrewBurst);
    ped.SetAccuracy(kCrewAccuracy);
    crew.Reset(true);
    ped.SetActive(true);
}

// The loop's settings: four points driven round and round, 30 units the
// arrival, each driven to as a road drive; the stuck watch, with its simple
// unsticking, the two further settings the loop turns on (a choice: which
// two the loop meant is not said; these keep a van that hits the kerb on
// its way).
void cHES_B01::StartVanRoute() {
    vanRoute.vehicle.Assign(van.vehicle);
    vanRoute.onFoot = 0;
    // The route is given a pointer to the points and not a copy of them. That holds because
    // kVanRoute is a namespace-scope constant that lives as long as the program; a local array
    // would be gone while the van still drives.
    vanRoute.points = kVanRoute.data();
    vanRoute.pointCount = static_cast<int32_t>(kVanRoute.size());
    vanRoute.loop = 1;
    // A direction that is already set is kept; only 0 is replaced, by 1.
    if (vanRoute.direction == 0) vanRoute.direction = 1;
    vanRoute.arrivalRadius = kVanArrivalRadius;
    vanRoute.giveOrders = 1;
    vanRoute.driveDistance = kVanDriveValue;
    vanRoute.driveOption = 1;
    vanRoute.driveFlags = kVanSlowFlags;
    vanRoute.waitTable = nullptr;
    // The loop begins at point 0, so from its start at -1640, -630 the van first makes for -1570,
    // -560.
    vanRoute.currentPoint = 0;
    vanRoute.ended = 0;
    vanRoute.unstickCounter = -1;
    vanRoute.watchStuck = 1;
    vanRoute.simpleUnsticking = 1;
    van.vehicle.SetDriveSpeed(kVanSlowSpeed);
    vanRoute.running = 1;
    vanRoute.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

// Stores the new drive flags and sends the route back into Update so that it takes them up. If the
// route is not running, the flags are only stored and the van gets no new order.
void cHES_B01::RestartVanRoute(uint32_t flags) {
    vanRoute.driveFlags = flags;
    if (vanRoute.running != 0) vanRoute.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

// Sets up one target and returns; everything after that comes through the callbacks armed here.
// The counter selects the case: 0 the parked car, 1 the prop, 2 the van. CheckRemainingScramblers
// does not come here once the counter has reached 3.
void cHES_B01::FindScrambler() {
    switch (scramblersDestroyed) {
        case 0:
            CreateRecordVehicle(scramblerCar);
            ArmScrambler(scramblerCar.vehicle, kCarMargin, false, false);
            // The area is centred on the car itself with a radius of 80 units, so a player coming
            // straight along y from the north sets off the guards at about y -373. Until then the
            // site has neither guards nor parked cars.
            firstSiteTrigger.SetCentreRadius(kFirstSiteCentre, kSiteRadius * kFixedOne);
            Player().OnEnterArea(firstSiteTrigger, MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupSCEnemyPedsAttack)));
            break;
        case 1:
            SendGuardsAway(firstSiteGuards);
            scramblerProp.Assign(creation::CreateDynamicProp(kScramblerPropClass, 0));
            scramblerProp.SetPropClass(kScramblerPropKind);
            scramblerProp.SetPosition(kScramblerPropPoint);
            scramblerProp.SetHeading(kScramblerPropHeading);
            scramblerProp.SetHealth(kScramblerPropHealth);
            scramblerProp.SetCollisionMode(0);
            scramblerProp.SetTargetable(true);
            scramblerProp.SetActive(true);
            ArmScrambler(scramblerProp, kPropMargin, true, false);
            secondSiteTrigger.SetCentreRadius(kSecondSiteCentre, kSiteRadius * kFixedOne);
            Player().OnEnterArea(secondSiteTrigger, MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupSDEnemyPedsAttack)));
            break;
        case 2: {
            SendGuardsAway(secondSiteGuards);
            CreateRecordVehicle(van);
            const Vehicle& vehicle = van.vehicle;
            vehicle.SetHandling(kVanHandling);
            vehicle.AllowForces(kRecordForces);
            ArmScrambler(vehicle, kVanMargin, false, true);
            // The doors are unlocked only while the four crew members are put into free seats, and
            // locked again straight after.
            vehicle.SetDoorsLocked(false);
            for (cSuperAIPed& crew : vanCrew) {
                CreateCrewMember(crew);
                crew.actor.ped.WarpIntoVehicle(vehicle, kFirstFreeSeat, 0);
            }
            vanCrew[0].actor.ped.SetCashDrop(kCrewLeaderCash);
            vehicle.SetDoorsLocked(true);
            vehicle.SetHandling(kVanHandling);
            StartVanRoute();
            vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_B01::UnderAttack)));
            ArmDeathCallback();
            // Coming within 15 units does not alert the crew by itself. The callback leads to
            // CheckPlayerHeight, which first looks at how high the player is.
            Player().OnNearEntity(vehicle, kVanNearRange * kFixedOne,
                                  MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupCheckPlayerHeight)));
            break;
        }
        default: break;
    }
}

// --- the first two sites --------------------------------------------------------

void cHES_B01::SetupSCEnemyPedsAttack() { SetState(MVK_SCRIPT_FN(cHES_B01::SCEnemyPedsAttack)); }
// The Setup functions are callback targets that do nothing but change state, so the real work runs
// as a state of its own and not inside the callback.
void cHES_B01::SetupSDEnemyPedsAttack() { SetState(MVK_SCRIPT_FN(cHES_B01::SDEnemyPedsAttack)); }

// Loads and sets up a site's guards against the player. They share one group and one cover
// manager, which SCEnemyPedsAttack prepares; the second site uses the same two and does not create
// them itself. The guards do not attack until the caller runs StartAttack on them.
void cHES_B01::SetUpGuards(std::array<cGoon, kGuardsPerSite>& guards,
                           const std::array<sGoonData, kGuardsPerSite>& data) {
    for (size_t i = 0; i < guards.size(); ++i) {
        guards[i].Load(data[i], Player(), guardGroup, true, coverManager);
        guards[i].Setup();
    }
}

void cHES_B01::SCEnemyPedsAttack() {
    firstSiteClearBox.SetCentreSize(kFirstSiteClearCentre, kFirstSiteClearHalf);
    firstSiteClearBox.Clear(false, false, true, true, false);
    // The cast selects Location's Clear without arguments; the call above is Area's Clear with
    // five flags, which empties the ground for the parked cars.
    static_cast<Location&>(firstSiteClearBox).Clear();
    parkedCar1.Assign(creation::CreateVehicle(parkedCar1Model, 0, kRecordDriverType, 0));
    parkedCar2.Assign(creation::CreateVehicle(parkedCar2Model, 0, kRecordDriverType, 0));
    parkedCar1.SetPosition(kParkedCar1Point);
    parkedCar1.SetHeading(kParkedCar1Heading);
    parkedCar2.SetPosition(kParkedCar2Point);
    parkedCar2.SetHeading(kParkedCar2Heading);
    for (const Vehicle* car : {&parkedCar1, &parkedCar2}) {
        car->SetHealth(kFullHealth);
        car->SetActive(true);
    }
    for (const sCoverPointRow& row : kCoverPoints) {
        coverManager.AddCoverPoint(row.cover, row.stepOut, row.heading, row.kind, row.nearUnits * kFixedOne,
                                   kCoverFarUnits * kFixedOne);
    }
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    guardGroup.Create();
    SetUpGuards(firstSiteGuards, kFirstSiteGuards);
    for (cGoon& guard : firstSiteGuards) guard.StartAttack();
    // Fire alone does not finish the car. The callback leads to CheckFireDamage, which decides
    // whether the car still counts as working.
    scramblerCar.vehicle.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupCheckFireDamage)));
    ArmDeathCallback();
}

void cHES_B01::SDEnemyPedsAttack() {
    secondSitePickup.Assign(
        creation::CreatePickup(kSecondSitePickupType, kSecondSitePickupPoint, kSecondSitePickupAmount, -1, 0));
    secondSitePickup.SetActive(true);
    for (size_t i = 0; i < secondSiteProps.size(); ++i) {
        sSiteProp& site = secondSiteProps[i];
        site.position = kSitePropPoints[i];
        site.heading = 0;
        site.prop.Assign(creation::CreateDynamicProp(kSitePropClass, 0));
        site.prop.SetPosition(site.position);
        site.prop.SetHeading(site.heading);
        site.prop.SetProofs(false, false, false, false, false, true, false, false, false);
        site.prop.SetActive(true);
    }
    SetUpGuards(secondSiteGuards, kSecondSiteGuards);
    // The alert callback is set after the guards are set up but before any of them starts, so an
    // alert raised at once already has a receiver.
    for (const size_t index : kCallingGuards) {
        secondSiteGuards[index].attackCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetAttack));
    }
    for (cGoon& guard : secondSiteGuards) guard.StartAttack();
    ArmDeathCallback();
}

// Either calling guard brings both into the attack: when the standing guard is alerted, the
// patrolling one joins in, and the other way round. A guard whose ped is gone is passed over.
void cHES_B01::SetAttack() {
    for (const size_t index : kCallingGuards) {
        cGoon& guard = secondSiteGuards[index];
        if (!guard.actor.actor.ped.IsValid()) continue;
        guard.attackFlag = 1;
        guard.SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
    }
}

// --- the van ----------------------------------------------------------------------

void cHES_B01::UnderAttack() { SetState(MVK_SCRIPT_FN(cHES_B01::SpeedUp)); }

// Raises the van's speed and turns on the crew's drive-by shooting. This lasts until the player is
// more than 150 units away, which leads to SlowDown, or until the van is destroyed.
void cHES_B01::SpeedUp() {
    if (van.vehicle.IsValid()) {
        van.vehicle.SetDriveSpeed(SpeedToMph(kVanFastMph));
        RestartVanRoute(kVanFastFlags);
    }
    for (const cSuperAIPed& crew : vanCrew) {
        crew.actor.ped.SetAIFlag(kCrewDriveByFlag);
        crew.actor.ped.SetDriveBy(true, false);
    }
    Player().OnFarFromEntity(van.vehicle, kVanFarRange * kFixedOne,
                             MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupSlowDown)));
    ArmDeathCallback();
}

void cHES_B01::SetupSlowDown() { SetState(MVK_SCRIPT_FN(cHES_B01::SlowDown)); }

// Calms the van once the player has fallen far behind. If it is still on screen it speeds up again
// at once; otherwise it crawls until it comes into view, and that leads through UnderAttack back
// to SpeedUp.
void cHES_B01::SlowDown() {
    van.vehicle.SetDriveSpeed(kVanSlowSpeed);
    RestartVanRoute(kVanSlowFlags);
    for (const cSuperAIPed& crew : vanCrew) {
        crew.actor.ped.ClearEnemies();
        crew.actor.ped.SetDriveBy(false, false);
    }
    ArmDeathCallback();
    if (van.vehicle.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cHES_B01::SpeedUp));
        return;
    }
    van.vehicle.OnVisible(MakeCallback(MVK_SCRIPT_FN(cHES_B01::UnderAttack)));
}

void cHES_B01::SetupCheckPlayerHeight() { SetState(MVK_SCRIPT_FN(cHES_B01::CheckPlayerHeight)); }

void cHES_B01::CheckPlayerHeight() {
    // A player above the road is not noticed. With z at 0 the van speeds up, while on a roof at
    // 7.50, over the limit of 3, the test fails and the damage, death and near watches are armed
    // again.
    if (Player().GetPosition().z <= kLowPlayerHeight) {
        SetState(MVK_SCRIPT_FN(cHES_B01::SpeedUp));
        return;
    }
    van.vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_B01::UnderAttack)));
    ArmDeathCallback();
    Player().OnNearEntity(van.vehicle, kVanNearRange * kFixedOne,
                          MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupCheckPlayerHeight)));
}

// --- destroyed ----------------------------------------------------------------------

void cHES_B01::SetupCheckFireDamage() { SetState(MVK_SCRIPT_FN(cHES_B01::CheckFireDamage)); }

// Has three outcomes. A car that is up but no longer drivable goes to OnScramblerDead to be blown
// up; one that still drives has its fire watch armed again; one that is dead or gone is counted
// here.
void cHES_B01::CheckFireDamage() {
    const Vehicle& car = scramblerCar.vehicle;
    if (IsUp(car)) {
        if (!car.IsDrivable()) {
            SetState(MVK_SCRIPT_FN(cHES_B01::OnScramblerDead));
            return;
        }
        car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cHES_B01::SetupCheckFireDamage)));
        ArmDeathCallback();
        return;
    }
    // Dead, or gone without its death: destroyed either way.
    StopScrambler();
    ++scramblersDestroyed;
    SetState(MVK_SCRIPT_FN(cHES_B01::CheckRemainingScramblers));
}

void cHES_B01::OnScramblerDead() {
    // The watches of the finished target go first, so that a late area, damage or distance
    // callback cannot pull the mission back into one of its states.
    ClearCallbacks();
    switch (scramblersDestroyed) {
        case 0:
            // A car that is burnt out but still alive comes here from CheckFireDamage and is
            // exploded now. One that is already dead skips this and is only counted. The van needs
            // nothing extra either and falls to the default case.
            if (IsUp(scramblerCar.vehicle)) {
                StopScrambler();
                scramblerCar.vehicle.Explode();
            }
            break;
        case 1:
            creation::TriggerExplosion(kScramblerPropPoint, kExplosionKind, kExplosionSize, false, 0);
            // The prop may already be gone when its death is reported, so it is deleted only if
            // the handle is valid. The wreck then takes the same point and heading.
            if (scramblerProp.IsValid()) scramblerProp.Delete(0);
            propWreck.Assign(creation::CreateDynamicProp(kWreckPropClass, 0));
            propWreck.SetProofs(true, true, true, true, true, true, true, true, false);
            propWreck.SetPosition(kScramblerPropPoint);
            propWreck.SetHeading(kScramblerPropHeading);
            propWreck.SetCollisionMode(0);
            propWreck.SetActive(true);
            (void)creation::CreateSmoke(kScramblerPropPoint);
            (void)creation::CreateSparks(kScramblerPropPoint, {0, 0, 0}, kSparkFrames, kSparkSpread);
            for (cGoon& guard : secondSiteGuards) {
                guard.attackFlag = 1;
                guard.SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
            }
            break;
        default: break;
    }
    ++scramblersDestroyed;
    SetState(MVK_SCRIPT_FN(cHES_B01::CheckRemainingScramblers));
}

void cHES_B01::CheckRemainingScramblers() {
    // After the first target the counter is 1 and after the second 2, so both lead to a new
    // objective and back to FindScrambler. At 3 the objectives are cleared and the pass waits 30
    // frames.
    if (scramblersDestroyed < kScramblerCount) {
        PrintObjective(kNextScramblerText, kNextObjectiveFrames, true, true);
        SetState(MVK_SCRIPT_FN(cHES_B01::FindScrambler));
        return;
    }
    ClearAllObjectives();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B01::PassedTimer)));
}

void cHES_B01::PassedTimer() { SetState(MVK_SCRIPT_FN(cHES_B01::Passed)); }

// --- the ends ----------------------------------------------------------------------

void cHES_B01::CleanUp() {
    coverManager.Finish();
    if (guardGroup.IsValid()) {
        guardGroup.SetIssuesTasks(false);
        guardGroup.Disband();
        guardGroup.Reset();
    }
    static_cast<Location&>(introBox).Clear();
    if (propWreck.IsValid()) propWreck.Reset();
    if (van.vehicle.IsValid()) van.vehicle.Reset();
    for (std::array<cGoon, kGuardsPerSite>* site : {&firstSiteGuards, &secondSiteGuards}) {
        for (cGoon& guard : *site) guard.Release();
    }
    for (cSuperAIPed& crew : vanCrew) ReleaseActor(crew);
    if (parkedCar1.IsValid()) parkedCar1.Reset();
    if (parkedCar2.IsValid()) parkedCar2.Reset();
    introEndPickup.Reset();
    SetPlayerByteF(kFirstPlayer, kFullPercent);
    SetPlayerByteE(kFirstPlayer, kFullPercent);
}

void cHES_B01::Passed() {
    CleanUp();
    EndMission(true, 0, 0);
}

void cHES_B01::SetupFailed() { SetState(MVK_SCRIPT_FN(cHES_B01::Failed)); }

void cHES_B01::Failed() {
    // Its rings' watches stopped too, so that nothing of the hunt runs on
    // after the report.
    scrambler.ClearCallbacks();
    scrambler.CleanUp();
    scrambler.help.ClearCallbacks();
    scrambler.meter.ClearCallbacks();
    scrambler.meter.gps.ClearCallbacks();
    // The bar exists only after IntroEndedTimerFinished, and a failure can come earlier. When it
    // does exist, the radar interference is set back to 0 along with it.
    if (scrambler.meter.bar.IsValid()) {
        SetRadarScramble(0);
        scrambler.meter.bar.SetVisible(false);
        scrambler.meter.bar.Destroy();
    }
    CleanUp();
    // The failing path lets go of the car and the prop itself, since either may still be standing;
    // CleanUp deals with the van and the wreck.
    if (scramblerCar.vehicle.IsValid()) scramblerCar.vehicle.Reset();
    if (scramblerProp.IsValid()) scramblerProp.Reset();
    EndMission(false, 0, 0);
}

namespace {
cScriptModule<cHES_B01, &cHES_B01::StartMission> gModule("CHES_B01");
}  // namespace

// Ties the module object, whose entry point is StartMission, to descriptor 61.
void RegisterHesB01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesb01
