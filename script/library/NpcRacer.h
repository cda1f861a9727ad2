#pragma once
// A computer-driven racer: its car waits on the grid, gets a push off the
// line and follows the course's driving nodes. It is held back when it gets
// too far ahead of the racer it is measured against or of the racer behind
// it, eases off while close behind another racer, and is put back on the
// course when it gets stuck where the player cannot see it. Its embedded
// racer follows the checkpoints as the player's does.

#include <cstdint>

#include "script/library/Racer.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cNpcRacer : public cScriptProcess<cNpcRacer, 10u> {
public:
    // The node area and the stuck recovery's view radius.
    static constexpr int32_t kNodeRadius = 55296;
    static constexpr int32_t kRecoverRadius = 204800;

    cNpcRacer() = default;
    ~cNpcRacer() override;

    // A car of the model with a ped of the type at the wheel, joined to the
    // race and standing on its grid place; false when either could not be
    // made or the race is full (what was made is let go).
    bool Create(sRace& race, int32_t pedType, int32_t pedOptions, int32_t vehicleModel, bool showBlip);
    // Joins the ped (in its car) to the race and waits on the grid; false
    // when the race holds five racers.
    bool Join(sRace& race, const Ped& ped, int32_t vehicleModel, bool showBlip);
    // Out of the race; delete removes ped and car, else the car wanders
    // off with its driver.
    void Remove(bool deleteEntities);
    // The stuck recovery within radius (0: no visibility test), then DRIVE;
    // answers whether the car was moved.
    bool Recover(int32_t radius);

    // --- states ---
    void GRID();
    void DRIVE();
    void SUSPEND();

    // --- callbacks ---
    void GRID_Damaged();
    void GRID_RaceStarts();
    void GRID_Dead();
    void DRIVE_CleanUp();
    void DRIVE_ElasticSlow();
    void DRIVE_ElasticFast();
    void DRIVE_SpreadOn();
    void DRIVE_SpreadOff();
    void DRIVE_HitCp();
    void DRIVE_ChangesPlaces();
    void DRIVE_Finishes();
    void DRIVE_Dead();
    void DRIVE_Stuck();
    void DRIVE_NextFrame();
    void SUSPEND_Dead();
    void GLOBAL_PedDead();
    void GLOBAL_Retires();

    void OnEnterState() override;

    cRacer racer;
    ModelRequest model;
    uint8_t showBlip = 0;
    uint8_t blipMode2 = 0;
    Vehicle vehicle;
    Marker blip;
    int32_t heldBack = 0;
    uint8_t spreading = 0;
    // Skip re-issuing the drive order once.
    uint8_t keepOrder = 0;
    Area nodeArea;
    int32_t targetNode = 0;
    int32_t spreadDistance = 0;
    uint8_t recoverWhenStuck = 1;
    uint8_t interpolateRecovery = 0;
    uint8_t spreadEnabled = 1;
    uint8_t avoidanceMarginEnabled = 1;
    // 1 while in DRIVE.
    uint8_t driving = 0;
    int32_t damageThreshold = 0;

    // The recovery point on the segment a-b for the ped at p:
    // |p - a| / (|p - a| + |p - b|) of the way, a itself when all three
    // coincide.
    static sFixedVector RecoveryPoint(const sFixedVector& p, const sFixedVector& a, const sFixedVector& b);

private:
    // The ped alive in a car: the car is taken (with the race's handling).
    bool CheckCar();
    void ArmRubberBanding(int32_t& speed, uint32_t& flags);
    void ArmSpreading();
    int32_t SpreadSpeed(int32_t speed) const;
    // The reference racer, when there is one other than this.
    cRacer* Reference() const;
    // The next live racer after this one in place order, the reference
    // excluded; the nearest live racer ahead likewise.
    cRacer* LiveRacerBehind() const;
    cRacer* LiveRacerAhead(int32_t fromPlace) const;
    static bool IsLive(const cRacer* racer) { return racer != nullptr && !racer->IsOut() && racer->ped.IsAlive(); }
    int32_t PreviousNode() const;
    void AdvanceNode();
    bool MoveCar(const sFixedVector& point);

    // A full round of nodes passed within one frame waits a frame: a
    // course whose nodes all lie inside one node area would never end.
    uint32_t mRoundFrame = 0;
    int32_t mNodesThisFrame = 0;
    // Where nodeArea stands while it is valid.
    sFixedVector mNodeAreaCentre{};
};
