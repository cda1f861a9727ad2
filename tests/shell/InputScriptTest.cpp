// The input script of a scripted run and its player: lines read into the
// inputs of their frames (spans pressed and let go), faults named by their
// line, and the inputs handed to the shell from the world's start as the
// window and the controllers would hand them.

#include "shell/InputScript.h"
#include "shell/InputScriptPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/GlViewSurface.h"
#include "platform/host/HostEvents.h"

namespace {

using eKind = cInputScript::eKind;

// Keys of the game's key table.
constexpr int32_t kKeyW = 29;
constexpr int32_t kKeySpace = 54;
constexpr int32_t kKeyReturn = 53;

// What the window would have handed the shell, as text.
class cRecordedEvents final : public iHostEventTarget {
public:
    // Writes one entry for each touch, with the phase as its number and the position cut to whole
    // pixels, so that a frame's calls compare as plain strings. A touch down at (20, 40) reads
    // "touch 0 20 40".
    void OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) override {
        for (const sHostTouch& touch : touches) {
            const auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
            calls.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " + number(touch.x) + " " +
                            number(touch.y));
        }
    }
    // Recorded although no script line asks for it, so that a stray button event would spoil the
    // comparison.
    void OnPointerButton(int32_t, bool, const sHostTouch&) override { calls.push_back("button"); }
    // The character follows the key: Return arrives as "key 53 13 down", while W carries 0.
    void OnKey(int32_t key, int32_t character, bool down) override {
        calls.push_back("key " + std::to_string(key) + " " + std::to_string(character) + (down ? " down" : " up"));
    }
    void OnMinimised() override {}
    void OnRestored() override {}
    void OnResized() override {}
    void OnQuit() override {}
    void OnAudioRouteChanged() override {}

    std::vector<std::string> calls;
};

// A drawable of two pixels a point.
class cDoubleDensitySurface final : public iGlViewSurface {
public:
    // The surface answers without any GL behind it; the names are zero and capturing fails. What
    // counts is the two sizes below.
    bool MakeCurrent() const override { return true; }
    uint32_t Framebuffer() const override { return 0; }
    uint32_t ColorRenderbuffer() const override { return 0; }
    // Twice the point size both ways, so a script position in points must come out doubled in
    // pixels.
    sSurfaceSize DrawableSize() const override { return {200, 100}; }
    sSurfaceSize PointSize() const override { return {100, 50}; }
    int32_t RefreshRate() const override { return 0; }
    bool Present() override { return true; }
    bool CaptureRgba(std::vector<uint8_t>&) const override { return false; }
};

// A helper that returns a value can't use ASSERT, so a script that fails to parse is reported here
// with its error and the test goes on with what was read.
cInputScript Parsed(const std::string& text) {
    cInputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

TEST(InputScriptTest, LinesBecomeTheInputsOfTheirFramesSpansPressedAndLetGo) {
    // The lines mix a comment, an empty line, single frames and spans, and several inputs share a
    // frame, so both the reading and the order within a frame are under test.
    const cInputScript script = Parsed(
        "# a run\n"
        "\n"
        "1 key W down   # walks\n"
        "2-4 key Space\n"
        "3 touch down 10 20.5\n"
        "3 controller connect extended\n"
        "4 axis LeftX -0.5\n"
        "4-5 button A\n"
        "5 button Pause\n"
        "5 key Return down\n"
        "6 axis RightTrigger 1\n"
        "7 controller disconnect\n");
    // Holds what can be compared for every kind of input. Positions and the controller's profile
    // belong to single kinds and are checked after the loop.
    struct sExpected {
        int32_t frame;
        eKind kind;
        int32_t code;
        bool down;
        float value;
    };
    // Events are ordered by frame, and a span's release comes ahead of that frame's own lines: A
    // held over 4-5 lets go first in frame 6, before the trigger moves. Only keys use the down
    // flag. A button carries its pressure as the value, 1 when the line gives none, and Pause is a
    // kind of its own with no release.
    const sExpected expected[] = {
        {1, eKind::kKey, kKeyW, true, 0.0f},
        {2, eKind::kKey, kKeySpace, true, 0.0f},
        {3, eKind::kTouch, 0, false, 0.0f},
        {3, eKind::kConnect, 0, false, 0.0f},
        {4, eKind::kAxis, kControllerLeftX, false, -0.5f},
        {4, eKind::kButton, kControllerA, false, 1.0f},
        // The span of Space lets go before the frame after its last.
        {5, eKind::kKey, kKeySpace, false, 0.0f},
        {5, eKind::kPause, 0, false, 0.0f},
        {5, eKind::kKey, kKeyReturn, true, 0.0f},
        {6, eKind::kButton, kControllerA, false, 0.0f},
        {6, eKind::kAxis, kControllerRightTrigger, false, 1.0f},
        {7, eKind::kDisconnect, 0, false, 0.0f},
    };
    // Asserted, because the loop indexes both lists by the same number and would run past the
    // shorter one.
    ASSERT_EQ(script.Events().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const cInputScript::sFrameEvent& event = script.Events()[i];
        EXPECT_EQ(event.frame, expected[i].frame);
        EXPECT_EQ(event.kind, expected[i].kind);
        EXPECT_EQ(event.code, expected[i].code);
        EXPECT_EQ(event.down, expected[i].down);
        // Exact comparison of floats holds here, since -0.5, 0 and 1 have exact binary forms.
        EXPECT_EQ(event.value, expected[i].value);
    }
    // Event 2 is the touch and event 3 the connection, the two lines of frame 3 in their written
    // order.
    EXPECT_EQ(script.Events()[2].x, 10.0f);
    EXPECT_EQ(script.Events()[2].y, 20.5f);
    EXPECT_TRUE(script.Events()[3].extended);
    EXPECT_EQ(script.LastFrame(), 7);
}

TEST(InputScriptTest, AFaultIsNamedByItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 key W down\n", "line 1: '0' is no frame from 1 to 1000000 or span of them"},
        {"x key W down\n", "line 1: 'x' is no frame from 1 to 1000000 or span of them"},
        {"9-3 key W\n", "line 1: the span 9-3 ends before it begins"},
        {"1\n", "line 1: a frame with no input"},
        {"1 mouse down\n", "line 1: unknown input 'mouse' (key, touch, controller, button or axis)"},
        {"1 key Z down\n", "line 1: 'Z' is no key of the game's key table"},
        {"1 key W\n", "line 1: a key in one frame goes down or up"},
        {"1-2 key W down\n", "line 1: a key held over a span takes no down or up"},
        {"1 touch tap 1 2\n", "line 1: a touch goes down, moves or goes up, not 'tap'"},
        {"1 touch down -1 2\n", "line 1: a touch is at two numbers of points from the view's top-left corner"},
        {"1-2 touch down 1 2\n", "line 1: a touch happens in one frame, not over a span"},
        {"1 button A 1\n", "line 1: no controller is connected"},
        {"1 controller connect basic\n2 axis LeftX 0.5\n", "line 2: a basic controller has no sticks or triggers"},
        {"1 controller connect extended\n2 axis LeftTrigger -1\n", "line 2: LeftTrigger goes from 0 to 1"},
        {"1 controller connect extended\n2 button Start 1\n", "line 2: 'Start' is no controller button"},
        {"1 controller connect extended\n2 button A 2\n", "line 2: a button's pressure goes from 0 to 1"},
        {"1 controller connect extended\n1 controller connect basic\n",
         "line 2: the script's controller is connected already"},
        {"1 controller disconnect\n", "line 1: no controller is connected"},
        {"5 key W down\n\n4 key W up\n", "line 3: frame 4 comes after frame 5 of an earlier line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new script for each case, so no connected controller or earlier frame is left over to
        // change the next error.
        cInputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error));
        EXPECT_EQ(error, c.error);
    }
    cInputScript script;
    std::string error;
    // A file that can't be read has no line to blame, so the error names the path instead.
    EXPECT_FALSE(script.Load("no/such/script.txt", error));
    EXPECT_EQ(error, "cannot read the input script no/such/script.txt");
}

TEST(InputScriptTest, ThePlayerHandsEachFrameItsInputsFromTheWorldsStart) {
    const cInputScript script = Parsed(
        "1 key W down\n"
        "1 touch down 10 20\n"
        "2 key W up\n"
        "2 touch up 80 49\n"
        "3 key Return down\n");
    cInputScriptPlayer player(script);
    cRecordedEvents target;
    const cDoubleDensitySurface surface;
    // Before the world has started, nothing: the start-up screens take what
    // frames they take.
    player.BeforeTick(40, false, target, surface);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_FALSE(player.HasStarted());
    // The world started in frame 45: the tick that makes frame 46 is the
    // script's first.
    player.BeforeTick(45, true, target, surface);
    // The first call with the world started fixes the origin: from then on the script's frame is
    // the count less 45 plus 1, so 46 gives frame 2 and 47 gives frame 3.
    EXPECT_EQ(player.Frame(), 1);
    // Inputs of one frame keep the order of their lines, and the touch at (10, 20) points arrives
    // at (20, 40) pixels.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"key 29 0 down", "touch 0 20 40"}));
    // A tick that made no game frame (under the splash) gets nothing new.
    target.calls.clear();
    // The count is unchanged, so this is still frame 1, whose inputs have been handed over;
    // sending them again would press W twice.
    player.BeforeTick(45, true, target, surface);
    EXPECT_TRUE(target.calls.empty());
    player.BeforeTick(46, true, target, surface);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"key 29 0 up", "touch 2 160 98"}));
    target.calls.clear();
    // Frame 3 still has an input waiting, so the player isn't done until that one has been handed
    // over.
    EXPECT_FALSE(player.IsDone());
    player.BeforeTick(47, true, target, surface);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"key 53 13 down"}));
    EXPECT_TRUE(player.IsDone());
}

TEST(InputScriptTest, TheScriptsControllerIsReadAsTheHostsWouldBe) {
    const cInputScript script = Parsed(
        "1 controller connect extended\n"
        "2-3 button X 0.5\n"
        "2 axis LeftY 1\n"
        "3 button Pause\n"
        "5 controller disconnect\n"
        "6 controller connect basic\n");
    cInputScriptPlayer player(script);
    // The script's controller is read through the same interface as real ones, so the code that
    // reads controllers needs no special case for a scripted run.
    iControllerSource& source = player.Controllers();
    cRecordedEvents target;
    const cDoubleDensitySurface surface;
    std::array<float, 3> g{};
    EXPECT_FALSE(source.ReadAccelerometer(g));
    EXPECT_EQ(source.Count(), 0);

    // The starting count is arbitrary. Each tick raises it by one, so the first tick plays script
    // frame 1, the second frame 2 and so on.
    uint32_t ticks = 10;
    const auto tick = [&] { player.BeforeTick(ticks++, true, target, surface); };
    tick();
    ASSERT_EQ(source.Count(), 1);
    // Kept for comparison with the controller that is connected after the disconnect.
    const int64_t first = source.Id(0);
    // One reading is reused for every Read, so stale values would show if Read left some fields
    // untouched.
    sControllerReading reading;
    source.Read(0, reading);
    EXPECT_EQ(reading.profile, eControllerProfile::Extended);
    tick();
    source.Read(0, reading);
    EXPECT_EQ(reading.buttons[kControllerX], 0.5f);
    EXPECT_EQ(reading.axes[kControllerLeftY], 1.0f);
    tick();
    // The pause press is read once.
    source.Read(0, reading);
    // Reading takes the press with it: the second Read in the same frame finds it gone, so one
    // press can't pause and resume at once.
    EXPECT_TRUE(reading.pausePressed);
    source.Read(0, reading);
    EXPECT_FALSE(reading.pausePressed);
    tick();
    source.Read(0, reading);
    EXPECT_EQ(reading.buttons[kControllerX], 0.0f) << "the span let go";
    // A button's span ends by itself, but an axis keeps its last value until another line sets it
    // or the controller goes.
    EXPECT_EQ(reading.axes[kControllerLeftY], 1.0f) << "set from its frame on";
    tick();
    EXPECT_EQ(source.Count(), 0);
    tick();
    ASSERT_EQ(source.Count(), 1);
    EXPECT_NE(source.Id(0), first) << "plugged in again, another controller";
    source.Read(0, reading);
    EXPECT_EQ(reading.profile, eControllerProfile::Basic);
    // LeftY was 1 on the first controller and is still 1 in the reused reading, so a zero here
    // shows that the new controller starts at rest and that Read overwrites the old value.
    EXPECT_EQ(reading.axes[kControllerLeftY], 0.0f);
    // Controller inputs, Pause included, reach the game through the source alone and are never
    // posted as window events.
    EXPECT_TRUE(target.calls.empty());
}

}  // namespace
