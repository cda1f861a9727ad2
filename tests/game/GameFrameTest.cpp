// The game object started on the sample data set, the way the platform
// starts it: the builder writes the data, a headless GL surface stands in
// for the view, and every test runs whole frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/FrameInput.h"
#include "engine/core/FrameSpans.h"
#include "engine/core/Game.h"
#include "engine/core/HudRequests.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/MatrixCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/Texture.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PhysicalIntegrator.h"
#include "gui/controls/InputState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/hud/HudApp.h"
#include "gui/map/GpsRoute.h"
#include "gui/map/Radar.h"
#include "gui/minigames/DummyApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/MediaClock.h"
#include "tests/engine/foundation/TimeLimit.h"
#include "tests/engine/renderer/SampleCityColours.h"
#include "tests/game/SampleGameSession.h"
#include "tests/shell/LocaleRecorder.h"
#include "tools/sampledata/CityProps.h"
#include "tools/sampledata/PakSources.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr int32_t kHudApp = Gui::cPda::kHudAppId;

std::vector<std::string> gSteps;
void RecordStep(std::string_view step) { gSteps.emplace_back(step); }

// Records the callback indices it is called with.
class cTimerReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    sCallbackHandle Handle(uint32_t index) const { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> calls;
};

class GameTest : public ::testing::Test {
protected:
    // The language the game hands the services library.
    cLocaleRecorder locale;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mSession.Prepare(kWidth, kHeight, error)) << error;
    }

    void Start() {
        std::string error;
        ASSERT_TRUE(mSession.Start(error)) << error;
    }

    void RunFrames(int32_t frames) { mSession.RunFrames(frames); }

    // The steps one process and render step run, by name.
    std::vector<std::string> StepsOfOneFrame() {
        gSteps.clear();
        SetGameStepObserver(RecordStep);
        RunFrames(1);
        SetGameStepObserver(nullptr);
        return gSteps;
    }

    static bool Ran(const std::vector<std::string>& steps, std::string_view step) {
        return std::ranges::find(steps, step) != steps.end();
    }

    // Presses the pause control's button for one process step, then lets
    // go of it with one more update of the pad alone.
    void PressPause() {
        cMainPad& pad = *cMainPad::Get(0);
        pad.State().injected = pad.ControlMap().Mask(kPauseControl);
        RunProcessStep();
        pad.Update();
    }

    // The screen as it is once it runs: a new screen starts at its first
    // step, which a mini-game built while the game is paused would wait for.
    static void ShowApp(int32_t app) {
        Pda().LoadApp(app);
        Pda().CreateAppNow();
        Gui::cPdaApp* screen = Pda().GetCurrentApp();
        // The HUD fades in over frames 0 to 10 before it runs.
        for (int32_t step = 0; step < 20 && screen != nullptr && screen->State() == Gui::cPdaApp::kInitialised;
             ++step) {
            screen->StepState();
        }
    }

    // A game of the test's own on a copy of the data set, which the test
    // changes before the start.
    void PrepareOwnData() {
        std::string error;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        ASSERT_TRUE(mSession.PrepareOwnData(info->name(), kWidth, kHeight, error)) << error;
    }

    cSampleGameSession mSession;
};

TEST_F(GameTest, StartsWithThePlayerAtTheFirstStartAndTheHudOpen) {
    Start();
    const sFixedVector* position = GetPlayerPosition(0);
    ASSERT_NE(position, nullptr);
    // The plan's first start: the new game's, on start avenue's kerb.
    EXPECT_EQ(position->x, 367 * kFixedOne);
    EXPECT_EQ(position->y, 32 * kFixedOne);
    ASSERT_NE(PlayerTable().Get(0), nullptr);
    EXPECT_EQ(PlayerTable().Get(1), nullptr);
    EXPECT_EQ(PlayerTable().CurrentIndex(), 0);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);
    EXPECT_FALSE(Pda().IsMenuOnly());
    for (int32_t which = 0; which < 2; ++which) {
        EXPECT_EQ(PlayerTable().Get(0)->ScreenFade(which).Level(), 0u);
        EXPECT_FALSE(PlayerTable().Get(0)->ScreenFade(which).IsActive());
    }
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
    EXPECT_EQ(Game().RealTimerDuration(), 0u);
    EXPECT_EQ(locale.last, "en");
}

TEST_F(GameTest, TheRaceSelectKeepsTheWorldInMemoryAndTheOtherMenusReleaseIt) {
    Start();
    ASSERT_TRUE(RenderWorld().IsStarted());
    ShowApp(43);
    EXPECT_TRUE(Pda().IsMenuOnly());
    EXPECT_TRUE(RenderWorld().IsStarted()) << "the race select goes straight back to the world";
    ShowApp(kHudApp);
    ShowApp(0);
    EXPECT_FALSE(RenderWorld().IsStarted()) << "the desktop releases the world memory";
    ShowApp(kHudApp);
    EXPECT_TRUE(RenderWorld().IsStarted()) << "the HUD rebuilds it";
    EXPECT_FALSE(Pda().IsMenuOnly());
}

TEST_F(GameTest, TheSectorsAroundTheStartBringLinkedRoadNodes) {
    Start();
    EXPECT_GT(StaticAINodes().VehicleNodeCount(), 0);
    EXPECT_GT(StaticAINodes().NodeCount(), StaticAINodes().VehicleNodeCount());
    // The start's sector, which start avenue runs through one way, west to
    // east, and the two either side of it.
    SectorGrid().LoadSectorNow(76, 50);
    SectorGrid().LoadSectorNow(78, 50);
    const uint32_t number = NodeSectorNumber(77, 50);
    const cSectorNodeBlock block = GetSectorNodeBlock(MakeSectorNodeRef(number, 0));
    ASSERT_FALSE(block.IsEmpty());
    // Every link leads to a usable node; the twin on the eastern edge leads
    // on into the sector east of it, the way the street runs.
    std::set<uint32_t> across;
    for (uint32_t i = 0; i < block.NodeCount(); ++i) {
        const AINodeRef from = MakeSectorNodeRef(number, i);
        ASSERT_TRUE(IsNodeRefLoaded(from));
        for (uint32_t link = 0; link < GetLinkCount(from); ++link) {
            const AINodeRef to = GetLinkedNodeRef(from, link);
            EXPECT_TRUE(IsNodeRefLoaded(to));
            EXPECT_NE(ResolveNodeRef(to), nullptr);
            if (NodeRefSectorNumber(to) != number) across.insert(NodeRefSectorNumber(to));
        }
    }
    EXPECT_EQ(across, (std::set<uint32_t>{NodeSectorNumber(78, 50)}));

    // Lantern street crosses start avenue west of the start: the sector
    // lists that crossing's ai.bin node among its own.
    const cSectorNodeBlock west = GetSectorNodeBlock(MakeSectorNodeRef(NodeSectorNumber(76, 50), 0));
    ASSERT_GT(west.StaticIndexCount(), 0u);
    for (uint32_t i = 0; i < west.StaticIndexCount(); ++i) {
        const sFixedVector at = GetNodePosition(StaticAINodes().Node(west.StaticIndex(i)));
        EXPECT_EQ(WorldToSector(at.x, at.y), MakeSectorCell(76, 50));
    }
}

// The city's props come from its sectors' placements as they stream in
// round the start: the bench and the litter bin along the start's
// pavement stand there, drawn, within a few seconds.
TEST_F(GameTest, TheBenchAndBinBesideTheStartAreMadeFromTheCitysPlacements) {
    Start();
    const sFixedVector start = *GetPlayerPosition(0);
    auto near = [&](uint16_t definition) -> const cDynamicProp* {
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cDynamicProp::kPropList); entity != nullptr; entity = walk.Next()) {
            const auto* prop = dynamic_cast<const cDynamicProp*>(entity);
            if (prop != nullptr && prop->GetDefinitionIndex() == definition && prop->IsModelReady() &&
                DistanceSquared(prop->GetPosition(), start) < int64_t{15 * kFixedOne} * (15 * kFixedOne)) {
                return prop;
            }
        }
        return nullptr;
    };
    const cDynamicProp* bench = nullptr;
    const cDynamicProp* bin = nullptr;
    for (int32_t frame = 0; frame < 150 && (bench == nullptr || bin == nullptr); ++frame) {
        RunFrames(1);
        bench = near(kCityBenchDefinition);
        bin = near(kCityLitterBinDefinition);
    }
    ASSERT_NE(bench, nullptr);
    ASSERT_NE(bin, nullptr);
    // Placed as furniture: standing, of their own classes, not disturbed.
    for (const cDynamicProp* prop : {bench, bin}) {
        EXPECT_FALSE(prop->IsDisturbed());
        EXPECT_FALSE(prop->IsKnockedLoose());
        EXPECT_NE(prop->GetPropClass(), 0);
    }
}

// The sample's vehicle models carry collision extents in their headers,
// which a vehicle takes once its model is in.
TEST_F(GameTest, TheSampleVehiclesTakeTheirCollisionExtentsFromTheirModels) {
    Start();
    cVehicleInfoManager& models = VehicleInfoManager();
    int32_t boatModel = -1;
    for (int32_t model = 0; model < models.RecordCount() && boatModel < 0; ++model) {
        if (models.Record(model)->Category() == cVehicle::kCategoryBoat) boatModel = model;
    }
    for (const int32_t model : {0, boatModel}) {
        if (model < 0) continue;
        SCOPED_TRACE(model);
        models.RequestModel(model, true);
        for (int32_t frame = 0; frame < 60 && !models.IsModelResident(model); ++frame) RunFrames(1);
        ASSERT_TRUE(models.IsModelResident(model));
        cVehicle* vehicle = model == boatModel ? static_cast<cVehicle*>(cBoat::Create(model)) : cCar::Create(model);
        ASSERT_NE(vehicle, nullptr);
        if (model == boatModel) {
            EXPECT_GT(vehicle->GetCollisionExtent(0), 0);
        }
        EXPECT_GT(vehicle->GetCollisionExtent(1), 0);
        delete vehicle;
    }
}

TEST_F(GameTest, RunsThreeHundredFramesOfTheSampleCity) {
    Start();
    ASSERT_NE(PhysicalIntegrator(), nullptr);
    // The integrator is made once for the process and counts on from an
    // earlier game of the same test program.
    const uint32_t stepsBefore = PhysicalIntegrator()->Steps();
    RunFrames(300);
    EXPECT_EQ(FrameCounter(), 300u);
    EXPECT_EQ(ScriptFrameCounter(), 300u);
    EXPECT_EQ(PhysicalIntegrator()->Steps() - stepsBefore, 300u);
    EXPECT_TRUE(RenderWorld().IsStarted());
    EXPECT_GT(RenderWorld().PlacementsInUse(), 0u);
    // The reset's HUD is the factory's, running in the game's memory model
    // with the task bar's always-loaded set behind it.
    const auto* hud = dynamic_cast<const Gui::cHudApp*>(Pda().GetCurrentApp());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->State(), Gui::cPdaApp::kRunning);
    EXPECT_EQ(Pda().MemoryModel(), Gui::cPda::kGameModel);
    EXPECT_NE(TaskBar().GetSharedSpriteFrame(121), nullptr);
}

// The last of the 300 frames, the player on the start's pavement at
// night: a street with its road, the walls of the buildings along it and
// their roofs, lit as the lit path lights them; no one colour rules.
TEST_F(GameTest, TheLastFrameShowsTheStreetsAndBuildingsOfTheStart) {
    mSession.SetDrawing(eDrawing::kDrawn);
    Start();
    RunFrames(300);
    const std::vector<uint8_t> pixels = mSession.ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    const size_t count = pixels.size() / 4;

    std::map<uint32_t, size_t> histogram;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ++histogram[static_cast<uint32_t>(pixels[i] >> 3) << 10 | static_cast<uint32_t>(pixels[i + 1] >> 3) << 5 |
                    static_cast<uint32_t>(pixels[i + 2] >> 3)];
    }
    size_t commonest = 0;
    for (const auto& [colour, n] : histogram) commonest = std::max(commonest, n);
    EXPECT_LT(commonest, count / 2) << "one colour covers most of the frame";

    std::vector<std::vector<uint8_t>> resources;
    std::string error;
    ASSERT_TRUE(BuildPakResources(fs::path(MVK_SAMPLE_SOURCE) / "pak", resources, &error)) << error;
    const tCityColour up = {0, 0, 1};
    const tCityColour south = {0, -1, 0};
    const struct {
        const char* what;
        std::vector<tCityColour> colours;
    } surfaces[] = {
        {"road", {LitCityColour(resources, eCityMaterial::kAsphalt, up)}},
        {"wall",
         {LitCityColour(resources, eCityMaterial::kWallBrick, south), LitCityColour(resources, eCityMaterial::kWallStone, south),
          LitCityColour(resources, eCityMaterial::kWallStucco, south)}},
        {"roof",
         {LitCityColour(resources, eCityMaterial::kRoofTar, up), LitCityColour(resources, eCityMaterial::kRoofGravel, up),
          LitCityColour(resources, eCityMaterial::kRoofMembrane, up)}},
    };
    for (const auto& surface : surfaces) {
        size_t near = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            near += std::any_of(surface.colours.begin(), surface.colours.end(), [&](const tCityColour& c) {
                return std::abs(pixels[i] - c[0]) <= 6 && std::abs(pixels[i + 1] - c[1]) <= 6 &&
                       std::abs(pixels[i + 2] - c[2]) <= 6;
            });
        }
        EXPECT_GT(near, count / 50) << surface.what << " covers " << near << " of " << count << " pixels";
    }
}

// The player stands at the start in the middle of the last frame, drawn
// from its two sprite parts at their standing animations: the pixels there
// change when only the player is hidden for a frame.
TEST_F(GameTest, TheLastFrameShowsThePlayerStandingAtTheStart) {
    mSession.SetDrawing(eDrawing::kDrawn);
    Start();
    RunFrames(300);
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPosition().x, 367 * kFixedOne);
    EXPECT_EQ(player->GetPosition().y, 32 * kFixedOne);
    EXPECT_EQ(player->GetSpeedIndex(), 0);
    const int32_t base = player->GetPedVariant() * cPed::kVariantAnimations;
    EXPECT_EQ(player->UpperSprite().animation, base + 0) << "standing body";
    EXPECT_EQ(player->LowerSprite().animation, base + 1) << "standing legs";
    ASSERT_TRUE(player->IsOnScreen());

    // The world alone: the PDA's layer (the HUD's sprites and the blips)
    // is drawn over it.
    Pda().SetAlpha(0.0f);
    player->SetCollidable(false);
    RunFrames(1);
    const std::vector<uint8_t> hidden = mSession.ReadPixels();
    player->SetCollidable(true);
    RunFrames(1);
    const std::vector<uint8_t> shown = mSession.ReadPixels();
    Pda().SetAlpha(1.0f);
    ASSERT_EQ(hidden.size(), shown.size());
    // A unit-sized figure below the centre of a 256 x 192 view, drawn at
    // the 3D view's pre-scale (2.1 at this shape), which moves it further
    // from the centre; the box is the same either way up, so the rows'
    // order does not matter.
    size_t changed = 0;
    for (int32_t y = kHeight / 2 - 64; y < kHeight / 2 + 64; ++y) {
        for (int32_t x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            const int32_t difference = std::abs(hidden[i] - shown[i]) + std::abs(hidden[i + 1] - shown[i + 1]) +
                                       std::abs(hidden[i + 2] - shown[i + 2]);
            changed += difference > 30;
        }
    }
    EXPECT_GE(changed, 12u) << "the player's figure covers a few pixels there";
}

// A knock-down plays the sample set's action poses on the player's two
// parts, frame by frame: the fall to its last (lying) frame, lying, getting
// up and rising. Each part's shown frame is one of the entry's own, and
// the lying figure is drawn.
TEST_F(GameTest, AKnockedDownPlayerIsDrawnFromTheActionPoses) {
    mSession.SetDrawing(eDrawing::kDrawn);
    Start();
    RunFrames(300);
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    const int32_t base = player->GetPedVariant() * cPed::kVariantAnimations;
    ASSERT_TRUE(player->PlayHitReaction(6, {0, kFixedOne, 0}, 10, true));

    // The entry pairs of the chain: falling either way, lying either way
    // up, getting up and rising.
    const int32_t falls[] = {40, 42};
    const int32_t lying[] = {24, 26};
    const int32_t gettingUp[] = {28, 30};
    const auto among = [base](const auto& entries, int32_t animation) {
        return std::ranges::find(entries, animation - base) != std::end(entries);
    };
    bool fellToTheGround = false;
    bool lay = false;
    bool gotUp = false;
    bool rose = false;
    size_t lyingPixels = 0;
    for (int32_t frame = 0; frame < 300 && !rose; ++frame) {
        RunFrames(1);
        const cPedSpriteModel::sFrameRef& upper = player->UpperModel().CurrentFrame();
        const cPedSpriteModel::sFrameRef& lower = player->LowerModel().CurrentFrame();
        if (upper.animation == cPedSpriteAnimations::kNone) continue;
        // Both parts show frames of the pair the task plays.
        ASSERT_EQ(upper.animation, player->UpperModel().Animation());
        ASSERT_EQ(lower.animation, upper.animation + 1) << "the legs of the same pose";
        if (among(falls, upper.animation) && upper.frame == 2) fellToTheGround = true;
        if (among(gettingUp, upper.animation)) gotUp = true;
        if (upper.animation == base + 18) rose = true;
        if (among(lying, upper.animation) && !lay) {
            lay = true;
            const std::vector<uint8_t> shown = mSession.ReadPixels();
            player->SetCollidable(false);
            RunFrames(1);
            const std::vector<uint8_t> hidden = mSession.ReadPixels();
            player->SetCollidable(true);
            ASSERT_EQ(hidden.size(), shown.size());
            for (size_t i = 0; i + 3 < shown.size(); i += 4) {
                const int32_t difference = std::abs(hidden[i] - shown[i]) + std::abs(hidden[i + 1] - shown[i + 1]) +
                                           std::abs(hidden[i + 2] - shown[i + 2]);
                lyingPixels += difference > 30;
            }
        }
    }
    EXPECT_TRUE(fellToTheGround) << "the fall reaches its lying frame";
    EXPECT_TRUE(lay);
    EXPECT_GE(lyingPixels, 12u) << "the lying figure covers a few pixels";
    EXPECT_TRUE(gotUp);
    EXPECT_TRUE(rose);
}

TEST_F(GameTest, OneRunningFrameRunsEverySubsystemInOrder) {
    Start();
    RunFrames(1);
    // The debug line is drawn by the next render step only.
    Game().SetDebugLine({0, 0, 0}, {kFixedOne, kFixedOne, 0});
    EXPECT_TRUE(Game().IsDebugLinePending());
    const std::vector<std::string> expected = {
        // process
        "AudioFrameStep", "UpdateFreeze", "SaveGameUpdate", "TimeCycle", "RealTimer", "UpdateLights",
        "UpdateTouchState", "UpdateSoundEffects", "Update2D", "PdaUpdate",
        "SequenceUpdateAll", "UpdateWeaponEffects", "UpdateLooseParts", "DispatchEvents", "OverlayManagerUpdate",
        "RunProcesses", "AttachmentsUpdate", "UpdateGarages", "UpdatePropManager", "UpdateCarGens",
        "Spawners", "UpdateRunwayPlane", "UpdatePickupManager", "UpdatePositions", "UpdateSectorStreaming",
        "UpdateHud", "RunDeferredDeletes", "SkidMarksUpdate", "TrailsUpdate", "VehicleTableUpdate",
        "WaterCannonsUpdate", "BoltsUpdate",
        "UpdateHudText", "ReplayProcess", "UpdateTouchLayer", "UpdateGestureRecognizer", "PadUpdate",
        "CheatEntry", "PdaPendingRequest", "Pause", "ViewportUpdate", "ResourceRequests",
        // render
        "BeginFrame", "ApplyCamera", "UpdateWorldStreaming", "BeginWorld", "ResetSirenLight",
        "PlayerFades", "RenderWorld", "DrawChain", "DrawBuckets0-1", "RenderPositions", "SkidMarksDraw",
        "DrawSectorEntities", "DrawWaterPass", "FlushPedDrawList", "DrawLockOnMarker", "DrawBuckets2-7", "DrawEffectPass",
        "DrawCollisionDebug", "DrawPlayerWeapon", "DrawDebugLine", "DrawGpsRoute", "DrawBuckets8-11",
        "RenderLights", "PhysicsStep", "EndWorld", "EvictUnreferencedSectors", "Begin2D", "DrawTouchLayer",
        "RenderHudText", "PdaDraw", "DrawScreenFade",
    };
    EXPECT_EQ(StepsOfOneFrame(), expected);
    EXPECT_FALSE(Game().IsDebugLinePending());
}

// The spans a frame marks inside its steps, each with the step it ran in.
struct sMarkedSpan {
    eFrameSpan span;
    bool begins;
    std::string step;
};
std::vector<sMarkedSpan> gSpans;
std::string gCurrentStep;
void RecordStepOfSpans(std::string_view step) { gCurrentStep = step; }
void RecordSpan(eFrameSpan span, bool begins) { gSpans.push_back({span, begins, gCurrentStep}); }

TEST_F(GameTest, AFrameMarksEachTaskHolderAndThePlayersPopulationUpdateInsideTheEntityProcesses) {
    Start();
    RunFrames(30);
    gSpans.clear();
    SetGameStepObserver(RecordStepOfSpans);
    SetFrameSpanObserver(RecordSpan);
    RunFrames(1);
    SetFrameSpanObserver(nullptr);
    SetGameStepObserver(nullptr);

    int32_t open = 0;
    int32_t tasks = 0;
    int32_t population = 0;
    for (const sMarkedSpan& mark : gSpans) {
        EXPECT_EQ(mark.step, "RunProcesses");
        open += mark.begins ? 1 : -1;
        ASSERT_GE(open, 0) << "a span ends that never began";
        if (!mark.begins) continue;
        if (mark.span == eFrameSpan::kTasks) ++tasks;
        if (mark.span == eFrameSpan::kPopulation) ++population;
    }
    EXPECT_EQ(open, 0) << "every span ends";
    EXPECT_EQ(population, 1) << "the one player's spawner";
    // The player's own tasks at least; with nobody watching, nothing is
    // marked.
    EXPECT_GE(tasks, 1);
    gSpans.clear();
    RunFrames(1);
    EXPECT_TRUE(gSpans.empty());
}

// The input steps one frame asks for, by name.
class cRecordingFrameInput : public iFrameInput {
public:
    void UpdateTouch() override { steps.emplace_back("touch"); }
    void UpdateTouchControls() override { steps.emplace_back("touch controls"); }
    void UpdatePad() override { steps.emplace_back("pad"); }
    void DrawTouchControls() override { steps.emplace_back("draw touch controls"); }
    std::vector<std::string> steps;
};

TEST_F(GameTest, AFrameStepsTheWiredInputInOrder) {
    Start();
    RunFrames(1);
    ASSERT_TRUE(cSeam<iFrameInput>::IsRegistered()) << "the game's start wires the controls";
    cRecordingFrameInput input;
    {
        cSeamRegistration<iFrameInput> seam(input);
        RunFrames(1);
    }
    const std::vector<std::string> expected = {"touch", "touch controls", "pad", "draw touch controls"};
    EXPECT_EQ(input.steps, expected);
}

TEST_F(GameTest, PausedAndFrozenFramesLeaveTheWorldAlone) {
    Start();
    RunFrames(1);

    Game().SetPaused(true, true);
    std::vector<std::string> steps = StepsOfOneFrame();
    EXPECT_TRUE(Ran(steps, "UpdateHudPaused"));
    for (const char* step : {"SequenceUpdateAll", "RunProcesses", "UpdatePlayerCamera"}) {
        EXPECT_FALSE(Ran(steps, step)) << step;
    }
    EXPECT_TRUE(Ran(steps, "PhysicsStep"));  // a paused world still gets its physics step
    Game().SetPaused(false, true);

    Game().FreezeWorld(false, cGame::kFreezeUntilUnfrozen);
    const uint32_t scriptFrames = ScriptFrameCounter();
    const uint32_t steps0 = PhysicalIntegrator()->Steps();
    steps = StepsOfOneFrame();
    EXPECT_TRUE(Ran(steps, "UpdatePlayerCamera"));
    for (const char* step : {"SequenceUpdateAll", "DispatchEvents", "RunProcesses", "UpdateTouchState",
                             "PhysicsStep", "UpdateHudPaused"}) {
        EXPECT_FALSE(Ran(steps, step)) << step;
    }
    EXPECT_TRUE(Ran(steps, "DrawChain"));  // rendering goes on
    EXPECT_EQ(ScriptFrameCounter(), scriptFrames);
    EXPECT_EQ(PhysicalIntegrator()->Steps(), steps0);
}

TEST_F(GameTest, AFreezeRunsThroughItsStates) {
    Start();
    struct sCase {
        bool withCamera;
        int32_t frames;
        std::vector<int32_t> states;  // after each process step
    };
    const sCase cases[] = {
        {false, 0, {2, 3, 4}},
        {true, 0, {2, 3, 4}},
        {false, 2, {2, 2, 2, 3, 4}},
        {false, -5, {2, 3, 4}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.withCamera << ", frames " << c.frames);
        Game().FreezeWorld(c.withCamera, c.frames);
        EXPECT_EQ(Game().FreezeState(), c.withCamera ? 0 : 1);
        for (int32_t state : c.states) {
            RunFrames(1);
            EXPECT_EQ(Game().FreezeState(), state);
        }
    }

    Game().FreezeWorld(false, cGame::kFreezeUntilUnfrozen);
    RunFrames(20);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeFrozen);
    Game().UnfreezeWorld();
    RunFrames(1);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
}

TEST_F(GameTest, AFreezeWithCameraCirclesThePlayerUntilItEnds) {
    Start();
    RunFrames(1);
    Game().FreezeWorld(true, 1);
    RunFrames(1);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(GetPlayerCamera(0)->GetType(), CAM_TYPE_MATRIX);
    RunFrames(3);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
    RunFrames(2);
    EXPECT_NE(GetPlayerCamera(0)->GetType(), CAM_TYPE_MATRIX);
}

TEST_F(GameTest, ThePauseControlPausesAndLeavesThePause) {
    Start();
    // The start's HUD fades in over frames 0 to 10 and then runs.
    RunFrames(12);
    PressPause();
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_EQ(Pda().RequestedAppId(), 0);  // the pause screen

    // In the pause screen the trigger goes back to the HUD screen, once the
    // screen has come in.
    for (int32_t frame = 0; frame < 120 && (Pda().GetCurrentAppId() != 0 || Pda().IsAppSwitching()); ++frame) {
        RunFrames(1);
    }
    ASSERT_EQ(Pda().GetCurrentAppId(), 0);
    ASSERT_FALSE(Pda().IsAppSwitching());
    PressPause();
    EXPECT_EQ(Pda().RequestedAppId(), kHudApp);
    ShowApp(kHudApp);

    // Paused on the HUD screen, the trigger does nothing.
    PressPause();
    EXPECT_TRUE(Game().IsPaused());

    // In a mini-game it unpauses without changing the app.
    ShowApp(Gui::cDummyApp::kAppId);
    PressPause();
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cDummyApp::kAppId);

    // Hardware key 0 just pressed is a trigger too: down and up posted
    // together, it reads just pressed for one frame only.
    ShowApp(kHudApp);
    const sKeyEvent back{0, 0};
    InputState::OnEvent(kInputKeyDown, &back);
    InputState::OnEvent(kInputKeyUp, &back);
    InputState::Advance();
    RunProcessStep();
    EXPECT_TRUE(Game().IsPaused());
    InputState::Advance();
    RunProcessStep();
    EXPECT_TRUE(Game().IsPaused()) << "the release is no second trigger";
}

TEST_F(GameTest, ThePauseTriggerIsIgnoredWhileSomethingHoldsIt) {
    Start();
    // The start's HUD fades in over frames 0 to 10 and then runs.
    RunFrames(12);
    struct sCase {
        const char* what;
        void (*hold)();
        void (*release)();
    };
    const sCase cases[] = {
        {"pause blocked", [] { Game().SetPauseBlocked(true); }, [] { Game().SetPauseBlocked(false); }},
        {"app switching", [] { Pda().StartTransition(Gui::cPda::kPlainTransition); }, [] { Pda().StartTransition(Gui::cPda::kNoTransition); }},
        {"app 74", [] { ShowApp(74); }, [] { ShowApp(kHudApp); }},
        {"pause not allowed", [] { Pda().SetPauseAllowed(false); }, [] { Pda().SetPauseAllowed(true); }},
        {"scripted task", [] { PlayerTable().Get(0)->SetTaskLock(0); }, [] { PlayerTable().Get(0)->SetTaskLock(-1); }},
        {"input locked", [] { PlayerTable().Get(0)->SetInputLocked(true); },
         [] { PlayerTable().Get(0)->SetInputLocked(false); }},
        {"screen fade running", [] { PlayerTable().Get(0)->ScreenFade(1).FadeIn(30, true, false); },
         [] {
             cScreenFade& fade = PlayerTable().Get(0)->ScreenFade(1);
             fade.SetLevel(0);
             fade.FadeOut(0, true, false);
         }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold();
        PressPause();
        EXPECT_FALSE(Game().IsPaused());
        c.release();
    }
    PressPause();
    EXPECT_TRUE(Game().IsPaused());
}

TEST_F(GameTest, TheRealTimeTimerFiresOnceAfterItsMilliseconds) {
    Start();
    cTimerReceiver receiver;
    Game().StartRealTimer();
    EXPECT_EQ(Game().RealTimerStart(), RealTimeMilliseconds());
    Game().SetRealTimer(100, receiver.Handle(7));
    mSession.Clock().Advance(0.1);  // exactly due: the timer waits for a later millisecond
    RunProcessStep();
    EXPECT_TRUE(receiver.calls.empty());
    mSession.Clock().Advance(0.002);
    RunProcessStep();
    RunProcessStep();
    EXPECT_EQ(receiver.calls, std::vector<uint32_t>{7});
    EXPECT_EQ(Game().RealTimerDuration(), 0u);

    // A duration of 0 never fires.
    Game().StartRealTimer();
    Game().SetRealTimer(0, receiver.Handle(8));
    mSession.Clock().Advance(10.0);
    RunProcessStep();
    EXPECT_EQ(receiver.calls.size(), 1u);

    // A receiver that has gone is cleared without a call.
    {
        cTimerReceiver gone;
        Game().StartRealTimer();
        Game().SetRealTimer(50, gone.Handle(9));
    }
    mSession.Clock().Advance(1.0);
    RunProcessStep();
    EXPECT_EQ(Game().RealTimerDuration(), 0u);

    Game().CancelRealTimer();
    EXPECT_EQ(Game().RealTimerStart(), cGame::kRealTimerCancelled);
    EXPECT_EQ(Game().RealTimerDuration(), 0u);
}

TEST_F(GameTest, EachResetStartsAtTheNextStartPosition) {
    Start();
    Game().Reset(cGame::kNoApp);
    ASSERT_NE(GetPlayerPosition(0), nullptr);
    // The plan's second start, on rope walk, then the first again.
    EXPECT_EQ(GetPlayerPosition(0)->x, -535 * kFixedOne);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);  // no app was asked for
    Game().Reset(kHudApp);
    EXPECT_EQ(GetPlayerPosition(0)->x, 367 * kFixedOne);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);
    EXPECT_EQ(FrameCounter(), 0u);
}

TEST_F(GameTest, AResetClearsTheFeatMessagesAndEnablesTheirDisplay) {
    Start();
    FeatMessages().ShowFeat(916, 0, FrameCounter());
    FeatMessages().ShowJumpDistance(12, FrameCounter());
    FeatMessages().RequestTakedown();
    FeatMessages().Update(FrameCounter());
    ASSERT_EQ(FeatMessages().TakedownCount(), 1);
    FeatMessages().SetForced(true);
    HudScreenRequests().SetFeatDisplayEnabled(false);
    Game().Reset(cGame::kNoApp);
    EXPECT_EQ(FeatMessages().Line(0).shown, 0);
    EXPECT_EQ(FeatMessages().Line(1).shown, 0);
    EXPECT_EQ(FeatMessages().TakedownCount(), 0);
    EXPECT_FALSE(FeatMessages().IsForced());
    EXPECT_TRUE(HudScreenRequests().IsFeatDisplayEnabled());
}

TEST_F(GameTest, NoCarGeneratorPendsAfterShutdownAndReset) {
    Start();
    // The kerbs of bridge street by the start hold two that always queue;
    // a frame may already have made their cars.
    CarGenSlotTable().Slots()[7] = {{0, 0, 0}, 0, 0, 10, 1, 0, 100, 25};
    Game().Shutdown();
    EXPECT_EQ(CarGenSlotTable().PendingCount(), 0u);
    Game().Reset(kHudApp);
    // Only what the new game's sectors queue may pend.
    EXPECT_EQ(CarGenSlotTable().Slots()[7].inUse, 0);
    EXPECT_LE(CarGenSlotTable().PendingCount(), 2u);
}

TEST_F(GameTest, TheShutdownGivesTheObjectThrowerItsOwnIconBack) {
    Start();
    SetObjectThrowerIcon(12);
    RunFrames(1);
    EXPECT_EQ(GetObjectThrowerIcon(), 12) << "a script's icon holds while the game runs";
    Game().Shutdown();
    EXPECT_EQ(GetObjectThrowerIcon(), kDefaultObjectThrowerIcon);
    Game().Reset(kHudApp);
}

TEST_F(GameTest, ASecondShutdownFindsNothingLeftToTearDown) {
    Start();
    RunFrames(2);
    Game().Shutdown();
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
    EXPECT_EQ(GetPlayerPosition(0), nullptr);
    Game().Shutdown();
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
    Game().Reset(kHudApp);
    RunFrames(2);
    EXPECT_NE(PlayerTable().Get(0), nullptr);
}

TEST_F(GameTest, TheRenderStepFollowsTheGpsRouteOnlyWhileTheRadarIsStarted) {
    Start();
    Gui::cGpsRoute& route = Radar().Route();
    // Shown with nothing found yet: the following step searches again and
    // waits ten frames.
    route.SetShown(1);
    // The HUD started the radar; without it the route is not followed.
    Radar().ShutdownFromPDA();
    RunFrames(1);
    EXPECT_EQ(route.WaitFrames(), 0) << "the radar is not started";
    Radar().StartupFromPDA(nullptr, Gui::cRadar::kModeHud, false);
    RunFrames(1);
    EXPECT_EQ(route.WaitFrames(), 10);
    Radar().ShutdownFromPDA();
    route.SetShown(0);
}

TEST_F(GameTest, TheShutdownClearsTheGpsRouteAndDeletesItsDestinationBlip) {
    Start();
    Gui::cGpsRoute& route = Radar().Route();
    route.CreateDestinationBlip({4096, 4096, 0}, 3, 36, false, 0, 0);
    ASSERT_NE(route.DestinationBlip(), nullptr);
    route.SetShown(1);
    Radar().SetDestinationOnMap(true);
    Game().Shutdown();
    EXPECT_EQ(route.DestinationBlip(), nullptr);
    EXPECT_FALSE(route.IsActive());
    EXPECT_FALSE(route.IsShown());
    EXPECT_FALSE(Radar().IsDestinationOnMap());
    Game().Reset(kHudApp);
    RunFrames(1);
}

// Random peds pace their speech by the wall clock, which runs on from one
// run to the next, and their speech draws from the streams the effects
// draw from: both runs go without the random population.
void WithoutRandomPopulation() {
    sPopulationSpawner& spawner = PlayerTable().Get(0)->Spawner();
    spawner.pedDensityPercent = 0;
    spawner.vehicleDensityPercent = 0;
}

TEST_F(GameTest, TwoRunsOfThreeHundredFramesDrawTheSameCity) {
    mSession.SetDrawing(eDrawing::kDrawn);
    Start();
    // The world's ambient events draw from the random streams; both runs
    // start them from the same seed.
    SeedRandomStreams(0);
    WithoutRandomPopulation();
    RunFrames(300);
    const std::vector<uint8_t> first = mSession.ReadPixels();
    ASSERT_EQ(first.size(), static_cast<size_t>(kWidth * kHeight * 4));
    bool varied = false;
    for (size_t i = 4; i < first.size() && !varied; i += 4) {
        varied = first[i] != first[0] || first[i + 1] != first[1] || first[i + 2] != first[2];
    }
    EXPECT_TRUE(varied) << "the last frame is one colour";

    // Two resets bring the rotation back to the same start.
    Game().Reset(kHudApp);
    Game().Reset(kHudApp);
    SeedRandomStreams(0);
    WithoutRandomPopulation();
    RunFrames(300);
    EXPECT_TRUE(mSession.ReadPixels() == first);
}

TEST_F(GameTest, TheRunningGameTakesEntityAreaAndDistanceTriggers) {
    Start();
    RunFrames(1);
    cEntity* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    cTimerReceiver receiver;
    // The world's launch points wait for the player with triggers of their
    // own.
    const uint16_t areasFree = AreaCallbackPool().FreeCount();
    const sFixedVector& at = player->GetPosition();
    sAreaPrimitive* area = sAreaPrimitive::MakeCircle(at.x, at.y, 10 * kFixedOne);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(player->AddAreaTrigger(*area, receiver.Handle(1), 1));
    EXPECT_TRUE(player->AddDistanceTrigger(at.x, at.y, 10 * kFixedOne, receiver.Handle(2),
                                           sDistanceTrigger::kFar));
    EXPECT_TRUE(player->AddDistanceTrigger(*player, 10 * kFixedOne, receiver.Handle(3),
                                           sDistanceTrigger::kNear));
    EXPECT_EQ(AreaCallbackPool().FreeCount(), areasFree - 1);
    EXPECT_EQ(VicinityCallbackPool().FreeCount(), kTriggerPoolCapacity - 2);
    delete area;

    // The reset gives every trigger record back.
    Game().Reset(kHudApp);
    EXPECT_EQ(AreaCallbackPool().FreeCount(), kTriggerPoolCapacity);
    EXPECT_EQ(VicinityCallbackPool().FreeCount(), kTriggerPoolCapacity);
}

TEST_F(GameTest, WhileOnlyMenusShowTheRenderStepLeavesTheCameraAlone) {
    Start();
    RunFrames(1);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(ActiveCamera(), GetPlayerCamera(0));
    // Another camera applied last: a menu-only frame must not replace it.
    auto* other = new cMatrixCam(PlayerTable().Get(0));
    ASSERT_NE(other, nullptr);
    other->ApplyViewMatrix();
    Pda().SetMemoryModel(Gui::cPda::kMenuModel);
    RunFrames(1);
    EXPECT_EQ(ActiveCamera(), other);

    Pda().SetMemoryModel(Gui::cPda::kGameModel);
    RunFrames(1);
    EXPECT_EQ(ActiveCamera(), GetPlayerCamera(0));
    delete other;
}

// The bytes of "game.pak", addressed through its header and page index.
class cPackageBytes {
public:
    explicit cPackageBytes(fs::path path) : mPath(std::move(path)) {
        std::ifstream file(mPath, std::ios::binary);
        mBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void Save() const {
        std::ofstream file(mPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(mBytes.data()), static_cast<std::streamsize>(mBytes.size()));
    }

    uint32_t U8(size_t at) const { return mBytes.at(at); }
    uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    void PutU16(size_t at, uint16_t value) {
        mBytes.at(at) = static_cast<uint8_t>(value);
        mBytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
    }
    // Where a resource's data starts: its first page, in the range that its
    // id falls in (range starts t1, t2, t3 at 4, 8 and 12).
    size_t Offset(uint32_t id) const {
        size_t range = 0;
        for (size_t start = 4; start <= 12; start += 4) range += id >= U32(start) ? 1 : 0;
        return size_t{U16(24 + 2 * size_t{id})} * 4096 + range * 0x10000000;
    }

private:
    fs::path mPath;
    std::vector<uint8_t> mBytes;
};

TEST_F(GameTest, AModelNamingAMissingTextureHoldsUpNoPurgeResetOrFade) {
    // Every mesh of the first resident model names a texture id that the
    // package does not have.
    constexpr uint16_t kMissingTexture = 7999;
    PrepareOwnData();
    cPackageBytes pak(mSession.Folder() / "data" / "game.pak");
    const size_t list = pak.Offset(pak.U16(pak.Offset(0) + 2 * kFixedIdResidentModels));
    ASSERT_GT(pak.U16(list), 0u);
    const uint32_t model = pak.U16(list + 2);
    const size_t at = pak.Offset(model);
    const size_t meshes = at + 16 + 16 * pak.U16(at + 6) + 32 * pak.U8(at + 4);
    for (uint32_t mesh = 0; mesh < pak.U8(at + 5); ++mesh) pak.PutU16(meshes + 12 * mesh, kMissingTexture);
    pak.Save();
    Start();

    constexpr std::chrono::seconds kLimit(60);
    {
        const cTimeLimit limit("PurgeUnused", kLimit);
        ResourceManager().PurgeUnused();
    }
    EXPECT_TRUE(IsResourceReady(model));
    EXPECT_FALSE(ModelCache().AnyWaiting());
    {
        const cTimeLimit limit("cGame::Reset", kLimit);
        Game().Reset(kHudApp);
    }
    {
        const cTimeLimit limit("A fade to full cover", kLimit);
        PlayerTable().Get(0)->ScreenFade(0).FadeIn(2, true, false);
        RunFrames(4);
    }
    EXPECT_TRUE(PlayerTable().Get(0)->ScreenFade(0).IsCovering());
}

TEST_F(GameTest, LanguageCodesMapToIdsAndOnlyKnownCodesGoOut) {
    const struct {
        const char* device;
        int32_t id;
        const char* passedOn;
    } cases[] = {
        {"en", 1, "en"}, {"fr", 2, "fr"}, {"it", 4, "it"}, {"de", 3, "de"},
        {"es", 5, "es"}, {"jp", 0, "ja"}, {"pt", 1, "en"}, {"", 1, "en"}, {"../x", 1, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Game().SetLanguage(c.device);
        EXPECT_EQ(Game().LanguageId(), c.id);
        EXPECT_EQ(locale.last, c.passedOn);
    }
}

TEST_F(GameTest, AMissingResourcePackageStopsTheStartNamingIt) {
    PrepareOwnData();
    fs::remove(mSession.Folder() / "data" / "game.pak");
    Game().SetLanguage("en");
    std::string error;
    EXPECT_FALSE(StartGame(error));
    EXPECT_NE(error.find("game.pak"), std::string::npos) << error;
}

// Every id a model cache list names, in list order, with whether the
// installed manager registers a model there.
std::vector<std::pair<uint16_t, bool>> ListedModels(const cResourceList& list) {
    std::vector<std::pair<uint16_t, bool>> listed;
    for (uint16_t id = list.First(); id != kNoResourceId && listed.size() <= list.Count();) {
        const cModel* model = ModelResource(id);
        listed.emplace_back(id, model != nullptr);
        if (model == nullptr) break;
        id = model->NextId();
    }
    return listed;
}

// The tests of a program share one game, which each restarts. What one game
// leaves resident after its shutdown (the vehicle models it released stay
// in the model cache as unused) must not reach into the fresh resource
// table of the next start.
TEST(GameRestartTest, AGameShutDownStartsAgainInTheSameProcess) {
    std::string error;
    {
        cSampleGameSession first;
        ASSERT_TRUE(first.Prepare(kWidth, kHeight, error)) << error;
        ASSERT_TRUE(first.Start(error)) << error;
        first.RunFrames(30);
    }
    ASSERT_GT(ModelCache().Unused().Count(), 0) << "the first game leaves no model listed";

    cSampleGameSession second;
    ASSERT_TRUE(second.Prepare(kWidth, kHeight, error)) << error;
    ASSERT_TRUE(second.Start(error)) << error;
    for (const cResourceList* list : {&ModelCache().Unused(), &ModelCache().Waiting()}) {
        const auto listed = ListedModels(*list);
        EXPECT_EQ(listed.size(), list->Count());
        for (const auto& [id, registered] : listed) EXPECT_TRUE(registered) << "model " << id;
    }
    EXPECT_TRUE(RenderWorld().IsStarted());
    const sFixedVector* position = GetPlayerPosition(0);
    ASSERT_NE(position, nullptr);
    // The first start again: the rotation begins anew with the new game.
    EXPECT_EQ(position->x, 367 * kFixedOne);
    EXPECT_EQ(position->y, 32 * kFixedOne);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);
    // The PDA and the HUD kept their sprites from the first game; they draw
    // from the second game's sets.
    second.RunFrames(30);
    EXPECT_EQ(FrameCounter(), 30u);

    // A reset and a purge walk the cache's lists and release from them.
    Game().Reset(kHudApp);
    ResourceManager().PurgeUnused();
    EXPECT_FALSE(ModelCache().AnyWaiting());
    EXPECT_NE(PlayerTable().Get(0), nullptr);
}

TEST(GameScreenShapeTest, AspectTestsAndTheWideScreenBlend) {
    const struct {
        uint32_t width, height;
        bool over134, over180, over190;
        float blend;
    } cases[] = {
        {1024, 768, false, false, false, 0.0f},
        {1136, 640, true, false, false, 0.0f},
        {2436, 1125, true, true, true, (2436.0f / 1125.0f - 1.8f) / 0.45f},
        {3000, 1000, true, true, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetViewSize(c.width, c.height);
        EXPECT_EQ(IsAspectOver134(), c.over134);
        EXPECT_EQ(IsAspectOver180(), c.over180);
        EXPECT_EQ(IsAspectOver190(), c.over190);
        EXPECT_NEAR(WideScreenBlend(), c.blend, 1e-5f);
    }
    ClearView();
}

}  // namespace

