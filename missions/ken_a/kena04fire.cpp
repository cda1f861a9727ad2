/*
 * Runs the burning shop and the fire engine sent against it as two separate chains of states. The
 * shop side lights numbered fires and, at a fixed interval, adds damage according to how many
 * burn, until the bar is full. The engine side drives in, sprays the fire whose number equals the
 * count left, asks for it to be put out, and repeats until none is left or the engine is lost. The
 * two never call each other here: fire counts arrive in fireCount and firesLeft, and the engine
 * answers through extinguishRequest, which code outside these states must lower.
 */
#include "missions/ken_a/kena04fire.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"

namespace kena04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kTargetPedType = 1;
constexpr int32_t kFiremanType = 1;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 1;
constexpr int32_t kBarStyle = 2;
constexpr int32_t kSmallFire = 1;
constexpr int32_t kBurnOutLeast = 100;
constexpr int32_t kBurnOutBound = 300;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr uint32_t kHomeFlags = 0x20000021;
constexpr int32_t kEngineDamagePercent = 100;
constexpr int32_t kFastThrottle = 120;
constexpr int32_t kBackThrottle = 15;
constexpr int32_t kSprayPollFrames = 10;
constexpr int32_t kHandshakeFrames = 5;
constexpr int32_t kOffScreenPollFrames = 30;
constexpr int32_t kFiremanPollFrames = 10;
constexpr int32_t kNoFirePollFrames = 30;
constexpr int32_t kHoseOn = 1;
constexpr int32_t kHoseOff = 0;
constexpr int32_t kDrivingSetting = 1;
constexpr int32_t kPlainSetting = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The order matters: IsAlive is asked only of a handle that has passed IsValid.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ProofsOn(const Entity& entity) { entity.SetProofs(true, true, true, true, true, true, true, true, false); }

// The fire number as an index of the table; the count the main process
// writes stays within it, this only keeps a stray value out of bounds.
size_t FireIndex(int32_t number) { return static_cast<size_t>(std::clamp(number, 0, kLastShopFire)); }

}  // namespace

// --- cShopFire --------------------------------------------------------------

void cShopFire::Setup() {
    fireCount = 0;
    updateInterval = kUpdateFrames;
    damage = 0;
    step = 0;
    // The first update adds its step to this value, the same one StartDamageMeter shows on the
    // bar, so the bar does not jump when counting begins.
    previousDamage = kStartDamage;
    destroyed = false;
    damageTextShown = false;
    targetPed = creation::CreatePedDefault(kTargetPedType, kFirstPlayer);
    ProofsOn(targetPed);
    targetPed.SetVisible(false);
    targetPed.SetPosition(kShopPoint, 1);
    targetPed.SetCollisionMode(1);
}

// The count is stored even when no fire can be lit for it: 0 resets fireCount and lights nothing.
// Fires are numbered from 1, so n is used directly as the index and entry 0 is never filled here.
void cShopFire::AddFire(int32_t n) {
    fireCount = n;
    if (n < 1 || n > kLastShopFire) return;
    // The marker from MarkTargetPed only points at the shop while nothing burns, so the first fire
    // removes it.
    if (marker.IsValid()) marker.Clear();
    Fire& fire = fires[static_cast<size_t>(n)];
    fire = creation::CreateFire(kShopFires[static_cast<size_t>(n)], kSmallFire);
    if (fire.IsValid()) fire.SetUnquenchable(true);
}

// Replaces the stored count with the number of fires that are really alive, so fires that have
// gone out stop adding damage at the next meter update.
int32_t cShopFire::CountBurningFires() {
    fireCount = static_cast<int32_t>(std::count_if(fires.begin(), fires.end(), [](const Fire& f) { return IsUp(f); }));
    return fireCount;
}

void cShopFire::MarkTargetPed() {
    if (fireCount != 0) return;
    marker = CreateMarkerOnEntity(targetPed, kEntityMarkerKind, 1);
}

void cShopFire::ClearFireFlag() {
    for (const Fire& fire : fires) {
        if (fire.IsValid()) fire.SetUnquenchable(false);
    }
}

void cShopFire::SetFireFlag() {
    for (const Fire& fire : fires) {
        if (fire.IsValid()) fire.SetUnquenchable(true);
    }
}

void cShopFire::StartDamageMeter() {
    PrintObjective(kTextShopBurning, kObjectiveFrames, true, true);
    damageBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kMaxDamage, kBarLabel);
    damageBar.SetValue(kStartDamage, false);
    SetState(MVK_SCRIPT_FN(cShopFire::WaitBeforeUpdatingDamage));
}

// Clears the whole set first, then lights only four fixed places. Fires 2 and 3, for example, are
// removed and not replaced. Unlike those from AddFire, the new fires are not made unquenchable.
void cShopFire::RelightForOutro() {
    for (Fire& fire : fires) {
        if (fire.IsValid()) fire.RemoveAfterFrames(0);
    }
    for (const int32_t n : {1, 4, 5, 9}) {
        fires[static_cast<size_t>(n)] = creation::CreateFire(kShopFires[static_cast<size_t>(n)], kSmallFire);
    }
}

// Each fire is left to the world with its burning time: it goes out by
// itself, and the mission that ends meanwhile holds nothing of it.
void cShopFire::BurnOutFires() {
    for (Fire& fire : fires) {
        if (!fire.IsValid()) continue;
        fire.SetUnquenchable(false);
        // The time is drawn separately for each fire, so they need not go out together.
        fire.SetBurnTime(RandomInt(kBurnOutLeast, kBurnOutBound));
        // Giving up the handle comes last because the two calls above still need it.
        fire.Reset();
    }
}

// One half of the meter's loop: wait, update, wait again. It keeps running while no fire burns, so
// damage resumes when fireCount rises.
void cShopFire::WaitBeforeUpdatingDamage() {
    WaitFrames(updateInterval, MakeCallback(MVK_SCRIPT_FN(cShopFire::SetStateUpdateDamageMeter)));
}

void cShopFire::SetStateUpdateDamageMeter() { SetState(MVK_SCRIPT_FN(cShopFire::UpdateDamageMeter)); }

// Damage grows by the number of fires, capped at kMaxStep. With previousDamage at 40 and a step of
// 3, the new value tested is 43. With no fire burning the value stands still; it never falls.
void cShopFire::UpdateDamageMeter() {
    if (fireCount >= 1) {
        step = std::min(fireCount, kMaxStep);
        damage = std::max(previousDamage + step, 0);
        if (damage > kDestroyedAbove) {
            damageBar.SetValue(kMaxDamage, true);
            destroyed = true;
            // Leaving without a SetState ends the loop: the bar stays full and destroyed stays set
            // for the owner to read.
            return;
        }
        // A step can be larger than one and jump over the threshold, so this tests for reaching or
        // passing it, and the flag keeps the text to one showing.
        if (damage >= kDamageTextAt && !damageTextShown) {
            PrintObjective(kTextDamage, kObjectiveFrames, false, true);
            damageTextShown = true;
        }
        damageBar.SetValue(damage, true);
        previousDamage = damage;
    }
    SetState(MVK_SCRIPT_FN(cShopFire::WaitBeforeUpdatingDamage));
}

// --- cFireEngine ------------------------------------------------------------

void cFireEngine::OnEnterState() {
    if (!engine.IsValid()) return;
    if (engine.IsAlive()) engine.OnDeath(MakeCallback(MVK_SCRIPT_FN(cFireEngine::WhenEngineDead)));
    if (watchDamage) engine.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cFireEngine::WhenEngineDamaged)));
    if (jacked) return;
    if (fireman.IsValid() && fireman.GetVehicle().IsValid()) {
        fireman.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cFireEngine::WhenEngineJacked)));
    }
    // This reports the player entering any vehicle, so WhenEngineJacked has to check whether it
    // was this engine.
    if (Player().IsValid()) Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cFireEngine::WhenEngineJacked)));
}

// Does not check the engine handle itself; callers test it first.
void cFireEngine::WaterOff() const { engine.AimHoseAt(kShopPoint, kHoseOff); }

void cFireEngine::FiremanOut() const {
    if (fireman.IsValid() && fireman.GetVehicle().IsValid()) fireman.ExitVehicle(true, false, 1);
}

void cFireEngine::CreateEngine(const ModelRequest& request) {
    ClearCallbacks();
    // A retry passes this object's own engineModel, which is already requested; only a request
    // from outside is taken over.
    if (&request != &engineModel) engineModel.Request(request.GetIndex());
    route = RandomInt(0, 2);
    const sRoute& way = kRoutes[static_cast<size_t>(route)];
    // The engine must not appear in the player's view. A visible spawn point leads to a retry,
    // which draws the route afresh and may get the other one.
    if (IsPointVisible(way.spawn, kViewRadius, kFirstPlayer)) {
        SetState(MVK_SCRIPT_FN(cFireEngine::TryMakingEngineAgain));
        return;
    }
    ClearCallbacks();
    // WhenEngineDamaged switches this off, so each new engine has to switch it on again.
    watchDamage = true;
    oneFireTextShown = false;
    // An engine lost while waiting for its answer can leave the request raised; the next one must
    // start without it.
    extinguishRequest = false;
    jacked = false;
    active = true;
    engineArea.SetCentreRadius(kStandCentre, kStandRadius);
    engine = creation::CreateVehicle(engineModel, 0, 0, 0);
    engine.SetPosition(way.spawn, 0, 0);
    engine.SetHeading(way.heading);
    engine.SetDamagedBy(1);
    engine.SetDamagePercent(kEngineDamagePercent);
    fireman = creation::CreatePedInVehicle(kFiremanType, engine, 0, 0, 3);
    fireman.SetCashDrop(0);
    engineMarker = CreateMarkerOnEntity(engine, kEntityMarkerKind, 1);
    engine.SetByteSetting(kDrivingSetting);
    engine.DriveToPosition(kStandCentre, false, true, 0, kDriveSpeed, kDriveValue);
    engine.SetDriveSpeed(kFastThrottle);
    SetState(MVK_SCRIPT_FN(cFireEngine::GetToShop));
}

// Both spawn points may stay in view for many frames: each new draw waits
// one frame instead of drawing again at once without end.
void cFireEngine::TryMakingEngineAgain() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFireEngine::RetryCreateEngine)));
}

void cFireEngine::RetryCreateEngine() { CreateEngine(engineModel); }

void cFireEngine::GetToShop() {
    if (!engine.IsValid()) return;
    engine.OnNearPoint(kStandCentre, kArrivalRadius, MakeCallback(MVK_SCRIPT_FN(cFireEngine::GotToShop)));
}

void cFireEngine::GotToShop() {
    if (engine.IsValid()) engine.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cFireEngine::TurnWaterOnBiggestFire));
}

void cFireEngine::TurnWaterOnBiggestFire() {
    // The marker is cleared when the engine is lost or sent home, so a missing marker also means
    // no more spraying.
    if (!engine.IsValid() || !engineMarker.IsValid()) return;
    if (!engineArea.ContainsEntity(engine.GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cFireEngine::EngineLeftShopArea));
        return;
    }
    if (firesLeft < 1) {
        SetState(MVK_SCRIPT_FN(cFireEngine::MakeGoHome));
        return;
    }
    // The count left doubles as the fire's number: with four fires left the hose points at place
    // 4, then at place 3 once the count has dropped.
    engine.AimHoseAt(kShopFires[FireIndex(firesLeft)], kHoseOn);
    // An absolute frame number, so the repeated polls in PuttingFiresOut do not extend it. An
    // engine pushed out of the area gets a full new spraying time after it returns.
    sprayDeadline = static_cast<int32_t>(ScriptFrameCounter()) + kSprayFrames;
    SetState(MVK_SCRIPT_FN(cFireEngine::PuttingFiresOut));
}

void cFireEngine::PuttingFiresOut() {
    if (!engine.IsValid()) return;
    if (firesLeft < 1) {
        SetState(MVK_SCRIPT_FN(cFireEngine::MakeGoHome));
        return;
    }
    if (!engineArea.ContainsEntity(engine.GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cFireEngine::EngineLeftShopArea));
        return;
    }
    if (firesLeft == 1 && !oneFireTextShown) {
        PrintObjective(kTextOneFireLeft, kObjectiveFrames, false, true);
        oneFireTextShown = true;
    }
    // Polled every 10 frames, so spraying ends at the first poll past the deadline, not exactly on
    // it.
    if (static_cast<int32_t>(ScriptFrameCounter()) <= sprayDeadline) {
        WaitFrames(kSprayPollFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::PuttingFiresOut)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cFireEngine::ExtinguishCurrentFire));
}

// Nothing is put out here. The raised flag is a request, and the engine stays in the next state
// until the flag is lowered, so that firesLeft can be brought up to date before a new target is
// chosen.
void cFireEngine::ExtinguishCurrentFire() {
    extinguishRequest = true;
    SetState(MVK_SCRIPT_FN(cFireEngine::WaitForFlagResetFromMain));
}

void cFireEngine::WaitForFlagResetFromMain() {
    if (extinguishRequest) {
        WaitFrames(kHandshakeFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::WaitForFlagResetFromMain)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cFireEngine::TurnWaterOnBiggestFire));
}

// Sends the engine back at a much lower drive speed setting, 15 instead of 120, and goes through
// the arrival state again before any water is turned on.
void cFireEngine::EngineLeftShopArea() {
    if (engine.IsValid()) {
        WaterOff();
        engine.SetDriveSpeed(kBackThrottle);
        engine.DriveToPosition(kStandCentre, false, true, 0, kDriveSpeed, kDriveValue);
    }
    SetState(MVK_SCRIPT_FN(cFireEngine::GetToShop));
}

void cFireEngine::MakeGoHome() {
    if (!jacked && engine.IsValid()) {
        if (engineMarker.IsValid()) engineMarker.Clear();
        WaterOff();
        // The text about the last fire may still be showing and no longer holds.
        if (const uint16_t* text = ScriptTextById(kTextOneFireLeft)) RemoveObjectiveText(text);
        engine.DriveToPosition(kRoutes[static_cast<size_t>(route)].home, true, true, kHomeFlags, kDriveSpeed,
                               kDriveValue);
    }
    SetState(MVK_SCRIPT_FN(cFireEngine::ReleaseWhenOffScreen));
}

void cFireEngine::ReleaseWhenOffScreen() {
    if (!engine.IsValid()) return;
    // Fireman and engine are kept until out of sight, so the player does not see the man vanish.
    if (engine.IsOnScreen()) {
        WaitFrames(kOffScreenPollFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::ReleaseWhenOffScreen)));
        return;
    }
    if (fireman.IsValid()) fireman.Delete(0);
    engine.Reset();
    // Shares the clean-up of a destroyed engine, which also starts the wait for the next one.
    SetState(MVK_SCRIPT_FN(cFireEngine::WhenEngineDead));
}

void cFireEngine::WhenEngineDamaged() {
    if (!engine.IsValid()) return;
    health = engine.GetHealth();
    // Lighter damage changes nothing; only below kLowHealth does the crew give the engine up.
    if (health >= kLowHealth) return;
    ClearCallbacks();
    watchDamage = false;
    if (engineMarker.IsValid()) engineMarker.Clear();
    WaterOff();
    FiremanOut();
    SetState(MVK_SCRIPT_FN(cFireEngine::MakeFiremanLeaveEngine));
}

void cFireEngine::WhenEngineJacked() {
    if (!engine.IsValid()) return;
    const bool playerInEngine = Player().GetVehicle().Equals(engine);
    const bool firemanSeated = fireman.IsValid() && fireman.GetVehicle().IsValid();
    // The player in this engine counts as a theft, and so does a fireman no longer seated, even if
    // the player is elsewhere.
    if (!playerInEngine && firemanSeated) {
        // Another vehicle, with the fireman still in his: nothing was taken.
        OnEnterState();
        return;
    }
    ClearCallbacks();
    if (engineMarker.IsValid()) engineMarker.Clear();
    WaterOff();
    FiremanOut();
    // From here OnEnterState skips the exit and entry watchers, so the fireman's own way out is
    // not taken for another theft.
    jacked = true;
    SetState(MVK_SCRIPT_FN(cFireEngine::MakeFiremanLeaveEngine));
}

void cFireEngine::MakeFiremanLeaveEngine() {
    if (!IsUp(fireman)) {
        SetState(MVK_SCRIPT_FN(cFireEngine::WhenEngineDead));
        return;
    }
    // Leaving the vehicle takes time, so this state polls until he is out before ordering him to
    // run.
    if (fireman.GetVehicle().IsValid()) {
        WaitFrames(kFiremanPollFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::MakeFiremanLeaveEngine)));
        return;
    }
    ClearCallbacks();
    fireman.SetForceRun(true);
    fireman.GoToOnFoot(kRoutes[static_cast<size_t>(route)].spawn, 0);
    // One callback serves both endings, his getting far enough away and his death, and either
    // leads to the same clean-up.
    const sCallbackHandle gone = MakeCallback(MVK_SCRIPT_FN(cFireEngine::WhenEngineDead));
    fireman.OnFarFromPoint(kShopPoint, kFiremanGone, gone);
    fireman.OnDeath(gone);
}

// The common end of every engine, whether destroyed, abandoned, stolen or gone home. Handles that
// are already empty are skipped, so it can be entered with only some of them left.
void cFireEngine::WhenEngineDead() {
    if (engineMarker.IsValid()) engineMarker.Clear();
    if (fireman.IsValid()) fireman.Reset();
    if (engine.IsValid()) {
        engine.SetByteSetting(kPlainSetting);
        WaterOff();
        engine.Reset();
    }
    SetState(MVK_SCRIPT_FN(cFireEngine::WaitBeforeCreateNextEngine));
}

void cFireEngine::WaitBeforeCreateNextEngine() {
    WaitFrames(kNextEngineFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::SetStateInitEngine)));
}

// Decides whether another engine comes. Once active is false the chain stops for good unless
// CreateEngine is called from outside; with no fire burning it asks again every 30 frames.
void cFireEngine::SetStateInitEngine() {
    if (!active) {
        ClearCallbacks();
        return;
    }
    if (firesLeft < 1) {
        WaitFrames(kNoFirePollFrames, MakeCallback(MVK_SCRIPT_FN(cFireEngine::SetStateInitEngine)));
        return;
    }
    ClearCallbacks();
    CreateEngine(engineModel);
}

}  // namespace kena04
