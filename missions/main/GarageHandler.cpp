/*
 * Runs one garage as a chain of timed states, for bomb shops, respray shops, mission garages and
 * lock-ups. Idle picks the watch that fits the kind; once the player comes to the doorway, checks
 * and door polls lead to a car driven in, placed and served or stored, and most paths end through
 * Finish, which goes back to Idle. States begin with Enter, which drops pending waits, so timers
 * and area watches must be set after it. Between states, controlTaken records whether this handler
 * holds the player's control, doorSound whether the door's sound has played, and createdCar the
 * car while the player is out of it.
 */
#include "missions/main/GarageHandler.h"

#include <array>
#include <cmath>

#include "engine/core/Garages.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kTolerance = kUnit;
// Offsets run along the way into the garage: a negative one lies out in front of the point it is
// measured from, a positive one further in. Lengths are fixed-point with 4096 to the unit, so this
// is 5 units outside the doorway's centre.
constexpr int32_t kOutsideOffset = -5 * kUnit;
constexpr int32_t kMarkerOffset = -22528;  // 5.5 units
constexpr int32_t kInsideOffset = 5 * kUnit;
constexpr int32_t kBlockedOffset = -14336;  // 3.5 units
constexpr int32_t kBlockedRadius = 5 * kUnit;
constexpr int32_t kNearInside = 5 * kUnit;
constexpr int32_t kNearMarker = 3 * kUnit;
constexpr int32_t kInteriorClearRadius = 6 * kUnit;
constexpr int32_t kDoorwayClearRadius = 10 * kUnit;
constexpr int32_t kResprayClearRadius = 70 * kUnit;
constexpr int32_t kPoliceRadius = 20 * kUnit;
constexpr int32_t kMarkerRadius = 5 * kUnit;
constexpr int32_t kMarkerScale = kUnit;
constexpr int32_t kEntryMarkerKind = 5;
// The entry arrows stand in the world as the marker kind draws them.
constexpr int32_t kEntryDisplayMode = 4;
constexpr int32_t kEntryVariant = 2;
constexpr int32_t kServiceMarkerColour = 9;
constexpr int32_t kLockupMarkerColour = 11;
constexpr int32_t kSceneHandling = 13;
constexpr int32_t kDriveInSpeed = 40 * kUnit;
constexpr int32_t kDriveSpeed = 6;
constexpr int32_t kRepairBelow = 30;
constexpr int32_t kRepairTo = 35;
constexpr int32_t kFullHealth = 255;
// The manoeuvre number, not the name of Vehicle::Reverse, decides which way the car goes: the
// states pass this one to the same call when the car has to leave nose first.
constexpr uint32_t kManoeuvreForward = 7;
constexpr uint32_t kManoeuvreReverse = 8;
constexpr int32_t kMoveAwayFrames = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kResprayHours = 3 * kUnit;
constexpr int32_t kResprayDampFrames = 45;
constexpr int32_t kBikeCategory = 1;

// The size is written out by hand. If it were larger than the list, the spare entries would be
// zero and model 0 would count as excluded too.
constexpr std::array<int32_t, 15> kExcludedModels = {6, 7, 10, 15, 19, 26, 33, 40, 42, 52, 53, 54, 55, 56, 100};
// Read for the respray shop alone, and before kExcludedModels. Models 6 and 7 stand in both lists,
// so there they are refused with kTextCannotService, while the other garages refuse them with
// kTextExcluded.
constexpr std::array<int32_t, 6> kNoResprayModels = {4, 6, 7, 8, 18, 34};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
PlayerIndexHandle PlayerSlot() { return GetPlayer(0); }

// The forward direction of the vehicle against the way to the point.
int64_t ForwardDot(const Vehicle& car, const sFixedVector& point) {
    const sFixedVector at = car.GetPosition();
    const sShortVector forward = car.GetForwardVector();
    // Callers use the sign alone: positive when the point lies ahead, negative when behind, zero
    // when exactly to the side. The products need 64 bits: a forward part of 4096 times a distance
    // of 200 units (819200) is about 3.4 billion, beyond a signed 32-bit value.
    return static_cast<int64_t>(forward.x) * (point.x - at.x) + static_cast<int64_t>(forward.y) * (point.y - at.y);
}

int32_t TurnedGarageHeading(const Garage& garage) { return garage.GetHeading() + 180; }

// The way into the garage, from its doorway's centre to its interior's.
// False when the centres lie less than this apart (a garage without its
// areas has both at its origin): its heading turned round stands in then.
constexpr double kShortestWayIn = 1.0;

// Both points are filled in even when the result is false. The distance is taken in raw
// fixed-point steps, so with whole-number coordinates the test fails just when the two centres
// share the same x and y; height plays no part.
bool WayIn(const Garage& garage, sFixedVector& door, sFixedVector& inside) {
    inside = garage.GetInteriorLocation().GetCentre();
    door = garage.GetDoorwayLocation().GetCentre();
    return std::hypot(static_cast<double>(inside.x) - door.x, static_cast<double>(inside.y) - door.y) >=
           kShortestWayIn;
}

}  // namespace

// Besides printing, it keeps the text's number in shownText, which IsServiceRefused zeroes before
// its checks. A value left there after a refusal is therefore the reason given for it.
void GarageHandler::ShowText(uint16_t text) {
    shownText = text;
    PrintObjective(text, kTextFrames, false);
}

void GarageHandler::ShowTextWith(uint16_t text, int32_t value) {
    shownText = text;
    const std::array<int32_t, 1> values{value};
    PrintObjectiveFormatted(text, values, static_cast<uint64_t>(kTextFrames));
}

// Moves a point by the given distance along the way in and keeps its height. With the interior's
// centre 3 units in x and 4 in y from the doorway's, the length is 5 units; a distance of -22528
// then gives offsets of -13517 and -18022, which is 5.5 units back out.
sFixedVector GarageInwardPoint(const Garage& garage, const sFixedVector& from, int32_t distance) {
    sFixedVector door{}, inside{};
    if (!WayIn(garage, door, inside)) {
        sFixedVector offset{};
        // Without a usable way in, a vector of the wanted length along y is turned by the reversed
        // heading. Headings are whole degrees here, while the rotation is handed the angle in
        // fixed-point, hence the factor.
        RotatePointAroundZ({0, distance, 0}, TurnedGarageHeading(garage) * kUnit, offset);
        return {from.x + offset.x, from.y + offset.y, from.z};
    }
    const double dx = static_cast<double>(inside.x) - door.x;
    const double dy = static_cast<double>(inside.y) - door.y;
    // Cannot be zero: WayIn has already turned away centres less than one step apart, so the
    // divisions below are sound.
    const double length = std::hypot(dx, dy);
    return {from.x + static_cast<int32_t>(std::lround(dx / length * distance)),
            from.y + static_cast<int32_t>(std::lround(dy / length * distance)), from.z};
}

// Takes the same branch as GarageInwardPoint for a given garage, so the heading a car is set to
// and the points it is measured against agree on which way is in.
int32_t GarageInwardHeading(const Garage& garage) {
    sFixedVector door{}, inside{};
    return WayIn(garage, door, inside) ? GetHeadingBetweenPoints(door, inside) : TurnedGarageHeading(garage);
}

GarageHandler::GarageHandler() = default;

GarageHandler::~GarageHandler() {
    modelRequest.Release();
    if (entryMarker.IsValid()) entryMarker.Clear();
}

bool GarageHandler::IsGarageExcludedModel(int32_t model) {
    for (const int32_t excluded : kExcludedModels) {
        if (model == excluded) return true;
    }
    return false;
}

// Category 1 gets 90 frames and the rest 35. Callers use the number both as the length of the
// manoeuvre and as the wait before Finish, so the two end together.
int32_t GarageHandler::DriveOutFrames(int32_t category) { return category == kBikeCategory ? 90 : 35; }

// --- geometry ------------------------------------------------------------

sFixedVector GarageHandler::DoorwayCentre() const { return garage.GetDoorwayLocation().GetCentre(); }
sFixedVector GarageHandler::InteriorCentre() const { return garage.GetInteriorLocation().GetCentre(); }
// The three points start from different places: the outside and marker points from the doorway's
// centre, the inside point from the interior's centre, 5 units deeper still.
sFixedVector GarageHandler::OutsidePoint() const { return GarageInwardPoint(garage, DoorwayCentre(), kOutsideOffset); }
sFixedVector GarageHandler::MarkerPoint() const { return GarageInwardPoint(garage, DoorwayCentre(), kMarkerOffset); }
sFixedVector GarageHandler::InsidePoint() const { return GarageInwardPoint(garage, InteriorCentre(), kInsideOffset); }

// A player at the wheel is where his car is.
bool GarageHandler::IsPlayerInside(const Location& location) const {
    const ScriptPlayer& player = Player();
    if (!player.IsValid() || !location.IsValid()) return false;
    const Vehicle car = PlayerCar();
    // The tolerance widens the test by one unit. At the wheel the car is tested instead of the
    // player, so the result depends on the car's position.
    return location.ContainsEntity(car.IsValid() ? car.GetEntity() : player.GetEntity(), kTolerance);
}

// Gives an empty Vehicle when there is no player, so callers can test the result once with
// IsValid. After the player has been warped out, this no longer finds the stored car; the lock-up
// states turn to createdCar for that.
Vehicle GarageHandler::PlayerCar() const {
    const ScriptPlayer& player = Player();
    return player.IsValid() ? player.GetVehicle() : Vehicle();
}

// Towards the spot 5 units further in from where the car stands, so that a
// car that has driven up to the inside point, or just past it, still faces
// in; on the interior centre it is the inside point itself.
bool GarageHandler::IsCarFacingIn() const {
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) return false;
    // Zero counts as facing in, so a car standing exactly crosswise is backed out rather than
    // driven forward.
    return ForwardDot(car, GarageInwardPoint(garage, car.GetPosition(), kInsideOffset)) >= 0;
}

bool GarageHandler::IsDoorwayBlocked() const {
    Area front;
    // The circle reaches from 8.5 units in front of the doorway's centre to 1.5 units behind it,
    // so a car standing just inside the door blocks it as well.
    front.SetCentreRadius(GarageInwardPoint(garage, DoorwayCentre(), kBlockedOffset), kBlockedRadius);
    return search::FindVehicleInLocation(front, false, true).IsValid();
}

void GarageHandler::ClearInterior() const {
    Area inside;
    inside.SetCentreRadius(InteriorCentre(), kInteriorClearRadius);
    inside.Clear(true, true, true, true, false);
}

// Puts the car on the interior's centre whatever its drive in has achieved. The height is passed
// as 0 and not taken from the centre. A car that came in backwards keeps facing out, turned by 180
// degrees from the inward heading.
void GarageHandler::PlaceInside(const Vehicle& car, bool facingIn) const {
    const sFixedVector centre = InteriorCentre();
    car.SetPosition({centre.x, centre.y, 0});
    // The heading IsCarFacingIn measures against, not the engine's, which
    // points out through the door.
    const int32_t inward = GarageInwardHeading(garage);
    car.SetHeading(facingIn ? inward : inward - 180);
}

// --- doors, markers and switches -----------------------------------------

void GarageHandler::OpenWithSound() {
    if (doorSound == 0) {
        garage.PlayDoorSoundA();
        doorSound = 1;
    }
    garage.Open();
}

// Shares the latch with OpenWithSound, so doorSound must go back to 0 between one movement and the
// next for the second to be heard.
void GarageHandler::ShutWithSound() {
    if (doorSound == 0) {
        garage.PlayDoorSoundB();
        doorSound = 1;
    }
    garage.Close();
}

// Clears the former marker first, so the handler owns one at most. The heading is left to the
// caller: an empty lock-up and the service garages turn the arrow by 180 degrees against the one
// shown for a stored car.
void GarageHandler::CreateEntryMarker(int32_t heading, int32_t colour) {
    if (entryMarker.IsValid()) entryMarker.Clear();
    entryMarker = CreateMarkerAtPosition(MarkerPoint(), kEntryMarkerKind, 1);
    entryMarker.SetHeading(heading);
    ConfigureMarker(entryMarker, colour, kEntryDisplayMode, kMarkerScale, kEntryVariant);
    entryMarker.SetRadius(kMarkerRadius);
    entryMarker.SetChevronFlag(0);
}

void GarageHandler::ClearEntryMarker() {
    if (entryMarker.IsValid()) entryMarker.Clear();
}

// The player's garage flag is his first player flag; his scene flags are
// the two control-state bits that make the world leave him alone; a car's
// scene flag keeps its heavy damage from reporting, and its second scene
// switch is its tyre-mark switch.
void GarageHandler::SetGarageFlag(bool on) const {
    if (Player().IsValid()) Player().SetPlayerFlagA(on);
}

void GarageHandler::SetSceneFlags(bool on) const {
    if (Player().IsValid()) Player().SetControlState(on, on);
}

void GarageHandler::SetCarSceneFlag(const Vehicle& car, bool on) {
    if (car.IsValid()) car.SetNoDamageEvent(on);
}

void GarageHandler::SetCarSecondSwitch(const Vehicle& car, bool on) {
    if (car.IsValid()) car.SetFlagB(on);
}

// Passing false lifts the stop that StopAmbientIfFree sets. Both do nothing while a mission runs,
// so a garage used during a mission leaves the ambient setting alone.
void GarageHandler::StartAmbientIfFree() const {
    if (!IsMissionRunning()) StopAmbientMissions(false);
}

void GarageHandler::StopAmbientIfFree() const {
    if (!IsMissionRunning()) StopAmbientMissions(true);
}

void GarageHandler::CloseRestartOffer() const {
    if (IsRestarterBusy()) MissionRestarter().Cancel();
}

// Dropping the callbacks first means that of several waits set by one state, the first to fire
// cancels the others. A state that polls itself loses its watches as well and has to set them
// again on each pass.
void GarageHandler::Enter(const sScriptFn<GarageHandler>& state) {
    ClearCallbacks();
    EnterState(state.name);
}

void GarageHandler::AfterFrames(int32_t frames, const sScriptFn<GarageHandler>& state) {
    WaitFrames(frames, MakeCallback(state));
}

void GarageHandler::SetPlayerControlTaken(bool take) {
    const PlayerIndexHandle slot = PlayerSlot();
    if (take) {
        // An input lock that someone else holds is left alone, and controlTaken stays 0, so the
        // matching release below does nothing and cannot undo that other lock. With controlTaken
        // already 1 the settings are simply applied again.
        if (IsPlayerInputLocked(slot) && controlTaken == 0) return;
        SetPlayerInputLocked(slot, true, 0);
        SetWidescreen(slot, true, 0);
        RestoreGameCamera(slot, 30, 1, garage.GetHeading(), 0);
        SetCameraLineOfSightEnabled(false);
        controlTaken = 1;
        return;
    }
    // Makes the release harmless when nothing was taken, which lets Idle, Finish and others call
    // it without checking first.
    if (controlTaken == 0) return;
    SetPlayerInputLocked(slot, false, 0);
    SetWidescreen(slot, false, 0);
    if (Player().IsValid()) {
        Player().SetCutsceneMode(false);
        Player().SetControlLock(1, 1);
    }
    SetPdaInputAllowed(true);
    SetCameraLineOfSightEnabled(true);
    controlTaken = 0;
}

void GarageHandler::DriveInside() {
    const Vehicle car = PlayerCar();
    if (!car.IsValid() || !car.IsAlive()) return;
    // A badly damaged car is lifted just above the limit before the scene: health 30 becomes 35,
    // while 31 stays as it is.
    if (car.GetHealth() <= kRepairBelow) car.SetHealth(kRepairTo);
    car.SetLightPart(false);
    SetSceneFlags(true);
    const sFixedVector inside = InsidePoint();
    // A car that has the inside point behind it came in backwards and goes on backwards. Both
    // branches only start the movement; the callers wait 60 frames and then set the car on its
    // spot.
    if (ForwardDot(car, inside) < 0) {
        car.Reverse(kManoeuvreReverse, kMoveAwayFrames);
    } else {
        car.DriveToPositionRadius(inside, kUnit, false, false, 0, kDriveInSpeed, kUnit);
        car.SetDriveSpeed(kDriveSpeed);
    }
}

// --- called by the manager -----------------------------------------------

void GarageHandler::Reset() {
    ClearCallbacks();
    if (kind == kBombShop || kind == kResprayShop) {
        if (garage.GetDoorState() != sGarage::kDoorOpen) OpenWithSound();
    } else if (storedModel != kNoModel && garage.GetDoorState() != sGarage::kDoorClosed) {
        ShutWithSound();
    }
    ClearEntryMarker();
    createdCar.Reset();
    SetGarageFlag(false);
    StartAmbientIfFree();
    modelRequest.Release();
    storedProof = 0;
    storedFacingIn = 0;
    inUse = 0;
    doorSound = 0;
    controlTaken = 0;
    bombGameQuit = 0;
    garageIndex = -1;
    handle1.Clear();
    parkedHandle.Clear();
    enteringHandle.Clear();
    // A mission that ended while its watch stood keeps no car through it.
    expectedVehicle.Reset();
}

void GarageHandler::ShutAndRelease() {
    ClearCallbacks();
    // Zeroing the latch shows the intent: the sound plays here even if an earlier movement has set
    // it. It is set again at once, so a later ShutWithSound stays silent.
    doorSound = 0;
    garage.PlayDoorSoundB();
    doorSound = 1;
    garage.Close();
    SetGarageFlag(false);
    StartAmbientIfFree();
    createdCar.Reset();
}

// --- refusals ------------------------------------------------------------

bool GarageHandler::IsServiceRefused() {
    // The order of the checks below decides which text the player sees, as the first match ends
    // the search. Without a car the answer is a refusal with no text. CheckServiceEntry asks again
    // on each pass while the door rises, so a car accepted at first can still be refused.
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) return true;
    const ScriptPlayer& player = Player();
    const int32_t model = car.GetModelIndex();
    const bool wanted = player.GetWantedLevel() > 0;
    const int32_t money = player.GetMoney();
    shownText = 0;
    const auto refuse = [this](uint16_t text) {
        ShowText(text);
        return true;
    };
    switch (kind) {
        case kResprayShop: {
            // The search for police is skipped once the player is in the interior. Outside, a
            // wanted player is turned away only if a cop is found within 20 units of his car;
            // being wanted is not itself a reason here, unlike in the bomb shop.
            if (wanted && !IsPlayerInside(garage.GetInteriorLocation())) {
                Area around;
                around.SetCentreRadius(car.GetPosition(), kPoliceRadius);
                if (search::FindCopInLocation(around, false, true, true, false).IsValid()) {
                    return refuse(kTextPoliceNear);
                }
            }
            for (const int32_t bad : kNoResprayModels) {
                if (model == bad) return refuse(kTextCannotService);
            }
            // An undamaged car of a player who is not wanted is served free: with too little money
            // it still passes the next check, and ChargeRespray then shows the free text and takes
            // nothing.
            if (!wanted && car.GetHealth() == kFullHealth) undamaged = 1;
            if (money < kResprayCost && resprayFree == 0 && undamaged == 0) {
                ShowTextWith(kTextResprayNoMoney, kResprayCost);
                return true;
            }
            if (IsGarageExcludedModel(model)) return refuse(kTextExcluded);
            return false;
        }
        case kBombShop: {
            if (car.GetCategory() != 0) return refuse(kTextCannotService);
            // A car already fitted with the player's bomb is turned away before wanted level and
            // money are looked at.
            if (player.GetDetonatorVehicle().Equals(car)) return refuse(kTextBombAlready);
            if (wanted) return refuse(kTextBombWanted);
            if (money < kBombCost && bombFree == 0) {
                ShowTextWith(kTextBombNoMoney, kBombCost);
                return true;
            }
            if (IsGarageExcludedModel(model)) return refuse(kTextExcluded);
            return false;
        }
        default:
            if (IsGarageExcludedModel(model)) return refuse(kTextExcluded);
            return false;
    }
}

// --- service states ------------------------------------------------------

void GarageHandler::Idle() {
    Enter(MVK_SCRIPT_FN(GarageHandler::Idle));
    SetPlayerControlTaken(false);
    doorSound = 0;
    resprayRunning = 0;
    // Lock-ups alone have their own chain of states; mission garages share the service chain and
    // branch off inside it.
    if (kind == kLockup) {
        SetState(MVK_SCRIPT_FN(GarageHandler::WatchLockupApproach));
    } else {
        SetState(MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach));
    }
}

void GarageHandler::WatchServiceApproach() {
    Enter(MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach));
    // Undoes what CheckServiceEntry has set, since this state is also where a player ends up who
    // drives away from the doorway before going in.
    SetGarageFlag(false);
    StartAmbientIfFree();
    SetCarSceneFlag(PlayerCar(), false);
    const int32_t door = garage.GetDoorState();
    if (IsPlayerInside(garage.GetInteriorLocation()) &&
        (door == sGarage::kDoorClosed || door == sGarage::kDoorClosing)) {
        // A player on foot shut in: the door opens and the watch starts
        // again once it is up, rather than being shut on him at once.
        garage.Open();
        AfterFrames(10, MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach));
        return;
    }
    if (door != sGarage::kDoorClosed) {
        ShutWithSound();
        doorSound = 0;
    }
    if (kind != kMissionGarage) {
        const ScriptPlayer& player = Player();
        // After a service the player may still be close to the inside point. Until he is 5 units
        // away the state goes round through Idle every 10 frames, with no marker and no entry
        // watch, so the service does not start again on him.
        if (player.IsValid() && IsWithinDistance(player.GetPosition(), InsidePoint(), kNearInside)) {
            AfterFrames(10, MVK_SCRIPT_FN(GarageHandler::Idle));
            return;
        }
        CreateEntryMarker(garage.GetHeading() - 180, kServiceMarkerColour);
    }
    AwaitServiceEntry();
}

void GarageHandler::AwaitServiceEntry() {
    Enter(MVK_SCRIPT_FN(GarageHandler::AwaitServiceEntry));
    const Location doorway = garage.GetDoorwayLocation();
    // A mission garage may be set up while the player already stands in the doorway, so he is
    // checked at once instead of being waited for.
    if (kind == kMissionGarage && IsPlayerInside(doorway)) {
        CheckServiceEntry();
        return;
    }
    if (Player().IsValid()) Player().OnEnterArea(doorway, MakeCallback(MVK_SCRIPT_FN(GarageHandler::CheckServiceEntry)));
}

void GarageHandler::CheckServiceEntry() {
    Enter(MVK_SCRIPT_FN(GarageHandler::CheckServiceEntry));
    if (IsServiceRefused()) {
        AfterFrames(10, MVK_SCRIPT_FN(GarageHandler::Idle));
        return;
    }
    SetGarageFlag(true);
    StopAmbientIfFree();
    SetCarSceneFlag(PlayerCar(), true);
    // Polls itself every 5 frames until the door is fully open, and the interior watch is set only
    // after that. The flags above are set again on each pass, which changes nothing.
    if (garage.GetDoorState() != sGarage::kDoorOpen) {
        OpenWithSound();
        AfterFrames(5, MVK_SCRIPT_FN(GarageHandler::CheckServiceEntry));
        return;
    }
    const Location interior = garage.GetInteriorLocation();
    if (IsPlayerInside(interior)) {
        BeginService();
        return;
    }
    const Location doorway = garage.GetDoorwayLocation();
    if (!IsPlayerInside(doorway)) {
        WatchServiceApproach();
        return;
    }
    // Two watches race: reaching the interior starts the service, leaving the doorway far behind
    // returns to the approach. Whichever comes first enters a new state and so cancels the other.
    Player().OnEnterArea(interior, MakeCallback(MVK_SCRIPT_FN(GarageHandler::BeginService)));
    Player().OnLeaveLocationFar(doorway, MakeCallback(MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach)));
}

void GarageHandler::BeginService() {
    Enter(MVK_SCRIPT_FN(GarageHandler::BeginService));
    SetPlayerControlTaken(true);
    if (Player().IsValid()) Player().SetControlLock(0, 1);
    const Vehicle car = PlayerCar();
    if (car.IsValid()) car.SetHandling(kSceneHandling);
    SetCarSecondSwitch(car, false);
    ClearEntryMarker();
    enteringHandle.Fire();
    // A player who came in on foot is sent out through Refuse, which walks him to the outside
    // point. Control has been taken by now, and Finish gives it back at the end of that path.
    if (!car.IsValid()) {
        Refuse();
        return;
    }
    CloseRestartOffer();
    DriveInside();
    AfterFrames(60, MVK_SCRIPT_FN(GarageHandler::PositionInside));
}

void GarageHandler::PositionInside() {
    Enter(MVK_SCRIPT_FN(GarageHandler::PositionInside));
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) {
        Refuse();
        return;
    }
    car.BringToStop(false);
    // A mission that names its car gets that one only. With no expectedVehicle set, whatever car
    // the player has brought is accepted.
    if (kind == kMissionGarage && expectedVehicle.IsValid() && !expectedVehicle.Equals(car)) {
        Refuse();
        return;
    }
    if (kind == kResprayShop) resprayRunning = 1;
    // The facing is read before the car is moved, as the argument is worked out first; this keeps
    // the way round in which the player drove in.
    PlaceInside(car, IsCarFacingIn());
    // With the door held, the mission garage skips the shutting and reports the car as parked
    // right away.
    if (kind == kMissionGarage && doorHeld != 0) {
        MissionCarParked();
        return;
    }
    CloseForService();
}

void GarageHandler::CloseForService() {
    Enter(MVK_SCRIPT_FN(GarageHandler::CloseForService));
    // The work starts only behind a closed door: the state repeats every 5 frames until the door
    // reads closed, then goes on by kind.
    if (garage.GetDoorState() != sGarage::kDoorClosed) {
        ShutWithSound();
        AfterFrames(5, MVK_SCRIPT_FN(GarageHandler::CloseForService));
        return;
    }
    if (kind == kBombShop) {
        StartBombFitting();
    } else if (kind == kMissionGarage) {
        MissionCarParked();
    } else {
        ServiceDark();
    }
}

void GarageHandler::StartBombFitting() {
    Enter(MVK_SCRIPT_FN(GarageHandler::StartBombFitting));
    // The player needs his input for the fitting game, though the rest of the scene keeps hold of
    // him. ServiceDark locks it again, on the direct path below as well as after the game.
    SetPlayerInputLocked(PlayerSlot(), false, 0);
    bombGameQuit = 0;
    // The fitting waits for the game's end; a game that cannot start counts
    // as quit, so nothing is fitted or charged.
    if (!Player().IsValid() || !Player().StartCarBombGame(MakeCallback(MVK_SCRIPT_FN(GarageHandler::ServiceDark)))) {
        bombGameQuit = 1;
        ServiceDark();
    }
}

void GarageHandler::ServiceDark() {
    Enter(MVK_SCRIPT_FN(GarageHandler::ServiceDark));
    ClearInterior();
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) {
        Refuse();
        return;
    }
    // The door has finished shutting, so the latch is freed for the sound of the opening that
    // follows.
    doorSound = 0;
    const PlayerIndexHandle slot = PlayerSlot();
    if (kind == kResprayShop) {
        // With the screen already dark there is no fade to wait for, so the respray starts
        // directly.
        if (IsFadedOut(slot, true, false)) {
            Respray();
            return;
        }
        FadeOut(slot, kFadeFrames, MakeCallback(MVK_SCRIPT_FN(GarageHandler::Respray)), false, true);
        return;
    }
    // Read before EndPdaMiniGame below, while the game's result still stands. A quit game skips
    // the arming, the text and the charge, yet the car is still driven out. A free bomb is armed
    // without the text.
    const bool quit = bombGameQuit != 0 || IsMiniGameQuit();
    if (!quit) Player().ArmVehicleWeapon();
    SetPlayerInputLocked(slot, true, 0);
    EndPdaMiniGame();
    // Only a fitted bomb is paid for.
    if (!quit && bombFree == 0) {
        ShowText(kTextBombFitted);
        Player().AddMoney(-kBombCost);
    }
    AfterFrames(15, MVK_SCRIPT_FN(GarageHandler::OpenAndDriveOut));
}

void GarageHandler::Respray() {
    Enter(MVK_SCRIPT_FN(GarageHandler::Respray));
    // The time of day is in fixed-point hours: 14 o'clock is 57344, and adding 12288 gives 69632,
    // which is 17 o'clock.
    int32_t time = GetTimeOfDay() + kResprayHours;
    SetTimeOfDay(time);
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        Area around;
        around.SetCentreRadius(player.GetPosition(), kResprayClearRadius);
        around.Clear(true, true, false, true, false);
    }
    const Vehicle car = PlayerCar();
    if (car.IsValid()) {
        car.Respray();
        creation::CreateResprayDamp(garage.Get(), car, kResprayDampFrames);
    }
    // The wanted level is dropped as part of the work, before payment is settled, so a free
    // respray clears it too.
    if (player.IsValid()) player.SetWantedLevel(0, false, false, true);
    AfterFrames(30, MVK_SCRIPT_FN(GarageHandler::ChargeRespray));
}

void GarageHandler::ChargeRespray() {
    Enter(MVK_SCRIPT_FN(GarageHandler::ChargeRespray));
    const PlayerIndexHandle slot = PlayerSlot();
    if (IsFadedOut(slot, true, false)) FadeInNow(slot, kFadeFrames, false, true);
    int32_t cost = 0;
    if (resprayFree != 0 || undamaged != 0) {
        ShowText(kTextResprayFree);
        // The flag holds for one respray and is used up here, whereas resprayFree is left set.
        undamaged = 0;
    } else {
        ShowTextWith(kTextResprayCharged, kResprayCost);
        cost = kResprayCost;
    }
    if (cost != 0 && Player().IsValid()) Player().AddMoney(-cost);
    AfterFrames(45, MVK_SCRIPT_FN(GarageHandler::OpenAndDriveOut));
}

void GarageHandler::OpenAndDriveOut() {
    Enter(MVK_SCRIPT_FN(GarageHandler::OpenAndDriveOut));
    SetGarageFlag(true);
    StopAmbientIfFree();
    const Vehicle car = PlayerCar();
    SetCarSceneFlag(car, true);
    if (garage.GetDoorState() != sGarage::kDoorOpen) {
        OpenWithSound();
        AfterFrames(5, MVK_SCRIPT_FN(GarageHandler::OpenAndDriveOut));
        return;
    }
    if (!car.IsValid()) {
        Finish();
        return;
    }
    // The length for category 0 stands for the forward way out, bikes included. Only backing out
    // asks for the car's own category, so a bike leaves in 90 frames backwards but in 35 forwards.
    int32_t frames = DriveOutFrames(0);
    if (IsCarFacingIn()) {
        frames = DriveOutFrames(car.GetCategory());
        car.Reverse(kManoeuvreReverse, static_cast<uint32_t>(frames));
    } else {
        car.Reverse(kManoeuvreForward, static_cast<uint32_t>(frames));
    }
    AfterFrames(frames, MVK_SCRIPT_FN(GarageHandler::Finish));
}

void GarageHandler::MissionCarParked() {
    Enter(MVK_SCRIPT_FN(GarageHandler::MissionCarParked));
    doorSound = 0;
    ClearInterior();
    createdCar.Reset();
    ClearEntryMarker();
    // Must come before control is released: SetPlayerControlTaken(false) zeroes controlTaken, and
    // this test could then not pass.
    if (controlTaken != 0) SetSceneFlags(false);
    SetPlayerControlTaken(false);
    // Fired last, when the player has his control back. No timer or watch follows, so the handler
    // rests in this state with the door as it is until it is told to go on.
    parkedHandle.Fire();
}

// --- lock-up states ------------------------------------------------------

void GarageHandler::WatchLockupApproach() {
    Enter(MVK_SCRIPT_FN(GarageHandler::WatchLockupApproach));
    if (garage.GetDoorState() != sGarage::kDoorClosed) {
        ShutWithSound();
        doorSound = 0;
    }
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    const sFixedVector at = player.GetPosition();
    const int32_t heading = garage.GetHeading();
    // An empty lock-up waits for a player at the doorway, a full one for a player at the marker
    // outside. If he already stands too near for the case at hand, the state falls through and
    // tries again by way of Idle after 10 frames.
    if (storedModel == kNoModel) {
        if (!IsWithinDistance(at, InsidePoint(), kNearInside)) {
            CreateEntryMarker(heading - 180, kLockupMarkerColour);
            player.OnEnterArea(garage.GetDoorwayLocation(), MakeCallback(MVK_SCRIPT_FN(GarageHandler::OnLockupEntry)));
            return;
        }
    } else if (!IsWithinDistance(at, MarkerPoint(), kNearMarker)) {
        CreateEntryMarker(heading, kLockupMarkerColour);
        player.OnEnterArea(entryMarker, MakeCallback(MVK_SCRIPT_FN(GarageHandler::OnStoredCarApproach)));
        return;
    }
    AfterFrames(10, MVK_SCRIPT_FN(GarageHandler::Idle));
}

void GarageHandler::OnLockupEntry() {
    Enter(MVK_SCRIPT_FN(GarageHandler::OnLockupEntry));
    if (IsDoorwayBlocked()) {
        Idle();
        return;
    }
    ClearEntryMarker();
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) {
        Idle();
        return;
    }
    // A car that is about to be stored is no longer to be kept by the manager, so it is let go
    // before the other checks. This happens even if the car is then refused.
    if (owner != nullptr && owner->IsKeptCar(car)) owner->ReleaseKeptCar();
    // Categories 0 and 1 can be stored. A car carrying the player's bomb cannot.
    if (car.GetCategory() > 1 || Player().GetDetonatorVehicle().Equals(car)) {
        ShowText(kTextCannotStore);
        Refuse();
        return;
    }
    if (IsGarageExcludedModel(car.GetModelIndex())) {
        ShowText(kTextExcluded);
        Refuse();
        return;
    }
    if (garage.GetDoorState() != sGarage::kDoorOpen) {
        // OpenForEntry comes back to this state once the door is open, so the checks above run a
        // second time on whatever car the player then has.
        OpenForEntry();
        return;
    }
    const Location interior = garage.GetInteriorLocation();
    if (IsPlayerInside(interior)) {
        BeginStoring();
        return;
    }
    const Location doorway = garage.GetDoorwayLocation();
    if (!IsPlayerInside(doorway)) {
        Finish();
        return;
    }
    Player().OnEnterArea(interior, MakeCallback(MVK_SCRIPT_FN(GarageHandler::BeginStoring)));
    Player().OnLeaveLocationFar(doorway, MakeCallback(MVK_SCRIPT_FN(GarageHandler::Finish)));
}

void GarageHandler::OpenForEntry() {
    Enter(MVK_SCRIPT_FN(GarageHandler::OpenForEntry));
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) {
        Refuse();
        return;
    }
    // Set again on each pass because Enter has just dropped it. If the player drives off while the
    // door is still rising, Finish cleans up.
    Player().OnLeaveLocationFar(garage.GetDoorwayLocation(), MakeCallback(MVK_SCRIPT_FN(GarageHandler::Finish)));
    SetGarageFlag(true);
    StopAmbientIfFree();
    SetCarSceneFlag(car, true);
    if (garage.GetDoorState() != sGarage::kDoorOpen) {
        OpenWithSound();
        AfterFrames(5, MVK_SCRIPT_FN(GarageHandler::OpenForEntry));
        return;
    }
    Player().SetCollisionMode(0);
    OnLockupEntry();
}

void GarageHandler::BeginStoring() {
    Enter(MVK_SCRIPT_FN(GarageHandler::BeginStoring));
    const Vehicle car = PlayerCar();
    if (!car.IsValid()) return;
    // The car stays in hand while the player walks away from it.
    createdCar.Assign(car);
    CloseRestartOffer();
    SetPlayerControlTaken(true);
    Player().SetControlLock(0, 1);
    car.SetHandling(kSceneHandling);
    SetCarSecondSwitch(car, false);
    DriveInside();
    AfterFrames(60, MVK_SCRIPT_FN(GarageHandler::ParkAndLeave));
}

void GarageHandler::ParkAndLeave() {
    Enter(MVK_SCRIPT_FN(GarageHandler::ParkAndLeave));
    const Vehicle car = PlayerCar();
    const PlayerIndexHandle slot = PlayerSlot();
    sFixedVector exit = InteriorCentre();
    if (car.IsValid()) {
        PlaceInside(car, IsCarFacingIn());
        // Read after the car has been placed, so the player gets out beside its final position.
        // Without a car he is put at the interior's centre.
        exit = car.GetSeatPosition(0);
    }
    // The input lock is lifted just for the warp and set again right after it; DriveStoredCarOut
    // does the same for the warp into the car.
    SetPlayerInputLocked(slot, false, 0);
    Player().WarpOutOfVehicleTo(exit, 0, 0);
    SetPlayerInputLocked(slot, true, 0);
    Player().SetCollisionMode(1);
    Player().GoToOnFoot(OutsidePoint(), 0);
    // Two waits run side by side: the camera setting returns after 15 frames, and the shutting
    // begins after 40, when the player has had time to walk out.
    AfterFrames(15, MVK_SCRIPT_FN(GarageHandler::EnableLineOfSight));
    AfterFrames(40, MVK_SCRIPT_FN(GarageHandler::CloseBehindPlayer));
}

// Does not call Enter, unlike the states: that would drop the wait for CloseBehindPlayer set
// beside this one, and the door would not shut.
void GarageHandler::EnableLineOfSight() { SetCameraLineOfSightEnabled(true); }

void GarageHandler::CloseBehindPlayer() {
    Enter(MVK_SCRIPT_FN(GarageHandler::CloseBehindPlayer));
    SetGarageFlag(false);
    StartAmbientIfFree();
    // The player is on foot by now, so the car is reached through createdCar, which BeginStoring
    // filled for this.
    SetCarSceneFlag(createdCar, false);
    if (garage.GetDoorState() != sGarage::kDoorClosed) {
        ShutWithSound();
        AfterFrames(5, MVK_SCRIPT_FN(GarageHandler::CloseBehindPlayer));
        return;
    }
    Player().SetCollisionMode(0);
    Stored();
}

void GarageHandler::Stored() {
    Enter(MVK_SCRIPT_FN(GarageHandler::Stored));
    createdCar.Reset();
    Player().SetControlLock(1, 1);
    if (controlTaken != 0) SetSceneFlags(false);
    SetPlayerControlTaken(false);
    if (kind == kLockup) {
        handle1.Fire();
    } else {
        parkedHandle.Fire();
    }
    // Comes after the handle has fired; earlier, the interior would be cleared before the receiver
    // hears that the car is in.
    ClearInterior();
}

void GarageHandler::OnStoredCarApproach() {
    Enter(MVK_SCRIPT_FN(GarageHandler::OnStoredCarApproach));
    const ScriptPlayer& player = Player();
    if (IsDoorwayBlocked() || !player.IsValid() || !player.IsAlive() || player.IsWastedOrBusted()) {
        Idle();
        return;
    }
    // The stored car is fetched on foot. A player who drives up is left alone and the watch is set
    // up again after 30 frames.
    if (PlayerCar().IsValid()) {
        AfterFrames(30, MVK_SCRIPT_FN(GarageHandler::WatchLockupApproach));
        return;
    }
    if (!player.IsFreeOnFoot()) {
        Idle();
        return;
    }
    ClearEntryMarker();
    SetPlayerControlTaken(true);
    if (!modelRequest.Request(static_cast<int32_t>(storedModel))) {
        Refuse();
        return;
    }
    // A model already in memory posts no load event: go on at once.
    if (modelRequest.IsLoaded()) {
        CreateStoredCar();
        return;
    }
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(GarageHandler::CreateStoredCar)));
}

void GarageHandler::CreateStoredCar() {
    Enter(MVK_SCRIPT_FN(GarageHandler::CreateStoredCar));
    Player().SetControlLock(0, 1);
    Player().SetCollisionMode(1);
    const Vehicle car = creation::CreateVehicle(modelRequest, 0, -1, 0);
    if (!car.IsValid()) {
        // The slot keeps its car for another try.
        modelRequest.Release();
        Refuse();
        return;
    }
    createdCar.Assign(car);
    // storedFacingIn brings the car back the way round it was put in, and DriveStoredCarOut later
    // picks its direction from that.
    PlaceInside(car, storedFacingIn != 0);
    if (storedProof != 0) car.SetProofs(true, false, false, false, false, true, false, false, false);
    car.SetColour(storedColour);
    car.SetHandling(kSceneHandling);
    OpenWithSound();
    modelRequest.Release();
    // The slot is emptied only now that the car exists, and after the stored values have been
    // read. Each failure before this point leaves storedModel set, so the lock-up still counts as
    // full.
    storedModel = kNoModel;
    storedProof = 0;
    storedFacingIn = 0;
    AfterFrames(30, MVK_SCRIPT_FN(GarageHandler::WalkToStoredCar));
}

void GarageHandler::WalkToStoredCar() {
    Enter(MVK_SCRIPT_FN(GarageHandler::WalkToStoredCar));
    Player().SetCollisionMode(1);
    // The player has 45 frames for the walk to the seat; the next state warps him in wherever he
    // has got to.
    Player().GoToOnFoot(createdCar.IsValid() ? createdCar.GetSeatPosition(0) : InteriorCentre(), 0);
    AfterFrames(45, MVK_SCRIPT_FN(GarageHandler::DriveStoredCarOut));
}

void GarageHandler::DriveStoredCarOut() {
    Enter(MVK_SCRIPT_FN(GarageHandler::DriveStoredCarOut));
    if (!createdCar.IsValid()) {
        Refuse();
        return;
    }
    const PlayerIndexHandle slot = PlayerSlot();
    SetPlayerInputLocked(slot, false, 0);
    Player().WarpIntoVehicle(createdCar, 0, 0);
    SetPlayerInputLocked(slot, true, 0);
    if (owner != nullptr) owner->KeepCar(createdCar);
    createdCar.SetHandling(kSceneHandling);
    const int32_t frames = DriveOutFrames(createdCar.GetCategory());
    // The facing is read from the player's car, so the warp above has to come first: without a car
    // IsCarFacingIn is false and the car would be sent forward, even into the back wall.
    createdCar.Reverse(IsCarFacingIn() ? kManoeuvreReverse : kManoeuvreForward, static_cast<uint32_t>(frames));
    StartAmbientIfFree();
    AfterFrames(frames, MVK_SCRIPT_FN(GarageHandler::Finish));
}

// --- endings -------------------------------------------------------------

void GarageHandler::Refuse() {
    Enter(MVK_SCRIPT_FN(GarageHandler::Refuse));
    const Vehicle car = PlayerCar();
    if (car.IsValid()) {
        car.SetHandling(kSceneHandling);
        // The mirror of the choice in DriveInside: with the inside point behind it the car leaves
        // forwards, otherwise backwards, so either way it moves away from the interior.
        const bool behind = ForwardDot(car, InsidePoint()) < 0;
        car.Reverse(behind ? kManoeuvreForward : kManoeuvreReverse, kMoveAwayFrames);
    } else if (Player().IsValid()) {
        Player().GoToOnFoot(OutsidePoint(), 0);
    }
    AfterFrames(25, MVK_SCRIPT_FN(GarageHandler::Finish));
}

// The common ending of services, refusals and stored cars driven out. It has to cope with a
// missing car and a missing player, since a state can end here after either is gone.
void GarageHandler::Finish() {
    Enter(MVK_SCRIPT_FN(GarageHandler::Finish));
    if (controlTaken != 0) SetSceneFlags(false);
    SetPlayerControlTaken(false);
    Area doorway;
    doorway.SetCentreRadius(DoorwayCentre(), kDoorwayClearRadius);
    doorway.Clear(false, false, false, true, false);
    const ScriptPlayer& player = Player();
    // Asked after this handler has released its own lock, so a lock still found here belongs to
    // someone else and the control setting is left to them.
    if (player.IsValid() && !IsPlayerInputLocked(PlayerSlot())) player.SetControlLock(1, 1);
    SetGarageFlag(false);
    StartAmbientIfFree();
    const Vehicle car = PlayerCar();
    if (car.IsValid()) {
        SetCarSceneFlag(car, false);
        // Replaces the handling number set for the scene with the one equal to the car's model
        // index, so the car drives as its own model again.
        car.SetHandling(car.GetModelIndex());
        SetCarSecondSwitch(car, true);
    }
    if (player.IsValid()) player.SetCollisionMode(0);
    createdCar.Reset();
    // Idle is set before the handle fires, so that its receiver can take
    // the handler back instead.
    AfterFrames(1, MVK_SCRIPT_FN(GarageHandler::Idle));
    handle1.Fire();
}
