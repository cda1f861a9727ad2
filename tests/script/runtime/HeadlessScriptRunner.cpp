/*
 * Drives a whole game session from a test, one frame at a time, to run script modules and
 * missions. StartGame has to come first; after it a test starts a module directly or brings the
 * world up, from new or from a save. The waiting methods all step through RunFrame, which also
 * keeps the held camera in place and gathers reports of unknown holders. RunUntil and
 * RunUntilMissionEnd ask the script probe after each frame whether to stop, and give up at a frame
 * limit.
 */
#include "tests/script/runtime/HeadlessScriptRunner.h"

#include <cstdlib>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/RandomStreams.h"
#include "gui/pda/Pda.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "shell/Application.h"
#include "shell/MoviePlayer.h"
#include "shell/ServicesBridge.h"
#include "shell/TouchEntry.h"
#include "shell/ViewController.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/StaticCam.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/Overlay.h"
#include "tests/script/runtime/ScriptInjectors.h"

namespace {

constexpr int32_t kViewWidth = 256;
constexpr int32_t kViewHeight = 192;
// The story mission that a new game forces until it is passed.
constexpr uint32_t kFirstStoryMission = 945;

// A row of the module table that the director's mission records are bound
// to: the odd jobs, side activities, random characters and story missions.
bool IsMissionRow(const OverlayDescriptor& descriptor) {
    // Rows are compared by address, so only a descriptor from the table itself can match and a
    // copy gives false. Rows 0 to 2 and 32 to 34 lie outside both ranges.
    for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
        if (GetOverlayDescriptor(row) == &descriptor) return (row >= 3 && row <= 31) || (row >= 35 && row <= 104);
    }
    return false;
}

// The mission whose record points at the descriptor; kNoMissionId for none.
uint32_t MissionOf(const cMissionDirector& director, const OverlayDescriptor& descriptor) {
    for (uint32_t n = 0; n < director.RecordCount(); ++n) {
        const MissionRecord& record = *director.Record(static_cast<int32_t>(n));
        if (record.overlay == &descriptor) return record.missionId;
    }
    return kNoMissionId;
}

// Where ViewPoint holds the camera: off the point to the south and above
// it, near enough that a ped there fills a good part of the view.
constexpr int32_t kViewBack = 20 * kFixedOne;
constexpr int32_t kViewUp = 8 * kFixedOne;
constexpr int32_t kViewSky = 100 * kFixedOne;

// What the shell's frame keeps from one game to the next.
void ResetShellFrameState() {
    ResetMoviePlayer();
    ClearMainQueue();
    ResetTouches();
}

}  // namespace

// The session shuts the game down as the runner goes, while the test's
// modules and descriptors still live.
cHeadlessScriptRunner::~cHeadlessScriptRunner() {
    // SaveGame lists a slot only after the write succeeded, so saves that this runner did not make
    // are left alone.
    for (const int32_t slot : mWrittenSlots) SaveGameMgr().DeleteSlot(slot);
    CScriptMain::ResetStartupSignIn();
    ResetShellFrameState();
}

bool cHeadlessScriptRunner::StartGame(uint32_t seed, std::string& error) {
    return StartGame(seed, error, kViewWidth, kViewHeight);
}

bool cHeadlessScriptRunner::StartGame(uint32_t seed, std::string& error, int32_t viewWidth, int32_t viewHeight) {
    // What the shell's frame kept for the game before (a movie, its
    // callback, queued work, touches) does not reach this one.
    ResetShellFrameState();
    mView = {};
    // Start is tried only if Prepare succeeded. After a failure nothing is seeded or registered,
    // and error is left to tell the reason.
    if (!mSession.Prepare(viewWidth, viewHeight, error) || !mSession.Start(error)) return false;
    // Seeding follows the start, so numbers drawn while starting do not shift the sequence that
    // the seed gives the run.
    SeedRandomStreams(seed);
    std::srand(seed);
    RegisterScriptInjectors();
    return true;
}

bool cHeadlessScriptRunner::StartModule(OverlayDescriptor& descriptor) {
    mDescriptor = &descriptor;
    // Remembered so that RunUntil can tell when another module, or none, has taken the slot.
    mModule = descriptor.module;
    cMissionDirector& director = MissionDirector();
    // Without records MissionOf would find nothing, and a mission would be started past the
    // director. Modules that are no missions do not need the records.
    if (director.RecordCount() == 0 && IsMissionRow(descriptor)) director.SetupContacts(false);
    const uint32_t missionId = MissionOf(director, descriptor);
    // Started past the director, a mission's end report would find no
    // mission of the director's running and be dropped.
    if (missionId == kNoMissionId) return GetOverlayManager().Start(descriptor);
    LaunchAtOnce(missionId);
    // LaunchAtOnce returns nothing, so success is read from the outcome: the module sits in its
    // slot and the director counts this mission as the active one.
    return GetOverlayManager().SlotModule(descriptor.managerSlot) == descriptor.module &&
           director.ActiveRecord().missionId == missionId;
}

// Brings a mission up within the call, with no frame in between. The order matters: the request
// comes first, then the stopped module is cleared away, and then the pending mission is launched.
void cHeadlessScriptRunner::LaunchAtOnce(uint32_t missionId) {
    StartMission(missionId);
    // The environment module's stop is carried out as at the frame's end.
    GetOverlayManager().ReapStopped();
    MissionDirector().LaunchPendingMission();
}

void cHeadlessScriptRunner::StopModule() {
    if (mDescriptor == nullptr) return;
    GetOverlayManager().RequestStop(*mDescriptor);
    // Reaping straight after the request completes the stop here, without waiting for a frame.
    GetOverlayManager().ReapStopped();
}

void cHeadlessScriptRunner::RunFrame() {
    // Done before the tick, so that a game camera that came back during the last frame is replaced
    // before this frame runs.
    KeepView();
    RunMainQueues();
    RunShellTick([this] { mSession.RunFrames(1); }, static_cast<float>(cSampleGameSession::kFrameSeconds));
    // Looked for after every frame. A holder that stays unknown is noted again each time, with the
    // frame number.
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
    // The start-up waits for the sign-in and for the request to start the world, so both are given
    // before the first frame.
    IOS_OnZentrikInitialComplete();
    SetWorldStartRequest(true);
    for (int32_t frames = 1; frames <= frameLimit; ++frames) {
        RunFrame();
        if (gScriptMain.IsWorldStarted()) return frames;
    }
    return -1;
}

// The checks after each frame go from the wanted result to the failures. If the state is entered
// in the same frame in which the module leaves its slot, the run counts as kStateEntered. At the
// frame limit run.stop keeps its initial value.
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
        // With no module started through StartModule, the mission slot is watched.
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

void cHeadlessScriptRunner::RequestMission(uint32_t missionId) {
    const cMissionDirector& director = MissionDirector();
    const bool firstForced = director.StoryStart() && !director.IsMission954Unlocked();
    // While the first story mission is forced, any other mission is launched directly. The forced
    // one itself takes the normal way through StartMission, which leaves the launch to the coming
    // frames.
    if (firstForced && missionId != kFirstStoryMission) {
        LaunchAtOnce(missionId);
        return;
    }
    StartMission(missionId);
}

bool cHeadlessScriptRunner::SaveGame(int32_t slot) {
    // The director's records have to be handed over before the save is written, or the file would
    // hold older mission progress.
    SaveMissionRecords(MissionDirector());
    if (!SaveGameMgr().SaveGame(slot, false)) return false;
    mWrittenSlots.push_back(slot);
    return true;
}

// The PDA is released and the game reset before the save is loaded, and the world starts only
// after that. A result of -1 stands both for a failed load and for a world that did not start
// within the limit.
int32_t cHeadlessScriptRunner::RunUntilWorldStartFromSave(int32_t slot, int32_t frameLimit) {
    Pda().ReleaseForReload();
    Game().Reset(cGame::kNoApp);
    if (!SaveGameMgr().AutoLoad(slot)) return -1;
    return RunUntilWorldStart(frameLimit);
}

cHeadlessScriptRunner::sRun cHeadlessScriptRunner::RunUntilMissionEnd(int32_t frameLimit) {
    sRun run;
    const cScriptProbe& probe = ScriptProbe();
    // Counted before the first frame, so that the end of an earlier mission is not taken for this
    // one's.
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

void cHeadlessScriptRunner::HoldView(const sFixedVector& from, const sFixedVector& at) {
    mView.held = true;
    mView.from = from;
    mView.at = at;
    // Without a target InstallView aims at the fixed point, so an entity from an earlier
    // ViewEntity must be dropped first.
    mView.target.Assign(nullptr);
    InstallView();
}

void cHeadlessScriptRunner::ViewPoint(const sFixedVector& point, bool inView) {
    AimView(point, inView);
    // The new camera needs frames to run before the view counts as changed. AimView alone leaves
    // those to the caller.
    RunFrames(kViewFrames);
}

void cHeadlessScriptRunner::AimView(const sFixedVector& point, bool inView) {
    const sFixedVector from{point.x, point.y - kViewBack, point.z + kViewUp};
    // Looking away, the camera looks up, nearly straight (a camera's up
    // needs a heading).
    const sFixedVector away{from.x, from.y + kFixedOne, from.z + kViewSky};
    HoldView(from, inView ? point : away);
}

void cHeadlessScriptRunner::ViewEntity(const Entity& entity, bool inView) {
    cEntity* engine = entity.GetEntity();
    if (engine == nullptr) return;
    const sFixedVector point = engine->GetPosition();
    if (!inView) {
        ViewPoint(point, false);
        return;
    }
    // The fields are set here and not through HoldView, which would clear the target that lets the
    // camera follow the entity.
    mView.held = true;
    mView.from = {point.x, point.y - kViewBack, point.z + kViewUp};
    mView.at = point;
    mView.target.Assign(engine);
    InstallView();
    RunFrames(kViewFrames);
}

void cHeadlessScriptRunner::ReleaseView() {
    if (!mView.held) return;
    // Cleared before the game camera returns, since KeepView would otherwise put the held view
    // back on the next frame.
    mView = {};
    RestoreGameCamera(GetPlayer(PlayerTable().CurrentIndex()), 0, 0, 0, 0);
}

void cHeadlessScriptRunner::InstallView() {
    cPlayer* player = PlayerTable().Get(PlayerTable().CurrentIndex());
    if (player == nullptr) return;
    // If the entity has gone, the weak reference gives null and the camera falls back to mView.at,
    // the place where the entity stood when the view was set.
    cEntity* target = mView.target.Get<cEntity>();
    cBaseCam* camera = target != nullptr ? new cStaticCam(mView.from, *target, false, 0, 0)
                                         : new cStaticCam(mView.from, mView.at, false, 0, 0);
    player->CamManager().SetCamera(player, camera, 0, true);
}

void cHeadlessScriptRunner::KeepView() {
    if (!mView.held) return;
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;
    const eCamType type = camera->GetType();
    // Only the three everyday game cameras are replaced. Any other type, such as one that a script
    // has set, is left in place.
    if (type == CAM_TYPE_FOLLOW_PED || type == CAM_TYPE_IN_CAR || type == CAM_TYPE_IN_BOAT) InstallView();
}

bool cHeadlessScriptRunner::IsInView(const sFixedVector& point, int32_t radius) {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // With no camera the answer is false, so nothing counts as in view.
    return camera != nullptr && camera->IsSphereInView(point, radius);
}

bool cHeadlessScriptRunner::Fire(const sScriptWait& wait) {
    // A negative result means that the wait could not be injected. Otherwise it is the number of
    // frames to run for it to take effect, and 0 still counts as success.
    const int32_t frames = ScriptProbe().Inject(wait);
    if (frames < 0) return false;
    RunFrames(frames);
    return true;
}
