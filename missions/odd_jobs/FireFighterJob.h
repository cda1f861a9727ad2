#pragma once
// The fire-fighter job: an endless odd job played from a fire truck. The
// game sends the player to one emergency after another (burning cars, a
// burning building, a protest), each against a response clock, and pays a
// fixed sum for every emergency handled. The number handled is the job's
// level in the progress record; it chooses the next emergency until ten
// were handled, and raises the job's medal at three, six and ten. The job
// never passes: it ends by failing or quitting.
// Whatever vehicle the player sits in when the job starts is the truck; on
// foot, one is made for him.

#include <cstdint>

#include "missions/odd_jobs/FireFighterEvents.h"
#include "missions/odd_jobs/FireResponseClock.h"
#include "script/library/AmbientQuit.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace firefigher {

inline constexpr int32_t kDescriptor = 6;
inline constexpr uint32_t kMissionId = 825;
inline constexpr int32_t kTruckModel = 6;
inline constexpr int32_t kTankerModel = 15;
inline constexpr int32_t kServiceVehicleModel = 18;
inline constexpr int32_t kMedalActivity = 3;
inline constexpr int32_t kPay = 50;
inline constexpr int32_t kIntroFrames = 180;
inline constexpr int32_t kPassedFrames = 120;

enum eJobText : uint16_t {
    kTextOutOfTimeAtFire = 1358,
    kTextOutOfTimeAtProtest = 1359,
    kTextOutOfTruckTooLong = 1360,
    kTextProtesterKilled = 1361,
    kTextEmergencyHandled = 1362,
};

class cFireFighter : public cScriptProcess<cFireFighter, 10> {
public:
    cFireFighter() = default;
    cFireFighter(const cFireFighter&) = delete;
    cFireFighter& operator=(const cFireFighter&) = delete;
    ~cFireFighter() override = default;

    void Begin();
    void ArmWatchers();

    // --- states ---
    void DoPreSetupWait();
    void UnWidescreenDoSetup();
    void DoSetup();
    void PlayerDead();
    void PlayerBusted();
    void FiretruckDead();
    void LeftFiretruck();
    void BackInTruck();
    void LeftForTooLong();
    void Failed();
    void FailedEvent();
    void EventHasCleanedUp();
    void CleanUpSettled();
    void FailedMessage();
    void Passed();
    void PassMission();
    void Quit();

    int32_t island = 0;
    int32_t station = 0;
    int32_t eventIndex = 0;
    int32_t lastEventIndex = kNoScene;
    uint8_t failLatch = 0;
    uint8_t truckMarked = 0;
    uint8_t inTruck = 0;
    uint8_t quitArmed = 0;
    Vehicle fireTruck;
    ModelRequest truckModel;
    ModelRequest tankerModel;
    ModelRequest serviceVehicleModel;
    cEvent director;
    cOutOfVehicleTimer outOfTruck;
    cAmbientQuit quitWatcher;
    int32_t failKind = kFailNone;
    // Set from the start until the intro's camera shot ends: a failure then
    // gives back what the intro took.
    uint8_t introRunning = 0;

private:
    // Clears the callbacks unless asked not to, and tells the probe.
    void BeginState(const char* name, bool clear = true);
    void EndIntro();
    // A failure while the intro runs: what it took, the fade included.
    void GiveBackIntro();
};

Script& FireFighterModule();
// The job's root while it runs, else nullptr.
cFireFighter* RunningJob();

}  // namespace firefigher

// Puts the fire-fighter job's module into its row of the module table.
void RegisterFireFighterModule();
