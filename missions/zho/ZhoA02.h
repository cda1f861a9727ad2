#pragma once
// ZHO_A02, the bomb trucks: after the intro the player drives to three
// parked stash cars; bomb trucks stand at them or are driven up to them,
// and each bomb is defused in the bomb-disposal game before its countdown
// ends, while gunmen hunt the player or guard a car. Losing a stash car
// fails the mission; after the last stage the outro plays and it passes.
//
//   zhoa02::RegisterZhoA02Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA02Scenes.h"
#include "missions/zho/ZhoA02Stages.h"
#include "missions/zho/ZhoA02Trucks.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace zhoa02 {

inline constexpr uint32_t kMissionId = 973;
inline constexpr int32_t kDescriptor = 83;

inline constexpr sFixedVector kPickupAPoint{850042, 1622548, 0};
inline constexpr sFixedVector kPickupBPoint{2430894, -2021785, 0};
inline constexpr sFixedVector kDeadBodyPoint{2622545, -1517813, 0};
// The first phase ends once the player is this far south.
inline constexpr int32_t kFirstPhaseY = 45136;
inline constexpr int32_t kFirstPhaseFrames = 3600;

// A dead man lying by the road with a pickup dropped beside him.
class cDeadRasta : public cScriptProcess<cDeadRasta, 10> {
public:
    static constexpr int32_t kBodyType = 15;
    static constexpr int32_t kPickupType = 10;

    cDeadRasta() = default;
    ~cDeadRasta() override;
    cDeadRasta(const cDeadRasta&) = delete;
    cDeadRasta& operator=(const cDeadRasta&) = delete;

    void Setup(const sFixedVector& position, int32_t heading, int32_t amount);
    void Event_Collected();
    void Cleanup();

    Ped body;
    Pickup pickup;
};

class cZHO_A02 : public cScriptProcess<cZHO_A02, 10>, public cBombTruckHost {
public:
    cZHO_A02() = default;
    ~cZHO_A02() override;
    cZHO_A02(const cZHO_A02&) = delete;
    cZHO_A02& operator=(const cZHO_A02&) = delete;
    void OnEnterState() override;

    // The module's start function.
    void Init();

    // What the bomb trucks reach of the mission.
    const Vehicle& StashCarVehicle(int32_t car) const override;
    void SetMiniGameRunning(bool running) override { miniGameRunning = running ? 1 : 0; }
    void ShowStashHealthBar(bool visible) override { handler.ShowStashHealthBar(visible); }

    // --- states and callbacks ---
    void SetStartIntro();
    void PlayIntro();
    void CallLoadResources();
    void LoadResources();
    void DoneLoadResources();
    void State_Setup();
    void State_GetCloseToCars();
    void UpdateState_GetCloseToCars();
    void State_1stBombDisposal();
    void UpdateState_1stBombDisposal();
    void State_ItemsDead();
    void State_WaitForOutro();
    void PlayOutro();
    void PlayOutroDone();
    void MissionPassed();
    void Event_PlayerDead();
    void Event_PlayerBusted();
    void MissionFailed();
    void MissionCleanup();

    cIntro intro;
    cOutro outro;
    int32_t failText = 0;
    cDeadRasta deadBody;
    int32_t startDeadline = 0;
    Pickup pickupA;
    Pickup pickupB;
    cStuffHandler handler;
    uint8_t miniGameRunning = 0;
    // Models 10 and 14, handed to the outro.
    std::array<ModelRequest, 2> outroModels;
};

void RegisterZhoA02Module();

}  // namespace zhoa02
