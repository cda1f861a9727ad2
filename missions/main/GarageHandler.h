#pragma once
// Runs the scene at one garage while the player is near it: a car parked
// in a lock-up and fetched again, the paid respray, the paid car-bomb
// fitting with its mini-game, and a car delivered into a mission garage.
// The garage manager owns two and lends one to a garage the player comes
// near; the handler's states then run until the scene ends or the manager
// takes it back.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class GarageManager;

// The point distance (1/4096 units) from `from` the way into the garage,
// from its doorway towards its interior. Doors and interiors are the
// garage's own areas, so the direction comes from where they lie; a garage
// without them falls back to its heading turned round.
sFixedVector GarageInwardPoint(const Garage& garage, const sFixedVector& from, int32_t distance);
// That way into the garage as a heading in whole degrees. The engine's
// garage heading points the other way, out through the door (its entrance
// area lies along it), so a car turned to the garage heading would face the
// street.
int32_t GarageInwardHeading(const Garage& garage);

class GarageHandler : public cScriptProcess<GarageHandler, 10> {
public:
    static constexpr uint32_t kLockup = 0;
    static constexpr uint32_t kBombShop = 1;
    static constexpr uint32_t kResprayShop = 2;
    static constexpr uint32_t kMissionGarage = 3;
    static constexpr int32_t kNoModel = 127;

    static constexpr int32_t kResprayCost = 200;
    static constexpr int32_t kBombCost = 500;
    static constexpr int32_t kTextFrames = 210;
    // Texts of the global table.
    static constexpr uint16_t kTextCannotService = 103;
    static constexpr uint16_t kTextResprayCharged = 104;
    static constexpr uint16_t kTextResprayNoMoney = 105;
    static constexpr uint16_t kTextResprayFree = 107;
    static constexpr uint16_t kTextPoliceNear = 108;
    static constexpr uint16_t kTextBombNoMoney = 109;
    static constexpr uint16_t kTextBombFitted = 110;
    static constexpr uint16_t kTextBombAlready = 111;
    static constexpr uint16_t kTextBombWanted = 112;
    static constexpr uint16_t kTextCannotStore = 113;
    static constexpr uint16_t kTextExcluded = 114;

    GarageHandler();
    ~GarageHandler() override;
    GarageHandler(const GarageHandler&) = delete;
    GarageHandler& operator=(const GarageHandler&) = delete;

    // Models that no garage takes.
    static bool IsGarageExcludedModel(int32_t model);
    // Frames a car of the category drives out: 90 for a bike, else 35.
    static int32_t DriveOutFrames(int32_t category);

    // --- called by the manager ---
    void Reset();
    void ShutAndRelease();

    // --- states ---
    void Idle();
    void WatchServiceApproach();
    void AwaitServiceEntry();
    void CheckServiceEntry();
    void BeginService();
    void PositionInside();
    void CloseForService();
    void StartBombFitting();
    void ServiceDark();
    void Respray();
    void ChargeRespray();
    void OpenAndDriveOut();
    void MissionCarParked();
    void WatchLockupApproach();
    void OnLockupEntry();
    void OpenForEntry();
    void BeginStoring();
    void ParkAndLeave();
    void CloseBehindPlayer();
    void Stored();
    void OnStoredCarApproach();
    void CreateStoredCar();
    void WalkToStoredCar();
    void DriveStoredCarOut();
    void Refuse();
    void Finish();
    // Within ParkAndLeave's scene: the camera sees through walls again.
    void EnableLineOfSight();

    // --- shared steps ---
    // True: the text (if any) is shown and the caller goes idle.
    bool IsServiceRefused();
    void SetPlayerControlTaken(bool take);
    bool IsCarFacingIn() const;
    bool IsDoorwayBlocked() const;
    void ClearInterior() const;
    // The caller's next state follows 60 frames later.
    void DriveInside();

    // The manager that lends this handler.
    GarageManager* owner = nullptr;

    int32_t garageIndex = -1;
    cHeldCallbackHandle handle1{*this};
    cHeldCallbackHandle parkedHandle{*this};
    cHeldCallbackHandle enteringHandle{*this};
    Vehicle createdCar;
    Vehicle expectedVehicle;
    Garage garage;
    uint32_t kind = kLockup;
    Marker entryMarker;
    uint8_t storedProof = 0;
    uint8_t storedFacingIn = 0;
    uint32_t storedModel = kNoModel;
    ModelRequest modelRequest;
    int32_t storedColour = 0;
    uint8_t inUse = 0;
    uint8_t doorSound = 0;
    uint8_t controlTaken = 0;
    uint8_t doorHeld = 0;
    uint8_t resprayFree = 0;
    uint8_t bombFree = 0;
    uint8_t resprayRunning = 0;
    uint8_t undamaged = 0;
    // The car-bomb game could not start or was quit.
    uint8_t bombGameQuit = 0;
    // The last text the scene put up (0 none), so a refusal can be told
    // from a silent one.
    uint16_t shownText = 0;

private:
    // Points along the heading.
    sFixedVector OutsidePoint() const;
    sFixedVector MarkerPoint() const;
    sFixedVector InsidePoint() const;
    sFixedVector DoorwayCentre() const;
    sFixedVector InteriorCentre() const;
    bool IsPlayerInside(const Location& location) const;
    void OpenWithSound();
    void ShutWithSound();
    void CreateEntryMarker(int32_t heading, int32_t colour);
    void ClearEntryMarker();
    // The player's car when he sits in one.
    Vehicle PlayerCar() const;
    // The car on the interior centre, facing as stored or as it came in:
    // facing in is nose towards the back wall.
    void PlaceInside(const Vehicle& car, bool facingIn) const;
    void AfterFrames(int32_t frames, const sScriptFn<GarageHandler>& state);
    // The bytes of the scene flags.
    void SetSceneFlags(bool on) const;
    void SetGarageFlag(bool on) const;
    static void SetCarSceneFlag(const Vehicle& car, bool on);
    static void SetCarSecondSwitch(const Vehicle& car, bool on);
    void Enter(const sScriptFn<GarageHandler>& state);
    void ShowText(uint16_t text);
    void ShowTextWith(uint16_t text, int32_t value);
    void StartAmbientIfFree() const;
    void StopAmbientIfFree() const;
    void CloseRestartOffer() const;
};
