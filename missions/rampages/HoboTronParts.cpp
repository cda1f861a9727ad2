// The wave game's tables and its member processes: the enemy slots with
// their cash drops, the pickup spawners, the bombs, the overhead camera,
// the quit prompt, the intro and the earnings display.

#include <algorithm>
#include <limits>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/Fonts.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/main/AmbientMissions.h"
#include "missions/main/MissionDirector.h"
#include "missions/rampages/HoboTron.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/WorldProbes.h"

namespace hobotron {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kScreenWidth = 1024;
// One unit in the 4.12 format of positions, so 10 * kUnit is 40960.
constexpr int32_t kUnit = 4096;
// Five units; enemies and pickups share this radius when a spot is tested for being in view.
constexpr int32_t kSpawnSeenRadius = 20480;
constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kExplosionKind = 3;
constexpr int32_t kExplosionSize = 4096;
constexpr int32_t kTextFont = 3;

using tWave = std::span<const sWaveGroup>;

// Each pair is a count and an enemy kind. The counts of a wave add up to at most kSlots, one slot
// per enemy: wave 4 of level 3 has 4 + 4 + 4 = 12. A larger wave would need more slots.
constexpr sWaveGroup kWave1_1[] = {{1, 0}};
constexpr sWaveGroup kWave1_2[] = {{2, 0}};
constexpr sWaveGroup kWave1_3[] = {{4, 0}};
constexpr sWaveGroup kWave1_4[] = {{8, 0}};
constexpr sWaveGroup kWave1_5[] = {{12, 0}};
constexpr sWaveGroup kWave2_1[] = {{1, 1}};
constexpr sWaveGroup kWave2_2[] = {{5, 1}};
constexpr sWaveGroup kWave2_3[] = {{5, 1}, {5, 1}};
constexpr sWaveGroup kWave2_4[] = {{8, 1}, {4, 0}};
constexpr sWaveGroup kWave2_5[] = {{12, 1}};
constexpr sWaveGroup kWave3_1[] = {{1, 4}};
constexpr sWaveGroup kWave3_2[] = {{5, 0}, {5, 1}, {2, 4}};
constexpr sWaveGroup kWave3_3[] = {{8, 1}, {4, 4}};
constexpr sWaveGroup kWave3_4[] = {{4, 1}, {4, 4}, {4, 0}};
constexpr sWaveGroup kWave3_5[] = {{4, 1}, {8, 4}};
constexpr sWaveGroup kWave4_1[] = {{1, 5}};
constexpr sWaveGroup kWave4_2[] = {{5, 5}, {5, 1}};
constexpr sWaveGroup kWave4_3[] = {{3, 4}, {3, 0}, {3, 1}, {3, 5}};
constexpr sWaveGroup kWave4_4[] = {{6, 1}, {6, 5}};
constexpr sWaveGroup kWave4_5[] = {{12, 5}};
constexpr sWaveGroup kWave5_1[] = {{1, 2}};
constexpr sWaveGroup kWave5_2[] = {{2, 2}, {8, 0}};
constexpr sWaveGroup kWave5_3[] = {{3, 2}, {4, 1}, {4, 5}};
constexpr sWaveGroup kWave5_4[] = {{4, 2}, {4, 1}, {4, 5}};
constexpr sWaveGroup kWave5_5[] = {{4, 2}, {8, 5}};
constexpr sWaveGroup kWave6_1[] = {{1, 3}};
constexpr sWaveGroup kWave6_2[] = {{8, 1}, {2, 3}};
constexpr sWaveGroup kWave6_3[] = {{4, 1}, {4, 5}, {2, 3}};
constexpr sWaveGroup kWave6_4[] = {{2, 1}, {6, 5}, {4, 3}};
constexpr sWaveGroup kWave6_5[] = {{8, 5}, {4, 3}};

// Rows are levels and columns are waves, both from zero, so WaveGroups takes one off each number.
constexpr tWave kWaveTable[kLevels][kWaves] = {
    {kWave1_1, kWave1_2, kWave1_3, kWave1_4, kWave1_5}, {kWave2_1, kWave2_2, kWave2_3, kWave2_4, kWave2_5},
    {kWave3_1, kWave3_2, kWave3_3, kWave3_4, kWave3_5}, {kWave4_1, kWave4_2, kWave4_3, kWave4_4, kWave4_5},
    {kWave5_1, kWave5_2, kWave5_3, kWave5_4, kWave5_5}, {kWave6_1, kWave6_2, kWave6_3, kWave6_4, kWave6_5},
};

constexpr int32_t kLevel1Spawners[] = {0};
constexpr int32_t kLevel2Spawners[] = {1};
constexpr int32_t kLevel3Spawners[] = {2};
constexpr int32_t kLevel4Spawners[] = {3, 5};
constexpr int32_t kLevel5Spawners[] = {4};
// Level 6 starts no new spawner. Those of earlier levels are still running by then, because a
// started spawner lasts to the end of the game.
constexpr std::span<const int32_t> kSpawnersByLevel[kLevels] = {
    kLevel1Spawners, kLevel2Spawners, kLevel3Spawners, kLevel4Spawners, kLevel5Spawners, {},
};

// Kinds come in pairs, an even one that walks and an odd one that runs. Kinds 0 and 1 have no
// weapon, 2 and 3 explode, 4 and 5 carry weapon 3. The look is not the kind's number: kind 3 has
// look 4 and kind 4 has look 3.
constexpr sEnemyKind kEnemyKinds[] = {
    {0, false, 30, 0, 0, false, false, 1, 8192},     {1, true, 30, 0, 0, false, false, 5, 8192},
    {2, false, 10, 21, 1, false, true, 20, 20480},   {4, true, 10, 21, 1, false, true, 25, 20480},
    {3, false, 100, 3, 1, true, false, 10, 12288},   {5, true, 100, 3, 1, true, false, 15, 12288},
};

constexpr sSpawnerType kSpawnerTypes[] = {
    {2, 9, 60, false}, {4, 10, 60, false}, {3, 12, 20, false},
    {5, 15, 60, false}, {6, 17, 60, false}, {-1, 2, 0, true},
};

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Stays squared to spare a root, so limits must be squared as well. The yard is over 490000 wide
// in 4.12, and the square of that needs 64 bits.
int64_t Distance3dSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// C++ division drops the fraction toward zero, so a negative inexact result is lowered by one:
// -409 / 4096 gives 0 with remainder -409, which becomes -1.
int32_t FloorDiv(int64_t value, int64_t by) {
    int64_t q = value / by;
    if ((value % by != 0) && ((value < 0) != (by < 0))) --q;
    return static_cast<int32_t>(q);
}

}  // namespace

// Numbers from outside the table give an empty span, so a loop over the groups simply does
// nothing.
std::span<const sWaveGroup> WaveGroups(int32_t level, int32_t wave) {
    if (level < 1 || level > kLevels || wave < 1 || wave > kWaves) return {};
    return kWaveTable[level - 1][wave - 1];
}

std::span<const int32_t> LevelSpawners(int32_t level) {
    if (level < 1 || level > kLevels) return {};
    return kSpawnersByLevel[level - 1];
}

// An unknown kind is clamped to the nearest valid row, so the reference is valid for whatever
// number comes in. A seventh row would need the 5 raised, and the same holds for SpawnerType.
const sEnemyKind& EnemyKind(int32_t kind) { return kEnemyKinds[std::clamp(kind, 0, 5)]; }

const sSpawnerType& SpawnerType(int32_t type) { return kSpawnerTypes[std::clamp(type, 0, 5)]; }

int32_t NthNearestPoint(std::span<const int64_t, kSpots> distances, int32_t n) {
    // Starts below zero so that a point at distance 0 can still be taken.
    int64_t last = -1;
    int32_t point = 0;
    for (int32_t step = 0; step < n; ++step) {
        int32_t best = -1;
        for (int32_t i = 0; i < kSpots; ++i) {
            const int64_t d = distances[static_cast<size_t>(i)];
            // The strict comparison with last passes over points that tie with one already taken.
            // With distances 9, 4, 4 and the rest larger, n = 1 gives point 1 and n = 2 gives
            // point 0; point 2 is never chosen.
            if (d > last && (best < 0 || d < distances[static_cast<size_t>(best)])) best = i;
        }
        if (best < 0) return 0;
        point = best;
        last = distances[static_cast<size_t>(best)];
    }
    return point;
}

sFixedVector PushApart(const sFixedVector& i, const sFixedVector& j) {
    // 409 / 4096 is just under a tenth: a difference of 8192 moves j by 817. Because of the floor,
    // a difference of -1 still moves it by -1 while +1 moves it by 0.
    return {FloorDiv((int64_t{j.x} - i.x) * 409, 4096), FloorDiv((int64_t{j.y} - i.y) * 409, 4096),
            FloorDiv((int64_t{j.z} - i.z) * 409, 4096)};
}

// --- the cash drop -------------------------------------------------------------------------

void cMoneyPickup::Start(const sFixedVector& where, int32_t value) {
    cashValue = value;
    position = where;
    // The object is used again for later drops, so the old timer has to go first; otherwise it
    // would remove the new pickup early.
    ClearCallbacks();
    if (pickup.IsValid()) pickup.Remove();
    pickup = creation::CreateGenericPickup(where, 0, kGenericModel, 0);
    // The timer and the collection race each other, and whichever handler runs first clears the
    // other's callback.
    WaitFrames(kLifeFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cMoneyPickup::Callback_RemovePickup)));
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(hobotron::cMoneyPickup::Callback_GiveMoney)));
}

void cMoneyPickup::Callback_RemovePickup() {
    ClearCallbacks();
    if (pickup.IsValid()) pickup.Remove();
}

void cMoneyPickup::Callback_GiveMoney() {
    PlaySound(619, 127, 3, false, 0, 63);
    ClearCallbacks();
    // The cash goes straight into the player's money. cMoneyCounter notices it there as a rise
    // over its starting amount, so it needs no call from here.
    Player().AddMoney(cashValue);
    AddActivityEarnings(cashValue);
    // The pickup goes on the next frame: removing it inside its own
    // collection event would free the event's listener while it fires.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cMoneyPickup::Callback_RemovePickup)));
}

// --- the enemy slots -----------------------------------------------------------------------

void cHobo::Start(int32_t kindOf, const sCallbackHandle& owner) {
    // Slots are reused from wave to wave, and a callback left from the last enemy must not act on
    // the new one.
    ClearCallbacks();
    yard.SetCentreSize(kYardCentre, kYardHalfSizes);
    kind = kindOf;
    ownerHandle = owner;
    pending = true;
    // The random part spreads out the arrival of enemies whose slots start together; the fixed
    // part gives at least 30 frames of warning.
    WaitFrames(30 + RandomInt(0, 60), MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_Spawn)));
}

void cHobo::Callback_Spawn() {
    // Draws a rank, not a point number, so enemies come from the nearer spawn points. Rank and
    // distances are worked out afresh on each try, as the player may have moved.
    const int32_t n = RandomInt(1, 6);
    const sFixedVector player = Player().GetPosition();
    std::array<int64_t, kSpots> distances{};
    for (size_t i = 0; i < distances.size(); ++i) distances[i] = Distance3dSquared(kSpawnPoints[i], player);
    spawnPoint = NthNearestPoint(distances, n);
    const sFixedVector& point = kSpawnPoints[static_cast<size_t>(spawnPoint)];
    // Enemies must not pop up in view. Nothing has been created yet at this step, so trying again
    // on the next frame leaves nothing behind.
    if (IsPointVisible(point, kSpawnSeenRadius, kPlayer)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_Spawn)));
        return;
    }
    // Shifts by whole units so that enemies drawn to the same point need not start on exactly the
    // same spot.
    const int32_t dx = RandomInt(-1, 1) * kUnit;
    const int32_t dy = RandomInt(-1, 1) * kUnit;
    enemy = creation::CreatePedDefault(kEnemyPedType, kPlayer);
    if (!enemy.IsValid()) {
        // The pool had no room: the slot ends as one whose enemy went.
        Callback_Dead();
        return;
    }
    enemy.SetAltAnimations(true);
    enemy.SetPosition({point.x + dx, point.y + dy, point.z}, 1);
    enemy.TurnToFaceEntity(Player());
    enemy.SetCollisionMode(0);
    enemy.SetDropsWeapon(false);
    enemy.SetMoverBit0Inverse(1);
    blip = CreateMarkerOnEntity(enemy, 4, 1);
    ConfigureMarker(blip, 5, 0, 2048, 0);
    enemy.SetCashDrop(0);
    enemy.SetScriptByte(0);

    const sEnemyKind& settings = EnemyKind(kind);
    enemy.SetPalettes(settings.look, settings.look);
    // Walk and run are set as opposites, so one flag in the table decides the pace.
    enemy.SetForceWalk(!settings.run);
    enemy.SetForceRun(settings.run);
    enemy.SetHealth(settings.health);
    if (settings.weapon != 0) enemy.GiveWeapon(settings.weapon, settings.ammo, settings.weaponOption);
    if (settings.explodes) enemy.SetProofs(false, false, false, true, false, false, false, false, false);
    // Copied into the slot because Callback_Dead needs both to decide on the blast and the size of
    // the drop.
    cashValue = settings.cash;
    explodes = settings.explodes;
    SetState(MVK_SCRIPT_FN(hobotron::cHobo::State_KillPlayer));
}

// Death, water and leaving the yard all lead to Callback_Dead. More than one of them can happen to
// the same enemy, and the pending flag there lets the first one count.
void cHobo::OnEnterState() {
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_Dead));
    enemy.OnDeath(dead);
    enemy.OnInWater(dead);
    enemy.OnLeaveArea(yard, dead);
}

void cHobo::State_KillPlayer() {
    // Each chase begins with a fresh reference position and count, so time spent side-stepping is
    // not held against the enemy.
    lastPosition = enemy.GetPosition();
    stuckCount = 0;
    enemy.KillTarget(Player(), 0);
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_StuckCheck)));
}

void cHobo::Callback_StuckCheck() {
    // Catches an enemy that is gone without any of the three events having ended the slot.
    if (!enemy.IsValid() || !enemy.IsAlive()) {
        Callback_Dead();
        return;
    }
    const sFixedVector at = enemy.GetPosition();
    // Compares squares: the enemy has to cover more than 1227, about 0.3 units, between two
    // checks.
    if (Distance3dSquared(at, lastPosition) > int64_t{kStuckMove} * kStuckMove) {
        stuckCount = 0;
    } else if (++stuckCount > kStuckChecks) {
        SetState(MVK_SCRIPT_FN(hobotron::cHobo::State_StopBeingStuck));
        return;
    }
    // The reference moves on even after a slow check, so creeping counts as stuck: 1000 per check
    // fails five times although it adds up to 5000.
    lastPosition = at;
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_StuckCheck)));
}

void cHobo::State_StopBeingStuck() {
    // 20 units to one side or the other, at about even odds, to get round whatever blocks the
    // straight way.
    const int32_t side = RandomInt(0, 100) < 50 ? -kSideStep : kSideStep;
    enemy.GoToOnFoot(enemy.GetOffsetPosition({side, 0, 0}), 0);
    // The chase resumes after 30 frames whether or not the enemy got to the side point.
    WaitFrames(kSideStepFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHobo::Callback_StopBeingStuck_Done)));
}

void cHobo::Callback_StopBeingStuck_Done() { SetState(MVK_SCRIPT_FN(hobotron::cHobo::State_KillPlayer)); }

void cHobo::Callback_Dead() {
    ClearCallbacks();
    // The slot reports once per Start. The flag drops before anything else is done, so a second
    // event for the same enemy stops here and cannot pay twice.
    if (!pending) return;
    pending = false;
    // An enemy that vanished without dying still ends its slot, or its
    // wave would never end.
    if (enemy.IsValid()) {
        const sFixedVector at = enemy.GetPosition();
        // Comes before the enemy is deleted, and is not tied to the yard: an exploding kind also
        // goes off in water or outside.
        if (explodes) creation::TriggerExplosion(at, kExplosionKind, kExplosionSize, false, 0);
        if (blip.IsValid()) blip.Clear();
        // Cash drops just where the player can fetch it. A kind 1 enemy lost in the yard leaves 5,
        // while one that strayed out or into water leaves nothing.
        if (yard.ContainsEntity(enemy.GetEntity(), kInsideTolerance) && !enemy.IsInWater()) {
            cashDrop.Start(at, cashValue);
            enemy.Delete(0);
        } else {
            // An enemy that walked out may still be alive, so it is killed before the handle lets
            // go of it.
            enemy.SetHealth(0);
            enemy.Reset();
        }
    } else if (blip.IsValid()) {
        blip.Clear();
    }
    // Comes last, when the slot is already cleaned up, so an owner that starts the slot again at
    // once finds nothing left over.
    ownerHandle.Fire();
}

// --- the pickup spawners -------------------------------------------------------------------

void cPlayerPickup::Start(int32_t type, std::span<bool, kSpots> flags) {
    // A second start would set up another check timer and lose track of a pickup already lying in
    // the yard.
    if (started) return;
    started = true;
    // Keeps a bare pointer to the caller's flags, which must outlive the spawner. Spawners handed
    // the same array keep off each other's spots through it.
    freeFlags = flags.data();
    spawnerType = type;
    const sSpawnerType& settings = SpawnerType(type);
    oneShot = settings.oneShot;
    // The armour type's -1 turns into 0 to fit the unsigned field. That 0 is not used, as
    // CheckPasses looks at armour for one-shot types.
    weaponSlot = static_cast<uint8_t>(std::max(settings.weaponSlot, 0));
    pickupType = settings.pickupType;
    amount = settings.amount;
    WaitFrames(30 + RandomInt(0, 30), MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_CheckCreatePickup)));
}

bool cPlayerPickup::CheckPasses() const {
    const ScriptPlayer& player = Player();
    if (!oneShot) return player.GetWeaponAmmo(weaponSlot) == 0;
    // Armour needs luck as well: about one check in twenty passes. With checks 30 frames apart,
    // that makes some 600 frames on average without armour.
    return player.GetArmour() == 0 && RandomInt(0, 100) < kArmourChance;
}

void cPlayerPickup::Callback_CheckCreatePickup() {
    if (!pickup.IsValid() && CheckPasses()) {
        SetState(MVK_SCRIPT_FN(hobotron::cPlayerPickup::State_CreatePickup));
        return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_CheckCreatePickup)));
}

void cPlayerPickup::State_CreatePickup() {
    // Indexes twelve points, so the draw has to leave out kSpots itself.
    spot = RandomInt(0, kSpots);
    const sFixedVector& point = kSpawnPoints[static_cast<size_t>(spot)];
    // A taken or visible spot is not swapped for another at once. The spawner waits kRetryFrames
    // and then repeats the whole check, so a player who got the weapon meanwhile gets no pickup.
    if (freeFlags[spot] && !IsPointVisible(point, kSpawnSeenRadius, kPlayer)) {
        pickup = creation::CreatePickup(pickupType, point, amount >= 1 ? amount : 0, -1, 0);
        if (pickup.IsValid()) {
            blip = CreateMarkerOnEntity(pickup, 4, 1);
            ConfigureMarker(blip, 11, 1, 4096, 0);
            // The spot is claimed after the pickup exists, so a failed creation does not block it.
            freeFlags[spot] = false;
        }
    }
    if (pickup.IsValid()) {
        SetState(MVK_SCRIPT_FN(hobotron::cPlayerPickup::State_MonitorPickup));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_CheckCreatePickup)));
}

void cPlayerPickup::State_MonitorPickup() {
    // Collection is the one event armed here; the spawner sleeps until the player takes the
    // pickup.
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_PickupCollected)));
}

void cPlayerPickup::Callback_PickupCollected() {
    if (blip.IsValid()) blip.Clear();
    // The spot is free for other spawners at once, even though this one still holds its handle for
    // a frame.
    freeFlags[spot] = true;
    // The handle goes on the next frame, outside the pickup's own
    // collection event, whose listener letting go would free while it fires.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_ForgetPickup)));
}

void cPlayerPickup::Callback_ForgetPickup() {
    pickup.Reset();
    if (!oneShot) {
        // One frame has already gone by since the collection, so 1 + 149 makes the full 150.
        WaitFrames(kRetryFrames - 1,
                   MakeCallback(MVK_SCRIPT_FN(hobotron::cPlayerPickup::Callback_CheckCreatePickup)));
        return;
    }
    // The armour spawner is finished for good: started stays true, so another Start returns at
    // once.
    ClearCallbacks();
}

// --- the bombs -----------------------------------------------------------------------------

void cExplosive::Start() {
    started = true;
    held = kMaxBombs;
    // The counter gets the address of held, not its value, so this object must stay in place while
    // the counter exists.
    bombCounter.Create(MissionHudLeftX(), IsPhoneDevice() ? 248 : 208, 0, 1332, &held, nullptr, 0);
    SetHudSpecialWeaponIcon(kIconFrame);
    Player().GiveWeapon(kBombWeapon, held, false);
    SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_Wait));
}

void cExplosive::State_Wait() { armed = false; }

// held is the true number of bombs and the weapon's ammunition is made to follow it. Equal counts
// return early, so the weapon is not taken away and given back for nothing. Ammunition and removal
// go by slot 9, giving by weapon 24.
void cExplosive::SyncWeapon() {
    const ScriptPlayer& player = Player();
    if (player.GetWeaponAmmo(kBombSlot) == held) return;
    player.RemoveWeapon(kBombSlot);
    SetHudSpecialWeaponIcon(kIconFrame);
    player.GiveWeapon(kBombWeapon, held, false);
}

void cExplosive::AddBomb() {
    if (!started || held >= kMaxBombs) return;
    ++held;
    SyncWeapon();
}

void cExplosive::OnObjectThrown(const sObjectThrownReport& /*thrown*/) {
    // The throwing weapon is the game's only while it runs.
    if (!started) return;
    // One bomb ticks at a time. A throw while one is armed starts nothing and costs nothing: with
    // held at 2 it stays 2, and SyncWeapon below puts the weapon back to 2 if the throw changed
    // it.
    if (held > 0 && !armed) {
        SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_DropExplosive));
        return;
    }
    SyncWeapon();
}

void cExplosive::State_DropExplosive() {
    bomb = creation::CreateDynamicProp(kBombPropClass, kPlayer);
    if (bomb.IsValid()) {
        // The bomb lies where the player stands, whatever the direction of the throw.
        bomb.SetPosition(Player().GetPosition(), 0, 0);
        bomb.SetProofs(true, true, true, true, true, true, false, false, false);
        bomb.SetCollisionMode(1);
    }
    // Set even when no prop could be made. The bomb is then spent and the countdown runs, but
    // State_Explode has nothing to blow up.
    armed = true;
    beeps = 0;
    --held;
    SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_WaitToExplode));
}

void cExplosive::State_WaitToExplode() {
    // The state re-enters itself through Callback_WaitToExplode, with beeps at 0, 1 and 2. The
    // fourth pass plays the last sound, so the blast comes 4 * 10 = 40 frames after the drop.
    if (beeps < kBeeps) {
        PlaySound(696, 127, 5, false, 0, 63);
        WaitFrames(kBeepFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cExplosive::Callback_WaitToExplode)));
        return;
    }
    PlaySound(311, 127, 5, false, 0, 63);
    WaitFrames(kBeepFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cExplosive::Callback_WaitToExplode_done)));
}

void cExplosive::Callback_WaitToExplode() {
    ++beeps;
    SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_WaitToExplode));
}

void cExplosive::Callback_WaitToExplode_done() { SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_Explode)); }

void cExplosive::State_Explode() {
    if (bomb.IsValid()) {
        // The position is read from the prop, so the blast must come before the deletion.
        creation::TriggerExplosion(bomb.GetPosition(), kExplosionKind, kExplosionSize, false, 0);
        bomb.Delete(0);
    }
    // Waiting again clears armed, which lets the next throw drop a bomb.
    SetState(MVK_SCRIPT_FN(hobotron::cExplosive::State_Wait));
}

// --- the camera ----------------------------------------------------------------------------

void cHoboCamera::Place(int32_t mode) {
    const sFixedVector at = Player().GetPosition();
    // Eye and look-at point share x and y, which makes the view vertical. Both lie 10 units down
    // the y axis from the player, and the eye is 25 units above his height.
    SetStaticCamera(GetPlayer(kPlayer), {at.x, at.y - 10 * kUnit, at.z + 25 * kUnit}, {at.x, at.y - 10 * kUnit, at.z},
                    mode, 0);
    SetCameraTarget(GetPlayer(kPlayer), Player());
}

void cHoboCamera::Start() {
    // This class does not turn the switch on again, so whoever ends the camera has to see to that.
    Player().SetCameraSwitchEnabled(false);
    Place(0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboCamera::Callback_DoCamera)));
}

void cHoboCamera::Callback_DoCamera() {
    Place(2);
    // Arms itself anew each frame, so the view follows the player until the callbacks are cleared.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboCamera::Callback_DoCamera)));
}

// --- the quit prompt -----------------------------------------------------------------------

void cHobotronQuit::State_Start() {
    // The starters' own quit watchers would take the HUD's quit back from
    // this one when they re-arm.
    cMissionDirector& director = MissionDirector();
    director.StopStarterQuitWatchers(nullptr);
    director.SetQuitButton(true);
    SetHudQuitCallback(MakeCallback(MVK_SCRIPT_FN(hobotron::cHobotronQuit::Callback_Quit)));
}

void cHobotronQuit::Callback_Quit() {
    ClearHelp();
    MissionDirector().SetQuitButton(false);
    ClearCallbacks();
    // Comes after the button and callbacks are gone, so one press reports one quit. Ending the
    // game is up to whoever set quitHandle.
    quitHandle.Fire();
}

// Takes the prompt down without firing quitHandle, so an ending from another cause is not reported
// as a quit.
void cHobotronQuit::Stop() {
    ClearCallbacks();
    ClearHudQuitCallback();
    MissionDirector().SetQuitButton(false);
}

// --- the intro -----------------------------------------------------------------------------

void cIntroCutscene::Start(const sCallbackHandle& done) {
    TakePlayerControl(1, 0);
    doneHandle = done;
    slot = LoadSequence(kIntroSequence, 0);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(hobotron::cIntroCutscene::Callback_NormalEnd));
    // Both events share one handler, so whichever ends the sequence gives the player his controls
    // back.
    SetSequenceCallback(slot, 27, end);
    SetSequenceCallback(slot, 28, end);
    PlaySequence(slot, -1, 7, true, false, true, true);
    // From kPlayerStart this is a walk of about 30000 along y, some 7.4 units, made while his
    // controls are taken away.
    Player().GoToOnFoot(kIntroWalkTarget, 0);
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) FadeIn(GetPlayer(kPlayer), 15, {}, true, true);
}

void cIntroCutscene::Callback_NormalEnd() {
    // Control returns before the owner hears of the end, so the owner's next step begins with a
    // player who can move.
    RestorePlayerControl(0, 0);
    doneHandle.Fire();
}

// --- the earnings display ------------------------------------------------------------------

void cMoneyCounter::Start() {
    const ScriptPlayer& player = Player();
    // Money he brought along does not count; earnings are measured from this amount.
    startMoney = player.GetMoney();
    earnings = 0;
    lastEarnings = 0;
    record = cProgressRecord::GetSingleValue(kBestEarningsEntry);
    ringCursor = 0;
    currentText = 0;
    // With no record yet, the first dollar would already beat it, so the banner counts as shown
    // from the start.
    recordFlag = record == 0;
    floatTimers.fill(0);
    phase = 0;
    recordCounter.Create(MissionHudLeftX(), IsPhoneDevice() ? 224 : 184, 0, 1331, &record, nullptr, 0);
    recordCounter.SetDisplayMode(0);
    ShowEarnings();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cMoneyCounter::Callback_UpdateMoney)));
}

void cMoneyCounter::Stop() {
    // The per-frame update has to stop first, or it could draw the texts again after their
    // removal.
    ClearCallbacks();
    RemoveScriptText(bannerText);
    for (ScriptTextRef& text : floatTexts) RemoveScriptText(text);
    RemoveScriptText(earningsText);
}

void cMoneyCounter::ShowEarnings() {
    RemoveScriptText(earningsText);
    const int32_t values[] = {earnings};
    const int32_t y = IsPhoneDevice() ? 200 : 160;
    earningsText = ShowScriptText(FormatText(269, values), MissionHudLeftX(), y, kTextFont, kScreenWidth);
}

void cMoneyCounter::QueueBanner(int32_t fontOf, int32_t text, int32_t argument) {
    // The font is not queued with the message: it applies to the next ShowBanner, whichever text
    // that draws.
    font = fontOf;
    // Text 0 means that no banner is running, so 0 cannot serve as a message.
    if (currentText == 0) {
        currentText = text;
        currentArgument = argument;
        phase = 0;
        return;
    }
    queuedText = text;
    queuedArgument = argument;
}

void cMoneyCounter::Callback_UpdateMoney() {
    earnings = Player().GetMoney() - startMoney;
    if (earnings > cProgressRecord::GetSingleValue(kBestEarningsEntry)) {
        // The record holds 16 bits, so 70000 is stored as 65535. Without the cap the cast would
        // wrap it to 4464.
        const int32_t stored = std::min(earnings, int32_t{std::numeric_limits<uint16_t>::max()});
        cProgressRecord::SetSingleValue(kBestEarningsEntry, static_cast<uint16_t>(stored));
        record = stored;
        // The banner comes once per game, however often the record rises after that.
        if (!recordFlag) {
            QueueBanner(0, 1336, -1);
            recordFlag = true;
        }
    }
    UpdateFloatingTexts();
    UpdateBanner();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(hobotron::cMoneyCounter::Callback_UpdateMoney)));
}

void cMoneyCounter::UpdateFloatingTexts() {
    // Needs earnings already updated for this frame. Spending lowers lastEarnings without a text:
    // from 30 down to 20 and up to 25 shows a gain of 5.
    gain = earnings - lastEarnings;
    lastEarnings = earnings;
    if (gain > 0) {
        const size_t c = static_cast<size_t>(ringCursor);
        // The ring holds 20 texts, so a further gain within 60 frames takes over the oldest one's
        // place.
        RemoveScriptText(floatTexts[c]);
        const sFixedVector at = Player().GetPosition();
        // Fixed in the world one unit above the player, so the text stays behind when he runs on.
        floatPositions[c] = {at.x, at.y, at.z + kUnit};
        floatTimers[c] = kFloatFrames;
        floatValues[c] = gain;
        const int32_t values[] = {gain};
        // Created off the left edge; the loop below moves it into place in the same frame.
        floatTexts[c] = ShowScriptText(FormatText(1337, values), -20, 0, kTextFont, kScreenWidth);
        ringCursor = (ringCursor + 1) % kFloats;
        ShowEarnings();
    }
    for (size_t i = 0; i < floatTexts.size(); ++i) {
        if (floatTimers[i] > 0) {
            int32_t x = 0;
            int32_t y = 0;
            WorldToScreen(floatPositions[i], x, y);
            // A point above or below the screen parks its text off the left edge, while its timer
            // runs on.
            if (y < 0 || y > 767) {
                x = -20;
                y = 0;
            }
            floatTexts[i].SetPosition(x, y);
            --floatTimers[i];
        }
        if (floatTimers[i] <= 0) RemoveScriptText(floatTexts[i]);
    }
}

void cMoneyCounter::ShowBanner() {
    RemoveScriptText(bannerText);
    SetTextScale(1.5f);
    const uint16_t text = static_cast<uint16_t>(currentText);
    // A negative argument means a message without a number, which is drawn as countdown text.
    if (currentArgument < 0) {
        bannerText = ShowCountdownText(text, bannerX, kBannerY, font, kScreenWidth, 0);
    } else {
        const int32_t values[] = {currentArgument};
        bannerText = ShowScriptText(FormatText(text, values), bannerX, kBannerY, font, kScreenWidth);
    }
    // The scale stays in force for later texts, so it is put back to normal size.
    SetTextScale(1.0f);
}

void cMoneyCounter::UpdateBanner() {
    if (currentText == 0) return;
    switch (phase) {
        case 0:
            bannerX = -(kScreenWidth / 2);
            ShowBanner();
            // 1024 * 35 / 100 is 358. Starting at -512 in steps of 16, the banner passes it after
            // 55 steps, at 368.
            targetX = kScreenWidth * 35 / 100;
            phase = 1;
            break;
        case 1:
            if (bannerX < targetX) {
                bannerX += kBannerStep;
            } else {
                hold = kBannerHold;
                phase = 2;
            }
            break;
        case 2:
            // Drifts one pixel a frame for 60 frames, from 368 to 428, then leaves to the right in
            // steps of 16.
            ++bannerX;
            if (hold-- <= 1) phase = 3;
            break;
        default:
            if (bannerX < kScreenWidth) {
                bannerX += kBannerStep;
                break;
            }
            phase = 0;
            RemoveScriptText(bannerText);
            // The queued message moves up and starts from phase 0 on the next frame. With nothing
            // queued this sets 0, which makes the banner idle.
            currentText = queuedText;
            currentArgument = queuedArgument;
            queuedText = 0;
            queuedArgument = 0;
            break;
    }
    bannerText.SetPosition(bannerX, kBannerY);
}

}  // namespace hobotron
