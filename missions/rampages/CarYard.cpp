/*
 * Runs a visit to a car yard: the player walks in, leafs through a list of cars shown one at a
 * time, and drives off in a bought car or walks out again. Loading, creating and input form a
 * loop, in which selectedCar is the row on the menu page and shownCar the row whose car stands in
 * the scene; a difference between them starts a new preview. A small camera object plays the shot
 * and shuts the garage behind the car. Purchase, cancel and the player's death or arrest all lead
 * to Finished, which undoes what Setup switched.
 */
#include "missions/rampages/CarYard.h"

#include <cmath>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/BaseCam.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/PlayerCarPreserver.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace caryard {

namespace {

constexpr int32_t kPlayer = 0;

// Rounds to the nearest 4096th, away from zero for negatives: -268.82 is -1101086.72 before
// rounding and becomes -1101087.
constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0 + (v < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Units(x), Units(y), Units(z)}; }

constexpr sFixedVector kDoor = At(-268.82, -234.62);
constexpr int32_t kDoorHeading = 180;
constexpr sFixedVector kStart = At(-269.19, -231.40);
constexpr int32_t kStartHeading = 315;
constexpr sFixedVector kYardCentre = At(-269.785, -246.295);
// The boxes reach well above and below the ground: only their plan counts.
constexpr sFixedVector kYardHalf = At(37.185, 27.505, 50.0);
constexpr sFixedVector kShowroomCentre = At(-280.50, -240.685);
// Half sizes, so the box runs from -286.55 to -274.45 in x and from -246.18 to -235.19 in y.
// kCarTarget lies inside it and kCarStart outside.
constexpr sFixedVector kShowroomHalf = At(6.05, 5.495, 50.0);
constexpr sFixedVector kGaragePoint = At(-280.00, -241.00);
constexpr sFixedVector kCarStart = At(-280.23, -229.60);
constexpr int32_t kCarHeading = 180;
constexpr sFixedVector kCarTarget = At(-280.00, -241.00);
// Inside the yard but clear of the showroom, whose edge is at x -274.45, so a preserved car moved
// here is not in the way of the preview cars.
constexpr sFixedVector kSetDown = At(-262.48, -239.64);

constexpr int32_t kDriverPedType = 1;
constexpr int32_t kBackUpSpeed = 4;
constexpr uint32_t kBackUpManoeuvre = 8;
constexpr uint32_t kBackUpFrames = 15;
constexpr int32_t kDriveSpeed = 6;
constexpr uint32_t kDriveFlags = 536870912u;
// In 4096ths like the positions: a distance of 40 units and a radius of one.
constexpr int32_t kDriveDistance = 163840;
constexpr int32_t kDriveRadius = 4096;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kPromptMode = 0;
constexpr int32_t kPromptIcon = 86;
constexpr int32_t kBusyFlag = 35;

constexpr uint16_t kMoneyText = 1327;
constexpr uint16_t kShortText = 1328;
constexpr uint16_t kShortSecondText = 1332;
constexpr uint16_t kLockedText = 1333;
constexpr uint16_t kFreeText = 1334;
constexpr uint16_t kProofNameText = 1335;
constexpr uint16_t kPriceText = 94;
constexpr int32_t kMoneyFont = 5;
constexpr int32_t kMoneyRight = 979;
constexpr int32_t kMoneyNarrowExtra = 35;
constexpr int32_t kMoneyY = 3;

constexpr int32_t kRefuseSound = 461;
constexpr int32_t kBuySound = 852;

constexpr int32_t kLeftAction = 40;
constexpr int32_t kRightAction = 41;
constexpr int32_t kSelectAction = 42;
constexpr int32_t kCancelAction = 43;
constexpr int32_t kCancelKey = 0;

constexpr const char* kSmallShot = "CSS_CarYard_01.seq";
constexpr const char* kLargeShot = "CSS_CarYard_02.seq";
constexpr const char* kExitShot = "CSS_DOOR_OUT_ALL.seq";
constexpr uint8_t kShotMode = 70;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Both ends belong to the range: 76 to 78 asks for three medals. One missing medal is enough for
// false.
bool AllMedals(const sYardProgress& progress, uint32_t from, uint32_t to) {
    for (uint32_t n = from; n <= to; ++n) {
        if (progress.medal(n) == 0) return false;
    }
    return true;
}

// The looser test: a single medal in the range, ends included, will do.
bool AnyMedal(const sYardProgress& progress, uint32_t from, uint32_t to) {
    for (uint32_t n = from; n <= to; ++n) {
        if (progress.medal(n) != 0) return true;
    }
    return false;
}

// m of the left-edge rule: half the width beyond 1024 of the screen seen at
// 768 high.
int32_t ScreenMargin() { return -LeftEdgeX(0, GetScreenWidth(), GetScreenHeight()); }

}  // namespace

int32_t FillCarTable(const sYardProgress& p, std::span<sCar, kMaxCars> cars) {
    // The first value of a row is its locked flag, which is why the conditions are negated: a row
    // opens once its mission, medals or unlock is there. The 21 base rows are written whether
    // locked or not, so they keep the same positions from visit to visit.
    const auto done = [&](uint32_t id) { return p.missionDone(id); };
    const std::array<sCar, 21> base{{
        {false, 300, 65, 1258, false, kNoColour, false},
        {!p.characterThreeMet, 500, 66, 1259, false, kNoColour, false},
        {false, 600, 89, 1282, false, kNoColour, true},
        {false, 500, 58, 1251, false, kNoColour, false},
        {!done(966), 500, 33, 1226, false, kNoColour, false},
        {!done(992), 600, 82, 1275, false, kNoColour, false},
        {!done(988), 700, 59, 1252, false, kNoColour, false},
        {!done(962), 700, 20, 1213, false, kNoColour, false},
        {!done(982), 800, 16, 1209, false, kNoColour, false},
        {!done(973), 800, 87, 1280, false, kNoColour, false},
        {!done(961), 900, 83, 1210, false, kNoColour, false},
        {!done(979), 1000, 57, 1250, false, kNoColour, false},
        {!done(959), 1000, 28, 1221, false, kNoColour, false},
        {!AllMedals(p, 76, 78), 1100, 29, 1222, false, kNoColour, false},
        {!AllMedals(p, 79, 81), 1200, 30, 1223, false, kNoColour, false},
        {p.medal(82) == 0, 1300, 31, 1224, false, kNoColour, false},
        {!AllMedals(p, 4, 22), 1400, 32, 1225, false, kNoColour, false},
        {!AnyMedal(p, 4, 7), 1000, 51, 1244, false, kNoColour, true},
        {!AllMedals(p, 76, 82), 5000, 27, 1220, false, kNoColour, true},
        {!p.finalMission, 10000, 7, 1200, false, kNoColour, false},
        {!p.level(0), 10000, 58, 1251, true, 3, false},
    }};
    int32_t count = 0;
    for (const sCar& car : base) cars[static_cast<size_t>(count++)] = car;
    const std::array<std::pair<uint32_t, sCar>, 3> extras{{
        {8, {false, 1200, 57, 1250, true, 23, false}},
        {9, {false, 800, 14, 1207, true, 7, false}},
        {10, {false, 600, 24, 1217, true, 15, false}},
    }};
    // Unlike the base rows, these are left out altogether while their level is missing. With level
    // 9 alone unlocked its car goes to index 21 and the count is 22; with all three the count is
    // 24, which the span has to hold.
    for (const auto& [level, car] : extras) {
        if (p.level(level)) cars[static_cast<size_t>(count++)] = car;
    }
    return count;
}

// The two flags are read here and now, while the three functions ask the game each time they are
// called.
sYardProgress GameProgress() {
    sYardProgress progress;
    progress.characterThreeMet = cProgressRecord::GetRandomCharResult(3) > 0;
    progress.missionDone = [](uint32_t id) { return IsMissionComplete(id); };
    progress.medal = [](uint32_t activity) { return static_cast<int32_t>(GetActivityMedalLevel(activity)); };
    progress.finalMission = IsEndGameStarted() != 0;
    progress.level = [](uint32_t n) { return cProgressRecord::HasUnlockLevel(n); };
    return progress;
}

// --- the camera ---------------------------------------------------------------

void cCarCamera::Start(const Vehicle& shownCar, const Garage& yardGarage, int32_t number, bool large) {
    cameraNumber = number;
    // A shot in progress is not replaced: a second call just stores the number. Release has to
    // come first for a new car, as Preview_LoadResources does.
    if (playing) return;
    if (cameraNumber == 1) {
        slot = LoadSequence(large ? kLargeShot : kSmallShot, kShotMode);
        SetSequenceFlags(slot, false, false);
        PlaySequence(slot, -1, 3, true, false, false, true);
    }
    playing = true;
    // Stays set until the car crosses the garage's edge; Input_Select accepts no purchase before
    // that.
    busy = true;
    car = shownCar;
    garage = yardGarage;
    garageArea = garage.GetInteriorLocation();
    // The shot's car crosses the garage's inside on its way: the crossing
    // either way ends the wait.
    const sCallbackHandle crossed = MakeCallback(MVK_SCRIPT_FN(caryard::cCarCamera::CarLeftGarage));
    car.OnEnterArea(garageArea, crossed);
    car.OnLeaveArea(garageArea, crossed);
}

void cCarCamera::CarLeftGarage() {
    // Entering and leaving share this handler. The first crossing clears the flag, and a later one
    // returns here, so it does not start the wait again.
    if (!busy) return;
    busy = false;
    WaitFrames(kShutFrames, MakeCallback(MVK_SCRIPT_FN(caryard::cCarCamera::ShutGarage)));
}

void cCarCamera::ShutGarage() {
    // Drops the area callbacks that are still pending and lets go of the car, which the yard goes
    // on holding as previewCar. The shot itself stays loaded until Release.
    ClearCallbacks();
    garage.Close();
    garageArea.Clear();
    car.Reset();
}

void cCarCamera::Release() {
    ClearCallbacks();
    // Unloads a slot only if one is held. Setting it back to kRefusedSlot keeps a second Release
    // from unloading the same slot again.
    if (slot != kRefusedSlot) UnloadSequence(slot);
    slot = kRefusedSlot;
    playing = false;
    busy = false;
    garageArea.Clear();
    car.Reset();
}

// --- the yard -----------------------------------------------------------------

void cCarYard::OnEnterState() {
    const ScriptPlayer& player = Player();
    // Once the visit is ending, death and arrest are no longer watched; otherwise they could send
    // the process back into Finished.
    if (ending || !player.IsValid() || !player.IsAlive()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_PlayerLost));
    player.OnDeath(lost);
    player.OnBusted(lost);
}

void cCarYard::Event_PlayerLost() {
    if (!ending) SetState(MVK_SCRIPT_FN(caryard::cCarYard::Finished));
}

// These handlers each turn the end of a fade, a walk or a wait into a change of state.
void cCarYard::Event_WalkedIn() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::WalkedIn)); }
void cCarYard::Event_Setup() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::Setup)); }
void cCarYard::Event_LoadResources() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::Preview_LoadResources)); }
void cCarYard::Event_WalkedOut() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::WalkedOut)); }
void cCarYard::Event_Finished() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::Finished)); }

void cCarYard::AfterFadeOut(const sCallbackHandle& next) {
    // When the screen is black already, the next step still goes through a wait of zero frames, so
    // callers can hand over a callback in both cases.
    if (IsFadedOut(GetPlayer(kPlayer), true, true)) {
        WaitFrames(0, next);
        return;
    }
    FadeOut(GetPlayer(kPlayer), kFadeFrames, next, true, false);
}

// The garage was shut behind the car by the camera, so it is opened before the car reverses out.
// Both a change of car and a cancel use this.
void cCarYard::BackUpPreviewCar() {
    garage.Open();
    previewCar.SetCruiseSpeed(kBackUpSpeed);
    previewCar.Reverse(kBackUpManoeuvre, kBackUpFrames);
}

void cCarYard::Begin() {
    NameEndPaths(MVK_SCRIPT_FN(caryard::cCarYard::Finished), MVK_SCRIPT_FN(caryard::cCarYard::Finished),
                 MVK_SCRIPT_FN(caryard::cCarYard::FinishedPartTwo), MVK_SCRIPT_FN(caryard::cCarYard::DoExitCamera),
                 MVK_SCRIPT_FN(caryard::cCarYard::WalkedOut));
    // A visit left half-way must not leave the next one's input a pass
    // ahead.
    inputToggle = false;
    // Matches no row of the table, so no car counts as shown until Preview_CreateCar records one.
    shownCar = -1;
    LoadMissionText("CARYARD");
    TakePlayerControl(0, 0);
    FadeOutNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    const sCallbackHandle in = MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_WalkedIn));
    door.ped = Player();
    door.finished = in;
    door.Create(kDoor, kDoorHeading);
    door.StartWalkThrough(cDoorHandler::kEnter, true);
    // The same callback serves the door and this time limit, so the visit goes on even if the door
    // does not report the end of the walk.
    WaitFrames(kWalkInLimit, in);
    // Called by hand so that death and arrest are already watched during the walk in.
    OnEnterState();
}

void cCarYard::WalkedIn() {
    // Whichever of the door and the time limit came first, the door must not report again and
    // restart this step.
    door.ClearCallbacks();
    showroomArea.SetCentreSize(kShowroomCentre, kShowroomHalf);
    sOccupiedKinds kinds;
    kinds.vehicles = true;
    kinds.dummies = true;
    const sCallbackHandle setup = MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_Setup));
    // Vehicles or dummies in the showroom put a fade to black before Setup; an empty showroom
    // needs none.
    if (!showroomArea.IsOccupied(kinds)) {
        SetState(MVK_SCRIPT_FN(caryard::cCarYard::Setup));
        return;
    }
    AfterFadeOut(setup);
}

void cCarYard::ShowMoney() {
    // The old text goes before the new one is made, so a refresh does not leave two amounts on
    // screen.
    RemoveScriptText(moneyText);
    const std::array<int32_t, 1> money{Player().GetMoney()};
    const uint16_t* text = FormatText(kMoneyText, money);
    if (text == nullptr) return;
    const int32_t width = GetStringWidth(kMoneyFont, text);
    // Aligns the amount by its right end, so it grows to the left as it gets longer. With no
    // margin, the extra 35 and a text 100 wide, x is 0 + 979 + 35 - 100 = 914.
    const int32_t x = ScreenMargin() + kMoneyRight + (IsAspectOver180() ? 0 : kMoneyNarrowExtra) - width;
    moneyText = ShowScriptText(text, x, kMoneyY, kMoneyFont, 1024);
}

void cCarYard::Setup() {
    TakePlayerControl(1, 0);
    TouchControlLayer::EnterScriptMode(kPromptMode, kPromptIcon);
    menu.Reset();
    menu.ShowHelpLine(0, 371);
    menu.ShowHelpLine(1, 376);
    menu.ShowHelpLine(2, 373);
    menu.Update();
    Player().SetPosition(kStart);
    Player().SetHeading(kStartHeading);
    yardArea.SetCentreSize(kYardCentre, kYardHalf);
    // Spawning, nodes and the help hold are switched here for the visit and switched back in
    // Finished; a further switch added here needs its counterpart there.
    yardArea.SetSpawningOff(true);
    yardArea.SetNodesOff(true);
    ContextHelp().SetHold(true);
    MovePreservedCarIfInArea(yardArea, kSetDown, cPlayerCarPreserver::kKeepHeading);
    garage = GetGarageNear(kGaragePoint);
    garageArea = garage.GetInteriorLocation();
    garage.Open();
    SetProgressFlag(kBusyFlag);
    ShowMoney();
    bought = false;
    cameraNumber = 1;
    selectedCar = 0;
    // Filled once per visit, so selectedCar and shownCar go on meaning the same rows while the
    // player browses.
    carCount = FillCarTable(GameProgress(), cars);
    SetState(MVK_SCRIPT_FN(caryard::cCarYard::Preview));
}

void cCarYard::Preview() {
    // The first preview has no car to take away and goes straight to loading. Later ones back the
    // old car out while the screen fades, so the swap happens in the dark.
    if (!previewCar.IsValid()) {
        SetState(MVK_SCRIPT_FN(caryard::cCarYard::Preview_LoadResources));
        return;
    }
    BackUpPreviewCar();
    AfterFadeOut(MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_LoadResources)));
}

void cCarYard::Preview_LoadResources() {
    // The order follows who holds what: the camera lets go of the car, the driver goes before the
    // car he sits in, and the model is released after the car made from it.
    if (previewCar.IsValid()) {
        camera.Release();
        driver.Delete(0);
        previewCar.Delete(0);
        previewModel.Release();
    }
    ResetVehicleRequestBuffers();
    previewModel.Request(cars[static_cast<size_t>(selectedCar)].model);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Preview_CreateCar)));
}

void cCarYard::Preview_CreateCar() {
    const sCar& car = cars[static_cast<size_t>(selectedCar)];
    showroomArea.Clear(true, true, true, true, false);
    previewCar = creation::CreateVehicle(previewModel, kPlayer, 0, 0);
    previewCar.SetPosition(kCarStart, 0, 0);
    previewCar.SetHeading(kCarHeading);
    driver = creation::CreatePedDefault(kDriverPedType, kPlayer);
    if (driver.IsValid() && driver.IsAlive()) {
        // The ped-info flag and the look pair, under the ped layer's names.
        driver.SetAltAnimations(true);
        driver.SetPalettes(4, 5);
        driver.WarpIntoVehicle(previewCar, 0, 0);
    }
    if (car.colour != kNoColour) previewCar.SetColour(car.colour);
    if (car.proof) previewCar.SetProofs(true, false, false, false, false, true, false, false, false);
    // From y -229.60 to -241.00, a drive of 11.4 units that takes the car into the garage. The
    // camera waits for that crossing before it clears its busy flag.
    previewCar.DriveToPosition(kCarTarget, false, false, kDriveFlags, kDriveDistance, kDriveRadius);
    previewCar.SetCruiseSpeed(kDriveSpeed);
    // From here on the selected and the shown row agree, so Input starts no new change until the
    // player moves on.
    shownCar = selectedCar;
    camera.Start(previewCar, garage, cameraNumber, car.large);
    if (IsFadedOut(GetPlayer(kPlayer), true, true)) FadeInNow(GetPlayer(kPlayer), kFadeInFrames, true, false);
    menu.ReplacePage();
    SetState(MVK_SCRIPT_FN(caryard::cCarYard::Input));
}

void cCarYard::Input() {
    // Works in two passes. The first sets the toggle and comes back after kInputPause frames; the
    // second builds the page, clears the toggle for the next entry and starts listening to the
    // buttons.
    if (!inputToggle) {
        inputToggle = true;
        WaitFrames(kInputPause, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input)));
        return;
    }
    // Makes the list a ring. With 22 cars a step left from 0 gives -1 and becomes 21, and a step
    // right from 21 gives 22 and becomes 0. It has to happen before BuildPage uses the index.
    if (selectedCar < 0) selectedCar = carCount - 1;
    if (selectedCar >= carCount) selectedCar = 0;
    // The number starts at 1, and a step either way makes it 0 or 2; both return to 1, the number
    // for which cCarCamera::Start loads a shot.
    if (cameraNumber <= 0 || cameraNumber == 2) cameraNumber = 1;
    BuildPage();
    inputToggle = false;
    const PadIndexHandle pad = GetPad(kPlayer);
    OnPadButton(pad, kLeftAction, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input_Left)));
    OnPadButton(pad, kRightAction, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input_Right)));
    OnPadButton(pad, kSelectAction, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input_Select)));
    OnPadButton(pad, kCancelAction, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input_Cancel)));
    // The page changes at once, the car itself only after a pause. If the player has come back to
    // the car already in the scene, nothing is reloaded.
    if (shownCar != selectedCar) {
        WaitFrames(kChangePause, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Input_ChangePreviewCar)));
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::UpdatePoop)));
}

// Polls the key once a frame by scheduling itself again, beside the pad callbacks set in Input. A
// press ends the polling and takes the same way out as the pad's cancel button.
void cCarYard::UpdatePoop() {
    if (GetKeyState(kCancelKey) == kKeyStateJustPressed) {
        Input_Cancel();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::UpdatePoop)));
}

void cCarYard::BuildPage() {
    const sCar& car = cars[static_cast<size_t>(selectedCar)];
    const auto name = static_cast<uint16_t>(car.nameText);
    // A proof car's name is put as a string into a shared text. If the name cannot be found, the
    // shared text is shown without it.
    if (car.proof) {
        const uint16_t* string = GetText(name);
        if (string != nullptr) {
            menu.AddStringItem(kProofNameText, 33, 5, string);
        } else {
            menu.AddItem(eScrollMenuItemKind::kText, kProofNameText, 33, 5, 0);
        }
    } else {
        menu.AddItem(eScrollMenuItemKind::kText, name, 33, 5, 0);
    }
    // Returns before the price lines, so a locked car shows its name and the locked text but no
    // price.
    if (car.locked) {
        menu.AddItem(eScrollMenuItemKind::kText, kLockedText, 105, 0, 0);
        return;
    }
    // Having exactly the price is enough, the same limit Input_Select applies: 500 in hand affords
    // a car at 500.
    if (Player().GetMoney() >= car.price) {
        if (car.price == 0) {
            menu.AddItem(eScrollMenuItemKind::kText, kFreeText, 63, 5, 0);
        } else {
            menu.AddItem(eScrollMenuItemKind::kNumber, kPriceText, 63, 5, car.price);
        }
        return;
    }
    menu.AddItem(eScrollMenuItemKind::kNumber, kShortText, 63, 5, car.price);
    menu.AddItem(eScrollMenuItemKind::kNumber, kShortSecondText, 105, 0, car.price);
}

void cCarYard::Input_Left() {
    // If the menu does not flip, the selection stays too, so page and row cannot drift apart.
    if (!menu.FlipPage(cScrollMenu::eDirection::kLeft)) return;
    // May go down to -1 here; Input brings it back into range before the row is read.
    --selectedCar;
    --cameraNumber;
    SetState(MVK_SCRIPT_FN(caryard::cCarYard::Input));
}

void cCarYard::Input_Right() {
    if (!menu.FlipPage(cScrollMenu::eDirection::kRight)) return;
    ++selectedCar;
    ++cameraNumber;
    SetState(MVK_SCRIPT_FN(caryard::cCarYard::Input));
}

void cCarYard::Input_Select() {
    const sCar& car = cars[static_cast<size_t>(selectedCar)];
    // A refusal only plays a sound. The callbacks stay in place, so the player can go on browsing.
    if (Player().GetMoney() < car.price || car.locked) {
        PlaySound(kRefuseSound, 127, 2, false, 0, 63);
        return;
    }
    // FinishedPartTwo hands over previewCar, whatever car that is, so a purchase has to wait until
    // the car in the scene is the one on the page and has crossed the garage's edge.
    if (selectedCar != shownCar || camera.busy) return;
    // Done before the money is taken, so that a second press cannot charge the player again.
    ClearCallbacks();
    Player().AddMoney(-car.price);
    PlaySound(kBuySound, 127, 2, false, 0, 63);
    bought = true;
    SetState(MVK_SCRIPT_FN(caryard::cCarYard::Finished));
}

void cCarYard::Input_Cancel() {
    // The buttons and the key go quiet first, so a press during the fade cannot buy or change the
    // car that is backing out.
    ClearCallbacks();
    BackUpPreviewCar();
    AfterFadeOut(MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_Finished)));
}

void cCarYard::Input_ChangePreviewCar() { SetState(MVK_SCRIPT_FN(caryard::cCarYard::Preview)); }

void cCarYard::Finished() {
    // Set before anything else, because OnEnterState and Event_PlayerLost both test it to keep the
    // ending from being started twice.
    ending = true;
    ClearCallbacks();
    menu.Close();
    RemoveScriptText(moneyText);
    ClearCentredText();
    TouchControlLayer::LeaveScriptMode();
    garage.Close();
    // The bought car is the player's: the shot only lets it go. Any other
    // car the shot still holds goes with the shot.
    if (camera.car.IsValid()) {
        if (bought) {
            camera.car.Reset();
        } else {
            camera.car.Delete(0);
        }
    }
    yardArea.SetSpawningOff(false);
    yardArea.SetNodesOff(false);
    ContextHelp().SetHold(false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::FinishedPartTwo)));
}

// Picks one of three endings. A living buyer is put into the car, a living player who bought
// nothing goes out through the door, and a player who is dead or gone skips the exit scene. In the
// last two cases the preview car is deleted, even if it had been paid for.
void cCarYard::FinishedPartTwo() {
    ClearCallbacks();
    camera.Release();
    const bool alive = Player().IsValid() && Player().IsAlive();
    if (bought && alive && previewCar.IsValid()) {
        // The driver's seat is the player's: the driver leaves it and goes
        // first (a deleted ped's seat is only freed with the ped).
        driver.WarpOutOfVehicleTo(kCarStart, 0, 0);
        driver.Delete(0);
        Player().WarpIntoVehicle(previewCar, 0, 0);
        // Only the handle is let go, so the car stays in the world with the player in it.
        previewCar.Reset();
        previewModel.Release();
        RestorePlayerControl(1, 0);
        SetPlayerInputLocked(GetPlayer(kPlayer), false, 0);
        FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
        SetState(MVK_SCRIPT_FN(caryard::cCarYard::WalkedOut));
        return;
    }
    driver.Delete(0);
    previewCar.Delete(0);
    previewModel.Release();
    if (!alive) {
        SetState(MVK_SCRIPT_FN(caryard::cCarYard::WalkedOut));
        return;
    }
    // The lock covers the walk out of the door; WalkedOut lifts it.
    SetPlayerInputLocked(GetPlayer(kPlayer), true, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::DoExitCamera)));
}

void cCarYard::DoExitCamera() {
    ClearCallbacks();
    sequenceSlot = LoadSequence(kExitShot, kShotMode);
    SetSequenceFlags(sequenceSlot, false, false);
    SetRestoreCameraAtEnd(sequenceSlot, false);
    PlaySequence(sequenceSlot, -1, 3, true, false, true, true);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    door.ped = Player();
    // The end of the walk through the door, not the end of the camera shot, is what moves the
    // visit on.
    door.finished = MakeCallback(MVK_SCRIPT_FN(caryard::cCarYard::Event_WalkedOut));
    door.Create(kDoor, kDoorHeading);
    door.StartWalkThrough(cDoorHandler::kLeave, true);
}

// The last step of all three endings. It lifts the input lock and gives back control whether or
// not the path taken had already done so, and ends the mission once that is finished.
void cCarYard::WalkedOut() {
    ClearCallbacks();
    door.Stop();
    SetPlayerInputLocked(GetPlayer(kPlayer), false, 0);
    RestorePlayerControl(1, 1);
    SetPdaInputAllowed(true);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    EndMission(false, 5, 0);
}

namespace {

cScriptModule<cCarYard, &cCarYard::Begin> gModule("CCarYard");

}  // namespace

Script& CarYardModule() { return gModule; }

}  // namespace caryard

void RegisterCarYardModule() { RegisterOverlayModule(caryard::kDescriptor, caryard::CarYardModule()); }
