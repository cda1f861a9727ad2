#pragma once
// ZHO_B01's dance tutorial: nine marked steps on a square watched by police
// and bystanders. A plain step only wants the marker; at a move step the
// dragon stops, the dance element asks for a move, and once it is made the
// dragon dances it. A watcher set on fire, or the player walking up to the
// police car, alerts the police and fails the tutorial.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB01Moves.h"
#include "missions/zho/ZhoB01Watchers.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob01 {

class cDragon;

// A step or stop of the dance: where, the move asked there and the heading
// the move starts from.
struct sDanceStop {
    int32_t x;
    int32_t y;
    int32_t move;
    int32_t heading;
};

// The dance element's move for a dragon move: 1 for the right spins, 2 for
// the left ones, 3 for the sway.
int32_t ElementMove(int32_t dragonMove);

class cTutorial : public cScriptProcess<cTutorial, 10> {
public:
    static constexpr int32_t kSteps = 9;
    static constexpr std::array<sDanceStop, kSteps> kStepTable{{
        {-5352079, -4451778, 0, 0},
        {-5303746, -4479549, 0, 0},
        {-5252055, -4465336, 1, 90},
        {-5295226, -4452474, 0, 0},
        {-5342003, -4467138, 5, 270},
        {-5449113, -4478853, 0, 0},
        {-5484421, -4451573, 3, 270},
        {-5429125, -4478730, 0, 0},
        {-5360599, -4463738, 2, 90},
    }};
    static constexpr int32_t kBystanders = 6;
    static constexpr int32_t kBarriers = 12;
    static constexpr int32_t kStepRadius = 10240;
    static constexpr uint16_t kFirstStepText = 1357;
    static constexpr uint16_t kStepText = 1347;
    static constexpr uint16_t kMoveText = 1348;
    static constexpr uint16_t kMoveHelp = 1328;
    static constexpr uint16_t kSwayHelp = 1329;
    static constexpr int32_t kFinishFrames = 30;
    static constexpr int32_t kFailFrames = 60;

    cTutorial() = default;
    cTutorial(const cTutorial&) = delete;
    cTutorial& operator=(const cTutorial&) = delete;

    int32_t step = 0;
    bool passed = false;
    cMoveBlip blip;
    cMoveCam cam;
    sFixedVector target{};
    int32_t targetHeading = 0;
    int32_t move = 0;
    cAIPed officerA;
    cAIPed officerB;
    Vehicle parkedCar;
    ModelRequest carModel;
    cCopEvent copEvent;
    std::array<cAIPed, kBystanders> bystanders;
    std::array<DynamicProp, kBarriers> barriers;
    cDragon* dragon = nullptr;
    cHeldCallbackHandle doneHandle{*this};

    // Step counter, passed byte and the step's fields cleared, the car
    // model's request copied.
    void Reset(const ModelRequest& model);
    // With true everything is made; with false everything made is removed.
    void SetupPolice(bool create);
    void SetupBystanders(bool create);
    void SetupBarriers(bool create);

    // --- states and callbacks ---
    void State_Tutorial();
    void Callback_AtMarker();
    void Callback_CheckMove();
    void Callback_DoneMove();
    void State_Finished();
    void State_Alerted();
    void WaitAndFail();

private:
    void ArmAlerts();
    void EndMoveHud();
};

}  // namespace zhob01
