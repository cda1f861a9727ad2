#include "missions/jao/JaoB01Scenes.h"

namespace jaob01 {

// --- the intro -------------------------------------------------------------------

void cIntro::Begin() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cIntro::Finish))); }

void cIntro::Finish() {
    ClearCallbacks();
    jetSkiAnchor.ClearCallbacks();
    boatAnchor.ClearCallbacks();
    bao.Reset();
    jetSki.Reset();
    boat.Reset();
    completion.Fire();
}

// --- the midtro ------------------------------------------------------------------

void cMidtro::Begin() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMidtro::Finish))); }

// The set-up comes while the screen would be dark, then the end.
void cMidtro::Finish() {
    ClearCallbacks();
    setup.Fire();
    completion.Fire();
}

// --- the outro -------------------------------------------------------------------

void cOutro::Begin() {
    baoDone = 0;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cOutro::Finish)));
}

void cOutro::BaoStep() {
    if (baoDone != 0) return;
    baoCallback.Fire();
    baoDone = 1;
}

void cOutro::Finish() {
    ClearCallbacks();
    setup.Fire();
    BaoStep();
    boatAnchor.ClearCallbacks();
    boat.Reset();
    helicopter.Reset();
    completion.Fire();
}

}  // namespace jaob01
