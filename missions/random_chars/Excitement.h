#pragma once
// The excitement meter of CRND_CH07: the player's stunts in one given car
// fill an on-screen bar from 0 to 128; a full bar fires the owner's handle.
// A companion process reports when the car goes fast enough.

#include <array>
#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace rndch07 {

class cMissionVehicleSpeed : public cScriptProcess<cMissionVehicleSpeed, 10u> {
public:
    // 40.0 units.
    static constexpr int32_t kFastEnough = 163840;
    static constexpr int32_t kCheckFrames = 30;

    cMissionVehicleSpeed() = default;
    cMissionVehicleSpeed(const cMissionVehicleSpeed&) = delete;
    cMissionVehicleSpeed& operator=(const cMissionVehicleSpeed&) = delete;

    // Checks begin after the delay; the handle fires each time the car is
    // fast enough, until the player leaves it.
    void Watch(const sCallbackHandle& handle, int32_t delay);

    // --- states ---
    void CheckSpeed();
    void SetStateToCheckSpeed();

    Vehicle car;
    cHeldCallbackHandle fastEnough{*this};
};

class cExcitement : public cScriptProcess<cExcitement, 10u> {
public:
    static constexpr int32_t kFull = 128;
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 15;
    static constexpr int32_t kBarStyle = 14;
    static constexpr uint16_t kLabel = 1344;
    static constexpr uint16_t kReminder = 1335;
    static constexpr int32_t kFirstWait = 300;
    static constexpr int32_t kLaterWait = 180;
    static constexpr int32_t kMilestoneCount = 5;

    enum eEvent : int32_t { kNoStunt = 0, kNearMiss = 1, kBurnout = 2, kJump = 3, kOtherStunt = 4, kFastEnough = 5 };

    struct sMilestone {
        int32_t total;
        uint16_t text;
        int32_t sound;
    };
    static constexpr std::array<sMilestone, kMilestoneCount> kMilestones{{
        {6, 1338, 238}, {25, 1340, 239}, {50, 1341, 238}, {75, 1342, 239}, {100, 1343, 238}}};

    cExcitement() = default;
    cExcitement(const cExcitement&) = delete;
    cExcitement& operator=(const cExcitement&) = delete;

    // A new meter: nothing scored, no milestone, no reminder.
    void Zero();
    // The bar made (at the mission HUD's left edge) or shown again with the
    // total.
    void Show();
    // Scoring from now on (the state CheckForStunts); full fires at 128.
    void Start(const sCallbackHandle& fullHandle);
    // Both processes stop listening; the total stays.
    void Stop();
    void Hide();
    void DestroyBar();

    // The points of an event, by the state of the player at the moment.
    static int32_t Score(int32_t kind, bool inCar, int32_t speedStep, int32_t multiplier);
    // The speed (4.12) as a step from 1 to 10.
    static int32_t SpeedStep(int32_t speed);

    // --- states and handlers ---
    void CheckForStunts();
    void SetStateToCheckForStunts();
    void DoneNearMiss();
    void DoneBurnout();
    void DoneJump();
    void DoneOther();
    void DoneGoingFastEnough();
    void NotDoneStunt();
    void UpdateExcitementMeter();

    cHeldCallbackHandle full{*this};
    int32_t total = 0;
    int32_t points = 0;
    HudBar bar;
    int32_t milestone = 0;
    bool reminderShown = false;
    bool eventSeen = false;
    cMissionVehicleSpeed speedMonitor;
    int32_t multiplier = 1;
    int32_t milestoneSound = 0;
    int32_t eventKind = kNoStunt;

private:
    void Record(int32_t kind);
};

}  // namespace rndch07
