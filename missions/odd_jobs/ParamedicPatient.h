#pragma once
// A paramedic level's patient and the scenery of his accident. The patient
// waves while he is seen, gets into the ambulance's seat 2 when the player
// stops beside him, rides with the HUD's heart monitor showing him, waits
// at the hospital for a stopped heart to start again and walks in when
// delivered; four handles tell the root what became of him. The scene
// beside him holds an optional crashed car and an optional body.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace paramedic {

inline constexpr int32_t kVoiceLines = 5;
inline constexpr int32_t kGreetingSoundsA = 644;
inline constexpr int32_t kGreetingSoundsB = 649;

// The greeting's line: draw() (0 to 4) again while it repeats the previous
// one.
template <class tDraw>
int32_t NextVoiceLine(int32_t previous, tDraw&& draw) {
    int32_t line = draw();
    while (line == previous) line = draw();
    return line;
}

// Where a patient is taken: the level's hospital.
struct sHospitalStop {
    int32_t index = 0;
    sFixedVector dropOff{};
    sFixedVector entrance{};
    int32_t entranceHeading = 0;
    sFixedVector inside{};
};

class cPatient : public cScriptProcess<cPatient, 10> {
public:
    static constexpr int32_t kPedType = 1;
    static constexpr int32_t kHealth = 50;
    static constexpr int32_t kClearHalfSize = 20 * kFixedOne;
    static constexpr int32_t kArrivedRadius = 10 * kFixedOne;
    static constexpr int32_t kLeftBehindRadius = 15 * kFixedOne;
    static constexpr int32_t kDropOffRadius = 5 * kFixedOne;
    static constexpr int32_t kHospitalCheckRadius = 10 * kFixedOne;
    static constexpr int32_t kEntranceRadius = 3 * kFixedOne;
    static constexpr int32_t kPatientSeat = 2;
    // The hospital whose patients walk straight in, with no door.
    static constexpr int32_t kDoorlessHospital = 2;
    static constexpr int32_t kWaveAnimA = 274;
    static constexpr int32_t kWaveAnimB = 246;
    static constexpr int32_t kWaveFrames = 30;
    static constexpr int32_t kTurnFrames = 5;
    static constexpr int32_t kBackupFrames = 300;
    static constexpr uint32_t kInsideWalkFlags = 0x60C00000u;

    cPatient() = default;
    cPatient(const cPatient&) = delete;
    cPatient& operator=(const cPatient&) = delete;

    // A new injured ped at the spawn point, for the hospital.
    void Setup(const sHospitalStop& stop, const sFixedVector& spawn, int32_t degrees);
    // His blip, flashing; not yet on the route.
    void Blip();
    // Able to be hurt while he waits (on), or kept from harm (off).
    void SetVulnerable(bool on);
    bool IsWaiting() const;

    void OnEnterState() override;

    // --- states ---
    void WaitForAmbulance();
    void PatientOnscreen();
    void Wave();
    void AmbulanceHasArrived();
    void LeftPatientBehind();
    void PatientInAmbulance();
    void AtHospital();
    void PatientResuscitated();
    void StillAtHospitalCheck();
    void WalkToHospital();
    void PatientCleanUp();
    void PatientSavedBackup();
    void PatientDead();
    void GameCleansUp();
    void Clear();
    // --- forwarders ---
    void SetupPatientOnscreen();
    void SetupWave();
    void SetupAmbulanceHasArrived();
    void SetupLeftPatientBehind();
    void SetupPatientInAmbulance();
    void SetupAtHospital();
    void SetupWalkToHospital();
    void SetupPatientSaved();
    void SetupPatientDead();
    void SetupGameCleansUp();

    Ped patient;
    Marker patientBlip;
    Marker dropOffBlip;
    int32_t hospital = 0;
    sFixedVector spawnPosition{};
    int32_t heading = 0;
    sFixedVector dropOffPoint{};
    sFixedVector entrancePoint{};
    int32_t entranceHeading = 0;
    sFixedVector insidePoint{};
    Area clearingArea;
    Area hospitalCheckArea;
    int32_t voiceLine = 0;
    int32_t previousVoiceLine = 0;
    bool voicePlayed = false;
    bool routed = false;
    bool delivered = false;
    cHeldCallbackHandle deadHandle{*this};
    cHeldCallbackHandle inAmbulanceHandle{*this};
    cHeldCallbackHandle atHospitalHandle{*this};
    cHeldCallbackHandle savedHandle{*this};
    cDoorHandler door;
};

class cAccidentScene : public cScriptProcess<cAccidentScene, 10> {
public:
    static constexpr int32_t kCarHealth = 100;
    static constexpr int32_t kBodyKind = 1;
    // The one model that lies on its side rather than its roof.
    static constexpr int32_t kSideModel = 1;
    static constexpr int32_t kSideLift = kFixedOne;
    static constexpr int32_t kRoofLift = 10240;

    cAccidentScene() = default;
    cAccidentScene(const cAccidentScene&) = delete;
    cAccidentScene& operator=(const cAccidentScene&) = delete;

    // The crashed car of the model at the point and heading.
    void CreateCar(int32_t model, const sFixedVector& position, int32_t degrees, bool flipped);
    // A body at the point and heading.
    void CreateBody(const sFixedVector& position, int32_t degrees);
    // Both left to the world.
    void Release();

    Ped deadPed;
    int32_t pedKind = 0;
    sFixedVector pedPosition{};
    int32_t pedHeading = 0;
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carPosition{};
    int32_t carHeading = 0;
    bool upsideDown = false;
};

}  // namespace paramedic
