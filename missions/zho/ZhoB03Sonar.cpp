/*
 * Runs the sonar as a loop between waiting and pinging. A ping grows a radius around the player
 * frame by frame; objects and patrol boats within it light their blips, and at most one boat per
 * ping hears it and raises the detection meter. A full meter or close contact sends a patrol boat
 * to attack and sets the alert, which blocks taking objects until no patrol is attacking. Blips
 * and meter run timed states of their own, tied to the handler through their lit flag, level and
 * lock. Finds, attacks and escapes are reported through handles.
 */
#include "missions/zho/ZhoB03Sonar.h"

#include <algorithm>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob03 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr int32_t kHelpFrames = 210;
constexpr int32_t kMarkerScale = 4096;
constexpr int32_t kLitKind = 11;
constexpr int32_t kBoatFadeKind = 12;
constexpr int32_t kShownMode = 1;
constexpr int32_t kHiddenMode = 3;
constexpr int32_t kObjectIcon = 90;
constexpr int32_t kObjectIconDim = 91;
constexpr int32_t kObjectIconDimmer = 92;
constexpr int32_t kBoatIcon = 4;
constexpr int32_t kBoatMarkerKind = 4;
constexpr int32_t kObjectSound = 780;
constexpr int32_t kBarColour = 15;
constexpr int32_t kBarStyle = 14;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Straight-line distance in fixed point, height included. The coordinates are widened before
// subtracting because the squares outgrow 32 bits quickly: a gap of 15 units is 61440, and its
// square is 3774873600, above the int32_t limit of 2147483647.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
}

void PlaySonarSound(int32_t sound, int32_t priority) { PlaySound(sound, 127, priority, false, 0, 63); }

}  // namespace

// --- a blip -----------------------------------------------------------------------------

void cSonarBlip::SetupObject(const sFixedVector& position) {
    on = false;
    boatBlip = false;
    // A marker from an earlier setup is reused, so setting up again does not leave a second one on
    // the map.
    if (!marker.IsValid()) marker = CreateMarkerAtPosition(position, 1, 1);
    marker.ResetDisplayCounters();
    restingKind = kObjectRestingKind;
    marker.ShowBlipIcon(kObjectIcon);
    SetState(MVK_SCRIPT_FN(cSonarBlip::State_Off));
}

void cSonarBlip::SetupBoat(const Vehicle& patrolBoat) {
    on = false;
    boatBlip = true;
    boat.Assign(patrolBoat);
    // A boat that is missing or dead gets no new marker. CanLight keeps such a blip dark, and
    // State_Off tests the marker before using it.
    if (!marker.IsValid() && Up(boat)) marker = CreateMarkerOnEntity(boat, kBoatMarkerKind, 1);
    restingKind = kBoatRestingKind;
    marker.ShowBlipIcon(kBoatIcon);
    SetState(MVK_SCRIPT_FN(cSonarBlip::State_Off));
}

bool cSonarBlip::CanLight() const { return !boatBlip || Up(boat); }

// Lights the blip and starts its timed fade: 4 + 4 + 8 + 4 + 4 = 24 frames for an object, 16 + 16
// = 32 for a boat. The lit flag is set by ScanPing beforehand, not here.
void cSonarBlip::State_On() {
    ConfigureMarker(marker, kLitKind, kShownMode, kMarkerScale, 0);
    if (boatBlip) {
        PlaySonarSound(cSonarAndCargoHandler::kAttackerPingSound, 3);
        WaitFrames(16, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BoatBlipFade)));
        return;
    }
    marker.ShowBlipIcon(kObjectIcon);
    PlaySonarSound(kObjectSound, 4);
    WaitFrames(4, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade)));
}

void cSonarBlip::Callback_BlipFade() {
    marker.ShowBlipIcon(kObjectIconDim);
    WaitFrames(4, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade1)));
}

// The middle step is held for 8 frames, twice as long as its neighbours; the icons then run back,
// giving 90, 91, 92, 91, 90 in all.
void cSonarBlip::Callback_BlipFade1() {
    marker.ShowBlipIcon(kObjectIconDimmer);
    WaitFrames(8, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade2)));
}

void cSonarBlip::Callback_BlipFade2() {
    marker.ShowBlipIcon(kObjectIconDim);
    WaitFrames(4, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade3)));
}

void cSonarBlip::Callback_BlipFade3() {
    marker.ShowBlipIcon(kObjectIcon);
    WaitFrames(4, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade4)));
}

// The last step of both the object's and the boat's fade.
void cSonarBlip::Callback_BlipFade4() { SetState(MVK_SCRIPT_FN(cSonarBlip::State_Off)); }

void cSonarBlip::Callback_BoatBlipFade() {
    ConfigureMarker(marker, kBoatFadeKind, kShownMode, kMarkerScale, 0);
    WaitFrames(16, MakeCallback(MVK_SCRIPT_FN(cSonarBlip::Callback_BlipFade4)));
}

void cSonarBlip::State_Off() {
    // Lets ScanPing light this blip again. For an object it also ends the time in which the
    // waiting state can take it.
    on = false;
    if (marker.IsValid()) ConfigureMarker(marker, restingKind, kHiddenMode, kMarkerScale, 0);
}

// --- the detection meter ------------------------------------------------------------------

void cDetectionMeter::Start() {
    // The contact and ping paths both call this without checking first. With a bar already up, its
    // level and lock must survive the call.
    if (bar.IsValid()) return;
    level = 0;
    bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kFull, kLabel);
    bar.SetValue(0, false);
    bar.SetVisible(false);
    locked = false;
    SetState(MVK_SCRIPT_FN(cDetectionMeter::State_On));
}

void cDetectionMeter::Show(bool animate) {
    if (bar.IsValid()) bar.SetValue(level, animate);
}

void cDetectionMeter::State_On() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDetectionMeter::Callback_Tick))); }

void cDetectionMeter::Callback_Tick() {
    // The last drain can carry the level below zero; the next tick sets it back to 0, where
    // draining rests until a ping raises it. While locked, a positive level stays where it is.
    if (level < 0) {
        level = 0;
    } else if (!locked && level != 0) {
        level -= kDrain;
        Show(true);
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDetectionMeter::Callback_Tick)));
}

// Stops the draining but leaves level and bar as they are, so State_On can resume from the same
// level.
void cDetectionMeter::State_Off() { ClearCallbacks(); }

// --- the sonar --------------------------------------------------------------------------------

cPatrolBoat* cSonarAndCargoHandler::Boat(int32_t index) const {
    // The index is not checked against the number of boats; callers have to keep it in range and
    // handle the null that comes back when no boats are set.
    return patrolBoats != nullptr ? patrolBoats + index : nullptr;
}

// Lays the blips out with the objects first and the boats after them: boat n has blip
// kSunkenObjectCount + n, and ScanPing relies on the same order. Without a patrol boat an empty
// vehicle is passed, and that blip cannot light.
void cSonarAndCargoHandler::SetupBlips() {
    for (int32_t i = 0; i < kSunkenObjectCount; ++i) {
        blips[static_cast<size_t>(i)].SetupObject(kSunkenObjects[static_cast<size_t>(i)].position);
        taken[static_cast<size_t>(i)] = false;
    }
    for (int32_t n = 0; n < kPatrolBoatCount; ++n) {
        const cPatrolBoat* patrol = Boat(n);
        blips[static_cast<size_t>(kSunkenObjectCount + n)].SetupBoat(patrol != nullptr ? patrol->boat : Vehicle());
    }
}

void cSonarAndCargoHandler::State_Wait() {
    if (!active) {
        ClearCallbacks();
        return;
    }
    if (!tapArmed) WaitFrames(kTriggerHelpFrames, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_GiveSonarTriggerHelp)));
    const sCallbackHandle ping = MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_Wait_Done));
    OnPadButton(GetPad(0), kPingAction, ping);
    WaitFrames(kTapArmFrames, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_SetSonarPingCallback)));
    OnSonarPingEvent(ping);
    // Cleared on each return to waiting, so every ping can sound the attacker warning once per
    // boat.
    attackSoundPlayed = {};
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_CheckBoatsAndCargo)));
}

void cSonarAndCargoHandler::Callback_GiveSonarTriggerHelp() {
    ClearAllHelp();
    ShowHelpTextWithCallback(kTriggerHelp, kTriggerHelpFrames, false, false);
}

void cSonarAndCargoHandler::Callback_SetSonarPingCallback() {
    OnSonarPingEvent(MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_Wait_Done)));
    tapArmed = true;
}

void cSonarAndCargoHandler::Callback_Wait_Done() {
    const Vehicle current = Player().GetVehicle();
    // A ping request counts only while the player sits in his own boat; on foot or in another
    // vehicle the sonar stays in its waiting state.
    if (current.IsValid() && current.Equals(playerBoat)) SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Ping));
}

void cSonarAndCargoHandler::Callback_CheckBoatsAndCargo() {
    CheckBoatContact(0);
    CheckBoatContact(1);
    CheckLost();
    // A taken object is never found again, though its blip may still be lit.
    for (int32_t i = 0; i < kSunkenObjectCount; ++i) {
        // While waiting, an object can be taken only as long as its blip is lit, so the player has
        // to reach it before the fade runs out or ping again.
        if (blips[static_cast<size_t>(i)].on && !taken[static_cast<size_t>(i)]) TryTakeObject(i);
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_CheckBoatsAndCargo)));
}

void cSonarAndCargoHandler::State_Ping() {
    if (!active) {
        ClearCallbacks();
        return;
    }
    if (!pingHelpShown && tapArmed) {
        ShowHelpTextWithCallback(kPingHelp, kHelpFrames, false, false);
        pingHelpShown = true;
    }
    // Both flags belong to a single ping: the first lets one boat at most hear it, the second
    // spares the player from being heard once the ping has taken an object.
    boatHeardPing = false;
    objectTakenByPing = false;
    pingRadius = 1;
    PlaySonarSound(kPingSound, 3);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_PingExpands)));
}

void cSonarAndCargoHandler::Callback_PingExpands() {
    // The display gets the radius before the step and the scan the one after it, so the scan runs
    // one kPingStep ahead of the drawn ring. At the end the display is set to 0 and no further
    // scan is made.
    SetSonarPingValue(pingRadius);
    pingRadius += kPingStep;
    if (pingRadius >= kPingEnd) {
        SetSonarPingValue(0);
        SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Wait));
        return;
    }
    ScanPing();
    CheckLost();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSonarAndCargoHandler::Callback_PingExpands)));
}

void cSonarAndCargoHandler::State_Stop() { ClearCallbacks(); }

void cSonarAndCargoHandler::ScanPing() {
    const sFixedVector player = Player().GetPosition();
    // The ping radius counts whole units and distances are fixed point: a radius of 10 becomes
    // 40960.
    const int64_t radius = int64_t{pingRadius} * 4096;
    for (int32_t i = 0; i < kSunkenObjectCount; ++i) {
        cSonarBlip& blip = blips[static_cast<size_t>(i)];
        if (taken[static_cast<size_t>(i)] || blip.on) continue;
        // Tests for everything inside the radius, not just its edge. An object whose blip has gone
        // dark while the ping still grows is therefore lit again.
        if (Distance(player, kSunkenObjects[static_cast<size_t>(i)].position) > radius) continue;
        if (blip.CanLight()) {
            blip.on = true;
            blip.SetState(MVK_SCRIPT_FN(cSonarBlip::State_On));
        }
        if (TryTakeObject(i)) objectTakenByPing = true;
    }
    // The boats come after the objects because objectTakenByPing has to be settled before any boat
    // may hear the ping.
    for (int32_t n = 0; n < kPatrolBoatCount; ++n) {
        CheckBoatContact(n);
        cPatrolBoat* patrol = Boat(n);
        cSonarBlip& blip = blips[static_cast<size_t>(kSunkenObjectCount + n)];
        if (patrol == nullptr || blip.on || !patrol->boat.IsValid()) continue;
        if (Distance(player, patrol->boat.GetPosition()) > radius) continue;
        // A boat already attacking gives a warning sound instead of a lit blip, once per ping
        // however many frames it stays within the radius.
        if (patrol->attacking) {
            if (!attackSoundPlayed[static_cast<size_t>(n)]) {
                PlaySonarSound(kAttackerPingSound, 3);
                attackSoundPlayed[static_cast<size_t>(n)] = true;
            }
        } else if (blip.CanLight()) {
            blip.on = true;
            blip.SetState(MVK_SCRIPT_FN(cSonarBlip::State_On));
        }
        if (!objectTakenByPing && !boatHeardPing) BoatHearsPing(n);
    }
}

// Succeeds if the player's boat, not the player, is within kReach and no alert is on. During an
// alert the attempt prints a message and the object stays available for later.
bool cSonarAndCargoHandler::TryTakeObject(int32_t index) {
    if (!playerBoat.IsValid()) return false;
    if (Distance(playerBoat.GetPosition(), kSunkenObjects[static_cast<size_t>(index)].position) > kReach) return false;
    if (alerted) {
        PrintObjective(kAttackedText, kTextFrames, true, true);
        return false;
    }
    // Index and flag are written before the handle fires, so its receiver can read which object
    // was found. The flag also keeps a still lit blip from reporting the same object twice.
    foundIndex = index;
    taken[static_cast<size_t>(index)] = true;
    cargoFoundHandle.Fire();
    ClearCallbacks();
    return true;
}

void cSonarAndCargoHandler::SendToAttack(int32_t boat) {
    meter.level = cDetectionMeter::kFull;
    meter.Show(false);
    if (cPatrolBoat* patrol = Boat(boat)) patrol->SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    // The lock stops the meter from draining during the attack, and the alert blocks taking
    // objects. CheckLost lifts both together.
    meter.locked = true;
    alerted = true;
    enemyAttackHandle.Fire();
}

void cSonarAndCargoHandler::CheckBoatContact(int32_t boat) {
    cPatrolBoat* patrol = Boat(boat);
    if (patrol == nullptr || patrol->attacking || !patrol->boat.IsValid() || !playerBoat.IsValid()) return;
    if (Distance(playerBoat.GetPosition(), patrol->boat.GetPosition()) > kContact) return;
    // An unlocked meter means no attack is running yet, so the bar and message appear for the
    // first contact and not again for a second boat joining in.
    if (!meter.locked) {
        meter.Start();
        meter.bar.SetVisible(true);
        barShown = true;
        PrintObjective(kContactText, kTextFrames, true, true);
    }
    // Has to follow Start, which sets a new meter to level 0 and unlocks it; the other way round
    // the full level and the lock would be lost.
    SendToAttack(boat);
}

void cSonarAndCargoHandler::BoatHearsPing(int32_t boat) {
    // Capped at kFull, which is what lets the test for a full meter below use equality.
    meter.level = std::min(meter.level + kPingHeard, cDetectionMeter::kFull);
    if (meter.bar.IsValid()) {
        meter.Show(false);
        meter.SetState(MVK_SCRIPT_FN(cDetectionMeter::State_On));
    }
    boatHeardPing = true;
    if (meter.level == cDetectionMeter::kFull) {
        // Asked before SendToAttack sets the lock, so the message is printed when the attack
        // begins and not while one is already on.
        if (!meter.locked) PrintObjective(kSpottedText, kTextFrames, true, true);
        SendToAttack(boat);
        return;
    }
    if (meter.locked) return;
    if (!detectionHelpShown) {
        ShowHelpTextWithCallback(kDetectionHelp, kHelpFrames, false, false);
        detectionHelpShown = true;
        meter.Start();
        meter.bar.SetVisible(true);
        barShown = true;
    }
    if (!warned && meter.level >= kWarnLevel) {
        warned = true;
        PrintObjective(kWarningText, kTextFrames, true, true);
    }
}

// Ends the alert once no patrol boat is attacking; a single one still attacking keeps it up.
// Because the alert flag is cleared before the handle fires, an escape is reported once.
void cSonarAndCargoHandler::CheckLost() {
    if (!alerted) return;
    for (int32_t n = 0; n < kPatrolBoatCount; ++n) {
        const cPatrolBoat* patrol = Boat(n);
        if (patrol != nullptr && patrol->attacking) return;
    }
    meter.locked = false;
    alerted = false;
    meter.level = 0;
    meter.Show(false);
    enemyLostHandle.Fire();
}

}  // namespace zhob03
