// JAO_B02's police unit and its three scenes on the sample city, each
// driven by a stand-in of the mission's main process that hands it the
// models, areas, gang and handles the mission will: what raises the alarm
// and what does not, the report that comes once, the officers released to
// hunt the player, the peds' indifference near the docks; each scene
// played, tapped, held and missing; the gang's boarding, the take-off and
// the wanted level the outro leaves.

#include "missions/jao/JaoB02Police.h"
#include "missions/jao/JaoB02Scenes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/SensorCone.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob02::cCopUnit;
using jaob02::sTakeOff;

constexpr uint32_t kSeed = 273;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kSceneLimit = 900;
constexpr uint16_t kTapButton = 1;
constexpr int32_t kPressEvery = 4;

constexpr int32_t kHelicopterModel = 3;
constexpr int32_t kVanModel = 4;
constexpr int32_t kPoliceCarModel = 18;
constexpr int32_t kGangPed = 19;
constexpr int32_t kPistol = 5;

// The mission's firing and alarm areas by the alley.
constexpr sFixedVector kFiringCentre{-4451574, -4125532, 0};
constexpr sFixedVector kFiringHalf{80118, 172892, 0};
constexpr sFixedVector kAlarmCentre{-4436500, -4057252, 0};
constexpr sFixedVector kAlarmHalf{95519, 57713, 0};
// In the firing area, south of the alarm area; then well out of both.
constexpr sFixedVector kInFiringOnly{-4451574, -4218880, 0};
constexpr sFixedVector kOutsideBoth{-4451574, -4546560, 0};
constexpr sFixedVector kInAlarm{-4436500, -4057252, 0};
// Inside the docks circle, and well out of it.
constexpr sFixedVector kAtDocks{-3686195, -6506783, 0};
constexpr sFixedVector kAwayFromDocks = kOutsideBoth;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Up(const sFixedVector& at, int32_t dz) { return {at.x, at.y, at.z + dz}; }

int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

cPed* EnginePed(const Entity& ped) { return AsPed(ped.GetEntity()); }

bool HasKillTask(const Entity& ped, int32_t slot) {
    const cPed* engine = EnginePed(ped);
    return engine != nullptr && engine->GetActiveTaskList()->FindTask(slot, sTaskQuery(&cKill::kTypeTag), true);
}

void LandHit(const Entity& victim, const Entity& attacker) {
    sDamageInfo damage;
    damage.attacker = attacker.GetEntity();
    damage.damageKind = 1;
    damage.amount = 1;
    victim.GetEntity()->OnDamaged(damage);
}

const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

bool InState(const cScriptProcessBase& process, std::string_view state) {
    const std::string_view name = StateOf(process);
    return name.size() >= state.size() && name.substr(name.size() - state.size()) == state;
}

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
constexpr eWay kWays[] = {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        case eWay::kMissing: return "missing";
    }
    return "";
}

// The main process's part: the models and areas it hands over, and how
// often each report came.
class cHost : public cScriptProcess<cHost, 10> {
public:
    cHost() {
        policeCar.Request(kPoliceCarModel);
        helicopter.Request(kHelicopterModel);
        van.Request(kVanModel);
        firingArea.SetCentreSize(kFiringCentre, kFiringHalf);
        alarmArea.SetCentreSize(kAlarmCentre, kAlarmHalf);
    }
    void Alarm() { ++alarms; }
    void Done() { ++done; }
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }

    int32_t alarms = 0;
    int32_t done = 0;
    ModelRequest policeCar;
    ModelRequest helicopter;
    ModelRequest van;
    Area firingArea;
    Area alarmArea;
    cCopUnit copUnit;
    jaob02::cIntro intro;
    jaob02::cMidtro midtro;
    jaob02::cOutro outro;
};

class JaoB02PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        ASSERT_TRUE(LoadMissionText("JAO_B02"));
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        host = std::make_unique<cHost>();
        FadeBackIn();
        RestPlayerAt(*sRunner, kOutsideBoth, 5, true);
        Player().SetControlState(false, false);
    }
    void TearDown() override {
        host.reset();
        for (Ped& ped : made) {
            if (ped.IsValid()) ped.Delete(0);
        }
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        Player().SetControlState(false, false);
        Player().SetWantedLevel(0, false, true, true);
        HUDText::ResetAll();
        sRunner->RunFrames(2);
    }

    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    static void PutPlayer(const sFixedVector& at) {
        Player().AbortTasks();
        Player().SetPosition(at);
        sRunner->RunFrames(2);
    }

    // A ped the test owns, on the ground at the point.
    Ped MakePed(int32_t type, const sFixedVector& at) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(type, 0));
        EXPECT_TRUE(ped.IsValid());
        ped.SetPosition(at, 1);
        made.push_back(ped);
        return ped;
    }

    // Copies of the unit's officers and car: its own handles go at the alarm.
    void KeepUnit() {
        kept = {host->copUnit.officer1, host->copUnit.officer2, host->copUnit.officer3};
        keptCar = host->copUnit.car;
    }

    void SetUpUnit() {
        host->copUnit.alarmReport = host->Handle(MVK_SCRIPT_FN(cHost::Alarm));
        host->copUnit.Setup(host->policeCar, host->firingArea, host->alarmArea);
        KeepUnit();
        sRunner->RunFrames(2);
    }

    // Facing south, away from the unit, so that no shot hits it.
    static void ArmPlayer() {
        Player().GiveWeapon(kPistol, -1, false);
        Player().SelectWeaponSlot(GetWeaponSlot(kPistol));
        Player().SetHeading(180);
    }

    // A few shots: one of them may only start a reload.
    static void Shoot() {
        for (int32_t i = 0; i < 3; ++i) {
            Player().FireWeapon(255);
            sRunner->RunFrames(2);
        }
    }

    // Runs a scene to its done handle: a tapped or held one gets the pad's
    // skip or hold button every few frames while it plays.
    void RunScene(eWay way, const cScriptSequenceBase& scene, const int32_t& slot) {
        bool pressed = false;
        for (int32_t f = 0; f < kSceneLimit && host->done == 0; ++f) {
            Press(way, scene, slot, f, pressed);
            sRunner->RunFrames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            EXPECT_TRUE(pressed);
        }
        // The scene ends once: nothing more comes after.
        sRunner->RunFrames(60);
    }

    static void Press(eWay way, const cScriptSequenceBase& scene, int32_t slot, int32_t frame, bool& pressed) {
        if (way != eWay::kTapped && way != eWay::kHeld) return;
        sSequence* s = slot >= 0 ? scene.Slot(slot) : nullptr;
        if (s == nullptr || s->playing == 0 || frame % kPressEvery != 0) return;
        if (IsFading(GetPlayer(0), true, true)) return;
        if (way == eWay::kHeld) {
            s->holdSkipRequest = 1;
        } else {
            PadInput().InjectButtons(0, kTapButton);
        }
        pressed = true;
    }

    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    // The gang by the docks, as the flow brings it there.
    void MakeGang() {
        const sFixedVector near = Up(kAtDocks, 0);
        goon1 = MakePed(kGangPed, {near.x + 2 * kUnit, near.y, 0});
        goon2 = MakePed(kGangPed, {near.x + 4 * kUnit, near.y, 0});
        accountant = MakePed(kGangPed, {near.x + 6 * kUnit, near.y, 0});
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
    std::vector<Ped> made;
    std::array<Ped, 3> kept{};
    Vehicle keptCar;
    Ped goon1, goon2, accountant;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB02PartsTest::sRunner;

// --- the take-off's arithmetic -----------------------------------------------

TEST(JaoB02TakeOff, FirstFramesOfEachStageFollowTheirStepsAndTheWobble) {
    const struct {
        const char* name;
        sTakeOff from;
        sTakeOff to;
    } cases[] = {
        // 0.1 up, then down 81 below 1.0; no turn yet.
        {"the first frame", {0, 0, 0}, {328, -409, 0}},
        // Past 2.0 on the slow lift: the slow turn, the wobble up.
        {"over 2.0 on the slow lift", {8000, -409, 0}, {8490, -818, 2048}},
        // 0.15 from 2.0; over 3.0 the fast turn; 3 mod 3 takes 81 off.
        {"over 3.0", {12000, 0, 4096}, {12533, -409, 6553}},
        // 0.27 from 6.0; 6 mod 3 takes 81 off.
        {"the climb", {24576, 0, 0}, {25600, -409, 2457}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sTakeOff t = c.from;
        jaob02::StepTakeOff(t);
        EXPECT_EQ(t.rise, c.to.rise);
        EXPECT_EQ(t.pitch, c.to.pitch);
        EXPECT_EQ(t.heading, c.to.heading);
    }
}

TEST(JaoB02TakeOff, ClimbsTurnsAndDipsByTheStageOfItsRise) {
    sTakeOff t;
    for (int32_t frame = 0; frame < 200; ++frame) {
        SCOPED_TRACE(frame);
        const sTakeOff before = t;
        jaob02::StepTakeOff(t);
        const int32_t lift = before.rise < 2 * kUnit ? 409 : before.rise < 6 * kUnit ? 614 : 1105;
        EXPECT_LE(std::abs(t.rise - before.rise - lift), 81) << "the wobble is at most 81/4096";
        EXPECT_EQ(t.pitch - before.pitch, -409) << "the nose drops 0.1 a frame without end";
        const int32_t lifted = before.rise + lift;
        const int32_t turn = lifted > 3 * kUnit ? 2457 : lifted > 2 * kUnit ? 2048 : 0;
        EXPECT_EQ(t.heading - before.heading, turn);
    }
    EXPECT_GT(t.rise, 40 * kUnit) << "two hundred frames climb past 40.0";
}

// --- the police unit ---------------------------------------------------------

TEST_F(JaoB02PartsTest, TheUnitStandsByTheVanArmedAndWaiting) {
    SetUpUnit();
    ASSERT_TRUE(keptCar.IsValid());
    EXPECT_LT(Distance2D(keptCar.GetPosition(), cCopUnit::kCarPoint), kUnit);
    EXPECT_NEAR(keptCar.GetHeading(), cCopUnit::kCarHeading, 1);
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(kept[i].IsValid());
        EXPECT_EQ(EnginePed(kept[i])->GetPedType(), cCopUnit::kOfficerPed);
        EXPECT_LT(Distance2D(kept[i].GetPosition(), cCopUnit::kOfficerPlaces[i].point), kUnit);
        EXPECT_EQ(kept[i].GetWeaponInSlot(GetWeaponSlot(cCopUnit::kOfficerWeapon)), cCopUnit::kOfficerWeapon);
    }
    sRunner->RunFrames(30);
    EXPECT_EQ(host->copUnit.triggered, 0);
    EXPECT_EQ(host->alarms, 0);
}

// Shots count only inside the firing area; the alarm comes once, whatever
// comes after it.
TEST_F(JaoB02PartsTest, AShotRaisesTheAlarmOnlyInsideTheFiringAreaAndOnce) {
    SetUpUnit();
    ArmPlayer();
    PutPlayer(kOutsideBoth);
    Player().SetHeading(180);
    Shoot();
    EXPECT_EQ(host->copUnit.triggered, 0) << "a shot outside the firing area";
    EXPECT_EQ(Player().GetWantedLevel(), 0);

    PutPlayer(kInFiringOnly);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->copUnit.triggered, 0) << "standing in the firing area is no alarm";
    Player().SetHeading(180);
    Shoot();
    EXPECT_EQ(host->copUnit.triggered, 1);
    EXPECT_EQ(host->alarms, 1);
    EXPECT_GE(Player().GetWantedLevel(), 2);

    Shoot();
    LandHit(keptCar, Player());
    PutPlayer(kInAlarm);
    host->copUnit.Trigger();
    sRunner->RunFrames(3);
    EXPECT_EQ(host->alarms, 1) << "the report fires once";
}

TEST_F(JaoB02PartsTest, TheAlarmAreaAndDamageToTheCarOrAnOfficerRaiseTheAlarm) {
    for (int32_t c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        host = std::make_unique<cHost>();
        SetUpUnit();
        switch (c) {
            case 0: PutPlayer(kInAlarm); break;
            case 1: LandHit(keptCar, Player()); break;
            default: LandHit(kept[static_cast<size_t>(c - 2)], Player()); break;
        }
        sRunner->RunFrames(3);
        EXPECT_EQ(host->copUnit.triggered, 1);
        EXPECT_EQ(host->alarms, 1);
        EXPECT_GE(Player().GetWantedLevel(), 2);
        for (Ped& officer : kept) {
            if (officer.IsValid()) officer.Delete(0);
        }
        if (keptCar.IsValid()) keptCar.Delete(0);
        PutPlayer(kOutsideBoth);
        Player().SetWantedLevel(0, false, true, true);
    }
}

// The officers are the world's once the alarm is up: they hunt the player
// and stay when the mission lets go of everything.
TEST_F(JaoB02PartsTest, ReleasedOfficersAttackThePlayerAndStayInTheWorld) {
    SetUpUnit();
    PutPlayer(kInAlarm);
    sRunner->RunFrames(3);
    ASSERT_EQ(host->copUnit.triggered, 1);
    EXPECT_FALSE(host->copUnit.officer1.IsValid());
    EXPECT_FALSE(host->copUnit.officer2.IsValid());
    EXPECT_FALSE(host->copUnit.officer3.IsValid());
    EXPECT_FALSE(host->copUnit.car.IsValid());
    EXPECT_EQ(host->copUnit.carModel.GetIndex(), 0) << "the model is given back";
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasKillTask(kept[i], cTaskManager::kPrimarySlot));
    }
    host.reset();
    sRunner->RunFrames(30);
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kept[i].IsValid() && kept[i].IsAlive()) << "the mission's end leaves them";
    }
    EXPECT_TRUE(keptCar.IsValid() && keptCar.IsAlive());
    // Out of the officers' way before the next test.
    for (Ped& officer : kept) officer.Delete(0);
    keptCar.Delete(0);
}

// After the alarm, near the docks a hostile ped that has the armed player in
// its cone lets him be; away from them it attacks, and subtitles show.
TEST_F(JaoB02PartsTest, NearTheDocksPedsIgnoreThePlayerAndAwayFromThemTheyReact) {
    SetUpUnit();
    ArmPlayer();
    PutPlayer(kAtDocks);
    host->copUnit.Trigger();
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->copUnit, "NEARDEST")) << StateOf(host->copUnit);
    for (Ped& officer : kept) officer.Delete(0);
    keptCar.Delete(0);

    const auto watcherAt = [&](const sFixedVector& at) {
        Ped ped = MakePed(1, {at.x + 4 * kUnit, at.y, 0});
        cPed* engine = EnginePed(ped);
        cPed* player = EnginePed(Player());
        EXPECT_TRUE(engine->SetHostileKind(player->GetPedType(), player->GetPedModel(), true));
        ped.SetAIFlag(1);
        static_cast<cAISensorCone&>(engine->GetSensorCone()).LockTarget(player);
        return ped;
    };
    const Ped nearWatcher = watcherAt(kAtDocks);
    sRunner->RunFrames(30);
    EXPECT_FALSE(HasKillTask(nearWatcher, cTaskManager::kSecondarySlot)) << "ignored near the docks";

    PutPlayer(kAwayFromDocks);
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->copUnit, "ENROUTE")) << StateOf(host->copUnit);
    const Ped farWatcher = watcherAt(kAwayFromDocks);
    sRunner->RunFrames(30);
    EXPECT_TRUE(HasKillTask(farWatcher, cTaskManager::kSecondarySlot)) << "seen again away from them";

    ShowSubtitle(1342);
    sRunner->RunFrames(2);
    cScriptText* subtitle = HUDText::List(HUDText::kSubtitles).First();
    ASSERT_NE(subtitle, nullptr);
    ASSERT_NE(subtitle->Sprite(), nullptr);
    EXPECT_EQ(subtitle->Sprite()->visible, 1);

    PutPlayer(kAtDocks);
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->copUnit, "NEARDEST")) << "back in the circle";
}

// --- the scenes --------------------------------------------------------------

TEST_F(JaoB02PartsTest, TheIntroAndTheAlleySceneEndOnceAndGiveControlBackHoweverTheyEnd) {
    for (const bool intro : {true, false}) {
        for (const eWay way : kWays) {
            SCOPED_TRACE(testing::Message() << (intro ? "intro " : "alley scene ") << WayName(way));
            host = std::make_unique<cHost>();
            if (way == eWay::kMissing) MissingFile(intro ? jaob02::kIntroScene : jaob02::kMidtroScene);
            if (intro) {
                host->intro.done = host->Handle(MVK_SCRIPT_FN(cHost::Done));
                host->intro.SetState(MVK_SCRIPT_FN(jaob02::cIntro::Begin));
                EXPECT_LT(Distance2D(Player().GetPosition(), jaob02::kIntroDoor), 4 * kUnit)
                    << "the player starts by the door";
                RunScene(way, host->intro, host->intro.slot);
            } else {
                host->midtro.done = host->Handle(MVK_SCRIPT_FN(cHost::Done));
                host->midtro.SetState(MVK_SCRIPT_FN(jaob02::cMidtro::Begin));
                RunScene(way, host->midtro, host->midtro.slot);
            }
            EXPECT_EQ(host->done, 1);
            EXPECT_FALSE(IsPlayerControlTaken());
            EXPECT_TRUE(Player().HasControl());
            ClearSequenceFilesMissing();
            host.reset();
            sRunner->RunFrames(5);
        }
    }
}

// Ended while the player walks out of the door (the mission is over), the
// intro gives him his collisions back.
TEST_F(JaoB02PartsTest, TheIntroEndedMidWalkLeavesThePlayerColliding) {
    constexpr uint16_t kNoCollision = 1u << 2;
    const auto walking = [] { return (EnginePed(Player())->ProofFlags() & kNoCollision) != 0; };
    host->intro.done = host->Handle(MVK_SCRIPT_FN(cHost::Done));
    host->intro.SetState(MVK_SCRIPT_FN(jaob02::cIntro::Begin));
    int32_t frame = 0;
    for (; frame < kSceneLimit && !walking() && host->done == 0; ++frame) sRunner->RunFrames(1);
    ASSERT_TRUE(walking()) << "the walk out of the door starts at the scene's cue";
    host.reset();
    EXPECT_FALSE(walking());
    sRunner->RunFrames(5);
    EXPECT_FALSE(walking());
}

// However the outro ends, the player is not wanted after it, the gang is
// out of the helicopter's way and the helicopter is gone.
TEST_F(JaoB02PartsTest, TheOutroEndsOnceAndLeavesThePlayerUnwantedHoweverItEnds) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        PutPlayer(kAtDocks);
        MakeGang();
        Player().SetWantedLevel(2, false, true, true);
        ASSERT_EQ(Player().GetWantedLevel(), 2);
        if (way == eWay::kMissing) MissingFile(jaob02::kOutroScene);
        host->outro.Setup(host->helicopter, goon1, goon2, accountant, host->Handle(MVK_SCRIPT_FN(cHost::Done)));
        Vehicle helicopter = host->outro.helicopter;
        ASSERT_TRUE(helicopter.IsValid());
        EXPECT_LT(Distance2D(helicopter.GetPosition(), jaob02::kHelicopterSpot), kUnit);
        EXPECT_NEAR(helicopter.GetHeading(), 85, 1);
        RunScene(way, host->outro, host->outro.slot);
        EXPECT_EQ(host->done, 1);
        EXPECT_EQ(Player().GetWantedLevel(), 0);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(host->outro.helicopter.IsValid());
        EXPECT_FALSE(host->outro.goon1.IsValid()) << "its handles go; the peds stay for the mission";
        EXPECT_TRUE(goon1.IsValid() && goon1.IsAlive());
        ClearSequenceFilesMissing();
        host.reset();
        for (Ped* ped : {&goon1, &goon2, &accountant}) ped->Delete(0);
        sRunner->RunFrames(5);
    }
}

// The played outro: the gang sets off five frames apart, each boarded ped
// is put out of sight at once, a dead one's turn passes; then the
// helicopter climbs, turns and dips its nose.
TEST_F(JaoB02PartsTest, ThePlayedOutroBoardsTheLivingGangAndLiftsTheHelicopterOff) {
    PutPlayer(kAtDocks);
    MakeGang();
    goon2.SetHealth(0);
    sRunner->RunFrames(2);
    ASSERT_FALSE(goon2.IsAlive());
    const sFixedVector deadAt = goon2.GetPosition();
    host->outro.Setup(host->helicopter, goon1, goon2, accountant, host->Handle(MVK_SCRIPT_FN(cHost::Done)));
    const Vehicle helicopter = host->outro.helicopter;
    ASSERT_TRUE(helicopter.IsValid());
    const sFixedVector spot = helicopter.GetPosition();
    const int32_t heading = helicopter.GetHeading();

    // The set-off: each living ped gets its walk five frames after the one
    // before it.
    const std::array<Ped*, 3> gang{&goon1, &goon2, &accountant};
    std::array<int32_t, 3> setOff{-1, -1, -1};
    std::array<const iAITask*, 3> before{};
    for (size_t i = 0; i < gang.size(); ++i) before[i] = EnginePed(*gang[i])->GetActiveTaskList()->PendingRoot(0);
    int32_t frame = 0;
    for (; frame < kSceneLimit && !InState(host->outro, "EXITCAR"); ++frame) sRunner->RunFrames(1);
    ASSERT_TRUE(InState(host->outro, "EXITCAR"));
    const int32_t start = frame;
    for (int32_t f = 0; f < 15; ++f, ++frame) {
        for (size_t i = 0; i < gang.size(); ++i) {
            const cTaskManager* tasks = EnginePed(*gang[i])->GetActiveTaskList();
            if (setOff[i] < 0 && tasks->PendingRoot(0) != before[i]) setOff[i] = frame - start;
        }
        sRunner->RunFrames(1);
    }
    // The first wait is armed from the scene's cue, ahead of the frame's
    // timers, which count that frame already.
    EXPECT_EQ(setOff[0], 0);
    EXPECT_EQ(setOff[1], -1) << "the dead goon is skipped";
    EXPECT_GE(setOff[2], 9);
    EXPECT_LE(setOff[2], 10);

    // The boarding and the take-off.
    bool rose = false, turned = false;
    int32_t topRise = 0;
    for (; frame < kSceneLimit && host->done == 0; ++frame) {
        if (InState(host->outro, "TAKEOFF") && helicopter.IsValid()) {
            const sFixedVector at = helicopter.GetPosition();
            topRise = std::max(topRise, at.z - spot.z);
            rose = rose || at.z > spot.z + kUnit;
            turned = turned || helicopter.GetHeading() != heading;
            EXPECT_LT(Distance2D(at, spot), kUnit / 2) << "it climbs straight up";
            // Whole degrees of the nose's dip against what the arithmetic
            // gives for the climb so far.
            const int32_t dip = -(host->outro.takeOff.pitch >> kFixedShift);
            const double forwardZ = helicopter.GetForwardVector().z / 4096.0;
            const double expected = -std::sin(std::max(dip, 0) * 3.14159265 / 180.0);
            EXPECT_NEAR(forwardZ, expected, 0.03) << "dip " << dip;
        }
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(host->done, 1);
    EXPECT_TRUE(rose);
    EXPECT_TRUE(turned);
    // Put on one spot, they push each other a little apart.
    for (Ped* ped : {&goon1, &accountant}) {
        EXPECT_LT(Distance2D(ped->GetPosition(), jaob02::kBoardedPoint), 3 * kUnit) << "out of the helicopter's way";
    }
    EXPECT_GT(Distance2D(deadAt, jaob02::kBoardedPoint), 10 * kUnit);
    EXPECT_LT(Distance2D(goon2.GetPosition(), jaob02::kBoardedPoint), 3 * kUnit)
        << "the dead goon's body goes out of sight with the others";
    sRunner->RunFrames(30);
    EXPECT_EQ(host->done, 1);
}

}  // namespace
