/*
 * Plays the scene before the countdown and the scene after a won job, and holds the rules that
 * turn deliveries and time into a medal and a record. The intro is driven by sequence events:
 * Start registers them, State_RunBuddy sends the partner to the van, and State_EndCutscene reports
 * to the job before a delayed Cleanup. The result scene goes from State_CheckRecord through time
 * and medal to State_EndCutscene. Its fields are inputs that must be filled in first, and medal
 * and best time are stored only in State_ShowMedal.
 */
#include "missions/odd_jobs/PackageRunScenes.h"

#include <algorithm>

#include "engine/core/ProgressRecord.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace packagerun {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kDaroradar = 31;
constexpr int32_t kDaroradarIsland = 2;
constexpr int32_t kOtherActivityId = 32;
// The progress record's single values of the package runs: one best time
// per slot.
constexpr uint32_t kBestTimeValue = 11;
constexpr int32_t kBestTimeSlots = 2;

constexpr uint8_t kSequenceMode = 90;
constexpr int32_t kPlayedEvent = 0;
constexpr int32_t kEndedEvent = 27;
constexpr int32_t kSkippedEvent = 28;
constexpr int32_t kSceneStyle = 7;
constexpr uint16_t kDaroradarHeading = 1328;
constexpr uint16_t kOtherHeading = 1327;
constexpr int32_t kCleanupFrames = 30;
constexpr int32_t kSeatOne = 1;
// Positions are 4.12 and the cast cuts towards zero: -1262.37 * 4096 is -5170667.52 and becomes
// -5170667.
constexpr sFixedVector kDaroradarPartner{static_cast<int32_t>(-1262.37 * 4096), static_cast<int32_t>(590.29 * 4096), 0};
constexpr int32_t kDaroradarPartnerHeading = 270;
constexpr sFixedVector kOtherPartner{static_cast<int32_t>(55.32 * 4096), static_cast<int32_t>(1567.78 * 4096), 0};
constexpr int32_t kOtherPartnerHeading = 0;

constexpr int32_t kStepFrames = 210;
constexpr int32_t kLongStepFrames = 420;
constexpr int32_t kFadeFrames = 15;

void Show(uint16_t id, bool clear) { PrintObjective(id, kStepFrames, clear, true); }

}  // namespace

int32_t ActivityForIsland(int32_t island) { return island == kDaroradarIsland ? kDaroradar : kOtherActivityId; }
int32_t BestTimeSlot(int32_t activity) { return activity == kDaroradar ? 0 : 1; }
int32_t MedalForDeliveries(int32_t delivered) { return delivered >= 3 && delivered <= 5 ? delivered - 2 : 0; }

bool IsRecord(int32_t oldLevel, int32_t newLevel, int32_t seconds, int32_t best) {
    // A lower level does not replace a stored time, however fast: old level 3, new level 2 and 100
    // seconds against 400 is no record. With nothing stored any result counts, even one without a
    // medal.
    return oldLevel < newLevel || best <= 0 || (oldLevel == newLevel && seconds < best);
}

int32_t GetActivityBestTime(int32_t slot) {
    if (slot < 0 || slot >= kBestTimeSlots) return 0;
    return cProgressRecord::GetSingleValue(kBestTimeValue + static_cast<uint32_t>(slot));
}

void SetActivityBestTime(int32_t slot, int32_t seconds) {
    if (slot < 0 || slot >= kBestTimeSlots || seconds < 0) return;
    // The record takes 16 bits, so the time is capped before the cast: 70000 seconds is stored as
    // 65535, where the bare cast would leave 4464.
    cProgressRecord::SetSingleValue(kBestTimeValue + static_cast<uint32_t>(slot),
                                    static_cast<uint16_t>(std::min(seconds, 0xFFFF)));
}

// --- the intro ---

void cCutscene_Intro::Start(int32_t activityId, const Vehicle& jobVan, const sCallbackHandle& onDone) {
    TakePlayerControl(1, 0);
    activity = activityId;
    van.Reset();
    van.Assign(jobVan);
    done = onDone;
    buddy.Reset();
    buddy = creation::CreatePedDefault(kIntroPartnerModel, kPlayer);
    const bool daroradar = activity == kDaroradar;
    slot = LoadSequence(daroradar ? "CSS_PackageRun_Daroradar.seq" : "CSS_PackageRun_Other.seq", kSequenceMode);
    if (buddy.IsValid()) {
        buddy.SetPosition(daroradar ? kDaroradarPartner : kOtherPartner, 1);
        buddy.SetHeading(daroradar ? kDaroradarPartnerHeading : kOtherPartnerHeading);
        // The scene holds him still until its first event sends him off.
        buddy.SetUpdateFlag(false);
    }
    // The handlers are registered before PlaySequence, so that no event of the scene comes without
    // one.
    SetSequenceCallback(slot, kPlayedEvent, SeqMakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Intro::State_RunBuddy)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Intro::State_EndCutscene));
    SetSequenceCallback(slot, kEndedEvent, end);
    SetSequenceCallback(slot, kSkippedEvent, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, daroradar ? kDaroradarHeading : kOtherHeading, kSceneStyle, true, false, true, true);
}

void cCutscene_Intro::State_RunBuddy() {
    if (!buddy.IsValid() || !buddy.IsAlive()) return;
    buddy.SetUpdateFlag(true);
    buddy.EnterVehicle(van, kSeatOne, true, true, 0, 1);
}

void cCutscene_Intro::State_EndCutscene() {
    // The job's countdown starts now; what is left of the scene goes a
    // second later.
    // 27 and 28 may both come (a file that holds them besides the end the
    // player gives): the job hears the end once.
    if (!done.IsLive()) return;
    // On a false result the function leaves without touching this object again, not even to clear
    // done. Otherwise done is cleared at once, so that a second end event stops at the check
    // above.
    if (!done.FireAndCheckHolder()) return;
    done.Clear();
    ClearCallbacks();
    WaitFrames(kCleanupFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Intro::Cleanup)));
}

void cCutscene_Intro::Cleanup() {
    ClearCallbacks();
    buddy.Delete(0);
    buddy.Reset();
    van.Reset();
}

// --- the result sequence ---

void cCutscene_Outro::WaitOrSkip(int32_t frames, const sCallbackHandle& next) {
    WaitFrames(frames, next);
    OnPadButton(GetPad(kPlayer), kSkipButtonA, next);
    OnPadButton(GetPad(kPlayer), kSkipButtonB, next);
}

void cCutscene_Outro::State_CheckRecord() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Outro::State_ShowTime));
    // This only asks and stores nothing, so State_ShowMedal later compares with the same best time
    // and comes to the same answer.
    if (!IsRecord(oldMedalLevel, newMedalLevel, totalSeconds, GetActivityBestTime(bestTimeSlot))) {
        SetState(MVK_SCRIPT_FN(packagerun::cCutscene_Outro::State_ShowTime));
        return;
    }
    Show(kTextRecord, true);
    WaitOrSkip(kStepFrames, next);
}

void cCutscene_Outro::State_ShowTime() {
    // Drops the wait or the buttons left over from the step before; a leftover wait would cut the
    // new step short.
    ClearCallbacks();
    const int32_t values[] = {minutes, seconds};
    PrintObjectiveFormatted(seconds < 10 ? kTextTimeUnderTenSeconds : kTextTime, values,
                            PackObjective(kStepFrames, true, true));
    WaitOrSkip(kStepFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Outro::State_ShowMedal)));
}

void cCutscene_Outro::State_ShowMedal() {
    ClearCallbacks();
    switch (newMedalLevel) {
        case 3: Show(kTextGold, true); break;
        case 2:
            Show(kTextSilver, true);
            Show(kTextSilverMore, false);
            break;
        case 1:
            Show(kTextBronze, true);
            Show(kTextBronzeMore, false);
            break;
        default:
            Show(kTextNoMedal, true);
            Show(kTextNoMedalMore, false);
            break;
    }
    const int32_t best = GetActivityBestTime(bestTimeSlot);
    if (oldMedalLevel < newMedalLevel) AwardActivityMedal(static_cast<uint32_t>(activity), newMedalLevel);
    // A better medal brings its own time with it, even a slower one: going from level 2 with 450
    // seconds to level 3 with 500 awards the medal and replaces 450 by 500.
    if (IsRecord(oldMedalLevel, newMedalLevel, totalSeconds, best)) SetActivityBestTime(bestTimeSlot, totalSeconds);
    // Gold has one text of 210 frames; the other levels show a second one without clearing the
    // first, so their step lasts 420.
    WaitOrSkip(newMedalLevel == 3 ? kStepFrames : kLongStepFrames,
               MakeCallback(MVK_SCRIPT_FN(packagerun::cCutscene_Outro::State_EndCutscene)));
}

void cCutscene_Outro::State_EndCutscene() {
    ClearCallbacks();
    ClearAllObjectives();
    TouchControlLayer::LeaveScriptMode();
    RestorePlayerControl(1, 0);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    // done is fired last, so that the job goes on with controls and picture already given back and
    // nothing here runs afterwards.
    done.Fire();
}

}  // namespace packagerun
