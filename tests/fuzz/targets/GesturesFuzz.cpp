// "gestures.tpl": loaded as a touch mini-game loads it, then a stroke is
// drawn and judged against every name of the file and one it lacks.

#include <algorithm>
#include <vector>

#include "engine/foundation/GestureRecogniser.h"
#include "gui/controls/TouchState.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/gui/controls/FingerFeed.h"

namespace {

constexpr const char* kFile = "gestures.tpl";
// Judging costs a pass over every template of each candidate.
constexpr uint32_t kMaxCandidates = 8;

void Touch(int32_t x, int32_t y, bool down) {
    if (down) {
        FingerFeed::Touch(x, y);
    } else {
        FingerFeed::Lift();
    }
    UpdateGestureRecognizer();
}

void Run(tFuzzInput input) {
    cTouchStateFinger finger;
    const cSeamRegistration<iStrokeFinger> fingerRegistration(finger);
    InstallArchiveFile(kFile, input);
    cGestureRecogniser& recogniser = GestureRecogniser();
    {
        const cFuzzTrace trace;
        LoadGestureTemplates(kFile);
        if (!recogniser.HasTemplates()) trace.ExpectNamed(kFile, "LoadGestureTemplates");
    }
    std::vector<const char*> candidates = {"NO SUCH NAME"};
    for (uint32_t i = 0; i < std::min(recogniser.GetNameCount(), kMaxCandidates); ++i) {
        candidates.push_back(recogniser.GetName(i));
    }
    SetGestureNames(candidates.data(), static_cast<uint32_t>(candidates.size()));
    SetGestureArea(0, 0, 1024, 768);
    StartGestureRecording(1);
    // A zigzag: every point far enough from the last to be recorded.
    Touch(100, 100, true);
    for (int32_t i = 0; i < 12; ++i) Touch(100 + 30 * i, i % 2 == 0 ? 100 : 160, true);
    Touch(0, 0, false);
    StopGestureRecording();
    ClearGestureNames();
    UnloadGestureTemplates();
    TouchState().Reset();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("gestures", {kFile}); }

const sFuzzTarget kTarget = {"gestures", "the gesture templates (gestures.tpl)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
