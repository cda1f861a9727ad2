#pragma once
// The ambient paramedic event: an ambulance with a crew of two medics
// comes to a body near the player (or to the player's own), the medics
// walk to it and bring it round, and the ambulance drives off, looking on
// its way for the next body. The event runs inside the director for the
// whole game; its active mark tells the director it is busy.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAmbParamedic : public cScriptProcess<cAmbParamedic, 10> {
public:
    static constexpr int32_t kAmbulanceModel = 8;
    static constexpr int32_t kTreatmentTicks = 96;
    static constexpr int32_t kSceneReach = 25 * kFixedOne;
    static constexpr int32_t kNearDistance = 80 * kFixedOne;
    static constexpr int32_t kNoSceneCleanupFrames = 3000;
    static constexpr int32_t kPlayerReleaseFrames = 120;
    static constexpr int32_t kReleaseFramesLow = 300;
    static constexpr int32_t kReleaseFramesHigh = 400;
    static constexpr int32_t kRespawnFrames = 60;
    // The player's own body: an ambulance never spawns nearer on x or y.
    static constexpr int32_t kPlayerSpawnClearance = 20 * kFixedOne;

    // One medic and what it looks after.
    struct sCrew {
        Ped medic;
        Ped patient;
        Vehicle vehicle;
        int32_t treatment = 0;
        uint8_t boardingOrdered = 0;

        // A living medic away from its vehicle runs from the player first;
        // then every handle goes back to the world.
        void Release();
    };

    cAmbParamedic() = default;
    cAmbParamedic(const cAmbParamedic&) = delete;
    cAmbParamedic& operator=(const cAmbParamedic&) = delete;
    ~cAmbParamedic() override;

    // The director's start for a body (the player's own too).
    void Launch(const Ped& patient);

    bool IsActive() const { return mActive != 0; }
    bool IsForPlayer() const { return mPatientIsPlayer != 0; }
    const Vehicle& Ambulance() const { return mAmbulance; }
    const sCrew& Crew(int32_t n) const { return mCrew[static_cast<size_t>(n)]; }
    const sFixedVector& ScenePosition() const { return mScene; }

    // --- states ---
    void CreateAmbulance();
    void ReFindSpawn();
    void GotoScene();
    void OnWayReverse();
    void FinishedOnWayReverse();
    void ArriveAtScene();
    void Breaking();
    void AtScene();
    void LeaveScene();
    void LeavingScene();
    void LeavingSceneStuck();
    void Cleanup();
    // The release step: also entered when paramedics are switched off.
    void ReleaseParamedicFunc();
    // --- callbacks ---
    void CheckPlayerCleanup();
    void ParaDeath();
    void LeftAmbulance();
    void LeftArea();

protected:
    void OnEnterState() override;

private:
    // Gives the body to a crew and sets the scene at the road point before
    // it; false without a road point within reach.
    bool AddPatient(const Ped& patient);
    bool PlaceAmbulanceForPlayer();
    bool PlaceAmbulanceAtSpawn();
    void CreateCrew();
    void CrewStep(int32_t n);
    void Treat(sCrew& crew);
    bool IsCrewDone();
    Ped FindNewPatient(const sFixedVector& centre, const Ped& other) const;
    bool HasScene() const { return mScene.x != 0 || mScene.y != 0 || mScene.z != 0; }
    void ArmNear(const sFixedVector& centre, bool inside, const sCallbackHandle& handle) const;

    Vehicle mAmbulance;
    ModelRequest mModel;
    std::array<sCrew, 2> mCrew{};
    sFixedVector mScene{};
    uint8_t mPatientIsPlayer = 0;
    uint8_t mActive = 0;
    uint8_t mPlayerNearAmbulance = 0;
    uint8_t mPlayerNearScene = 0;
};
