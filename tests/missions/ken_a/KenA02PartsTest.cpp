// KEN_A02's people and scenes on the sample city, each driven by a stand-in
// of the mission's main process that hands it the handles and actors the
// mission will: the dummy's wobble, sides, debris and health; Ling's flight,
// her reactions and her walk; the training camera; the restaurant's thugs,
// look-out, roof thug and owner; the climb's prompts; and the seven scenes
// played, tapped, held and missing.

#include "missions/ken_a/kena02people.h"
#include "missions/ken_a/kena02scenes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/renderer/StaticCam.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// Fixes the seed given to StartGame, so the random draws of a run, such as the debris heights, do
// not depend on a seed picked anew each time.
constexpr uint32_t kSeed = 2;
// The most frames a scene may take to fire its finish. A scene that hangs leaves the loop here
// with its finish count still 0, and the caller's check for 1 then fails instead of the test
// running on without end.
constexpr int32_t kSceneLimit = 900;
constexpr int32_t kUnit = kFixedOne;
// The pad button a scene takes as a tap.
constexpr uint16_t kTapButton = 1;
// Presses go out on frames 0, 4, 8 and so on, so a scene that could not take the first one gets
// more chances.
constexpr int32_t kPressEvery = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy, int32_t dz = 0) {
    return {at.x + dx, at.y + dy, at.z + dz};
}

// Flat distance, height left out, in the same fixed-point scale as the positions, so it compares
// directly with values like 2 * kUnit. The squares are taken in double because the product of two
// such differences can pass 32 bits. Offsets of 3 and 4 units give 5 units.
int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Damage with the least amount, 1: the tests care that a hit landed, who dealt it and its kind,
// not what it cost. They pass kind 0 for blows and kind 1 for shots.
sDamageInfo HitBy(const Entity& attacker, int32_t kind) {
    sDamageInfo damage;
    damage.attacker = attacker.GetEntity();
    damage.damageKind = kind;
    damage.amount = 1;
    return damage;
}

// A hit that landed on the entity, from the attacker, of the damage kind.
void LandHit(const Entity& victim, const Entity& attacker, int32_t kind) {
    victim.GetEntity()->OnDamaged(HitBy(attacker, kind));
}

// The same as the entity keeps it, whatever its own kind does with it: the
// sample's prop class of the dummy takes no bullets.
void RecordHit(const Entity& victim, const Entity& attacker, int32_t kind) {
    // The qualified name turns off virtual dispatch, so the base record is written even where the
    // victim's own class would turn the hit away. LandHit goes through the override instead.
    victim.GetEntity()->cEntity::OnDamaged(HitBy(attacker, kind));
}

// The size check comes first because the subtraction is unsigned: a name shorter than the member
// would wrap to a huge start position and substr would throw. "kena02::cDummy::Punched" ends with
// "cDummy::Punched"; an empty name matches nothing but an empty member.
bool EndsWith(std::string_view name, std::string_view member) {
    return name.size() >= member.size() && name.substr(name.size() - member.size()) == member;
}

// A process without a record, or with no state yet, reads as an empty string and never as null, so
// the result can go straight into a string_view or a failure message.
const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// States named in the test carry their namespace, the parts' own do not.
bool InState(const cScriptProcessBase& process, std::string_view state) { return EndsWith(StateOf(process), state); }

// Counts entries into a state, which shows more than InState can: a state left and entered again
// reads 2. The name must match whole here, not just at its end, so it is given without a
// namespace. A state not in the record reads 0.
uint32_t Visits(const cScriptProcessBase& process, std::string_view state) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && visit.state == state) return visit.count;
    }
    return 0;
}

// Compares the text on screen with the text of the id, since only the characters can be read back;
// two ids with equal text cannot be told apart. The walk stops at the first difference or at the
// end of the shown text, and the last comparison is true only if both stand on their terminator.
// "AB" against "ABC" stops at 0 against 'C' and is false.
bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Asks whether some process is waiting with this callback without firing it; waits that carry no
// callback name are passed over.
bool HasWaitOf(std::string_view member) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && EndsWith(wait.callback, member)) return true;
    }
    return false;
}

// How a scene is brought to its end: left alone, skipped with the pad button, skipped by a held
// request, or started with its file absent. RunScene acts on the middle two only; for kMissing the
// test itself must call MissingFile before the scene begins. Failure traces print these as 0 to 3.
enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

// The main process's part: its handles, and how often and in which order
// each fired.
class cHost : public cScriptProcess<cHost, 10> {
public:
    // Each callback leaves its own letter in the order string. Finish and Fled differ only by
    // case, 'F' and 'f', so keep the letters distinct when adding one.
    void Finish() { Note(finish, 'F'); }
    void Camera() { Note(camera, 'C'); }
    void Scene() { Note(scene, 'S'); }
    void Turn() { Note(turn, 'T'); }
    void Gun() { Note(gun, 'G'); }
    void Fled() { Note(fled, 'f'); }
    void AttackedAfter() { Note(attackedAfter, 'a'); }
    void Death() { Note(death, 'd'); }
    void Remove() { Note(remove, 'R'); }
    void SetUp() { Note(setUp, 'U'); }
    // Binds a callback to this very host. The parts that keep such handles are members of the
    // host, so both go together; after a test makes a new host it has to hand out new handles.
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }

    int32_t finish = 0, camera = 0, scene = 0, turn = 0, gun = 0, fled = 0, attackedAfter = 0, death = 0,
            remove = 0, setUp = 0;
    // The letters of the callbacks in firing order, such as "CF" for camera and then finish. One
    // comparison with it checks order, count and the absence of any other callback.
    std::string order;

    // The parts lie idle until a test creates them or sets their state. As members they end with
    // the host, so assigning a new host gives a loop's next pass untouched parts; the new host is
    // built before the old one is destroyed.
    kena02::cDummy dummy;
    kena02::cTeacher teacher;
    // Carries the underscore because the plain name is taken by the counter of the Camera
    // callback.
    kena02::cForceCam camera_;
    kena02::cGroundThug armedThug;
    kena02::cGroundThug unarmedThug;
    kena02::cLookOutPed lookOut;
    kena02::cRoofThug roofThug;
    kena02::cOwnerPed owner;
    kena02::cPromptTimer prompts;
    kena02::cKenA02Intro intro;
    kena02::cWeaponIntro weaponIntro;
    kena02::cFlirt flirt;
    kena02::cWeaponOutro weaponOutro;
    kena02::cDumpsterScene dumpster;
    kena02::cLingShot lingShot;
    kena02::cOutro outro;

private:
    void Note(int32_t& count, char mark) {
        ++count;
        order += mark;
    }
};

class KenA02PartsTest : public ::testing::Test {
protected:
    // Starts one game for the whole suite, so tests share its world and must tidy up what they put
    // there. The mission's text is loaded last, once the world has started, and the objective
    // checks need it. The Ling suite inherits this and so starts a game of its own.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ASSERT_TRUE(LoadMissionText("KEN_A02"));
    }
    // Releases the runner before another suite's set-up makes the next one, so two games do not
    // stand side by side.
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        host = std::make_unique<cHost>();
        FadeBackIn();
        PutPlayer(kena02::kLingTrainingSpot);
    }
    // The host goes first, so its parts are gone before the last frames run. The missing-file list
    // is cleared here as well as in the tests, because a failed ASSERT leaves a test early and
    // would otherwise pass the list on to the next one. The two closing frames let the world
    // settle.
    void TearDown() override {
        host.reset();
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        ClearAllObjectives();
        sRunner->RunFrames(2);
    }

    // Fades in only if the screen is out, but runs its three frames either way. It is needed after
    // a scene that ended on a fade-out, since the shared game would carry the dark screen into
    // whatever comes next.
    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    // Drops the player's tasks before the move, so none begun at the old place goes on at the new
    // one, then runs a frame so that processes see the new place. That frame counts: anything a
    // test compares per frame must be read after this call.
    static void PutPlayer(const sFixedVector& at) {
        Player().AbortTasks();
        Player().SetPosition(at);
        sRunner->RunFrames(1);
    }

    // Fires the first wait whose callback is the member; false when none.
    static bool FireWaitOf(std::string_view member) {
        // Returns as soon as one wait is fired, so the walk does not go on over a list the
        // callback may have changed. False can mean that no wait matched or that Fire itself
        // refused.
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && EndsWith(wait.callback, member)) return sRunner->Fire(wait);
        }
        return false;
    }

    // Frames until the predicate holds, at most limit; -1 when it never did.
    template <class F>
    static int32_t RunUntil(int32_t limit, F&& done) {
        // The predicate is asked before each frame, so one that already holds gives 0 and runs
        // nothing. With limit 2 it is asked before the first frame, before the second and once
        // more after it, giving 0, 1, 2 or -1.
        for (int32_t f = 0; f < limit; ++f) {
            if (done()) return f;
            sRunner->RunFrames(1);
        }
        return done() ? limit : -1;
    }

    // Runs a scene to its finish: a tapped or held one gets the pad's skip
    // or hold button every few frames while it plays, as a player would.
    void RunScene(eWay way, const cScriptSequenceBase& scene, const int32_t& slot, const int32_t& finish) {
        // The slot and the finish count come in by reference because both change while the frames
        // run: the scene fills its slot and the host counts the finish. By value the loop would
        // see neither.
        bool pressed = false;
        for (int32_t f = 0; f < kSceneLimit && finish == 0; ++f) {
            Press(way, scene, slot, f, pressed);
            sRunner->RunFrames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            // Without this a tapped or held run could pass although no press ever got through, and
            // would then only repeat the played case.
            EXPECT_TRUE(pressed);
        }
        // A scene ends once: nothing more comes after.
        sRunner->RunFrames(60);
    }

    // A tap is the pad's skip button, pressed while the picture stands (a
    // skip taken during a fade is not remembered to the scene's end); a
    // hold is asked of the scene as the pad's held button asks it.
    static void Press(eWay way, const cScriptSequenceBase& scene, int32_t slot, int32_t frame, bool& pressed) {
        // Does nothing for the played and missing ways, so RunScene can call it on each frame
        // whatever the way.
        if (way != eWay::kTapped && way != eWay::kHeld) return;
        // A negative slot means the scene has no sequence, and Slot must not be asked for one.
        sSequence* s = slot >= 0 ? scene.Slot(slot) : nullptr;
        if (s == nullptr || s->playing == 0 || frame % kPressEvery != 0) return;
        if (IsFading(GetPlayer(0), true, true)) return;
        if (way == eWay::kHeld) {
            // Set on the sequence itself, and set again at each press time, whereas the tap goes
            // through the pad's input like a real button.
            s->holdSkipRequest = 1;
        } else {
            PadInput().InjectButtons(0, kTapButton);
        }
        // Reached only when a press was really given; the early returns above leave the flag as it
        // was.
        pressed = true;
    }

    // Makes the one named scene file count as absent until ClearSequenceFilesMissing. It has to
    // come before the scene's Begin.
    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA02PartsTest::sRunner;

// --- the arithmetic ------------------------------------------------------------

TEST(KenA02Parts, TheWobbleRunsItsPhaseAndLastsByItsStrength) {
    int32_t phase = 0;
    // The start value and the five steps after it. From 620 on the phase swings between 620 and
    // 1960 and does not come back to 0, so two updates in a row never show the same phase. The
    // dummy's test counts updates by that.
    const int32_t phases[] = {0, 1340, 620, 1960, 620, 1960};
    for (const int32_t expected : phases) {
        EXPECT_EQ(phase, expected);
        phase = kena02::NextWobblePhase(phase);
    }
    struct sStrength {
        int32_t strength, frames;
    };
    for (const sStrength& s : {sStrength{kena02::kPunchWobble, 5}, sStrength{kena02::kRoundhouseWobble, 15},
                               sStrength{kena02::kFlyKickWobble, 30}, sStrength{kena02::kShotWobble, 4}}) {
        int32_t amplitude = std::abs(s.strength);
        int32_t frames = 0;
        // Runs until exactly 0, not while positive, since an amplitude may pass through a negative
        // value on its way. The bound of 100 turns an amplitude that never dies out into a failed
        // check instead of an endless loop.
        while (amplitude != 0 && frames < 100) {
            amplitude = kena02::NextWobbleAmplitude(amplitude);
            ++frames;
        }
        EXPECT_EQ(frames, s.frames) << s.strength;
    }
    // 4096 drops by 8192 to -4096, passing over 0, and only the next step brings it to 0. That
    // extra step counts as a frame of wobble, so code that stops at "not above 0" would end one
    // frame early.
    EXPECT_EQ(kena02::NextWobbleAmplitude(4096), -4096) << "an odd amplitude passes one negative value";
    EXPECT_EQ(kena02::NextWobbleAmplitude(-4096), 0);
    struct sSide {
        int64_t dA, dB;
        int32_t side;
    };
    // The signs of the two distances pick the side, and 0 counts as positive: (0, 0) is side 0 and
    // (5, -1) side 3, while (-1, 0) is side 1 and only (-1, -1) is side 2.
    for (const sSide& s : {sSide{0, 0, 0}, sSide{5, -1, 3}, sSide{-1, 0, 1}, sSide{-1, -1, 2}}) {
        EXPECT_EQ(kena02::HitSideOf(s.dA, s.dB), s.side) << s.dA << " " << s.dB;
    }
    struct sFov {
        int32_t fov;
        bool in;
        int32_t next;
    };
    // One degree a step with both ends held: going in, 21 becomes 20 and 20 stays; going out, 29
    // becomes 30 and 30 stays.
    for (const sFov& f : {sFov{30, true, 29}, sFov{21, true, 20}, sFov{20, true, 20}, sFov{20, false, 21},
                          sFov{29, false, 30}, sFov{30, false, 30}}) {
        EXPECT_EQ(kena02::NextFov(f.fov, f.in), f.next) << f.fov << " " << f.in;
    }
}

// --- the dummy -----------------------------------------------------------------

TEST_F(KenA02PartsTest, TheDummyWobblesForEachLandedHitByItsLengthAndNotForAMiss) {
    kena02::cDummy& dummy = host->dummy;
    dummy.Create(kena02::kDummySpot, kena02::kDummyHeading);
    ASSERT_TRUE(dummy.prop.IsValid());
    // The player stands two units from the dummy along its own y axis, whatever way the dummy
    // faces.
    PutPlayer(dummy.prop.GetOffsetPosition({0, 2 * kUnit, 0}));
    sRunner->RunFrames(3);

    // A punch that hit nothing: the event comes, the dummy was not damaged.
    ASSERT_TRUE(FireWaitOf("cDummy::Punched"));
    EXPECT_EQ(dummy.amplitude, 0);
    sRunner->RunFrames(4);

    // One kind of hit: the wait that reports it, the damage kind recorded, and the number of
    // wobble updates it must cause. These are the lengths that the arithmetic test finds for the
    // same strengths.
    struct sHit {
        const char* member;  // null: the shot's own damage event
        int32_t kind;
        int32_t frames;
    };
    for (const sHit& hit : {sHit{"cDummy::Punched", 0, 5}, sHit{"cDummy::RoundHoused", 0, 15},
                            sHit{"cDummy::Kicked", 0, 30}, sHit{nullptr, 1, 4}}) {
        SCOPED_TRACE(hit.frames);
        ASSERT_TRUE(HasWaitOf("cDummy::Shot"));
        // Recorded before the event is fired, because the event alone does nothing, as the miss
        // above shows. A shot has no event of its own to fire; the dummy finds it through its
        // damage wait in the next frame.
        RecordHit(dummy.prop, Player(), hit.kind);
        if (hit.member != nullptr) {
            ASSERT_TRUE(FireWaitOf(hit.member));
        } else {
            sRunner->RunFrames(1);
        }
        // The debris height is drawn at random, so only its range can be checked: 6144 is allowed,
        // 10240 is not.
        EXPECT_GE(dummy.debrisOrigin.z, 6144);
        EXPECT_LT(dummy.debrisOrigin.z, 10240);
        // Each update of the wobble moves its phase on; it lasts while the
        // amplitude it starts an update with is not 0.
        std::string phases;
        int32_t updates = 0;
        int32_t seen = 0;
        // The first update may already have run while the hit was being handled. A phase other
        // than 0 shows that, and it is counted here, or the total would come out one short.
        if (dummy.phase != 0) {
            ++updates;
            phases += std::to_string(dummy.phase) + " ";
            seen = dummy.phase;
        }
        ASSERT_TRUE(dummy.amplitude != 0 || updates > 0);
        // A frame counts as an update only if the phase moved. The limit of 80 leaves ample room
        // for the longest wobble, 30 updates.
        for (int32_t f = 0; f < 80 && dummy.amplitude != 0; ++f) {
            sRunner->RunFrames(1);
            if (dummy.phase != seen) {
                ++updates;
                if (updates <= 4) phases += std::to_string(dummy.phase) + " ";
                seen = dummy.phase;
            }
        }
        EXPECT_EQ(updates, hit.frames);
        // The first three phases with their spaces take 5 + 4 + 5 = 14 characters. Even the
        // shortest wobble, the shot's 4 updates, records enough to fill them.
        EXPECT_EQ(phases.substr(0, 14), "1340 620 1960 ");
        // The hit cost health, yet the dummy stands at its kept value once the wobble is over.
        EXPECT_EQ(dummy.prop.GetHealth(), kena02::kDummyKeptHealth);
        sRunner->RunFrames(4);
    }
    dummy.CleanUp();
    EXPECT_FALSE(dummy.prop.IsValid());
}

TEST_F(KenA02PartsTest, TheHitSideComesFromThePlayersPlaceAndFlipsTheDirection) {
    kena02::cDummy& dummy = host->dummy;
    dummy.Create(kena02::kDummySpot, kena02::kDummyHeading);
    ASSERT_TRUE(dummy.prop.IsValid());
    struct sPlace {
        sFixedVector local;
        int32_t side;
        int32_t flipX, flipY;
    };
    // Places in the dummy's own axes: +y is side 0, +x side 1, -y side 2 and -x side 3. The flips
    // are the signs put on the line from dummy to player: side 1 keeps it, sides 0 and 2 reverse
    // it, and side 3 reverses x alone, so (a, b) becomes (-a, b).
    const sPlace places[] = {{{0, 2 * kUnit, 0}, 0, -1, -1},
                             {{2 * kUnit, 0, 0}, 1, 1, 1},
                             {{0, -2 * kUnit, 0}, 2, -1, -1},
                             {{-2 * kUnit, 0, 0}, 3, -1, 1}};
    for (const sPlace& p : places) {
        SCOPED_TRACE(p.side);
        Player().SetPosition(dummy.prop.GetOffsetPosition(p.local));
        sRunner->RunFrames(1);
        EXPECT_EQ(dummy.GetHitSide(), p.side);
        const sFixedVector at = dummy.prop.GetPosition();
        const sFixedVector from = Player().GetPosition();
        sFixedVector line{};
        // Built from the same two positions the dummy will use, with height set to 0, and no frame
        // is run before StartWobble. That is why the direction can be compared exactly, without a
        // tolerance.
        NormaliseVector(line, {from.x - at.x, from.y - at.y, 0});
        dummy.StartWobble(kena02::kPunchWobble);
        EXPECT_EQ(dummy.direction.x, p.flipX * line.x);
        EXPECT_EQ(dummy.direction.y, p.flipY * line.y);
        EXPECT_EQ(dummy.direction.z, 0);
    }
    // Twenty draws, because a single one could fall inside the range by luck.
    for (int32_t i = 0; i < 20; ++i) {
        dummy.SpawnDebris(1);
        EXPECT_GE(dummy.debrisOrigin.z, 6144);
        EXPECT_LT(dummy.debrisOrigin.z, 10240);
        EXPECT_GE(dummy.debrisSpread.z, 409);
        EXPECT_LT(dummy.debrisSpread.z, 1228);
    }
    dummy.CleanUp();
}

TEST_F(KenA02PartsTest, TheMonitorKeepsTheDummyWholeUntilItIsStopped) {
    kena02::cDummy& dummy = host->dummy;
    dummy.Create(kena02::kDummySpot, kena02::kDummyHeading);
    ASSERT_TRUE(dummy.prop.IsValid());
    // Three rounds show that the monitor keeps on restoring health and does not stop after the
    // first time.
    for (int32_t i = 0; i < 3; ++i) {
        dummy.prop.SetHealth(20);
        sRunner->RunFrames(1);
        EXPECT_EQ(dummy.prop.GetHealth(), kena02::kDummyKeptHealth);
    }
    // With its callbacks cleared the health stays at 20, which proves that the monitor, and
    // nothing else in the dummy, was putting it back.
    dummy.monitor.ClearCallbacks();
    dummy.prop.SetHealth(20);
    sRunner->RunFrames(3);
    EXPECT_EQ(dummy.prop.GetHealth(), 20);
    dummy.CleanUp();
}

// --- Ling ----------------------------------------------------------------------

// Ling as the mission makes her, handed to a scene there.
Ped LingAt(const sFixedVector& at) {
    // The caller owns the ped and has to delete it. Tests keep this handle beside the copy they
    // give the scene, so they can still look at Ling after the scene has let its copy go.
    Ped ling = creation::CreatePed(kena02::kLingType, kena02::kLingVariant, 0);
    ling.SetPosition(at);
    return ling;
}

class KenA02LingTest : public KenA02PartsTest {
protected:
    void MakeLing() {
        kena02::cTeacher& t = host->teacher;
        // The handles are set before Create, so whatever she meets from her first state on can
        // already be reported to the host.
        t.fledHandle = host->Handle(MVK_SCRIPT_FN(cHost::Fled));
        t.attackedAfterHandle = host->Handle(MVK_SCRIPT_FN(cHost::AttackedAfter));
        t.deathHandle = host->Handle(MVK_SCRIPT_FN(cHost::Death));
        kena02::cTeacher::Create(t, 1);
        EXPECT_TRUE(InState(t, "cTeacher::NoState"));
        ASSERT_TRUE(t.ling.IsValid() && t.ling.IsAlive());
    }
};

TEST_F(KenA02LingTest, PushedOffHerSpotInTrainingSheWalksOutThroughHerDoor) {
    MakeLing();
    kena02::cTeacher& t = host->teacher;
    t.ling.SetPosition(kena02::kLingTrainingSpot);
    sRunner->RunFrames(2);
    t.WatchTraining();
    // Ten frames on her spot first, so that the flight below is known to come from the push and
    // not from WatchTraining itself.
    sRunner->RunFrames(10);
    EXPECT_EQ(host->fled, 0) << "on her spot";
    // Just over three units from the spot, along y only.
    t.ling.SetPosition(Offset(kena02::kLingTrainingSpot, 0, -(3 * kUnit + 400)));
    const int32_t frames = RunUntil(600, [&] { return host->fled > 0; });
    EXPECT_GE(frames, 0) << "she went through her door";
    EXPECT_EQ(host->fled, 1);
    EXPECT_EQ(host->death, 0);
}

TEST_F(KenA02LingTest, AttackedAfterTheTrainingSheRunsAndOnceAttackedHitsGoUnnoticed) {
    MakeLing();
    kena02::cTeacher& t = host->teacher;
    t.afterTraining = true;
    // The state is entered afresh after the flag is set, so that its entry runs with the flag in
    // place. The second half does the same with attacked.
    t.SetState(MVK_SCRIPT_FN(kena02::cTeacher::NoState));
    LandHit(t.ling, Player(), 0);
    sRunner->RunFrames(3);
    EXPECT_TRUE(t.attacked);
    EXPECT_EQ(host->attackedAfter, 1);
    EXPECT_EQ(host->death, 1);
    // The attack is reported before her release is, and no other callback fires, fled included.
    EXPECT_EQ(host->order, "ad");
    EXPECT_FALSE(t.ling.IsValid()) << "released";

    // A second Ling, already attacked: hits are not noticed again.
    host = std::make_unique<cHost>();
    MakeLing();
    kena02::cTeacher& again = host->teacher;
    again.attacked = true;
    again.SetState(MVK_SCRIPT_FN(kena02::cTeacher::NoState));
    LandHit(again.ling, Player(), 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->attackedAfter + host->fled + host->death, 0);
    EXPECT_TRUE(InState(again, "cTeacher::NoState")) << StateOf(again);
    // She was never released this time, so the test removes her; otherwise she would stand in the
    // shared world for the tests that follow.
    again.ling.Delete(0);
}

TEST_F(KenA02LingTest, SheWalksHerWaypointsFacesTheRestaurantAndComesBackWhenPushed) {
    MakeLing();
    kena02::cTeacher& t = host->teacher;
    PutPlayer(kena02::kLingWaypoint[6]);
    // Her walk, sped up: she is put at each point she heads for.
    const auto step = [&](int32_t base) {
        // The counter starts at 0 on each leg, and the base says where the leg begins in the
        // table: base 0 covers points 0 to 2, base 3 covers 3 to 6. After the last arrival of the
        // second leg the index would be 3 + 4 = 7, so it is checked before use.
        const size_t at = static_cast<size_t>(base + t.waypointCounter);
        // One unit beside the point, not on it: an arrival has to be accepted from near by.
        if (at < kena02::kLingWaypoints) t.ling.SetPosition(Offset(kena02::kLingWaypoint[at], kUnit, 0));
        sRunner->RunFrames(3);
    };
    t.waypointCounter = 0;
    t.SetState(MVK_SCRIPT_FN(kena02::cTeacher::TeacherGetToDumpster));
    // The bound allows more steps than the three points need, and a walk that stalls ends the loop
    // and fails the state check.
    for (int32_t i = 0; i < 10 && !InState(t, "cTeacher::NoState"); ++i) step(0);
    EXPECT_TRUE(InState(t, "cTeacher::NoState"));
    EXPECT_EQ(t.waypointCounter, 3);
    EXPECT_EQ(Visits(t, "cTeacher::CheckDumpsterWaypoint"), 3u);

    t.waypointCounter = 0;
    t.SetState(MVK_SCRIPT_FN(kena02::cTeacher::GoToNextWaypoint));
    for (int32_t i = 0; i < 12 && !InState(t, "cTeacher::AlwaysLookAtPlayer"); ++i) step(3);
    ASSERT_TRUE(InState(t, "cTeacher::AlwaysLookAtPlayer"));
    EXPECT_EQ(Visits(t, "cTeacher::CheckTeacherArrived"), 4u);
    EXPECT_EQ(t.waypointCounter, 4);
    // She was put one unit beside the last point, so the anchor is where she stood on arrival and
    // can be near the point without being equal to it.
    EXPECT_LT(Distance2D(t.anchor, kena02::kLingWaypoint[6]), 2 * kUnit);

    // Pushed 4 units off: she walks back to her anchor.
    t.ling.SetPosition(Offset(t.anchor, 0, -4 * kUnit));
    sRunner->RunFrames(1);
    const int32_t back = RunUntil(450, [&] { return Distance2D(t.ling.GetPosition(), t.anchor) <= kena02::kNearRange; });
    EXPECT_GE(back, 0) << "she came back";
    // Her callbacks go before the ped does, so no state runs on a deleted ped.
    t.ClearCallbacks();
    t.ling.Delete(0);
}

// --- the training camera -------------------------------------------------------

TEST_F(KenA02PartsTest, TheCameraZoomsADegreeAFrameBetween20And30AndLeavesWithThePlayer) {
    kena02::cForceCam& cam = host->camera_;
    PutPlayer(kena02::kDummySpot);
    // As the main process's SetForceCam sets it up.
    cam.fov = kena02::kWideFov;
    cam.saved = false;
    cam.trainingArea.SetCentreSize({1433661, -394301, 0}, {41677, 45978, 0});
    cam.zoomCircle.SetCentreRadius(kena02::kZoomCentre, kena02::kZoomRadius);
    cam.zoomEnabled = true;
    // The fields above are filled before the state is set. PlayerEnteredArea is then called
    // directly, in place of the event of the player walking in.
    cam.SetState(MVK_SCRIPT_FN(kena02::cForceCam::NoState));
    cam.PlayerEnteredArea();
    cPlayer* player = GetPlayer(0).Player();
    ASSERT_NE(player, nullptr);
    int32_t last = cam.fov;
    // From 30 to 20 at one degree a frame takes 10 frames, so 14 leaves a few spare. A frame
    // without change is allowed; a jump of two is not.
    for (int32_t f = 0; f < 14; ++f) {
        sRunner->RunFrames(1);
        EXPECT_LE(std::abs(cam.fov - last), 1);
        EXPECT_GE(cam.fov, kena02::kNarrowFov);
        last = cam.fov;
    }
    EXPECT_EQ(cam.fov, kena02::kNarrowFov);
    EXPECT_NE(dynamic_cast<const cStaticCam*>(player->CamManager().GetCamera()), nullptr);

    // Out of the zoom circle, still on the floor: back out to 30.
    PutPlayer(Offset(kena02::kZoomCentre, 8 * kUnit, -4 * kUnit));
    // Read again here because PutPlayer ran a frame in which the angle may have moved. The old
    // value could make the first step look like two degrees.
    last = cam.fov;
    for (int32_t f = 0; f < 14; ++f) {
        sRunner->RunFrames(1);
        EXPECT_LE(std::abs(cam.fov - last), 1);
        EXPECT_LE(cam.fov, kena02::kWideFov);
        last = cam.fov;
    }
    EXPECT_EQ(cam.fov, kena02::kWideFov);

    // Shows that the player is still within the training area, so the widening came from leaving
    // the zoom circle alone. The move after it leaves the area too, and only then must the camera
    // be given up.
    EXPECT_TRUE(cam.trainingArea.ContainsEntity(Player().GetEntity(), kFixedOne));
    PutPlayer(Offset({1433661, -394301, 0}, 0, 20 * kUnit));
    EXPECT_FALSE(cam.trainingArea.ContainsEntity(Player().GetEntity(), kFixedOne));
    sRunner->RunFrames(30);
    EXPECT_TRUE(InState(cam, "cForceCam::NoState"));
    // The cast gives null for any other kind of camera, so this says that the static one is no
    // longer in use.
    EXPECT_EQ(dynamic_cast<const cStaticCam*>(player->CamManager().GetCamera()), nullptr);
}

// --- the restaurant's people ---------------------------------------------------

TEST_F(KenA02PartsTest, HittingTheArmedThugChangesNothingAndTheUnarmedOneAttacksAtOnce) {
    // The last argument is what sets the two apart: true for the armed thug, false for the
    // unarmed.
    kena02::cGroundThug::Create(host->armedThug, {1860280, -342835, 0}, 0, {1834803, -355205, 0},
                                {1857823, -353362, 0}, true);
    kena02::cGroundThug::Create(host->unarmedThug, {1877606, -351314, 0}, 0, {1896161, -355410, 0},
                                {1877606, -355451, 0}, false);
    ASSERT_TRUE(host->armedThug.thug.IsValid());
    ASSERT_TRUE(host->unarmedThug.thug.IsValid());
    PutPlayer(kena02::kLingWaypoint[6]);
    sRunner->RunFrames(2);
    LandHit(host->armedThug.thug, Player(), 1);
    LandHit(host->unarmedThug.thug, Player(), 1);
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->armedThug, "cGroundThug::WaitForPlayer"));
    // One visit means that the armed thug never left the state; InState alone would also pass if
    // the hit had sent it away and back.
    EXPECT_EQ(Visits(host->armedThug, "cGroundThug::WaitForPlayer"), 1u);
    EXPECT_TRUE(InState(host->unarmedThug, "cGroundThug::AttackPlayer"));
    host->armedThug.thug.Delete(0);
    host->unarmedThug.thug.Delete(0);
}

TEST_F(KenA02PartsTest, TheLookOutTakesCoverAfterTheCornerAndAHitOrWhenThePlayerComes) {
    struct sCase {
        bool hitFirst;
        bool playerComes;
    };
    // Reaching the corner is needed in both cases. In the first the hit comes before the corner
    // and is remembered until it; in the second there is no hit, and the player's arrival at the
    // trigger is what sends the look-out off.
    for (const sCase& c : {sCase{true, false}, sCase{false, true}}) {
        SCOPED_TRACE(c.hitFirst);
        host = std::make_unique<cHost>();
        PutPlayer(kena02::kLingWaypoint[6]);
        kena02::cLookOutPed& l = host->lookOut;
        kena02::cLookOutPed::Create(l);
        ASSERT_TRUE(l.lookOut.IsValid());
        sRunner->RunFrames(3);
        if (c.hitFirst) {
            LandHit(l.lookOut, Player(), 1);
            sRunner->RunFrames(3);
            EXPECT_TRUE(l.damaged);
            EXPECT_FALSE(InState(l, "cLookOutPed::GetToCoverPoint")) << "a hit before the corner only counts";
            l.lookOut.SetPosition(kena02::kLookOutCorner);
            sRunner->RunFrames(3);
            EXPECT_TRUE(l.reachedCorner);
        } else {
            l.lookOut.SetPosition(kena02::kLookOutCorner);
            sRunner->RunFrames(3);
            EXPECT_TRUE(l.reachedCorner);
            EXPECT_TRUE(InState(l, "cLookOutPed::NoState")) << "the corner alone does not send it";
            PutPlayer(kena02::kLookOutTriggerCentre);
            sRunner->RunFrames(3);
        }
        // Exactly one entry, so cover is not started over in the frames after it was first taken.
        EXPECT_EQ(Visits(l, "cLookOutPed::GetToCoverPoint"), 1u);
        EXPECT_FALSE(l.watching);
        l.lookOut.SetPosition(kena02::kLookOutCover);
        sRunner->RunFrames(12);
        EXPECT_TRUE(InState(l, "cLookOutPed::NoState")) << "it shoots from its cover";
        l.lookOut.Delete(0);
    }
}

TEST_F(KenA02PartsTest, TheRoofThugBeatsTheOwnerUntilItStartsFighting) {
    // The owner comes first because the roof thug is handed his ped when it is made.
    kena02::cOwnerPed::Create(host->owner);
    ASSERT_TRUE(host->owner.owner.IsValid());
    kena02::cRoofThug& r = host->roofThug;
    const sFixedVector spawn{1927455, -287989, 49152};
    kena02::cRoofThug::Create(r, spawn, 12, {1906155, -282091, 49152}, {1908695, -305562, 49152},
                              host->owner.owner);
    ASSERT_TRUE(r.thug.IsValid());
    EXPECT_FALSE(r.thug.IsTargetable());
    PutPlayer(kena02::kLingWaypoint[6]);
    // Three cries are awaited so that the beating is seen to repeat. Their number comes from the
    // visits of the state, as the sounds themselves are not checked.
    const int32_t cried = RunUntil(400, [&] { return Visits(r, "cRoofThug::MakeOwnerCry") >= 3; });
    ASSERT_GE(cried, 0);
    EXPECT_GE(Visits(r, "cRoofThug::MakeBatHitNoise"), 3u);
    EXPECT_TRUE(r.lastCry == kena02::cRoofThug::kCrySoundA || r.lastCry == kena02::cRoofThug::kCrySoundB);

    r.StartFighting();
    EXPECT_TRUE(r.thug.IsTargetable());
    EXPECT_FALSE(r.owner.IsValid()) << "its owner handle is let go";
    // Counted after StartFighting, then compared 150 frames later. Three cries fitted into at most
    // 400 frames, about 133 each, so a beating that went on should have shown up in that time.
    const uint32_t cries = Visits(r, "cRoofThug::MakeOwnerCry");
    sRunner->RunFrames(150);
    EXPECT_EQ(Visits(r, "cRoofThug::MakeOwnerCry"), cries) << "no more beating";
    EXPECT_GE(Visits(r, "cRoofThug::SetStateGetToCoverPoint"), 1u);
    r.ClearCallbacks();
    r.thug.Delete(0);
    host->owner.ClearCallbacks();
    host->owner.owner.Delete(0);
}

TEST_F(KenA02PartsTest, TheOwnerIsWarnedAt450AndDiesAt900UnlessThePlayerReachesTheRoof) {
    struct sCase {
        sFixedVector player;
        int32_t roofAt;  // the on-roof flag's frame, -1 never
        uint16_t warning;
        bool dies;
    };
    // A low player gets one warning text, a player up beside the owner the other, and both lose
    // him. In the third case the flag is set at frame 400, ahead of the warning at 450, so neither
    // warning nor death may come; a warning of 0 stands for none.
    const sCase cases[] = {
        {kena02::kLingWaypoint[6], -1, kena02::cOwnerPed::kWarningLow, true},
        {Offset(kena02::kOwnerSpot, -2 * kUnit, 0), -1, kena02::cOwnerPed::kWarningHigh, true},
        {kena02::kLingWaypoint[6], 400, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.warning);
        host = std::make_unique<cHost>();
        ClearAllObjectives();
        PutPlayer(c.player);
        kena02::cOwnerPed& o = host->owner;
        kena02::cOwnerPed::Create(o);
        ASSERT_TRUE(o.owner.IsValid());
        // A copy of the handle, so the test can still ask whether he lives if the process lets go
        // of its own.
        const Ped owner = o.owner;
        const int32_t start = static_cast<int32_t>(ScriptFrameCounter());
        // Deadlines are absolute frame counts, not durations, and must be in place before the
        // state that checks them is entered.
        o.warningDeadline = start + kena02::cOwnerPed::kWarningAfter;
        o.killDeadline = start + kena02::cOwnerPed::kKillAfter;
        o.SetState(MVK_SCRIPT_FN(kena02::cOwnerPed::GettingKickedIn));
        int32_t warnedAt = -1, diedAt = -1;
        bool warningShown = false;
        // 960 frames go 60 beyond the kill time, enough for the case that survives to show that he
        // outlives it.
        for (int32_t f = 0; f < 960 && diedAt < 0; ++f) {
            if (f == c.roofAt) o.onRoof = true;
            // Put back on his spot in each frame while he lives, so that where he stands does not
            // change during the count.
            if (owner.IsAlive()) owner.SetPosition(kena02::kOwnerSpot);
            sRunner->RunFrames(1);
            const int32_t now = static_cast<int32_t>(ScriptFrameCounter()) - start;
            if (o.warned && warnedAt < 0) warnedAt = now;
            // The text is looked for during a few frames after the warning and remembered once
            // seen, so it may appear a little late or be replaced soon after.
            if (warnedAt >= 0 && now <= warnedAt + 3) warningShown |= IsObjectiveShown(c.warning);
            if (!owner.IsAlive()) diedAt = now;
        }
        if (c.warning != 0) {
            EXPECT_GT(warnedAt, kena02::cOwnerPed::kWarningAfter);
            // The process looks at its deadline once per poll, so the warning may come up to one
            // poll interval late, plus a frame. It must not come early. The kill below is measured
            // the same way with one more frame.
            EXPECT_LE(warnedAt, kena02::cOwnerPed::kWarningAfter + kena02::cOwnerPed::kPollFrames + 1);
            EXPECT_TRUE(warningShown);
        } else {
            EXPECT_EQ(warnedAt, -1);
        }
        if (c.dies) {
            EXPECT_GT(diedAt, kena02::cOwnerPed::kKillAfter);
            EXPECT_LE(diedAt, kena02::cOwnerPed::kKillAfter + kena02::cOwnerPed::kPollFrames + 2);
        }
        EXPECT_EQ(!owner.IsAlive(), c.dies);
        if (!c.dies) {
            EXPECT_TRUE(InState(o, "cOwnerPed::LookAtPlayer"));
        }
        o.ClearCallbacks();
        if (o.owner.IsValid()) o.owner.Delete(0);
    }
}

TEST_F(KenA02PartsTest, TheRoofPromptShowsOnlyWhileThePlayerIsLow) {
    for (const bool low : {true, false}) {
        SCOPED_TRACE(low);
        host = std::make_unique<cHost>();
        ClearAllObjectives();
        // A high player stands on the restaurant's roof beside the owner.
        const sFixedVector at = low ? kena02::kLingWaypoint[6] : Offset(kena02::kOwnerSpot, -2 * kUnit, 0);
        PutPlayer(at);
        host->prompts.SetState(MVK_SCRIPT_FN(kena02::cPromptTimer::WaitForTargetPrompt));
        // Two stretches: after 125 frames the timer waits for the roof prompt and must not have
        // shown it; 120 more bring the prompt up for the low player only. The state check in
        // between proves that the high case got as far as that wait.
        sRunner->RunFrames(125);
        EXPECT_TRUE(InState(host->prompts, "cPromptTimer::WaitForRoofPrompt"));
        EXPECT_FALSE(IsObjectiveShown(kena02::cPromptTimer::kRoofText));
        sRunner->RunFrames(120);
        EXPECT_EQ(IsObjectiveShown(kena02::cPromptTimer::kRoofText), low);
    }
}

// --- the scenes ----------------------------------------------------------------

constexpr eWay kWays[] = {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};

TEST_F(KenA02PartsTest, TheOpeningEndsOnceHoweverItEnds) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kena02::kIntroScene);
        kena02::cKenA02Intro& scene = host->intro;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        scene.SetState(MVK_SCRIPT_FN(kena02::cKenA02Intro::Begin));
        RunScene(way, scene, scene.slot, host->finish);
        EXPECT_EQ(host->finish, 1);
        // Cleared at the end of each pass, or the file would still be absent for a later one.
        ClearSequenceFilesMissing();
    }
}

// However it ends, the scene leaves Ling on her training spot: the
// training takes her off it for an attack on her.
TEST_F(KenA02PartsTest, TheWeaponIntroSetsTheCameraBeforeItFinishesAndLeavesLingOnHerSpotHoweverItEnds) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        PutPlayer(kena02::kWeaponIntroPlayerMark);
        if (way == eWay::kMissing) MissingFile(kena02::kWeaponIntroScene);
        kena02::cWeaponIntro& scene = host->weaponIntro;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        scene.cameraHandle = host->Handle(MVK_SCRIPT_FN(cHost::Camera));
        scene.trainingArea.SetCentreSize({1433661, -394301, 0}, {41677, 45978, 0});
        // She starts away from the training spot, so finding her there at the end is the scene's
        // doing.
        Ped ling = LingAt(kena02::kLingStart);
        ASSERT_TRUE(ling.IsValid());
        scene.ling = ling;
        scene.SetState(MVK_SCRIPT_FN(kena02::cWeaponIntro::Begin));
        RunScene(way, scene, scene.slot, host->finish);
        // The camera comes before the finish in all four ways, a skip and a missing file included.
        EXPECT_EQ(host->order, "CF");
        EXPECT_FALSE(scene.ling.IsValid()) << "its own handle to Ling is let go";
        EXPECT_TRUE(ling.IsValid() && ling.IsAlive());
        EXPECT_LT(Distance2D(ling.GetPosition(), kena02::kLingTrainingSpot), kena02::kNearRange);
        ling.Delete(0);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA02PartsTest, TheFlirtFiresSceneTurnGunAndFinishInOrder) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kena02::kFlirtScene);
        kena02::cFlirt& scene = host->flirt;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        scene.sceneHandle = host->Handle(MVK_SCRIPT_FN(cHost::Scene));
        scene.turnHandle = host->Handle(MVK_SCRIPT_FN(cHost::Turn));
        scene.gunHandle = host->Handle(MVK_SCRIPT_FN(cHost::Gun));
        scene.SetState(MVK_SCRIPT_FN(kena02::cFlirt::Begin));
        RunScene(way, scene, scene.slot, host->finish);
        EXPECT_EQ(host->finish, 1);
        EXPECT_EQ(host->scene, 1);
        // Only the undisturbed run has to give the full order: scene, turn, gun, finish. For the
        // other ways the checks ask for one scene call and one finish.
        if (way == eWay::kPlayed) {
            EXPECT_EQ(host->order, "STGF");
        }
        EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0))) << "control is given back";
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA02PartsTest, TheWeaponOutroDeletesVevarAndKeepsLingHoweverItEnds) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        PutPlayer(kena02::kWeaponIntroPlayerMark);
        if (way == eWay::kMissing) MissingFile(kena02::kWeaponOutroScene);
        kena02::cWeaponOutro& scene = host->weaponOutro;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        scene.setUpHandle = host->Handle(MVK_SCRIPT_FN(cHost::SetUp));
        Ped ling = LingAt(kena02::kLingTrainingSpot);
        scene.ling = ling;
        scene.SetState(MVK_SCRIPT_FN(kena02::cWeaponOutro::Begin));
        // The scene makes Vevar for itself: none may stay once it ends.
        RunScene(way, scene, scene.slot, host->finish);
        // Set-up and finish, once each and in this order, however the scene ends.
        EXPECT_EQ(host->order, "UF");
        EXPECT_FALSE(scene.vevar.IsValid());
        EXPECT_TRUE(ling.IsValid() && ling.IsAlive());
        ling.Delete(0);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA02PartsTest, TheDumpsterSceneWalksLingInAndEndsOnce) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kena02::kDumpsterScene);
        kena02::cDumpsterScene& scene = host->dumpster;
        // This scene takes its handles through Start, the scene handle first and the finish handle
        // second, where the others have fields filled in and a state set.
        scene.Start(host->Handle(MVK_SCRIPT_FN(cHost::Scene)), host->Handle(MVK_SCRIPT_FN(cHost::Finish)));
        RunScene(way, scene, scene.slot, host->finish);
        EXPECT_EQ(host->finish, 1);
        if (way == eWay::kPlayed) {
            EXPECT_EQ(host->order, "SF");
        }
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA02PartsTest, TheLingShotEndsOnceAndEverySkipLeavesLingDeadAndThePlayerByHer) {
    struct sCase {
        eWay way;
        int32_t rounds;
    };
    // Each of the two skips and the played run tries a different stock of ammunition: 7 rounds, or
    // no pistol at all, so giving the weapon back is checked for both.
    for (const sCase& c : {sCase{eWay::kPlayed, 7}, sCase{eWay::kTapped, 0}, sCase{eWay::kHeld, 7},
                           sCase{eWay::kMissing, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.way));
        host = std::make_unique<cHost>();
        PutPlayer(kena02::kLingWaypoint[6]);
        // Taken away first, so the later ammunition count is exactly what this case gave and
        // nothing left by an earlier one.
        Player().RemoveWeapon(kena02::kPistolSlot);
        if (c.rounds > 0) Player().GiveWeapon(5, c.rounds, false);
        if (c.way == eWay::kMissing) MissingFile(kena02::kLingShotScene);
        kena02::cLingShot& scene = host->lingShot;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        scene.removeHandle = host->Handle(MVK_SCRIPT_FN(cHost::Remove));
        Ped ling = LingAt(kena02::kLingWaypoint[6]);
        ASSERT_TRUE(ling.IsValid());
        scene.ling = ling;
        scene.SetState(MVK_SCRIPT_FN(kena02::cLingShot::Begin));
        RunScene(c.way, scene, scene.slot, host->finish);
        EXPECT_EQ(host->finish, 1);
        // Played, it ends through its clean-up; every other way through the
        // skip path's fade.
        EXPECT_EQ(Visits(scene, "cLingShot::End"), c.way == eWay::kPlayed ? 1u : 0u);
        // The two end paths exclude each other: a played scene never enters the skip's fade, and a
        // skipped or missing one enters it exactly once.
        EXPECT_EQ(Visits(scene, "cLingShot::FadeOutForEnd"), c.way == eWay::kPlayed ? 0u : 1u);
        EXPECT_FALSE(scene.waiter.IsValid());
        EXPECT_FALSE(scene.thug.IsValid());
        EXPECT_EQ(Player().GetWeaponAmmo(kena02::kPistolSlot), c.rounds) << "the player's own rounds come back";
        // Played to the end, the scene must have fired the remove callback; on the skip path her
        // death and the player's new place and heading are checked instead.
        if (c.way == eWay::kPlayed) {
            EXPECT_EQ(host->remove, 1) << "cue 23";
        } else {
            EXPECT_FALSE(ling.IsAlive()) << "a skip kills Ling";
            const sFixedVector at = Player().GetPosition();
            EXPECT_LT(Distance2D(at, kena02::kSkipPlayerSpot), 2 * kUnit);
            EXPECT_EQ(Player().GetHeading(), kena02::kSkipPlayerHeading);
        }
        EXPECT_TRUE(ling.IsValid()) << "Ling stays in the world for the main process";
        ling.Delete(0);
        Player().RemoveWeapon(kena02::kPistolSlot);
        ClearSequenceFilesMissing();
        // The skip path ends on a fade-out, and SetUp runs only once per test, so the picture has
        // to be brought back here before the next pass.
        FadeBackIn();
    }
}

TEST_F(KenA02PartsTest, TheOutroLeavesNoneOfItsPeopleOrItsAmbulance) {
    ModelRequest ambulanceModel;
    ASSERT_TRUE(ambulanceModel.Request(8));
    // Gives the requested model time to load before a scene needs its vehicle. The request is made
    // once and shared by all passes.
    sRunner->RunFrames(30);
    for (const eWay way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        PutPlayer(Offset(kena02::kOwnerSpot, -2 * kUnit, 0));
        if (way == eWay::kMissing) MissingFile(kena02::kOutroScene);
        kena02::cOutro& scene = host->outro;
        scene.finishHandle = host->Handle(MVK_SCRIPT_FN(cHost::Finish));
        // Bound to the host's Death callback, so the delete call shows up as 'd' in the order:
        // "UdF" reads set-up, delete, finish.
        scene.deleteHandle = host->Handle(MVK_SCRIPT_FN(cHost::Death));
        scene.setUpHandle = host->Handle(MVK_SCRIPT_FN(cHost::SetUp));
        scene.vehicleRequest = &ambulanceModel;
        scene.SetState(MVK_SCRIPT_FN(kena02::cOutro::Begin));
        EXPECT_TRUE(scene.ownerDouble.IsValid());
        bool madeAll = false;
        // A loop of its own in place of RunScene, because the paramedic and the ambulance exist
        // only while the scene runs and must be seen then. Once seen together they stay noted in
        // madeAll.
        for (int32_t f = 0; f < kSceneLimit && host->finish == 0; ++f) {
            madeAll |= scene.paramedic.IsValid() && scene.ambulance.IsValid();
            bool pressed = false;
            Press(way, scene, scene.slot, f, pressed);
            sRunner->RunFrames(1);
        }
        sRunner->RunFrames(60);
        EXPECT_EQ(host->finish, 1);
        if (way == eWay::kPlayed) {
            EXPECT_TRUE(madeAll);
            EXPECT_EQ(host->order, "UdF");
        }
        // All three must be gone whichever way the scene ended, also where a skip came before some
        // of them were made.
        EXPECT_FALSE(scene.ownerDouble.IsValid());
        EXPECT_FALSE(scene.paramedic.IsValid());
        EXPECT_FALSE(scene.ambulance.IsValid());
        ClearSequenceFilesMissing();
    }
}

}  // namespace
