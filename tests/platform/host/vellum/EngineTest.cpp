// Engines running the test UI library: starting, the mailbox between host
// and library, and drawing into the host's GL state.

#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/host/vellum/UiEngineHarness.h"

namespace {

// Each case spoils one input and keeps those checked before it usable, so the message can be tied
// to that input. A new group per case keeps one failed load from affecting the next.
TEST(EngineTest, StartFailuresNameWhatIsWrong) {
    cTestUiAssets assets;
    struct sCase {
        sVellumLibraryLocation location;
        std::string entryPoint;
        std::string expected;
    };
    // The library path is made absolute in the later cases because a relative one is refused, as
    // the first case shows. The third case gets as far as looking up the entry point, and the
    // fourth has a valid entry point but a folder without the font.
    const sCase cases[] = {
        {{"libApp.so", assets.Path()}, "main", "is not absolute"},
        {{assets.Path() / "libMissing.so", assets.Path()}, "main", "cannot load the UI library"},
        {{std::filesystem::absolute(MVK_TEST_UI_LIBRARY), assets.Path()}, "other", "no entry point \"other\""},
        {{std::filesystem::absolute(MVK_TEST_UI_LIBRARY), assets.Path() / "nowhere"}, "main", "missing font asset fonts/DejaVuSans.ttf"},
    };
    for (const sCase& c : cases) {
        cVellumEngineGroup group("test", c.location);
        sVellumEngineStart start;
        start.entryPoint = c.entryPoint;
        std::string error;
        // A failed start returns null and describes the reason in the string passed in; only a
        // fragment of it is compared.
        EXPECT_EQ(group.StartEngine(start, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(EngineTest, AGroupLoadsItsLibraryOnceUnderConcurrentFirstUse) {
    cTestUiAssets assets;
    cVellumEngineGroup group("test", {std::filesystem::absolute(MVK_TEST_UI_LIBRARY), assets.Path()});
    // Each thread writes only its own slot, and the slots are read after both joins, so the test
    // itself shares nothing unguarded but the group. Being declared after the group, the engines
    // are destroyed before it.
    std::unique_ptr<cVellumEngine> engines[2];
    std::string errors[2];
    std::thread first([&] { engines[0] = group.StartEngine({}, errors[0]); });
    std::thread second([&] { engines[1] = group.StartEngine({}, errors[1]); });
    first.join();
    second.join();
    EXPECT_TRUE(engines[0] && engines[1]) << errors[0] << errors[1];
}

TEST(EngineTest, MessagesArriveOnTheNextTurnAndNeverReentrantly) {
    cUiEngineHarness ui("/legal", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    // Host to library: the reply comes one turn after the call arrives.
    std::optional<sMethodReply> reply;
    ui.interop->InvokeMethod("LegalScreen.setState", cDynamicValue::Map{{"heading", "x"}},
                             [&](const sMethodReply& r) { reply = r; });
    // The call is only queued at this point; nothing has been delivered to the library yet.
    EXPECT_EQ(ui.engine->PendingMessages(), 1u);
    // This turn delivers the call, and the library's reply is queued in its course. The next turn
    // brings the reply back, hence the check that it is still missing in between.
    ui.Turns(1);
    EXPECT_FALSE(reply);
    ui.Turns(1);
    EXPECT_EQ(reply, sMethodReply::Success({}));

    // Library to host: a call the host makes from inside its handler waits
    // for a later turn, and so does the library's answer to it.
    std::vector<std::string> order;
    ui.interop->SetMethodCallHandler([&](const sMethodCall& call, cVellumMethodResult) {
        order.push_back("host got " + call.method);
        ui.control->InvokeMethod("hostTable", {}, [&](const sMethodReply&) { order.push_back("table reply"); });
        // Checked while the handler is still running. Had InvokeMethod called back at once, "table
        // reply" would already be the second entry.
        EXPECT_EQ(order.size(), 1u);
    });
    ASSERT_TRUE(ui.engine->PushRoute("/two"));
    ui.Turns(1);  // the new screen starts and queues its request
    EXPECT_TRUE(order.empty());
    // The request queued in the previous turn reaches the handler now, which queues its hostTable
    // call. The third turn carries that call to the library and the fourth brings the answer back,
    // so the list grows only on the second and fourth turns.
    ui.Turns(1);
    EXPECT_EQ(order, (std::vector<std::string>{"host got requestinitialstate"}));
    ui.Turns(1);
    EXPECT_EQ(order.size(), 1u);
    ui.Turns(1);
    EXPECT_EQ(order, (std::vector<std::string>{"host got requestinitialstate", "table reply"}));
}

// Gives the context a recognisable state, draws once, then reads the state back. Some switches are
// on and others off, so a draw that simply enabled or disabled everything on its way out would be
// caught.
TEST(EngineTest, DrawingLeavesTheGlStateAsFound) {
    cUiEngineHarness ui("/buttons", 64, 64);
    ASSERT_TRUE(ui.engine) << ui.startError;
    std::string error;
    auto surface = cHeadlessGlSurface::Create(64, 64, error);
    ASSERT_NE(surface, nullptr) << error;
    GLuint buffer = 0;
    GLuint texture = 0;
    glGenBuffers(1, &buffer);
    glGenTextures(1, &texture);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The viewport and scissor numbers all differ, so a restore that swapped two of them or mixed
    // up the boxes would show.
    glViewport(1, 2, 30, 40);
    glScissor(3, 4, 5, 6);
    glDepthMask(GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glEnableVertexAttribArray(2);

    ui.engine->Draw({0, 0, 64, 64});

    GLint value = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), buffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    // The test never binds a program, so the state to return to is none at all.
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Only the scissor box was set, never the test itself, which is off in a new context. It must
    // be off again even if drawing clips.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ((std::vector<GLint>(box, box + 4)), (std::vector<GLint>{1, 2, 30, 40}));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::vector<GLint>(box, box + 4)), (std::vector<GLint>{3, 4, 5, 6}));
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, 1);
    // Attribute 2 was enabled beforehand and attribute 0 was not, so the pair checks that arrays
    // are neither left on nor switched off wholesale.
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, 0);
    // GL keeps an error flag until it is read, so this covers the setup calls and the drawing as
    // well as the queries.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    // Locals are destroyed in reverse order, so the surface would otherwise go before the harness
    // that owns the engine.
    ui.engine.reset();  // while its context is current
}

TEST(EngineTest, DrawsIntoItsRectangleAtTheScreensScale) {
    cTestUiAssets assets;
    cVellumEngineGroup group("test", {std::filesystem::absolute(MVK_TEST_UI_LIBRARY), assets.Path()});
    sVellumEngineStart start;
    start.initialRoute = "/legal";
    // A view of 50 by 50 points at scale 2 fills the 100 by 100 pixel rectangle drawn below.
    start.metrics = {50, 50, 2.0, 0, 0, 0, 0, 1.0};
    std::string error;
    auto surface = cHeadlessGlSurface::Create(128, 128, error);
    ASSERT_NE(surface, nullptr) << error;
    auto engine = group.StartEngine(start, error);
    ASSERT_NE(engine, nullptr) << error;
    engine->Turn(0.1);
    // Green occurs nowhere in the marker, so a pixel that is still green was not painted over.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rectangle's bottom-left corner at (10, 20) in GL's pixels.
    engine->Draw({10, 20, 100, 100});
    const std::vector<uint8_t> pixels = surface->ReadPixels();
    // Rows are counted from the top, with 128 pixels of four bytes each: (12, 10) starts at byte
    // (10 * 128 + 12) * 4 = 5168.
    const auto at = [&](int x, int yFromTop) {
        const size_t i = (static_cast<size_t>(yFromTop) * 128 + static_cast<size_t>(x)) * 4;
        return sRgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // The 40 x 40 marker at the view's top-left is 80 x 80 pixels; the
    // rectangle's top edge is 128 - 120 = 8 pixels from the top.
    EXPECT_TRUE(RgbaNear(at(12, 10), {0, 0, 255, 255}));
    // The marker covers x from 10 up to 90 and y from 8 up to 88. This point lies just inside its
    // far corner and the next one just outside, so together they pin down both the scale and the
    // offset.
    EXPECT_TRUE(RgbaNear(at(88, 86), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbaNear(at(92, 90), {0, 255, 0, 255})) << "outside the marker nothing is drawn";
    EXPECT_TRUE(RgbaNear(at(5, 10), {0, 255, 0, 255})) << "left of the rectangle";
    EXPECT_TRUE(RgbaNear(at(12, 4), {0, 255, 0, 255})) << "above the rectangle";
    engine.reset();
}

TEST(EngineTest, PushedRoutesFadeInAndPopsFadeOut) {
    cUiEngineHarness ui("/legal", 100, 100);
    ASSERT_TRUE(ui.engine) << ui.startError;
    EXPECT_FALSE(ui.engine->PopRoute()) << "the first page stays";
    ui.Draw();
    // The point (20, 20) lies within the 40-point marker, so its colour tells which page is
    // showing.
    EXPECT_TRUE(RgbaNear(ui.Pixel({20, 20}), {0, 0, 255, 255}));
    ASSERT_TRUE(ui.engine->PushRoute("/two"));
    ui.Turns(1);  // the new screen starts and takes the calls
    ui.SetState("LegalScreen.setState", {{"dismissable", true}});
    ui.Turns(1);  // part of the fade: both pages show
    ui.Draw();
    const sRgba mixed = ui.Pixel({20, 20});
    // The older page has no red here and the newer one, once settled, has no blue. Finding both
    // means that the two are blended.
    EXPECT_GT(mixed.r, 0);
    EXPECT_GT(mixed.b, 0);
    // Thirty turns are enough for the fade to finish, after which the pixel must be pure red with
    // nothing of the older page left.
    ui.Turns(30);
    ui.Draw();
    EXPECT_TRUE(RgbaNear(ui.Pixel({20, 20}), {255, 0, 0, 255}));
    ASSERT_TRUE(ui.engine->PopRoute());
    ui.Turns(30);
    ui.Draw();
    EXPECT_TRUE(RgbaNear(ui.Pixel({20, 20}), {0, 0, 255, 255}));
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(cDynamicValue::Map{}))
        << "the newer screen ended as the owner, so the entry went though the older one stays";
}

TEST(EngineTest, DrawnTextsAreFoundThroughTheLibrarysInterfaceOnThePageOnTop) {
    cUiEngineHarness ui("/legal", 100, 100);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.SetState("LegalScreen.setState", {{"heading", "First"}});
    // The new heading can be found only after a turn has delivered the call and the page has taken
    // it in.
    ui.Turns(1);
    const std::optional<VellumRect> first = ui.engine->FindDrawnText("First");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 0.0);
    EXPECT_EQ(first->y, 40.0) << "below the 40-point marker";
    // The size depends on the font, so it is only required not to be empty, whereas the position
    // is exact.
    EXPECT_GT(first->width, 0.0);
    EXPECT_GT(first->height, 0.0);
    EXPECT_FALSE(ui.engine->FindDrawnText("Second"));

    ASSERT_TRUE(ui.engine->PushRoute("/two"));
    ui.Turns(1);
    ui.SetState("LegalScreen.setState", {{"heading", "Second"}});
    ui.Turns(1);  // part of the fade: both pages show, the older one takes no pointer
    // The fade is still under way, yet the search already answers for the newer page alone; a text
    // that is merely still visible beneath it does not count.
    EXPECT_TRUE(ui.engine->FindDrawnText("Second"));
    EXPECT_FALSE(ui.engine->FindDrawnText("First"));
}

}  // namespace
