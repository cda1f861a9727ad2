/*
 * Runs the paramedic job's side processes as small state machines driven by frame waits and
 * patient events. The meter counts a number down on a HUD bar and fires its owner's callback one
 * tick after showing zero. The flatline watcher waits a random time, forces a flatline if a
 * patient is aboard, and starts over once that patient is revived. The help processes show their
 * texts on a flatline or after a delay.
 */
#include "missions/odd_jobs/ParamedicHealthMeter.h"

#include "engine/core/RandomInt.h"
#include "missions/main/ContextHelp.h"
#include "missions/odd_jobs/ParamedicTexts.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/PdaScriptCommands.h"

namespace paramedic {

// --- health meter ---

void cHealthMeter::Start(int32_t seconds) {
    // Any tick still pending from an earlier run goes first, or two countdowns would drain the
    // same bar. The value must not be negative, since the count ends only at exactly zero.
    ClearCallbacks();
    value = seconds;
    bar.Destroy();
    bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, seconds, kBarLabel);
    bar.SetValue(value, false);
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cHealthMeter::StartCountdown)));
}

void cHealthMeter::Stop() {
    ClearCallbacks();
    bar.SetVisible(false);
    bar.Destroy();
}

void cHealthMeter::StartCountdown() { SetState(MVK_SCRIPT_FN(paramedic::cHealthMeter::DecrementHealthMeter)); }

void cHealthMeter::DecrementHealthMeter() {
    // Zero is tested before the decrement, so the empty bar stays up for one more tick: Start(2)
    // shows 1 after 30 frames, 0 after 60, and reaches OutOfTime after 90.
    if (value == 0) {
        bar.SetVisible(false);
        bar.Destroy();
        SetState(MVK_SCRIPT_FN(paramedic::cHealthMeter::OutOfTime));
        return;
    }
    --value;
    bar.SetValue(value, false);
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cHealthMeter::SetupDecrementHealthMeter)));
}

void cHealthMeter::SetupDecrementHealthMeter() {
    SetState(MVK_SCRIPT_FN(paramedic::cHealthMeter::DecrementHealthMeter));
}

void cHealthMeter::OutOfTime() { owner.Fire(); }

// --- random flatlines ---

void cRandomFlatline::Setup() {
    if (HasPatient()) {
        // A flatline started any other way re-arms the watcher, so two
        // never stack.
        if (!IsFlatlining()) OnPatientFlatlined(MakeCallback(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Clear)));
        // The upper bound is exclusive, so the wait is 800 to 900 frames with both ends possible.
        WaitFrames(RandomInt(kFirstFrames, kLastFrames + 1),
                   MakeCallback(MVK_SCRIPT_FN(paramedic::cRandomFlatline::RandomFlatline)));
        return;
    }
    WaitFrames(kNoPatientFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Clear)));
}

void cRandomFlatline::RandomFlatline() {
    // Drops the flatline listener set in Setup before forcing one; otherwise the forced flatline
    // would itself trigger Clear and restart the wait before the revival.
    ClearCallbacks();
    if (HasPatient()) {
        if (!IsFlatlining()) ForceFlatline();
        OnPatientRevived(MakeCallback(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Clear)));
        return;
    }
    WaitFrames(kNoPatientFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Clear)));
}

void cRandomFlatline::Clear() { SetState(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Setup)); }

// --- flatline help ---

void cFlatlineHelpText::Arm() { SetState(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::Setup)); }

void cFlatlineHelpText::Setup() {
    OnPatientFlatlined(MakeCallback(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::SetupFlatlineHelpText)));
}

void cFlatlineHelpText::SetupFlatlineHelpText() {
    SetState(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::FlatlineHelpText));
}

void cFlatlineHelpText::FlatlineHelpText() {
    // The long help appears once in this object's life, while the objective below returns with
    // every flatline.
    if (!helpShown) {
        ContextHelp().ShowHelp(kFirstFlatlineHelp, true, kHelpFrames, true);
        helpShown = true;
    }
    ShowObjective(kTextRevive);
    OnPatientRevived(MakeCallback(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::ClearPrints)));
}

void cFlatlineHelpText::ClearPrints() {
    ClearHelp();
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(paramedic::cFlatlineHelpText::Setup));
}

// --- pick-up help ---

void cPickUpPatientHelpText::Arm(int32_t frames) {
    ClearCallbacks();
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(paramedic::cPickUpPatientHelpText::SetupPickUpPatientHelpText)));
}

void cPickUpPatientHelpText::SetupPickUpPatientHelpText() {
    SetState(MVK_SCRIPT_FN(paramedic::cPickUpPatientHelpText::PickUpPatientHelpText));
}

void cPickUpPatientHelpText::PickUpPatientHelpText() { ShowObjective(kTextPickUpHelp); }

}  // namespace paramedic
