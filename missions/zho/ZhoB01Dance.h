#pragma once
// ZHO_B01's dragon dance: the tutorial, then the carnival, each behind a
// fade, with the dragon, the crowd and the barriers between. Everything is
// torn down before the owner hears, on a black screen, whether the dance
// passed or failed.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB01Carnival.h"
#include "missions/zho/ZhoB01Crowd.h"
#include "missions/zho/ZhoB01Dragon.h"
#include "missions/zho/ZhoB01Tutorial.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

class cDanceManager : public cScriptProcess<cDanceManager, 10> {
public:
    static constexpr sFixedVector kTutorialStart{-5422776, -4466769, 0};
    static constexpr int32_t kTutorialHeading = 90;
    static constexpr sFixedVector kCarnivalStart{-5118484, -4389068, 0};
    static constexpr int32_t kCarnivalHeading = 0;
    static constexpr sFixedVector kAmbiencePoint{-5120000, -4218880, 0};
    static constexpr int32_t kAmbienceKind = 5;
    static constexpr int32_t kAmbienceRange = 10000;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kTeardownFrames = 30;
    static constexpr int32_t kCarnivalWait = 60;
    static constexpr uint32_t kSwapGroup = 9;
    static constexpr uint32_t kSwapState = 2;

    cDanceManager() = default;
    cDanceManager(const cDanceManager&) = delete;
    cDanceManager& operator=(const cDanceManager&) = delete;

    cDragon dragon;
    cTutorial tutorial;
    cCarnival carnival;
    cCrowdMonitor crowd;
    cCollision barriers;
    ModelRequest carModel;
    bool carnivalPhase = false;
    int32_t ambience = -1;
    cHeldCallbackHandle carnivalStartedHandle{*this};
    cHeldCallbackHandle failedHandle{*this};
    cHeldCallbackHandle passedHandle{*this};

    void Start();
    // The mission ended while the dance ran (the player dead or busted):
    // whatever the dance made goes, and the HUD leaves its dance element.
    // Nothing is told to the owner; a dance already torn down is left so.
    void Abandon();

    // --- states and callbacks ---
    void State_Tutorial();
    void Callback_Update();
    void Update();
    void EndOfTutorial();
    void StartOfCarnival();
    void State_Carnival();
    void EndOfCarnival();

private:
    void CarnivalTeardown();
};

}  // namespace zhob01
