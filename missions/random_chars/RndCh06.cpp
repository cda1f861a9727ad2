/*
 * Runs the bus depot encounter as a chain of callbacks. Init asks for the bus model, LaunchMission
 * finds or creates the contact, and the end of the intro leads to State_Mission, which starts the
 * escort and arms a trigger around the depot. NearDepot puts the bus out, the escort's arrival
 * starts the outro, and the outro's end leads to Passed. Losses go to Failed instead, and both
 * ends share Cleanup. The process and its two sequences hold separate handles to the contact, so
 * each has to let go of its own.
 */
#include "missions/random_chars/RndCh06.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace rndch06 {

namespace {

constexpr uint8_t kLoadMode = 0;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTitleFrames = 210;
constexpr int32_t kContactVariant = 1;
constexpr int32_t kContactPalette = 54;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkSpeed = 30;
constexpr int32_t kOutroFadeFrames = 30;
constexpr int32_t kSkipFadeFrames = 15;
// The body's force kind that the bus takes only once the scene needs it.
constexpr uint32_t kHeldForces = 8;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// IsValid comes first, so IsAlive is asked only of a handle that has an entity.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

// Every proof but the sixth (the contact in the intro), or all of them.
void MakeProof(const Entity& entity, bool sixth) {
    entity.SetProofs(true, true, true, true, true, sixth, true, true, false);
}
// The reverse of what MakeProof gives the contact in the intro: of the first eight flags only the
// sixth stays on.
void KeepOnlySixthProof(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, true, false, false, false);
}

// The bus as the world takes it again: hittable, aimed at, pushed.
void FreeTheBus(const Vehicle& bus) {
    // Called from Outro and again from Cleanup, so it can meet a bus that was never put out or one
    // that already has these settings.
    if (!bus.IsValid()) return;
    KeepOnlySixthProof(bus);
    bus.SetTargetable(true);
    bus.AllowForces(kHeldForces);
}

}  // namespace

// --- the intro -------------------------------------------------------------------------------

void cIntro::Begin(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    encounter = encounterNumber;
    contact.Reset();
    contact.Assign(who);
    done = doneHandle;
    TakePlayerControl(1, 0);
    if (contact.IsValid()) MakeProof(contact, false);
    FaceEachOther(contact);
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    // A skipped scene ends on the same path as a played one. Without this the skip would leave the
    // player without control and done unfired.
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroSubtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
}

void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    if (contact.IsValid()) {
        KeepOnlySixthProof(contact);
        // The contact can be hurt again from here on, but he still cannot be targeted.
        contact.SetTargetable(false);
    }
    contact.Reset();
    // Fired last because it sends the process on to DoMission: control is back and this sequence
    // has let go of the contact by then.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() {
    // After a normal end OutroCleanup has already given the bookend back; this covers an outro
    // destroyed earlier. Deleting mFade is fine when it is null, as it is when no skip took place.
    mBookend.Give();
    delete mFade;
}

void cOutro::Begin(const sCallbackHandle& doneHandle, const Ped& who, const Vehicle& theBus) {
    contact.Reset();
    contact.Assign(who);
    bus.Reset();
    bus.Assign(theBus);
    done = doneHandle;
    skipped = false;
    TakePlayerControl(1, 0);
    if (contact.IsValid()) contact.AbortTasks();
    slot = LoadSequence(rndchar::SceneName(kModule, 0, "OUTRO"), kLoadMode);
    cCutsceneBookend& bookend = CutsceneBookend();
    // The scene is loaded but not yet played. The bookend first prepares the place and the people,
    // then calls CarryOnIntro, which starts the sequence.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kDepot, kParkingHeading);
    bookend.AddBoxArea(kBusAreaCentre, kBusAreaHalf);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false, kWalkSpeed);
    if (Up(contact)) bookend.AddRecord(contact, kContactMark, kContactMarkHeading, false, kWalkSpeed);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::CarryOnIntro)), kBookendLimit, true, -1, false, false, true);
}

void cOutro::CarryOnIntro() {
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::GoToBus)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::AttackBus)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    // This ending differs from the two above: it goes through a fade, because the contact and the
    // player must be moved to where the scene would have left them.
    SetSequenceCallback(slot, rndchar::kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SkipCutscene)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroSubtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    // Fades in only from a dark screen; a picture already above the threshold is left as it is.
    if (GetFadeLevel(GetPlayer(0)) <= FadeOutAndFadeIn::kVisibleAbove) {
        FadeIn(GetPlayer(0), kOutroFadeFrames, sCallbackHandle{}, false, true);
    }
}

void cOutro::GoToBus() {
    if (!Up(contact)) return;
    contact.SetForceWalk(true);
    contact.GoToOnFoot(kByTheBus, 0);
}

// A bus destroyed before the scene leaves the contact nothing to attack.
void cOutro::AttackBus() {
    if (!Up(contact) || !Up(bus)) return;
    // Drops the walk ordered by GoToBus, which may still be under way at this cue.
    contact.AbortTasks();
    contact.KillTarget(bus, 0);
}

void cOutro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cOutro::EndOfCutscene)); }

void cOutro::EndOfCutscene() {
    ClearCallbacks();
    // The skip path leaves OutroCleanup to the fade, which was given it as its first callback. The
    // played path has no fade and calls it directly.
    if (skipped) {
        RestorePlayerControl(0, 1);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else {
        RestorePlayerControl(0, 0);
        OutroCleanup();
    }
    done.Fire();
}

void cOutro::SkipCutscene() {
    // Clearing comes before the new callbacks are made, so the sequence's other endings cannot
    // reach EndOfCutscene as well and the fade's own callbacks are kept.
    ClearCallbacks();
    // Set before the fade starts, since both of its callbacks read it.
    skipped = true;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::EndOfCutscene)), 1, 0, kSkipFadeFrames);
}

// What the skipped scene would have shown: the contact by the bus, on it.
void cOutro::SetContactOnTheBus() {
    contact.AbortTasks();
    // A contact sitting in a vehicle has to be taken out of it; one on foot is simply moved.
    if (contact.GetVehicle().IsValid()) {
        contact.WarpOutOfVehicleTo(kByTheBus, 1, 0);
    } else {
        contact.SetPosition(kByTheBus, 1);
    }
    if (Up(bus)) contact.KillTarget(bus, 0);
    Player().AbortTasks();
    Player().SetPosition(kPlayerMark, 1);
    Player().SetHeading(kPlayerMarkHeading);
}

void cOutro::OutroCleanup() {
    mBookend.Give();
    // The bus need only be valid here, not alive: beside a wreck the contact is still put in his
    // place, and only the attack order is left out.
    if (skipped && Up(contact) && bus.IsValid()) SetContactOnTheBus();
    contact.Reset();
    bus.Reset();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH06::Init() {
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH06::Failed), MVK_SCRIPT_FN(cRND_CH06::Failed));
    busModel.Request(kBusModel);
    // Waiting for the model now means NearDepot can create the bus at once when the player comes
    // near.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cRND_CH06::LaunchMission)));
}

void cRND_CH06::LaunchMission() {
    ClearCallbacks();
    contact = rndchar::AdoptCharacter(kModule, encounter);
    // No character could be adopted, so one is made here with the same part to play. If that fails
    // too, the handle stays invalid and later steps check for it.
    if (!contact.IsValid()) {
        contact.Assign(creation::CreatePed(kModule.pedType, kContactVariant, 0));
        if (contact.IsValid()) {
            contact.SetPalettes(kContactPalette, kContactPalette);
            contact.SetPosition(kContactPoint, 1);
            contact.SetHeading(kContactHeading);
            contact.SetByteSettingE(0);
        }
    }
    busPlaced = false;
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH06::DelayedStart)));
}

void cRND_CH06::DelayedStart() {
    ClearCallbacks();
    intro.Begin(MakeCallback(MVK_SCRIPT_FN(cRND_CH06::DoMission)), contact, encounter);
}

void cRND_CH06::DoMission() {
    PrintCentredText(kTitle, 0, kTitleFrames, 1);
    SetState(MVK_SCRIPT_FN(cRND_CH06::State_Mission));
}

void cRND_CH06::State_Mission() {
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kRouteText;
    escort.Start(contact, kDepot, MakeCallback(MVK_SCRIPT_FN(cRND_CH06::Outro)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH06::Failed)), Vehicle(), -1);
    // Written after Start, so this value stands over anything Start puts in the field.
    escort.arrivalRadius = kArrivalRadius;
    Player().OnNearPoint(kDepot, kBusTrigger, MakeCallback(MVK_SCRIPT_FN(cRND_CH06::NearDepot)));
}

void cRND_CH06::NearDepot() {
    // A repeated trigger must not put out a second bus. Unlike most handlers here, this one leaves
    // the callbacks alone, because Outro and Failed are still to come from the escort.
    if (busPlaced) return;
    busArea.SetCentreSize(kBusAreaCentre, kBusAreaHalf);
    // The area is emptied and its generators are turned off before the bus is created, so that no
    // parked car is in its way.
    busArea.Clear(true, true, false, false, false);
    busArea.SetCarGensOff(true);
    bus.Reset();
    bus.Assign(creation::CreateVehicle(busModel, 0, -1, 0));
    if (bus.IsValid()) {
        bus.SetPosition(kBusStand, 0, 1);
        bus.SetHeading(kBusHeading);
        bus.SetProofs(true, true, true, true, true, true, true, true, false);
        bus.SetTargetable(false);
        bus.BlockForces(kHeldForces);
    }
    // Set even when the creation failed, so there is one attempt. The outro then runs without a
    // bus and leaves out the attack.
    busPlaced = true;
}

void cRND_CH06::Outro() {
    ClearCallbacks();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    // Must come before the outro: the proofs set in NearDepot would otherwise still shield the bus
    // when AttackBus sends the contact at it.
    FreeTheBus(bus);
    outro.Begin(MakeCallback(MVK_SCRIPT_FN(cRND_CH06::Passed)), contact, bus);
}

void cRND_CH06::Passed() {
    ClearCallbacks();
    Cleanup(true);
    WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH06::SetStateToMissionPassed)));
}

void cRND_CH06::SetStateToMissionPassed() { SetState(MVK_SCRIPT_FN(cRND_CH06::MissionPassed)); }

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH06::MissionPassed() { rndchar::ReportPass(kModule); }

void cRND_CH06::Failed() {
    ClearCallbacks();
    // Must run before the switch, because it works out failReason while the contact's handle is
    // still valid.
    Cleanup(false);
    switch (failReason) {
        case kContactDied: EndMission(false, 3, kDiedText); break;
        case kContactLost: EndMission(false, 3, kLostText); break;
        default: EndMission(false, 0, 0); break;
    }
}

// The bus area's car generators come back on with the area: left off, the
// depot would stay empty of parked cars for the rest of the game.
void cRND_CH06::Cleanup(bool passed) {
    FreeTheBus(bus);
    if (contact.IsValid()) {
        if (passed) {
            // On a pass he is only let go. Sending him to wander, as below, would take him off the
            // bus he was told to attack.
            contact.Reset();
        } else if (contact.IsAlive()) {
            if (!contact.GetVehicle().IsValid()) contact.Wander(0);
            // A living contact who was not lost means the encounter failed for some other reason,
            // and Failed then ends it without a text.
            failReason = escort.failKind == cEscort::kBuddyLost ? kContactLost : kNoReason;
            contact.Reset();
        } else {
            failReason = kContactDied;
            // The radius is 60 * 4096, and its square, 60397977600, overflows 32 bits, hence the
            // int64_t. A body within it of the starting point is deleted; one farther away is only
            // let go.
            if (DistanceSquared(contact.GetPosition(), kContactPoint) <= int64_t{kCleanupRadius} * kCleanupRadius) {
                contact.Delete(0);
            }
            contact.Reset();
        }
    }
    bus.Reset();
    busArea.SetCarGensOff(false);
    busArea.Clear();
}

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH06, &cRND_CH06::Init> gModule(kModule.name);

}  // namespace

// The cast relies on this descriptor being registered with gModule, whose process type is
// cRND_CH06. A null result stays null.
cRND_CH06* RunningMission() { return static_cast<cRND_CH06*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh06Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch06
