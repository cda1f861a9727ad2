// ZHO_B02's photographers and scenes on the sample city, driven by a
// stand-in of the main process that hands them Dada's car, its people and
// its handles as the mission's flow will: each scene played, tapped, held
// and missing ending once with everyone in his seat, the pick-up at a quiet
// spot without a fade and at a busy one behind it, and for the bikes the photo within reach and the owner hearing of it
// in the same call, the warning and the escape far from the player, the
// photo destroyed with its holder, the slow-down a damaged bike cancels,
// the give-up after two photos of a leg, the respawn out of sight behind
// the car, and the group on foot coming and going with the player.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/zho/ZhoB02.h"
#include "missions/zho/ZhoB02Paps.h"
#include "missions/zho/ZhoB02Scenes.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/VehicleCast.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhob02;

constexpr uint32_t kSeed = 23;
constexpr int32_t kUnit = 4096;
constexpr int32_t kBikeModel = 12;
constexpr int32_t kCarModel = 0;
// The parking area by Dada's garage, where the photographers wait.
constexpr sFixedVector kParking{-4417044, -3896565, 0};

// The main process's part: the three photo handles, how often each fired,
// and what the photographer held when the photo was reported.
class cHost : public cScriptProcess<cHost, 12> {
public:
    void PhotoTaken() {
        ++fired[0];
        heldAtReport = pap.hasPhoto;
    }
    void PhotoDestroyed() { ++fired[1]; }
    void PhotoEscaped() { ++fired[2]; }
    void Arm() {
        pap.photoTakenHandle = MakeCallback(MVK_SCRIPT_FN(cHost::PhotoTaken));
        pap.photoDestroyedHandle = MakeCallback(MVK_SCRIPT_FN(cHost::PhotoDestroyed));
        pap.photoEscapedHandle = MakeCallback(MVK_SCRIPT_FN(cHost::PhotoEscaped));
    }
    // The scenes' part: finished, and the actors made when they ask.
    void Finished() { ++finished; }
    // As the mission's own: the car made once the intro's clearing is done.
    void MoveCar() {
        if (carModel == nullptr) return;
        car.Assign(creation::CreateVehicle(*carModel, 0, 1, 0));
        if (!car.IsValid()) return;
        car.SetPosition(GetScriptPlayer(0).GetOffsetPosition({0, 8 * 4096, 0}), 0, 0);
        dada.Assign(creation::CreatePed(6, 13, 0));
        if (dada.IsValid()) dada.SetPosition(car.GetOffsetPosition({-3 * 4096, 0, 0}), 1);
        intro.car.Assign(car);
        intro.dada.Assign(dada);
    }
    void CreateFirstPassenger() {
        passenger.Assign(creation::CreatePedDefault(19, 0));
        if (!passenger.IsValid()) return;
        passenger.SetPosition(car.GetOffsetPosition({-4 * 4096, -2 * 4096, 0}), 1);
        midtro1.passenger.Assign(passenger);
        midtro1.WalkPassengerToCar();
    }
    void CreateSecondPassenger() {
        passenger.Assign(creation::CreatePedDefault(14, 0));
        if (!passenger.IsValid()) return;
        passenger.SetPosition(car.GetOffsetPosition({4 * 4096, 2 * 4096, 0}), 1);
        midtro2.passenger.Assign(passenger);
    }
    void YardLeft() { ++yard[0]; }
    void YardEntered() { ++yard[1]; }
    void StartYard() {
        yardChecker.Start(MakeCallback(MVK_SCRIPT_FN(cHost::YardLeft)), MakeCallback(MVK_SCRIPT_FN(cHost::YardEntered)));
    }
    std::array<int32_t, 2> yard{};
    zhob02::cConstructionYardChecker yardChecker;

    sCallbackHandle FinishedHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Finished)); }
    sCallbackHandle MoveCarHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::MoveCar)); }
    sCallbackHandle FirstPassengerHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::CreateFirstPassenger)); }
    sCallbackHandle SecondPassengerHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::CreateSecondPassenger)); }

    std::array<int32_t, 3> fired{};
    bool heldAtReport = false;
    int32_t finished = 0;
    const ModelRequest* carModel = nullptr;
    Vehicle car;
    Ped dada;
    Ped passenger;

    BikePap pap;
    SuperFootPap group;
    cIntro intro;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    cOutro outro;
};

bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) { return {at.x + dx, at.y + dy, at.z}; }

class ZhoB02PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sBikeModel = std::make_unique<ModelRequest>();
        sCarModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sBikeModel->Request(kBikeModel));
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        for (int32_t i = 0; i < 120 && !(sBikeModel->IsLoaded() && sCarModel->IsLoaded()); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sBikeModel->IsLoaded());
        ASSERT_TRUE(sCarModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_B02"));
        int32_t heading = 0;
        ASSERT_TRUE(FindRoadPositionNear(kParking, 0, sRoad, heading, 0, 0, sRoadQuery::kLandOnly));
        sRoadHeading = heading;
    }
    static void TearDownTestSuite() {
        sBikeModel.reset();
        sCarModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        Player().SetPosition(Offset(sRoad, 0, 40 * kUnit), 1);
        car.Assign(creation::CreateVehicle(*sCarModel, 0, 1, 0));
        ASSERT_TRUE(car.IsValid());
        car.SetPosition(sRoad, 0, 0);
        car.SetHeading(sRoadHeading);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        if (host) {
            host->pap.SetState(MVK_SCRIPT_FN(BikePap::DeleteUp));
            for (int32_t i = 0; i < host->group.count; ++i)
                host->group.paps[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(FootPap::Delete));
        }
        host.reset();
        if (car.IsValid()) car.Delete(0);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
        ClearAllObjectives();
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->ReleaseView();
        sRunner->RunFrames(3);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // By the player: only he may damage the photographers' bikes.
    static void Hit(const Entity& entity, int32_t amount) {
        sDamageInfo damage;
        damage.attacker = Player().GetEntity();
        damage.amount = amount;
        entity.GetEntity()->OnDamaged(damage);
    }

    static int32_t CruiseSpeed(const Vehicle& vehicle) {
        const cVehicle* engine = AsVehicle(vehicle.GetEntity());
        return engine != nullptr ? engine->GetCruiseSpeed() : -1;
    }

    // The photographer set up beside the car, made, and riding his bike
    // behind it, far enough not to photograph yet.
    void RidingPhotographer() {
        host->pap.Setup(Offset(sRoad, 20 * kUnit, 0), 0, Offset(sRoad, 22 * kUnit, 0), 0, *sBikeModel, *sBikeModel,
                        car, false);
        host->Arm();
        host->pap.SetState(MVK_SCRIPT_FN(BikePap::PlayerInVicinity));
        ASSERT_TRUE(host->pap.photographer.IsValid());
        ASSERT_TRUE(host->pap.bike.IsValid());
        host->pap.photographer.WarpIntoVehicle(host->pap.bike, 0, 0);
        // Mounting clears the waiting photographer's proofs.
        for (const Entity* entity : {static_cast<const Entity*>(&host->pap.photographer),
                                     static_cast<const Entity*>(&host->pap.bike)})
            entity->SetProofs(false, false, false, false, false, false, false, false, false);
        ASSERT_TRUE(host->pap.photographer.GetVehicle().Equals(host->pap.bike));
    }

    // Rides up to the car until the photo comes, the player's camera
    // following his bike when inView and looking away from it otherwise;
    // false when it does not come. A rider is never seen by himself: he
    // reads on screen as his bike does.
    bool PhotoTaken(bool inView = false) {
        sRunner->ViewEntity(host->pap.bike, inView);
        if (host->pap.bike.IsOnScreen() != inView) return false;
        EXPECT_EQ(host->pap.photographer.IsOnScreen(), inView) << "the rider reads as his bike";
        if (host->pap.photographer.IsOnScreen() != inView) return false;
        host->pap.SetState(MVK_SCRIPT_FN(BikePap::ChasePlayer));
        for (int32_t i = 0; i < 30 && host->fired[0] == 0; ++i) {
            host->pap.bike.SetPosition(car.GetOffsetPosition({3 * kUnit, 0, 0}), 0, 0);
            host->pap.DoBetterChasing();
            sRunner->RunFrames(1);
        }
        return host->fired[0] == 1;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sBikeModel;
    static std::unique_ptr<ModelRequest> sCarModel;
    static sFixedVector sRoad;
    static int32_t sRoadHeading;
    std::unique_ptr<cHost> host;
    Vehicle car;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB02PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoB02PartsTest::sBikeModel;
std::unique_ptr<ModelRequest> ZhoB02PartsTest::sCarModel;
sFixedVector ZhoB02PartsTest::sRoad{};
int32_t ZhoB02PartsTest::sRoadHeading = 0;

// --- the bike photographers ------------------------------------------------------------

TEST_F(ZhoB02PartsTest, ABikeWithinSixUnitsTakesAPhotoAndTheOwnerHearsInTheSameCall) {
    RidingPhotographer();
    ASSERT_TRUE(PhotoTaken());
    EXPECT_TRUE(host->heldAtReport) << "the photo is held before the owner is told";
    EXPECT_TRUE(host->pap.hasPhoto);
    EXPECT_EQ(Visits(host->pap, "BikePap::TakePhoto"), 1u);
    EXPECT_TRUE(host->pap.blip.IsValid());
    EXPECT_TRUE(host->pap.chaseTimer.tooLongHandle.IsLive());
}

// The rider's mark is his bike's in drawn frames as in undrawn ones.
TEST_F(ZhoB02PartsTest, APhotoFlashesWhiteOnlyWhenThePhotographerIsInView) {
    for (const eDrawing drawing : {eDrawing::kUndrawn, eDrawing::kDrawn}) {
        sRunner->Session().SetDrawing(drawing);
        for (const bool inView : {false, true}) {
            SCOPED_TRACE(std::string(drawing == eDrawing::kDrawn ? "drawn" : "undrawn") +
                         (inView ? ", in view" : ", out of view"));
            host = std::make_unique<cHost>();
            RidingPhotographer();
            ASSERT_TRUE(PhotoTaken(inView));
            EXPECT_EQ(GetFadeLevel(GetPlayer(0)) < 16 || IsFading(GetPlayer(0), true, false), inView);
            sRunner->RunFrames(10);
            EXPECT_EQ(GetFadeLevel(GetPlayer(0)), 16) << "the flash is over";
            host->pap.SetState(MVK_SCRIPT_FN(BikePap::DeleteUp));
        }
    }
    sRunner->Session().SetDrawing(eDrawing::kUndrawn);
}

TEST_F(ZhoB02PartsTest, APhotoHeldFarFromThePlayerWarnsAtOneFiftyAndEscapesAtTwoFifty) {
    RidingPhotographer();
    ASSERT_TRUE(PhotoTaken());
    const sFixedVector player = Player().GetPosition();
    host->pap.bike.SetPosition(Offset(player, 160 * kUnit, 0), 0, 0);
    sRunner->RunFrames(3);
    EXPECT_TRUE(ObjectiveShown(BikePap::kGettingAwayText));
    EXPECT_EQ(host->fired[2], 0);
    host->pap.bike.SetPosition(Offset(player, 260 * kUnit, 0), 0, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->fired[2], 1);
    EXPECT_FALSE(host->pap.photographer.IsValid()) << "let go into the world";
    EXPECT_FALSE(host->pap.blip.IsValid());
}

TEST_F(ZhoB02PartsTest, KillingTheHolderDestroysThePhotoAndOnlyTheHolderTellsOfIt) {
    struct sCase {
        bool withPhoto;
        int32_t destroyedReports;
    };
    for (const sCase c : {sCase{false, 0}, sCase{true, 1}}) {
        host = std::make_unique<cHost>();
        RidingPhotographer();
        if (c.withPhoto) {
            ASSERT_TRUE(PhotoTaken());
        }
        Entity victim(host->pap.photographer);
        victim.GetEntity()->Kill();
        sRunner->RunFrames(2);
        EXPECT_EQ(host->fired[1], c.destroyedReports) << c.withPhoto;
        EXPECT_FALSE(host->pap.hasPhoto);
        EXPECT_TRUE(host->pap.wasKilled);
        EXPECT_GE(Visits(host->pap, "BikePap::CleanUp"), 1u);
        victim.Reset();
        host->pap.SetState(MVK_SCRIPT_FN(BikePap::DeleteUp));
    }
}

TEST_F(ZhoB02PartsTest, DamageToTheBikeAfterThePhotoCancelsTheSlowDown) {
    RidingPhotographer();
    ASSERT_TRUE(PhotoTaken());
    const int32_t fleeing = CruiseSpeed(host->pap.bike);
    Hit(host->pap.bike, 1);
    sRunner->RunFrames(2);
    EXPECT_FALSE(host->pap.chaseTimer.tooLongHandle.IsLive());
    host->pap.chaseTimer.SetTooLong();
    EXPECT_EQ(CruiseSpeed(host->pap.bike), fleeing);
    EXPECT_EQ(Visits(host->pap, "BikePap::FleeMyVehicle"), 0u) << "a light knock keeps him riding";
}

TEST_F(ZhoB02PartsTest, TwoPhotosOfALegSendTheBikeAwayInsteadOfChasing) {
    RidingPhotographer();
    host->pap.chaseCount = 2;
    host->pap.SetState(MVK_SCRIPT_FN(BikePap::ChasePlayer));
    EXPECT_EQ(Visits(host->pap, "BikePap::FleeFast"), 1u);
    host->pap.SetState(MVK_SCRIPT_FN(BikePap::BikeAway));
    for (int32_t i = 0; i < 200 && Visits(host->pap, "BikePap::DoNothing") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(Visits(host->pap, "BikePap::ChasePlayer"), 1u);
}

// The street ends at the road point: the car stands three units past its
// end, facing away from it, so the only spawn point near it lies behind it.
TEST_F(ZhoB02PartsTest, ALostBikeComesBackUnseenBehindTheCarNeverWhereThePlayerSeesOrSits) {
    car.SetPosition(Offset(sRoad, 3 * kUnit, 0), 0, 0);
    car.TurnToFacePoint(Offset(sRoad, 20 * kUnit, 0));
    RidingPhotographer();
    // Where the bike stands once the camera is placed: it rides on a little
    // in the frames the view takes.
    const auto respawned = [this](const sFixedVector& from) {
        const sFixedVector at = host->pap.bike.GetPosition();
        return std::abs(at.x - from.x) + std::abs(at.y - from.y) > kUnit;
    };

    // Seen, or ridden by the player: no respawn, however often it tries.
    sRunner->ViewEntity(host->pap.bike, true);
    ASSERT_TRUE(host->pap.bike.IsOnScreen());
    const sFixedVector seen = host->pap.bike.GetPosition();
    for (int32_t i = 0; i < 12; ++i) host->pap.BikeAway();
    EXPECT_FALSE(respawned(seen));
    sRunner->ViewPoint(seen, false);
    ASSERT_FALSE(host->pap.bike.IsOnScreen());
    const sFixedVector parked = host->pap.bike.GetPosition();
    host->pap.photographer.WarpOutOfVehicleTo(Offset(parked, 0, 4 * kUnit), 1, 1);
    Player().WarpIntoVehicle(host->pap.bike, 0, 0);
    ASSERT_TRUE(Player().GetVehicle().Equals(host->pap.bike));
    for (int32_t i = 0; i < 12; ++i) host->pap.BikeAway();
    EXPECT_FALSE(respawned(parked));
    Player().WarpOutOfVehicleTo(Offset(sRoad, 0, 40 * kUnit), 1, 1);

    // Unseen: it comes back behind the car with its rider aboard.
    for (int32_t i = 0; i < 12 && !respawned(parked); ++i) host->pap.BikeAway();
    ASSERT_TRUE(respawned(parked));
    EXPECT_LT(car.WorldToLocal(host->pap.bike.GetPosition()).y, 0);
    EXPECT_TRUE(host->pap.photographer.GetVehicle().Equals(host->pap.bike));
}

// --- the photographers on foot ------------------------------------------------------------

TEST_F(ZhoB02PartsTest, TheGroupOnFootComesWithinEightyGoesBeyondNinetyAndReturnsAfterAKill) {
    SuperFootPap& group = host->group;
    group.centre = sRoad;
    group.car.Assign(car);
    const std::array<sFixedVector, 4> spots{Offset(sRoad, 5 * kUnit, 0), Offset(sRoad, -5 * kUnit, 0),
                                            Offset(sRoad, 0, 5 * kUnit), Offset(sRoad, 0, -5 * kUnit)};
    for (const sFixedVector& at : spots) ASSERT_TRUE(group.Add(at, car));
    auto present = [&group] {
        int32_t n = 0;
        for (int32_t i = 0; i < group.count; ++i) n += group.paps[static_cast<size_t>(i)].photographer.IsValid();
        return n;
    };
    // Already inside: made at once.
    Player().SetPosition(Offset(sRoad, 70 * kUnit, 0), 1);
    sRunner->RunFrames(1);
    group.SetState(MVK_SCRIPT_FN(SuperFootPap::CheckForPlayerClose));
    EXPECT_EQ(present(), 4);
    EXPECT_EQ(group.paps[0].photographer.GetPosition().x, spots[0].x);

    struct sStep {
        int32_t distance;
        int32_t present;
    };
    for (const sStep step : {sStep{85, 4}, sStep{95, 0}, sStep{85, 0}, sStep{75, 4}}) {
        Player().SetPosition(Offset(sRoad, step.distance * kUnit, 0), 1);
        sRunner->RunFrames(3);
        EXPECT_EQ(present(), step.present) << step.distance;
    }
    Entity victim(group.paps[1].photographer);
    victim.GetEntity()->Kill();
    sRunner->RunFrames(2);
    EXPECT_FALSE(group.paps[1].photographer.IsValid()) << "released dead into the world";
    victim.Reset();
    Player().SetPosition(Offset(sRoad, 95 * kUnit, 0), 1);
    sRunner->RunFrames(3);
    Player().SetPosition(Offset(sRoad, 75 * kUnit, 0), 1);
    sRunner->RunFrames(3);
    EXPECT_EQ(present(), 4) << "the killed one is made again";
}

// --- the scenes ----------------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
constexpr std::array<eWay, 4> kWays{eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        default: return "missing";
    }
}

// The pad's skip buttons: a tap and a hold.
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;
constexpr int32_t kSceneLimit = 900;

template <class S>
bool Playing(S& scene) {
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// Runs until finished fired (or the limit), skipping as the way asks; then
// a second's frames more, in which nothing may fire again.
template <class S>
void RunScene(cHeadlessScriptRunner& runner, S& scene, eWay way, const int32_t& done) {
    for (int32_t f = 0; f < kSceneLimit && done == 0; ++f) {
        if ((way == eWay::kTapped || way == eWay::kHeld) && f % 4 == 0 && Playing(scene)) {
            PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
        }
        runner.RunFrames(1);
    }
    runner.RunFrames(30);
}

void MissingFile(std::string_view name) {
    const std::string_view names[] = {name};
    SetSequenceFilesMissing(names);
}

int32_t SeatIn(const Ped& ped, const Vehicle& car) {
    Vehicle in;
    int32_t seat = -1;
    if (!ped.IsValid() || !ped.GetVehicleAndSeat(in, seat) || !in.Equals(car)) return -1;
    return seat;
}

TEST_F(ZhoB02PartsTest, TheIntroEndsOnceEveryWayWithDadaInSeatThree) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        host->carModel = sCarModel.get();
        if (way == eWay::kMissing) MissingFile(kIntroScene);
        host->intro.finishedHandle = host->FinishedHandle();
        host->intro.moveCarHandle = host->MoveCarHandle();
        host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
        RunScene(*sRunner, host->intro, way, host->finished);
        EXPECT_EQ(host->finished, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        ASSERT_TRUE(host->car.IsValid());
        ASSERT_TRUE(host->dada.IsValid());
        EXPECT_EQ(SeatIn(host->dada, host->car), kDadaSeat);
        EXPECT_FALSE(host->intro.dada.IsValid()) << "the scene lets go of its actors";
        if (host->dada.IsValid()) host->dada.Delete(0);
        if (host->car.IsValid()) host->car.Delete(0);
        ClearSequenceFilesMissing();
    }
}

TEST_F(ZhoB02PartsTest, ThePickUpsEndOnceEveryWayWithThePassengerInHisSeat) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        for (const int32_t pickUp : {0, 1}) {
            SCOPED_TRACE(pickUp);
            host = std::make_unique<cHost>();
            host->car.Assign(car);
            if (way == eWay::kMissing) MissingFile(pickUp == 0 ? kMidtro1Scene : kMidtro2Scene);
            if (pickUp == 0) {
                host->midtro1.finishedHandle = host->FinishedHandle();
                host->midtro1.createPassengerHandle = host->FirstPassengerHandle();
                host->midtro1.car.Assign(car);
                host->midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
                RunScene(*sRunner, host->midtro1, way, host->finished);
            } else {
                host->midtro2.finishedHandle = host->FinishedHandle();
                host->midtro2.createPassengerHandle = host->SecondPassengerHandle();
                host->midtro2.car.Assign(car);
                host->midtro2.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
                RunScene(*sRunner, host->midtro2, way, host->finished);
            }
            EXPECT_EQ(host->finished, 1);
            EXPECT_FALSE(IsPlayerControlTaken());
            // The first pick-up makes its passenger at its first cue: with
            // the scene missing there is none, and nobody to seat.
            if (way == eWay::kMissing && pickUp == 0) {
                EXPECT_FALSE(host->passenger.IsValid());
            } else {
                EXPECT_EQ(SeatIn(host->passenger, car), pickUp == 0 ? kFirstPassengerSeat : kSecondPassengerSeat);
            }
            if (host->passenger.IsValid()) host->passenger.Delete(0);
            ClearSequenceFilesMissing();
        }
    }
}

TEST_F(ZhoB02PartsTest, TheOutroEndsOnceEveryWayAndASkipLeavesThePlayerOnFootByTheGarage) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kOutroScene);
        host->outro.finishedHandle = host->FinishedHandle();
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        RunScene(*sRunner, host->outro, way, host->finished);
        EXPECT_EQ(host->finished, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(host->outro.dada.IsValid()) << "Dada goes with the scene";
        if (host->outro.faded) {
            const sFixedVector at = Player().GetPosition();
            EXPECT_FALSE(Player().GetVehicle().IsValid());
            EXPECT_LE(std::abs(at.x - kOutroPlayerEnd.x), kUnit);
            EXPECT_LE(std::abs(at.y - kOutroPlayerEnd.y), kUnit);
            EXPECT_NEAR(Player().GetHeading(), kOutroPlayerHeading, 1);
        }
        EXPECT_TRUE(host->outro.faded || way == eWay::kPlayed || way == eWay::kMissing);
        ClearSequenceFilesMissing();
    }
}

// --- the construction yard's watcher ----------------------------------------------------

// The first look only arms the watcher, wherever the player is; every
// later crossing of the yard's edge tells of itself.
TEST_F(ZhoB02PartsTest, TheYardWatcherArmsFirstThenTellsOfEachCrossing) {
    const sFixedVector inside = zhob02::kMeetingPoint[0];
    const sFixedVector outside = Offset(zhob02::kYardCentre, 0, zhob02::kYardHalf.y + 20 * kUnit);
    struct sStep {
        sFixedVector at;
        int32_t left;
        int32_t entered;
    };
    struct sCase {
        const char* name;
        sFixedVector start;
        std::array<sStep, 3> steps;
    };
    const sCase cases[] = {
        {"starting outside", outside, {{{inside, 0, 1}, {outside, 1, 1}, {inside, 1, 2}}}},
        {"starting inside", inside, {{{outside, 1, 0}, {inside, 1, 1}, {outside, 2, 1}}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<cHost>();
        Player().SetPosition(c.start, 1);
        sRunner->RunFrames(2);
        host->StartYard();
        sRunner->RunFrames(3);
        EXPECT_EQ(host->yard[0] + host->yard[1], 0) << "the first look only arms";
        for (const sStep& step : c.steps) {
            Player().SetPosition(step.at, 1);
            sRunner->RunFrames(3);
            EXPECT_EQ(host->yard[0], step.left);
            EXPECT_EQ(host->yard[1], step.entered);
        }
    }
}

// --- a pick-up's start -----------------------------------------------------------------------

// The first pick-up's scene box: 9.6 by 12.1 units either way of its
// centre.
constexpr sFixedVector kMidtro1Box{-5455216, -6844293, 0};

// At a quiet spot (the car off the road and beside the box, nothing in it)
// the first pick-up plays at once, without a fade, and leaves the wanted
// level be.
TEST_F(ZhoB02PartsTest, APickUpAtAQuietSpotPlaysAtOnceWithoutAFade) {
    const sFixedVector box = kMidtro1Box;
    host = std::make_unique<cHost>();
    host->car.Assign(car);
    car.SetPosition(Offset(box, 0, 16 * kUnit), 0, 0);
    Player().SetPosition(Offset(box, 3 * kUnit, 16 * kUnit), 1);
    sRunner->RunFrames(2);
    Player().SetWantedLevel(1, false, true, true);
    host->midtro1.finishedHandle = host->FinishedHandle();
    host->midtro1.car.Assign(car);
    host->midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
    EXPECT_TRUE(Playing(host->midtro1)) << "the scene plays from its start";
    EXPECT_EQ(GetFadeLevel(GetPlayer(0)), 16);
    RunScene(*sRunner, host->midtro1, eWay::kPlayed, host->finished);
    EXPECT_EQ(host->finished, 1);
    EXPECT_EQ(Player().GetWantedLevel(), 1);
    Player().SetWantedLevel(0, false, true, true);
}

// At a busy spot (the car standing in the box) the first pick-up starts
// behind its fade, which forgets a wanted level of 2 or less and keeps a
// higher one; the scene still ends once.
TEST_F(ZhoB02PartsTest, APickUpAtABusySpotStartsBehindAFade) {
    const struct {
        int32_t wanted;
        int32_t after;
    } cases[] = {{1, 0}, {2, 0}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        host = std::make_unique<cHost>();
        host->car.Assign(car);
        car.SetPosition(Offset(kMidtro1Box, 0, 4 * kUnit), 0, 0);
        Player().SetPosition(Offset(kMidtro1Box, 3 * kUnit, 4 * kUnit), 1);
        sRunner->RunFrames(2);
        Player().SetWantedLevel(c.wanted, false, true, true);
        host->midtro1.finishedHandle = host->FinishedHandle();
        host->midtro1.car.Assign(car);
        host->midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
        EXPECT_FALSE(Playing(host->midtro1)) << "the scene waits for its fade";
        RunScene(*sRunner, host->midtro1, eWay::kPlayed, host->finished);
        EXPECT_EQ(host->finished, 1);
        EXPECT_EQ(Player().GetWantedLevel(), c.after);
        Player().SetWantedLevel(0, false, true, true);
        sRunner->RunFrames(2);
    }
}

}  // namespace
