/*
 * Runs the attack on the base and the gunmen who come after it as chains of callbacks, each step
 * naming the next. The blast leads from the first hit through a fade to white, under which the
 * base is swapped, to a fade back in and the base's report. A wave hands its table rows to
 * spawners, a spawner fills its single gunman object again and again, and the reports climb from
 * gunman to spawner to wave. A report has to be set before the object below it is started, because
 * an entity that could not be made reports its end at once.
 */
#include "missions/jao/JaoB06Base.h"

#include <algorithm>
#include <span>

#include "engine/core/RandomInt.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"

namespace jaob06 {

namespace {

constexpr int32_t kExplosionKind = 6;
constexpr int32_t kExplosionSize = Fx(1.0);
constexpr std::array<sFixedVector, 2> kAfterBlasts{At(-2146.47, -1629.15, 5.0), At(-2173.28, -1644.24, 5.0)};
constexpr int32_t kShakeAmplitude = 40960;
constexpr int32_t kShakeDecay = 2867;
constexpr int32_t kSmallFire = 1;

using sSpawnerRow = cAttackWave::sSpawnerRow;
// A row holds kind, spawn point, number of men, walk flag and the frames before the first man.
// This wave sends 3+3+2+3+3+3+3 = 20 men. Its seven rows fill the spawner array of cAttackWave, so
// an eighth would need kMaxSpawners raised as well.
constexpr std::array<sSpawnerRow, 7> kWaveOne{{
    {cSpawnGoon::kRunner, 0, 3, 1, 0},
    {cSpawnGoon::kRunner, 1, 3, 1, 30},
    {cSpawnGoon::kRunner, 2, 2, 1, 120},
    {cSpawnGoon::kRunner, 3, 3, 1, 90},
    {cSpawnGoon::kDiver, 0, 3, 1, 150},
    {cSpawnGoon::kDiver, 1, 3, 1, 210},
    {cSpawnGoon::kDiver, 2, 3, 1, 300},
}};
// The first two rows have walk 0, so their nine men shoot from where they appear; the seven men of
// the other two rows run their waypoints first.
constexpr std::array<sSpawnerRow, 4> kWaveThree{{
    {cSpawnGoon::kRunner, 2, 4, 0, 180},
    {cSpawnGoon::kRunner, 3, 5, 0, 90},
    {cSpawnGoon::kRunner, 4, 4, 1, 0},
    {cSpawnGoon::kRunner, 5, 3, 1, 60},
}};

// The spans point at constexpr arrays that live as long as the program, so they stay valid after
// the return. An unknown type gives an empty span: no spawner starts, and with none to report, the
// wave's own report does not fire either.
std::span<const sSpawnerRow> WaveRows(int32_t waveType) {
    if (waveType == 1) return kWaveOne;
    if (waveType == 3) return kWaveThree;
    return {};
}

void PlaceProp(DynamicProp& prop, int32_t propClass, const sFixedVector& at) {
    prop.Assign(creation::CreateDynamicProp(propClass, 0));
    prop.SetPosition(at);
    prop.SetHeading(0);
}

void MarkToShoot(Marker& marker, const Entity& entity) {
    marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    if (marker.IsValid()) ConfigureMarker(marker, kMarkerColour, kMarkerShown, kFixedOne, 0);
}

}  // namespace

// --- the base ------------------------------------------------------------------------

void cAIBase::Setup() {
    PlaceProp(propA, kPropClass, kPropA);
    PlaceProp(propB, kPropClass, kPropB);
    target.Assign(creation::CreateDynamicProp(kTargetClass, 0));
    target.SetPosition(kTarget);
    target.SetHealth(1);
}

void cAIBase::State_Active() {
    MarkToShoot(targetMarker, target);
    // One handle serves all three props, so whichever goes first starts the blast. ChainReaction
    // clears the callbacks before anything else, which keeps the other two from starting it again.
    const sCallbackHandle boom = MakeCallback(MVK_SCRIPT_FN(cAIBase::ChainReaction));
    target.OnDamaged(boom);
    // A prop that is not there counts as destroyed: a base none of whose
    // props could be made goes off at once instead of holding the stage.
    OnDeathOrDone(propA, boom);
    OnDeathOrDone(propB, boom);
}

void cAIBase::ChainReaction() {
    ClearCallbacks();
    creation::TriggerExplosion(kTarget, kExplosionKind, kExplosionSize, false, 0);
    ShakeCamera(GetPlayer(0), kShakeAmplitude, kShakeDecay);
    if (targetMarker.IsValid()) targetMarker.Clear();
    if (target.IsValid()) target.Delete(0);
    // The next step hangs on the end of this fade, so the screen is already white when the object
    // group changes.
    FadeOutToWhite(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cAIBase::FadeOut_Boom)), false, true);
}

void cAIBase::FadeOut_Boom() {
    ClearCallbacks();
    // The burnt base stays once the mission is passed; a failure's clean-up
    // puts the group back.
    gScriptMain.SwapManager().SetObjectGroupState(kObjectGroup, kBurntState);
    for (const sFixedVector& at : kAfterBlasts) {
        creation::TriggerExplosion(at, kExplosionKind, kExplosionSize, false, 0);
    }
    for (size_t i = 0; i < fires.size(); ++i) {
        fires[i] = creation::CreateFire(kFirePoints[i], kSmallFire);
        fires[i].SetUpdateThinning(true);
    }
    // The white is held for as long as each fade lasts: 10 frames out, 10 held and 10 in make 30
    // in all.
    WaitFrames(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cAIBase::BoomWait)));
}

void cAIBase::BoomWait() {
    // The first man is made before the fade in starts, so he is already burning and running when
    // the picture returns.
    SpawnFlamer(0);
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cAIBase::FadeIn_Boom)), false, true);
}

void cAIBase::FadeIn_Boom() {
    ClearCallbacks();
    // Both waits count from the end of the fade in and run side by side: the second man comes at
    // frame 15, the third at frame 60. The report does not wait for them, so whoever hears it must
    // leave this object's callbacks alone until then or the men do not appear.
    WaitFrames(kFlamer1Frames, MakeCallback(MVK_SCRIPT_FN(cAIBase::Flamer1)));
    WaitFrames(kFlamer2Frames, MakeCallback(MVK_SCRIPT_FN(cAIBase::Flamer2)));
    report.Fire();
}

void cAIBase::Flamer1() { SpawnFlamer(1); }
void cAIBase::Flamer2() { SpawnFlamer(2); }

void cAIBase::SpawnFlamer(int32_t n) {
    const size_t at = static_cast<size_t>(std::clamp(n, 0, kFlamers - 1));
    const sFlamerRun& run = kFlamerRuns[at];
    Ped& flamer = flamers[at];
    flamer.Assign(creation::CreatePedDefault(kGoonPed, 0));
    if (!flamer.IsValid()) return;
    flamer.SetCashDrop(0);
    flamer.SetCollisionMode(1);
    flamer.SetSpriteSet(kGoonSprites, kGoonSprites);
    flamer.SetUpdateThinning(true);
    flamer.SetPosition(run.start, 1);
    flamer.SetHeading(run.heading);
    flamer.SetOnFire(true);
    flamer.GoToOnFoot(run.end, 0);
}

void cAIBase::Cleanup() {
    // Clearing first drops a fade or wait still pending, so no burning man is made after the
    // clean-up, and deleting the target cannot set off the blast.
    ClearCallbacks();
    if (targetMarker.IsValid()) targetMarker.Clear();
    if (target.IsValid()) target.Delete(0);
    propA.Reset();
    propB.Reset();
    for (Fire& fire : fires) fire.Reset();
    for (Ped& flamer : flamers) flamer.Reset();
}

// --- the gunmen ----------------------------------------------------------------------

void cSpawnGoon::Spawn(const sFixedVector& point, int32_t heading) {
    gunman.Assign(creation::CreatePedDefault(kGoonPed, 0));
    if (!gunman.IsValid()) return;
    gunman.SetSpriteSet(kGoonSprites, kGoonSprites);
    gunman.SetPosition(point, 1);
    gunman.SetHeading(heading);
    gunman.SetCollisionMode(0);
    gunman.SetDamagedBy(kDamagedByPlayerOnly);
    gunman.SetDamageMultiplier(kGoonDamagePercent);
    gunman.SetUpdateThinning(true);
    gunman.SetCashDrop(0);
    gunman.SetPropEffect(false, 11);
    gunman.SetDropsWeapon(false);
    gunman.GiveWeapon(kGoonWeapon, kUnlimitedAmmo, false);
    gunman.SetWeaponSkill(kGoonAimBonus);
    gunman.SetBurstLength(kGoonFireInterval);
    gunman.SetAccuracy(kGoonAccuracy);
    MarkToShoot(marker, gunman);
}

// Death, getting stuck and entering water all end in Callback_WhenDead. Update and CompletedDive
// call this by hand because their ClearCallbacks drops these handlers along with the finished one.
void cSpawnGoon::OnEnterState() {
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cSpawnGoon::Callback_WhenDead));
    // One that could not be made counts as dead at once, so his spawner
    // goes on.
    OnDeathOrDone(gunman, dead);
    if (!IsLive()) return;
    gunman.OnStuck(dead);
    OnInWaterOrDone(gunman, dead);
}

void cSpawnGoon::State_Active() {
    if (!IsLive()) return;
    if (kind == kRunner) {
        NextWaypoint();
        return;
    }
    const sFixedVector& dive = kDiverPoints[static_cast<size_t>(spawnPoint)].dive;
    gunman.GoToOnFoot(dive, 0);
    gunman.OnNearPoint(dive, kReach, MakeCallback(MVK_SCRIPT_FN(cSpawnGoon::Update)));
}

// Reached when the man is within kReach of his point. A runner turns to the helicopter and pauses
// 15 to 30 frames before the next dash; a diver throws himself forward in the direction he is
// facing.
void cSpawnGoon::Update() {
    ClearCallbacks();
    OnEnterState();
    if (!IsLive()) return;
    if (kind == kRunner) {
        gunman.TurnToFaceEntity(helicopter);
        ++step;
        WaitFrames(RandomInt(15, 30), MakeCallback(MVK_SCRIPT_FN(cSpawnGoon::NextWaypoint)));
        return;
    }
    const sShortVector ahead = gunman.GetForwardVector();
    gunman.Dive({ahead.x, ahead.y, ahead.z}, 0, Entity{});
    gunman.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cSpawnGoon::CompletedDive)));
}

void cSpawnGoon::NextWaypoint() {
    if (!IsLive()) return;
    // A runner starts at step 0 and Update adds one at each point reached, so he visits waypoints
    // 0, 1 and 2 and starts shooting for good when step is 3.
    if (step >= kRunnerWaypoints) {
        SetState(MVK_SCRIPT_FN(cSpawnGoon::State_Attack));
        return;
    }
    const sFixedVector& at =
        kRunnerPoints[static_cast<size_t>(spawnPoint)].waypoints[static_cast<size_t>(std::max(step, 0))];
    gunman.GoToOnFoot(at, 0);
    gunman.OnNearPoint(at, kReach, MakeCallback(MVK_SCRIPT_FN(cSpawnGoon::Update)));
}

void cSpawnGoon::CompletedDive() {
    ClearCallbacks();
    OnEnterState();
    if (!IsLive()) return;
    gunman.SetCollisionMode(0);
    // Until here a diver was proof against the first six kinds of damage; now he keeps only the
    // first and the sixth.
    gunman.SetProofs(true, false, false, false, false, true, false, false, false);
    SetState(MVK_SCRIPT_FN(cSpawnGoon::State_Attack));
}

void cSpawnGoon::State_Attack() {
    if (!IsLive()) return;
    if (helicopter.IsValid()) gunman.KillTarget(helicopter, 0);
}

// The callbacks go first so that setting the health of a stuck or wading man to 0 does not bring
// him here a second time, which would take two off the spawner's count. The report comes last,
// when the object is ready to be used for the next man.
void cSpawnGoon::Callback_WhenDead() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    helicopter.Reset();
    if (gunman.IsValid()) {
        if (gunman.GetHealth() > 0) gunman.SetHealth(0);
        gunman.Reset();
    }
    report.Fire();
}

// --- the spawners and the wave ------------------------------------------------------------

void cAISpawner::State_Spawn() {
    // The helicopter is handed over for each man because Callback_WhenDead lets go of it. The
    // report must be in place before SetState, since a man who could not be made ends at once.
    goon.helicopter.Assign(helicopter);
    goon.report = MakeCallback(MVK_SCRIPT_FN(cAISpawner::Respawn));
    if (kind == cSpawnGoon::kDiver) {
        const sDiverPoint& at = kDiverPoints[static_cast<size_t>(spawnPoint)];
        goon.Spawn(at.spawn, at.heading);
        goon.kind = cSpawnGoon::kDiver;
        goon.spawnPoint = spawnPoint;
        goon.step = -1;
        goon.walk = 0;
        goon.gunman.SetCollisionMode(1);
        goon.gunman.SetProofs(true, true, true, true, true, true, false, false, false);
        goon.SetState(MVK_SCRIPT_FN(cSpawnGoon::State_Active));
        return;
    }
    // The index is not checked: rows must keep to 0 to 5 for runners and 0 to 2 for divers.
    const sRunnerPoint& at = kRunnerPoints[static_cast<size_t>(spawnPoint)];
    goon.Spawn(at.spawn, at.heading);
    goon.kind = cSpawnGoon::kRunner;
    goon.spawnPoint = spawnPoint;
    goon.step = 0;
    goon.walk = walk;
    if (walk != 0) {
        goon.SetState(MVK_SCRIPT_FN(cSpawnGoon::State_Active));
    } else {
        goon.SetState(MVK_SCRIPT_FN(cSpawnGoon::State_Attack));
    }
}

void cAISpawner::Respawn() {
    // The count includes the man who has just gone. With 3, the first two deaths leave 2 and 1 and
    // bring a new man; the third leaves 0 and the spawner reports.
    --count;
    if (count <= 0) {
        report.Fire();
        return;
    }
    WaitFrames(RandomInt(30, 60), MakeCallback(MVK_SCRIPT_FN(cAISpawner::State_Spawn)));
}

void cAttackWave::Setup(int32_t waveType, const Vehicle& heli) {
    ClearCallbacks();
    const std::span<const sSpawnerRow> rows = WaveRows(waveType);
    for (size_t i = 0; i < rows.size(); ++i) {
        const sSpawnerRow& row = rows[i];
        cAISpawner& spawner = spawners[i];
        spawner.ClearCallbacks();
        spawner.kind = row.kind;
        spawner.spawnPoint = row.spawnPoint;
        spawner.count = row.count;
        spawner.walk = row.walk;
        spawner.helicopter.Assign(heli);
        // The wait belongs to the wave but calls the spawner. It lasts at least one frame, so even
        // a row with 0 cannot start before the loop below has set the reports.
        WaitFrames(std::max(row.firstSpawn, 1), spawner.MakeCallback(MVK_SCRIPT_FN(cAISpawner::State_Spawn)));
    }
    total = static_cast<int32_t>(rows.size());
    remaining = total;
    for (size_t i = 0; i < rows.size(); ++i) spawners[i].report = MakeCallback(MVK_SCRIPT_FN(cAttackWave::CheckWave));
}

void cAttackWave::CheckWave() {
    // This counts spawners, not men: wave one reports after seven calls, although twenty men were
    // sent.
    --remaining;
    if (remaining > 0) return;
    ClearCallbacks();
    report.Fire();
}

}  // namespace jaob06
