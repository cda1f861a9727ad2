#pragma once
// The package run: an odd job played from a delivery van. After an intro
// and a 3-2-1 countdown the player races four armed rival crews, five runs
// one after another, to a package waiting at a pick-up point and drives it
// to a delivery point, where a courier signs for it and pays. A timer counts
// up over the whole job; the packages delivered give a medal and the total
// time a best time. The job has two variants, one per part of the city,
// picked from the island the player starts on. The runs are the run
// manager's; the job holds the van, the timer, the scenes and the ends.

#include <cstdint>

#include "missions/odd_jobs/PackageRunManager.h"
#include "missions/odd_jobs/PackageRunScenes.h"
#include "script/library/AmbientQuit.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace packagerun {

inline constexpr int32_t kDescriptor = 15;
inline constexpr uint32_t kMissionId = 834;
inline constexpr int32_t kVanModel = 90;
inline constexpr int32_t kTimerLimit = 108000;
// A van made for a player on foot stands here, heading 0.
inline constexpr sFixedVector kDaroradarVanStart{static_cast<int32_t>(-1281.5 * 4096), 590 * 4096, 0};
inline constexpr sFixedVector kOtherVanStart{static_cast<int32_t>(37.5 * 4096), static_cast<int32_t>(1577.5 * 4096), 0};
inline constexpr int32_t kMapTutorialStep = 4;

enum eJobText : uint16_t {
    kTextTimerLabel = 119,
    kTextGo = 134,
    kTextThree = 274,
    kTextTwo = 275,
    kTextOne = 276,
    kTextStart = 1331,
    kTextVanDamaged = 1352,
    kTextNoDelivery = 1353,
    kTextVanLost = 1354,
};

enum eFailKind : int32_t { kFailNone = -1, kFailPlayer = 0, kFailNoDelivery = 1, kFailVan = 2 };

// The end report of a failure.
struct sFailReport {
    uint32_t kind = 0;
    uint32_t textId = 0;
    bool operator==(const sFailReport&) const = default;
};
sFailReport FailReport(int32_t failKind, int32_t playerHealth);

// The medal level a delivery that leaves runs to play earns at once, 0 for
// none. Its time is no best yet: a best time is that of a finished job,
// which the result sequence stores.
int32_t MidJobMedal(int32_t delivered, int32_t level);

class cPackageRun : public cScriptProcess<cPackageRun, 10> {
public:
    cPackageRun() = default;
    cPackageRun(const cPackageRun&) = delete;
    cPackageRun& operator=(const cPackageRun&) = delete;
    ~cPackageRun() override = default;

    // The module's start function.
    void Begin();
    void OnEnterState() override;

    // --- states and callbacks ---
    void Setup();
    void Callback_IntroDone();
    void State_Countdown();
    // The countdown's next step, 30 frames on: the state entered again.
    void CountdownStep();
    void State_StartMission();
    void HideTimer();
    void ShowTimer();
    void UpdateStats();
    void PassMission();
    void FailDeliver();
    void HitCar();
    void FailCourier();
    void FailGeneric();
    void State_Failed();
    // The van lost: the failure 30 frames on.
    void State_FailedStep();
    void Cleanup();
    void State_Passed();
    void WaitForSave();
    // The pass reported 30 frames on, through a state entry.
    void EndMissionStep();
    void EndMission();

    cCutscene_Intro intro;
    cCutscene_Outro outro;
    int32_t activity = 0;
    int32_t countdown = 3;
    cOddjobManager manager;
    Vehicle van;
    ModelRequest vanModel;
    uint8_t damageWarned = 0;
    HudCounter timer;
    int32_t timerLimit = kTimerLimit;
    int32_t totalSeconds = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    cAmbientQuit quitWatch;
    int32_t failKind = kFailNone;

private:
    // Once per job: what the job set on the player and the world back.
    bool cleanedUp = false;
};

// The module of descriptor 15.
Script& PackageRunModule();

}  // namespace packagerun

// Puts the package run's module into its row of the module table.
void RegisterPackageRunModule();
