// The results of a finished time-trial run: its lines, the course's
// records, the medal and its money, the module's completion and the save.

#include <algorithm>
#include <array>

#include "engine/core/ProgressRecord.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/time_trials/TTRace.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace timetrial {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kFadeFrames = 10;
constexpr int32_t kColour = 783;
constexpr int32_t kPromptMode = 2;
constexpr int32_t kPromptIcon = 88;
constexpr int32_t kMessageFrames = 90;
constexpr int32_t kUnlockFrames = 180;
constexpr int32_t kLinesFrames = 115;
constexpr int32_t kTitlesFrames = 15;
constexpr int32_t kSaveFrames = 60;
constexpr int32_t kIconCentreX = 508;
constexpr int32_t kIconSpacing = 24;
constexpr int32_t kIconY = 90;
constexpr int32_t kIconLayer = 4;

constexpr uint16_t kTextBronzeTime = 1337;
constexpr uint16_t kTextBestTime = 1338;
constexpr uint16_t kTextNextUnlocked = 1346;
constexpr uint16_t kTextTitle = 1347;
constexpr uint16_t kTextCompletedLine = 1348;
constexpr uint16_t kTextMedalKept = 1349;
constexpr uint16_t kTextNoNewBest = 1350;
constexpr uint16_t kTextLapRecord = 1351;
constexpr uint16_t kTextNewBest = 1352;
constexpr uint16_t kTextGold = 1353;
constexpr uint16_t kTextSilver = 1354;
constexpr uint16_t kTextBronze = 1355;
constexpr uint16_t kTextMissedBronze = 1356;
constexpr uint16_t kTextRunQualified = 1368;
constexpr uint16_t kTextCompletedTitle = 1373;
constexpr uint16_t kTextRunMissed = 1374;

// Indexed by medal level from none to gold, and cumulative: each entry is what the level is worth
// in total, so an upgrade pays only the difference.
constexpr std::array<int32_t, 4> kMedalValues{0, 100, 150, 250};
// Entry 0 is a filler that keeps the index equal to the level. ShowMedalIcon turns level 0 away
// before it reads the array.
constexpr std::array<int32_t, 4> kMedalFrames{0, 82, 84, 83};

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Zero and below mean no time, and kTimeLimit itself does not count as one either.
bool IsStoredTime(int32_t frames) { return frames >= 1 && frames <= kTimeLimit - 1; }

// Minutes mod 10, tens and units of the seconds: how a medal message gives
// a time.
std::array<int32_t, 3> ShortDigits(int32_t frames) {
    const std::array<int32_t, 5> digits = TimeDigits(frames);
    return {digits[0], digits[1], digits[2]};
}

void ClearObjectives() {
    ClearAllObjectives();
    ::ClearObjective();
}

}  // namespace

int32_t MedalMoney(int32_t oldLevel, int32_t newLevel) {
    // The clamp keeps an out-of-range level from indexing past the four values.
    const auto value = [](int32_t level) { return kMedalValues[static_cast<size_t>(std::clamp(level, 0, 3))]; };
    // Pays the step between the levels: silver to gold gives 250 - 150 = 100, none to gold the
    // whole 250. A drop in level would come out negative and is held at 0.
    return std::max(0, value(newLevel) - value(oldLevel));
}

// Each course has its own activity number, counted up from the module's base. Without a timing
// object this falls back to the first course.
uint32_t cTTRaceResults::Activity() const {
    return static_cast<uint32_t>(CourseTable().activityBase + (timing != nullptr ? timing->courseIndex : 0));
}

// Resets the flags and amounts that the scenes read later, since the same object can show more
// than one run. The record pointer leads into the course table, so UpdateRecords changes the table
// in place.
void cTTRaceResults::Start(const sCallbackHandle& start, const sCallbackHandle& done) {
    ClearCallbacks();
    startHandle = start;
    doneHandle = done;
    changed = false;
    money = 0;
    medalLevel = 0;
    newLapRecord = false;
    newBestTotal = false;
    qualified = false;
    nextUnlocked = false;
    moduleCompleted = false;
    record = timing != nullptr ? CourseTable().Record(timing->courseIndex) : nullptr;

    TakePlayerControl(0, 0);
    TouchControlLayer::EnterScriptMode(kPromptMode, kPromptIcon);
    // A false result stops the sequence here, before the fade that would lead to the first scene
    // is asked for.
    if (!startHandle.FireAndCheckHolder()) return;
    ClearObjectives();
    SetHudOverlayPartVisible(0, 0);
    SetHudOverlayPartVisible(1, 0);
    // The first scene is entered from the fade's callback, so its texts are set up once the screen
    // is black.
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene1Start)),
            true, true);
}

void cTTRaceResults::Event_Scene1Start() { SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_Scene1)); }

// Shows the time to beat and the run's own time, then updates the records. The lines are composed
// first because UpdateRecords may overwrite bestTotal, and the run would then be compared with
// itself.
void cTTRaceResults::State_Scene1() {
    ClearObjectives();
    title.CleanupText();
    title.Show(15, kTextTitle, 90, cAnimatedText::kPlainText, 0, kColour, 3);

    const int32_t run = timing != nullptr ? timing->totalTime : -1;
    const int32_t best = record != nullptr ? record->bestTotal : 0;
    const int32_t bronze = record != nullptr ? record->bronze : -1;
    // A stored best is shown only if it also reaches bronze, as UpdateRecords stores slower times
    // too. With bronze at 3000, a best of 2800 is shown, while a best of 3200 gives way to the
    // bronze time.
    if (record != nullptr && IsStoredTime(best) && best <= bronze) {
        recordLine.StartFormatted(35, kTextBestTime, 130, TimeDigits(best), kColour, 0);
    } else {
        recordLine.StartFormatted(35, kTextBronzeTime, 130, TimeDigits(bronze), kColour, 0);
    }
    // Strictly less, so a run that equals the stored best is not beaten. With bronze at 3000 and a
    // best of 2500, a run of 2500 reads as qualified and one of 2600 as missed.
    const bool beaten = IsStoredTime(best) && best < run;
    const uint16_t runText = record != nullptr && run <= bronze && !beaten ? kTextRunQualified : kTextRunMissed;
    runLine.StartFormatted(55, runText, 150, TimeDigits(run), kColour, 0);

    UpdateRecords();
    // Skipping passes over the messages of the second scene but not the award, which is made in
    // the third. The records have already been updated by now.
    OnPadButton(GetPad(kPlayer), kSkipButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene3)));
    WaitFrames(kLinesFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene2)));
}

// Brings the course's record up to date and sets the flags that the later scenes turn into
// messages. True means the run reached bronze, even if a better time was already stored.
bool cTTRaceResults::UpdateRecords() {
    if (record == nullptr || timing == nullptr) return false;
    const int32_t run = timing->totalTime;
    const int32_t lap = timing->bestLap;
    // A stored lap gives way only to a faster one: against 900, a lap of 880 replaces it, while
    // 900 or 920 leaves it alone.
    if (!(record->bestLap >= 1 && lap > record->bestLap) &&
        (record->bestLap < 1 || (lap >= 1 && lap < record->bestLap))) {
        record->bestLap = lap;
        newLapRecord = true;
        changed = true;
    }
    // A tie does not count as beaten, so equalling the stored total goes on below as a new best.
    const bool storedBeatsRun = record->bestTotal >= 1 && record->bestTotal < run;
    // A run slower than bronze can still become the stored best when nothing better is there, but
    // it returns before it can qualify, unlock a course or complete the module.
    if (run > record->bronze) {
        if (!storedBeatsRun) {
            record->bestTotal = run;
            changed = true;
        }
        return false;
    }
    qualified = true;
    // The run qualifies but sets no best. The stored time is then under bronze as well, so the
    // unlocking below is passed over.
    if (storedBeatsRun) return true;
    record->bestTotal = run;
    newBestTotal = true;
    sTTCourseTable& table = CourseTable();
    // Once allComplete is set, neither an unlock nor the completion titles can come up again.
    if (table.allComplete == 0) {
        const int32_t next = timing->courseIndex + 1;
        // Reaching bronze on the last course completes the module: with three courses, index 2
        // gives next = 3. From index 0 or 1 the following course is opened instead, if it is still
        // locked.
        if (next >= table.courseCount) {
            moduleCompleted = true;
            table.allComplete = 1;
        } else if (sTTCourseRecord* following = table.Record(next); following != nullptr && following->unlocked == 0) {
            following->unlocked = 1;
            nextUnlocked = true;
        }
    }
    changed = true;
    return true;
}

void cTTRaceResults::Event_Scene2() { SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_Scene2)); }

// Adds up wait as the messages are printed, so that the next step comes after the last of them. A
// lap record, a new best and an unlock together take 90 + 180 = 270 frames.
void cTTRaceResults::State_Scene2() {
    int32_t wait = 0;
    if (newLapRecord) {
        PrintObjective(kTextLapRecord, kMessageFrames, false);
        wait = kMessageFrames;
    }
    if (!qualified) {
        // No bronze now and no medal from before: the bronze time is shown as the target and the
        // sequence goes straight to the exit, since there is nothing to award.
        if (GetActivityMedalLevel(Activity()) == 0) {
            const int32_t bronze = record != nullptr ? record->bronze : -1;
            PrintObjectiveFormatted(kTextMissedBronze, ShortDigits(bronze),
                                    PackObjective(kMessageFrames, false, false));
            wait += kMessageFrames;
            WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_FadeOutAndExit)));
            return;
        }
        // A medal won earlier stays. The code carries on to the next message, which reads as no
        // new best because newBestTotal is set only for a qualified run.
        PrintObjective(kTextMedalKept, kMessageFrames, false);
        wait += kMessageFrames;
    }
    PrintObjective(newBestTotal ? kTextNewBest : kTextNoNewBest, kMessageFrames, false);
    if (nextUnlocked) {
        PrintObjective(kTextNextUnlocked, kMessageFrames, false);
        // The longer wait covers two messages of 90 frames, the best time and the unlock.
        wait += kUnlockFrames;
    } else {
        wait += kMessageFrames;
    }
    OnPadButton(GetPad(kPlayer), kSkipButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene3)));
    WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene3)));
}

void cTTRaceResults::Event_Scene3() { SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_Scene3)); }

// Awards the medal and names it along with the money. Without a new medal it goes directly to the
// exit, where any changed record is still saved.
void cTTRaceResults::State_Scene3() {
    ClearObjectives();
    if (!AwardMedal()) {
        SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_FadeOutAndExit));
        return;
    }
    const uint64_t shown = PackObjective(kMessageFrames, false, false);
    if (medalLevel == 1) {
        // A lesser medal's message also gives the time for the next one. A first bronze with
        // silver at 1:35 passes {100, 1, 3, 5}.
        const std::array<int32_t, 3> t = ShortDigits(record->silver);
        PrintObjectiveFormatted(kTextBronze, std::array<int32_t, 4>{money, t[0], t[1], t[2]}, shown);
    } else if (medalLevel == 2) {
        const std::array<int32_t, 3> t = ShortDigits(record->gold);
        PrintObjectiveFormatted(kTextSilver, std::array<int32_t, 4>{money, t[0], t[1], t[2]}, shown);
    } else {
        PrintObjectiveFormatted(kTextGold, std::array<int32_t, 1>{money}, shown);
    }
    WaitFrames(kMessageFrames, moduleCompleted
                                   ? MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene4))
                                   : MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_FadeOutAndExit)));
}

// Tries gold first, then silver, then bronze, and takes a medal only above the level already held.
// With silver held, a gold time pays 100, while another silver time falls through to false.
bool cTTRaceResults::AwardMedal() {
    if (record == nullptr || timing == nullptr) return false;
    const uint32_t activity = Activity();
    const int32_t level = GetActivityMedalLevel(activity);
    const int32_t run = timing->totalTime;
    int32_t awarded = 0;
    if (run <= record->gold && level < 3) {
        awarded = 3;
    } else if (run <= record->silver && level < 2) {
        awarded = 2;
    } else if (run <= record->bronze && level == 0) {
        awarded = 1;
    } else {
        return false;
    }
    money = MedalMoney(level, awarded);
    Player().AddMoney(money);
    AddActivityEarnings(money);
    AwardActivityMedal(activity, awarded);
    medalLevel = awarded;
    changed = true;
    return true;
}

void cTTRaceResults::Event_Scene4() { SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_Scene4)); }

void cTTRaceResults::State_Scene4() {
    ClearObjectives();
    StopTexts();
    secondTitle.Show(15, kTextCompletedTitle, 45, cAnimatedText::kPlainText, 0, kColour, 5);
    // The line's height on screen follows the title's, so a taller title pushes it down: a text
    // height of 2 gives 8 * 2 + 47 = 63, against the title's 45.
    title.Show(35, kTextCompletedLine, 8 * GetTextHeight(5, kTextCompletedTitle) + 47, cAnimatedText::kPlainText, 0,
               kColour, 0);
    OnPadButton(GetPad(kPlayer), kSkipButton,
                MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_FadeOutAndExit)));
    WaitFrames(kTitlesFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Scene5)));
}

void cTTRaceResults::Event_Scene5() { SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_Scene5)); }

void cTTRaceResults::State_Scene5() {
    const int32_t courses = CourseTable().courseCount;
    for (int32_t i = 0; i < courses; ++i) {
        // Starts half a spacing per course left of the centre, which keeps the row balanced for
        // any count. Three courses stand at 472, 496 and 520.
        ShowMedalIcon(i, kIconCentreX - 12 * courses + kIconSpacing * i, kIconY);
    }
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_FadeOutAndExit));
    OnPadButton(GetPad(kPlayer), kSkipButton, out);
    WaitFrames(kMessageFrames, out);
}

void cTTRaceResults::ShowMedalIcon(int32_t course, int32_t x, int32_t y) {
    if (course < 0 || course >= kIcons) return;
    Sprite& icon = icons[static_cast<size_t>(course)];
    // The old sprite goes before the later checks, so a slot whose course has no medal ends up
    // empty instead of keeping an earlier icon.
    DeleteSprite(icon);
    if (course >= CourseTable().courseCount) return;
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(CourseTable().activityBase + course));
    if (level < 1 || level > 3) return;
    icon = CreateSpriteFromSet(kMedalFrames[static_cast<size_t>(level)], x, y, 0);
    icon.SetLayer(kIconLayer);
    icon.SetFlags(0);
}

void cTTRaceResults::Event_FadeOutAndExit() {
    SetState(MVK_SCRIPT_FN(timetrial::cTTRaceResults::State_FadeOutAndExit));
}

void cTTRaceResults::State_FadeOutAndExit() {
    FreezePlayer();
    // With no record, unlock or medal changed there is nothing to store, so the save and its wait
    // are skipped.
    if (!changed) {
        Event_FadeOutCleanup();
        return;
    }
    ClearObjectives();
    StopTexts();
    DeleteIcons();
    const sTTCourseTable& table = CourseTable();
    // A module index of -1 has no place in the progress record; the autosave below is requested
    // all the same.
    if (table.moduleIndex != -1) {
        const auto module = static_cast<uint32_t>(table.moduleIndex);
        cProgressRecord::SetTimeTrialValue(module, table.allComplete);
        for (int32_t i = 0; i < table.courseCount; ++i) {
            const sTTCourseRecord& course = table.records[static_cast<size_t>(i)];
            cProgressRecord::SetTimeTrialCourse(module, static_cast<uint32_t>(i), course.unlocked,
                                                static_cast<uint16_t>(std::clamp(course.bestLap, 0, 0xFFFF)),
                                                static_cast<uint16_t>(std::clamp(course.bestTotal, 0, 0xFFFF)));
        }
    }
    // Comes after the copying loop, so that the save holds the new values.
    RequestAutosave();
    WaitFrames(kSaveFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_FadeOutCleanup)));
}

void cTTRaceResults::Event_FadeOutCleanup() {
    ClearCallbacks();
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceResults::Event_Cleanup));
    // Start faded the screen out and no scene here fades it in again, so as a rule this goes
    // straight to the cleanup.
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Event_Cleanup();
        return;
    }
    FadeOut(GetPlayer(kPlayer), kFadeFrames, cleanup, true, true);
}

// Gives back what Start took: the two HUD parts, the touch layer and the player's control.
// doneHandle fires last, so its receiver starts with all of that returned.
void cTTRaceResults::Event_Cleanup() {
    ClearCallbacks();
    ClearObjectives();
    StopTexts();
    SetHudOverlayPartVisible(0, 1);
    SetHudOverlayPartVisible(1, 1);
    DeleteIcons();
    TouchControlLayer::LeaveScriptMode();
    ReleasePlayer();
    doneHandle.Fire();
}

void cTTRaceResults::StopTexts() {
    for (cAnimatedText* text : {&secondTitle, &title, &recordLine, &runLine}) text->CleanupText();
}

void cTTRaceResults::DeleteIcons() {
    for (Sprite& icon : icons) DeleteSprite(icon);
}

}  // namespace timetrial
