// The sample city at its fullest: every population zone at full ped and
// traffic density and the player wanted, so that the spawner fills the
// streets with civilians, police on foot and police cars, and the car
// generators put their cars down. The world holds at most 20 peds and 16
// vehicles (their entity pools); the spawner aims for at most 16 peds and
// 14 vehicles around the player. Once the population has settled, whole
// frames run on the fixed clock and are timed three ways:
//
// - the simulation step: the process step and the physics that the render
//   step runs (the mover collision pass and the integrator step), against
//   its share of a 33.3 ms frame of the phone the game was made for, a
//   twentieth of it; split by subsystem through the game's step observer
//   and its task and population spans;
// - the draw submission: the rest of the render step, the game's drawing
//   and its GL calls up to the last one. A glFinish after it, outside the
//   timing, lets the rasteriser finish the frame, so that each frame starts
//   with the rasteriser idle and its rasterising is not counted;
// - the whole frame: simulation, submission and the glFinish that waits for
//   the rasteriser, at the phone's 480 x 320 and at 1024 x 768, by day and
//   by night without the HUD (the screen layer runs but does not draw) and
//   by night with it, against half the frame (16.7 ms). The time left over
//   once simulation and submission are taken out is the rasterising the
//   submission did not overlap.
//
// - where the whole frame's time goes: the same frames with a glFinish at
//   every step of the render step, so that each step is charged with the
//   rasterising of what it drew; the finishes cost time of their own (the
//   rasteriser stores its tiles each time), so the steps add up to more
//   than the whole frame, but their shares show where the pixels go.
//
// The counters show what is in play: peds (the police among them, the
// player not counted), vehicles, projectiles and fires.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameSpans.h"
#include "engine/core/Game.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ScreenLayer.h"
#include "engine/core/Zones.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "missions/main/ZoneSetup.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/game/SampleGameSession.h"

namespace {

// The view of the phone the game was made for, and the larger screen.
constexpr int32_t kPhoneWidth = 480;
constexpr int32_t kPhoneHeight = 320;
constexpr int32_t kLargeWidth = 1024;
constexpr int32_t kLargeHeight = 768;
constexpr double kFrameBudgetMs = 1000.0 / 30.0;
constexpr double kStepBudgetMs = kFrameBudgetMs / 20.0;
constexpr double kHalfFrameMs = kFrameBudgetMs / 2.0;

// The clock's noon and an hour after midnight, 4096 an hour.
constexpr int32_t kNoon = 12 * 4096;
constexpr int32_t kNight = 1 * 4096;
// Frames run after the clock is set, so that the lights and the HUD have
// caught up before the timing starts.
constexpr int32_t kSceneFrames = 30;

// The most police that still leaves the ped target whole: from level 4 the
// spawner aims for fewer peds. On foot the player meets no roadblocks.
constexpr int32_t kWantedLevel = 3;
constexpr int32_t kFullDensity = 100;
// The spawner adds at most a ped every 64 frames and a vehicle every 32
// while the player stands; after about 1,500 frames the population holds
// steady. The sanitized run only shows that the benchmark works, and
// settles for less.
#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t kSettleFrames = 120;
#else
constexpr int32_t kSettleFrames = 1800;
#endif

// What the timed frames are charged to.
enum eBucket : uint8_t { kProcesses, kTasks, kPhysics, kPopulation, kAudio, kScript, kOtherSteps, kDraw, kBuckets };
constexpr std::array<const char*, kBuckets> kBucketNames = {
    "processes", "tasks", "physics", "population", "audio", "script", "other", "draw"};

struct sStepBucket {
    std::string_view step;
    eBucket bucket;
};
// The process step's steps by subsystem; the car generators and the ambient
// spawners go with the population, the rest (the PDA and HUD, resource
// requests, touch, lights, the time cycle) to other.
constexpr std::array<sStepBucket, 12> kProcessSteps = {{
    {"AudioFrameStep", kAudio},
    {"UpdateSoundEffects", kAudio},
    {"SequenceUpdateAll", kScript},
    {"DispatchEvents", kScript},
    {"OverlayManagerUpdate", kScript},
    {"UpdateHudText", kScript},
    {"RunProcesses", kProcesses},
    {"AttachmentsUpdate", kProcesses},
    {"RunDeferredDeletes", kProcesses},
    {"UpdateCarGens", kPopulation},
    {"Spawners", kPopulation},
    {"UpdateRunwayPlane", kPopulation},
}};
// The one step of the render step that is simulation.
constexpr std::string_view kPhysicsStep = "PhysicsStep";

// The clock of one frame: each stretch of time goes to the bucket on top of
// the stack, the current step's at the bottom and the open spans above it.
class cFrameClock {
public:
    using tClock = std::chrono::steady_clock;

    void BeginProcessStep() { Begin(kOtherSteps, false); }
    void BeginRenderStep() { Begin(kDraw, true); }
    void End() { Charge(tClock::now()); }

    // The clock's own work at a mark is left out of every bucket.
    void OnStep(std::string_view step) {
        Charge(tClock::now());
        mStack[0] = BucketOfStep(step);
        mLast = tClock::now();
    }
    void OnSpan(eFrameSpan span, bool begins) {
        Charge(tClock::now());
        if (begins) {
            if (mDepth < mStack.size()) mStack[mDepth] = span == eFrameSpan::kTasks ? kTasks : kPopulation;
            ++mDepth;
        } else if (mDepth > 1) {
            --mDepth;
        }
        mLast = tClock::now();
    }

    // Seconds by bucket since the last Clear.
    const std::array<double, kBuckets>& Seconds() const { return mSeconds; }
    double SimulationSeconds() const {
        double sum = 0.0;
        for (int32_t b = 0; b < kBuckets; ++b) {
            if (b != kDraw) sum += mSeconds[b];
        }
        return sum;
    }
    void Clear() { mSeconds.fill(0.0); }

private:
    void Begin(eBucket bucket, bool render) {
        mRender = render;
        mDepth = 1;
        mStack[0] = bucket;
        mLast = tClock::now();
    }
    void Charge(tClock::time_point now) {
        const size_t top = std::min(mDepth, mStack.size()) - 1;
        mSeconds[mStack[top]] += std::chrono::duration<double>(now - mLast).count();
        mLast = now;
    }
    eBucket BucketOfStep(std::string_view step) const {
        if (mRender) return step == kPhysicsStep ? kPhysics : kDraw;
        for (const sStepBucket& entry : kProcessSteps) {
            if (entry.step == step) return entry.bucket;
        }
        return kOtherSteps;
    }

    std::array<double, kBuckets> mSeconds{};
    std::array<eBucket, 16> mStack{};
    size_t mDepth = 1;
    bool mRender = false;
    tClock::time_point mLast;
};

cFrameClock gFrameClock;

// The render step's steps with what each cost, its rasterising included,
// while the breakdown runs. Fixed room: the render step has fewer steps.
class cStepBreakdown {
public:
    static constexpr size_t kMostSteps = 64;

    void Start() {
        mCount = 0;
        mOn = true;
        mOpen = kMostSteps;
    }
    void Stop() {
        Mark(kMostSteps);
        mOn = false;
    }
    // Only the render step's steps are charged.
    void SetInRender(bool inRender) { mInRender = inRender; }

    // At a step of the render step: what was drawn so far is rasterised and
    // charged to the step before.
    void OnStep(std::string_view step) {
        if (!mOn || !mInRender) return;
        size_t index = 0;
        while (index < mCount && mSteps[index].name != step) ++index;
        if (index == mCount && mCount < kMostSteps) mSteps[mCount++] = {step, 0.0};
        Mark(index < mCount ? index : kMostSteps);
    }
    // The render step ends: its last step is charged.
    void OnRenderEnd() {
        if (mOn) Mark(kMostSteps);
    }

    struct sStep {
        std::string_view name;
        double seconds;
    };
    std::span<const sStep> Steps() const { return {mSteps.data(), mCount}; }

private:
    void Mark(size_t next) {
        glFinish();
        const auto now = cFrameClock::tClock::now();
        if (mOpen < mCount) mSteps[mOpen].seconds += std::chrono::duration<double>(now - mLast).count();
        mOpen = next;
        mLast = now;
    }

    std::array<sStep, kMostSteps> mSteps{};
    size_t mCount = 0;
    size_t mOpen = kMostSteps;
    bool mOn = false;
    bool mInRender = false;
    cFrameClock::tClock::time_point mLast;
};

cStepBreakdown gBreakdown;

void ObserveStep(std::string_view step) {
    gBreakdown.OnStep(step);
    gFrameClock.OnStep(step);
}
void ObserveSpan(eFrameSpan span, bool begins) { gFrameClock.OnSpan(span, begins); }

struct sInPlay {
    int32_t peds = 0;
    int32_t vehicles = 0;
    int32_t projectiles = 0;
    int32_t fires = 0;
    int32_t police = 0;
};

constexpr int32_t kPoliceType = 10;
constexpr int32_t kFireTypeId = 23;
constexpr bool IsProjectileTypeId(int32_t id) { return id >= 26 && id <= 32; }

// The whole world: what strays beyond the player's surroundings is taken
// away by the population's own rules.
sInPlay CountInPlay() {
    sInPlay in;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        if (entity->IsDying()) continue;
        const int32_t type = entity->GetTypeId();
        if (type == cPed::kTypeId) {
            ++in.peds;
            if (static_cast<const cPed*>(entity)->GetPedType() == kPoliceType) ++in.police;
        } else if (IsVehicleTypeId(type)) {
            ++in.vehicles;
        } else if (IsProjectileTypeId(type)) {
            ++in.projectiles;
        } else if (type == kFireTypeId) {
            ++in.fires;
        }
    }
    return in;
}

// The world start's population set-up gives each zone of the city its
// record (the sample session's zones keep the default record until then);
// then every zone, by day and by night, keeps its mix and rows but takes the
// full densities, and the player is wanted.
void RaiseThePopulation() {
    tPopulationMixTable mixes;
    CScriptInit::SetupPopulationZones(mixes);
    cPopulationZones& zones = PopulationZones();
    for (int32_t zone = 0; zone < zones.Count(); ++zone) {
        const std::string_view name = zones.Record(zone).Name();
        for (const int32_t half : {kPopulationDayHalf, kPopulationNightHalf}) {
            const sPopulationRecord& record =
                zones.GetRecord(zone, half == kPopulationDayHalf ? ZONE_PERIOD_DAY : ZONE_PERIOD_NIGHT);
            sPopulationMix mix;
            std::copy(std::begin(record.weights), std::end(record.weights), mix.words.begin());
            const sPopulationZoneValues values{static_cast<int16_t>(record.value), static_cast<int16_t>(record.group),
                                               kFullDensity,       kFullDensity,
                                               record.firstFlag,   record.secondFlag};
            SetPopulationZoneMix(name, half, mix, values);
        }
    }
    GetScriptPlayer(0).SetWantedLevel(kWantedLevel, false, false, false);
}

// The game's screen layer with its drawing left out: the world without the
// HUD. Everything else reaches the layer the game wired.
class cUndrawnScreenLayer final : public iScreenLayer {
public:
    explicit cUndrawnScreenLayer(iScreenLayer& layer) : mLayer(layer) {}

    void Init() override { mLayer.Init(); }
    void Update() override { mLayer.Update(); }
    void Draw() override {}
    void ReleaseForReload() override { mLayer.ReleaseForReload(); }
    void ClearResetCounter() override { mLayer.ClearResetCounter(); }
    void ForgetWatchedObject() override { mLayer.ForgetWatchedObject(); }
    void ClearPendingMessage() override { mLayer.ClearPendingMessage(); }
    void BuildRequestedApp() override { mLayer.BuildRequestedApp(); }
    void ClearResetFlags() override { mLayer.ClearResetFlags(); }
    void SetReloadOnExit(bool on) override { mLayer.SetReloadOnExit(on); }
    void ClearAlarm() override { mLayer.ClearAlarm(); }
    int32_t HudElementMode() const override { return mLayer.HudElementMode(); }
    bool SetHudElementMode(int32_t mode) override { return mLayer.SetHudElementMode(mode); }
    int32_t DeferredActionKind() const override { return mLayer.DeferredActionKind(); }
    int32_t DeferredActionArgument() const override { return mLayer.DeferredActionArgument(); }
    void RunDeferredPlayerAction(int32_t player, int32_t kind, int32_t argument) override {
        mLayer.RunDeferredPlayerAction(player, kind, argument);
    }
    bool IsPauseAllowed() const override { return mLayer.IsPauseAllowed(); }
    uint8_t BlockingByte() const override { return mLayer.BlockingByte(); }
    void HideShortcutBar() override { mLayer.HideShortcutBar(); }
    void ResetShortcutBar() override { mLayer.ResetShortcutBar(); }
    void SetWeaponSelectLock(bool on) override { mLayer.SetWeaponSelectLock(on); }
    void OnDayChanged() override { mLayer.OnDayChanged(); }
    cSprite* HighlightSprite() const override { return mLayer.HighlightSprite(); }
    bool IsSmallScreenMode() const override { return mLayer.IsSmallScreenMode(); }
    void SwitchSmallScreen(bool on) override { mLayer.SwitchSmallScreen(on); }

private:
    iScreenLayer& mLayer;
};

// The one busy city of the process, shared by the benchmarks of one view
// size; a benchmark on another size lets it go and settles a new one.
class cBusyCity {
public:
    static cBusyCity& Get(int32_t width, int32_t height) {
        if (sCity == nullptr || sCity->mWidth != width || sCity->mHeight != height) {
            sCity.reset();
            sCity.reset(new cBusyCity(width, height));
        }
        return *sCity;
    }
    // Before the exit handlers let the shared game go.
    static void Release() { sCity.reset(); }

    bool Ready(benchmark::State& state) {
        if (!mError.empty()) state.SkipWithError(mError.c_str());
        return mError.empty();
    }

    // One whole frame on the fixed clock; the clock's buckets gain its time.
    void RunFrame() {
        if (mSettling) ResourceManager().Flush();
        gFrameClock.BeginProcessStep();
        RunProcessStep();
        gFrameClock.End();
        gFrameClock.BeginRenderStep();
        gBreakdown.SetInRender(true);
        RunRenderStep();
        gBreakdown.OnRenderEnd();
        gBreakdown.SetInRender(false);
        gFrameClock.End();
        // The rasteriser finishes the frame outside the timing.
        glFinish();
        mSession.Clock().Advance(cSampleGameSession::kFrameSeconds);
    }

    ~cBusyCity() {
        SetFrameSpanObserver(nullptr);
        SetGameStepObserver(nullptr);
    }
    cBusyCity(const cBusyCity&) = delete;
    cBusyCity& operator=(const cBusyCity&) = delete;

    // The clock at time, and the frames that let the view catch up.
    void SetClock(int32_t time) {
        SetTimeOfDay(time);
        for (int32_t frame = 0; frame < kSceneFrames; ++frame) RunFrame();
    }
    cSampleGameSession& Session() { return mSession; }

private:
    cBusyCity(int32_t width, int32_t height) : mWidth(width), mHeight(height) {
        std::string error;
        if (!mSession.Prepare(width, height, error) || !mSession.Start(error)) {
            mError = error.empty() ? "the sample city did not start" : error;
            return;
        }
        SetGameStepObserver(ObserveStep);
        SetFrameSpanObserver(ObserveSpan);
        // Settling is not timed: it runs undrawn and waits for what it
        // streams, so that every size settles on the same world.
        {
            const cFrameDrawingScope undrawn(eDrawing::kUndrawn);
            mSettling = true;
            // The start's scripts set the zones up in their first frames.
            for (int32_t frame = 0; frame < 30; ++frame) RunFrame();
            RaiseThePopulation();
            for (int32_t frame = 0; frame < kSettleFrames; ++frame) RunFrame();
            mSettling = false;
        }
        gFrameClock.Clear();
    }

    static inline std::unique_ptr<cBusyCity> sCity;

    int32_t mWidth;
    int32_t mHeight;
    bool mSettling = false;
    cSampleGameSession mSession;
    std::string mError;
};

void ReportInPlay(benchmark::State& state) {
    const sInPlay in = CountInPlay();
    state.counters["peds"] = in.peds;
    state.counters["police_peds"] = in.police;
    state.counters["vehicles"] = in.vehicles;
    state.counters["projectiles"] = in.projectiles;
    state.counters["fires"] = in.fires;
}

// The simulation step of a frame, in manual time.
void BM_SimulationStepOfTheBusyCity(benchmark::State& state) {
    cBusyCity& city = cBusyCity::Get(kPhoneWidth, kPhoneHeight);
    if (!city.Ready(state)) return;
    gFrameClock.Clear();
    int64_t frames = 0;
    for (auto _ : state) {
        const double before = gFrameClock.SimulationSeconds();
        city.RunFrame();
        state.SetIterationTime(gFrameClock.SimulationSeconds() - before);
        ++frames;
    }
    const double total = gFrameClock.SimulationSeconds();
    const double perFrameMs = frames > 0 ? total * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["step_ms"] = perFrameMs;
    state.counters["step_of_budget_pct"] = perFrameMs * 100.0 / kStepBudgetMs;
    for (int32_t b = 0; b < kBuckets; ++b) {
        if (b == kDraw) continue;
        state.counters[std::string(kBucketNames[b]) + "_pct"] = total > 0.0 ? gFrameClock.Seconds()[b] * 100.0 / total : 0.0;
    }
    ReportInPlay(state);
}
BENCHMARK(BM_SimulationStepOfTheBusyCity)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The render step less its physics, in manual time.
void BM_DrawSubmissionOfTheBusyCity(benchmark::State& state) {
    cBusyCity& city = cBusyCity::Get(kPhoneWidth, kPhoneHeight);
    if (!city.Ready(state)) return;
    gFrameClock.Clear();
    int64_t frames = 0;
    for (auto _ : state) {
        const double before = gFrameClock.Seconds()[kDraw];
        city.RunFrame();
        state.SetIterationTime(gFrameClock.Seconds()[kDraw] - before);
        ++frames;
    }
    const double perFrameMs = frames > 0 ? gFrameClock.Seconds()[kDraw] * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["draw_ms"] = perFrameMs;
    state.counters["draw_of_frame_pct"] = perFrameMs * 100.0 / kFrameBudgetMs;
    ReportInPlay(state);
}
BENCHMARK(BM_DrawSubmissionOfTheBusyCity)->UseManualTime()->Unit(benchmark::kMicrosecond);

enum eScene : uint8_t { kDay, kNightScene, kHud };

// The whole frame, from the process step to the end of the glFinish, in
// manual time; args: width, height, scene.
void BM_WholeFrameOfTheBusyCity(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const auto scene = static_cast<eScene>(state.range(2));
    cBusyCity& city = cBusyCity::Get(width, height);
    if (!city.Ready(state)) return;
    cUndrawnScreenLayer undrawn(ScreenLayer());
    std::optional<cSeamRegistration<iScreenLayer>> withoutHud;
    if (scene != kHud) withoutHud.emplace(undrawn);
    city.SetClock(scene == kDay ? kNoon : kNight);
    state.SetLabel(scene == kDay ? "day" : scene == kNightScene ? "night" : "night, HUD");
    gFrameClock.Clear();
    int64_t frames = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = cFrameClock::tClock::now();
        city.RunFrame();
        const double seconds = std::chrono::duration<double>(cFrameClock::tClock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++frames;
    }
    if (frames == 0) return;
    const double simulation = gFrameClock.SimulationSeconds();
    const double submission = gFrameClock.Seconds()[kDraw];
    const double rasterising = std::max(0.0, total - simulation - submission);
    const double perFrameMs = total * 1000.0 / static_cast<double>(frames);
    state.counters["frame_ms"] = perFrameMs;
    state.counters["of_half_frame_pct"] = perFrameMs * 100.0 / kHalfFrameMs;
    state.counters["raster_pct"] = rasterising * 100.0 / total;
    state.counters["submit_pct"] = submission * 100.0 / total;
    state.counters["sim_pct"] = simulation * 100.0 / total;
    state.counters["app"] = CurrentScreen().GetCurrentAppId();
    ReportInPlay(state);
}
BENCHMARK(BM_WholeFrameOfTheBusyCity)
    ->ArgNames({"w", "h", "scene"})
    ->Args({kPhoneWidth, kPhoneHeight, kDay})
    ->Args({kPhoneWidth, kPhoneHeight, kNightScene})
    ->Args({kPhoneWidth, kPhoneHeight, kHud})
    ->Args({kLargeWidth, kLargeHeight, kDay})
    ->Args({kLargeWidth, kLargeHeight, kNightScene})
    ->Args({kLargeWidth, kLargeHeight, kHud})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole frame by night with the HUD, each render step charged with its
// rasterising; args: width, height. The counters are milliseconds a frame
// of the steps that cost at least 0.05 ms, by the step's name.
void BM_WholeFrameByStepOfTheBusyCity(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    cBusyCity& city = cBusyCity::Get(width, height);
    if (!city.Ready(state)) return;
    city.SetClock(kNight);
    state.SetLabel("night, HUD");
    gBreakdown.Start();
    int64_t frames = 0;
    for (auto _ : state) {
        const auto start = cFrameClock::tClock::now();
        city.RunFrame();
        state.SetIterationTime(std::chrono::duration<double>(cFrameClock::tClock::now() - start).count());
        ++frames;
    }
    gBreakdown.Stop();
    if (frames == 0) return;
    constexpr double kShownMs = 0.05;
    for (const cStepBreakdown::sStep& step : gBreakdown.Steps()) {
        const double ms = step.seconds * 1000.0 / static_cast<double>(frames);
        if (ms >= kShownMs) state.counters[std::string(step.name) + "_ms"] = ms;
    }
}
BENCHMARK(BM_WholeFrameByStepOfTheBusyCity)
    ->ArgNames({"w", "h"})
    ->Args({kPhoneWidth, kPhoneHeight})
    ->Args({kLargeWidth, kLargeHeight})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cBusyCity::Release();
    return 0;
}
