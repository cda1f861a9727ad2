#pragma once
// BIK_B04's scenes, enemy bikes, road block and Lionel on his bike in the
// least form the mission's flow needs: a scene calls its set-up handle
// (when it has one) and then its done handle in the frame after it is
// begun; Lionel, once set going, calls his arrival handle in the next
// frame; the road-block fight falls in the frame after it starts. Their
// full forms come with the mission's set pieces.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

// A scene that plays nothing.
template <class T>
class cLeastScene : public cScriptProcess<T, 10> {
public:
    void Begin() { WaitFrames(1, this->MakeCallback(MakeScriptFn(&cLeastScene::Play, "cLeastScene::Play"))); }
    void Play() {
        this->ClearCallbacks();
        // The set-up first: its receiver does not change state, so the
        // done handle still reaches the main process.
        if (setup.IsLive()) setup.Fire();
        static_cast<T*>(this)->End();
        done.Fire();
    }
    // What the scene gives back as it ends.
    void End() {}

    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
};

class cIntro : public cLeastScene<cIntro> {};

class cMidtroDocks : public cLeastScene<cMidtroDocks> {
public:
    // The trip skip comes here with the player's control taken and the
    // screen faded out: the scene hands both back.
    void End();

    ModelRequest boatModel;
    Vehicle leadTruck;
    Vehicle followingTruck;
    Ped lionel;
};

class cMidtroRoadBlock : public cLeastScene<cMidtroRoadBlock> {};

class cOutro : public cLeastScene<cOutro> {
public:
    ModelRequest truckModel;
};

// An enemy bike that never comes: its wave starts it and nothing follows.
class cMissionEnemyCar : public cScriptProcess<cMissionEnemyCar, 10> {
public:
    void Start() {}
    void Cleanup(bool /*remove*/) {
        ClearCallbacks();
        target.Reset();
    }

    int32_t index = 0;
    int32_t model = 0;
    Vehicle target;
    cHeldCallbackHandle created{*this};
};

// A road-block vehicle that is never built.
class cMissionRoadBlockVehicle : public cScriptProcess<cMissionRoadBlockVehicle, 10> {
public:
    void Cleanup() { ClearCallbacks(); }

    int32_t index = 0;
};

// The road block's hints through the fight: 1327 to 1330, 260 frames
// apart, until the main process clears the process.
class cMissionRoadBlockText : public cScriptProcess<cMissionRoadBlockText, 10> {
public:
    static constexpr uint16_t kFirstText = 1327;
    static constexpr int32_t kTexts = 4;
    static constexpr int32_t kIntervalFrames = 260;
    static constexpr int32_t kTextFrames = 150;

    // --- states ---
    void DisplayText();
    void StartTextTimer();
    void StopTextTimer() {}

    int32_t count = 0;
};

// Lionel on his bike: made at the meeting point, and at the docks as soon
// as he is set going.
class cMissionLionelOnBike : public cScriptProcess<cMissionLionelOnBike, 10> {
public:
    void Create(const ModelRequest& request);
    // --- states ---
    void FollowRoute();
    void Arrive();
    void AddBlip();
    void ParkAtDocks();
    void RemoveBlip();

    Ped lionel;
    Vehicle bike;
    Marker blip;
    cHeldCallbackHandle arrival{*this};
    ModelRequest model;
};

}  // namespace bikb04
