/*
 * Runs the mission from one main process that opens six encounters in turn, counts their results,
 * and ends with a drive to the parlour and a closing scene. Before the first one opens, the
 * constant tables are copied into the encounters. An encounter then reports through its
 * ownerHandle, and the count that follows a frame later picks what comes next: another encounter,
 * the drive or failure. The player's death or arrest fails the mission on a separate path. Passing
 * and failing share one cleanup.
 */
#include "missions/ken_a/kena06.h"

#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

CKEN_A06 gKEN_A06("CKEN_A06");

void RegisterKenA06Module() { kena::RegisterModule(kena06::kMissionId, gKEN_A06); }

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kMarkerPulse = 1;
constexpr uint8_t kShownInWorld = 1;
constexpr int32_t kRouteColour = 7;
constexpr uint8_t kChevronStyle = 2;
constexpr int32_t kChevronType = 7;
constexpr int32_t kChevronVariant = 0;
constexpr int32_t kGunmanModel = 17;
constexpr int32_t kGunmanWeapon = 5;
constexpr int32_t kGunmanWeaponAngle = 30;
constexpr int32_t kGunmanBurst = 20;
constexpr int32_t kGunmanAccuracy = 40;
constexpr int32_t kGunmanNear = 7;
constexpr int32_t kGunmanFar = 12;
// Keeps bits 0 to 7 and 21 to 31 of the old flags and clears bits 8 to 20, the range in which all
// the bits of kGunmanBehaviour lie.
constexpr uint32_t kGunmanBehaviourMask = 0xFFE000FFu;
constexpr uint32_t kGunmanBehaviour = 0x75500u;
constexpr uint32_t kGunmanMoveFlags = 0x3040000u;
constexpr uint32_t kGunmanMoveFlagsBit21 = 0x7040000u;
constexpr uint32_t kBehaviourBit21 = 1u << 21;
constexpr int32_t kNoPickup = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId, int32_t frames = kObjectiveFrames, bool clearQueue = true) {
    PrintObjective(textId, frames, clearQueue, true);
}

// --- the six encounters' tables ---

constexpr std::array<sTriggerBox, kEncounters> kBoxes{{
    {{-131194, 178421, 0}, {-948019, 872202, 0}},
    {{1707048, 564305, 0}, {2044108, 226508, 0}},
    {{1225400, 1687306, 0}, {1724006, 2265620, 0}},
    {{361922, 1884938, 0}, {-166993, 1388789, 0}},
    {{-724008, -11223, 0}, {-261939, -407224, 0}},
    {{201236, -503111, 0}, {1094369, 279592, 0}},
}};

// The marks of the scenes of A to D. The kept car's heading of B, C and D
// is that of the street at its point: B stands in the northbound lanes of
// the avenue east of the fight, C nearest the one-way street running
// south past it, D in the one-way lane running north.
constexpr std::array<sStaging, 4> kMarks{{
    {{-395509, 505282, 0}, {-387891, 523304, 0}, {-430202, 536903, 0}},
    {{1887150, 346562, 0}, {1885921, 333701, 0}, {1854382, 383098, 0}},
    {{1482711, 2041077, 0}, {1481400, 2023792, 0}, {1506508, 2069381, 0}},
    {{132096, 1675509, 0}, {125050, 1659330, 0}, {103546, 1709752, 0}},
}};
// Indexed like kMarks, by encounter number 0 to 3. Encounters 4 and 5 have no scene, so they have
// no entry in either table.
constexpr std::array<int32_t, 4> kKeptCarHeadings{70, 0, 180, 0};

constexpr int32_t kNone = kNoCoverGroup;

constexpr std::array<sGunmanRow, 2> kGunmenA{{{{-412712, 454410, 0}, 30}, {{-352870, 443965, 0}, 0}}};
constexpr std::array<sPropRow, 5> kPropsA{{
    {6, {-358277, 536862, 0}, 0, 2, false},
    {5, {-348979, 529612, 4096}, 0, 2, false},
    {5, {-338452, 532439, 4096}, 0, 2, false},
    {6, {-393256, 563937, 0}, 1, 2, false},
    {5, {-383959, 562012, 4096}, 1, 2, false},
}};
// Entry n is the number of kPropsA rows in group n: three rows carry group 0 and two carry group
// 1. Adding or removing a prop means changing its group's size here too.
constexpr std::array<int32_t, 2> kGroupsA{3, 2};
constexpr std::array<sCarRow, 1> kCarsA{{{0, {-421150, 396083, 0}, 315, kNone, false, false, false}}};
constexpr std::array<sRunPoint, 6> kRunA{{
    {{-378470, 542965, 0}, false, -1, kNone},
    {{-349798, 546365, 0}, true, 180, 0},
    {{-363847, 573685, 0}, false, -1, kNone},
    {{-387153, 574914, 0}, true, 180, 1},
    {{-393134, 593305, 0}, false, -1, kNone},
    {{-446709, 605798, 0}, true, 145, kNone},
}};

constexpr std::array<sGunmanRow, 3> kGunmenB{
    {{{1908449, 422010, 0}, 195}, {{1864007, 428564, 0}, 170}, {{1884078, 403824, 0}, 180}}};
constexpr std::array<sCarRow, 2> kCarsB{{
    {1, {1884733, 419020, 0}, 115, kNone, false, true, true},
    {0, {1891409, 466370, 0}, 245, kNone, false, false, false},
}};
// B and E get cover points and no run points; the other four get run points and no cover points.
constexpr std::array<sCoverPoint, 2> kCoverB{{{{1857781, 313999, 0}, 0}, {{1925038, 317071, 0}, 0}}};

constexpr std::array<sGunmanRow, 4> kGunmenC{{{{1527767, 1939496, 0}, 300},
                                               {{1517731, 1986437, 0}, 180},
                                               {{1526005, 1957928, 0}, 315},
                                               {{1537802, 1975091, 0}, 265}}};
constexpr std::array<sPropRow, 6> kPropsC{{
    {6, {1494425, 2033377, 0}, 1, 1, true},
    {6, {1503150, 2029117, 0}, 1, 1, true},
    {6, {1505935, 2039439, 0}, 1, 1, true},
    {6, {1534484, 1920450, 0}, 3, 1, true},
    {6, {1527726, 1915822, 0}, 3, 1, true},
    {6, {1526702, 1924669, 0}, 3, 1, true},
}};
// Groups 0 and 2 have no props because the two grouped cars in kCarsC carry those numbers. The
// zeros must stay so that sizes 3 and 3 land on groups 1 and 3, the ones kPropsC uses.
constexpr std::array<int32_t, 4> kGroupsC{0, 3, 0, 3};
constexpr std::array<sCarRow, 3> kCarsC{{
    {1, {1541816, 1947893, 0}, 345, kNone, false, true, false},
    {0, {1534894, 2001141, 0}, 245, 2, true, false, false},
    {2, {1458544, 1977425, 0}, 90, 0, true, false, false},
}};
constexpr std::array<sRunPoint, 11> kRunC{{
    {{1478819, 1964687, 0}, true, 0, 0},
    {{1482465, 2036858, 0}, false, 0, 1},
    {{1497825, 2049802, 0}, true, 0, 1},
    {{1529282, 2049515, 0}, false, 0, kNone},
    {{1540341, 2014085, 0}, true, 0, 2},
    {{1510400, 2015232, 0}, false, 0, kNone},
    {{1519370, 1915904, 0}, false, 0, kNone},
    {{1534648, 1904394, 0}, true, 0, 3},
    {{1544192, 1921310, 0}, false, 0, kNone},
    {{1518592, 1948508, 0}, false, 0, kNone},
    {{1482342, 1946869, 0}, true, 0, 4},
}};

constexpr std::array<sGunmanRow, 3> kGunmenD{
    {{{133406, 1778237, 0}, 190}, {{107438, 1774673, 0}, 175}, {{118210, 1787248, 0}, 180}}};
constexpr std::array<sPropRow, 9> kPropsD{{
    {6, {117227, 1679400, 0}, 0, 2, false},
    {6, {106455, 1687429, 0}, 0, 2, false},
    {6, {143728, 1666580, 0}, 1, 2, false},
    {5, {138444, 1658470, 4096}, 1, 2, false},
    {6, {154173, 1665966, 0}, 1, 2, false},
    {6, {87244, 1628241, 0}, 2, 3, false},
    {6, {105963, 1619353, 0}, 2, 3, false},
    {6, {96583, 1624350, 0}, 2, 3, false},
    {5, {103915, 1609809, 4096}, 2, 3, false},
}};
constexpr std::array<int32_t, 3> kGroupsD{2, 3, 4};
constexpr std::array<sCarRow, 2> kCarsD{{
    {1, {137134, 1607516, 0}, 75, kNone, false, true, false},
    {0, {135045, 1801502, 0}, 125, kNone, false, false, false},
}};
constexpr std::array<sRunPoint, 8> kRunD{{
    {{126320, 1663057, 0}, false, 0, kNone},
    {{100147, 1676779, 0}, true, 0, 0},
    {{118906, 1645486, 0}, false, 0, kNone},
    {{141352, 1647001, 0}, true, 0, 1},
    {{117800, 1593466, 0}, false, 0, kNone},
    {{93061, 1612267, 0}, true, 0, 2},
    {{148930, 1593999, 0}, false, 0, kNone},
    {{149544, 1567866, 0}, true, 0, 3},
}};

constexpr std::array<sGunmanRow, 3> kGunmenE{
    {{{-534118, -257802, 0}, 345}, {{-522076, -275292, 0}, 315}, {{-491765, -275742, 0}, 300}}};
constexpr std::array<sCarRow, 1> kCarsE{{{0, {-480747, -311992, 0}, 315, kNone, false, false, false}}};
constexpr std::array<sCoverPoint, 2> kCoverE{{{{-487669, -182558, 0}, 215}, {{-422625, -199843, 0}, 215}}};

constexpr std::array<sGunmanRow, 3> kGunmenF{
    {{{627015, -18759, 0}, 195}, {{627056, -58818, 0}, 300}, {{639221, -36044, 0}, 270}}};
// Props 4 to 6 shield run point 5 (crouching, facing 260) from the gunmen
// to its north-east: two units out from the point towards them, side by
// side across their line of fire.
constexpr std::array<sPropRow, 6> kPropsF{{
    {6, {589045, -118865, 0}, 0, 2, false},
    {6, {593428, -128245, 0}, 0, 2, false},
    {6, {583557, -128860, 4096}, 0, 2, false},
    {6, {603177, -112640, 0}, 1, 2, false},
    {6, {607887, -114074, 0}, 1, 2, false},
    {5, {612598, -115507, 4096}, 1, 3, false},
}};
constexpr std::array<int32_t, 2> kGroupsF{3, 3};
constexpr std::array<sCarRow, 1> kCarsF{{{1, {560250, -102318, 0}, 45, kNone, false, false, false}}};
constexpr std::array<sRunPoint, 7> kRunF{{
    {{508682, -35184, 0}, false, 0, kNone},
    {{508477, -151756, 0}, false, 0, kNone},
    {{537395, -157409, 0}, true, 0, 0},
    {{611164, -145612, 0}, false, 0, kNone},
    {{605511, -121937, 0}, true, 260, 1},
    {{641146, -121405, 0}, false, 0, kNone},
    {{630210, -99328, 0}, false, 165, kNone},
}};

void SetGunman(cCombatPed& combat, const sGunmanRow& row) {
    combat.pedType = kGunmanModel;
    combat.weaponType = kGunmanWeapon;
    combat.weaponAmmo = -1;
    combat.weaponSkill = kGunmanWeaponAngle;
    combat.burstLength = kGunmanBurst;
    combat.accuracy = kGunmanAccuracy;
    combat.minRange = kGunmanNear;
    combat.maxRange = kGunmanFar;
    combat.flags = (combat.flags & kGunmanBehaviourMask) | kGunmanBehaviour;
    // Bit 21 is outside the range that was just replaced, so it still has the value the ped had
    // before this call. That older value picks between the two words, which differ in bit 26
    // alone.
    combat.killWord = (combat.flags & kBehaviourBit21) != 0 ? kGunmanMoveFlagsBit21 : kGunmanMoveFlags;
    combat.divePending = 0;
    combat.routeRun = 1;
    combat.burning = 0;
    combat.routeAfterCover = 0;
    combat.route = nullptr;
    // Its home is where it is made, facing the same way.
    combat.spawnPos = row.at;
    combat.spawnHeading = row.heading;
}

}  // namespace

// The cast is unchecked, so it holds only while this module's main process is a cKEN_A06. A null
// process comes through as null.
cKEN_A06* RunningProcess() { return static_cast<cKEN_A06*>(gKEN_A06.MainProcess()); }

cKEN_A06::~cKEN_A06() {
    // The requests are listed by hand, whereas Launch loops over the whole of carModels. A fourth
    // car model would have to be added here as well, or it would not be released.
    for (ModelRequest* model : {&introCarModel, &carModels[0], &carModels[1], &carModels[2]}) {
        if (model->GetResourceId() != kNoResourceId) model->Release();
    }
}

bool cKEN_A06::FacesDoor(int32_t heading) {
    // Brings negative headings into the range of the positive ones: -90 becomes 270. The
    // difference below does not wrap at 360, so kChevronHeading must lie far enough from 0 and 360
    // for the slack not to cross them.
    const int32_t h = heading < 0 ? heading + 360 : heading;
    return std::abs(h - kChevronHeading) < kFacingSlack;
}

void cKEN_A06::Launch() {
    LoadMissionText("KEN_A06");
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted), MVK_SCRIPT_FN(cKEN_A06::Failed_TooManyDead));
    SetPlayerByteF(kFirstPlayer, kPlayerBytesMission);
    SetPlayerByteE(kFirstPlayer, kPlayerBytesMission);
    SetMolotovStationsEnabled(false);
    Player().SetPercentParam(1);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    introCarModel.Request(kIntroCarModel);
    // All the requests are made before OnModelsLoaded is armed, since Loaded builds the intro car
    // from its model and Setup hands the other three to the encounters.
    for (size_t i = 0; i < carModels.size(); ++i) carModels[i].Request(kCarModels[i]);
    // Watched while the models load too: no state has armed the watch yet.
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted),
                            MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_Loaded)));
}

void cKEN_A06::OnEnterState() {
    // Once Fail has set ended, a further state change must not arm the death and arrest watch
    // again for a mission that is being taken down.
    if (ended != 0) return;
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted),
                            MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted));
    for (cEncounter& encounter : encounters) {
        // The encounters hold copies of anyRecruited. When GetTotals sets the flag, this loop
        // passes it on at a later state entry, not at that moment.
        encounter.anyRecruited = anyRecruited;
        encounter.ownerHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A06::WaitForTotals));
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A06::SeatCheck)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A06::ResetVehicleProperties)));
}

// --- the encounters' data ---

void cKEN_A06::Setup(int32_t index, const sFixedVector& spawn, int32_t heading, const sTriggerBox& box,
                     int32_t weapon, int32_t pickupType, const sFixedVector& pickupAt,
                     std::span<const sGunmanRow> gunmen, std::span<const sPropRow> propRows,
                     std::span<const sCarRow> carRows, std::span<const sRunPoint> runPoints,
                     std::span<const sCoverPoint> coverPoints, bool neverDives) {
    cEncounter& encounter = encounters[static_cast<size_t>(index)];
    encounter.goodGuy.spawnPos = spawn;
    encounter.goodGuy.spawnHeading = heading;
    // The encounter keeps the address, so the box must outlive it, as the constant table does. The
    // corners come in no fixed order: box 0 starts at its higher x, box 1 at its lower x, so the
    // first corner can't be taken as the minimum.
    encounter.triggerBox = &box;
    encounter.guyWeapon = weapon;
    encounter.pickupPos = pickupAt;
    encounter.hasPickup = pickupType != kNoPickup ? 1 : 0;
    encounter.pickupIsType1 = pickupType == 1 ? 1 : 0;
    encounter.badGuyCount = 0;
    for (const sGunmanRow& row : gunmen) {
        // Rows past the array's capacity are dropped without a sign. The same goes for run points
        // and cover points below, so a longer table needs a larger limit.
        if (encounter.badGuyCount >= cEncounter::kMaxGunmen) break;
        SetGunman(encounter.badGuys[static_cast<size_t>(encounter.badGuyCount++)].combatPed, row);
    }
    for (const sPropRow& row : propRows) {
        encounter.props.AddProp(row.kind, row.at, 0, row.group, row.needed, true, row.reportsDamage);
    }
    for (const sCarRow& row : carRows) {
        // row.model is an index into the three requests in carModels, not a model number, so it
        // must be 0, 1 or 2.
        encounter.cars.AddCar(row.reportsFire, carModels[static_cast<size_t>(row.model)], row.at, row.heading,
                              row.health80, row.health30, row.group);
    }
    cRunRoute& run = encounter.runRoute;
    run.count = 0;
    for (const sRunPoint& point : runPoints) {
        if (run.count >= cRunRoute::kMaxPoints) break;
        const auto at = static_cast<size_t>(run.count++);
        run.points[at] = point.at;
        run.crouch[at] = point.crouch ? 1 : 0;
        run.headings[at] = point.heading;
        run.coverGroup[at] = point.group;
        // Each point starts out available, including those whose coverGroup names a group of props
        // or cars.
        run.available[at] = 1;
    }
    cCoverRoute& cover = encounter.coverRoute;
    cover.count = 0;
    for (const sCoverPoint& point : coverPoints) {
        if (cover.count >= cCoverRoute::kPoints) break;
        const auto at = static_cast<size_t>(cover.count++);
        cover.points[at] = point.at;
        cover.headings[at] = point.heading;
    }
    cover.neverDives = neverDives ? 1 : 0;
}

void cKEN_A06::SetGroupSizes(int32_t index, std::span<const int32_t> sizes) {
    cPropDressingManager& props = encounters[static_cast<size_t>(index)].props;
    // Stops at the shorter of the two lists. Groups beyond the given sizes keep what they had: A's
    // two sizes set groups 0 and 1 and leave the rest alone.
    for (size_t group = 0; group < sizes.size() && group < props.groupSize.size(); ++group) {
        props.groupSize[group] = sizes[group];
    }
}

void cKEN_A06::SetCutscene(int32_t index, std::string_view scene, const sStaging& marks, int32_t heading) {
    cEncounter& encounter = encounters[static_cast<size_t>(index)];
    encounter.scene = scene;
    // Kept as a pointer, so the marks must live as long as the encounter. The callers pass entries
    // of kMarks, which last for the whole program.
    encounter.staging = &marks;
    encounter.carHeading = heading;
}

void cKEN_A06::SetupEncounterA() {
    Setup(0, {-379944, 485703, 0}, 15, kBoxes[0], 5, 1, {-503603, 551895, 0}, kGunmenA, kPropsA, kCarsA, kRunA,
          {}, false);
    SetGroupSizes(0, kGroupsA);
    SetCutscene(0, "CSS_KEN_A06_MIDTRO_A.seq", kMarks[0], kKeptCarHeadings[0]);
}

void cKEN_A06::SetupEncounterB() {
    // The one encounter set up with neverDives. With no props there are no group sizes to set, and
    // with kNoPickup the empty position goes unmarked because hasPickup becomes 0.
    Setup(1, {1882767, 371712, 0}, 180, kBoxes[1], 6, kNoPickup, {}, kGunmenB, {}, kCarsB, {}, kCoverB, true);
    SetCutscene(1, "CSS_KEN_A06_MIDTRO_B.seq", kMarks[1], kKeptCarHeadings[1]);
}

void cKEN_A06::SetupEncounterC() {
    Setup(2, {1503150, 1968046, 0}, 125, kBoxes[2], 5, 1, {1435648, 2099281, 0}, kGunmenC, kPropsC, kCarsC, kRunC,
          {}, false);
    SetGroupSizes(2, kGroupsC);
    SetCutscene(2, "CSS_KEN_A06_MIDTRO_C.seq", kMarks[2], kKeptCarHeadings[2]);
}

void cKEN_A06::SetupEncounterD() {
    Setup(3, {133120, 1723678, 0}, 180, kBoxes[3], 5, 2, {93675, 1737113, 0}, kGunmenD, kPropsD, kCarsD, kRunD, {},
          false);
    SetGroupSizes(3, kGroupsD);
    SetCutscene(3, "CSS_KEN_A06_MIDTRO_D.seq", kMarks[3], kKeptCarHeadings[3]);
}

void cKEN_A06::SetupEncounterE() {
    // Encounters E and F skip SetCutscene, so their scene, staging and carHeading stay as they
    // were. E has no props either and needs no group sizes.
    Setup(4, {-528220, -215982, 0}, 145, kBoxes[4], 10, 1, {-535019, -291020, 0}, kGunmenE, {}, kCarsE, {}, kCoverE,
          false);
}

void cKEN_A06::SetupEncounterF() {
    Setup(5, {584499, -29900, 0}, 270, kBoxes[5], 5, kNoPickup, {}, kGunmenF, kPropsF, kCarsF, kRunF, {}, false);
    SetGroupSizes(5, kGroupsF);
}

// --- the opening ---

void cKEN_A06::Set_Loaded() { SetState(MVK_SCRIPT_FN(cKEN_A06::Loaded)); }

void cKEN_A06::Loaded() {
    introCar = creation::CreateVehicle(introCarModel, 0, 1, 0);
    introCar.SetPosition(kIntroCarPoint, 1, 0);
    introCar.SetHeading(kIntroCarHeading);
    intro.Setup(MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_SetupMission)));
}

// Methods of this Set_ kind are what a wait or an event calls back. They do nothing but change the
// state, so the work itself runs as a state with OnEnterState's hooks.
void cKEN_A06::Set_SetupMission() { SetState(MVK_SCRIPT_FN(cKEN_A06::SetupMission)); }

void cKEN_A06::SetupMission() {
    // An existing group is kept and gets no second Create. The player joins before he is made its
    // leader, and Regroup comes after both.
    if (!playerGroup.IsValid()) {
        playerGroup.Create();
        playerGroup.SetTaskFlags(kPlayerGroupTasks);
    }
    playerGroup.AddMember(Player());
    playerGroup.SetLeader(Player());
    playerGroup.Regroup();
    SetupEncounterA();
    SetupEncounterB();
    SetupEncounterC();
    SetupEncounterD();
    SetupEncounterE();
    SetupEncounterF();
    if (introCar.IsValid()) introCar.Reset();
    WaitFrames(kSetupFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_DelayBeforeCreatingEncounter)));
}

void cKEN_A06::Set_DelayBeforeCreatingEncounter() { SetState(MVK_SCRIPT_FN(cKEN_A06::DelayBeforeCreatingEncounter)); }

void cKEN_A06::DelayBeforeCreatingEncounter() {
    PrintCentredText(kTextFirstWon, kCentredFont, kObjectiveFrames, kCentredColour);
    // Makes the next choice a random one. It has to be set before CreateEncounter, which uses it
    // up at once.
    firstEncounter = 1;
    encountersOpened = 0;
    SetState(MVK_SCRIPT_FN(cKEN_A06::CreateEncounter));
}

// --- opening the encounters one after the other ---

bool cKEN_A06::AnyUnused() const {
    // This asks about used, not IsAvailable. An encounter can be unused and still unavailable for
    // now, and that difference tells CreateEncounter whether looking again can help.
    for (const cEncounter& encounter : encounters) {
        if (encounter.used == 0) return true;
    }
    return false;
}

int32_t cKEN_A06::ChooseEncounter() {
    if (firstEncounter != 0) {
        // Cleared before the draw, so the draw is tried once even if it fails. If r is 2 and C is
        // available, C opens first; if not, the loop below takes the lowest available index, as it
        // does on later calls. With none available the result is -1.
        firstEncounter = 0;
        const int32_t r = RandomInt(0, 4);
        if (encounters[static_cast<size_t>(r)].IsAvailable()) return r;
    }
    for (int32_t i = 0; i < kEncounters; ++i) {
        if (encounters[static_cast<size_t>(i)].IsAvailable()) return i;
    }
    return -1;
}

void cKEN_A06::Set_CreateEncounter() { SetState(MVK_SCRIPT_FN(cKEN_A06::CreateEncounter)); }

void cKEN_A06::CreateEncounter() {
    const int32_t chosen = ChooseEncounter();
    if (chosen < 0) {
        // The player stands in the box of the last unused one: nothing else
        // would ask again, so the mission looks again until he has left it.
        if (AnyUnused()) WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_CreateEncounter)));
        // When all six have been used no wait is armed, and the search ends here.
        return;
    }
    // Counts of 0 to 3 give four consecutive text ids from kTextFirstEncounter up; the fifth and
    // sixth openings share kTextLaterEncounter. The text is chosen before the count goes up, so
    // the first opening uses offset 0.
    ShowObjective(encountersOpened < 4 ? static_cast<uint16_t>(kTextFirstEncounter + encountersOpened)
                                       : kTextLaterEncounter);
    ++encountersOpened;
    // This sets the encounter's own state. The mission stays in CreateEncounter until a report
    // leads to a new count.
    encounters[static_cast<size_t>(chosen)].SetState(MVK_SCRIPT_FN(cEncounter::Activate));
}

// --- the count ---

void cKEN_A06::WaitForTotals() {
    // Several encounters may report before the count runs. The flag folds them into one count, a
    // frame after the first report.
    if (totalsPending != 0) return;
    totalsPending = 1;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::GetTotals)));
}

void cKEN_A06::GetTotals() {
    totalsPending = 0;
    // The counts are rebuilt from the encounters on each run and not adjusted, so a recruit who is
    // lost later leaves one total and joins the other by himself.
    deadCount = 0;
    recruitedCount = 0;
    fightingCount = 0;
    int32_t open = 0;
    bool ranAwayMark = false;
    for (cEncounter& encounter : encounters) {
        if (encounter.active == 0) continue;
        // The order of these tests ranks the flags, and an encounter is counted once: recruited
        // beats lost, and lost beats a started fight. What matches none of them is still open.
        if (encounter.recruited != 0) {
            ++recruitedCount;
            anyRecruited = 1;
        } else if (encounter.lost != 0) {
            ++deadCount;
            if (encounter.goodGuy.ranAway != 0) {
                // The mark is used up here, so a later count of the same loss does not show the
                // running away text again.
                encounter.goodGuy.ranAway = 0;
                ranAwayMark = true;
            }
        } else if (encounter.fightStarted != 0) {
            ++fightingCount;
        } else {
            ++open;
        }
    }
    // Checked first, so enough recruits win even if the losses have reached their limit in the
    // same count.
    if (recruitedCount >= kRecruitsNeeded) {
        SetState(MVK_SCRIPT_FN(cKEN_A06::DriveToTattoo));
    } else if (deadCount >= kLossesAllowed) {
        SetState(MVK_SCRIPT_FN(cKEN_A06::Failed_TooManyDead));
        // Leaves before SeatCheck and CrouchWaitingGuys, which have no business with a mission
        // that is ending.
        return;
    } else if (deadCount > lastDeadCount) {
        // Marks this loss as announced. From a last count of 0, a first loss shows its text and
        // arms a recount; that one finds 1 > 1 false and falls through to the branches below,
        // where the next encounter can open.
        lastDeadCount = deadCount;
        if (ranAwayMark) ShowObjective(kTextRanAway, kRanAwayFrames);
        const uint16_t text = deadCount == 1 ? kTextFirstLoss : kTextSecondLoss;
        // After the running away text the queue must not be cleared, or this text would wipe out
        // the one just shown.
        ShowObjective(text, kObjectiveFrames, !ranAwayMark);
        if (homeBlip.IsValid()) SetState(MVK_SCRIPT_FN(cKEN_A06::RemoveHomeBlip));
        // The longer wait shares its flag with WaitForTotals. Reports that arrive meanwhile start
        // no count of their own and are picked up when this one runs.
        if (totalsPending == 0) {
            totalsPending = 1;
            WaitFrames(ranAwayMark ? kRanAwayLossFrames : kLossFrames,
                       MakeCallback(MVK_SCRIPT_FN(cKEN_A06::GetTotals)));
        }
    } else if (fightingCount > 0) {
        ShowObjective(kTextGetBack, kObjectiveFrames, false);
        if (homeBlip.IsValid()) SetState(MVK_SCRIPT_FN(cKEN_A06::RemoveHomeBlip));
    } else if (open == 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A06::CreateEncounter));
    }
    SeatCheck();
    CrouchWaitingGuys();
}

void cKEN_A06::CrouchWaitingGuys() {
    for (cEncounter& encounter : encounters) {
        // Leaves out recruits and the lost, but not a man whose fight has started: he too is made
        // idle and crouched on each count that gets this far.
        if (encounter.active == 0 || encounter.recruited != 0 || encounter.lost != 0) continue;
        const Ped& guy = encounter.goodGuy.guy;
        if (!IsUp(guy)) continue;
        guy.SetIdle(0, false);
        guy.CrouchOrStand(true);
    }
}

// Takes back what DriveToTattoo set up when a loss or a fight interrupts the drive. A later count
// with enough recruits starts the drive afresh.
void cKEN_A06::RemoveHomeBlip() {
    if (homeBlip.IsValid()) homeBlip.Clear();
    ClearGpsRoute(true);
    attackingCars.End();
}

// --- the drive ---

void cKEN_A06::DriveToTattoo() {
    ShowObjective(kTextToParlour);
    // GetTotals enters this state on each count with enough recruits, so it may run during a
    // drive. The old blip, route and cars are removed first so that they don't pile up.
    if (homeBlip.IsValid()) homeBlip.Clear();
    ClearGpsRoute(true);
    attackingCars.End();
    homeBlip = CreateMarkerAtPosition(kParlourMarker, kMarkerKind, kMarkerPulse);
    homeBlip.SetRadius(kParlourMarkerRadius);
    homeBlip.SetDisplayFlag(kShownInWorld);
    homeBlip.ShowOrHide(true);
    SetGpsRouteToLocation(kParlourGps, false, kTextParlourRoute, kRouteColour, homeBlip);
    // Asks for the model by the index of the encounters' second car model, through a request that
    // belongs to the attacking cars.
    attackingCars.carModel.Request(carModels[1].GetIndex());
    attackingCars.Start();
    // Covers the car the player already sits in. SeatCheck does the same for one he enters during
    // the drive, and ResetVehicleProperties undoes it when he gets out.
    if (playerCar.IsValid()) playerCar.SetDamagePercent(kDriveDamagePercent);
    Player().OnEnterArea(homeBlip, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_OutroArrived)));
}

void cKEN_A06::SeatCheck() {
    playerCar = Player().GetVehicle();
    if (!playerCar.IsValid()) return;
    // One seat is the player's. With three recruits a car of four seats passes, as 3 > 3 is false,
    // while one of two seats gets the text and returns before its damage is changed.
    if (recruitedCount > playerCar.GetSeatCount() - 1) {
        ShowObjective(kTextTooFewSeats);
        return;
    }
    if (attackingCars.started != 0) playerCar.SetDamagePercent(kDriveDamagePercent);
}

void cKEN_A06::ResetVehicleProperties() {
    if (!playerCar.IsValid()) return;
    // Works on the car SeatCheck stored, since a player who has got out may have none to ask for.
    // The damage goes back to normal before Reset, while the handle still names the car.
    playerCar.SetDamagePercent(kNormalDamagePercent);
    playerCar.Reset();
}

// --- at the parlour ---

void cKEN_A06::Set_OutroArrived() { SetState(MVK_SCRIPT_FN(cKEN_A06::OutroArrived)); }

void cKEN_A06::OutroArrived() {
    if (homeBlip.IsValid()) homeBlip.Clear();
    ClearGpsRoute(true);
    attackingCars.End();
    Player().SetCutsceneMode(true);
    Player().SetControlState(true, true);
    for (cEncounter& encounter : encounters) {
        // The recruits are sent off while the player is held, which gives them kArrivalFrames to
        // get going before he is released.
        if (encounter.active != 0 && encounter.recruited != 0) encounter.goodGuy.HeadForParlour();
    }
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) seated.BringToStop(true);
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
    WaitFrames(kArrivalFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_WaitForRecruitsToGoIntoParlour)));
}

void cKEN_A06::Set_WaitForRecruitsToGoIntoParlour() {
    SetState(MVK_SCRIPT_FN(cKEN_A06::WaitForRecruitsToGoIntoParlour));
}

void cKEN_A06::WaitForRecruitsToGoIntoParlour() {
    // Undoes the hold OutroArrived put on the player, call by call, before he is told to walk to
    // the door.
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    SetPdaOptionByte(1);
    ShowObjective(kTextToDoor);
    // Fills homeBlip again, which OutroArrived had cleared. CheckPlayerInsideChevron tests the
    // player against this marker and stops without a new wait if it is gone.
    CreateMarker3DAt(homeBlip, kParlourChevron, kChevronHeading, kChevronStyle, kChevronType, kChevronVariant);
    SetState(MVK_SCRIPT_FN(cKEN_A06::CheckPlayerInsideChevron));
}

void cKEN_A06::Set_CheckPlayerInsideChevron() { SetState(MVK_SCRIPT_FN(cKEN_A06::CheckPlayerInsideChevron)); }

void cKEN_A06::CheckPlayerInsideChevron() {
    Area door;
    door.SetCentreRadius3D(kParlourDoor, kDoorRadius);
    if (door.IsOccupied({.geometry = false, .vehicles = true, .peds = false, .props = false, .dummies = true})) {
        // The doorway must be free before the player is looked at. For example, if a vehicle is in
        // the way, the whole check starts over after kOccupiedFrames.
        WaitFrames(kOccupiedFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_CheckPlayerInsideChevron)));
        return;
    }
    if (!homeBlip.IsValid()) return;
    if (!homeBlip.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        // Outside the marker nothing is polled: the next check comes when he enters it. Inside,
        // but seated or facing the wrong way, he raises no such event, so the wait at the end
        // repeats the check.
        Player().OnEnterArea(homeBlip, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_CheckPlayerInsideChevron)));
        return;
    }
    if (FacesDoor(Player().GetHeading()) && !Player().GetVehicle().IsValid()) {
        StartOutro();
        return;
    }
    WaitFrames(kFacingFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Set_CheckPlayerInsideChevron)));
}

void cKEN_A06::StartOutro() {
    ClearCallbacks();
    // The clearing took the death and arrest watch too: without it a death
    // in the scene would go unheard.
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted),
                            MVK_SCRIPT_FN(cKEN_A06::Failed_DeadOrBusted));
    if (homeBlip.IsValid()) homeBlip.Clear();
    ClearGpsRoute(true);
    attackingCars.End();
    // Made after ClearCallbacks so that it is not cleared with the rest; through it the scene
    // brings the mission to Passed.
    outro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A06::Outro_Finished));
    TakePlayerControl(1, 0);
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_A06::Outro_Finished() { SetState(MVK_SCRIPT_FN(cKEN_A06::Passed)); }

// --- the ways out ---

void cKEN_A06::MissionCleanup() {
    ClearCallbacks();
    if (homeBlip.IsValid()) homeBlip.Clear();
    ClearGpsRoute(true);
    attackingCars.End();
    // Cleans up all six, opened or not. The mission can end at any stage, which is also why the
    // handles here are tested before use.
    for (cEncounter& encounter : encounters) encounter.CleanUp();
    Collective group = Player().GetCollective();
    if (group.IsValid()) {
        group.Disband();
        group.Reset();
    }
    playerGroup.Reset();
    if (playerCar.IsValid()) {
        playerCar.SetDamagePercent(kNormalDamagePercent);
        playerCar.Reset();
    }
    // Puts back the two player bytes that Launch set for the mission.
    SetPlayerByteF(kFirstPlayer, kPlayerBytesNormal);
    SetPlayerByteE(kFirstPlayer, kPlayerBytesNormal);
    StopScenes();
}

void cKEN_A06::StopScenes() {
    // The scenes hold callbacks of their own, which the mission's ClearCallbacks does not name.
    // Left armed, they could still call into a mission that has ended.
    intro.ClearCallbacks();
    outro.ClearCallbacks();
    outro.door.ClearCallbacks();
    // An end at the parlour leaves its own hold on the player in force.
    Player().SetCutsceneMode(false);
    Player().SetControlState(false, false);
}

void cKEN_A06::Passed() {
    ClearCallbacks();
    MissionCleanup();
    kena::EndPassed();
}

void cKEN_A06::Fail(int32_t reason) {
    // Death, arrest and too many losses all end here, and more than one may come. The first sets
    // the reason; later ones return, so cleanup and EndFailed run once.
    if (ended != 0) return;
    ClearCallbacks();
    ended = 1;
    failReason = reason;
    ClearCallbacks();
    MissionCleanup();
    EndFailed();
}

void cKEN_A06::EndFailed() {
    // Reason 1, too many losses, has a text of its own. Death and arrest come with reason 0 and
    // pass kNoReason.
    kena::EndFailed(failReason == 1 ? kTextTooManyLost : kena::kNoReason, true);
}

void cKEN_A06::Failed_DeadOrBusted() { Fail(0); }
void cKEN_A06::Failed_TooManyDead() { Fail(1); }

}  // namespace kena06
