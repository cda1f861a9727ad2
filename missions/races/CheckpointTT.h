#pragma once
// The checkpoint course: the player is put into the course's vehicle at
// its start and drives through every checkpoint, in any order, within five
// minutes. The time gives a bronze, silver or gold medal; a new medal pays
// the difference of the reward table and a new best time is stored. Each
// of the seven course modules only hands the engine its data and routes
// its end (CheckpointCourses.h).

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/races/CheckpointBlips.h"
#include "script/library/AmbientQuit.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

namespace races {

inline constexpr const char* kCourseTextTable = "MXB";
inline constexpr int32_t kMaxCheckpoints = 40;
inline constexpr int32_t kFirstCourseActivity = 69;
// The course best times are the progress record's single values from 4.
inline constexpr uint32_t kCourseBestEntry = 4;

// The money a medal level is worth (0 for none).
int32_t CourseReward(int32_t level);
// The medal a time earns against the three limits (all in frames).
int32_t CourseMedal(int32_t frames, int32_t gold, int32_t silver, int32_t bronze);
// The best time stored for a course slot, and storing one.
int32_t GetCourseBestTime(int32_t slot);
void SetCourseBestTime(int32_t slot, int32_t frames);

class cCheckpointTT : public cScriptProcess<cCheckpointTT, 10u> {
public:
    static constexpr int32_t kClockLimit = 9000;
    static constexpr int32_t kOutOfCarSeconds = 30;
    static constexpr int32_t kUpdateFrames = 5;
    static constexpr uint16_t kFailVehicle = 1346;
    static constexpr uint16_t kFailTime = 1347;
    static constexpr uint16_t kFailOnFoot = 1348;
    static constexpr uint16_t kNewBestText = 1345;

    cCheckpointTT() = default;
    cCheckpointTT(const cCheckpointTT&) = delete;
    cCheckpointTT& operator=(const cCheckpointTT&) = delete;

    // Once, by the course module's first state. The points must outlive the
    // run; a list longer than the engine's blips is cut to them.
    void Start(int32_t activity, int32_t vehicleModel, std::span<const sFixedVector> checkpoints,
               const sFixedVector* startPoint, int32_t startHeading, const sCallbackHandle& finished,
               int32_t goldSeconds, int32_t silverSeconds, int32_t bronzeSeconds);
    // Everything the course took or placed goes back; also the quit
    // prompt's handle.
    void Cleanup();
    void OnEnterState() override;
    // A blip was collected.
    void CheckpointCollected();
    // The module's way into the results after a pass (its results-done
    // handle set first).
    void EnterResults() { SetState(MVK_SCRIPT_FN(cCheckpointTT::Results)); }

    void Start_WaitForTitle();
    void SetupTT();
    void Set_SetupTT_Part2();
    void SetupTT_Part2();
    void Set_AllSetup();
    void AllSetup();
    void Set_ReadyToBegin();
    void ReadyToBegin();
    void ClockIn_3();
    void Set_ClockIn_2();
    void ClockIn_2();
    void Set_ClockIn_1();
    void ClockIn_1();
    void Set_ClockIn_Go();
    void ClockIn_Go();
    void BeginRace();
    void StartState();
    void UpdateRace();
    void Set_BeginOutOfCar();
    void Set_OutOfCar();
    void OutOfCar();
    void Set_BackInCar();
    void BackInCar();
    void Fail_VehicleDestroyed();
    void Fail_TookTooLong();
    void Fail_PlayerDeadOrBusted();
    void MissionFailed();
    void Finished();
    void Results();
    void Set_ResultsCanSkip();
    void Results_CanSkip();
    void Results_CheckMedal();
    void Set_EndTheMission();
    void EndTheMissionregardless();

    // The five digits of a time in frames: minutes mod 10, tens and units
    // of seconds, tens and units of hundredths.
    static std::array<int32_t, 5> Digits(int32_t frames);
    // The target text and its time by the stored medal level.
    struct sTarget {
        uint16_t text = 0;
        int32_t frames = 0;
    };
    sTarget TargetByMedal(int32_t storedLevel) const;

    Area startArea;
    int32_t activity = 0;
    int32_t courseSlot = 0;
    uint16_t failText = 0;
    const sFixedVector* checkpoints = nullptr;
    int32_t checkpointCount = 0;
    const sFixedVector* startPoint = nullptr;
    int32_t startHeading = 0;
    std::array<cCheckpointBlips, kMaxCheckpoints> blips;
    int32_t collectedCount = 0;
    uint8_t finishedLatch = 0;
    cHeldCallbackHandle finishedHandle{*this};
    uint8_t passed = 0;
    uint8_t gotMedal = 0;
    int32_t goldTime = 0;
    int32_t silverTime = 0;
    int32_t bronzeTime = 0;
    ModelRequest vehicleModel;
    int32_t outOfCarCountdown = 0;
    HudCounter clock;
    HudCounter target;
    HudCounter counter;
    int32_t clockLimit = 0;
    Vehicle vehicle;
    Marker vehicleMarker;
    uint16_t resultText = 0;
    std::array<int32_t, 5> timeDigits{};
    cAmbientQuit quitPrompt;
    std::array<int32_t, kMaxCheckpoints> distanceOrder{};
    int32_t distanceOrderLength = 0;
    uint8_t courseStarted = 0;
    uint8_t medalChanged = 0;
    cHeldCallbackHandle resultsDone{*this};

    // The target counter's word, which must outlive it.
    int32_t targetValue = 0;
    // The target line's text and digits, shown at the count-in.
    uint16_t targetText = 0;
    std::array<int32_t, 5> targetDigits{};
    // The stored medal level when the course began.
    int32_t storedLevel = 0;
    // The money the finish paid.
    int32_t paid = 0;
    // The player's kept car and where it stood when the course began.
    Vehicle keptCar;
    sFixedVector keptCarAt{};
    int32_t keptCarHeading = 0;

private:
    // Under the latch: false when a finish or failure already won.
    bool TakeLatch();
    void FailWith(uint16_t text);
    void WatchResultsEnd();
    void SwitchAmbient(bool on);
    void RemoveResultTexts();
    bool IsCourseVehicle(const Vehicle& other) const;

    ScriptTextRef mTitle;
    ScriptTextRef mLine;
};

}  // namespace races
