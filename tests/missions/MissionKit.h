#pragma once
// The mission kit: a mission test is a table of steps from its launch by id
// through the mission director to its pass. From that table the kit runs
// the pass and the runs derived from it, one after the other in the one game
// of the test (a run costs its frames, not a game start):
// - the pass;
// - the player's death, and his arrest, one frame after each state the pass
//   entered, and (where the mission asks for them) at frames inside the
//   pass's longest stretches without a state entry, where the mission goes
//   on through its callbacks;
// - each scene the pass played, tapped, held and with its file missing;
// - the mission's armed waits fired at random (fixed seeds);
// - for a story mission of the replay screen, the pass in replay, chosen
//   there as a player does (first of the derived runs).
// Each run must give the director exactly one end report (the expected
// triple where the test gives one; a pass paid once, never in replay, the
// money picked up on the way aside; in replay the plain pass message in
// its place), never hang, leave no handle where no
// wait kind looks, have no callback refused
// and not stop without a report; once the world refresh after it is done,
// what the launch found holds again (processes, script references, sequence
// slots, HUD bars and counters, markers, GPS, control, scene mode, input
// lock, PDA input, letterbox, HUD parts and mode, the seated player's
// vehicle's siren flag, the path nodes switched off and the spawning
// switches of the world's sectors). A failure names its run and its
// frame (counted from the launch) and carries the probe's listing.
//
// The world is judged at the launch and after the run's end once nothing of
// what is compared has changed for a few frames (a respawn's own scene
// over), with the player put back where the launch found him (in the
// vehicle he sat in while it is still there, else on foot at his spot) and
// a failure's restart offer turned down. The car the player last drove is
// kept for him by the world, and its keeper's hold is not counted; nor are
// the entities and markers the emergency service's ambient events hold as
// the world goes on around the mission, nor the street dealer the dealer
// network sends out, his car and his marker (the settling waits on his
// coming out all the same). Markers count by kind and place;
// the activity places' markers and the safehouses' door and buy markers,
// which show where the player stands, and the safehouses' own markers,
// which show what he owns (a pass may hand one over), are left out. A
// replay is over once its end has started the world again, from the game it
// kept, and the player has backed out of the replay screen it leaves up
// (the HUD back, the game running, its pause free), in play with the kept
// game's money: its world is not compared. A run that goes wrong (a hang, a stop
// without a report, a world that does not settle) gets a report sent in the
// mission's place, so the next run finds the director free.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "tests/game/FrameDrawing.h"
#include "tests/game/WorldState.h"

class cEntity;
class cEventHandler;
class cHeadlessScriptRunner;

enum class eKitStep : uint8_t {
    // Awaits, each up to its limit of frames.
    kAwaitState,      // a process of the mission entered the state named
                      // (value times, when value is above 1)
    kAwaitObjective,  // the objective text of the id is shown
    kAwaitApp,        // the PDA's current app is the id
    kAwaitSceneEvent, // a scene of the mission is playing with the event armed
    // Actions on the player and the game, each at once.
    kTeleport,        // the player onto the point (seated, he stays in his
                      // car: a step whose function moved the car itself
                      // names its point)
    kDriveTo,         // the car he sits in onto the point, he in it
    kVehicleIn,       // a car of the model made beside him, he warped in
    kVehicleOut,      // out of his vehicle beside it
    kDamage,          // damage of the amount
    kKill,
    kBust,
    kTap,             // the pad's skip button
    kHold,            // the pad's hold-skip button
    kMiniGameResult,  // the mini-game on screen ends with the result
    kMail,            // the mail screen reports the mail read
    kCollect,         // the player onto the first pickup the mission waits on
    kFrames,          // that many frames; with a state named, none once a
                      // process of the mission has entered it
    kEnterVehicleAt,  // the player warped into the vehicle nearest the
                      // point (within 10 units of it), his entry heard
    kFireWait,        // the mission's armed wait that calls the member
                      // named in state fires, through its kind's injector
    kVigilanteChoice, // the vigilante computer's screen answered: the
                      // offer of index value taken, or (-1) backed out
    kAct,             // the test's own act on the mission's world (act);
                      // false when it found nothing to act on
    kWantedLevel,     // the player's wanted level set to the value, as
                      // the police set it (0: the record suspended, as
                      // when they lose him)
    kGpsRouteTo,      // a GPS route to the point, as the player sets one
                      // on the PDA's map
    kVehicleSpeed,    // the vehicle he sits in moving along its heading at
                      // value world units a second
    kAwaitAct,        // the test's own condition (act) holds, up to its
                      // limit of frames
    kTakeRestartOffer,// after the mission's one report, a failure: its
                      // restart offer awaited and its line tapped, then the
                      // mission launched again by the offer (each up to
                      // limit); the steps after it play the new launch,
                      // which owes its own one report (the run's)
    kWalkInto,        // the player walks up to the vehicle nearest the
                      // point (within 10 units of it) on the direction
                      // keys until the enter control shows, and presses
                      // the enter key until he sits in it, up to its
                      // limit of frames
    kView,            // the player's camera held on the point (value 1:
                      // the point in view; 0: looking up from it, nothing
                      // about it in view; -1: the follow camera behind
                      // him again), and the frames that carry the answer
                      // run (the runner's ViewPoint); held until the
                      // run's steps are done
};

struct sKitStep {
    eKitStep kind = eKitStep::kFrames;
    std::string_view state{};
    int32_t value = 0;
    sFixedVector point{};
    // A point known only once the mission runs (its destination) takes the
    // place of point.
    sFixedVector (*pointOf)() = nullptr;
    int32_t limit = 600;
    // kAct's act.
    bool (*act)() = nullptr;
};

struct sKitReport {
    bool passed = false;
    uint32_t kind = 0;
    uint32_t textId = 0;
    bool operator==(const sKitReport&) const = default;
};

struct sKitMission {
    uint32_t missionId = 0;
    // The main script's launch parameter at the launch.
    int32_t launchParam = 0;
    bool replay = false;
    std::span<const sKitStep> pass;
    sKitReport passReport{true, 0, 0};
    // A module that never reports its pass hands over to the next module of
    // its chain (this id) instead: the hand-over ends the pass without a
    // report of its own, and the kit ends the next module in its place with
    // a failure's (0, 0, 0), whose restart offer it turns down.
    uint32_t handOverTo = 0;
    // With handOverTo: the next module is the rest of the pass (one mission
    // played over its chain). The kit follows it to its own report instead
    // of ending it, and a run's death or arrest after the hand-over expects
    // the next module's reports.
    bool followHandOver = false;
    std::optional<sKitReport> nextDeathReport;
    std::optional<sKitReport> nextArrestReport;
    // Unset: any triple.
    std::optional<sKitReport> deathReport;
    std::optional<sKitReport> arrestReport;
    // What the mission itself pays the player during the pass (a job's
    // earnings), on top of the director's reward.
    int32_t earnings = 0;
    // The test's own act on the world the mission's end started, each frame
    // until it settles (the end game's credits cut short); its answer is
    // not judged.
    bool (*whileSettling)() = nullptr;
    // Frames from the last step (or the run's own turn) to the settled world.
    int32_t endLimit = 1200;
    uint32_t seed = 1;
    int32_t randomRuns = 2;
    // A job that marks the vehicle it is played from for good (the fire
    // truck's job-vehicle flag, which no end of the job clears): the flag
    // is not the world the refresh gives back.
    bool marksVehicle = false;
    // Stretches of the pass without a state entry, the longest first, at
    // whose third a death and at whose two thirds an arrest are run.
    int32_t stretchRuns = 0;
};

class cScriptProcessBase;

class cMissionKit {
public:
    enum class eRun : uint8_t { kPass, kDeath, kArrest, kSceneTapped, kSceneHeld, kSceneMissing, kRandom, kReplay };
    struct sRun {
        eRun kind = eRun::kPass;
        // The state after whose entry the death or arrest comes; the scene.
        std::string subject;
        uint32_t seed = 0;
        // A death or arrest at this frame of the run (counted from the
        // launch) instead: subject is the state the stretch began with, the
        // name leaves it out.
        int32_t frame = -1;
        std::string Name() const;
    };
    // What the pass went through, from which the other runs are derived.
    struct sPassTrace {
        std::vector<std::string> states;
        std::vector<std::string> scenes;
        // The frames in which a state was entered, and the first state
        // entered in each.
        std::vector<int32_t> entryFrames;
        std::vector<std::string> entryStates;
    };

    // On a started world, with the mission's module in the director's
    // table.
    explicit cMissionKit(cHeadlessScriptRunner& runner);
    ~cMissionKit();
    cMissionKit(const cMissionKit&) = delete;
    cMissionKit& operator=(const cMissionKit&) = delete;

    // The pass, then the runs derived from it of the kinds given (every
    // kind when none is); one text per failure. names, when given, gets
    // the runs made.
    std::vector<std::string> RunAll(const sKitMission& mission, std::initializer_list<eRun> kinds = {},
                                    std::vector<std::string>* names = nullptr);
    // The pass alone; trace (when given) gets what it went through.
    std::vector<std::string> RunPass(const sKitMission& mission, sPassTrace* trace = nullptr);
    std::vector<std::string> Run(const sKitMission& mission, const sRun& run, sPassTrace* trace = nullptr);
    // The runs the pass's trace gives.
    static std::vector<sRun> Derive(const sKitMission& mission, const sPassTrace& trace);
    // Those of them whose name holds one of the parts, in the trace's order.
    static std::vector<sRun> DeriveMatching(const sKitMission& mission, const sPassTrace& trace,
                                            std::initializer_list<std::string_view> parts);
    // The derived runs (the pass left out) that fall to one of shards test
    // shards: every shards-th one, counted over all of them, from shard on.
    static std::vector<sRun> ShardOf(std::span<const sRun> all, int32_t shards, int32_t shard);
    // The runs one after the other; one text per failure.
    std::vector<std::string> RunEach(const sKitMission& mission, std::span<const sRun> runs);
    // Of the runs the pass's trace gives, the death and arrest runs inside
    // its stretchRuns longest stretches between state entries alone (for a
    // mission whose other derived runs its tests make by hand).
    static std::vector<sRun> DeriveStretches(const sKitMission& mission, const sPassTrace& trace);

    // What a launch must find again once the world is refreshed (the
    // street dealer left out).
    static cWorldState Snapshot();

private:
    class cRunner;
    cHeadlessScriptRunner& mRunner;
};

// The failures of a run one after another, for a test's message.
std::string JoinedFailures(std::span<const std::string> failures);

// A test's filter of the world differences its mission brings about by
// design: given a "not back" failure and where its lines start, it takes
// out the lines it expects (EraseWorldLine).
using tWorldLineFilter = std::function<void(std::string& failure, size_t lines)>;
// The failures with each "not back" list filtered; a failure left with no
// line of its own goes.
std::vector<std::string> WithoutWorldLines(std::vector<std::string> failures, const tWorldLineFilter& filter);
// Takes out the first line from `from` on that starts with `line`; false
// when there is none.
bool EraseWorldLine(std::string& failure, size_t from, std::string_view line);

// The times the process entered the state, by the probe's record.
uint32_t StateEntries(const cScriptProcessBase& process, std::string_view state);
// The pass, its trace kept, then the deaths and arrests inside its longest
// stretches (stretchRuns), each run through the test's own run (its world's
// filters): every failure in order, and in stretches the runs made.
template <class tRun>
std::vector<std::string> RunPassAndStretches(const sKitMission& mission, tRun&& run, size_t& stretches) {
    cMissionKit::sPassTrace trace;
    std::vector<std::string> failures = run(mission, cMissionKit::sRun{}, &trace);
    stretches = 0;
    if (!failures.empty()) return failures;
    const std::vector<cMissionKit::sRun> runs = cMissionKit::DeriveStretches(mission, trace);
    stretches = runs.size();
    for (const cMissionKit::sRun& stretch : runs) {
        std::vector<std::string> more = run(mission, stretch, nullptr);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    return failures;
}
// The live frame timers that call the process back.
uint32_t FrameTimersOf(const cEventHandler& process);
// Frames (at most frames) until the process entered the state count times;
// whether it did.
bool AwaitStateEntries(cHeadlessScriptRunner& runner, const cScriptProcessBase& process, std::string_view state,
                       int32_t frames, uint32_t count = 1);
// Frames (at most frames) until the director hears a new end report; the
// report, or none.
std::optional<sKitReport> AwaitEndReport(cHeadlessScriptRunner& runner, int32_t frames);
// A test program's one game: a new runner started with the seed and run to
// the world's start, the garages' map marks looked at again (so the first
// launch finds them as every later one does), no mission end on record and
// the director's titles done; its frames undrawn unless asked for. Whether
// it started; what failed is the test's.
bool StartKitGame(std::unique_ptr<cHeadlessScriptRunner>& runner, uint32_t seed,
                  eDrawing drawing = eDrawing::kUndrawn);
// A story mission's run of the pass steps: its death and its arrest report
// (0, 0, 0).
sKitMission StoryKitMission(uint32_t missionId, std::span<const sKitStep> pass, const sKitReport& passReport);
// Where a hand test starts: the player on foot at the spot, not wanted (and,
// with clearProofs, with no proofs), after the world has run the frames.
void RestPlayerAt(cHeadlessScriptRunner& runner, const sFixedVector& spot, int32_t frames, bool clearProofs = false);
// The player in the seat of the vehicle as the end of a walk-in leaves him:
// seated by the vehicle and told of the entry, which is heard once. (A
// script's warp seats him with the entered-vehicle event but without the
// entry's own effects.) Whether he sits there.
bool EnterAsAPlayerGetsIn(cEntity* vehicle, int32_t seat = 0);
