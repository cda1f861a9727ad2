/*
 * Checks the frame renderer from its chains of renderables down to the pixels it leaves. The GL
 * tests queue quads with Push into the bucket that is current, let Renderer().DrawBuckets sweep a
 * range of buckets, and then read the pixels, the GL state or the recorded GL calls. Renderer, GL
 * interface, buckets and players are reached through global accessors, so the fixtures reset them
 * around each test. Within a frame the order matters: BeginFrame empties the buckets, so quads
 * have to be pushed after it and before the sweep that draws them.
 */
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Player.h"
#include "engine/renderer/DmaChain.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/TextureNames.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// ---------------------------------------------------------------------------
// DMA chains

// Notes its name and the bucket that is current when it renders.
class cLoggingRenderable : public cRenderable {
public:
    // The log is kept by reference, so it has to be declared before the renderables that write to
    // it.
    cLoggingRenderable(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Writes entries such as "b:3", which show both the order of rendering and the bucket a chain
    // selected.
    void Render() override { mLog.push_back(mName + ":" + std::to_string(RenderBuckets().currentBucket)); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// The children form a ring around the chain's own list head, so inserting before the head puts the
// child last. The list links the child itself and does not own it.
void Append(cDmaChain& chain, cRenderable& child) { child.InsertBefore(&chain.Children()); }

TEST(DmaChainTest, StartsEmptyKeepingTheCurrentBucket) {
    cDmaChain chain;
    EXPECT_EQ(chain.Bucket(), kRenderBucketKeep);
    EXPECT_TRUE(chain.Children().IsEmptyList());
    EXPECT_FALSE(chain.IsLinked());
    chain.SetBucket(7);
    EXPECT_EQ(chain.Bucket(), 7u);
}

// The log starts at bucket 5 with a. The inner chain selects 3 for b and c, d still sees 3 because
// nothing restores 5, and the keeping chain selects nothing, so e sees 3 as well.
TEST(DmaChainTest, SelectsItsBucketThenRendersChildrenInListOrder) {
    ResetRenderBuckets();
    std::vector<std::string> log;
    cDmaChain main;
    cDmaChain inner;
    inner.SetBucket(3);
    cDmaChain keeping;
    cLoggingRenderable a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d"), e(log, "e");
    Append(main, a);
    Append(main, inner);
    Append(inner, b);
    Append(inner, c);
    Append(main, d);
    Append(main, keeping);
    Append(keeping, e);

    SelectRenderBucket(5);
    main.Render();
    // A chain does not put the previous bucket back.
    EXPECT_EQ(log, (std::vector<std::string>{"a:5", "b:3", "c:3", "d:3", "e:3"}));
    // The current bucket is global. Left at 3, it would reach later tests, and the next one
    // expects "b:0" without resetting anything itself.
    ResetRenderBuckets();
}

TEST(DmaChainTest, DestructionUnlinksChildrenAndTheChainItself) {
    std::vector<std::string> log;
    cDmaChain parent;
    cLoggingRenderable a(log, "a"), b(log, "b");
    {
        // Lives in an inner block so that it is destroyed while still linked on both sides: to its
        // parent above and to its two children below.
        cDmaChain chain;
        Append(parent, chain);
        Append(chain, a);
        Append(chain, b);
        ASSERT_TRUE(a.IsLinked());
    }
    EXPECT_FALSE(a.IsLinked());
    EXPECT_FALSE(b.IsLinked());
    EXPECT_TRUE(parent.Children().IsEmptyList());
    // The children live on and can join another chain.
    Append(parent, b);
    // Only b was appended again, so a single entry also shows that a left no trace in the parent.
    parent.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"b:0"}));
}

// ---------------------------------------------------------------------------
// Screen fades and the player's view

class PlayerViewTest : public ::testing::Test {
protected:
    // Clearing on both sides keeps players of other tests out and leaves none behind;
    // MissingPlayersHaveNoView depends on player 1 not existing.
    void SetUp() override { ClearPlayers(); }
    void TearDown() override { ClearPlayers(); }
    static void ClearPlayers() { DestroyPlayers(); }
};

TEST_F(PlayerViewTest, ANewFadeCoversTheScreenInBlackAndStands) {
    // The two arguments are told apart by their values: 1 comes back as Which and 7 as
    // PlayerValue.
    const cScreenFade fade(1, 7);
    // 0x10000 is the level at which the first fade hides the player's view, so a fade built on its
    // own starts fully covering.
    EXPECT_EQ(fade.Level(), 0x10000u);
    EXPECT_EQ(fade.StepValue(), 0);
    EXPECT_EQ(fade.Colour(), 255);
    EXPECT_EQ(fade.Target(), 16);
    EXPECT_EQ(fade.RememberedFrames(), 0u);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(fade.Which(), 1);
    EXPECT_EQ(fade.PlayerValue(), 7);
}

TEST_F(PlayerViewTest, EachPlayerHasTwoFades) {
    for (int32_t player : {0, 1}) {
        for (int32_t which : {0, 1}) {
            const cScreenFade& fade = EnsurePlayer(player).ScreenFade(which);
            EXPECT_EQ(fade.Which(), which);
            EXPECT_EQ(fade.PlayerValue(), player);
        }
    }
    // Comparing addresses shows separate objects; equal numbers alone would not rule out fades
    // shared between slots or players.
    EXPECT_NE(&EnsurePlayer(0).ScreenFade(0), &EnsurePlayer(0).ScreenFade(1));
    EXPECT_NE(&EnsurePlayer(0).ScreenFade(0), &EnsurePlayer(1).ScreenFade(0));
}

TEST_F(PlayerViewTest, ViewIsHiddenOnlyWhileTheFirstFadeCoversFully) {
    struct sCase {
        uint32_t level;
        bool visible;
    };
    // The levels sit on both sides of each limit. They fit a comparison of level >> 12 with 16:
    // 0xFFFF gives 15, 0x10000 and 0x10FFF give 16, and 0x11000 gives 17, which is visible again.
    const sCase cases[] = {
        {0, true}, {0xFFFF, true}, {0x10000, false}, {0x10FFF, false}, {0x11000, true},
    };
    // A new player's fades start clear.
    EnsurePlayer(0);
    EXPECT_TRUE(IsPlayerViewVisible(0));
    for (const sCase& c : cases) {
        EnsurePlayer(0).ScreenFade(0).SetLevel(c.level);
        EXPECT_EQ(IsPlayerViewVisible(0), c.visible) << std::hex << c.level;
    }
    // The second fade does not matter.
    EnsurePlayer(0).ScreenFade(0).SetLevel(0);
    // The same level hid the view when the first fade had it, so a visible result here shows that
    // only the first fade is read.
    EnsurePlayer(0).ScreenFade(1).SetLevel(0x10000);
    EXPECT_TRUE(IsPlayerViewVisible(0));
}

// Player 0 is made visible first, so the false results come from the missing players and not from
// a covering fade. 2 and -1 also cover indices outside the two players used here.
TEST_F(PlayerViewTest, MissingPlayersHaveNoView) {
    EnsurePlayer(0).ScreenFade(0).SetLevel(0);
    EXPECT_TRUE(IsPlayerViewVisible(0));
    EXPECT_FALSE(IsPlayerViewVisible(1));
    EXPECT_FALSE(IsPlayerViewVisible(2));
    EXPECT_FALSE(IsPlayerViewVisible(-1));
}

// ---------------------------------------------------------------------------
// Render passes on a GL surface

// Model vertices: position, normal, texture coordinate, 3 + 3 + 2 shorts.
struct sModelVertex {
    int16_t x, y, z;
    int16_t nx, ny, nz;
    int16_t u, v;
};
// The quads are handed over as a raw address, so the eight shorts must lie packed, 8 x 2 = 16
// bytes; padding would shift every vertex after the first.
static_assert(sizeof(sModelVertex) == 16);

using sQuad = std::array<sModelVertex, 4>;

// A strip facing the viewer from (x0, y0) to (x1, y1), in 1/64 units, which
// the identity matrices map to clip space (64 = the surface's edge). The
// texture spans it once (coordinates in 1/2048).
sQuad Quad(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    // The order is bottom left, bottom right, top left, top right. The strip's first triangle then
    // runs counter-clockwise, which is front-facing by GL's default, so the quad survives culling.
    // This holds only for x0 < x1 and y0 < y1.
    return {{{x0, y0, 0, 0, 0, 4096, 0, 0},
             {x1, y0, 0, 0, 0, 4096, 2048, 0},
             {x0, y1, 0, 0, 0, 4096, 0, 2048},
             {x1, y1, 0, 0, 0, 4096, 2048, 2048}}};
}

// These quads have static storage because Push passes only their address, and the vertices are
// read later, during the sweep. On the 64-pixel surface x from -64 to 0 covers pixel columns 0 to
// 31.
const sQuad kLeftHalf = Quad(-64, -64, 0, 64);
const sQuad kRightHalf = Quad(0, -64, 64, 64);
const sQuad kRightTop = Quad(0, 0, 64, 64);
const sQuad kRightBottom = Quad(0, -64, 64, 0);

// Packs the five material bytes with the texture name low byte first: 300 is 0x012C and becomes
// 0x2C, 0x01, followed by two zeros and the flags.
std::array<uint8_t, 5> Material(uint16_t texture, uint8_t flags) {
    return {static_cast<uint8_t>(texture), static_cast<uint8_t>(texture >> 8), 0, 0, flags};
}

sFixedMatrix IdentityMatrix() {
    sFixedMatrix m;
    m.SetIdentity();
    return m;
}

// Static, so the address Push passes on stays valid until the queued piece is drawn.
const sFixedMatrix kIdentity = IdentityMatrix();

// Files one quad under the bucket that is current, with alpha in steps of 1/31. With flags 0,
// alpha 31 counts as opaque and goes to bucket 0 whatever bucket is selected.
void Push(uint16_t texture, uint8_t flags, uint32_t alpha, const sQuad& quad) {
    // This array is gone when Push returns, unlike the quad, which must stay alive until
    // DrawBuckets.
    const auto material = Material(texture, flags);
    PushRenderItem(material.data(), &kIdentity, 0, reinterpret_cast<uintptr_t>(quad.data()),
                   static_cast<uint16_t>(quad.size()), 1, alpha);
}

// Queues one quad when rendered.
class cQuadRenderable : public cRenderable {
public:
    cQuadRenderable(uint16_t texture, uint8_t flags, uint32_t alpha, const sQuad& quad)
        : mTexture(texture), mFlags(flags), mAlpha(alpha), mQuad(quad) {}
    // The push happens at render time, so the chain that holds this renderable decides the bucket,
    // not the place where it was built.
    void Render() override { Push(mTexture, mFlags, mAlpha, mQuad); }

private:
    uint16_t mTexture;
    uint8_t mFlags;
    uint32_t mAlpha;
    // A reference, so the quad has to outlive both this object and the sweep; the static quads
    // above do.
    const sQuad& mQuad;
};

// Stands in for the model cache so that a test can count how often a frame asks it to update.
class cCountingModelCache : public cModelCache {
public:
    void UpdateWaiting() override { ++mUpdates; }
    int mUpdates = 0;
};

GLint GetInt(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool DepthWrites() {
    GLboolean on = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
    return on == GL_TRUE;
}

// Collects one argument of every recorded call of that name, in call order. Index 1 of
// glBindTexture is the texture, so binding 200 and then 300 gives {200, 300}.
std::vector<int64_t> IntArgs(const cGlRecorder& recorder, std::string_view name, size_t index) {
    std::vector<int64_t> out;
    for (const sGlCall& call : recorder.CallsNamed(name)) out.push_back(call.Int(index));
    return out;
}

::testing::AssertionResult Vec4Near(const GlVec4& actual, const GlVec4& expected) {
    for (size_t i = 0; i < 4; ++i) {
        // The tolerance absorbs float rounding while staying far below one step of an 8-bit
        // channel, 1/255 or about 0.004.
        if (std::abs(actual[i] - expected[i]) > 1e-4f) {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                   << ") expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                   << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class RendererGlTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // next line would use a surface that may not exist.
        if (HasFatalFailure()) return;
        // Tells the engine which framebuffer stands for the screen; the render target binds it
        // again after Create, Unbind and Destroy.
        SetDefaultFramebuffer(mSurface->Framebuffer(), mSurface->ColorRenderbuffer());
        Renderer().Init();
        // The view matrix outlives a test, and BeginWorldLightsTheWorldFromTheTimeCycle changes
        // it. The quads map straight to clip space only under identity matrices.
        Iface().SetViewMatrix(kGlIdentity4);
        ResetRenderBuckets();
    }

    void TearDown() override {
        // Must come before the base TearDown takes the surface away, and before the default
        // framebuffer is reset, because Destroy binds that framebuffer. A target left over would
        // also break the test that expects none after Init.
        if (Renderer().Target().IsCreated()) Renderer().Target().Destroy();
        ResetRenderBuckets();
        SetDefaultFramebuffer(0, 0);
        GlSurfaceTest::TearDown();
    }

    // Clears to the colour and sets the frame's state; the buckets start empty.
    static void BeginFrameOn(float r, float g, float b) {
        // The colour goes first because BeginFrame does the clearing.
        Iface().ClearColor(r, g, b, 1.0f);
        Renderer().BeginFrame();
    }
};

// A piece's state as GL and the interface hold it at its draw.
struct sDrawState {
    bool blend;
    GLint src;
    GLint dst;
    bool cull;
    bool depthWrites;
    // The colour, the diffuse material and the shader key are read from the interface, while the
    // fields above come from GL itself.
    GlVec4 colour;
    GlVec4 diffuse;
    uint32_t shaderKey;
};

// Global because the glDrawArrays hook is a plain function pointer and can carry no object. It
// keeps its entries after a capture ends, so tests can read them then.
std::vector<sDrawState> gDraws;

void CapturingDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // The state is read before the draw is passed on, so it is the state the piece was drawn with.
    gDraws.push_back({glIsEnabled(GL_BLEND) == GL_TRUE, GetInt(GL_BLEND_SRC_RGB), GetInt(GL_BLEND_DST_RGB),
                      glIsEnabled(GL_CULL_FACE) == GL_TRUE, DepthWrites(), GetGlInterface().GetColor(),
                      GetGlInterface().GetMaterialDiffuse(), GetGlInterface().GetShaderKey()});
    // Goes through the real table, since the installed one would lead straight back into this
    // function. The pixels are still drawn.
    RealGlDispatch().glDrawArrays(mode, first, count);
}

// Copies the real table and swaps one entry, so every other GL call behaves as usual.
sGlDispatch CapturingTable() {
    sGlDispatch table = RealGlDispatch();
    table.glDrawArrays = &CapturingDrawArrays;
    return table;
}

// Records the state of every draw while alive.
class cDrawCapture {
public:
    // Clearing here lets each capture count from zero, so a loop over cases can expect one draw
    // each time.
    cDrawCapture() : mTable(CapturingTable()), mScope(mTable) { gDraws.clear(); }

private:
    // Must stay declared before mScope: members are built in declaration order and the scope is
    // built from this table.
    sGlDispatch mTable;
    cGlDispatchScope mScope;
};

struct sBucketCase {
    uint32_t bucket;
    uint8_t flags;
    uint32_t alpha;
    bool blend;
    // Ignored when blend is false, which is why bucket 0 can hold 0 here.
    GLint dst;
    GlVec4 colour;
    float diffuseAlpha;
    bool discard;
};

// 20 of 31 is about 0.645: clearly translucent, so the piece stays in the bucket that was
// selected.
constexpr float kA20 = 20.0f / 31.0f;
constexpr GlVec4 kAlpha20 = {1, 1, 1, kA20};
constexpr GlVec4 kOpaque = {1, 1, 1, 1};

// Buckets 4 and 6 add to the screen (GL_ONE), the other blended ones mix, and bucket 7 alone
// discards by alpha. Bucket 6 needs flag 0x08 because a plain piece at alpha 31 would be filed
// under bucket 0.
const sBucketCase kBucketCases[] = {
    // Pushed while bucket 0 is current: drawn opaque.
    {0, 0x00, 20, false, 0, kOpaque, 1.0f, false},
    {1, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {2, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {3, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {4, 0x00, 20, true, GL_ONE, kAlpha20, kA20, false},
    {5, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    // A translucent material at full alpha keeps bucket 6's tint.
    {6, 0x08, 31, true, GL_ONE, {0.992f, 0.98f, 0.88f, 1.0f}, 1.0f, false},
    {7, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, true},
    {8, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {9, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {10, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
    {11, 0x00, 20, true, GL_ONE_MINUS_SRC_ALPHA, kAlpha20, kA20, false},
};

// Leaves lighting off, blending on without discard at the usual factors,
// culling off, depth writes on and the normal array off.
void ExpectSweepEndState() {
    // Testing both bits at once against 0 requires lighting and discard to be off together.
    EXPECT_EQ(GetGlInterface().GetShaderKey() & (kShaderKeyLighting | kShaderKeyAlphaDiscard), 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(DepthWrites());
    EXPECT_FALSE(GetGlInterface().IsArrayEnabled(kGlArrayNormal));
    EXPECT_TRUE(Vec4Near(GetGlInterface().GetMaterialDiffuse(), kOpaque));
}

TEST_F(RendererGlTest, EachBucketDrawsWithItsBlending) {
    for (const sBucketCase& c : kBucketCases) {
        SCOPED_TRACE("bucket " + std::to_string(c.bucket));
        BeginFrameOn(0, 0, 0);
        // Has to follow BeginFrame, which sets the current bucket back to 0, and precede Push,
        // which reads it.
        SelectRenderBucket(c.bucket);
        Push(0, c.flags, c.alpha, kLeftHalf);
        {
            cDrawCapture capture;
            // Both ends of the range are included, so equal arguments sweep exactly one bucket.
            Renderer().DrawBuckets(c.bucket, c.bucket);
        }
        // Fatal on purpose: without a draw, gDraws[0] below would read past the end.
        ASSERT_EQ(gDraws.size(), 1u);
        const sDrawState& s = gDraws[0];
        EXPECT_EQ(s.blend, c.blend);
        if (c.blend) {
            EXPECT_EQ(s.src, GL_SRC_ALPHA);
            EXPECT_EQ(s.dst, c.dst);
        }
        EXPECT_TRUE(Vec4Near(s.colour, c.colour));
        EXPECT_TRUE(Vec4Near(s.diffuse, {1, 1, 1, c.diffuseAlpha}));
        EXPECT_EQ((s.shaderKey & kShaderKeyAlphaDiscard) != 0, c.discard);
        // Flags 0: unlit, culled, depth writes; texture 0: untextured.
        EXPECT_EQ(s.shaderKey & (kShaderKeyLighting | kShaderKeyTextured), 0u);
        EXPECT_TRUE(s.cull);
        EXPECT_TRUE(s.depthWrites);

        ExpectSweepEndState();
        // Buckets 4 and 6 put opaque white back after themselves, and bucket 0 never leaves it.
        // The others leave the colour of their last piece, here alpha 20/31.
        EXPECT_TRUE(Vec4Near(Iface().GetColor(),
                             c.bucket == 0 || c.bucket == 4 || c.bucket == 6 ? kOpaque : c.colour));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Flag 0x04 asks for lighting. The key is checked twice: in the captured draw, where the light is
// on, and after the sweep, where it is off again.
TEST_F(RendererGlTest, LitKeysSwitchLightingOn) {
    BeginFrameOn(0, 0, 0);
    Push(0, 0x04, 31, kLeftHalf);
    cDrawCapture capture;
    Renderer().DrawBuckets(0, 1);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_NE(gDraws[0].shaderKey & kShaderKeyLighting, 0u);
    EXPECT_EQ(Iface().GetShaderKey() & kShaderKeyLighting, 0u);
}

TEST_F(RendererGlTest, EmptyBucketsDrawNothingButLeaveTheSweepState) {
    BeginFrameOn(0, 0, 0);
    // Blending, culling, depth writes, lighting and the normal array are all set to the opposite
    // of the end state, so the checks pass only if the empty sweep sets each of them.
    Iface().SetBlendEnabled(false);
    Iface().SetCullFace(1);
    Iface().SetDepthMask(false);
    Iface().SetLighting(true);
    Iface().SetArrayEnabled(kGlArrayNormal, true);
    cGlRecorder recorder;
    Renderer().DrawBuckets(8, 11);
    // Even an empty sweep binds 0xFFFF once. The same name leads the list of binds in the other
    // sweep tests.
    EXPECT_EQ(IntArgs(recorder, "glBindTexture", 1), (std::vector<int64_t>{0xFFFF}));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    ExpectSweepEndState();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Texture 200 by itself on the left; texture 300 twice on the right with
// different render flags. Hash 8 (200) reads before hash 12 (300), and the
// no-depth-writes key of 300 before its plain one.
TEST_F(RendererGlTest, KeyChangesBindAndSetStateOncePerChangeInKeyOrder) {
    // Four RGBA texels, with the row for v = 0 first: red and green at the bottom of the quad,
    // blue and white at the top.
    const uint8_t quadrants[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const uint8_t yellow[16] = {255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255};
    MakeTexture(200, quadrants);
    MakeTexture(300, yellow);

    BeginFrameOn(0, 0, 0);
    // The pushes deliberately go against the expected order, so the binds below show sorting by
    // key and not by time of push.
    Push(300, 0x00, 31, kRightBottom);
    Push(200, 0x00, 31, kLeftHalf);
    Push(300, 0x20, 31, kRightTop);
    // Starts with writes off so that turning them on for texture 200 shows up as a call of its
    // own.
    Iface().SetDepthMask(false);

    cGlRecorder recorder;
    Renderer().DrawBuckets(0, 1);
    // Texture 300 appears once although two pieces use it, because only their flags differ.
    EXPECT_EQ(IntArgs(recorder, "glBindTexture", 1), (std::vector<int64_t>{0xFFFF, 200, 300}));
    // On for 200, off for 300 with flag 0x20, and on again for the plain 300.
    EXPECT_EQ(IntArgs(recorder, "glDepthMask", 0), (std::vector<int64_t>{1, 0, 1}));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 3u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(RgbaNear(Pixel(8, 8), {255, 0, 0, 255}));
    // The samples lie well inside the texels, each of which covers 16 x 32 pixels of the left
    // half. Pixel rows count from the bottom, so y = 8 reads the v = 0 row.
    EXPECT_TRUE(RgbaNear(Pixel(24, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(8, 56), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(24, 56), {255, 255, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(48, 16), {255, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(48, 48), {255, 255, 0, 255}));
}

// The trackers live across the buckets of one sweep: the same key in two
// buckets binds its texture once.
TEST_F(RendererGlTest, ABucketChangeAloneCostsNoBind) {
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    MakeTexture(200, red);
    BeginFrameOn(0, 0, 0);
    SelectRenderBucket(2);
    // Alpha 20 keeps the piece in bucket 2; at 31 both pieces would move to bucket 0, outside the
    // sweep of 2 to 7.
    Push(200, 0x00, 20, kLeftHalf);
    SelectRenderBucket(3);
    Push(200, 0x00, 20, kRightHalf);

    cGlRecorder recorder;
    Renderer().DrawBuckets(2, 7);
    EXPECT_EQ(IntArgs(recorder, "glBindTexture", 1), (std::vector<int64_t>{0xFFFF, 200}));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererGlTest, OpaqueBucketCoversAndBucketFourAdds) {
    // 0.2 is stored as 51.
    BeginFrameOn(0.2f, 0.2f, 0.2f);
    SelectRenderBucket(4);
    Push(0, 0x00, 31, kLeftHalf);   // opaque: bucket 0
    Push(0, 0x00, 15, kRightHalf);  // bucket 4
    // Buckets 0 and 1 hold only the opaque piece, so the right half must still show the
    // background's 51.
    Renderer().DrawBuckets(0, 1);
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {51, 51, 51, 255}));

    Renderer().DrawBuckets(2, 7);
    // The source adds its colour times alpha, 15/31 or about 0.484, to the full background of 0.2.
    // The sum of 0.684 is a byte of about 174; mixing would have dimmed the background first.
    const int added = ToByte(15.0 / 31.0 + 51.0 / 255.0);
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {added, added, added, 255}));
    // The second sweep must leave the opaque half as the first one drew it.
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One frame in the render step's order. A piece with alpha 20 in a chain of
// bucket 3 is blended in the second sweep; the same piece queued while
// bucket 0 is current is drawn opaque in the first.
TEST_F(RendererGlTest, PassesRunInFrameOrder) {
    cCountingModelCache cache;
    // The old cache is kept so that it can be put back at the end, before the local one goes out
    // of scope.
    cModelCache* previous = SetModelCache(&cache);

    cQuadRenderable opaque(0, 0x00, 20, kRightHalf);
    cQuadRenderable blended(0, 0x00, 20, kLeftHalf);
    cDmaChain chain;
    chain.SetBucket(3);
    Append(chain, blended);
    cDmaChain& main = Renderer().MainChain();
    // The order matters: a chain does not restore the bucket, so with the chain first this piece
    // would be queued under bucket 3 and blended.
    Append(main, opaque);
    Append(main, chain);

    // Left over from an earlier frame.
    SelectRenderBucket(5);
    // BeginFrame has to drop this piece. Bucket 5 belongs to the 2 to 7 sweep, so if it survived
    // it would brighten the left half checked there. It also has to return the current bucket from
    // 5 to 0.
    Push(0, 0x00, 20, kLeftHalf);

    Iface().ClearColor(0, 0, 0, 1);
    Renderer().BeginFrame();
    EXPECT_EQ(cache.mUpdates, 1);
    EXPECT_EQ(RenderBuckets().chunkCount, 0u);
    EXPECT_EQ(RenderBuckets().currentBucket, 0u);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(Iface().IsArrayEnabled(kGlArrayPosition));
    EXPECT_TRUE(Iface().IsArrayEnabled(kGlArrayTexCoord));
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {0, 0, 0, 255}));

    Renderer().BeginWorld();
    // Only queues the pieces; nothing reaches the screen until the sweeps below.
    Renderer().DrawChain();
    Renderer().DrawBuckets(0, 1);
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {255, 255, 255, 255}));
    // The left half is still black because the chain's piece waits in bucket 3 for the second
    // sweep.
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {0, 0, 0, 255}));

    Renderer().BetweenSweeps();
    Renderer().DrawBuckets(2, 7);
    const double a = 20.0 / 31.0;
    const int rgb = ToByte(a);
    // White at a = 20/31 over opaque black gives colour a, about 165. Alpha is blended with the
    // same factors: a x a + 1 x (1 - a) is about 0.771, or 197.
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {rgb, rgb, rgb, ToByte(a * a + (1.0 - a))}));
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {255, 255, 255, 255}));

    {
        cGlRecorder recorder;
        Renderer().DrawBuckets(8, 11);
        EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    }
    Renderer().AfterPhysics();
    Renderer().EndWorld();
    EXPECT_EQ(Iface().GetShaderKey() & (kShaderKeyLighting | kShaderKeyAlphaDiscard), 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    Renderer().Begin2D();
    EXPECT_EQ(Iface().GetShaderKey() & kShaderKeyLighting, 0u);
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
    EXPECT_EQ(Iface().GetModelViewMatrix(), kGlIdentity4);
    EXPECT_EQ(Iface().GetViewMatrix(), kGlIdentity4);
    // 64 x 64 shows 768 design units across: x from 128 to 896, y 0 to 768,
    // depth 0 to 1, on top of the identity projection.
    const GlMatrix4& p = Iface().GetProjectionMatrix();
    // The matrix is column-major, with the scales at 0, 5 and 10 and the offsets at 12 to 14. The
    // x scale is 2 / (896 - 128) and the x offset is -(896 + 128) / 768; depth 0 to 1 gives -2 and
    // -1.
    EXPECT_NEAR(p[0], 2.0 / 768.0, 1e-6);
    EXPECT_NEAR(p[12], -1024.0 / 768.0, 1e-5);
    EXPECT_NEAR(p[5], 2.0 / 768.0, 1e-6);
    EXPECT_NEAR(p[13], -1.0, 1e-5);
    EXPECT_NEAR(p[10], -2.0, 1e-6);
    EXPECT_NEAR(p[14], -1.0, 1e-6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The main chain belongs to the renderer and outlives these locals, so they are taken out
    // before the test ends.
    opaque.Unlink();
    chain.Unlink();
    SetModelCache(previous);
}

// ---------------------------------------------------------------------------
// BeginWorld and the time cycle

// A "timecycle.dat" with one byte per row (1-based rows) for every weather
// and hour.
std::vector<uint8_t> TimeCycleFile(const std::array<uint8_t, 39>& rowBytes) {
    // The order is weather, row, hour, with four bytes each: 8 x 38 x 24 x 4 = 29184 bytes. Every
    // hour and weather holds the same value, so the result does not depend on the current time or
    // weather. rowBytes[0] is not used.
    std::vector<uint8_t> bytes;
    for (int weather = 0; weather < 8; ++weather) {
        for (int row = 1; row <= 38; ++row) {
            const uint32_t value = uint32_t{rowBytes[row]} << 12;
            for (int hour = 0; hour < 24; ++hour) {
                // Writes the value low byte first: 20 becomes 20 << 12 = 0x14000, stored as 00 40
                // 01 00.
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back(static_cast<uint8_t>(value >> shift));
            }
        }
    }
    return bytes;
}

struct sSunCase {
    uint8_t heading;  // 256ths of a turn
    uint8_t elevation;
};

TEST_F(RendererGlTest, BeginWorldLightsTheWorldFromTheTimeCycle) {
    // The angles cover several quadrants. {0, 64} is a quarter turn from straight along -z, so the
    // vector to the sun is (0, 1, 0) and the light must shine along (0, -1, 0).
    const sSunCase cases[] = {{32, 32}, {64, 16}, {0, 64}, {160, 8}};
    for (const sSunCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.heading) + ", " + std::to_string(c.elevation));
        std::array<uint8_t, 39> rows{};
        rows[1] = 20, rows[2] = 10, rows[3] = 5;     // sun colour
        rows[4] = c.heading, rows[5] = c.elevation;  // sun angles
        rows[14] = 8, rows[15] = 16, rows[16] = 24;  // ambient colour
        rows[30] = 16, rows[31] = 8, rows[32] = 31;  // sky colour
        ASSERT_TRUE(TimeCycle().LoadFromBytes(TimeCycleFile(rows)));

        GlMatrix4 view = kGlIdentity4;
        // The offsets make this view differ from identity, so finding it in the model-view matrix
        // proves that BeginWorld loaded it.
        view[12] = 0.25f;
        view[14] = -2.0f;
        Iface().SetViewMatrix(view);
        Iface().MatrixMode(kGlModelView);
        // A wrong colour and lighting switched off, so the checks below can only pass if
        // BeginWorld sets both.
        Iface().SetColor(0.5f, 0.5f, 0.5f, 0.5f);
        Iface().SetLighting(false);

        cGlRecorder recorder;
        Renderer().BeginWorld();

        EXPECT_EQ(Iface().GetModelViewMatrix(), view);
        EXPECT_NE(Iface().GetShaderKey() & kShaderKeyLighting, 0u);

        // Colour bytes become 4.12-scaled values of byte x 2048.
        const std::vector<sGlCall> clears = recorder.CallsNamed("glClearColor");
        ASSERT_EQ(clears.size(), 1u);
        // 16 x 2048 = 32768, and divided by 65535 that is about 0.5.
        EXPECT_NEAR(clears[0].Float(0), 16.0 * 2048 / 65535, 1e-6);
        EXPECT_NEAR(clears[0].Float(1), 8.0 * 2048 / 65535, 1e-6);
        EXPECT_NEAR(clears[0].Float(2), 31.0 * 2048 / 65535, 1e-6);
        EXPECT_EQ(clears[0].Float(3), 1.0);

        // The light shines along minus the unit vector towards the sun.
        const double turn = 2.0 * std::acos(-1.0) / 65536.0;
        // A byte counts 256ths of a turn and turn is the radians in 1/65536 of one, so the factor
        // 256 joins them: 64 x 256 = 16384 is a quarter turn.
        const double h = c.heading * 256.0 * turn;
        const double e = c.elevation * 256.0 * turn;
        const double toSun[3] = {std::sin(e) * std::sin(h), std::sin(e) * std::cos(h), -std::cos(e)};
        const double length = std::sqrt(toSun[0] * toSun[0] + toSun[1] * toSun[1] + toSun[2] * toSun[2]);
        const GlVec3 direction = Iface().GetLight(kGlMainLight, kGlLightDirection);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(direction[i], -toSun[i] / length, 3e-3) << i;

        // Channel bytes: value >> 8 = byte x 8.
        const GlVec3 diffuse = Iface().GetLight(kGlMainLight, kGlLightDiffuse);
        // 20 x 2048 = 40960, and 40960 >> 8 = 160.
        EXPECT_NEAR(diffuse[0], 160.0 / 255.0, 1e-6);
        EXPECT_NEAR(diffuse[1], 80.0 / 255.0, 1e-6);
        EXPECT_NEAR(diffuse[2], 40.0 / 255.0, 1e-6);
        EXPECT_TRUE(Vec4Near(Iface().GetMaterialAmbient(), {64.0f / 255, 128.0f / 255, 192.0f / 255, 1.0f}));
        // Set by the interface at start-up and left alone.
        EXPECT_EQ(Iface().GetLight(kGlMainLight, kGlLightAmbient), (GlVec3{1, 1, 1}));
        EXPECT_TRUE(Vec4Near(Iface().GetColor(), kOpaque));
    }
}

// ---------------------------------------------------------------------------
// The off-screen render target

TEST_F(RendererGlTest, InitLeavesTheTargetUncreatedAndKeptBound) {
    // A texture or framebuffer name of 0 means no GL object, so Init alone must allocate nothing.
    const cRenderTarget& target = Renderer().Target();
    EXPECT_FALSE(target.IsCreated());
    EXPECT_FALSE(target.IsActive());
    EXPECT_TRUE(target.KeepBound());
    EXPECT_EQ(target.Texture(), 0u);
    EXPECT_EQ(target.Framebuffer(), 0u);
}

TEST_F(RendererGlTest, CreateMakesACompleteTargetAndBindsTheViewAgain) {
    cRenderTarget& target = Renderer().Target();
    cGlRecorder recorder;
    target.Create(32, 16);
    ASSERT_TRUE(target.IsCreated());
    EXPECT_FALSE(target.IsActive());
    // The target takes its name from the reserved range. The upper limit still fits the int16_t
    // that AllocateTextureName returns and the 16-bit texture field of a material.
    EXPECT_GE(target.Texture(), 8050u);
    EXPECT_LE(target.Texture(), 0x7FFEu);
    // If Create left its own framebuffer bound, whatever is drawn next would land off screen.
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(mSurface->Framebuffer()));
    EXPECT_EQ(GetInt(GL_RENDERBUFFER_BINDING), static_cast<GLint>(mSurface->ColorRenderbuffer()));

    const std::vector<sGlCall> storage = recorder.CallsNamed("glRenderbufferStorage");
    // Two renderbuffers are given storage, depth first and colour second, and the loop checks that
    // both have the size of the target.
    ASSERT_EQ(storage.size(), 2u);
    EXPECT_EQ(storage[0].Int(1), GL_DEPTH_COMPONENT16);
    EXPECT_EQ(storage[1].Int(1), GL_RGBA8_OES);
    for (const sGlCall& call : storage) {
        EXPECT_EQ(call.Int(2), 32);
        EXPECT_EQ(call.Int(3), 16);
    }
    const std::vector<sGlCall> images = recorder.CallsNamed("glTexImage2D");
    ASSERT_EQ(images.size(), 1u);
    // The arguments of glTexImage2D checked here are internal format (2), width (3), height (4),
    // format (6) and type (7). OpenGL ES 2 requires both formats to be the same.
    EXPECT_EQ(images[0].Int(2), GL_RGBA);
    EXPECT_EQ(images[0].Int(3), 32);
    EXPECT_EQ(images[0].Int(4), 16);
    EXPECT_EQ(images[0].Int(6), GL_RGBA);
    EXPECT_EQ(images[0].Int(7), GL_UNSIGNED_BYTE);
    std::vector<std::pair<int64_t, int64_t>> parameters;
    for (const sGlCall& call : recorder.CallsNamed("glTexParameteri"))
        parameters.push_back({call.Int(1), call.Int(2)});
    // The filter has to be set because GL's default minification filter expects mipmaps. This
    // texture has a single level and would count as incomplete when sampled.
    EXPECT_EQ(parameters, (std::vector<std::pair<int64_t, int64_t>>{{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                                    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                                    {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                                    {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
    EXPECT_EQ(recorder.Count("glCheckFramebufferStatus"), 1u);

    // Attachment queries work on the framebuffer that is bound, so the target is bound by hand
    // here and the surface put back afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint type = 0;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // The colour attachment must be the texture and not the colour renderbuffer; only then can a
    // captured frame be drawn as a texture.
    EXPECT_EQ(type, GL_TEXTURE);
    EXPECT_EQ(static_cast<uint32_t>(name), target.Texture());
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(static_cast<uint32_t>(name), target.DepthRenderbuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, mSurface->Framebuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The target's texture is bound behind the interface's cache; the binding
// the cache believes in is put back.
TEST_F(RendererGlTest, CreateKeepsTheInterfacesBoundTexture) {
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    MakeTexture(300, red);
    Renderer().Target().Create(16, 16);
    // GL's real binding and the interface's record have to agree. If they differed, a later
    // request for 300 could be taken as already done and draw with the wrong texture.
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 300);
    EXPECT_EQ(Iface().GetBoundTexture(), 300);
}

TEST_F(RendererGlTest, CreatingTwiceMakesOneSetOfObjects) {
    cRenderTarget& target = Renderer().Target();
    cGlRecorder recorder;
    target.Create(16, 16);
    const uint32_t names[] = {target.Texture(), target.Framebuffer(), target.DepthRenderbuffer(),
                              target.ColorRenderbuffer()};
    // The second call must keep the existing objects, so the counts stay at one and the four names
    // do not change.
    target.Create(16, 16);
    EXPECT_EQ(recorder.Count("glGenFramebuffers"), 1u);
    // One call generates both renderbuffer names, depth and colour.
    EXPECT_EQ(recorder.Count("glGenRenderbuffers"), 1u);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 1u);
    const uint32_t after[] = {target.Texture(), target.Framebuffer(), target.DepthRenderbuffer(),
                              target.ColorRenderbuffer()};
    EXPECT_TRUE(std::equal(std::begin(names), std::end(names), std::begin(after)));
}

TEST_F(RendererGlTest, DestroyDeletesTheSetAndCreateMakesANewOne) {
    cRenderTarget& target = Renderer().Target();
    target.Create(16, 16);
    const uint32_t texture = target.Texture();
    const uint32_t framebuffer = target.Framebuffer();
    const uint32_t depth = target.DepthRenderbuffer();
    const uint32_t colour = target.ColorRenderbuffer();
    // Makes the target active, so that finding it inactive below is the work of Destroy.
    target.SetFlags(true, true);

    {
        cGlRecorder recorder;
        target.Destroy();
        // Argument 0 is the number of textures deleted, not a name.
        EXPECT_EQ(IntArgs(recorder, "glDeleteTextures", 0), (std::vector<int64_t>{1}));
        EXPECT_EQ(recorder.Count("glDeleteFramebuffers"), 1u);
        EXPECT_EQ(recorder.Count("glDeleteRenderbuffers"), 1u);
    }
    EXPECT_FALSE(target.IsCreated());
    EXPECT_FALSE(target.IsActive());
    // Destroy also returns to the surface's framebuffer, so drawing can go on without another
    // bind.
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(mSurface->Framebuffer()));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_FALSE(glIsRenderbuffer(colour));
    EXPECT_FALSE(glIsTexture(texture));
    // The texture name went back to the reserved names.
    const int16_t reused = AllocateTextureName();
    EXPECT_EQ(static_cast<uint32_t>(reused), texture);
    // Given back at once, since this allocation only served to see which name is handed out next.
    FreeTextureName(reused);

    cGlRecorder recorder;
    target.Create(16, 16);
    EXPECT_TRUE(target.IsCreated());
    EXPECT_EQ(recorder.Count("glGenFramebuffers"), 1u);
    EXPECT_EQ(recorder.Count("glGenRenderbuffers"), 1u);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, mSurface->Framebuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame captured in the target is drawn on screen through its texture.
TEST_F(RendererGlTest, CapturedFrameShowsThroughTheTargetTexture) {
    cRenderTarget& target = Renderer().Target();
    target.Create(kSize, kSize);
    // The first flag makes the target active, the second keeps it bound. With the second off,
    // Unbind also ends the active state, as checked below.
    target.SetFlags(true, false);
    EXPECT_TRUE(target.IsActive());
    EXPECT_FALSE(target.KeepBound());

    target.Bind();
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target.Framebuffer()));
    ClearTo(1.0f, 0.0f, 0.0f, 1.0f);
    // Must come before the frame is drawn: the quad samples the target's texture, and GL leaves
    // the result undefined when a texture is read while it is being rendered to.
    target.Unbind();
    EXPECT_FALSE(target.IsActive());
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(mSurface->Framebuffer()));

    BeginFrameOn(0, 0, 1);
    Push(static_cast<uint16_t>(target.Texture()), 0x00, 31, kLeftHalf);
    Renderer().DrawBuckets(0, 1);
    // Red can only come from the captured frame, since this frame was cleared to blue, which still
    // shows on the right where nothing was drawn.
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {0, 0, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
