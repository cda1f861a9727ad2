/*
 * Draws a rampage's running display and settles its score while it runs. Start takes the
 * definition, the score record and the time-over handle; Update then keeps itself going with
 * one-frame waits, rebuilding texts whose value is out of date, writing the best score, awarding
 * medals and moving the kill pop-ups. The chain, bonus and multi-kill texts are state machines
 * with waits of their own, so they move apart from the main Update and Reset has to stop them as
 * well. The value and place kept in a text slot are what the animations and the change tests work
 * from, not the text on the screen.
 */
#include "missions/rampages/RampageHUD.h"

#include <array>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "gui/pda/DeviceIdiom.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/WorldProbes.h"

namespace rampage {

namespace {

constexpr int32_t kTextScore = 1332;
constexpr int32_t kTextPoints = 1333;
constexpr int32_t kTextGold = 1334;
constexpr int32_t kTextSilver = 1335;
constexpr int32_t kTextBronze = 1336;
constexpr int32_t kTextToBeat = 1337;
constexpr int32_t kTextMultiCount = 1339;
constexpr int32_t kTextChainEndFirst = 1342;
constexpr int32_t kTextChainEndLongest = 1349;
constexpr int32_t kTextMultiTitle = 1355;
constexpr int32_t kTextChainCounter = 1356;
constexpr int32_t kTextTimer = 119;

constexpr int32_t kTimerKind = 2;
constexpr int32_t kLineWidth = 1024;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr float kHudTextScale = 1.5f;
constexpr float kNormalTextScale = 1.0f;
constexpr int32_t kSlideStep = 12;
// Holds and pop-ups end on a test of Now() > deadline, so 30 here means the state changes on the
// 31st frame after the deadline was set.
constexpr int32_t kHoldFrames = 30;
constexpr int32_t kPopupFrames = 30;
constexpr int32_t kLineSwitchFrames = 90;
constexpr int32_t kScoreTextTop = 160;
constexpr int32_t kMultiX = 264;
constexpr int32_t kMultiTitleY = 100;
constexpr int32_t kMultiCountY = 138;
constexpr int32_t kMultiInset = 256;
constexpr int32_t kMultiGone = 265;

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

int32_t ByDevice(int32_t phone, int32_t tablet) { return IsPhoneDevice() ? phone : tablet; }

void PlayHudSound() { PlaySound(kHudSound, 127, 3, false, 0, 63); }

constexpr int32_t kHudMargin = 20;

}  // namespace

// The margin taken off here is put back by HudLeftEdge, which therefore equals MissionHudLeftX():
// with that at 20 this gives 0 and HudLeftEdge gives 20.
int32_t RampageHudLeftEdge() { return MissionHudLeftX() - kHudMargin; }

int32_t HudLeftEdge() { return kHudMargin + RampageHudLeftEdge(); }

int32_t ChainRowY() { return ByDevice(284, 244); }

void cRampageHUD::ShowValueText(sRampageText& slot, int32_t textId, int32_t x, int32_t y, int32_t value, int32_t font) {
    // The scale is a shared setting, raised for this one text and put back below; an early return
    // between the two calls would leave later texts enlarged.
    SetTextScaleByDevice(kHudTextScale, kHudTextScale);
    // The old text goes before its reference is overwritten, so the slot holds one text at a time.
    RemoveScriptText(slot.text);
    const std::array<int32_t, 1> values{value};
    slot.text = ShowScriptText(FormatText(static_cast<uint16_t>(textId), values), x, y, font, kLineWidth);
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
    // Update compares this with the live score and rebuilds the line when they differ.
    slot.value = value;
    // The place is kept even when the text table gave nothing to show, so
    // that the animations run their course all the same.
    slot.x = x;
    slot.y = y;
    slot.textId = textId;
}

void cRampageHUD::ShowSlidingText(sRampageText& slot, int32_t textId, int32_t x, int32_t y, int32_t font) {
    SetTextScaleByDevice(kHudTextScale, kHudTextScale);
    RemoveScriptText(slot.text);
    slot.text = ShowCountdownText(static_cast<uint16_t>(textId), x, y, font, kLineWidth);
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
    // No number is shown, so the slot gets the same -1 as an emptied one.
    slot.value = -1;
    slot.x = x;
    slot.y = y;
    slot.textId = textId;
}

void RemoveText(sRampageText& slot) {
    RemoveScriptText(slot.text);
    // The -1 marks the slot as showing nothing, so a score of 0 or more counts as a change and is
    // drawn again.
    slot.value = -1;
}

// ---- the score texts that rise from the chain's row ----

void cRampageHUDScoreText::Show(int32_t shown) {
    // A text already rising is left to finish, and a zero is not shown at all.
    if (shown == 0 || busy != 0) return;
    ClearCallbacks();
    value = shown;
    cRampageHUD::ShowValueText(text, kTextPoints, HudLeftEdge(), ChainRowY(), shown, 3);
    busy = 1;
    Update();
}

void cRampageHUDScoreText::Update() {
    // Runs once from Show and then once a frame. On a phone the text starts at 284 and gets down
    // to 164 in ten steps; the eleventh gives 152, which is past 160, and it is removed. On a
    // tablet it starts at 244 and the seventh step lands on 160 exactly, which also ends it.
    text.y -= kSlideStep;
    if (text.y <= kScoreTextTop) {
        RemoveText(text);
        value = -1;
        busy = 0;
        // Nothing re-arms the wait on this path, and busy is back at 0, so ShowChainEnd can pick
        // this text again.
        ClearCallbacks();
        return;
    }
    text.x = HudLeftEdge();
    text.text.SetPosition(text.x, text.y);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHUDScoreText::Update)));
}

void cRampageHUDScoreText::Reset() {
    ClearCallbacks();
    RemoveText(text);
    value = -1;
    busy = 0;
}

// ---- the chain counter and the chain's end ----

void cRampageHUDChainText::ShowChain(int32_t length) {
    if (length < 2) return;
    // Drops the pending one-frame wait, since the Update below arms a new one; with both alive the
    // text would move two steps a frame.
    ClearCallbacks();
    chainLength = length;
    // A running counter is redrawn with the new length where it stands, so a kill during the slide
    // doesn't send it back to the start. While an end title is on its way neither branch applies:
    // the length is noted and the title carries on.
    if (state == kRunning) {
        cRampageHUD::ShowValueText(text, kTextChainCounter, text.x, text.y, length, 3);
    } else if (state == kIdle) {
        const std::array<int32_t, 1> values{length};
        // Minus the text's width puts its right end at the screen's left border, so it slides in
        // from outside.
        startX = -GetFormattedTextWidth(3, static_cast<uint16_t>(kTextChainCounter), values);
        cRampageHUD::ShowValueText(text, kTextChainCounter, startX, ChainRowY(), length, 3);
        PlayHudSound();
        state = kRunning;
        reachedEdge = 0;
    }
    Update();
}

void cRampageHUDChainText::ShowChainEnd(int32_t length, int32_t chainBonus) {
    // The counter and the end title share one slot, so the counter goes even when the chain is too
    // short to earn a title.
    RemoveText(text);
    if (length < 2) return;
    bonus = chainBonus;
    ClearCallbacks();
    chainLength = length;
    // The title steps up every second kill: lengths 2 and 3 give 1343, 12 and 13 give 1348, and
    // from 14 on it stays at 1349.
    const int32_t title = length > 13 ? kTextChainEndLongest : kTextChainEndFirst + length / 2;
    startX = -GetTextWidth(3, static_cast<uint16_t>(title));
    cRampageHUD::ShowSlidingText(text, title, startX, ChainRowY(), 3);
    state = kSlidingIn;
    PlayHudSound();
    if (chainBonus >= 1) {
        // The first idle score text takes the bonus. With all three still rising the bonus is not
        // shown, but the title appears as usual.
        for (cRampageHUDScoreText& scoreText : scoreTexts) {
            if (scoreText.IsBusy()) continue;
            scoreText.Show(chainBonus);
            break;
        }
    }
    Update();
}

void cRampageHUDChainText::Update() {
    const int32_t edge = HudLeftEdge();
    bool moved = false;
    switch (state) {
        case kRunning:
            // Once at the edge the counter no longer moves, and the test before the wait below
            // lets the loop stop; ShowChain starts it again.
            if (reachedEdge == 0) {
                text.x += kSlideStep;
                if (text.x >= edge) {
                    text.x = edge;
                    reachedEdge = 1;
                }
                moved = true;
            }
            break;
        case kSlidingIn:
            text.x += kSlideStep;
            // The step of 12 rarely lands on the edge itself, so the place is clamped to it: with
            // the edge at 20, a text at 10 goes to 22 and is put back to 20.
            if (text.x >= edge) {
                text.x = edge;
                state = kHolding;
                holdUntil = Now() + kHoldFrames;
            }
            moved = true;
            break;
        case kHolding:
            if (Now() > holdUntil) state = kSlidingOut;
            break;
        case kSlidingOut:
            text.x -= kSlideStep;
            // startX is where the title came in, so it is off the screen again here. Going idle is
            // what lets ShowChain bring in a new counter.
            if (text.x <= startX) {
                chainLength = -1;
                state = kIdle;
                RemoveText(text);
                ClearCallbacks();
                return;
            }
            moved = true;
            break;
        default:
            return;
    }
    if (moved) text.text.SetPosition(text.x, ChainRowY());
    // A counter at the edge waits for the next kill or the chain's end.
    if (state == kRunning && reachedEdge != 0) return;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHUDChainText::Update)));
}

void cRampageHUDChainText::Reset() {
    ClearCallbacks();
    RemoveText(text);
    chainLength = -1;
    state = kIdle;
    for (cRampageHUDScoreText& scoreText : scoreTexts) scoreText.Reset();
}

// ---- the multi-kill title ----

void cRampageHUDMultiText::Show(int32_t shownKills) {
    // A double kill gets no title. A larger one restarts the slide from the right even if an
    // earlier title is still up, because both slots are placed at kMultiX again.
    if (shownKills < 3) return;
    ClearCallbacks();
    kills = shownKills;
    state = kSlidingIn;
    cRampageHUD::ShowSlidingText(title, kTextMultiTitle, kMultiX, kMultiTitleY, 3);
    cRampageHUD::ShowValueText(count, kTextMultiCount, kMultiX, kMultiCountY, shownKills, 0);
    PlayHudSound();
    titleWidth = GetTextWidth(3, static_cast<uint16_t>(kTextMultiTitle));
    Update();
}

void cRampageHUDMultiText::PlaceAt(int32_t x) {
    // The slots' x is the state the next Update starts from, so it has to change together with the
    // texts on the screen.
    title.x = x;
    count.x = x;
    title.text.SetPosition(x, kMultiTitleY);
    count.text.SetPosition(x, kMultiCountY);
}

void cRampageHUDMultiText::Update() {
    int32_t x = title.x;
    switch (state) {
        case kSlidingIn: {
            // A wider title stops further left. With the edge at 20 and a width of 150 the target
            // is 256 - 170 = 86, reached from 264 in 15 steps, the last one clamped.
            const int32_t target = kMultiInset - (HudLeftEdge() + titleWidth);
            x -= kSlideStep;
            if (x <= target) {
                x = target;
                state = kHolding;
                holdUntil = Now() + kHoldFrames;
            }
            break;
        }
        case kHolding:
            if (Now() > holdUntil) state = kSlidingOut;
            break;
        case kSlidingOut:
            x += kSlideStep;
            // The limit is one past the starting 264, so the first step that passes the start
            // removes both texts.
            if (x >= kMultiGone) {
                RemoveText(title);
                RemoveText(count);
                kills = -1;
                state = kIdle;
                ClearCallbacks();
                return;
            }
            break;
        default:
            return;
    }
    PlaceAt(x);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHUDMultiText::Update)));
}

void cRampageHUDMultiText::Reset() {
    ClearCallbacks();
    RemoveText(title);
    RemoveText(count);
    kills = -1;
    state = kIdle;
}

// ---- the HUD ----

void cRampageHUD::Start(sRampageDef* def, sRampageScore* run, const sCallbackHandle& timeOver) {
    ClearCallbacks();
    definition = def;
    score = run;
    timeOverHandle = timeOver;
    // Filled before the timer is created, because the timer is given this field's address rather
    // than a copy.
    timeLeft = kRunFrames;
    const int32_t edge = HudLeftEdge();
    timer.Create(edge, ByDevice(236, 196), kTimerKind, kTextTimer, &timeLeft, nullptr, 0);
    if (timer.Exists()) timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHUD::Event_TimeOver)));
    cRampageHUD::ShowValueText(scoreLine, kTextScore, edge, ByDevice(200, 160), 0, 3);
    cRampageHUD::ShowValueText(bestLine, kTextToBeat, edge, ByDevice(260, 220), definition->scoreToBeat, 0);
    lineToggle = 0;
    Update();
}

void cRampageHUD::ShowBestLine(int32_t textId, int32_t value) {
    cRampageHUD::ShowValueText(bestLine, textId, HudLeftEdge(), ByDevice(260, 220), value, 0);
}

void cRampageHUD::AwardMedals() {
    const auto activity = static_cast<uint32_t>(definition->activity);
    // The level is read once, so one call gives at most one medal, the one next above the level
    // held. A score that jumps past two thresholds takes the second medal on a later frame, once
    // the stored level has gone up.
    const int32_t level = GetActivityMedalLevel(activity);
    int32_t award = 0;
    if (level == 0 && score->score >= definition->bronze) award = 1;
    if (level == 1 && score->score >= definition->silver) award = 2;
    if (level == 2 && score->score >= definition->gold) award = 3;
    if (award == 0) return;
    AwardActivityMedal(activity, award);
    score->medalWon = 1;
    // Added rather than set, so several medals in one run pay out together.
    score->rewardCash += kMedalCash[static_cast<size_t>(award)];
    lineToggle = 0;
    // A deadline already past, with the toggle at 0, makes the SwitchLine call that follows in the
    // same Update turn to the medal line at once instead of after up to 90 frames.
    nextLineSwitch = Now() - 5;
}

void cRampageHUD::SwitchLine() {
    if (Now() <= nextLineSwitch) return;
    nextLineSwitch = Now() + kLineSwitchFrames;
    lineToggle = 1 - lineToggle;
    // Once the old best is beaten the line shows the run's own score as the one to beat.
    const int32_t own = score->beating != 0 ? score->score : definition->scoreToBeat;
    if (lineToggle == 0) {
        ShowBestLine(kTextToBeat, own);
        return;
    }
    switch (GetActivityMedalLevel(static_cast<uint32_t>(definition->activity))) {
        case 0:
            ShowBestLine(kTextBronze, definition->bronze);
            break;
        case 1:
            ShowBestLine(kTextSilver, definition->silver);
            break;
        case 2:
            ShowBestLine(kTextGold, definition->gold);
            break;
        default:
            ShowBestLine(kTextToBeat, own);
            break;
    }
}

void cRampageHUD::Update() {
    if (definition == nullptr || score == nullptr) return;
    if (scoreLine.value != score->score) {
        cRampageHUD::ShowValueText(scoreLine, kTextScore, HudLeftEdge(), ByDevice(200, 160), score->score, 3);
    }
    // Strictly greater: equalling the score to beat does not count as beating it.
    score->beating = score->score > definition->scoreToBeat ? 1 : 0;
    const auto index = static_cast<uint32_t>(definition->index);
    if (cProgressRecord::GetRampageResult(index) < score->score) {
        score->newBest = 1;
        cProgressRecord::SetRampageResult(index, static_cast<uint16_t>(score->score));
    }
    // Applies while the line shows the score to beat; during the medal's turn it would overwrite
    // the threshold.
    if (score->beating != 0 && lineToggle == 0 && bestLine.value != score->score) {
        ShowBestLine(kTextToBeat, score->score);
    }
    AwardMedals();
    SwitchLine();
    for (int32_t slot = 0; slot < kPopupSlots; ++slot) UpdatePopup(slot);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHUD::Update)));
}

void cRampageHUD::Event_TimeOver() {
    // The counter calls every frame it stays expired: the callbacks go
    // after the one call.
    timeOverHandle.Fire();
    // One last pass, so that points from the final frame still reach the record and the medals. It
    // arms a new wait, which is why the callbacks are cleared after it and not before.
    Update();
    ClearCallbacks();
}

int32_t cRampageHUD::FreePopupSlot() const {
    for (int32_t slot = 0; slot < kPopupSlots; ++slot) {
        if (popups[static_cast<size_t>(slot)].free != 0) return slot;
    }
    return -1;
}

void cRampageHUD::ShowKillPopup(int32_t slot, const sFixedVector& position, int32_t points) {
    // Also turns away the -1 that FreePopupSlot returns when all slots are busy.
    if (slot < 0 || slot >= kPopupSlots) return;
    sPopup& popup = popups[static_cast<size_t>(slot)];
    // 4096 is one world unit in this fixed-point format, so the points float one unit above the
    // given position.
    popup.position = {position.x, position.y, position.z + 4096};
    int32_t x = 0;
    int32_t y = 0;
    const bool projected = WorldToScreen(popup.position, x, y);
    // Compared unsigned: a point left of or above the screen is off it too.
    if (!projected || static_cast<uint32_t>(x) > kScreenWidth || static_cast<uint32_t>(y) > kScreenHeight) return;
    // Taken after the screen test, so a kill out of view uses up no slot.
    popup.free = 0;
    cRampageHUD::ShowValueText(popup.text, kTextPoints, x, y, points, 0);
    popup.expiry = Now() + kPopupFrames;
}

void cRampageHUD::UpdatePopup(int32_t slot) {
    sPopup& popup = popups[static_cast<size_t>(slot)];
    if (popup.free != 0) return;
    // Tested before the projection, so a pop-up whose place has left the view still expires and
    // frees its slot.
    if (Now() > popup.expiry) {
        RemoveText(popup.text);
        popup.free = 1;
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (!WorldToScreen(popup.position, x, y)) return;
    if (static_cast<uint32_t>(x) > kScreenWidth || static_cast<uint32_t>(y) > kScreenHeight) return;
    if (!popup.text.text.IsAlive()) return;
    popup.text.x = x;
    popup.text.y = y;
    popup.text.text.SetPosition(x, y);
}

void cRampageHUD::Reset() {
    // Stops this object's own loop; the chain and multi-kill texts hold separate waits and are
    // reset by their own calls. The definition and score pointers stay set, so Update would still
    // work on them if something called it.
    ClearCallbacks();
    chainText.Reset();
    multiText.Reset();
    RemoveText(bestLine);
    RemoveText(scoreLine);
    if (timer.Exists()) {
        timer.SetValue(0);
        timer.Destroy();
    }
    for (sPopup& popup : popups) {
        RemoveText(popup.text);
        popup.free = 1;
    }
}

void cRampageDebugHUD::Clear() {
    ClearCallbacks();
    for (ScriptTextRef& text : texts) RemoveScriptText(text);
}

}  // namespace rampage
