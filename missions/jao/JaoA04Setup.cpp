// The battle's set-up: the ambush's actors taken over for the fight, and the
// district's data loaded into the mission manager's members.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/RandomInt.h"
#include "missions/jao/JaoA04.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

constexpr int32_t kDriverType = 1;
constexpr int32_t kDamageMultiplier = 50;
constexpr int32_t kDamagedByAllButPlayer = 2;
// The player's target choice takes the battle's enemies before ordinary
// peds and vehicles.
constexpr int32_t kEnemyTargetPriority = 1;
constexpr int32_t kPropEffectKind = 11;

constexpr int32_t kBaoWeapon = 5;
// ArmEscort and ArmEnemy pass the aim values to SetWeaponSkill and the fire delay values to
// SetBurstLength, so those are the two settings to look up before changing either number for Bao,
// the guards or the enemies.
constexpr int32_t kBaoAim = 5460;
constexpr int32_t kBaoFireDelay = 25;
constexpr int32_t kBaoAccuracy = 50;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kBarLabel = 1331;

constexpr int32_t kGuardHealth = 255;
constexpr int32_t kGuardWeapon = 8;
constexpr int32_t kGuardAim = 910;
constexpr int32_t kGuardFireDelay = 50;
constexpr int32_t kGuardAccuracy = 100;

constexpr int32_t kConvoyCarDamage = 200;
constexpr int32_t kConvoyCarHealth = 80;
constexpr sFixedVector kSpareCar{-7106723, 4751523, 0};
constexpr int32_t kSpareCarHeading = 90;

constexpr int32_t kCoverNear = 10240;
constexpr int32_t kCoverFar = 163840;
constexpr int32_t kParkedHealth = 192;

constexpr int32_t kEnemyPed = 8;
constexpr int32_t kEnemyWeapon = 8;
constexpr int32_t kEnemyAmmo = 250;
constexpr int32_t kEnemyAim = 5460;
constexpr int32_t kEnemyFireDelay = 25;
constexpr int32_t kEnemyAccuracy = 50;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerType = 5;
constexpr int32_t kMarkerDisplay = 2;
constexpr int32_t kMarkerSize = 2048;

constexpr sFixedVector kRocketManAt{-6747955, 4713881, 0};
constexpr int32_t kRocketManHeading = 180;
constexpr int32_t kRocketManHealth = 70;
constexpr int32_t kRocketWeapon = 17;
constexpr int32_t kRocketSlot = 6;

// The kamikaze car's start: nearer the street's end when the player drives.
constexpr sFixedVector kKamikazeDriving{-6858833, 4939857, 0};
constexpr int32_t kKamikazeDrivingHeading = 80;
constexpr sFixedVector kKamikazeOnFoot{-6864896, 4943872, 0};
constexpr int32_t kKamikazeOnFootHeading = 90;
constexpr int32_t kKamikazeHealth = 70;
constexpr int32_t kKamikazeHandling = 13;
constexpr std::array<int32_t, 3> kKamikazeAIFlags{6, 13, 19};

// Entry and exit lie edge to edge. With a half size of 10240 in y, the entry covers y 4833280 to
// 4853760 and the exit 4853760 to 4874240, over the same stretch of x. Moving one centre alone
// opens a gap or an overlap between them.
constexpr sFixedVector kAreaTwoEntryCentre{-7029760, 4843520, 0};
constexpr sFixedVector kAreaTwoEntryHalf{35840, -10240, 0};
constexpr sFixedVector kAreaTwoExitCentre{-7029760, 4864000, 0};
constexpr sFixedVector kAreaTwoExitHalf{-35840, -10240, 0};

constexpr int32_t kRoadBlockReach = 20480;
// The order is a pairing: cRoadBlock::Arm ties the first point to SetupA, the second to SetupB and
// the third to SetupC. The points stand 409600 apart in y against a reach of 20480, so no place is
// within reach of two of them.
constexpr std::array<sFixedVector, 3> kRoadBlockPoints{{
    {-7475200, 4546560, 0},
    {-7475200, 4956160, 0},
    {-7475200, 5365760, 0},
}};
// With its half size this covers x -7864320 to -7782400 and y 4505600 to 5406720, a span in y that
// takes in the y of all three road block points.
constexpr sFixedVector kRoadBlockCentre{-7823360, 4956160, 0};
constexpr sFixedVector kRoadBlockHalf{-40960, 450560, 0};

struct sCoverRow {
    sFixedVector hide;
    // A position in the world like hide, not an offset from it. In the first row it lies 286 away
    // from hide in x and 42967 in y, so moving a cover point means changing both.
    sFixedVector stepOut;
    int32_t heading;
    int32_t kind;
};
constexpr std::array<sCoverRow, 11> kCover{{
    {{-6896680, 4911513, 0}, {-6896394, 4954480, 0}, 90, 1},
    {{-6745743, 4781424, 0}, {-6727516, 4780974, 0}, 180, 2},
    {{-6767411, 4812431, 0}, {-6751518, 4802109, 0}, 180, 2},
    {{-6777651, 4884152, 0}, {-6787522, 4869529, 0}, 130, 2},
    {{-6743408, 4916551, 0}, {-6728171, 4909424, 0}, 190, 2},
    {{-6754058, 5032550, 0}, {-6731243, 5028167, 0}, 190, 2},
    {{-6779453, 5202616, 0}, {-6788423, 5189509, 0}, 150, 2},
    {{-6872473, 4965990, 0}, {-6864650, 4980817, 0}, 105, 2},
    {{-7104757, 4973158, 0}, {-7096360, 4986511, 0}, 120, 2},
    {{-7138508, 4934328, 0}, {-7127777, 4925808, 0}, 65, 2},
    {{-6732144, 5235998, 0}, {-6725754, 5221416, 0}, 210, 2},
}};

// Corners of the area monitor's triggers: Ai spans P[i] to Q[i], Bi spans
// Q[i] to R[i].
struct sCorners {
    sFixedVector p;
    sFixedVector q;
    sFixedVector r;
};
// Both areas of a trigger are built on the same q, so they meet at that corner, and moving one q
// reshapes A and B together. The row's index is the trigger's index in the monitor's a and b
// arrays.
constexpr std::array<sCorners, cAreaMonitor::kTriggers> kTriggerCorners{{
    {{-6809600, 4853760, 0}, {-6717440, 4874240, 0}, {-6811238, 4896563, 0}},
    {{-6819840, 4915200, 0}, {-6840320, 4997120, 0}, {-6860800, 4915200, 0}},
    {{-6799360, 5017600, 0}, {-6717440, 5038080, 0}, {-6799360, 5058560, 0}},
    {{-7024640, 4997120, 0}, {-7045120, 5017600, 0}, {-7024640, 5038080, 0}},
    {{-6799360, 5120000, 0}, {-6819840, 5160960, 0}, {-6840320, 5120000, 0}},
    {{-7024640, 4917248, 0}, {-7045120, 4997120, 0}, {-7065600, 4915200, 0}},
    {{-6799360, 5160960, 0}, {-6717440, 5181440, 0}, {-6799360, 5201920, 0}},
    {{-7249920, 5017600, 0}, {-7270400, 4894720, 0}, {-7290880, 5017600, 0}},
    {{-6696960, 5304320, 0}, {-6819840, 5324800, 0}, {-6696960, 5345280, 0}},
    {{-7249920, 5160960, 0}, {-7270400, 5140480, 0}, {-7290880, 5160960, 0}},
}};

// A spawn point. delayTo 0: the fixed delay delayFrom (0 spawns once);
// otherwise RandomInt (delayFrom, delayTo), drawn once at set-up.
struct sSpawnRow {
    sFixedVector at;
    int32_t delayFrom;
    int32_t delayTo;
    // Copied unchanged into the spawner's weaponKind, so this picks the weapon and not the ped.
    int32_t kind;
    sFixedVector runTo;
    // False leaves the spawner's coverManager null; the cover points themselves are shared by the
    // whole battle and are not tied to a row.
    bool cover;
};
// Position zero, stored in runTo like any other position. It marks the rows that have no place to
// run to.
constexpr sFixedVector kNone{};

constexpr std::array<sSpawnRow, 4> kAreaZero{{
    {{-6737346, 4798095, 0}, 0, 0, 1, kNone, true},
    {{-6777282, 4825292, 0}, 0, 0, 1, kNone, true},
    {{-6758686, 4921876, 0}, 0, 0, 1, kNone, true},
    {{-6921134, 4925112, 0}, 150, 0, 1, {-6792929, 4922163, 0}, false},
}};
constexpr std::array<sSpawnRow, 4> kAreaOne{{
    {{-6953574, 4967424, 0}, 0, 30, 0, {-6889799, 4972625, 0}, true},
    {{-6971432, 4941946, 0}, 30, 60, 1, {-6903603, 4935598, 0}, true},
    {{-6833725, 5131550, 0}, 0, 30, 0, {-6777200, 5123727, 0}, false},
    {{-6751600, 5149532, 0}, 30, 60, 1, {-6751027, 5051023, 0}, true},
}};
constexpr std::array<sSpawnRow, 6> kAreaTwo{{
    {{-7011450, 4838236, 0}, 30, 60, 0, {-7010877, 4922408, 0}, false},
    {{-7035453, 5050900, 0}, 30, 60, 0, {-7035985, 4966031, 0}, false},
    {{-7095091, 4950425, 0}, 30, 60, 0, {-6996541, 4980367, 0}, false},
    {{-7114301, 4936212, 0}, 30, 60, 0, {-6983188, 4928593, 0}, false},
    {{-7167631, 4968816, 0}, 30, 60, 1, kNone, true},
    {{-7186472, 4942438, 0}, 30, 60, 1, kNone, true},
}};
constexpr std::array<sSpawnRow, 4> kAreaThree{{
    {{-6757703, 5241200, 0}, 30, 60, 1, {-6758891, 5135769, 0}, false},
    {{-6723870, 5256601, 0}, 30, 60, 1, {-6728130, 5154201, 0}, false},
    {{-6782197, 5263155, 0}, 30, 60, 2, kNone, true},
    {{-6749921, 5281095, 0}, 30, 60, 2, kNone, true},
}};
// The last three rows have neither a run target nor cover, unlike the other rows without a run
// target, which all use cover. Their delay range is also half that of the first three, 15 to 30
// against 30 to 60.
constexpr std::array<sSpawnRow, 6> kAreaFour{{
    {{-7401349, 4926750, 0}, 30, 60, 1, {-7225016, 4928675, 0}, false},
    {{-7295508, 4849213, 0}, 30, 60, 1, {-7272202, 4929249, 0}, false},
    {{-7282032, 5078671, 0}, 30, 60, 1, {-7276011, 4983316, 0}, false},
    {{-7248936, 4986757, 0}, 15, 30, 2, kNone, false},
    {{-7254384, 4955668, 0}, 15, 30, 2, kNone, false},
    {{-7249551, 4931543, 0}, 15, 30, 2, kNone, false},
}};
// Area 4 draws its kind-2 delays before its kind-1 ones.
constexpr std::array<size_t, 6> kAreaFourOrder{3, 4, 5, 0, 1, 2};
constexpr std::array<sSpawnRow, 3> kAreaFive{{
    {{-6895042, 5342658, 0}, 30, 60, 2, {-6728212, 5332746, 0}, false},
    {{-6730055, 5454192, 0}, 30, 60, 2, {-6725468, 5273559, 0}, false},
    {{-6786375, 5454356, 0}, 30, 60, 2, {-6785720, 5270118, 0}, false},
}};
// Each delayTo is 0, so all three spawners get exactly 150 and loading this area draws no random
// number.
constexpr std::array<sSpawnRow, 3> kAreaSix{{
    {{-7034880, 5007360, 0}, 150, 0, 0, {-7034880, 5109760, 0}, false},
    {{-6758400, 5181440, 0}, 150, 0, 1, {-6840320, 5142528, 0}, false},
    {{-7047454, 5149655, 0}, 150, 0, 1, {-7047577, 5128765, 0}, false},
}};

struct sParkedRow {
    // True takes the manager's models[0], the model the second pair of tankers is also made from;
    // false takes models[1].
    bool tankerModel;
    int32_t colour;
    sFixedVector at;
    int32_t heading;
};
// The order of the rows does not matter to the game, since LoadBattle sorts the records by
// distance from the player before any car is created.
constexpr std::array<sParkedRow, cCarMonitor::kRecords> kParked{{
    {false, 8, {-6750617, 4771020, 0}, 265},
    {false, 19, {-6765854, 4803502, 0}, 80},
    {false, 3, {-6769909, 4873052, 0}, 220},
    {false, 10, {-6747176, 4904017, 0}, 100},
    {false, 25, {-6757949, 5018951, 0}, 100},
    {false, 25, {-6773145, 5191270, 0}, 70},
    {false, 25, {-6857768, 4962140, 0}, 20},
    {false, 25, {-7094149, 4967178, 0}, 30},
    {false, 25, {-7125975, 4940554, 0}, 350},
    {false, 25, {-6741401, 5224202, 0}, 320},
    {true, 25, {-7283793, 4955422, 0}, 355},
    {true, 25, {-6757212, 5312225, 0}, 100},
}};

// LoadBattle copies this table into the object monitor and takes both counts from its size. The
// copy checks no bounds, so the table must not outgrow the monitor's array.
constexpr std::array<cObjectMonitor::sPickupRecord, 7> kPickups{{
    {2, {-6789120, 4827176, 0}, 0, 100, 0},
    {1, {-7057489, 4816281, 0}, 0, 100, 0},
    {1, {-6862929, 5145722, 0}, 0, 100, 0},
    {15, {-7159644, 4769955, 0}, 290, 60, 0},
    {20, {-6896558, 4840816, 0}, 180, 3, 0},
    {20, {-6911795, 5085265, 0}, 181, 3, 0},
    {12, {-6891765, 5085306, 0}, 177, 10, 0},
}};

// Headings above 360 stand as given.
constexpr std::array<cObjectMonitor::sPropRecord, 14> kProps{{
    {21, {-7261593, 4924252, 0}, 80, 1},
    {21, {-7263559, 4946124, 0}, 90, 1},
    {21, {-7263559, 4966563, 0}, 90, 1},
    {21, {-7261347, 4986593, 0}, 100, 1},
    {21, {-6789447, 5290598, 0}, 350, 1},
    {21, {-6768640, 5292032, 0}, 0, 1},
    {21, {-6748160, 5292032, 0}, 0, 1},
    {21, {-6727802, 5290393, 0}, 10, 1},
    {6, {-6904627, 4853637, 0}, 30, 1},
    {6, {-7195197, 5146091, 0}, 360, 1},
    {5, {-6904832, 4866170, 4096}, 10, 1},
    {5, {-6891028, 4853882, 4096}, 358, 1},
    {5, {-7192371, 5155840, 4096}, 365, 1},
    {5, {-7203880, 5152686, 4096}, 380, 1},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Works in doubles because the squares leave the 32-bit range early: a difference of 46341 already
// squares to 2147488281, above the largest int32_t. The cast also comes before the subtraction, so
// the difference cannot overflow either. The result is cut to a whole number, not rounded.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The old marker goes first, whatever happens next, so an entity that is missing or dead ends up
// with no marker instead of keeping a stale one.
void ShowEnemyMarker(Marker& marker, const Entity& entity) {
    marker.Clear();
    if (!Up(entity)) return;
    marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerType, kMarkerDisplay, kMarkerSize, 0);
}

// The escorts drop nothing, only others than the player hurt them, and the
// player's target choice never takes them.
void ArmEscort(const Ped& ped, int32_t weapon, int32_t aim, int32_t fireDelay, int32_t accuracy) {
    // Nothing here tests the ped, so callers must pass a valid one; TakeOverEscorts checks both
    // Bao and the guards before calling.
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetDamageMultiplier(kDamageMultiplier);
    ped.SetDamagedBy(kDamagedByAllButPlayer);
    ped.SetProofs(false, false, false, true, false, true, false, false, false);
    ped.SetTargetable(false);
    ped.SetPropEffect(false, kPropEffectKind);
    ped.GiveWeapon(weapon, -1, false);
    ped.SetDriveBy(true, false);
    ped.SetWeaponSkill(aim);
    ped.SetBurstLength(fireDelay);
    ped.SetAccuracy(accuracy);
    ped.SetDropsWeapon(false);
}

// Gives the weapon and the shooting settings shared by the rocket man and the kamikaze passenger.
// Health, proofs, cash and target priority are left to the caller, which must also have checked
// that the ped is valid.
void ArmEnemy(const Ped& ped) {
    ped.SetPropEffect(false, kPropEffectKind);
    ped.GiveWeapon(kEnemyWeapon, kEnemyAmmo, false);
    ped.SetWeaponSkill(kEnemyAim);
    ped.SetBurstLength(kEnemyFireDelay);
    ped.SetAccuracy(kEnemyAccuracy);
    ped.SetDropsWeapon(false);
}

// Only delayTo is tested. A row of 150 and 0 gives 150 without a draw, 0 and 30 gives a drawn
// number, and 0 and 0 gives 0.
int32_t DrawDelay(const sSpawnRow& row) {
    return row.delayTo == 0 ? row.delayFrom : RandomInt(row.delayFrom, row.delayTo);
}

// The spawner keeps plain pointers into the manager, so the manager must stay at the same address
// for as long as the spawners are used. The delay is drawn here once, which makes the order of the
// calls the order of the draws.
void LoadSpawner(cAISpawner& spawner, const sSpawnRow& row, cMissionManager& manager) {
    spawner.spawnPosition = row.at;
    spawner.respawnDelay = DrawDelay(row);
    spawner.weaponKind = row.kind;
    spawner.runTo = row.runTo;
    spawner.spawnManager = &manager.spawnManager;
    spawner.coverManager = row.cover ? &manager.coverManager : nullptr;
}

template <size_t N>
void LoadSpawners(std::array<cAISpawner, N>& spawners, const std::array<sSpawnRow, N>& rows,
                  cMissionManager& manager) {
    for (size_t i = 0; i < N; ++i) LoadSpawner(spawners[i], rows[i], manager);
}

// Turns two opposite corners into the centre and half size that Area takes. For trigger 0, p to q
// gives a half size of 46080 by 10240 around -6763520, 4864000.
void ShapeBetween(Area& area, const sFixedVector& a, const sFixedVector& b) {
    // The halves keep their sign, so the corners may come in either order: from q to r of trigger
    // 0 the x half is -46899. An odd difference loses half a unit, as 22323 in y becomes 11161.
    const sFixedVector half{(b.x - a.x) / 2, (b.y - a.y) / 2, (b.z - a.z) / 2};
    area.SetCentreSize({a.x + half.x, a.y + half.y, a.z + half.z}, half);
}

// If the ped cannot be created the function returns at once, leaving the area without a rocket man
// and without his marker; nothing here tries again.
void LoadRocketMan(cAIRocket& rocket) {
    Ped& man = rocket.rocketMan;
    man.Assign(creation::CreatePedDefault(kEnemyPed, 0));
    if (!man.IsValid()) return;
    man.SetPosition(kRocketManAt, 1);
    man.SetHeading(kRocketManHeading);
    man.SetHealth(kRocketManHealth);
    man.SetProofs(true, true, true, true, true, true, true, false, false);
    man.SetTargetable(false);
    man.SetCashDrop(0);
    man.SetCollisionMode(0);
    man.SetTargetPriority(kEnemyTargetPriority);
    ArmEnemy(man);
    ShowEnemyMarker(rocket.marker, man);
    // Comes after ArmEnemy, so he carries the ordinary enemy weapon as well as the single rocket,
    // and the slot is selected last to put the rocket weapon in his hands.
    man.GiveWeapon(kRocketWeapon, 1, true);
    man.SelectWeaponSlot(kRocketSlot);
}

// The car has to exist before its occupants, who are created straight into it. Each occupant is
// checked separately, so a failed driver or passenger does not stop the rest of the set-up. Only
// the passenger is armed.
void LoadKamikaze(cAIKamikaze& kamikaze, const ModelRequest& model) {
    Vehicle& car = kamikaze.car;
    car.Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
    if (!car.IsValid()) return;
    // Decided once, at set-up: the start does not change if the player gets into or out of a
    // vehicle later. Without a valid player the on-foot start is used.
    const bool driving = Player().IsValid() && Player().GetVehicle().IsValid();
    car.SetPosition(driving ? kKamikazeDriving : kKamikazeOnFoot, 1, 0);
    car.SetHeading(driving ? kKamikazeDrivingHeading : kKamikazeOnFootHeading);
    car.SetHealth(kKamikazeHealth);
    car.SetProofs(true, true, true, true, true, true, false, false, false);
    car.SetTargetable(false);
    kamikaze.driver.Assign(creation::CreatePedInVehicle(kEnemyPed, car, 0, 0, 0));
    if (const Ped& driver = kamikaze.driver; driver.IsValid()) {
        driver.SetCashDrop(0);
        driver.SetFlag840Bit3(false);
    }
    kamikaze.passenger.Assign(creation::CreatePedInVehicle(kEnemyPed, car, 1, 0, 0));
    if (const Ped& passenger = kamikaze.passenger; passenger.IsValid()) {
        passenger.SetCashDrop(0);
        passenger.SetCollisionMode(0);
        passenger.SetFlag840Bit3(false);
        passenger.SetTargetPriority(kEnemyTargetPriority);
        ArmEnemy(passenger);
        passenger.SetDriveBy(true, false);
    }
    car.SetHandling(kKamikazeHandling);
    if (kamikaze.passenger.IsValid()) {
        for (const int32_t flag : kKamikazeAIFlags) kamikaze.passenger.SetAIFlag(flag);
    }
    // The marker sits on the car and not on the people in it, so it does not depend on whether
    // either of them was created.
    ShowEnemyMarker(kamikaze.marker, car);
}

}  // namespace

// Runs the whole set-up once, and any later call returns at the first test. The order matters: the
// escorts are taken over first, then the ambush's vehicles, then LoadBattle fills the manager, and
// only then does the manager enter its running state.
void cJAO_A04::WaitForEntityDeletion() {
    if (mSetUp != 0) return;
    // Set before the work begins, so a second call made while the set-up is still under way does
    // nothing either.
    mSetUp = 1;
    TakeOverEscorts();
    convoyCar = ambush.convoy[cCutscene_Ambush::kPlayerCar];
    if (convoyCar.IsValid()) {
        convoyCar.SetProofs(true, true, true, true, false, true, false, false, false);
        convoyCar.SetTargetable(false);
        convoyCar.SetMoverBit0Inverse(1);
        convoyCar.SetDamagePercent(kConvoyCarDamage);
        convoyCar.SetHealth(kConvoyCarHealth);
    }
    spareCar.Assign(creation::CreateVehicle(models[2], 0, kDriverType, 0));
    if (spareCar.IsValid()) {
        spareCar.SetPosition(kSpareCar, 1, 0);
        spareCar.SetHeading(kSpareCarHeading);
        spareCar.SetMoverBit0Inverse(1);
    }
    cJaoA04Tanker& tankers = missionManager.tankers;
    // The first pair must be handed over before LoadBattle. That call creates the second pair and
    // moves the tankers on to State_Monitor, which hooks the damage event only on a firstPair[0]
    // that is already valid.
    for (size_t i = 0; i < tankers.firstPair.size(); ++i) {
        Vehicle& tanker = tankers.firstPair[i];
        tanker = ambush.tankers[i];
        // These tankers stay where the ambush left them, so they get the parked settings alone,
        // without the position and heading that ParkTanker would set.
        ApplyTankerParking(tanker);
    }
    LoadBattle();
    missionManager.SetState(MVK_SCRIPT_FN(cMissionManager::State_Running));
}

// Copies the ambush's ped handles into Bao's and the guards' AI objects, arms them and resets
// their search state. The group must be created before anyone joins it, and Bao must be taken over
// before the guards, who store his handle as their leader.
void cJAO_A04::TakeOverEscorts() {
    playerGroup.Create();
    if (Player().IsValid()) playerGroup.AddMember(Player());
    bao.bao = ambush.bao;
    if (Ped& ped = bao.bao; ped.IsValid()) {
        ArmEscort(ped, kBaoWeapon, kBaoAim, kBaoFireDelay, kBaoAccuracy);
        // The bar is created with the health Bao has at this moment, so any change to his health
        // belongs above this line.
        bao.healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, ped.GetHealth(), kBarLabel);
        playerGroup.AddMember(ped);
    }
    bao.currentArea = 0;
    bao.coverSpot = {};
    bao.bestDistance = kSearchStart;
    bao.rideAlong = 0;
    bao.follow = 0;
    bao.bleed = 0;
    const std::array<const Ped*, 2> peds{&ambush.firstGuard, &ambush.secondGuard};
    int32_t number = 0;
    for (cAIGuard* guard : Guards()) {
        // The running number doubles as the index into peds, so Guards() must yield at most two
        // entries, and its order decides which guard gets which ped.
        guard->guard = *peds[static_cast<size_t>(number)];
        if (const Ped& ped = guard->guard; ped.IsValid()) {
            // The command keeps at most 127.
            ped.SetHealth(kGuardHealth);
            ArmEscort(ped, kGuardWeapon, kGuardAim, kGuardFireDelay, kGuardAccuracy);
        }
        // Numbers are given out even when the ped is missing, so the second guard is number 1
        // whether or not the first one exists.
        guard->number = number++;
        guard->currentArea = 0;
        guard->mode = 0;
        guard->spot = {};
        guard->bestDistance = kSearchStart;
        guard->leader = bao.bao;
        guard->SetBlip(true);
        if (guard->guard.IsValid()) playerGroup.AddMember(guard->guard);
    }
}

// Fills the manager from the tables above. Each part depends on what is loaded before it: the area
// monitor's model is requested before the kamikaze car is made from it, and the car records are
// measured before they are sorted and turned into cars.
void cJAO_A04::LoadBattle() {
    cMissionManager& manager = missionManager;
    for (const sCoverRow& row : kCover) {
        manager.coverManager.AddCoverPoint(row.hide, row.stepOut, row.heading, row.kind, kCoverNear, kCoverFar);
    }
    manager.spawnManager.liveCount = 0;

    cAreaMonitor& monitor = manager.areaMonitor;
    monitor.currentArea = 0;
    monitor.model.Request(manager.models[2].GetIndex());
    for (size_t i = 0; i < kTriggerCorners.size(); ++i) {
        ShapeBetween(monitor.a[i], kTriggerCorners[i].p, kTriggerCorners[i].q);
        ShapeBetween(monitor.b[i], kTriggerCorners[i].q, kTriggerCorners[i].r);
    }
    LoadRocketMan(monitor.area0.rocket);
    LoadSpawners(monitor.area0.spawners, kAreaZero, manager);
    monitor.area0.visit = 0;
    LoadKamikaze(monitor.area1.kamikaze, monitor.model);
    LoadSpawners(monitor.area1.spawners, kAreaOne, manager);
    monitor.area1.visit = 0;
    monitor.area2.entry.SetCentreSize(kAreaTwoEntryCentre, kAreaTwoEntryHalf);
    monitor.area2.exit.SetCentreSize(kAreaTwoExitCentre, kAreaTwoExitHalf);
    monitor.area2.ambush.model.Request(monitor.model.GetIndex());
    LoadSpawners(monitor.area2.spawners, kAreaTwo, manager);
    monitor.area2.visit = 0;
    LoadSpawners(monitor.area3.spawners, kAreaThree, manager);
    monitor.area3.visit = 0;
    // Each index appears once in the order table, so all six spawners are loaded. Going straight
    // from 0 to 5 would hand the same sequence of random numbers to different spawners.
    for (const size_t i : kAreaFourOrder) LoadSpawner(monitor.area4.spawners[i], kAreaFour[i], manager);
    monitor.area4.visit = 0;
    LoadSpawners(monitor.area5.spawners, kAreaFive, manager);
    monitor.area5.visit = 0;
    LoadSpawners(monitor.area6.spawners, kAreaSix, manager);
    monitor.area6.visit = 0;
    // Area 0 becomes active only once all seven areas are loaded, so its state cannot meet a
    // spawner that is still empty.
    monitor.area0.SetState(MVK_SCRIPT_FN(cMissionArea0::State_Active));

    cCarMonitor& cars = manager.carMonitor;
    // Both start at zero before the first AddCar: no slot is in use yet, and KeepNearestCars
    // relies on liveCount to know how many cars it may still create.
    cars.lowestFreeSlot = 0;
    cars.liveCount = 0;
    const sFixedVector player = Player().GetPosition();
    for (const sParkedRow& row : kParked) {
        const ModelRequest& model = row.tankerModel ? manager.models[0] : manager.models[1];
        // AddCar refuses a row only when the record table is full. Skipping it then also keeps the
        // next line from overwriting the distance of the last record that did fit.
        if (!cars.AddCar(model.GetIndex(), row.at, row.heading, kParkedHealth, row.colour)) continue;
        // The new record is the last one, at recordCount - 1. AddCar leaves its distance
        // unmeasured, and the sort below would be meaningless without this.
        cars.records[static_cast<size_t>(cars.recordCount - 1)].distance = Distance(player, row.at);
    }
    // KeepNearestCars goes by a record's place in the array and never looks at its distance, so
    // the sort has to come first.
    cars.SortByDistance();
    cars.KeepNearestCars();

    manager.tankers.model.Request(manager.models[0].GetIndex());
    manager.tankers.AttemptToCreateTankers();

    cObjectMonitor& objects = manager.objectMonitor;
    std::copy(kPickups.begin(), kPickups.end(), objects.pickups.begin());
    // The count bounds the loops over the records and stays fixed; the remaining number is what
    // the monitor counts down as pickups are taken. The props below work the same way.
    objects.pickupsRemaining = objects.pickupCount = static_cast<int32_t>(kPickups.size());
    std::copy(kProps.begin(), kProps.end(), objects.props.begin());
    objects.propsRemaining = objects.propCount = static_cast<int32_t>(kProps.size());
}

// --- the road block ------------------------------------------------------------------

void cRoadBlock::Arm(const ModelRequest& request) {
    model.Request(request.GetIndex());
    const std::array<sCallbackHandle, 3> setups{MakeCallback(MVK_SCRIPT_FN(cRoadBlock::SetupA)),
                                                MakeCallback(MVK_SCRIPT_FN(cRoadBlock::SetupB)),
                                                MakeCallback(MVK_SCRIPT_FN(cRoadBlock::SetupC))};
    if (Player().IsValid()) {
        // Hooked only if there is a valid player, whereas the area below is shaped and has its
        // nodes turned off in either case.
        for (size_t i = 0; i < setups.size(); ++i) Player().OnNearPoint(kRoadBlockPoints[i], kRoadBlockReach, setups[i]);
    }
    area.SetCentreSize(kRoadBlockCentre, kRoadBlockHalf);
    area.SetNodesOff(true);
}

}  // namespace jaoa04
