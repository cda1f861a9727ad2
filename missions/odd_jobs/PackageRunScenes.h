#pragma once
// The package run's two scenes: the intro, in which the partner runs to the
// van before the countdown, and the result sequence after a won job, which
// shows the record, the time and the medal one after another, each step
// skipped by a tap. The rules the result follows (medal by deliveries,
// record, best-time slot) are free functions, so that they can be checked
// without the game.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace packagerun {

inline constexpr int32_t kIntroPartnerModel = 19;
inline constexpr int32_t kSkipButtonA = 42;
inline constexpr int32_t kSkipButtonB = 43;

// Texts of the result sequence.
enum eResultText : uint16_t {
    kTextRecord = 1340,
    kTextTime = 1341,
    kTextTimeUnderTenSeconds = 1342,
    kTextGold = 1343,
    kTextSilver = 1344,
    kTextSilverMore = 1345,
    kTextBronze = 1346,
    kTextBronzeMore = 1347,
    kTextNoMedal = 1348,
    kTextNoMedalMore = 1349,
};

// 31 on island 2, 32 on any other island or none.
int32_t ActivityForIsland(int32_t island);
// 0 for activity 31, 1 for every other id.
int32_t BestTimeSlot(int32_t activity);
// Level 1, 2, 3 for 3, 4, 5 deliveries; 0 otherwise.
int32_t MedalForDeliveries(int32_t delivered);
// A faster time at the same level, any time at a higher level, or a time
// where none is stored.
bool IsRecord(int32_t oldLevel, int32_t newLevel, int32_t seconds, int32_t best);

// The stored best time of the slot in seconds; 0 or less for none.
int32_t GetActivityBestTime(int32_t slot);
void SetActivityBestTime(int32_t slot, int32_t seconds);

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    cCutscene_Intro() = default;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;
    ~cCutscene_Intro() override = default;

    void Start(int32_t activityId, const Vehicle& jobVan, const sCallbackHandle& onDone);

    void State_RunBuddy();
    void State_EndCutscene();
    void Cleanup();

    int32_t slot = kRefusedSlot;
    int32_t activity = 0;
    Ped buddy;
    Vehicle van;
    cHeldCallbackHandle done{*this};
};

class cCutscene_Outro : public cScriptProcess<cCutscene_Outro, 10u> {
public:
    cCutscene_Outro() = default;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;
    ~cCutscene_Outro() override = default;

    void State_CheckRecord();
    void State_ShowTime();
    void State_ShowMedal();
    void State_EndCutscene();

    int32_t activity = 0;
    int32_t bestTimeSlot = 0;
    int32_t totalSeconds = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t newMedalLevel = 0;
    int32_t oldMedalLevel = 0;
    cHeldCallbackHandle done{*this};

private:
    // The step's wait, or a tap of either skip button, goes on to next.
    void WaitOrSkip(int32_t frames, const sCallbackHandle& next);
};

}  // namespace packagerun
