#pragma once
// BIK_B01's scenes, onlookers, rival gang, hangout set and compound in the
// least form the mission's flow needs: each takes the handles the root gives
// it and calls them in the frame after it is started (a scene its event
// handles first, then its end; the compound and the gang their owner
// handle once the root has armed them). Their full forms, and the models
// the hangout set and the compound request for themselves, come with the
// mission's set pieces.

#include <array>
#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb01 {

// A scene that plays nothing: Begin calls its event handle (when it has
// one) and then its end handle in the next frame.
template <class T>
class cLeastScene : public cScriptProcess<T, 10> {
public:
    void Begin() { WaitFrames(1, this->MakeCallback(MakeScriptFn(&cLeastScene::Play, "cLeastScene::Play"))); }
    void Play() {
        this->ClearCallbacks();
        // The event first: its receiver does not change state, so the end
        // still reaches the root.
        if (event.IsLive()) event.Fire();
        end.Fire();
    }

    cHeldCallbackHandle event{*this};
    cHeldCallbackHandle end{*this};
};

class cCutscene_Intro : public cLeastScene<cCutscene_Intro> {};
class cCutscene_Hangout : public cLeastScene<cCutscene_Hangout> {};
class cCutscene_Lebrun : public cLeastScene<cCutscene_Lebrun> {};
class cBuyInFailCutscene : public cLeastScene<cBuyInFailCutscene> {};

class cCutscene_Globe : public cLeastScene<cCutscene_Globe> {
public:
    Vehicle vehicle;
    ModelRequest model;
};

class cCutscene_Outro : public cLeastScene<cCutscene_Outro> {
public:
    Vehicle bike;
};

// The onlookers: none stand yet, so none ever spots the player.
class cCrowdManager : public cScriptProcess<cCrowdManager, 10> {
public:
    void Place() { active = 1; }
    void Stop() {
        ClearCallbacks();
        active = 0;
    }

    uint8_t active = 0;
    cHeldCallbackHandle detection{*this};
};

// A process that, once armed, calls its owner handle in the next frame.
template <class T>
class cLeastReporter : public cScriptProcess<T, 10> {
public:
    void Arm(const sCallbackHandle& handle) {
        owner = handle;
        WaitFrames(1, this->MakeCallback(MakeScriptFn(&cLeastReporter::Report, "cLeastReporter::Report")));
    }
    void Report() {
        this->ClearCallbacks();
        owner.Fire();
    }

    cHeldCallbackHandle owner{*this};
};

class cAIBiker {
public:
    void SetBlip(bool /*on*/) {}
};

class cAIGang : public cLeastReporter<cAIGang> {
public:
    void Setup(const ModelRequest& /*model*/) { riders = 3; }
    void State_Running() {}
    void State_Stopped() { riders = 0; }
    bool HasLiveRider() const { return riders > 0; }

    std::array<cAIBiker, 3> bikers{};
    int32_t requiredDeaths = 0;
    int32_t riders = 0;
};

class cAICar : public cScriptProcess<cAICar, 10> {
public:
    void State_Monitor() {}
};

class cMissionArea1 : public cScriptProcess<cMissionArea1, 10> {
public:
    void PlaceSet() { placed = 1; }
    void Setup(int32_t /*kind*/) { placed = 1; }
    void Finish() {
        ClearCallbacks();
        placed = 0;
    }

    std::array<cAICar, 2> cars{};
    uint8_t placed = 0;
};

class cMissionArea2 : public cLeastReporter<cMissionArea2> {
public:
    void Setup() { goons = 1; }
    void State_Monitor() {}
    void Finish() {
        ClearCallbacks();
        goons = 0;
    }
    bool HasLiveGoon() const { return goons > 0; }

    int32_t goons = 0;
};

}  // namespace bikb01
