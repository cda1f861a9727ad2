#pragma once
// BIK_B01's monument scene in two sequences: bikers meet at the plinth, the
// bomb goes off, the monument's globe rolls off and bounces down the
// street, the statue breaks, the globe smashes into the parked bikes and
// fires break out. cGlobe moves the globe frame by frame: each landing
// takes speed and bounce out of it until it slides to a stop.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb01parts.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb01 {

inline constexpr sFixedVector kGlobeStart = Point(670.00, 80.00, 13.34);
inline constexpr sFixedVector kGlobeRest = Point(670.00, 191.50, 17.00);
// 271.81 degrees in 1/4096 degree.
inline constexpr int32_t kGlobeRestTurn = 1113346;
// The monument's object groups the scene changes.
inline constexpr uint32_t kGlobeGroup = 3;
inline constexpr uint32_t kPlinthGroup = 2;

// The group's first entry in the world's swap table put in the state; a
// group without an entry changes nothing.
void SetMonumentGroup(uint32_t group, uint32_t state);

class cGlobe : public cScriptProcess<cGlobe, 10> {
public:
    static constexpr int32_t kGlobeProp = 18;
    // The globe resting on the street, 12/4096 below its start height.
    static constexpr int32_t kGround = 54628;
    static constexpr int32_t kGravity = 1220;
    // One frame of a second, 122/4096.
    static constexpr int32_t kFrameStep = 122;
    static constexpr int32_t kBounceLoss = 819;
    static constexpr int32_t kSpeedLoss = kFixedOne;
    // Spin per unit of speed: 1/5.75.
    static constexpr int32_t kSpinDivisor = 23552;
    // 17.0 up at a full bounce.
    static constexpr int32_t kBounceLift = 69632;
    static constexpr int32_t kStartSpeed = 21 * kFixedOne;
    static constexpr int32_t kStartSpin = 14959;
    static constexpr int32_t kStartLift = 17 * kFixedOne;
    static constexpr int32_t kLandingSound = 519;

    cGlobe() = default;
    cGlobe(const cGlobe&) = delete;
    cGlobe& operator=(const cGlobe&) = delete;

    void Setup();
    // One frame of the motion; false once the globe has stopped.
    bool Step();

    // --- states ---
    void State_Monitor();

    DynamicProp prop;
    sFixedVector position{};
    std::array<int32_t, 3> rotation{};
    int32_t startX = 0;
    int32_t travelY = 0;
    int32_t height = 0;
    int32_t forwardSpeed = 0;
    int32_t spinStep = 0;
    int32_t verticalSpeed = 0;
    int32_t bounceFactor = 0;
};

class cCutscene_Globe : public cScriptSequence<cCutscene_Globe, 2u, 10u> {
public:
    static constexpr const char* kFirstScene = "CSS_BIK_B01_GlobeOne.seq";
    static constexpr const char* kSecondScene = "CSS_BIK_B01_GlobeTwo.seq";
    static constexpr int32_t kStatuePieces = 5;
    static constexpr int32_t kFires = 7;

    cCutscene_Globe() = default;
    cCutscene_Globe(const cCutscene_Globe&) = delete;
    cCutscene_Globe& operator=(const cCutscene_Globe&) = delete;

    // The root copies its bike and its gang model in first.
    void Setup(const sCallbackHandle& end);

    // --- states ---
    void FadeOutOne();
    void FadeInOne();
    void Callback_Meeting();
    void State_Meeting();
    void Callback_Detonate();
    void State_Detonate();
    void FadeOutTwo();
    void FadeInTwo();
    void Callback_ExplodeBomb();
    void State_ExplodeBomb();
    void Callback_MoveGlobe();
    void State_MoveGlobe();
    void Callback_Flee();
    void State_Flee();
    void Callback_StatueSmash();
    void State_StatueSmash();
    void Callback_Splish();
    void Callback_Splosh();
    void Callback_Impact();
    void State_Impact();
    void Callback_Bang();
    void Callback_Bosh();
    void FadeOut_Impact();
    void Callback_Carnage();
    void State_Carnage();
    void Callback_SFX();
    void Callback_EndCutscene();
    void State_EndCutscene();
    void Cleanup();

    int32_t firstSlot = -1;
    int32_t secondSlot = -1;
    // Between Setup and Cleanup: a late end event ends nothing twice.
    uint8_t running = 0;
    Vehicle bike;
    ModelRequest bikerModel;
    Ped walker1;
    Ped walker2;
    Ped leader;
    std::array<Vehicle, 3> parkedBikes{};
    Ped rider;
    Vehicle arrivingBike;
    cGlobe globe;
    DynamicProp bomb;
    std::array<DynamicProp, kStatuePieces> pieces{};
    int32_t pieceCounter = 0;
    std::array<Fire, kFires> fires{};
    Ped sparePed;
    cHeldCallbackHandle endHandle{*this};

private:
    void ResetScene();
    void PlaceCast();
    void PlaceDebris();
    void PlaySlot(int32_t slot);
};

}  // namespace bikb01
