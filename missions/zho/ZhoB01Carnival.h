#pragma once
// ZHO_B01's carnival parade: 34 stops, some of them move stops, before a
// crowd that boos while the dragon is slow. The boo meter rises with every
// slow tick and falls with every stop reached and move made; full, it ends
// the carnival.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB01Moves.h"
#include "missions/zho/ZhoB01Tutorial.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

class cDragon;

class cCarnival : public cScriptProcess<cCarnival, 10> {
public:
    static constexpr int32_t kStops = 34;
    static const std::array<sDanceStop, kStops> kStopTable;
    static constexpr int32_t kProps = 5;
    static constexpr int32_t kStopRadius = 10240;
    static constexpr int32_t kSlowFirst = 15;
    static constexpr int32_t kSlowEvery = 5;
    static constexpr int32_t kMoveWait = 45;
    static constexpr int32_t kStopBonus = 8;
    static constexpr int32_t kWarnAt = 276;
    static constexpr int32_t kFullBoo = 300;
    static constexpr int32_t kMeterY = 200;
    static constexpr uint16_t kMeterLabel = 1334;
    static constexpr uint16_t kWarnText = 1352;

    cCarnival() = default;
    cCarnival(const cCarnival&) = delete;
    cCarnival& operator=(const cCarnival&) = delete;

    int32_t stop = 0;
    bool passed = false;
    cMoveBlip blip;
    cMoveCam cam;
    sFixedVector target{};
    int32_t targetHeading = 0;
    int32_t move = 0;
    HudBar meter;
    int32_t boo = 0;
    bool booing = false;
    bool warned = false;
    std::array<DynamicProp, kProps> props;
    cDragon* dragon = nullptr;
    ModelRequest carModel;
    cHeldCallbackHandle doneHandle{*this};

    void Reset(const ModelRequest& model);
    void Start();
    void SetStreetProps(bool create);
    // The boo meter moved: up by amount (with the boo sound when asked) or
    // down; a full meter ends the carnival.
    void ChangeBoo(int32_t amount, bool increase, bool sound);
    // Callbacks, props, marker and meter gone, the move cleared.
    void End();

    // --- states and callbacks ---
    void State_Mission();
    void Callback_TooSlow();
    void Callback_AtMarker();
    void Callback_NoMove();
    void Callback_CheckMove();
    void Callback_DoneMove();
    void State_Finished();
    void Finished();
    void MoreBoo();
    void ResetBoo();
    void ClapOn();
};

}  // namespace zhob01
