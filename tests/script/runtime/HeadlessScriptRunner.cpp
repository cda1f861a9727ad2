#include "tests/script/runtime/HeadlessScriptRunner.h"

#include <cstdlib>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/RandomStreams.h"
#include "missions/main/MainScript.h"
#include "platform/ios/ServicesBridge.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/Overlay.h"
#include "tests/script/runtime/ScriptInjectors.h"

namespace {

constexpr int32_t kViewWidth = 256;
constexpr int32_t kViewHeight = 192;

}  // namespace

// The session shuts the game down as the runner goes, while the test's
// modules and descriptors still live.
cHeadlessScriptRunner::~cHeadlessScriptRunner() { CScriptMain::ResetStartupSignIn(); }

bool cHeadlessScriptRunner::StartGame(uint32_t seed, std::string& error) {
    if (!mSession.Prepare(kViewWidth, kViewHeight, error) || !mSession.Start(error)) return false;
    SeedRandomStreams(seed);
    std::srand(seed);
    RegisterScriptInjectors();
    return true;
}

bool cHeadlessScriptRunner::StartModule(OverlayDescriptor& descriptor) {
    mDescriptor = &descriptor;
    mModule = descriptor.module;
    return GetOverlayManager().Start(descriptor);
}

void cHeadlessScriptRunner::StopModule() {
    if (mDescriptor == nullptr) return;
    GetOverlayManager().RequestStop(*mDescriptor);
    GetOverlayManager().ReapStopped();
}

void cHeadlessScriptRunner::RunFrame() {
    mSession.RunFrames(1);
    for (const cScriptProbe::sUnknownHolder& unknown : ScriptProbe().FindUnknownHolders()) {
        mUnknownHolders.push_back("frame " + std::to_string(ScriptFrameCounter()) + ": #" +
                                  std::to_string(unknown.processId) + " " + unknown.className + " has " +
                                  std::to_string(unknown.count) + " unknown holder(s)");
    }
}

void cHeadlessScriptRunner::RunFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) RunFrame();
}

int32_t cHeadlessScriptRunner::RunUntilWorldStart(int32_t frameLimit) {
    IOS_OnZentrikInitialComplete();
    SetWorldStartRequest(true);
    for (int32_t frames = 1; frames <= frameLimit; ++frames) {
        RunFrame();
        if (gScriptMain.IsWorldStarted()) return frames;
    }
    return -1;
}

cHeadlessScriptRunner::sRun cHeadlessScriptRunner::RunUntil(std::string_view state, int32_t frameLimit) {
    sRun run;
    const cScriptProbe& probe = ScriptProbe();
    while (run.frames < frameLimit) {
        RunFrame();
        ++run.frames;
        if (probe.MissionEntered(state)) {
            run.stop = eStop::kStateEntered;
            return run;
        }
        const int32_t slot = mDescriptor != nullptr ? mDescriptor->managerSlot : OverlayManager::kMissionSlot;
        if (GetOverlayManager().SlotModule(slot) != mModule) {
            run.stop = eStop::kModuleLeftSlot;
            return run;
        }
        cScriptProbe::sHangReport hang = probe.CheckMission();
        if (hang.hung) {
            run.stop = eStop::kHung;
            run.report = std::move(hang.text);
            return run;
        }
    }
    return run;
}

void cHeadlessScriptRunner::RequestMission(uint32_t missionId) { StartMission(missionId); }

cHeadlessScriptRunner::sRun cHeadlessScriptRunner::RunUntilMissionEnd(int32_t frameLimit) {
    sRun run;
    const cScriptProbe& probe = ScriptProbe();
    const size_t reports = probe.MissionEnds().size();
    while (run.frames < frameLimit) {
        RunFrame();
        ++run.frames;
        if (probe.MissionEnds().size() > reports) {
            run.stop = eStop::kMissionEnded;
            return run;
        }
        cScriptProbe::sHangReport hang = probe.CheckMission();
        if (hang.hung) {
            run.stop = eStop::kHung;
            run.report = std::move(hang.text);
            return run;
        }
    }
    return run;
}

bool cHeadlessScriptRunner::Fire(const sScriptWait& wait) {
    const int32_t frames = ScriptProbe().Inject(wait);
    if (frames < 0) return false;
    RunFrames(frames);
    return true;
}
