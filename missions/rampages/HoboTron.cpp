/*
 * Runs a wave-survival game in a yard: Begin stores and strips the player's gear, and once the car
 * model has loaded and the intro is over, Callback_IntroDone dresses the yard and starts level 1.
 * State_DoLevel and State_DoWave then hand over to each other, driven by the `alive` count that
 * enemy deaths bring down. A quit, a step out of the yard or a pass goes through a fade to
 * Callback_DoCleanup, while death takes a shorter way straight to ReportEnd. `endReason` has to be
 * set before those closing steps, since they choose the final EndMission call by it.
 */
#include "missions/rampages/HoboTron.h"

#include <algorithm>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/WorldProbes.h"

namespace hobotron {

namespace {

constexpr int32_t kPlayer = 0;
constexpr uint8_t kNormalLevel = 100;
constexpr int32_t kFullArmour = 255;
constexpr int32_t kGroundProbeRaise = 10 * 4096;
constexpr int32_t kSeenRadius = 8192;
constexpr int32_t kPlainFont = 0;
constexpr int32_t kBannerFont = 3;
constexpr int32_t kLevelBanner = 1329;
constexpr int32_t kPassedBanner = 1338;
constexpr uint16_t kCrowdHelp = 1328;
// The bonus flag follows the medal of this activity outside the game.
constexpr uint32_t kBonusActivity = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// The validity test comes first, so a slot that has held no ped yet counts as not alive and its
// handle is not queried.
bool IsAlive(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// Both bytes move together: Begin puts them to 0, and GiveBackPlayer puts them to 100 on the
// clean-up path and on the death path alike.
void SetPlayerLevels(uint8_t value) {
    SetPlayerByteE(kPlayer, value);
    SetPlayerByteF(kPlayer, value);
}

}  // namespace

// --- the start -----------------------------------------------------------------------------

void cHoboTron::Begin() {
    // Death ends the game at once from any state; the quit, the yard's
    // edge, the pass and the clean-up run on for a player out of play.
    NameEndPaths(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Failed), MVK_SCRIPT_FN(hobotron::cHoboTron::State_Quit),
                 MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_EndMission),
                 MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_CleanupFade),
                 MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_DoCleanup),
                 MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_AutoSaveOver));
    LoadMissionText(kTextTable);
    const ScriptPlayer& player = Player();
    player.SetMaxWantedLevel(0);
    SetPlayerLevels(0);
    player.SetControlLock(0, 1);
    player.SetBonusFlag(true);

    arena.SetCentreSize(kYardCentre, kYardHalfSizes);
    arena.SetSpawningOff(true);
    leftArena = false;
    crowdHelpShown = false;

    ClearAllHelp();
    // This hold outlasts the game itself. Callback_DoCleanup lifts it after a pass,
    // Callback_AutoSaveOver after the other ends; a new way out must lift it too.
    ContextHelp().SetHold(true);
    // Weapons and armour are recorded before anything changes them: the next lines strip the
    // weapons, and Callback_IntroDone later overwrites the armour with 255.
    StorePlayerWeapons(storedWeapons);
    savedArmour = player.GetArmour();
    player.RemoveAllWeapons();
    medalAwarded = false;

    parkedCarModel.Request(kParkedCarModel);
    // The player is moved only when farther than kNearStart from the start. The limit is widened
    // to 64 bits before squaring, so the product cannot overflow a 32-bit int.
    if (DistanceSquared(player.GetPosition(), kPlayerStart) > int64_t{kNearStart} * kNearStart) {
        player.SetPosition(kPlayerStart, 1);
    }
    // Nothing goes on until the model is in, because CreateParkedCars needs it right after the
    // intro.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_ResourcesLoaded)));
}

void cHoboTron::Callback_ResourcesLoaded() { SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Intro)); }

void cHoboTron::State_Intro() { intro.Start(MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_IntroDone))); }

void cHoboTron::Callback_IntroDone() {
    CreateBarriers();
    CreateParkedCars();
    moneyCounter.Start();
    camera.Start();
    explosives.Start();
    Player().SetArmour(kFullArmour);
    arena.Clear(true, true, false, false, false);
    // Every spot must be marked free before State_DoLevel runs, as the spawners it starts all
    // share this one table.
    spotFree.fill(true);
    level = 1;
    SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_DoLevel));
}

void cHoboTron::CreateBarriers() {
    for (size_t i = 0; i < barriers.size(); ++i) {
        DynamicProp& barrier = barriers[i];
        barrier = creation::CreateDynamicProp(kBarrierPropClass, kPlayer);
        // A barrier that could not be created leaves an invalid handle in its slot; the clean-up
        // tests for that, so the rest of the yard is still built.
        if (!barrier.IsValid()) continue;
        barrier.SetPosition(kBarriers[i], 0, 0);
        barrier.SetHeading(0);
        barrier.SetProofs(true, true, true, true, true, true, false, false, false);
        barrier.SetPropClass(kBarrierClass);
        barrier.SetMoverBit0Inverse(1);
    }
}

void cHoboTron::CreateParkedCars() {
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        Vehicle& car = parkedCars[i];
        car = creation::CreateVehicle(parkedCarModel, kPlayer, 0, 0);
        if (!car.IsValid()) continue;
        // A place given below the ground there (the game's data sinks the
        // yard) is raised onto it: a vehicle inside the ground would fall
        // through the world.
        sFixedVector at = kParkedCars[i].position;
        // The probe starts 40960 above the given height, so it looks down from over the ground
        // even when the place lies below it. With z at -8192 and ground at 0 the car goes to 0;
        // with z at 4096 over the same ground it stays at 4096.
        at.z = std::max(at.z, GetGroundHeight({at.x, at.y, at.z + kGroundProbeRaise}));
        car.SetPosition(at, 1, 1);
        car.SetHeading(kParkedCars[i].heading);
        car.SetMoverBit0Inverse(1);
        car.SetScriptByte(2);
    }
}

// --- levels and waves ----------------------------------------------------------------------

void cHoboTron::State_DoLevel() {
    quitPrompt.quitHandle = MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_Quit));
    quitPrompt.State_Start();
    // Levels run from 1 to kLevels inclusive, so the pass comes when State_DoWave has counted one
    // beyond the last. The return keeps spawners, bomb and banner from starting for a level that
    // does not exist.
    if (level > kLevels) {
        SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Passed));
        return;
    }
    for (const int32_t type : LevelSpawners(level)) {
        spawners[static_cast<size_t>(type)].Start(type, spotFree);
    }
    wave = 1;
    explosives.AddBomb();
    moneyCounter.QueueBanner(kBannerFont, kLevelBanner, level);
    SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_DoWave));
}

void cHoboTron::State_DoWave() {
    quitPrompt.quitHandle = MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_Quit));
    WaitFrames(kForceApartFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_ForceApart)));
    // Zeroed before spawning because SpawnHobos uses it as the next slot index as well as the
    // count.
    alive = 0;
    // Medals are given for reaching a level: clearing level 1 brings the player here with level 2
    // and earns the first. The award changes the medal level, so later waves of the same level
    // fail the test. The second needs exactly medal 1, so a player who already holds 2 or 3 gets
    // nothing and `medalAwarded` stays false.
    if (level == 2 && GetActivityMedalLevel(kActivity) == 0) {
        AwardActivityMedal(kActivity, 1);
        medalAwarded = true;
    } else if (level == 4 && GetActivityMedalLevel(kActivity) == 1) {
        AwardActivityMedal(kActivity, 2);
        medalAwarded = true;
    }
    if (wave > kWaves) {
        ++level;
        SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_DoLevel));
        return;
    }
    for (const sWaveGroup& group : WaveGroups(level, wave)) SpawnHobos(group.count, group.kind);
}

// Groups of one wave fill the slots one after another: a group of 3 takes slots 0 to 2, and a
// following group of 2 takes 3 and 4, leaving `alive` at 5. Whatever exceeds kSlots is dropped
// without being counted, so the wave can still end.
void cHoboTron::SpawnHobos(int32_t count, int32_t kindOf) {
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_WhenHoboDead));
    for (int32_t i = 0; i < count && alive < kSlots; ++i) {
        hobos[static_cast<size_t>(alive)].Start(kindOf, dead);
        ++alive;
    }
}

// Each enemy reports its death here once. With 3 alive the first two reports only lower the count;
// the third finds 1, leaves 0 and starts the next wave.
void cHoboTron::Callback_WhenHoboDead() {
    const int32_t before = alive--;
    if (before > 1) return;
    ++wave;
    SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_DoWave));
}

// Spreads living enemies that crowd each other, and re-arms itself at the end to keep running
// through the wave. Each pair is looked at from both sides; the inner enemy is the one moved, by
// the separation of the outer one's kind, so a kind with a larger separation clears more room
// around itself.
void cHoboTron::Callback_ForceApart() {
    int32_t seen = 0;
    for (size_t i = 0; i < hobos.size(); ++i) {
        const Ped& first = hobos[i].enemy;
        if (!IsAlive(first)) continue;
        const sFixedVector at = first.GetPosition();
        // Held in 64 bits because it is squared below: a separation of 50000 gives 2500000000,
        // more than int32_t can hold.
        const int64_t separation = EnemyKind(hobos[i].kind).separation;
        if (!crowdHelpShown && IsPointVisible(at, kSeenRadius, kPlayer)) ++seen;
        for (size_t j = 0; j < hobos.size(); ++j) {
            const Ped& other = hobos[j].enemy;
            if (j == i || !IsAlive(other)) continue;
            const sFixedVector there = other.GetPosition();
            if (DistanceSquared(at, there) >= separation * separation) continue;
            const sFixedVector push = PushApart(at, there);
            other.SetPosition({there.x + push.x, there.y + push.y, there.z + push.z}, 0);
        }
    }
    // The count covers a single pass and must exceed kCrowdSeen, not just equal it. The flag
    // limits the help to one showing per game and also ends the visibility tests above.
    if (!crowdHelpShown && seen > kCrowdSeen) {
        ContextHelp().ShowHelp(kCrowdHelp, true, kCrowdHelpFrames, true);
        crowdHelpShown = true;
    }
    WaitFrames(kForceApartFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_ForceApart)));
}

// --- the ends ------------------------------------------------------------------------------

void cHoboTron::OnEnterState() {
    const ScriptPlayer& player = Player();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_PlayerDead)));
    if (arena.IsValid()) {
        player.OnLeaveArea(arena, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_PlayerLeftArea)));
    }
}

void cHoboTron::Callback_PlayerDead() { SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Failed)); }

void cHoboTron::Callback_PlayerLeftArea() {
    leftArena = true;
    SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Failed));
}

void cHoboTron::Callback_Quit() { SetState(MVK_SCRIPT_FN(hobotron::cHoboTron::State_Quit)); }

void cHoboTron::State_Quit() {
    endReason = kQuit;
    // Clearing has to come before the wait; the other way round it would drop the wait that leads
    // to the clean-up.
    ClearCallbacks();
    WaitFrames(kFadeWaitFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_CleanupFade)));
}

void cHoboTron::State_Failed() {
    // Leaving the yard counts only while the player lives. If he is dead by now, the death branch
    // below applies even with `leftArena` set.
    if (leftArena && Player().IsAlive()) {
        endReason = kLeftYard;
        ClearCallbacks();
        WaitFrames(kFadeWaitFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_CleanupFade)));
        return;
    }
    // Death: the yard stays as it is until the module goes.
    moneyCounter.Stop();
    GiveBackCamera();
    GiveBackPlayer();
    endReason = kDied;
    ReportEnd();
}

void cHoboTron::State_Passed() {
    for (cHobo& hobo : hobos) {
        // The drop's callbacks go first, so none is left waiting on a pickup that has been
        // removed.
        hobo.cashDrop.ClearCallbacks();
        if (hobo.cashDrop.pickup.IsValid()) hobo.cashDrop.pickup.Remove();
    }
    moneyCounter.QueueBanner(kPlainFont, kPassedBanner, moneyCounter.earnings);
    // `medalAwarded` is not set here: it is read in ReportEnd, which a passed game does not go
    // through.
    if (GetActivityMedalLevel(kActivity) != 3) AwardActivityMedal(kActivity, 3);
    WaitFrames(kPassedFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_EndMission)));
}

void cHoboTron::Callback_EndMission() {
    ClearCallbacks();
    endReason = kPassed;
    WaitFrames(kFadeWaitFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_CleanupFade)));
}

void cHoboTron::Callback_CleanupFade() {
    ClearCallbacks();
    // With the screen already dark the clean-up runs at once; otherwise the fade calls it when
    // done. Either way the yard is taken apart out of sight.
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Callback_DoCleanup();
        return;
    }
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_DoCleanup)),
            true, true);
}

void cHoboTron::GiveBackCamera() {
    camera.ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    RestoreGameCamera(GetPlayer(kPlayer), 1, 0, 0, 1);
}

void cHoboTron::GiveBackPlayer() {
    const ScriptPlayer& player = Player();
    // Weapons picked up in the yard are removed before the stored ones return, so they don't leave
    // with the player.
    player.RemoveAllWeapons();
    RestorePlayerWeapons(storedWeapons, true);
    player.SetBonusFlag(GetActivityMedalLevel(kBonusActivity) > 0);
    // The game empties the streets round the yard; the world gets its
    // people and traffic back whichever way it ends.
    SetPlayerLevels(kNormalLevel);
}

void cHoboTron::Callback_DoCleanup() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    GiveBackPlayer();
    player.SetArmour(savedArmour);
    GiveBackCamera();
    explosives.ClearCallbacks();
    if (explosives.bomb.IsValid()) explosives.bomb.Delete(0);
    moneyCounter.Stop();
    for (cPlayerPickup& spawner : spawners) {
        spawner.ClearCallbacks();
        if (spawner.pickup.IsValid()) spawner.pickup.Remove();
        if (spawner.blip.IsValid()) spawner.blip.Clear();
    }
    // Read once, so all enemies are treated alike: deleted for a living player, otherwise only let
    // go, as the parked cars are below.
    const bool playerAlive = player.IsAlive();
    for (cHobo& hobo : hobos) {
        hobo.ClearCallbacks();
        if (hobo.blip.IsValid()) hobo.blip.Clear();
        if (!IsAlive(hobo.enemy)) continue;
        if (playerAlive) {
            hobo.enemy.Delete(0);
        } else {
            hobo.enemy.Reset();
        }
    }
    for (DynamicProp& barrier : barriers) {
        if (barrier.IsValid()) barrier.Delete(0);
    }
    // The parked cars stay where they are, the world's from now on.
    for (Vehicle& car : parkedCars) {
        if (car.IsValid()) car.Reset();
    }
    quitPrompt.Stop();
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) FadeIn(GetPlayer(kPlayer), kFadeFrames, {}, true, true);
    if (endReason == kPassed) {
        ContextHelp().SetHold(false);
        EndMission(true, 0, 0);
        return;
    }
    ReportEnd();
}

void cHoboTron::ReportEnd() {
    ClearCallbacks();
    // Saves only if the game earned something: quitting in level 1 without a record ends at once,
    // while a medal won in this run is saved first and the end waits kFadeWaitFrames.
    if (SaveGameMgr().IsAutoSaveOn() && (medalAwarded || moneyCounter.recordFlag)) {
        RequestAutosave();
        WaitFrames(kFadeWaitFrames, MakeCallback(MVK_SCRIPT_FN(hobotron::cHoboTron::Callback_AutoSaveOver)));
        return;
    }
    Callback_AutoSaveOver();
}

void cHoboTron::Callback_AutoSaveOver() {
    ClearCallbacks();
    ContextHelp().SetHold(false);
    // A pass has already ended in Callback_DoCleanup, so the default case serves death.
    switch (endReason) {
        case kQuit: EndMission(false, 1, 0); break;
        case kLeftYard: EndMission(false, 3, 1339); break;
        default: EndMission(false, 0, 0); break;
    }
}

namespace {

// Stop deletes the main process, and with it every member process: all
// their callbacks die at once.
cScriptModule<cHoboTron, &cHoboTron::Begin> gModule("CHoboTron");

}  // namespace

// The module object sits in an unnamed namespace, so other source files can reach it only through
// this function.
Script& HoboTronModule() { return gModule; }

}  // namespace hobotron

void RegisterHoboTronModule() { RegisterOverlayModule(hobotron::kDescriptor, hobotron::HoboTronModule()); }
