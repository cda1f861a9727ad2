/*
 * Turns constant tables of cover spots and gunmen into running squads and follows a fight by
 * callbacks until both squads count as dead. A set-up adds cover points, appends records to squad1
 * and squad2 and spawns them; the matching set-off stores the owner's handle, makes them react and
 * arms the death reports. In waves C and D squad1's deaths bring SendReinforcements, which puts a
 * car crew into squad2 and leads on through turn, stop and exit callbacks. Records go in behind
 * those still counted, so EmptySquads belongs between a fight and the next set-up.
 */
#include "missions/zho/ZhoC01Fights.h"

#include <algorithm>

#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhoc01 {

namespace {

constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = 40960;
constexpr int32_t kCoverFar = 143360;
constexpr int32_t kRouteArrival = 6144;
constexpr uint32_t kKillWord = 0x3040000;
constexpr int32_t kMinRange = 13;
constexpr int32_t kMaxRange = 17;
constexpr uint32_t kCarDriveFlags = 16;
constexpr int32_t kCarDriveSpeed = 163840;
constexpr int32_t kCarDriveDistance = 4096;
// Reverse manoeuvres of the hand-brake turn, by the side the player is on.
constexpr uint32_t kTurnLeft = 4;
constexpr uint32_t kTurnRight = 3;

constexpr sFixedVector kNowhere{0, 0, 0};

// --- the intro's guards ---

constexpr std::array<sCoverSpot, 8> kIntroCover{{
    {{-4702863, -6813655, 0}, {-4730634, -6812958, 0}, 0},
    {{-4787077, -6767001, 0}, {-4756889, -6765363, 0}, 0},
    {{-4722606, -6693068, 0}, {-4738048, -6670090, 0}, 45},
    {{-4401315, -6578257, 0}, {-4400824, -6603161, 0}, 270},
    {{-4476682, -6812262, 0}, {-4445265, -6809354, 0}, 0},
    {{-4453580, -6695895, 0}, {-4436623, -6678200, 0}, 315},
    {{-4392304, -6840279, 0}, {-4420403, -6836961, 0}, 0},
    {{-4364656, -6719815, 0}, {-4392796, -6730055, 0}, 315},
}};

// The guards' weapon columns go round by index, four to a round.
struct sWeaponColumns {
    int32_t weapon;
    int32_t angle;
    int32_t fireDelay;
    int32_t accuracy;
    uint32_t flags;
};
constexpr std::array<sWeaponColumns, 4> kIntroWeapons{{
    {5, 30, 20, 40, 0x75410},
    {8, 35, 40, 35, 0x75510},
    {9, 40, 45, 35, 0x75410},
    {13, 40, 50, 25, 0x75510},
}};
struct sGuardPlace {
    sFixedVector position;
    int32_t heading;
};
constexpr std::array<sGuardPlace, 8> kIntroGuards{{
    {{-4741611, -6832783, 0}, 320},
    {{-4786462, -6779822, 0}, 45},
    {{-4755660, -6690160, 0}, 90},
    {{-4402913, -6587965, 0}, 270},
    {{-4483481, -6819348, 0}, 0},
    {{-4454277, -6712565, 0}, 0},
    {{-4417658, -6854656, 0}, 0},
    {{-4387471, -6745047, 0}, 0},
}};
// The midtro's goons, who stand by unseen until the fight after it.
constexpr std::array<sFixedVector, 3> kIntroSquad2{{
    {-4616273, -7012311, 0},
    {-4570644, -7046184, 0},
    {-4557660, -7073136, 0},
}};

// --- after the midtro ---

constexpr std::array<sCoverSpot, 5> kWaveBCover{{
    {{-4636303, -6997934, 0}, {-4612710, -6998384, 0}, 0},
    {{-4489625, -7032504, 0}, {-4515758, -7032094, 0}, 0},
    {{-4546273, -7067238, 0}, {-4567326, -7066951, 0}, 0},
    {{-4543201, -7130152, 0}, {-4520755, -7129661, 0}, 0},
    {{-4679802, -7115857, 0}, {-4651950, -7116062, 0}, 0},
}};
// The three positions repeat kIntroSquad2, so this squad starts where the intro's hidden one
// stood. Rows with 0x10 in their flags name a kWaveBCover point as coverSearch; the 0x75400 row
// lacks that bit and carries kNowhere.
constexpr std::array<sGunman, 3> kWaveBSquad1{{
    {{-4616273, -7012311, 0}, 0, 5, 35, 25, 50, 0x75510, {-4636303, -6997934, 0}, 0},
    {{-4570644, -7046184, 0}, 0, 6, 35, 45, 40, 0x75400, kNowhere, 0},
    {{-4557660, -7073136, 0}, 0, 8, 35, 40, 35, 0x75510, {-4546273, -7067238, 0}, 0},
}};
constexpr std::array<sGunman, 7> kWaveBSquad2{{
    {{-4516454, -7103037, 0}, 0, 5, 25, 20, 40, 0x75510, {-4489625, -7032504, 0}, 0},
    {{-4532674, -7105822, 0}, 0, 9, 40, 45, 35, 0x75400, kNowhere, 0},
    {{-4548812, -7100334, 0}, 0, 13, 30, 50, 25, 0x75400, kNowhere, 0},
    {{-4636958, -7122288, 0}, 0, 6, 35, 45, 40, 0x75500, kNowhere, 0},
    {{-4655964, -7094067, 0}, 0, 14, 35, 40, 25, 0x75400, kNowhere, 0},
    {{-4666040, -7170785, 0}, 0, 8, 35, 40, 35, 0x75510, {-4679802, -7115857, 0}, 0},
    {{-4509450, -7153213, 0}, 0, 5, 30, 20, 40, 0x75410, {-4543201, -7130152, 0}, 0},
}};

// --- after building A ---

constexpr std::array<sCoverSpot, 4> kWaveCCover{{
    {{-4708761, -6872391, 0}, {-4681768, -6873825, 0}, 180},
    {{-4497571, -6974586, 0}, {-4526899, -6974136, 0}, 180},
    {{-4636016, -6968401, 0}, {-4615086, -6966558, 0}, 180},
    {{-4495933, -6894346, 0}, {-4522434, -6895534, 0}, 180},
}};
// The four routes have 5, 4, 4 and 5 points, so the constructor takes them as spans. A cRoute gets
// a bare pointer into these tables, which stay in place for the whole program.
constexpr std::array kRoute1{sFixedVector{-4754104, -6726533, 0}, sFixedVector{-4694671, -6846750, 0},
                             sFixedVector{-4718960, -6850682, 0}, sFixedVector{-4659855, -6863994, 0},
                             sFixedVector{-4614881, -6866042, 0}};
constexpr std::array kRoute2{sFixedVector{-4734402, -6741729, 0}, sFixedVector{-4728791, -6824427, 0},
                             sFixedVector{-4692869, -6866575, 0}, sFixedVector{-4643962, -6928056, 0}};
constexpr std::array kRoute3{sFixedVector{-4409344, -6686146, 0}, sFixedVector{-4420894, -6796410, 0},
                             sFixedVector{-4479631, -6841630, 0}, sFixedVector{-4541153, -6855516, 0}};
constexpr std::array kRoute4{sFixedVector{-4419215, -6703759, 0}, sFixedVector{-4424007, -6772367, 0},
                             sFixedVector{-4465172, -6853181, 0}, sFixedVector{-4531240, -6894018, 0},
                             sFixedVector{-4553318, -6939197, 0}};
// One word per point, all 0: nobody waits at a point.
constexpr std::array<int32_t, 5> kRouteWaits{};
// The last four rows have 0x40 in their flags and a route number from 1 to 4. The first five have
// 0x10 and a cover search instead, and the sixth has neither bit.
constexpr std::array<sGunman, 10> kWaveCSquad1{{
    {{-4566753, -6835322, 0}, 180, 5, 35, 25, 50, 0x75410, {-4585308, -6880378, 0}, 0},
    {{-4714127, -6841589, 0}, 160, 9, 40, 45, 35, 0x75510, {-4708761, -6872391, 0}, 0},
    {{-4600545, -6942515, 0}, 180, 13, 40, 50, 25, 0x75410, {-4497571, -6974586, 0}, 0},
    {{-4551720, -6945218, 0}, 180, 6, 35, 45, 40, 0x75410, {-4636016, -6968401, 0}, 0},
    {{-4458250, -6832906, 0}, 200, 8, 35, 40, 35, 0x75510, {-4495933, -6894346, 0}, 0},
    {{-4619223, -6881320, 0}, 180, 13, 30, 50, 25, 0x75400, kNowhere, 0},
    {{-4754022, -6612090, 0}, 180, 5, 25, 20, 40, 0x75440, kNowhere, 1},
    {{-4756152, -6654443, 0}, 180, 9, 40, 45, 35, 0x75440, kNowhere, 2},
    {{-4414504, -6626549, 0}, 180, 14, 35, 40, 25, 0x75440, kNowhere, 3},
    {{-4414996, -6659973, 0}, 180, 13, 40, 50, 25, 0x75540, kNowhere, 4},
}};

// --- after building B ---

constexpr std::array<sGunman, 10> kWaveDSquad1{{
    {{-4708433, -7146496, 0}, 0, 13, 30, 50, 25, 0x75510, {-4585308, -6880378, 0}, 0},
    {{-4605009, -7130521, 0}, 0, 6, 35, 45, 40, 0x75410, {-4708761, -6872391, 0}, 0},
    {{-4593418, -7097507, 0}, 0, 14, 35, 40, 25, 0x75410, {-4497571, -6974586, 0}, 0},
    {{-4669030, -6958530, 0}, 0, 13, 40, 50, 25, 0x75410, {-4636016, -6968401, 0}, 0},
    {{-4633436, -6859735, 0}, 0, 8, 35, 40, 35, 0x75510, {-4495933, -6894346, 0}, 0},
    {{-4435025, -6847324, 0}, 0, 13, 30, 50, 25, 0x75400, kNowhere, 0},
    {{-4695040, -7041310, 0}, 0, 14, 35, 40, 25, 0x75500, kNowhere, 0},
    {{-4681646, -7002112, 0}, 0, 9, 40, 45, 35, 0x75400, kNowhere, 0},
    {{-4634419, -7075102, 0}, 0, 13, 40, 50, 25, 0x75400, kNowhere, 0},
    {{-4610416, -6899507, 0}, 0, 13, 30, 50, 25, 0x75500, kNowhere, 0},
}};

// The two gunmen of each car, placed at its spawn.
constexpr std::array<sGunman, 2> kWaveCCrew{{
    {kNowhere, 0, 14, 35, 40, 25, 0x75500, kNowhere, 0},
    {kNowhere, 0, 6, 35, 45, 40, 0x75400, kNowhere, 0},
}};
constexpr std::array<sGunman, 2> kWaveDCrew{{
    {kNowhere, 0, 13, 40, 50, 25, 0x75400, kNowhere, 0},
    {kNowhere, 0, 8, 35, 40, 35, 0x75500, kNowhere, 0},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// A squad set up with count gunmen is done once its deaths reach that
// count; the squad clears itself (count 0) when its last one goes.
bool SquadDead(const cCombatPedManager& squad) { return squad.deadCount >= squad.count; }

}  // namespace

cGroundFights::cGroundFights() {
    const std::array<std::span<const sFixedVector>, kRouteCount> points{kRoute1, kRoute2, kRoute3, kRoute4};
    for (size_t i = 0; i < routes.size(); ++i) {
        cRoute& route = routes[i];
        route.points = points[i].data();
        route.pointCount = static_cast<int32_t>(points[i].size());
        // The four routes share this table, which has one word per point, so it has to be as long
        // as the longest route, now 5 points.
        route.waitTable = kRouteWaits.data();
        route.arrivalRadius = kRouteArrival;
        route.currentPoint = 0;
        route.running = 1;
    }
}

cGroundFights::~cGroundFights() = default;

// --- filling ------------------------------------------------------------------------------

void cGroundFights::AddCover(const sCoverSpot* spots, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        cover.AddCoverPoint(spots[i].point, spots[i].facing, spots[i].heading, kCoverKind, kCoverNear, kCoverFar);
    }
    // Each set-up comes through here after its points are added, so a manager that StandDown has
    // finished gets its update state again.
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

void cGroundFights::WriteGunman(cCombatPedManager& squad, const sGunman& gunman) {
    // A row beyond kMaxPeds is dropped without a report and count keeps its value, so a table that
    // is too long loses its last gunmen.
    if (squad.count >= cCombatPedManager::kMaxPeds) return;
    cCombatPed& record = squad.peds[static_cast<size_t>(squad.count)];
    ++squad.count;
    record.active = 1;
    record.pedType = kGunmanModel;
    record.spawnPos = gunman.position;
    record.spawnHeading = gunman.heading;
    record.weaponType = gunman.weapon;
    record.weaponAmmo = -1;
    // The row's angle and fireDelay land in weaponSkill and burstLength, so a change to those
    // columns changes these two values.
    record.weaponSkill = gunman.angle;
    record.burstLength = gunman.fireDelay;
    record.accuracy = gunman.accuracy;
    record.minRange = kMinRange;
    record.maxRange = kMaxRange;
    record.flags = gunman.flags;
    record.killWord = kKillWord;
    // The flags decide whether the row's cover is used. With 0x75510 the 0x10 bit is set, so the
    // record gets the shared cover manager and its search point; with 0x75440 it is clear and the
    // manager is null.
    const bool covered = (gunman.flags & cCombatPed::kCoverThenLeave) != 0;
    record.coverManager = covered ? &cover : nullptr;
    record.coverPos = covered ? gunman.coverSearch : kNowhere;
    // Route numbers start at 1, so 4 gives routes[3]. A number outside 1 to 4 leaves the route
    // null instead of indexing past the array.
    const bool walks = (gunman.flags & cCombatPed::kRoute) != 0 && gunman.route >= 1 && gunman.route <= kRouteCount;
    // The record points into this object's own routes, as coverManager points to its cover, so the
    // object has to stay in place for as long as the gunmen use them.
    record.route = walks ? &routes[static_cast<size_t>(gunman.route - 1)] : nullptr;
}

void cGroundFights::StartSquad(cCombatPedManager& squad) { squad.SpawnWave(Player(), gang, false, true, true); }

void cGroundFights::SetUpIntro() {
    if (!gang.IsValid()) gang.Create();
    AddCover(kIntroCover.data(), kIntroCover.size());
    for (size_t i = 0; i < kIntroGuards.size(); ++i) {
        // The row goes by the guard's index modulo 4: guards 1 and 5 both get row 1 with weapon 8.
        // The four rows all have the 0x10 flag, so each guard looks for cover, starting from his
        // own position.
        const sWeaponColumns& columns = kIntroWeapons[i % kIntroWeapons.size()];
        const sGunman guard{kIntroGuards[i].position, kIntroGuards[i].heading, columns.weapon, columns.angle,
                            columns.fireDelay, columns.accuracy, columns.flags, kIntroGuards[i].position, 0};
        WriteGunman(squad1, guard);
    }
    for (const sFixedVector& at : kIntroSquad2) WriteGunman(squad2, {at, 0, 5, 30, 20, 40, 0x75400, kNowhere, 0});
    // The first flag is true here and false in StartSquad: the guards react at once, while the
    // later waves wait for CauseReaction.
    squad1.SpawnWave(Player(), gang, true, true, true);
    squad2.StartUntargeted(Collective(), false, false, false);
}

void cGroundFights::SetUpWaveB() {
    if (!gang.IsValid()) gang.Create();
    AddCover(kWaveBCover.data(), kWaveBCover.size());
    for (const sGunman& gunman : kWaveBSquad1) WriteGunman(squad1, gunman);
    for (const sGunman& gunman : kWaveBSquad2) WriteGunman(squad2, gunman);
    StartSquad(squad1);
    StartSquad(squad2);
    ArmReports(MVK_SCRIPT_FN(cGroundFights::CheckIfAllWaveBDead), false);
}

void cGroundFights::SetUpWaveC() {
    if (!gang.IsValid()) gang.Create();
    AddCover(kWaveCCover.data(), kWaveCCover.size());
    for (const sGunman& gunman : kWaveCSquad1) WriteGunman(squad1, gunman);
    StartSquad(squad1);
}

void cGroundFights::SetUpWaveD() {
    if (!gang.IsValid()) gang.Create();
    // Exactly eight spots: kWaveBCover without its first entry fills indices 0 to 3, and
    // kWaveCCover's four follow from index 4. The size and the offset have to change with the two
    // tables, or a copy would run past the array.
    std::array<sCoverSpot, 8> spots{};
    std::copy(kWaveBCover.begin() + 1, kWaveBCover.end(), spots.begin());
    std::copy(kWaveCCover.begin(), kWaveCCover.end(), spots.begin() + 4);
    AddCover(spots.data(), spots.size());
    for (const sGunman& gunman : kWaveDSquad1) WriteGunman(squad1, gunman);
    StartSquad(squad1);
}

// --- setting off -------------------------------------------------------------------------

void cGroundFights::ArmReports(const sScriptFn<cGroundFights>& check, bool eachDeath) {
    // Both squads get the same check, since either of them may be the last to fall.
    for (cCombatPedManager* squad : {&squad1, &squad2}) {
        squad->onGuyDead = MakeCallback(check);
        squad->notifyEachDeath = eachDeath ? 1 : 0;
    }
}

// A squad none of whose gunmen could be made may have ended before its
// reports were armed: every check also runs as its fight is set off.
void cGroundFights::SetOffWaveB(const sCallbackHandle& onCleared) {
    // Stored before anything else, because the check at the end may find the fight over at once
    // and fire it.
    cleared = onCleared;
    squad1.CauseReaction();
    squad2.CauseReaction();
    ArmReports(MVK_SCRIPT_FN(cGroundFights::CheckIfAllWaveBDead), false);
    CheckIfAllWaveBDead();
}

void cGroundFights::SetOffWaveC(const sCallbackHandle& onCleared) {
    cleared = onCleared;
    squad1.CauseReaction();
    // Just squad1 is counted here. An empty squad2 already passes as dead, with 0 deaths of 0
    // gunmen, so AllDead says nothing useful until the car's crew has been written.
    squad1.onGuyDead = MakeCallback(MVK_SCRIPT_FN(cGroundFights::CheckIfEnoughDiedForReinforcements_WaveC));
    // The fourth of ten deaths has to be seen as it happens; a report at the squad's end alone
    // would bring the car too late.
    squad1.notifyEachDeath = 1;
    CheckIfEnoughDiedForReinforcements_WaveC();
}

void cGroundFights::SetOffWaveD(const sCallbackHandle& onCleared) {
    cleared = onCleared;
    squad1.CauseReaction();
    squad1.onGuyDead = MakeCallback(MVK_SCRIPT_FN(cGroundFights::CheckIfEnoughDiedForReinforcements_WaveD));
    squad1.notifyEachDeath = 1;
    CheckIfEnoughDiedForReinforcements_WaveD();
}

// --- between fights ----------------------------------------------------------------------

void cGroundFights::StandDown() {
    for (cCombatPedManager* squad : {&squad1, &squad2}) {
        // Callbacks are dropped for each counted record, while the idle order goes to the living.
        // The counts stay as they are; clearing them is left to EmptySquads.
        for (int32_t i = 0; i < squad->count && i < cCombatPedManager::kMaxPeds; ++i) {
            cCombatPed& record = squad->peds[static_cast<size_t>(i)];
            record.ClearCallbacks();
            if (record.ped.IsValid() && record.ped.IsAlive()) record.ped.SetIdle(0, false);
        }
    }
    cover.Finish();
}

void cGroundFights::EmptySquads(bool deletePeds) {
    for (cCombatPedManager* squad : {&squad1, &squad2}) {
        squad->ClearCallbacks();
        // Goes through the whole array and not just the first count records: a squad that has
        // ended has already set its count to 0, yet its records can still hold peds.
        for (cCombatPed& record : squad->peds) {
            record.ClearCallbacks();
            record.ClearOrders();
            if (!record.ped.IsValid()) continue;
            if (deletePeds) {
                record.ped.Delete(0);
            } else {
                record.ped.Reset();
            }
        }
        // With the counts at 0 WriteGunman fills from record 0 again, so old gunmen neither take
        // up places nor count in the next fight.
        squad->count = 0;
        squad->deadCount = 0;
        squad->createdCount = 0;
        squad->removedCount = 0;
        squad->spawned = 0;
        squad->reacted = 0;
        squad->notifyEachDeath = 0;
        squad->onGuyDead.Clear();
    }
}

void cGroundFights::ReleaseCars() {
    carC.Reset();
    carD.Reset();
}

// --- the reports --------------------------------------------------------------------------

bool cGroundFights::AllDead() const { return SquadDead(squad1) && SquadDead(squad2); }

// Both death reports go before the owner is told, so a later death cannot report the same fight
// again. ClearCallbacks also stops any step of the car that is still pending.
void cGroundFights::ClearedNow() {
    squad1.onGuyDead.Clear();
    squad2.onGuyDead.Clear();
    ClearCallbacks();
    // The owner may empty the squads, or leave this process, from inside.
    cleared.Fire();
}

void cGroundFights::CheckIfAllWaveBDead() {
    if (AllDead()) ClearedNow();
}

void cGroundFights::CheckIfAllWaveCDead() {
    if (AllDead()) ClearedNow();
}

void cGroundFights::CheckIfAllWaveDDead() {
    if (AllDead()) ClearedNow();
}

// Four deaths bring the car, or all of squad 1 when fewer of it could die
// (fewer made, or some taken out of the world): the car would otherwise
// never come and the fight never end. A squad that is over has cleared
// its counts.
bool cGroundFights::EnoughDied() const {
    // With ten made and seven taken out of the world three can still die, so the threshold is
    // min(4, 3) = 3. With none made it is 0 and the first check already passes. Before the squad
    // has spawned, count stands in for the number made. The inner max keeps the threshold from
    // going negative.
    const int32_t canDie = squad1.spawned != 0 ? squad1.createdCount - squad1.removedCount : squad1.count;
    return squad1.deadCount >= std::min(kReinforceDeaths, std::max(canDie, 0));
}

void cGroundFights::CheckIfEnoughDiedForReinforcements_WaveC() {
    // The flag is set before the car is sent, so further deaths cannot bring a second one.
    // EmptySquads leaves it set: one object sends this wave's car once.
    if (waveCSent != 0 || !EnoughDied()) return;
    waveCSent = 1;
    SendReinforcements(eReinforcement::kWaveC);
}

void cGroundFights::CheckIfEnoughDiedForReinforcements_WaveD() {
    if (waveDSent != 0 || !EnoughDied()) return;
    waveDSent = 1;
    SendReinforcements(eReinforcement::kWaveD);
}

sScriptFn<cGroundFights> cGroundFights::AllDeadCheckOf(eReinforcement wave) const {
    return wave == eReinforcement::kWaveC ? MVK_SCRIPT_FN(cGroundFights::CheckIfAllWaveCDead)
                                          : MVK_SCRIPT_FN(cGroundFights::CheckIfAllWaveDDead);
}

void cGroundFights::SendReinforcements(eReinforcement wave) {
    const bool waveC = wave == eReinforcement::kWaveC;
    const sReinforcementSpawns& spawns = waveC ? kWaveCSpawns : kWaveDSpawns;
    // s1 is the preferred spawn. When it is in view the car comes from s0, which is taken without
    // a test of its own.
    const sFixedVector spawn = IsPointVisible(spawns.s1, kSpawnVisibleRadius, 0) ? spawns.s0 : spawns.s1;
    Vehicle& car = CarOf(wave);
    car.Reset();
    // Without a model the car stays invalid, but the crew are still written and started below.
    if (carModel != nullptr) car.Assign(creation::CreateVehicle(*carModel, 0, 1, 0));
    // Copied by value, since the table rows are constant and the spawn is known only now. Both
    // crewmen get the car's own point.
    for (sGunman crewman : waveC ? kWaveCCrew : kWaveDCrew) {
        crewman.position = spawn;
        WriteGunman(squad2, crewman);
    }
    squad2.StartWithVehicle(Player(), gang, car, true, true);
    if (car.IsValid()) {
        // The position comes before the facing, because the direction to the player depends on
        // where the car stands.
        car.SetPosition(spawn);
        car.TurnToFaceEntity(Player());
        car.SetDriveSpeed(kCarSpeed);
        car.DriveToEntity(Player(), false, false, kCarDriveFlags, kCarDriveSpeed, kCarDriveDistance);
        car.OnNearEntity(Player(), kCarStopRange,
                         MakeCallback(waveC ? MVK_SCRIPT_FN(cGroundFights::Set_StopWaveC_Car)
                                            : MVK_SCRIPT_FN(cGroundFights::Set_StopWaveD_Car)));
    }
    ArmReports(AllDeadCheckOf(wave), false);
    // Squad1 may already have lost its last gunman, and the crew may not have been made; then no
    // further death would come to report the end.
    if (AllDead()) ClearedNow();
}

void cGroundFights::Set_StopWaveC_Car() { SetState(MVK_SCRIPT_FN(cGroundFights::StopWaveC_Car)); }
void cGroundFights::Set_StopWaveD_Car() { SetState(MVK_SCRIPT_FN(cGroundFights::StopWaveD_Car)); }
void cGroundFights::StopWaveC_Car() { StopCar(eReinforcement::kWaveC); }
void cGroundFights::StopWaveD_Car() { StopCar(eReinforcement::kWaveD); }
void cGroundFights::EndHandBrakeTurn_WaveC() { EndHandBrakeTurn(eReinforcement::kWaveC); }
void cGroundFights::EndHandBrakeTurn_WaveD() { EndHandBrakeTurn(eReinforcement::kWaveD); }
void cGroundFights::ImOut_WaveC() { PassengerOut(eReinforcement::kWaveC); }
void cGroundFights::ImOut_WaveD() { PassengerOut(eReinforcement::kWaveD); }

// The car swings round with a hand-brake turn away from the side the
// player stands on.
void cGroundFights::StopCar(eReinforcement wave) {
    // Each step of the car arms the reports again, because a change of state stops the callbacks
    // made before it.
    ArmReports(AllDeadCheckOf(wave), false);
    const Vehicle& car = CarOf(wave);
    if (car.IsValid()) {
        int32_t heading = car.GetHeading();
        // Mirrors the heading so that it can be compared with the bearing: 90 becomes 270, while 0
        // stays 0 and does not become 360.
        if (heading > 0) heading = 360 - heading;
        const sFixedVector at = car.GetPosition();
        const sFixedVector player = Player().GetPosition();
        // FixedAtan2 counts 65536 to a full turn, so 16384 becomes 90 degrees.
        const int32_t bearing = FixedAtan2(at.x - player.x, player.y - at.y) * 360 / 65536;
        // A mirrored heading of 270 and a bearing of 200 differ by 70, which picks kTurnLeft; a
        // bearing of 45 gives 225 and kTurnRight. A heading of 10 against 50 gives -40, folded to
        // 320, and so kTurnRight as well.
        int32_t difference = heading - bearing;
        if (difference < 0) difference += 360;
        car.Reverse(difference <= 179 ? kTurnLeft : kTurnRight, kHandBrakeFrames);
    }
    WaitFrames(kHandBrakeFrames, MakeCallback(wave == eReinforcement::kWaveC
                                                  ? MVK_SCRIPT_FN(cGroundFights::EndHandBrakeTurn_WaveC)
                                                  : MVK_SCRIPT_FN(cGroundFights::EndHandBrakeTurn_WaveD)));
}

void cGroundFights::EndHandBrakeTurn(eReinforcement wave) {
    const Vehicle& car = CarOf(wave);
    if (car.IsValid()) {
        car.BringToStop(true);
        const sScriptFn<cGroundFights> out = wave == eReinforcement::kWaveC ? MVK_SCRIPT_FN(cGroundFights::ImOut_WaveC)
                                                                            : MVK_SCRIPT_FN(cGroundFights::ImOut_WaveD);
        // The exit callbacks are registered before the order to get out, so that no exit can come
        // too early to be counted.
        for (int32_t i = 0; i < squad2.count && i < cCombatPedManager::kMaxPeds; ++i) {
            const Ped& ped = squad2.peds[static_cast<size_t>(i)].ped;
            if (ped.IsValid() && ped.IsAlive()) ped.OnExitVehicle(MakeCallback(out));
        }
        car.OrderOccupantsOut(true, false);
    }
    ArmReports(AllDeadCheckOf(wave), false);
}

void cGroundFights::PassengerOut(eReinforcement wave) {
    int32_t& exits = wave == eReinforcement::kWaveC ? exitsC : exitsD;
    ++exits;
    // The crew react together: with a count of 2 the first exit makes 1 and waits, and the second
    // sets squad2 off.
    if (exits >= squad2.count) squad2.CauseReaction();
    ArmReports(AllDeadCheckOf(wave), false);
}

}  // namespace zhoc01
