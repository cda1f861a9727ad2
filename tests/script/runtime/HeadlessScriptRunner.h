#pragma once
// Runs a script module in the headless game on the sample data: the game
// starts with its random streams seeded by the test, the module is loaded
// (a row of the module table or a test's own descriptor), and whole game
// frames run until a named state is entered, the module leaves its slot,
// the probe finds the mission hung, or a frame limit passes. After every
// frame the probe is asked for handles held where no wait kind looks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/SampleGameSession.h"

class cOverlay;

class cHeadlessScriptRunner {
public:
    enum class eStop : uint8_t { kStateEntered, kModuleLeftSlot, kHung, kFrameLimit, kMissionEnded };
    struct sRun {
        eStop stop = eStop::kFrameLimit;
        int32_t frames = 0;
        // The probe's hang report when hung.
        std::string report;
    };

    cHeadlessScriptRunner() = default;
    // Shuts the game down: the modules stop and their processes go while the
    // test's descriptors live. The sign-in goes back to unanswered: every
    // runner stands for one run of the program.
    ~cHeadlessScriptRunner();
    cHeadlessScriptRunner(const cHeadlessScriptRunner&) = delete;
    cHeadlessScriptRunner& operator=(const cHeadlessScriptRunner&) = delete;

    // Starts (or restarts) the process's game on the sample data and seeds
    // the random streams.
    bool StartGame(uint32_t seed, std::string& error);
    // Loads the module into its slot; false when the manager refuses.
    bool StartModule(OverlayDescriptor& descriptor);
    // Stops the module and reaps it at once.
    void StopModule();

    sRun RunUntil(std::string_view state, int32_t frameLimit);
    // A mission through the mission director: the launch command for the
    // id, which the director starts at its next update once the mission
    // slot is free (the test's own small table holds the id).
    void RequestMission(uint32_t missionId);
    // Whole frames until the director has received an end report from the
    // running mission (the probe's record of it is the last of
    // ScriptProbe().MissionEnds()), the mission is hung, or the limit
    // passes.
    sRun RunUntilMissionEnd(int32_t frameLimit);
    void RunFrames(int32_t frames);
    // A new game begun as from the PDA's new-game screen: the shell answers
    // the start-up sign-in as the platform does once its screens are done,
    // the world-start request is raised, and whole frames run until the
    // main script has started the world (on its first running frame); the
    // frames run, or -1 past the limit. Left alone, the world waits for the
    // sign-in, and at the first start of a run without a save the auto-save
    // picker holds the scripts until the player picks a slot.
    int32_t RunUntilWorldStart(int32_t frameLimit);
    // Fires a listed wait through its kind's injector and runs the frames
    // the injector asks for; false when the kind has no injector or it
    // could not act.
    bool Fire(const sScriptWait& wait);

    // One line per process and frame where the probe found unknown holders.
    const std::vector<std::string>& UnknownHolders() const { return mUnknownHolders; }
    cSampleGameSession& Session() { return mSession; }

private:
    void RunFrame();

    cSampleGameSession mSession;
    OverlayDescriptor* mDescriptor = nullptr;
    const cOverlay* mModule = nullptr;
    std::vector<std::string> mUnknownHolders;
};
