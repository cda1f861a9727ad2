#pragma once
// The car yard: a showroom where the player buys a car. He walks in; a
// scroll menu shows one car a page with its name and price; left and right
// flip to the neighbouring car, and after a pause the car shown is driven
// out of the yard's garage while a camera shot plays. Selecting a car he
// can afford pays for it and puts him in it; cancelling walks him out.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/rampages/ScrollMenu.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

class Script;

namespace caryard {

inline constexpr uint32_t kMissionId = 839;
inline constexpr int32_t kDescriptor = 19;
inline constexpr int32_t kMaxCars = 30;
inline constexpr int32_t kNoColour = -1;

struct sCar {
    bool locked = false;
    int32_t price = 0;
    int32_t model = 0;
    int32_t nameText = 0;
    bool proof = false;
    int32_t colour = kNoColour;
    bool large = false;
};

// What the car table depends on: the progress and the player's records.
struct sYardProgress {
    bool characterThreeMet = false;
    // Story missions passed, by id.
    bool (*missionDone)(uint32_t id) = nullptr;
    // Medal level of an activity.
    int32_t (*medal)(uint32_t activity) = nullptr;
    bool finalMission = false;
    // Progress levels 96 + n, n 0, 8, 9 and 10.
    bool (*level)(uint32_t n) = nullptr;
};

// The yard's cars in table order (21 to 24); count is the cars filled.
int32_t FillCarTable(const sYardProgress& progress, std::span<sCar, kMaxCars> cars);
// The same from the game's records.
sYardProgress GameProgress();

// The showroom's camera: the shot of the car driven out of the garage, and
// the garage shut once the car is out.
class cCarCamera : public cScriptSequence<cCarCamera, 1u, 10u> {
public:
    static constexpr int32_t kShutFrames = 20;

    void Start(const Vehicle& car, const Garage& yardGarage, int32_t number, bool large);
    void CarLeftGarage();
    void ShutGarage();
    // Everything the shot holds goes; the car is only let go.
    void Release();

    int32_t cameraNumber = 0;
    int32_t slot = kRefusedSlot;
    bool playing = false;
    // The car has not yet left the garage.
    bool busy = false;
    Vehicle car;
    Garage garage;
    Location garageArea;
};

class cCarYard : public cScriptSequence<cCarYard, 1u, 10u> {
public:
    static constexpr int32_t kWalkInLimit = 60;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kInputPause = 10;
    static constexpr int32_t kChangePause = 50;

    cCarYard() = default;
    cCarYard(const cCarYard&) = delete;
    cCarYard& operator=(const cCarYard&) = delete;
    ~cCarYard() override = default;

    void Begin();
    void WalkedIn();
    void Setup();
    void Preview();
    void Preview_LoadResources();
    void Preview_CreateCar();
    void Input();
    void Input_Left();
    void Input_Right();
    void Input_Select();
    void Input_Cancel();
    void Input_ChangePreviewCar();
    void UpdatePoop();
    void Finished();
    void FinishedPartTwo();
    void DoExitCamera();
    void WalkedOut();
    // The waits that enter a state.
    void Event_WalkedIn();
    void Event_Setup();
    void Event_LoadResources();
    void Event_Finished();
    void Event_WalkedOut();
    void OnEnterState() override;
    void Event_PlayerLost();

    // The page of the selected car, by the player's money.
    void BuildPage();

    int32_t sequenceSlot = kRefusedSlot;
    cDoorHandler door;
    cCarCamera camera;
    Area yardArea;
    Area showroomArea;
    Garage garage;
    Location garageArea;
    Vehicle previewCar;
    ModelRequest previewModel;
    Ped driver;
    bool bought = false;
    int32_t cameraNumber = 0;
    int32_t selectedCar = 0;
    int32_t shownCar = -1;
    int32_t carCount = 0;
    cScrollMenu menu;
    std::array<sCar, kMaxCars> cars{};
    // Input's first of two passes has run.
    bool inputToggle = false;
    ScriptTextRef moneyText;
    bool ending = false;

private:
    void BackUpPreviewCar();
    void AfterFadeOut(const sCallbackHandle& next);
    void ShowMoney();
};

Script& CarYardModule();

}  // namespace caryard

void RegisterCarYardModule();
