// Cut-scene sequences played from files in a test archive: the reader's
// refusals, the end and cue-26 rules on played, tapped, held, stopped,
// empty and missing scenes, callbacks that fire together or unload their
// own sequence, the skip guard, the active table's limit and the fade track
// a picture without one gets.

#include "script/runtime/ScriptSequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/pda/Pda.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/SequenceWaitKinds.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/gui/hud/HudOverlayFixture.h"
#include "tests/gui/pda/PdaWiring.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/SequenceWriter.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

// ---- file bytes, laid out as the format gives them ----
class cSeqBytes {
public:
    // One camera key takes 32 bytes: seven 32-bit values, then two 16-bit ones. In these scenes a
    // transition of 1 is a cut and 0 eases towards the key.
    struct sCamera {
        int32_t frame, x, y, z, transition, actor, type;
        uint16_t yaw;
        int16_t angle;
    };
    // A key with kind 1 is a point a tap can jump to, and kind 2 is the end point a hold goes to.
    // The tap field says whether a tap skips in the stretch that starts here, and events whether a
    // jump to this point fires the events it passed.
    struct sSkip {
        int32_t frame;
        uint8_t tap, kind, camera, events;
    };

    std::vector<sCamera> cameras;
    std::vector<std::pair<int32_t, int32_t>> events;  // frame, id
    std::vector<std::vector<int32_t>> layerFrames;     // one key per frame
    std::vector<std::vector<sSkip>> skips;
    // A key with shown at 0 takes the text away again.
    struct sText {
        int32_t frame, id;
        uint8_t shown;
    };
    std::vector<std::vector<sText>> texts;

    // Lays out the header first, with eight 32-bit values and a 16-byte name, 48 bytes in all,
    // followed by the tracks in a fixed order. The camera count lies at byte 4 and the event count
    // at byte 8; the malformed-file test overwrites bytes at these places, so a change here must
    // be carried over there.
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out;
        Int(out, 0);
        Int(out, static_cast<int32_t>(cameras.size()));
        Int(out, static_cast<int32_t>(events.size()));
        Int(out, static_cast<int32_t>(layerFrames.size()));
        Int(out, 0);
        Int(out, static_cast<int32_t>(texts.size()));
        Int(out, static_cast<int32_t>(skips.size()));
        Int(out, 0);
        // The array is filled up with zeros after the text, and its full 16 bytes are written
        // whatever the name's length.
        const char name[16] = "CUT";
        out.insert(out.end(), name, name + 16);
        for (const sCamera& c : cameras) {
            for (int32_t v : {c.frame, c.x, c.y, c.z, c.transition, c.actor, c.type}) Int(out, v);
            Short(out, c.yaw);
            Short(out, static_cast<uint16_t>(c.angle));
        }
        for (const auto& [frame, id] : events) {
            Int(out, frame);
            Int(out, id);
        }
        // A layer's number is its place in layerFrames, so eleven entries give the layers 0 to 10.
        for (size_t t = 0; t < layerFrames.size(); ++t) {
            Int(out, static_cast<int32_t>(t));
            Int(out, static_cast<int32_t>(layerFrames[t].size()));
            for (int32_t frame : layerFrames[t]) {
                Short(out, 1);
                Short(out, 0);
                // Only the frame varies, and it is the last of the five values. With the two short
                // values before it and the four bytes after it a layer key takes 28 bytes.
                for (int32_t v : {0, 0, 1, 0, frame}) Int(out, v);
                for (int i = 0; i < 4; ++i) out.push_back(0);
            }
        }
        for (const auto& track : texts) {
            Int(out, static_cast<int32_t>(track.size()));
            for (const sText& k : track) {
                Int(out, k.id);
                out.insert(out.end(), {1, k.shown, 1, 0});  // whole text, shown, position, reserved
                Int(out, k.frame);
            }
        }
        // Skip tracks come last in the file, each with a 4-byte count and 8 bytes a key. The
        // malformed-file test finds a count by stepping back from the end over these sizes.
        for (const auto& track : skips) {
            Int(out, static_cast<int32_t>(track.size()));
            for (const sSkip& k : track) {
                Int(out, k.frame);
                out.insert(out.end(), {k.tap, k.kind, k.camera, k.events});
            }
        }
        return out;
    }
    // Writes the low byte first whatever the host's byte order. The value is made unsigned before
    // the shift, so -1 comes out as four bytes of 0xFF.
    static void Int(std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    static void Short(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
};

// A scene script that records which events reached it, and in which frame.
class cScene : public cScriptSequence<cScene, 2, 10> {
public:
    // Pairs the event's id with the scene's own frame counter, which the fixture advances after
    // each update, so an event from the first update carries frame 0.
    void On(int32_t id) { fired.push_back({id, frame}); }
    void On26() { On(26); }
    void On27() { On(27); }
    void On28() { On(28); }
    void On29() { On(29); }
    void On0() { On(0); }
    void On3() { On(3); }
    // The end of a scene that binds 27 and 28 to one member.
    void OnEnd() { On(kSharedEnd); }
    // Lies apart from the event ids used here, so an end that came through the shared member
    // cannot be mistaken for 27 or 28.
    static constexpr int32_t kSharedEnd = 100;
    // Gives one handle to both events. The runtime treats such a scene differently from one with
    // separate members for 27 and 28: any end other than a full play then goes to 29.
    void ArmSharedEnd(int32_t slot) {
        const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnEnd));
        SetSequenceCallback(slot, 27, end);
        SetSequenceCallback(slot, 28, end);
    }
    void OnA() { On(5); }
    void OnB() { On(6); }
    // Unloads the sequence from inside its own event, while the update that fired it is still
    // under way. Slot 0 is fixed here because the tests using it load a single sequence, which
    // gets the first slot.
    void OnUnload() {
        On(7);
        UnloadSequence(0);
    }
    // Callbacks that stop their own sequence, kept after its end.
    void OnStop() {
        On(8);
        StopSequence(0);
    }
    void On26Stop() {
        On(26);
        StopSequence(0);
    }
    void On27Stop() {
        On(27);
        StopSequence(0);
    }
    // Leaves out the shared end, which is recorded under kSharedEnd and has to be counted
    // separately.
    int32_t Ends() const { return Count(27) + Count(28) + Count(29); }
    // Binds the event to the member that records the same number. An id without a member is
    // silently passed over, so a new id needs a case here. The slot may be -1, which tests of
    // refused loads rely on.
    void Arm(int32_t slot, int32_t id) {
        switch (id) {
            case 26: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On26))); break;
            case 27: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On27))); break;
            case 28: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On28))); break;
            case 29: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On29))); break;
            case 0: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On0))); break;
            case 3: SetSequenceCallback(slot, id, SeqMakeCallback(MVK_SCRIPT_FN(cScene::On3))); break;
            default: break;
        }
    }
    int32_t Count(int32_t id) const {
        int32_t n = 0;
        for (const auto& f : fired) n += f.first == id ? 1 : 0;
        return n;
    }
    // Pairs of event id and frame, in the order the callbacks ran.
    std::vector<std::pair<int32_t, int32_t>> fired;
    int32_t frame = 0;
};

class ScriptSequenceTest : public HudOverlayTest {
protected:
    // The PDA these tests look into, put in place as the shell wires it.
    cPdaWiring mPdaWiring;

    void SetUp() override { HudOverlayTest::SetUp(); }
    // The list of missing files and the skip guard outlive a scene, so both are cleared here too,
    // for a test that left early on a failed assertion would otherwise pass them on to the next.
    void TearDown() override {
        ClearSequenceFilesMissing();
        SetNextSequenceSkipGuard(0);
        HudOverlayTest::TearDown();
    }

    // Replaces the archive and opens it again, so a test may call it once for each case of a loop.
    // The list is taken by value because one more file is added to it. A failed assertion in here
    // leaves only this helper, not the test that called it.
    void WriteFiles(std::vector<sArchiveFile> files) {
        files.push_back({"other.bin", {1}});
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }

    // One game frame; pad holds the buttons that went down this frame.
    void Frame(cScene& scene, uint16_t pad = 0) {
        // The PDA's switch to the cut-scene screen completes at once here.
        if (Pda().IsSwitchPending()) Pda().CreateAppNow(true, true);
        // The buttons are set for this one update and cleared right after it, so that a press is
        // seen once and cannot reach an update run by other means.
        mPads.Pad(0).justPressedButtons = pad;
        SequenceUpdateAll();
        mPads.Pad(0).justPressedButtons = 0;
        // Advanced after the update, so callbacks see the number of the frame they fired in,
        // counted from 0.
        ++scene.frame;
    }
    void Frames(cScene& scene, int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame(scene);
    }

    cTestFolders mFolders;
    // The pad's buttons as each frame sets them.
    cPadInputDouble mPads;
    // Declared after the pad double it refers to, so it is destroyed before it.
    cSeamRegistration<iPadInput> mPadSeam{mPads};
};

// Two button bits that the skip rules read: kTap asks for the next skip point, kHold for the end
// of the scene.
constexpr uint16_t kTap = 1;
constexpr uint16_t kHold = 8;

// The scene most tests share: camera keys at 0 and 100, cue 26 at frame 50, event 3 at 100, and
// skip points at 0, 60 and, for a hold, 90. With 26 armed it ends just after the cue, at 51;
// without it, at 100.
cSeqBytes CueScene() {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0, 0}};
    b.events = {{50, 26}, {100, 3}};
    b.skips = {{{0, 1, 1, 1, 1}, {60, 1, 1, 1, 1}, {90, 0, 2, 1, 1}}};
    return b;
}

TEST_F(ScriptSequenceTest, AScenePlayedToItsEndSeesItsEventsOnce) {
    WriteFiles({{"CSS_T_Played.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Played.seq", 0);
    ASSERT_EQ(slot, 0);
    scene.Arm(slot, 27);
    // After the slot come the heading's id, a number, widescreen, repeat, free when ended, and a
    // last flag set by the tests that log texts. Here the scene plays once and gives its slot back
    // at the end.
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    // More frames than the 100 of the scene, so a second end event would have had time to show.
    Frames(scene, 120);
    EXPECT_EQ(scene.Count(27), 1);
    EXPECT_EQ(scene.Slot(slot), nullptr) << "freed when ended";
    for (sSequence* s : ActiveSequenceTable()) EXPECT_EQ(s, nullptr);
}

// A scene that waits only for 26 must go on however it ends, so the cue has to come exactly once
// in every case. Played, it comes at frame 50; the tap jumps to 60 and the hold to 90, both past
// it, and it is delivered on the way; without a file it is delivered all the same.
TEST_F(ScriptSequenceTest, ACueOnlySceneGoesOnWhateverEndsIt) {
    const struct {
        const char* name;
        bool missing;
        uint16_t pad;
        int32_t padFrame;
        int32_t endEvent;
    } cases[] = {
        {"played", false, 0, -1, 27},
        {"tap past the cue", false, kTap, 5, 28},
        {"hold", false, kHold, 5, 29},
        {"missing file", true, 0, -1, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFiles({{"CSS_T_Cue.seq", CueScene().Build()}});
        if (c.missing) {
            const std::string_view names[] = {"CSS_T_Cue.seq"};
            // The file is in the archive, but its name is marked as missing, which is how a
            // missing scene is made here. The load still gives a usable slot.
            SetSequenceFilesMissing(names);
        }
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Cue.seq", 0);
        for (int32_t id : {26, 27, 28, 29}) scene.Arm(slot, id);
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        // A scene that is freed when ended shows its end by an empty slot. The limit of 130 frames
        // only stops a scene that never ends.
        for (int32_t f = 0; f < 130 && scene.Slot(slot) != nullptr; ++f) {
            // A padFrame of -1 matches no frame, so those cases run without a press.
            Frame(scene, f == c.padFrame ? c.pad : 0);
        }
        EXPECT_EQ(scene.Count(26), 1);
        EXPECT_EQ(scene.Slot(slot), nullptr);
        ASSERT_FALSE(scene.fired.empty());
        // The end event comes after the cue, so it is the last one recorded.
        EXPECT_EQ(scene.fired.back().first, c.endEvent);
        ClearSequenceFilesMissing();
    }
}

// The builder's stand-in scenes (its scene helper) play their cues in order
// to the end, and a skip fires them on the way unless they are quiet. Which
// end event a skip gives is the runtime's rule, not the file's.
TEST_F(ScriptSequenceTest, AStandInSceneFiresItsCuesInOrderAndOnASkipUnlessQuiet) {
    const std::vector<int32_t> cues{5, 6};
    const struct {
        const char* name;
        bool skippedCuesFire;
        uint16_t pad;
        std::vector<int32_t> cuesFired;
    } cases[] = {
        {"played", true, 0, {5, 6}},
        {"tapped", true, kTap, {5, 6}},
        {"held", true, kHold, {5, 6}},
        {"tapped, quiet", false, kTap, {}},
        {"held, quiet", false, kHold, {}},
    };
    constexpr int32_t kSkipFrame = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        std::string error;
        // The bytes come from the sample-data writer and not from cSeqBytes, so this checks that
        // what the writer puts out plays as intended.
        ASSERT_TRUE(WriteSceneSequence({cues, c.skippedCuesFire}, bytes, &error)) << error;
        WriteFiles({{"CSS_T_StandIn.seq", bytes}});
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_StandIn.seq", 0);
        ASSERT_EQ(slot, 0);
        for (int32_t id : {27, 28, 29}) scene.Arm(slot, id);
        scene.SetSequenceCallback(slot, 5, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnA)));
        scene.SetSequenceCallback(slot, 6, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnB)));
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        for (int32_t f = 0; f < 60 && scene.Slot(slot) != nullptr; ++f) Frame(scene, f == kSkipFrame ? c.pad : 0);
        EXPECT_EQ(scene.Slot(slot), nullptr) << "ended";
        EXPECT_EQ(scene.Ends(), 1);
        ASSERT_FALSE(scene.fired.empty());
        std::vector<int32_t> cuesFired;
        for (const auto& [id, frame] : scene.fired) {
            // Sorts the cues, 5 and 6, from the end events, which start at 27. Which end event
            // came is left open, and only that there was one is checked.
            if (id < 27) cuesFired.push_back(id);
        }
        EXPECT_EQ(cuesFired, c.cuesFired);
        if (c.pad == 0) {
            // The two cues and one end event.
            ASSERT_EQ(scene.fired.size(), 3u);
            EXPECT_EQ(scene.fired[1].second - scene.fired[0].second, 10) << "ten frames apart";
            EXPECT_GE(scene.fired[2].second - scene.fired[1].second, 10) << "the end ten frames on";
        } else {
            // The press itself comes in frame 3, and two frames more are allowed for the end to
            // follow, far less than the cues' spacing would take when played.
            EXPECT_LE(scene.fired.back().second, kSkipFrame + 2) << "skipped to the end";
        }
    }
}

TEST_F(ScriptSequenceTest, AnEndOnlySceneEndsOnATapSkip) {
    cSeqBytes b = CueScene();
    b.skips = {{{0, 1, 1, 1, 1}}};  // no next point: a tap reports the end
    WriteFiles({{"CSS_T_End.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_End.seq", 0);
    // Only 27 is armed. A tap would report 28 if the scene had bound it; without it the end falls
    // back to 27, so a script waiting for that alone is not left hanging.
    scene.Arm(slot, 27);
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    Frames(scene, 3);
    Frame(scene, kTap);
    EXPECT_EQ(scene.Count(27), 1);
    EXPECT_EQ(scene.Slot(slot), nullptr);
}

TEST_F(ScriptSequenceTest, AHoldDuringTheSkipGuardIsIgnoredAndTheGuardRunsOutOnAnEmptyFile) {
    WriteFiles({{"CSS_T_Empty.seq", cSeqBytes{}.Build()}});
    // The guard is set before the load, which takes it over for its own sequence and puts the
    // shared value back to 0, so a second sequence would start unguarded.
    SetNextSequenceSkipGuard(60);
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Empty.seq", 0);
    EXPECT_EQ(NextSequenceSkipGuard(), 0);
    scene.Arm(slot, 26);
    scene.Arm(slot, 27);
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    // A file without keys would otherwise end in its first update; the guard of 60 frames keeps it
    // going. After 58 frames nothing has come, and by frame 62 both the cue, which the file does
    // not even hold, and the end have.
    Frames(scene, 58);
    EXPECT_TRUE(scene.fired.empty()) << "still guarded";
    Frames(scene, 4);
    EXPECT_EQ(scene.Count(26), 1);
    EXPECT_EQ(scene.Count(27), 1);
    EXPECT_EQ(scene.Slot(slot), nullptr);
}

TEST_F(ScriptSequenceTest, StopFiresTheEndButNoCue) {
    WriteFiles({{"CSS_T_Stop.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Stop.seq", 0);
    scene.Arm(slot, 26);
    scene.Arm(slot, 27);
    // Not freed when ended, so that the slot can still be looked at after the stop.
    scene.PlaySequence(slot, -1, 0, true, false, false, false);
    Frames(scene, 10);
    // Ten frames in, the cue at 50 is still ahead. The stop reports the end but does not make up
    // for the cue, unlike a skip or a missing file, and the unload further down does not either.
    scene.StopSequence(slot);
    EXPECT_EQ(scene.Count(26), 0);
    EXPECT_EQ(scene.Count(27), 1);
    ASSERT_NE(scene.Slot(slot), nullptr) << "kept: not freed when ended";
    scene.UnloadSequence(slot);
    EXPECT_EQ(scene.Count(26), 0);
}

// A scene that goes before the switch to its screen has come (stopped
// while played, or unloaded unplayed) leaves its request alone, for a scene
// started next takes the screen as it comes; a scene screen that comes up
// with no scene to show goes back to the screen the scene came from, and a
// screen asked for in its place (a death's or arrest's) stands.
TEST_F(ScriptSequenceTest, ASceneGoneBeforeItsScreenCameLeavesTheScreenItCameFrom) {
    WriteFiles({{"CSS_T_Early.seq", CueScene().Build()}});
    constexpr int32_t kHud = iCurrentScreen::kHudAppId;
    // Just an app id different from the HUD's, to stand for some other screen.
    constexpr int32_t kOther = kHud + 1;
    enum class eNext { kNothing, kAnotherScene, kAnotherScreen };
    struct sCase {
        const char* name;
        bool played;
        eNext next;
        int32_t shown;
    };
    const sCase cases[] = {
        {"stopped while played", true, eNext::kNothing, kHud},
        {"unloaded unplayed", false, eNext::kNothing, kHud},
        {"another scene loaded next", false, eNext::kAnotherScene, iSequenceScreen::kAppId},
        {"another screen asked for", true, eNext::kAnotherScreen, kOther},
    };
    for (const sCase& c : cases) {
        // Puts the HUD up before each case, because the one before may have ended on another
        // screen.
        Pda().OpenApp(kHud);
        Pda().CreateAppNow(true, true);
        ASSERT_EQ(Pda().GetCurrentAppId(), kHud) << c.name;
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Early.seq", 0);
        // The load alone asks for the cut-scene screen; playing is not needed, which is why the
        // unplayed case has a request to leave behind as well.
        ASSERT_EQ(Pda().RequestedAppId(), iSequenceScreen::kAppId) << c.name;
        if (c.played) {
            scene.Arm(slot, 27);
            scene.PlaySequence(slot, -1, 0, true, false, false, false);
            scene.StopSequence(slot);
            EXPECT_EQ(scene.Count(27), 1) << c.name;
        }
        scene.UnloadSequence(slot);
        // Declared outside the condition so that the second scene is still alive while the frames
        // below run.
        cScene next;
        int32_t nextSlot = -1;
        if (c.next == eNext::kAnotherScene) nextSlot = next.LoadSequence("CSS_T_Early.seq", 0);
        if (c.next == eNext::kAnotherScreen) Pda().OpenApp(kOther);
        // The switch is completed by hand, for the point is what happens between asking for a
        // screen and its coming up. The first round brings up the scene screen without a scene;
        // the later ones give it time to ask for the HUD and get it.
        for (int32_t frame = 0; frame < 3; ++frame) {
            if (Pda().IsSwitchPending()) Pda().CreateAppNow(true, true);
            SequenceUpdateAll();
        }
        // The last update may have asked for one more switch, which is completed before looking.
        if (Pda().IsSwitchPending()) Pda().CreateAppNow(true, true);
        EXPECT_EQ(Pda().GetCurrentAppId(), c.shown) << c.name;
        if (nextSlot >= 0) next.UnloadSequence(nextSlot);
    }
}

TEST_F(ScriptSequenceTest, TwoEventsOnOneFrameBothFireAndACallbackMayUnloadItsSequence) {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {40, 0, 0, 0, 0, 0, 0, 0, 0}};
    // Three events share frame 3: 5 and 6 have callbacks and 40 has none. Event 7 at frame 8
    // unloads the sequence, so the 6 at frame 9 must not fire.
    b.events = {{3, 5}, {3, 6}, {3, 40}, {8, 7}, {9, 6}};
    WriteFiles({{"CSS_T_Two.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Two.seq", 0);
    scene.SetSequenceCallback(slot, 5, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnA)));
    scene.SetSequenceCallback(slot, 6, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnB)));
    // The update must not go on using the sequence once this callback returns, for its slot is
    // empty by then.
    scene.SetSequenceCallback(slot, 7, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnUnload)));
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    Frames(scene, 20);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 3}, {6, 3}, {7, 8}};
    EXPECT_EQ(scene.fired, expected) << "id 40 passed over, nothing after the unload";
    EXPECT_EQ(scene.Slot(slot), nullptr);
}

TEST_F(ScriptSequenceTest, MalformedFilesPlayAsEmptySequences) {
    // Starts from a well-formed file without tracks, so the count changed below is the only fault
    // in it.
    std::vector<uint8_t> negative = cSeqBytes{}.Build();
    negative[8] = 0xFF;  // event count -1
    negative[9] = negative[10] = negative[11] = 0xFF;
    std::vector<uint8_t> pastEnd = CueScene().Build();
    // Byte 4 is the low byte of the camera count. At 32 bytes a key, 200 keys would need 6400
    // bytes, while the whole file has 156.
    pastEnd[4] = 200;  // 200 camera keys
    std::vector<uint8_t> truncated = CueScene().Build();
    // Cuts into the last skip key, so the counts are right but the last key is not complete.
    truncated.erase(truncated.end() - 3, truncated.end());
    std::vector<uint8_t> trackPastEnd = CueScene().Build();
    // Three skip keys of 8 bytes and the count's own 4 bytes lead back 28 bytes from the end, to
    // the low byte of the count, which was 3.
    trackPastEnd[trackPastEnd.size() - 3 * 8 - 4] = 99;  // skip key count 99
    // Shorter than the 48-byte header, so not even the counts can all be read.
    const std::vector<uint8_t> shortHeader(20, 0);
    const std::vector<uint8_t>* files[] = {&negative, &pastEnd, &truncated, &trackPastEnd, &shortHeader};
    for (const std::vector<uint8_t>* file : files) {
        WriteFiles({{"CSS_T_Bad.seq", *file}});
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Bad.seq", 0);
        // A refused file still gets its slot and plays as a scene without keys, so the script
        // waiting for its end hears of it in the first update.
        ASSERT_NE(scene.Slot(slot), nullptr);
        EXPECT_FALSE(scene.HasCameraKeys(slot));
        scene.Arm(slot, 27);
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        Frame(scene);
        EXPECT_EQ(scene.Count(27), 1);
    }
}

TEST_F(ScriptSequenceTest, TheActiveTableHoldsEightAndSlotOperationsIgnoreEmptySlots) {
    WriteFiles({{"CSS_T_A.seq", CueScene().Build()}});
    std::vector<std::unique_ptr<cScene>> scenes;
    // Four scenes with two slots each make the eight the table holds. A third load is refused by
    // the scene itself, as both its slots are taken.
    for (int32_t i = 0; i < 4; ++i) {
        scenes.push_back(std::make_unique<cScene>());
        EXPECT_EQ(scenes.back()->LoadSequence("CSS_T_A.seq", 0), 0);
        EXPECT_EQ(scenes.back()->LoadSequence("CSS_T_A.seq", 0), 1);
        EXPECT_EQ(scenes.back()->LoadSequence("CSS_T_A.seq", 0), -1) << "both slots used";
    }
    cScene ninth;
    // Read only now, after the refusals in the loop, so the difference of 1 belongs to this one
    // load.
    const uint32_t refusedBefore = SequenceLoadsRefused();
    EXPECT_EQ(ninth.LoadSequence("CSS_T_A.seq", 0), -1) << "the table is full";
    EXPECT_EQ(SequenceLoadsRefused(), refusedBefore + 1);
    EXPECT_NE(DescribeLoadedSequences().find("loads refused: the active table was full"), std::string::npos);
    // From here on the slots are empty (0 and 1) or out of range (-1, 3 and 5). Each call must
    // come back without touching anything, since scripts go on using the slot number of a load
    // that failed.
    EXPECT_EQ(ninth.GetFramesLeft(0), 0);
    ninth.PlaySequence(0, -1, 0, true, false, true, false);
    ninth.StopSequence(5);
    ninth.AddGameCameraTransition(-1);
    ninth.SnapToEndCamera(3, 1);
    ninth.SetFirstCamera(1, 0);
    EXPECT_FALSE(ninth.HasCameraKeys(0));
    // Destroying the scenes must empty the table, or it would keep pointers to sequences whose
    // owners are gone.
    scenes.clear();
    for (sSequence* s : ActiveSequenceTable()) EXPECT_EQ(s, nullptr) << "the owner's end unloads";
}

// With eight sequences loaded, the ninth scene gets slot -1 and nothing to play. Its script still
// waits for a cue and an end, so these are delivered without a sequence, on the first update after
// the play.
TEST_F(ScriptSequenceTest, ARefusedLoadStillDeliversItsCueAndEndOnTheNextUpdate) {
    WriteFiles({{"CSS_T_A.seq", CueScene().Build()}});
    std::vector<std::unique_ptr<cScene>> scenes;
    for (int32_t i = 0; i < 4; ++i) {
        scenes.push_back(std::make_unique<cScene>());
        for (int32_t slot : {0, 1}) EXPECT_EQ(scenes.back()->LoadSequence("CSS_T_A.seq", 0), slot);
    }
    const struct {
        const char* name;
        // Also arms event 0, which can never come without a file. The scene then counts as not
        // played through, and its end goes to 29.
        bool sharedEnd;  // 27 and 28 on one member, 29 on the skip path
        std::vector<int32_t> expected;
    } cases[] = {
        {"26 then 27", false, {26, 27}},
        {"a skip-path scene whose cue never comes", true, {26, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cScene ninth;
        const int32_t slot = ninth.LoadSequence("CSS_T_A.seq", 0);
        ASSERT_EQ(slot, -1) << "eight are loaded";
        // Slot -1 is accepted here and below: the armed callbacks are kept for the refused play.
        ninth.Arm(slot, 26);
        if (c.sharedEnd) {
            ninth.Arm(slot, 0);
            ninth.ArmSharedEnd(slot);
            ninth.Arm(slot, 29);
        } else {
            ninth.Arm(slot, 27);
        }
        ninth.PlaySequence(slot, -1, 0, true, false, true, false);
        // The play must not call back into the script before it returns.
        EXPECT_TRUE(ninth.fired.empty()) << "nothing before the next update";
        // The probe sees what the scene waits for.
        int32_t canFire = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(ninth)) {
            EXPECT_NE(wait.subject.find("could not load"), std::string::npos) << ScriptProbe().Describe(wait);
            canFire += wait.outlook == eWaitOutlook::kCanFire ? 1 : 0;
        }
        // Two for 26 and 27, four for 26 to 29. Event 0 is armed in the second case as well, but
        // does not count as one that can fire.
        EXPECT_EQ(canFire, c.sharedEnd ? 4 : 2) << "the cue and the ends";
        Frame(ninth);
        // More updates than needed, to show that the events are not delivered again.
        Frames(ninth, 3);
        std::vector<int32_t> ids;
        for (const auto& [id, frame] : ninth.fired) {
            ids.push_back(id);
            EXPECT_EQ(frame, 0) << "all in the first update";
        }
        EXPECT_EQ(ids, c.expected) << "once";
    }
    // Unloaded before the update, a refused play delivers nothing.
    cScene dropped;
    ASSERT_EQ(dropped.LoadSequence("CSS_T_A.seq", 0), -1);
    dropped.Arm(-1, 27);
    dropped.PlaySequence(-1, -1, 0, true, false, true, false);
    // The unload takes back the delivery that was still waiting for the next update.
    dropped.UnloadSequence(-1);
    Frames(dropped, 2);
    EXPECT_TRUE(dropped.fired.empty());
    // And a process that goes first leaves nothing behind.
    {
        // Goes at the end of the block with its delivery still waiting. The update after it must
        // not reach for the destroyed scene.
        cScene gone;
        ASSERT_EQ(gone.LoadSequence("CSS_T_A.seq", 0), -1);
        gone.Arm(-1, 27);
        gone.PlaySequence(-1, -1, 0, true, false, true, false);
    }
    Frames(dropped, 1);
}

// When 27 and 28 share a member, that end means the scene was seen in full, and a skip, a missing
// file or a file without the awaited cue reports 29 instead. When 28 has a member of its own, a
// tap gives 28, and a file without the cue still gives 27.
TEST_F(ScriptSequenceTest, ASceneThatBinds28With27EndsThroughItsSkipPathWheneverItIsNotPlayedThrough) {
    // Cue 3 at frame 10; a tap or a hold before it ends the scene at once.
    cSeqBytes full;
    full.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0, 0}};
    // The press comes in frame 5, before this event at 10, so a skipped scene has not yet had its
    // cue.
    full.events = {{10, 3}};
    full.skips = {{{0, 1, 1, 1, 1}}};
    cSeqBytes lacking = full;
    // Event 4 has no callback, and the armed 3 is nowhere in the file, so the scene can run to its
    // end and still count as not played through.
    lacking.events = {{10, 4}};  // no cue 3
    const struct {
        const char* name;
        bool sharedEnd;
        const char* file;  // null: missing
        uint16_t pad;
        int32_t endEvent;
    } cases[] = {
        {"played through", true, "CSS_T_Full.seq", 0, cScene::kSharedEnd},
        {"tapped", true, "CSS_T_Full.seq", kTap, 29},
        {"held", true, "CSS_T_Full.seq", kHold, 29},
        {"missing", true, nullptr, 0, 29},
        {"the file lacks its cue", true, "CSS_T_Lacking.seq", 0, 29},
        {"28 apart, tapped", false, "CSS_T_Full.seq", kTap, 28},
        {"28 apart, lacking its cue", false, "CSS_T_Lacking.seq", 0, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFiles({{"CSS_T_Full.seq", full.Build()}, {"CSS_T_Lacking.seq", lacking.Build()}});
        const std::string_view missing[] = {"CSS_T_Gone.seq"};
        SetSequenceFilesMissing(missing);
        cScene scene;
        // The name without a file is the one marked missing above. It still gets slot 0, which
        // sets it apart from a load refused by a full table.
        const int32_t slot = scene.LoadSequence(c.file != nullptr ? c.file : "CSS_T_Gone.seq", 0);
        ASSERT_EQ(slot, 0);
        scene.Arm(slot, 3);
        if (c.sharedEnd) {
            scene.ArmSharedEnd(slot);
        } else {
            scene.Arm(slot, 27);
            scene.Arm(slot, 28);
        }
        scene.Arm(slot, 29);
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        // The pad value is 0 in the untouched cases, so frame 5 is then like the others.
        for (int32_t f = 0; f < 130 && scene.Slot(slot) != nullptr; ++f) Frame(scene, f == 5 ? c.pad : 0);
        EXPECT_EQ(scene.Slot(slot), nullptr);
        // The shared end is added because Ends leaves it out; together they must make exactly one.
        EXPECT_EQ(scene.Ends() + scene.Count(cScene::kSharedEnd), 1) << "one end";
        ASSERT_FALSE(scene.fired.empty());
        EXPECT_EQ(scene.fired.back().first, c.endEvent);
        ClearSequenceFilesMissing();
    }
}

// A play that jumped over frames ends as a skip, whichever frame the jump
// landed on and however many frames played after it.
TEST_F(ScriptSequenceTest, APlayThatJumpedEndsThroughItsSkipEvent) {
    // In the case with points at 0 and 40, the tap in frame 5 jumps to 40 and sixty more frames
    // are played, yet the scene ends with 28 and not 27: the jump is remembered up to the end. The
    // same file without a press ends with 27.
    const struct {
        const char* name;
        std::vector<cSeqBytes::sSkip> skips;
        uint16_t pad;
        int32_t endEvent;
    } cases[] = {
        {"played through", {{0, 1, 1, 1, 1}, {40, 1, 1, 1, 1}}, 0, 27},
        {"tapped onto the frame before the end", {{0, 1, 1, 1, 1}, {99, 1, 1, 1, 1}}, kTap, 28},
        {"tapped onto the end frame", {{0, 1, 1, 1, 1}, {100, 1, 1, 1, 1}}, kTap, 28},
        {"tapped to a point, then played", {{0, 1, 1, 1, 1}, {40, 1, 1, 1, 1}}, kTap, 28},
        {"held to the end point, then played", {{0, 1, 1, 1, 1}, {90, 0, 2, 1, 1}}, kHold, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSeqBytes b;
        b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0, 0}};
        // A single skip track, whose points change from case to case; the scene's length of 100
        // frames stays the same.
        b.skips = {c.skips};
        WriteFiles({{"CSS_T_Jump.seq", b.Build()}});
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Jump.seq", 0);
        ASSERT_EQ(slot, 0);
        for (const int32_t id : {27, 28, 29}) scene.Arm(slot, id);
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        for (int32_t f = 0; f < 130 && scene.Slot(slot) != nullptr; ++f) Frame(scene, f == 5 ? c.pad : 0);
        EXPECT_EQ(scene.Slot(slot), nullptr);
        // Guards against a scene that reports both its skip and its natural end, above all when
        // the jump lands on frame 99 or 100.
        EXPECT_EQ(scene.Ends(), 1) << "one end";
        ASSERT_FALSE(scene.fired.empty());
        EXPECT_EQ(scene.fired.back().first, c.endEvent);
    }
}

TEST_F(ScriptSequenceTest, ACueShortensTheSceneUntilTheEndCameraComesBack) {
    WriteFiles({{"CSS_T_Short.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Short.seq", 0);
    // Arming 26 is what shortens the scene: it then stops one frame after the cue at 50, and the
    // camera key at 100, which lies beyond, is set aside.
    scene.Arm(slot, 26);
    scene.PlaySequence(slot, -1, 0, true, false, false, false);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->endFrame, 51);
    EXPECT_EQ(s->data.cameraKeyCount, 1);
    // Brings back the key that was set aside, and with it the full length of 100 frames.
    scene.AddGameCameraTransition(slot);
    EXPECT_EQ(s->data.cameraKeyCount, 2);
    EXPECT_EQ(s->endFrame, 100);
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, APictureWithoutFadeTracksFadesInAndOutAroundItsKeys) {
    cSeqBytes b;
    // Three pictures at 40, 120 and 200 and no fade track, so the load makes one up from the first
    // and the last key.
    b.layerFrames = {{40, 120, 200}};
    WriteFiles({{"CSS_T_Fade.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Fade.seq", 0);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->data.fadeCount, 1);
    const sSeqKeyTrack& fade = s->data.fades[0];
    EXPECT_EQ(SequenceFadeValue(fade, 0), 0);
    EXPECT_EQ(SequenceFadeValue(fade, 39), 0);
    // The fade in takes 30 frames from 40, so 55 is halfway: 15 of 30 times 4096 is 2048. The fade
    // out starts at the last key, 200, and reaches 0 at 230.
    EXPECT_EQ(SequenceFadeValue(fade, 55), 2048);
    EXPECT_EQ(SequenceFadeValue(fade, 70), 4096);
    EXPECT_EQ(SequenceFadeValue(fade, 199), 4096);
    EXPECT_EQ(SequenceFadeValue(fade, 230), 0);
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, AHeldTouchSkipsOnItsThirtySixthFrame) {
    WriteFiles({{"CSS_T_Touch.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Touch.seq", 0);
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    // The shot eases towards the key at 100, so the skip installs no camera.
    cBaseCam* camera = GetPlayer(0).Player()->CamManager().GetCamera();
    ASSERT_NE(camera, nullptr);
    // Set by the test so that the release by the skip can be seen as a change from 1 to 0.
    camera->SetHold(1);
    // One frame without a touch, so the sequence stands at frame 1 before the touch begins.
    Frame(scene);
    cTouchInputDouble touch;
    // Put in place only now, after the untouched frame, and removed before the touch double it
    // refers to.
    cSeamRegistration<iTouchInput> seam(touch);
    touch.down = 1;
    touch.x = 100;
    touch.y = 100;
    // The 35 touched frames play like any others: 1 and 35 make the 36 checked below.
    for (int32_t f = 0; f < 35; ++f) Frame(scene);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->currentFrame, 36) << "35 frames do nothing";
    EXPECT_EQ(camera->GetHold(), 1);
    Frame(scene);
    // The 36th touched frame jumps to the end point at 90, and the same update then steps on by
    // one.
    EXPECT_EQ(s->currentFrame, 91) << "on to the end point at 90";
    EXPECT_EQ(s->cameraFrame, 91) << "the camera caught up";
    // The camera must be the same object as before, or the check of its hold would say nothing
    // about the release.
    ASSERT_EQ(GetPlayer(0).Player()->CamManager().GetCamera(), camera);
    EXPECT_EQ(camera->GetHold(), 0) << "the hold-skip lets the camera go";
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, BeforeTheFirstSkipPointATapWaitsButAHoldSkips) {
    cSeqBytes b = CueScene();
    // The first point lies at 20 and the press comes in frame 5, so no stretch has yet begun that
    // a tap may skip. There is no end point of kind 2 either; the hold ends the scene all the
    // same.
    b.skips = {{{20, 1, 1, 1, 1}, {60, 1, 1, 1, 1}}};
    WriteFiles({{"CSS_T_Early.seq", b.Build()}});
    const struct {
        const char* name;
        uint16_t pad;
        bool ends;
    } cases[] = {{"tap", kTap, false}, {"hold", kHold, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Early.seq", 0);
        scene.Arm(slot, 27);
        scene.Arm(slot, 28);
        scene.Arm(slot, 29);
        scene.PlaySequence(slot, -1, 0, true, false, true, false);
        Frames(scene, 5);
        Frame(scene, c.pad);
        EXPECT_EQ(scene.Slot(slot) == nullptr, c.ends);
        // The ends 27 to 29 are armed, so an empty list means the scene has not ended in any way.
        EXPECT_EQ(scene.fired.empty(), !c.ends);
        if (scene.Slot(slot) != nullptr) {
            // Five frames and the tapped one, played at the normal pace.
            EXPECT_EQ(scene.Slot(slot)->currentFrame, 6) << "no jump";
        }
    }
}

TEST_F(ScriptSequenceTest, ATapSkipsDuringTheGuardAndADeadHandleIsPassedOver) {
    WriteFiles({{"CSS_T_Guard.seq", CueScene().Build()}});
    SetNextSequenceSkipGuard(60);
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Guard.seq", 0);
    {
        cScene gone;
        const sCallbackHandle dead = gone.SeqMakeCallback(MVK_SCRIPT_FN(cScene::On27));
        // The handle is good when it is stored and dies with its process at the end of this block,
        // before the play starts. The sequence must cope with holding it through its updates.
        scene.SetSequenceCallback(slot, 3, dead);
    }
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    Frames(scene, 3);
    Frame(scene, kHold);
    // Three frames and this one make 4. The guard of 60 frames holds off the hold alone, and the
    // tap in the next frame goes to 60 and steps on to 61.
    EXPECT_EQ(scene.Slot(slot)->currentFrame, 4) << "a hold is ignored while guarded";
    Frame(scene, kTap);
    EXPECT_EQ(scene.Slot(slot)->currentFrame, 61) << "a tap jumps to the next point";
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, ARepeatingScenePlaysAgainWithItsOwnArguments) {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0, 0, 0, 0}};
    WriteFiles({{"CSS_T_Loop.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Loop.seq", 0);
    scene.Arm(slot, 27);
    // Arguments different from the other tests' on purpose, so that a repeat which fell back to
    // standard ones would show below.
    scene.PlaySequence(slot, 1400, 2, false, true, false, true);
    // The scene is 5 frames long, so twenty frames see it end at least twice.
    Frames(scene, 20);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr) << "kept: not freed when ended";
    EXPECT_GE(scene.Count(27), 2);
    EXPECT_EQ(s->playing, 1);
    EXPECT_EQ(s->repeat, 1);
    EXPECT_EQ(s->widescreen, 0);
    EXPECT_EQ(s->freeWhenEnded, 0);
    // Read after the restart, so the heading has been carried over along with the flags.
    EXPECT_EQ(s->headingId, 1400);
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, TheBlocksFollowACompactionOfTheResourceHeap) {
    // The default heap stays for the rest of the program once made.
    cMemoryManager* heap = cMemoryManager::MakeDefaultHeap(256u << 10);
    cSeqBytes b = CueScene();
    b.layerFrames = {{0, 30}};
    WriteFiles({{"CSS_T_Heap.seq", b.Build()}});
    // Taken before the load so that the sequence's block lies behind it. Freeing it leaves a gap
    // for the compaction to move that block into.
    void* before = heap->Allocate(4096);
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Heap.seq", 0);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(heap->Contains(s->data.block));
    // Kept only to compare addresses. It must not be read through after the compaction.
    const void* oldBlock = s->data.block;
    heap->Free(before);
    heap->CompactAll();
    // The tables inside the block are reached through pointers, which are stale once the block has
    // moved, so this must run after the compaction and before the data is read.
    SequenceFixUpAll();
    EXPECT_NE(s->data.block, oldBlock) << "the block moved down";
    // One value is read back from each kind of track the file has, to show that each of the
    // pointers was set anew.
    EXPECT_EQ(s->data.cameraKeys[1].frame, 100);
    EXPECT_EQ(s->data.events[0].id, 26);
    EXPECT_EQ(s->data.layers[0].keys[1].frame, 30);
    EXPECT_EQ(static_cast<const sSeqSkipKey*>(s->data.skips[0].keys)[2].kind, 2);
    scene.UnloadSequence(slot);
    EXPECT_TRUE(heap->CheckHeap());
}

TEST_F(ScriptSequenceTest, TheProbeListsArmedEventsAndRunsTheSceneToThem) {
    WriteFiles({{"CSS_T_Probe.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Probe.seq", 0);
    scene.Arm(slot, 26);
    scene.Arm(slot, 27);
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    // The length is 51 and not 100 because 26 is armed. Events 30 and 31 are listed although the
    // test did not arm them; the load did.
    EXPECT_NE(DescribeLoadedSequences().find("slot 0 CSS_T_Probe.seq frame 0 of 51 playing, armed: 26 27 30 31"),
              std::string::npos)
        << DescribeLoadedSequences();
    // The kind is looked up by name, and the loop below uses it to leave out waits that have
    // nothing to do with sequences.
    const uint32_t kind = ScriptProbe().FindWaitKind("sequence event");
    ASSERT_NE(kind, cScriptProbe::kNoKind);
    std::vector<sScriptWait> rows;
    int32_t ignored = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(scene)) {
        if (wait.kind != kind) continue;
        // 30 and 31, armed with the empty members at the load.
        if (wait.word >= 30) {
            EXPECT_EQ(wait.outlook, eWaitOutlook::kCannotFire);
            ++ignored;
            continue;
        }
        rows.push_back(wait);
    }
    EXPECT_EQ(ignored, 2);
    ASSERT_EQ(rows.size(), 2u);
    for (const sScriptWait& row : rows) {
        EXPECT_EQ(row.outlook, eWaitOutlook::kCanFire);
        EXPECT_NE(row.subject.find("CSS_T_Probe.seq"), std::string::npos);
        EXPECT_STREQ(row.callback, row.word == 26 ? "cScene::On26" : "cScene::On27");
    }
    // Run to the cue, then see it can no longer fire.
    const sScriptWait cue = rows[0].word == 26 ? rows[0] : rows[1];
    // The call gives the number of frames to run until the cue has come. The scene ends right
    // after it, so 27 has fired and the slot is free by then too.
    Frames(scene, InjectSequenceEvent(cue));
    EXPECT_EQ(scene.Count(26), 1);
    EXPECT_EQ(scene.Count(27), 1);
    EXPECT_EQ(scene.Slot(slot), nullptr);
    EXPECT_EQ(DescribeLoadedSequences().find("CSS_T_Probe"), std::string::npos);
}

TEST_F(ScriptSequenceTest, TheSequencesStreamOverridesTheRadioUntilItsEnd) {
    WriteFiles({{"CSS_T_Audio.seq", CueScene().Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Audio.seq", 0);
    scene.SetSequenceAudio(slot, 7);
    // The override starts with this call, before the scene plays.
    EXPECT_EQ(SoundManager().Radio().OverrideStream(), 7);
    scene.PlaySequence(slot, -1, 0, true, false, true, false);
    Frames(scene, 3);
    EXPECT_EQ(SoundManager().Radio().OverrideStream(), 7);
    // Stopping gives the radio back, shown by -1, and as the play was to be freed when ended, the
    // slot is emptied too.
    scene.StopSequence(slot);
    EXPECT_EQ(SoundManager().Radio().OverrideStream(), -1);
    EXPECT_EQ(scene.Slot(slot), nullptr);
}

TEST_F(ScriptSequenceTest, ACallbackThatStopsItsOwnSequenceEndsItOnce) {
    // A stop from an event the catch-up fires, with a tap the same frame;
    // a stop from the cue delivered before a tap-skipped end; a stop from
    // the end callback itself.
    cSeqBytes catchUp;
    catchUp.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0, 0}};
    // The tap in frame 5 jumps from before this event to 50, leaving it unfired. The tap in the
    // next frame goes on to 51, and the catch-up fires it there, so its stop arrives in the middle
    // of a skip.
    catchUp.events = {{20, 7}};
    // The jump to 50 leaves the events behind; the point at 51 catches them up.
    catchUp.skips = {{{0, 1, 1, 1, 1}, {50, 1, 1, 1, 0}, {51, 1, 1, 1, 1}}};
    cSeqBytes cue = CueScene();
    cue.skips = {{{0, 1, 1, 1, 1}}};  // a tap reports the end at once
    const struct {
        const char* name;
        cSeqBytes file;
        // Picks which callback stops the sequence; each of them works on slot 0.
        int32_t stopId;  // 7 an event, 26 the cue, 27 the end
        std::vector<int32_t> tapFrames;
    } cases[] = {
        {"event in the catch-up", catchUp, 7, {5, 6}},
        {"cue before a skipped end", cue, 26, {5}},
        {"end callback", CueScene(), 27, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFiles({{"CSS_T_Stop2.seq", c.file.Build()}});
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Stop2.seq", 0);
        scene.Arm(slot, 27);
        scene.Arm(slot, 28);
        switch (c.stopId) {
            case 7: scene.SetSequenceCallback(slot, 7, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnStop))); break;
            case 26:
                scene.SetSequenceCallback(slot, 26, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::On26Stop)));
                break;
            default:
                // Takes the place of the member armed for 27 above, so the end is still recorded
                // only once for each time it fires.
                scene.SetSequenceCallback(slot, 27, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::On27Stop)));
                break;
        }
        scene.PlaySequence(slot, -1, 0, true, false, false, false);
        // Runs on to 130 frames without leaving early, since the slot is kept and a second end
        // would show only after the first.
        for (int32_t f = 0; f < 130; ++f) {
            const bool tap = std::find(c.tapFrames.begin(), c.tapFrames.end(), f) != c.tapFrames.end();
            Frame(scene, tap ? kTap : 0);
        }
        EXPECT_EQ(scene.Ends(), 1);
        const sSequence* s = scene.Slot(slot);
        ASSERT_NE(s, nullptr) << "kept: not freed when ended";
        EXPECT_EQ(s->playing, 0);
        // A frame of -1 marks a sequence that is not playing; the update that was under way must
        // not have moved it on.
        EXPECT_EQ(s->currentFrame, -1);
        scene.UnloadSequence(slot);
    }
}

TEST_F(ScriptSequenceTest, ACallbackThatPlaysItsSequenceAgainLeavesTheNewPlayAlone) {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {40, 0, 0, 0, 0, 0, 0, 0, 0}};
    b.events = {{10, 9}};
    WriteFiles({{"CSS_T_Again.seq", b.Build()}});
    // Uses its own class because the restart needs a callback that both stops and plays. It has a
    // single slot.
    struct cAgain : public cScriptSequence<cAgain, 1, 10> {
        void OnRestart() {
            ++restarts;
            // Restarts once only, or each new play would start the scene over again at its frame
            // 10.
            if (restarts == 1) {
                StopSequence(0);
                PlaySequence(0, -1, 0, true, false, false, false);
            }
        }
        int32_t restarts = 0;
    } scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Again.seq", 0);
    scene.SetSequenceCallback(slot, 9, scene.SeqMakeCallback(MVK_SCRIPT_FN(cAgain::OnRestart)));
    scene.PlaySequence(slot, -1, 0, true, false, false, false);
    // Eleven updates run the frames 0 to 10, so the restart happens in the last of them. The loop
    // is written out because Frame takes a cScene.
    for (int32_t f = 0; f < 11; ++f) {
        if (Pda().IsSwitchPending()) Pda().CreateAppNow(true, true);
        SequenceUpdateAll();
    }
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(scene.restarts, 1);
    EXPECT_EQ(s->playing, 1);
    // The old update must notice that the play has changed and leave without adding its own step,
    // or this would be 1.
    EXPECT_EQ(s->currentFrame, 0) << "the new play's frame, untouched by the old update";
    EXPECT_EQ(s->cameraFrame, 1) << "only the new play's first camera step";
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, TheOverlaySpriteShowsWhileATapWouldSkipMovesToTheCornerAndGoesOnHide) {
    WriteFiles({{"CSS_T_Overlay.seq", CueScene().Build()}});
    // Taken before the overlay is made, to compare with after the hiding.
    const uint32_t live = cScriptSprite::LiveCount();
    const sSpriteFrame frame{0, 0, 0, 0, 4, 4, 8, 8};
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Overlay.seq", 0);
    sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    // The cut-scene screen lets go of the overlay as it opens: the overlay
    // comes once it is up.
    if (Pda().IsSwitchPending()) Pda().CreateAppNow(true, true);
    s->subtitleSprite = CreateScriptSprite(&frame, 10, 20, 0);
    ASSERT_TRUE(s->subtitleSprite.IsValid());
    // Hidden by hand, so that the sprite seen below was made visible by the update.
    s->subtitleSprite.Get()->visible = 0;
    scene.PlaySequence(slot, -1, 0, true, false, false, false);
    Frame(scene);
    EXPECT_EQ(s->subtitleSprite.Get()->visible, 1) << "the segment from frame 0 is tap-skippable";
    scene.MoveOverlaySprite(slot);
    EXPECT_EQ(s->subtitleSprite.Get()->x, 1016);
    EXPECT_EQ(s->subtitleSprite.Get()->y, 760);
    // An empty slot must be passed over, and so must a slot whose overlay has already been hidden,
    // which the two calls after the hiding check.
    scene.MoveOverlaySprite(1);  // no sequence there
    scene.HideOverlaySprite(slot);
    EXPECT_FALSE(s->subtitleSprite.IsValid());
    EXPECT_EQ(cScriptSprite::LiveCount(), live) << "hiding destroys it";
    scene.MoveOverlaySprite(slot);
    scene.HideOverlaySprite(slot);
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, TheRestoredEndCameraIsReachedAfterTheLastKeptKeyHasRun) {
    cSeqBytes b;
    // Each key is a cut, so reaching one puts a new camera in place, which the check at the end
    // relies on. The cue at 30 sets the key at 100 aside until it is restored.
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {10, 0, 0, 0, 1, 0, 0, 0, 0}, {100, 0, 0, 0, 1, 0, 0, 0, 0}};
    b.events = {{30, 26}};
    WriteFiles({{"CSS_T_Snap.seq", b.Build()}});
    for (const bool snap : {true, false}) {
        SCOPED_TRACE(snap ? "SnapToEndCamera" : "AddGameCameraTransition");
        cScene scene;
        const int32_t slot = scene.LoadSequence("CSS_T_Snap.seq", 0);
        scene.Arm(slot, 26);
        scene.PlaySequence(slot, -1, 0, true, false, false, false);
        const sSequence* s = scene.Slot(slot);
        ASSERT_NE(s, nullptr);
        Frames(scene, 20);
        // Key 1, at frame 10, is the last before the cue. After 20 frames it has already run, so
        // restoring a later key must move the camera on by itself.
        EXPECT_EQ(s->cameraKey, 1) << "resting on the last kept key";
        if (snap) {
            scene.SnapToEndCamera(slot, 4);
        } else {
            scene.AddGameCameraTransition(slot);
        }
        EXPECT_EQ(s->cameraKey, 2) << "on to the restored key";
        const int32_t end = s->endFrame;
        // After 20 frames the camera stands at 21; with the 4 frames asked for and one more this
        // makes 26. The other way brings the key back at its own frame, 100.
        EXPECT_EQ(end, snap ? 21 + 4 + 1 : 100) << "the camera runs one frame ahead";
        // Each cut installs a new camera, made before the old one goes.
        const cBaseCam* before = GetPlayer(0).Player()->CamManager().GetCamera();
        // Together with the 20 frames before, this makes one more than the end frame: 27 when
        // snapped, 101 otherwise. The sequence is still playing then, so its camera can be
        // compared before the end takes it away.
        Frames(scene, end - 19);
        ASSERT_EQ(s->playing, 1) << "the end comes one frame later";
        EXPECT_NE(GetPlayer(0).Player()->CamManager().GetCamera(), before) << "the cut to the restored key ran";
        scene.UnloadSequence(slot);
    }
}

TEST_F(ScriptSequenceTest, LayersBeyondTheScreensTenSlotsAreLeftAlone) {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {20, 0, 0, 0, 0, 0, 0, 0, 0}};
    // Eleven layers with one picture key each at frame 0. The screen has slots for the layers 0 to
    // 9, so the last one has nowhere to go.
    b.layerFrames.assign(11, {0});  // layer numbers 0 to 10
    WriteFiles({{"CSS_T_Layers.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Layers.seq", 0);
    scene.PlaySequence(slot, -1, 0, true, false, false, false);
    Frame(scene);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    // The file keeps its eleventh layer, so the limit is applied when the layers are shown and not
    // when they are read.
    ASSERT_EQ(s->data.layerCount, 11);
    EXPECT_NE(s->data.layers[9].changes & sSeqLayerTrack::kImageChanged, 0u) << "layer 9 is the last slot";
    EXPECT_EQ(s->data.layers[10].changes, 0u);
    // Still the value of a layer that has shown nothing.
    EXPECT_EQ(s->data.layers[10].image, -1);
    scene.UnloadSequence(slot);
}

TEST_F(ScriptSequenceTest, PlayingLogsTheHeadingAndEachNewSubtitleOnceInFrameOrder) {
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {60, 0, 0, 0, 0, 0, 0, 0, 0}};
    // Track 0 shows 10, hides it, then shows 12; track 1 shows 11 between.
    b.texts = {{{5, 10, 1}, {20, 10, 0}, {40, 12, 1}, {90, 13, 1}}, {{30, 11, 1}}};
    WriteFiles({{"CSS_T_Log.seq", b.Build()}});
    // The logged lines are script texts: they come from a heap of the test's
    // own and go back to it before it goes.
    alignas(32) static std::array<std::byte, 16384> memory{};
    cMemoryManager heap;
    // Serves from a static array, so the memory outlasts the heap object made on it.
    heap.MakeHeap(std::span<std::byte>(memory.data(), memory.size()));
    SetScriptTextHeap(&heap);
    // Collects the text ids in the log's own order. Entries without a text are passed over.
    const auto logged = [] {
        std::vector<uint16_t> ids;
        for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr;
             node = MessageLog::Next(node, true)) {
            if (node->Text() != nullptr) ids.push_back(node->Text()->TextId());
        }
        return ids;
    };
    // The log may already hold lines from earlier, so only what is added after this count is
    // compared.
    const size_t before = logged().size();
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Log.seq", 0);
    scene.PlaySequence(slot, 20, 0, true, false, false, true);
    std::vector<uint16_t> ids = logged();
    ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(before));
    // The heading first, then the texts up to the end frame 60 (13 is later).
    EXPECT_EQ(ids, (std::vector<uint16_t>{20, 10, 11, 12}));
    scene.StopSequence(slot);
    scene.PlaySequence(slot, 20, 0, true, true, false, true);
    EXPECT_EQ(logged().size(), before + 4) << "a repeating play logs nothing";
    scene.UnloadSequence(slot);
    // The log's texts are given back first, then the script texts return to their usual heap, and
    // only then is this one let go. In another order the texts would be left pointing into a heap
    // that is gone.
    ClearBrief();
    RestoreScriptTextHeap();
    heap.Detach();
}

TEST_F(ScriptSequenceTest, FarFramesPlayLogAndSkipWithoutOverflowOrAWalkOverEveryFrame) {
    // The largest 32-bit value, so that adding even 1 to an unlimited frame would overflow.
    constexpr int32_t kFar = 0x7FFFFFFF;
    cSeqBytes b;
    b.cameras = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {kFar, 0, 0, 0, 0, 0, 0, 0, 0}};
    b.events = {{kFar, 5}};
    b.texts = {{{0, 10, 1}, {kFar, 11, 1}}};
    // The far point fires no events and moves no camera on a jump, so the tap has nothing to catch
    // up with over the frames between.
    b.skips = {{{0, 1, 1, 1, 1}, {kFar, 1, 1, 0, 0}}};
    WriteFiles({{"CSS_T_Far.seq", b.Build()}});
    cScene scene;
    const int32_t slot = scene.LoadSequence("CSS_T_Far.seq", 0);
    scene.SetSequenceCallback(slot, 5, scene.SeqMakeCallback(MVK_SCRIPT_FN(cScene::OnA)));
    scene.Arm(slot, 28);
    scene.PlaySequence(slot, -1, 0, true, false, true, true);
    const sSequence* s = scene.Slot(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->endFrame, 1 << 29) << "frames are held at about 200 days";
    Frame(scene);
    Frame(scene, kTap);
    // The far point is held to the same limit as the end, 1 shifted by 29, and the update steps on
    // by one from there, with plenty of room left in 32 bits.
    EXPECT_EQ(s->currentFrame, (1 << 29) + 1) << "the tap jumped to the far point";
    Frames(scene, 3);
    EXPECT_EQ(scene.Slot(slot), nullptr) << "and the scene ended";
    EXPECT_EQ(scene.Count(28), 1);
}

TEST_F(ScriptSequenceTest, TheFadeValueOfAFarKeyStaysInRange) {
    // The frames lie 4000000000 apart, more than a signed 32-bit difference can hold. The first
    // key fades in over 30 frames and the second fades out over 255.
    const sSeqFadeKey keys[] = {{-2000000000, 1, 30, {}}, {2000000000, 0, 255, {}}};
    // The track's key pointer is not const, hence the cast. The array itself is const, so nothing
    // may write through the track.
    const sSeqKeyTrack track{2, const_cast<sSeqFadeKey*>(keys)};
    EXPECT_EQ(SequenceFadeValue(track, 1000), 4096) << "long since faded in";
    EXPECT_EQ(SequenceFadeValue(track, 2000000000), 4096) << "the fade out starts";
    // This frame is 147483647 past the second key, well beyond its 255 frames, so the picture has
    // faded out completely.
    EXPECT_EQ(SequenceFadeValue(track, 0x7FFFFFFF), 0);
}

}  // namespace
