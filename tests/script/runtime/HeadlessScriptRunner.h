#pragma once
// Runs a script module in the headless game on the sample data: the game
// starts with its random streams seeded by the test (or continues from a
// save the game wrote), the module is loaded (a row of the module table or
// a test's own descriptor), and whole game frames run until a named state
// is entered, the module leaves its slot, the probe finds the mission hung,
// or a frame limit passes. After every frame the probe is asked for handles
// held where no wait kind looks. The frames run undrawn unless the test asks
// for drawing (tests/game/FrameDrawing.h).
//
// A frame is the shell's tick as the window runs it (ViewController.h's
// RunShellTick, after the main queues' turn): a movie plays and ends by the
// test clock and fires its callback, touches and the controllers' input go
// in before the game's steps and the input state moves on after them. A
// test that posts touches (HandleTouch) or input events only runs frames.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/FrameDrawing.h"
#include "tests/game/SampleGameSession.h"

class cOverlay;
class Entity;

class cHeadlessScriptRunner {
public:
    enum class eStop : uint8_t { kStateEntered, kModuleLeftSlot, kHung, kFrameLimit, kMissionEnded };
    struct sRun {
        eStop stop = eStop::kFrameLimit;
        int32_t frames = 0;
        // The probe's hang report when hung.
        std::string report;
    };

    explicit cHeadlessScriptRunner(eDrawing drawing = eDrawing::kUndrawn) : mSession(drawing) {}
    // Shuts the game down: the modules stop and their processes go while the
    // test's descriptors live. The sign-in goes back to unanswered: every
    // runner stands for one run of the program.
    ~cHeadlessScriptRunner();
    cHeadlessScriptRunner(const cHeadlessScriptRunner&) = delete;
    cHeadlessScriptRunner& operator=(const cHeadlessScriptRunner&) = delete;

    // Starts (or restarts) the process's game on the sample data and seeds
    // the random streams.
    bool StartGame(uint32_t seed, std::string& error);
    // The same on a view of that many pixels (a game on another size is
    // started anew).
    bool StartGame(uint32_t seed, std::string& error, int32_t viewWidth, int32_t viewHeight);
    // Loads the module into its slot; false when the manager refuses. A
    // descriptor that a mission record points at (a mission's row of the
    // module table, or a test's own in the director's tables) starts
    // through the mission director as the launch command has it start, at
    // once, so that the director takes its end report; a mission's row
    // builds the director's tables first when the world has not built them
    // (without the story start). A row whose module is not built is refused
    // there as in the game.
    bool StartModule(OverlayDescriptor& descriptor);
    // Stops the module and reaps it at once.
    void StopModule();

    sRun RunUntil(std::string_view state, int32_t frameLimit);
    // A mission through the mission director: the launch command for the
    // id, which the director starts at its next update once the mission
    // slot is free. On a new game whose first story mission is not passed,
    // that update would force the first mission in place of the one asked
    // for: the request is then launched at once instead.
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
    // Saves the game into the slot (0 or 1) as the game's own save does,
    // the director's mission records first put into the progress record as
    // its refresh puts them; false when the slot was not written. The
    // runner deletes the slots it wrote as it goes.
    bool SaveGame(int32_t slot);
    // Continues from the slot as the PDA's load does (the level reset, the
    // slot loaded), then runs whole frames until the world has started on
    // the loaded record, as RunUntilWorldStart; -1 when the slot could not
    // be loaded or the world did not start within the limit.
    int32_t RunUntilWorldStartFromSave(int32_t slot, int32_t frameLimit);
    // Fires a listed wait through its kind's injector and runs the frames
    // the injector asks for; false when the kind has no injector or it
    // could not act.
    bool Fire(const sScriptWait& wait);

    // The view the on-screen questions are answered from. Every frame, drawn
    // or not, culls the world against the current player's camera and marks
    // what it finds in view; the answers of a frame come from the frame
    // before. These hold the player's camera where a test wants it for the
    // frames from now on (a static camera, as a script's shot puts one),
    // until ReleaseView puts the follow camera back behind the player. The
    // player's own game camera coming back (his on-foot task asks for it
    // when it starts again) finds the held view put back before the next
    // frame; a camera of the mission's own (a scene's) takes over from it.
    // Held at `from` looking at `at`:
    void HoldView(const sFixedVector& from, const sFixedVector& at);
    // The point in view: the camera held a little above it and off it to
    // the south, looking at it. Out of view: held there looking up at the
    // sky, so that nothing on the ground about the point (nor the point
    // itself) is in view. The answers follow once kViewFrames have run: one
    // in which the player's own camera may still come back once (the held
    // view goes in again after it), one that culls by the held view and
    // marks what it sees, and the one whose step reads the marks.
    static constexpr int32_t kViewFrames = 3;
    void AimView(const sFixedVector& point, bool inView);
    // AimView and the frames that carry the answer.
    void ViewPoint(const sFixedVector& point, bool inView);
    // The same about where the entity stands; in view, the camera turns
    // after it as it moves.
    void ViewEntity(const Entity& entity, bool inView);
    void ReleaseView();
    // Whether a sphere of the radius about the point is in the current
    // player camera's view, by the cull the frame uses.
    static bool IsInView(const sFixedVector& point, int32_t radius);

    // One line per process and frame where the probe found unknown holders.
    const std::vector<std::string>& UnknownHolders() const { return mUnknownHolders; }
    cSampleGameSession& Session() { return mSession; }

private:
    void RunFrame();
    // The launch command and, without waiting for the director's update,
    // the launch of what it left pending.
    static void LaunchAtOnce(uint32_t missionId);

    // The held view, put in again when the player's game camera took over.
    struct sHeldView {
        bool held = false;
        sFixedVector from{};
        sFixedVector at{};
        cWeakRef target;
    };
    void InstallView();
    void KeepView();

    cSampleGameSession mSession;
    sHeldView mView;
    OverlayDescriptor* mDescriptor = nullptr;
    const cOverlay* mModule = nullptr;
    std::vector<std::string> mUnknownHolders;
    std::vector<int32_t> mWrittenSlots;
};

// Puts a built module in a row for the test, kept there through the games
// the test starts, and what the row held back after it.
class cRowModule {
public:
    cRowModule(int32_t row, cOverlay& module) : mRow(row), mPlaceholder(GetOverlayDescriptor(row)->module) {
        RegisterOverlayModule(row, module);
        HoldTestRow(row, module);
    }
    ~cRowModule() {
        ReleaseTestRow(mRow);
        RegisterOverlayModule(mRow, *mPlaceholder);
    }
    cRowModule(const cRowModule&) = delete;
    cRowModule& operator=(const cRowModule&) = delete;

private:
    int32_t mRow;
    cOverlay* mPlaceholder;
};
