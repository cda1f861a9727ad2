#pragma once
// Runs one ped along a fixed escape path of eight points with two stopping
// points (a place where he stops to watch, and the jetty at the end), and
// puts him back on the path when he is stuck where the player cannot see.
// The owner starts ADVANCE, sets stopBefore when the runner must not halt
// at the next stops, and starts ADVANCE again to make him run on.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cVedezoChase : public cScriptProcess<cVedezoChase, 10u> {
public:
    static constexpr int32_t kPathLength = 8;
    // Stop kinds: 0 runs through, 1 watch, 2 the jetty.
    static constexpr int32_t kStopWatch = 1;
    static constexpr int32_t kStopJetty = 2;
    static const std::array<sFixedVector, kPathLength> kPath;
    static const std::array<int32_t, kPathLength> kStopKinds;

    cVedezoChase() = default;
    ~cVedezoChase() override = default;
    cVedezoChase(const cVedezoChase&) = delete;
    cVedezoChase& operator=(const cVedezoChase&) = delete;

    Ped runner;
    Marker blip;
    cHeldCallbackHandle onDeath{*this};
    // The point being run to; 0 is where the run starts.
    int32_t pathIndex = 0;
    Area pathArea;
    // Kind of the last stop reached.
    int32_t lastStop = 0;
    // When non-zero, stops of a lower kind are run through.
    int32_t stopBefore = 0;
    // 1 while ADVANCE is the current state.
    uint8_t advancing = 0;

    void OnEnterState() override;

    void ADVANCE();
    void ADVANCE_AtDest();
    void ADVANCE_CleanUp();
    void ADVANCE_TimeOut();
    void WATCHKENZO();
    void ATJETTY();
    void GLOBAL_Dead();

    // Ends the chase: the runner leaves his group, the blip and the area go,
    // and the runner is deleted (remove) or let go.
    void Stop(bool remove);

private:
    void ApplyStopRule();
};
