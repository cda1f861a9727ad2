/*
 * Checks the matrix arithmetic and the GL state caching of cGlInterface. The matrix tests call
 * GetGlInterface() directly, repeat each operation on a double-precision reference and compare the
 * two within a small tolerance. The state tests run on a surface fixture and create a cGlRecorder
 * just before the step under test, so that call counts and arguments cover that step alone.
 * Matrices, view size, idiom and projection scale are held outside the test bodies, so tests that
 * change them set their own starting values and mostly put defaults back at the end. Parameterised
 * cases hold the expected numbers, worked out independently of the interface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

// Double-precision reference matrices, row-major m[row][col].
struct sRef {
    // Points are column vectors, so the translation sits in column 3. The GL matrices store the
    // same entries column by column, which is why the helpers below convert between m[row][col]
    // and index 4 * col + row.
    double m[4][4];
};

sRef RefIdentity() {
    sRef r{};
    // The empty braces have already zeroed all sixteen entries, so just the diagonal is left to
    // write.
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1.0;
    }
    return r;
}

// Returns a x b. With column vectors b acts on a point first and a second, so multiplying on the
// right adds a step on the input side and multiplying on the left adds one on the output side.
sRef RefMul(const sRef& a, const sRef& b) {
    sRef r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                // Sums into the entry directly, which relies on r starting at zero.
                r.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return r;
}

sRef RefTranslate(double x, double y, double z) {
    sRef r = RefIdentity();
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

sRef RefScale(double x, double y, double z) {
    sRef r = RefIdentity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// Maps l..r, b..t and the depth range onto -1..1. For 0..1024 the x scale is 2/1024 and the offset
// -1, so 0 goes to -1 and 1024 to 1. Each pair of bounds must differ, or the division is by zero.
sRef RefOrtho(double l, double r, double b, double t, double n, double f) {
    sRef o = RefIdentity();
    o.m[0][0] = 2.0 / (r - l);
    o.m[1][1] = 2.0 / (t - b);
    // The sign is negative because the view looks down -z: a point at z = -n ends at -1 and one at
    // z = -f at 1.
    o.m[2][2] = -2.0 / (f - n);
    o.m[0][3] = -(r + l) / (r - l);
    o.m[1][3] = -(t + b) / (t - b);
    o.m[2][3] = -(f + n) / (f - n);
    return o;
}

// Compares a column-major float matrix with a row-major reference; float index 12, for example, is
// row 0, column 3, the x translation. The default tolerance absorbs float rounding over a few
// chained products but is too coarse for matrices with very small entries, which should pass their
// own.
void ExpectMatrixNear(const GlMatrix4& actual, const sRef& expected, double tolerance = 1e-5) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_NEAR(actual[4 * col + row], expected.m[row][col], tolerance)
                << "row " << row << " col " << col;
        }
    }
}

// Transposes the storage order and narrows to float, so a matrix made here matches its reference
// to float precision, not exactly.
GlMatrix4 ToGl(const sRef& r) {
    GlMatrix4 m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            m[4 * col + row] = static_cast<float>(r.m[row][col]);
        }
    }
    return m;
}

// Matrix operations on the model-view stack, checked against the reference
// after every step. Translate multiplies on the input side, Scale on the
// output side, Ortho on the input side.
enum class eOp { Translate, Scale, Ortho };

// Ortho uses all six values in the order left, right, bottom, top, near, far. Translate and Scale
// read the first three, and the rest are zero when the initialiser is shorter.
struct sMatrixStep {
    eOp op;
    float a[6];
};

// The name becomes part of the test name, so it must be unique within its list and contain just
// letters, digits and underscores.
struct sMatrixCase {
    const char* name;
    std::vector<sMatrixStep> steps;
};

class GlInterfaceMatrixOpsTest : public ::testing::TestWithParam<sMatrixCase> {};

TEST_P(GlInterfaceMatrixOpsTest, MatchTheReference) {
    cGlInterface& gl = GetGlInterface();
    // Later matrix calls act on the selected stack, so the mode comes first; the identity then
    // removes whatever an earlier test left on top.
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
    sRef ref = RefIdentity();
    for (const sMatrixStep& s : GetParam().steps) {
        switch (s.op) {
            case eOp::Translate:
                gl.Translate(s.a[0], s.a[1], s.a[2]);
                ref = RefMul(ref, RefTranslate(s.a[0], s.a[1], s.a[2]));
                break;
            case eOp::Scale:
                gl.Scale(s.a[0], s.a[1], s.a[2]);
                // The operands are swapped compared with the other two operations: the scale also
                // multiplies a translation that is already in the matrix.
                ref = RefMul(RefScale(s.a[0], s.a[1], s.a[2]), ref);
                break;
            case eOp::Ortho:
                gl.Ortho(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], s.a[5]);
                ref = RefMul(ref, RefOrtho(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], s.a[5]));
                break;
        }
        // Checking inside the loop shows the first step that goes wrong instead of just a wrong
        // final product.
        ExpectMatrixNear(gl.GetModelViewMatrix(), ref);
    }
    // The operations must leave the top entry marked as changed.
    EXPECT_EQ(gl.GetMatrixStack(kGlModelView).Top().changed, 1);
}

// The last case mixes all three operations. After the translate and the scale, x has scale 2 and
// offset 6. The ortho has x scale 1/32 and offset -1, so the result has x scale 2/32 = 1/16 and
// offset 6 - 2 = 4.
INSTANTIATE_TEST_SUITE_P(
    Steps, GlInterfaceMatrixOpsTest,
    ::testing::Values(
        sMatrixCase{"ScaleAfterTranslateScalesTheTranslation",
                    {{eOp::Translate, {1, 0, 0}}, {eOp::Scale, {2, 1, 1}}, {eOp::Translate, {1, 0, 0}}}},
        sMatrixCase{"ScaleThenTranslate", {{eOp::Scale, {0.5f, 3, -1}}, {eOp::Translate, {4, -2, 7}}}},
        sMatrixCase{"TranslateTwice", {{eOp::Translate, {1, 2, 3}}, {eOp::Translate, {-4, 0.5f, 2}}}},
        sMatrixCase{"OrthoOnIdentity", {{eOp::Ortho, {0, 1024, 0, 768, 0, 1}}}},
        sMatrixCase{"OrthoOffCentre", {{eOp::Ortho, {-319, 1343, 100, 868, -1, 10}}}},
        sMatrixCase{"OrthoOnScaledTranslated",
                    {{eOp::Translate, {3, 4, 0}}, {eOp::Scale, {2, 2, 1}}, {eOp::Ortho, {0, 64, 0, 32, -1, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlInterfaceMatrixTest, ScaleOfATranslationIsOutputSide) {
    // Worked by hand: translation (1, 0, 0) scaled by 2 in x becomes (2, 0, 0),
    // and a further translate of 1 moves a further 2.
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
    gl.Translate(1, 0, 0);
    gl.Scale(2, 1, 1);
    EXPECT_FLOAT_EQ(gl.GetModelViewMatrix()[12], 2.0f);
    gl.Translate(1, 0, 0);
    EXPECT_FLOAT_EQ(gl.GetModelViewMatrix()[12], 4.0f);
}

// A view size and the left and right edges expected for it. The design area is 1024 x 768: the
// width becomes w = 768 * width / height in whole units, half of w - 1024 is taken off the left
// edge and added to the right.
struct sOrthoScreenCase {
    uint32_t width;
    uint32_t height;
    double left;
    double right;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter readably
// instead of as raw bytes.
void PrintTo(const sOrthoScreenCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class GlInterfaceOrthoScreenTest : public ::testing::TestWithParam<sOrthoScreenCase> {};

TEST_P(GlInterfaceOrthoScreenTest, KeepsTheDesignWidthCentred) {
    const sOrthoScreenCase& c = GetParam();
    // The view size has to be set before OrthoScreen, which takes the screen shape from it and not
    // from its arguments.
    SetViewSize(c.width, c.height);
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    // The values 123 and 456 must have no effect: the expected matrix uses the edges from the
    // case, while the other four arguments are used as given.
    gl.OrthoScreen(123, 456, 0, 768, 0, 1);
    ExpectMatrixNear(gl.GetProjectionMatrix(), RefOrtho(c.left, c.right, 0, 768, 0, 1));
    // Runs while the projection stack is still selected, so that stack is the one reset; the mode
    // then returns to model-view for the tests that follow.
    gl.LoadIdentity();
    gl.MatrixMode(kGlModelView);
    ClearView();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GlInterfaceOrthoScreenTest,
    ::testing::Values(sOrthoScreenCase{2048, 1536, 0, 1024},     // 4:3
                      sOrthoScreenCase{2436, 1125, -319, 1343},  // w 1662, half 319
                      sOrthoScreenCase{1136, 640, -169, 1193},   // w 1363, half 169 (toward 0)
                      sOrthoScreenCase{1024, 1024, 128, 896},    // narrower: half -128
                      sOrthoScreenCase{3, 0, -640, 1664}));      // height 0 counts as 1: w 2304

// A packed colour with five bits per channel, red in the lowest bits, then green, then blue. Alpha
// is a separate value from 0 to 31.
struct sColor555Case {
    uint32_t colour;
    uint32_t alpha;
    GlVec4 expected;
};

void PrintTo(const sColor555Case& c, std::ostream* out) {
    *out << "colour " << c.colour << " alpha " << c.alpha;
}

class GlInterfaceColor555Test : public ::testing::TestWithParam<sColor555Case> {};

TEST_P(GlInterfaceColor555Test, SplitsFiveBitChannels) {
    const sColor555Case& c = GetParam();
    cGlInterface& gl = GetGlInterface();
    gl.SetColor555(c.colour, c.alpha);
    // Every channel is divided by 31, not 32, so a full channel gives exactly 1. For 0x4210 each
    // of the three fields holds 16, giving 16/31.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(gl.GetColor()[i], c.expected[i]) << "channel " << i;
    }
    gl.SetColor(1, 1, 1, 1);
}

// The last case sets bit 15 as well as the lowest red bit. The expected colour is 1/31 red and
// nothing else, so bit 15 must be ignored.
INSTANTIATE_TEST_SUITE_P(
    Colours, GlInterfaceColor555Test,
    ::testing::Values(sColor555Case{0x7C00, 31, {0, 0, 1, 1}},
                      sColor555Case{0x001F, 0, {1, 0, 0, 0}},
                      sColor555Case{0x03E0, 15, {0, 1, 0, 15.0f / 31.0f}},
                      sColor555Case{0x4210, 31, {16.0f / 31, 16.0f / 31, 16.0f / 31, 1}},
                      sColor555Case{0x8000 | 0x0001, 1, {1.0f / 31, 0, 0, 1.0f / 31}}));

// Pushes and pops to run on one stack, with the index of the top entry expected afterwards. The
// index starts at 0, so it equals the number of pushes not yet popped. expectTrace says whether
// going past either end must be reported.
struct sStackCase {
    const char* name;
    int32_t mode;
    int32_t pushes;
    int32_t pops;
    int32_t expectedTop;
    bool expectTrace;
};

class GlInterfaceMatrixStackTest : public ::testing::TestWithParam<sStackCase> {};

TEST_P(GlInterfaceMatrixStackTest, PushesCopyAndImbalanceIsClamped) {
    const sStackCase& c = GetParam();
    cGlInterface& gl = GetGlInterface();
    // Watches a second stack throughout, to show that pushes and pops move just the selected one.
    const int32_t otherMode = c.mode == kGlModelView ? kGlProjection : kGlModelView;
    const int32_t otherTop = gl.GetMatrixStack(otherMode).top;
    gl.MatrixMode(c.mode);
    // The expected indexes count from an empty stack, so the test stops here if an earlier one
    // left entries behind.
    ASSERT_EQ(gl.GetMatrixStack(c.mode).top, 0);
    gl.LoadIdentity();
    gl.Translate(5, 6, 7);
    const GlMatrix4 base = gl.GetMatrixStack(c.mode).Top().matrix;

    // Capturing starts after the setup, so a message found later comes from the pushes and pops.
    cTraceCapture trace;
    for (int32_t i = 0; i < c.pushes; ++i) {
        const int32_t before = gl.GetMatrixStack(c.mode).top;
        const GlMatrix4 previous = gl.GetMatrixStack(c.mode).Top().matrix;
        gl.PushMatrix();
        // A push on a full stack leaves the index where it was and makes no new entry, so there is
        // no copy to compare.
        if (gl.GetMatrixStack(c.mode).top == before + 1) {
            EXPECT_EQ(gl.GetMatrixStack(c.mode).Top().matrix, previous) << "push " << i;
        }
        gl.Translate(1, 0, 0);  // changes only the copy
    }
    for (int32_t i = 0; i < c.pops; ++i) {
        gl.PopMatrix();
    }
    EXPECT_EQ(gl.GetMatrixStack(c.mode).top, c.expectedTop);
    EXPECT_EQ(trace.Contains("matrix stack"), c.expectTrace) << trace.Lines();
    EXPECT_EQ(gl.GetMatrixStack(otherMode).top, otherTop);
    // With everything popped, the bottom entry must still hold the first translation: the extra
    // translates went to the copies, and surplus pops must not disturb it.
    if (c.expectedTop == 0) {
        EXPECT_EQ(gl.GetMatrixStack(c.mode).Top().matrix, base);
    }

    // The stacks outlive this test, and each case begins by requiring index 0, so leftover entries
    // are removed here. The index is tested before each pop, so this loop causes no underflow of
    // its own.
    while (gl.GetMatrixStack(c.mode).top > 0) {
        gl.PopMatrix();
    }
    gl.LoadIdentity();
    gl.MatrixMode(kGlModelView);
}

// A stack has eight entries, indexes 0 to 7. Seven pushes therefore just fit, while nine stop at
// index 7 and leave a trace. One push followed by three pops stops at 0 and is reported too.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GlInterfaceMatrixStackTest,
    ::testing::Values(sStackCase{"Balanced", kGlModelView, 3, 3, 0, false},
                      sStackCase{"FullDepth", kGlProjection, 7, 7, 0, false},
                      sStackCase{"TextureStackHalfway", kGlTexture, 4, 1, 3, false},
                      sStackCase{"PushPastEightIsClamped", kGlModelView, 9, 0, 7, true},
                      sStackCase{"PopPastEmptyIsClamped", kGlProjection, 1, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Values that name no stack are ignored, so the projection stack chosen first stays selected after
// both 3 and -1.
TEST(GlInterfaceMatrixTest, MatrixModeKeepsTheStackForOtherValues) {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.MatrixMode(3);
    gl.MatrixMode(-1);
    EXPECT_EQ(gl.GetMatrixMode(), kGlProjection);
    gl.MatrixMode(kGlModelView);
}

TEST(GlInterfaceMatrixTest, FreeMatrixHelpers) {
    const sRef a = RefMul(RefTranslate(1, 2, 3), RefScale(2, 3, 4));
    const sRef b = RefMul(RefScale(0.5, 1, 2), RefTranslate(-1, 5, 0.25));

    GlMatrix4 m = ToGl(a);
    // The product m x b replaces the first argument.
    MultiplyMatrix4(m, ToGl(b));
    ExpectMatrixNear(m, RefMul(a, b));

    // The identity shortcut copies B bit for bit.
    GlMatrix4 identity = kGlIdentity4;
    GlMatrix4 odd = ToGl(b);
    // Index 3 lies in the last row, which is 0 in an ordinary affine matrix. The odd value shows
    // that the shortcut copies that row as well.
    odd[3] = 7.0f;
    MultiplyMatrix4(identity, odd);
    EXPECT_EQ(identity, odd);

    // M x v with v = (1, -1, 2, 1): by hand from a = T(1,2,3) diag(2,3,4).
    const GlVec4 v = TransformVector4(ToGl(a), {1, -1, 2, 1});
    // Row by row: 2 * 1 + 1 = 3, 3 * -1 + 2 = -1 and 4 * 2 + 3 = 11.
    EXPECT_FLOAT_EQ(v[0], 3.0f);
    EXPECT_FLOAT_EQ(v[1], -1.0f);
    EXPECT_FLOAT_EQ(v[2], 11.0f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);

    // out = B x A; the last row is written as (0, 0, 0, 1).
    GlMatrix4 out;
    GlMatrix4 aGl = ToGl(a);
    aGl[3] = 9.0f;  // not read
    // The factors come in the opposite order to MultiplyMatrix4: the second input multiplies from
    // the left.
    MultiplyAffine(out, aGl, ToGl(b));
    ExpectMatrixNear(out, RefMul(b, a));
}

TEST(GlInterfaceMatrixTest, MultMatrixLoadsViewTimesM) {
    cGlInterface& gl = GetGlInterface();
    const sRef view = RefMul(RefTranslate(0, 0, -10), RefScale(1, 2, 1));
    // The view matrix is kept apart from the stacks, and the loading calls below combine it with
    // their argument.
    gl.SetViewMatrix(ToGl(view));
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
    gl.Translate(50, 50, 50);  // the previous value is not used

    const sRef m = RefMul(RefTranslate(3, 4, 5), RefScale(2, 2, 2));
    GlMatrix4 mGl = ToGl(m);
    mGl[3] = 1.0f;  // the last row is not read
    mGl[15] = 5.0f;
    gl.MultMatrix(mGl);
    ExpectMatrixNear(gl.GetModelViewMatrix(), RefMul(view, m));

    // Also replaces the top entry instead of adding to it. The view doubles y and moves z by -10,
    // so the offset (2, 3, 0) ends up as the translation (2, 6, -10).
    gl.LoadViewMatrixTranslated(2, 3);
    ExpectMatrixNear(gl.GetModelViewMatrix(), RefMul(view, RefTranslate(2, 3, 0)));
    // The view feeds later matrix loads, so it goes back to identity for the other tests.
    gl.SetViewMatrix(kGlIdentity4);
    gl.LoadIdentity();
}

// The fixed form counts 4096 as 1.0 and packs the rotation as nine entries, column by column, with
// the translation apart in t. Float index 4 * col + row thus becomes fixed index 3 * col + row.
TEST(GlInterfaceMatrixTest, SetViewMatrixRoundsTheFixedFormHalfAwayFromZero) {
    cGlInterface& gl = GetGlInterface();
    GlMatrix4 view = kGlIdentity4;
    view[0] = 0.70710678f;          // 2896.3 -> 2896
    // Exact halves tell the rounding rules apart: truncation would give -1 here, and rounding
    // halves to even would turn the 2.5 below into 2.
    view[4] = -1.5f / 4096.0f;      // -1.5 -> -2
    view[1] = 2.5f / 4096.0f;       // 2.5 -> 3
    view[12] = 1.5f / 4096.0f;      // -> 2
    view[13] = -100.25f;            // -410624
    view[14] = 3.0f;                // 12288
    gl.SetViewMatrix(view);
    const sFixedMatrix& f = gl.GetViewMatrixFixed();
    EXPECT_EQ(f.m[0], 2896);
    EXPECT_EQ(f.m[3], -2);  // float (row 0, column 1) is fixed index 3
    EXPECT_EQ(f.m[1], 3);
    EXPECT_EQ(f.m[4], 4096);
    EXPECT_EQ(f.m[8], 4096);
    EXPECT_EQ(f.t.x, 2);
    EXPECT_EQ(f.t.y, -410624);
    EXPECT_EQ(f.t.z, 12288);
    // The float rotation must keep the unrounded input. Going back from the fixed form would give
    // 2896 / 4096 = 0.70703 and -2 / 4096 instead.
    EXPECT_FLOAT_EQ(gl.GetViewRotation()[0], 0.70710678f);
    EXPECT_FLOAT_EQ(gl.GetViewRotation()[3], -1.5f / 4096.0f);
    gl.SetViewMatrix(kGlIdentity4);
}

TEST(GlInterfaceMatrixTest, LoadModelMatrixPutsTheFixedViewAfterTheModel) {
    cGlInterface& gl = GetGlInterface();
    // View: translate by (0, 0, -2).
    GlMatrix4 view = kGlIdentity4;
    view[14] = -2.0f;
    gl.SetViewMatrix(view);

    // Model: a quarter turn about z (x goes to y) at (3, 0, 0).
    sFixedMatrix model{};
    // The entries not set stay zero, which is right for a quarter turn: the x and y diagonal
    // entries are cosines of 90 degrees.
    model.m[1] = 4096;   // x axis -> +y
    model.m[3] = -4096;  // y axis -> -x
    model.m[8] = 4096;
    model.t = {3 * 4096, 0, 0};
    gl.MatrixMode(kGlModelView);
    gl.LoadModelMatrix(model);

    // Rotation in 1/64 units; translation (3, 0, -2) in world units.
    sRef expected = RefIdentity();
    expected.m[0][0] = 0;
    expected.m[1][0] = 1.0 / 64;
    expected.m[0][1] = -1.0 / 64;
    expected.m[1][1] = 0;
    expected.m[2][2] = 1.0 / 64;
    expected.m[0][3] = 3;
    expected.m[2][3] = -2;
    ExpectMatrixNear(gl.GetModelViewMatrix(), expected);
    const GlMatrix3 normal = gl.GetNormalMatrix();
    // Stored by columns: x goes to (0, 1, 0) and y to (-1, 0, 0). The normal matrix leaves out the
    // 1/64 factor, so normals keep unit length.
    const float expectedNormal[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(normal[i], expectedNormal[i]) << i;
    }
    gl.SetViewMatrix(kGlIdentity4);
    gl.LoadIdentity();
}

// Screen shape, device idiom and app id, with the scale they must give. The scale is width /
// height * 1.585, capped at 2.36, then multiplied by 0.6 on a pad; app 51 gets 1 whatever the
// screen.
struct sScaleCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    eHostIdiom idiom;
    int32_t pdaApp;
    double expected;
};

class GlInterfaceProjectionScaleTest : public ::testing::TestWithParam<sScaleCase> {};

TEST_P(GlInterfaceProjectionScaleTest, FollowsAspectIdiomAndApp) {
    const sScaleCase& c = GetParam();
    SetViewSize(c.width, c.height);
    SetDeviceIdiom(c.idiom);
    // The scale functions take no arguments, so the app id reaches them through this double, just
    // as the size and idiom are set beforehand.
    cScreenDouble screen;
    screen.appId = c.pdaApp;
    cGlInterface& gl = GetGlInterface();
    EXPECT_NEAR(ComputeProjectionScale(), c.expected, 1e-5);
    EXPECT_NEAR(GetSmallScreenZoom(), c.expected, 1e-5);
    gl.UpdateProjectionScale();
    EXPECT_NEAR(gl.GetProjectionScale(), c.expected, 1e-5);
    // The scale held by the interface changes when it is updated or reset. A reset gives exactly
    // 1, hence the comparison without tolerance.
    gl.ResetProjectionScale();
    EXPECT_EQ(gl.GetProjectionScale(), 1.0f);
    SetDeviceIdiom(eHostIdiom::Phone);
    ClearView();
}

// PadCapped fixes the order of the steps: 2.4 * 1.585 = 3.804 is cut to 2.36 before the 0.6,
// giving 1.416. Capping last would give 2.282.
INSTANTIATE_TEST_SUITE_P(
    Screens, GlInterfaceProjectionScaleTest,
    ::testing::Values(
        sScaleCase{"PhoneFourThree", 1024, 768, eHostIdiom::Phone, 16, 4.0 / 3.0 * 1.585},
        sScaleCase{"PhoneWideIsCapped", 2436, 1125, eHostIdiom::Phone, 16, 2.36},
        sScaleCase{"Pad", 2048, 1536, eHostIdiom::Pad, 16, 4.0 / 3.0 * 1.585 * 0.6},
        sScaleCase{"PadCapped", 2400, 1000, eHostIdiom::Pad, 16, 2.36 * 0.6},
        sScaleCase{"Narrow", 1000, 1000, eHostIdiom::Phone, 16, 1.585},
        sScaleCase{"App51", 2436, 1125, eHostIdiom::Pad, 51, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// GL state through a surface.

class GlInterfaceStateTest : public GlSurfaceTest {};

// One setter request and the single GL call it must cause. The request is a plain function
// pointer, so the lambdas in the list cannot capture anything.
struct sCachedCase {
    const char* name;
    void (*request)(cGlInterface&);
    const char* call;
    std::vector<int64_t> args;
};

// The parameter comes through WithParamInterface because the surface fixture already supplies the
// test base class; TestWithParam would add a second one.
class GlInterfaceCachedStateTest : public GlSurfaceTest, public ::testing::WithParamInterface<sCachedCase> {};

TEST_P(GlInterfaceCachedStateTest, FirstRequestReachesGlAndARepeatDoesNot) {
    const sCachedCase& c = GetParam();
    cGlRecorder recorder;
    c.request(Iface());
    // An assertion that stops the test, since the next line reads the first call; the argument
    // count is guarded in the same way before the loop.
    ASSERT_EQ(recorder.Calls().size(), 1u);
    const sGlCall& call = recorder.Calls()[0];
    EXPECT_EQ(call.name, c.call);
    ASSERT_EQ(call.args.size(), c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i) {
        EXPECT_EQ(call.Int(i), c.args[i]) << "argument " << i;
    }
    recorder.Clear();
    c.request(Iface());
    EXPECT_TRUE(recorder.Calls().empty());
}

// Requests to switch something off are listed too. They must reach GL the first time, so a fresh
// cache has to count as unknown and not as off.
INSTANTIATE_TEST_SUITE_P(
    Setters, GlInterfaceCachedStateTest,
    ::testing::Values(
        sCachedCase{"DepthTestOn", [](cGlInterface& g) { g.SetDepthTest(true); }, "glEnable", {GL_DEPTH_TEST}},
        sCachedCase{"DepthTestOff", [](cGlInterface& g) { g.SetDepthTest(false); }, "glDisable", {GL_DEPTH_TEST}},
        sCachedCase{"DepthMaskOff", [](cGlInterface& g) { g.SetDepthMask(false); }, "glDepthMask", {0}},
        sCachedCase{"DepthFunc", [](cGlInterface& g) { g.SetDepthFunc(GL_LEQUAL); }, "glDepthFunc", {GL_LEQUAL}},
        sCachedCase{"CullFaceByCapName", [](cGlInterface& g) { g.SetCullFace(GL_CULL_FACE); }, "glEnable", {GL_CULL_FACE}},
        sCachedCase{"CullFaceOff", [](cGlInterface& g) { g.SetCullFace(0); }, "glDisable", {GL_CULL_FACE}},
        sCachedCase{"BlendOn", [](cGlInterface& g) { g.SetBlendEnabled(true); }, "glEnable", {GL_BLEND}},
        sCachedCase{"BlendOff", [](cGlInterface& g) { g.SetBlendEnabled(false); }, "glDisable", {GL_BLEND}},
        sCachedCase{"BlendFunc", [](cGlInterface& g) { g.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
                    "glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bit 0x01 of the shader key says that a texture is in use. It has to follow both real binds and
// the unbind that makes no GL call.
TEST_F(GlInterfaceStateTest, BindTextureActivatesUnitZeroOnceAndTracksTheTexturedBit) {
    cGlRecorder recorder;
    Iface().BindTexture(9, false);
    Iface().BindTexture(9, false);
    ASSERT_EQ(recorder.Count("glBindTexture"), 1u);
    EXPECT_EQ(recorder.Count("glActiveTexture"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBindTexture")[0].Int(1), 9);
    EXPECT_EQ(recorder.CallsNamed("glActiveTexture")[0].Int(0), GL_TEXTURE0);
    EXPECT_NE(Iface().GetShaderKey() & 0x01, 0u);

    // Binding 0 after 9 is a real change, so it goes to GL and brings the count to two.
    Iface().BindTexture(0, false);
    EXPECT_EQ(Iface().GetShaderKey() & 0x01, 0u);
    EXPECT_EQ(recorder.Count("glBindTexture"), 2u);

    // Unbinding only forgets: no GL call, and the next bind of 0 is skipped.
    Iface().BindTexture(9, false);
    recorder.Clear();
    Iface().UnbindTexture();
    EXPECT_EQ(Iface().GetBoundTexture(), 0);
    EXPECT_EQ(Iface().GetShaderKey() & 0x01, 0u);
    Iface().BindTexture(0, false);
    EXPECT_TRUE(recorder.Calls().empty());
}

// After the unbind the interface remembers texture 0, so a batch asking for 9 must bind it again
// even though 9 was the last name given to GL.
TEST_F(GlInterfaceStateTest, ABatchTextureIsBoundAgainAfterAnUnbind) {
    const cGlVtx2dPTC quad[4] = {};
    Iface().DrawQuadTEMP(quad, 7, 9);
    // Draws the first batch now, so the unbind and the second quad start with nothing pending.
    Iface().Flush();
    Iface().UnbindTexture();
    cGlRecorder recorder;
    Iface().DrawQuadTEMP(quad, 7, 9);
    ASSERT_EQ(recorder.Count("glBindTexture"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBindTexture")[0].Int(1), 9);
    EXPECT_NE(Iface().GetShaderKey() & 0x01, 0u);
}

// A fresh interface treats this pair as already set, unlike the other setters, whose first request
// goes through.
TEST_F(GlInterfaceStateTest, ABlendFactorRequestOfZeroZeroFirstIsSkipped) {
    cGlRecorder recorder;
    Iface().SetBlendFunc(GL_ZERO, GL_ZERO);
    EXPECT_EQ(recorder.Count("glBlendFunc"), 0u);
}

// A state change and whether it must draw the waiting vertices before it takes effect.
struct sFlushCase {
    const char* name;
    void (*change)(cGlInterface&);
    bool flushes;
};

class GlInterfaceFlushFirstTest : public GlSurfaceTest, public ::testing::WithParamInterface<sFlushCase> {};

TEST_P(GlInterfaceFlushFirstTest, ChangingStateDrawsPendingVerticesFirst) {
    const sFlushCase& c = GetParam();
    Iface().UnbindTexture();
    const cGlVtx2dPC quad[4] = {{0, 0, 255, 0, 0, 255}, {8, 0, 255, 0, 0, 255},
                                {0, 8, 255, 0, 0, 255}, {8, 8, 255, 0, 0, 255}};
    // The four corners are stored as two triangles, hence the six vertices expected while the
    // batch is still waiting. The recorder is created after this, so any draw it sees comes from
    // the change.
    Iface().DrawQuadTEMP(quad, 5, 0);
    cGlRecorder recorder;
    c.change(Iface());
    EXPECT_EQ(recorder.Count("glDrawArrays"), c.flushes ? 1u : 0u);
    EXPECT_EQ(Iface().GetBatchCount(), c.flushes ? 0 : 6);
}

// Changes marked false leave the batch waiting, so it is drawn after the change has been made. A
// caller that needs the vertices drawn first must flush before calling them. Requests that repeat
// the current scale or discard setting have nothing to flush for.
INSTANTIATE_TEST_SUITE_P(
    Setters, GlInterfaceFlushFirstTest,
    ::testing::Values(
        sFlushCase{"DepthTest", [](cGlInterface& g) { g.SetDepthTest(true); }, true},
        sFlushCase{"DepthMask", [](cGlInterface& g) { g.SetDepthMask(true); }, true},
        sFlushCase{"DepthFunc", [](cGlInterface& g) { g.SetDepthFunc(GL_LESS); }, true},
        sFlushCase{"CullFace", [](cGlInterface& g) { g.SetCullFace(1); }, true},
        sFlushCase{"BlendFunc", [](cGlInterface& g) { g.SetBlendFunc(GL_ONE, GL_ONE); }, true},
        sFlushCase{"AlphaDiscard", [](cGlInterface& g) { g.SetAlphaDiscard(true); }, true},
        sFlushCase{"Colour", [](cGlInterface& g) { g.SetColor(1, 0, 0, 1); }, true},
        sFlushCase{"Translate", [](cGlInterface& g) { g.Translate(1, 0, 0); }, true},
        sFlushCase{"GlInterfaceScissorTest", [](cGlInterface& g) { g.SetScissorTest(false); }, true},
        sFlushCase{"UnbindTexture", [](cGlInterface& g) { g.UnbindTexture(); }, true},
        // The scale is read when the batch is drawn: quads laid out for the
        // design space must not be drawn at the world's pre-scale.
        sFlushCase{"ProjectionScale", [](cGlInterface& g) { g.UpdateProjectionScale(); }, true},
        sFlushCase{"SameProjectionScaleIsNotFlushed", [](cGlInterface& g) { g.ResetProjectionScale(); }, false},
        sFlushCase{"BlendingIsNotFlushed", [](cGlInterface& g) { g.SetBlendEnabled(true); }, false},
        sFlushCase{"LoadMatrixIsNotFlushed", [](cGlInterface& g) { g.LoadMatrix(kGlIdentity4); }, false},
        sFlushCase{"LightingIsNotFlushed", [](cGlInterface& g) { g.SetLighting(true); }, false},
        sFlushCase{"MaterialIsNotFlushed", [](cGlInterface& g) { g.SetMaterialDiffuse({1, 1, 1, 1}); }, false},
        sFlushCase{"SameAlphaDiscardIsNotFlushed", [](cGlInterface& g) { g.SetAlphaDiscard(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlInterfaceStateTest, EnableAndDisableCapabilities) {
    cGlRecorder recorder;
    // These numbers are accepted and ignored by both calls, without reaching GL.
    for (int32_t cap : {0, 1, 2, 3, 7, 11}) {
        Iface().Enable(cap);
        Iface().Disable(cap);
    }
    EXPECT_TRUE(recorder.Calls().empty());

    // Texturing and lighting live in the shader key, as bits 0x01 and 0x08, and not in GL. The
    // mask 0x19 also covers 0x10, which must stay clear throughout.
    Iface().Disable(GL_TEXTURE_2D);
    EXPECT_EQ(Iface().GetShaderKey() & 0x19, 0u);
    Iface().Enable(kGlCapLighting);
    EXPECT_EQ(Iface().GetShaderKey() & 0x19, 0x08u);
    Iface().Enable(GL_TEXTURE_2D);
    EXPECT_EQ(Iface().GetShaderKey() & 0x19, 0x09u);
    Iface().Disable(kGlCapLighting);
    EXPECT_EQ(Iface().GetShaderKey() & 0x19, 0x01u);
    EXPECT_TRUE(recorder.Calls().empty());

    // Anything else goes to GL every time.
    Iface().Enable(GL_DITHER);
    // The repeat is deliberate: the count of two shows that these capabilities bypass the cache.
    Iface().Enable(GL_DITHER);
    Iface().Disable(GL_SAMPLE_COVERAGE);
    ASSERT_EQ(recorder.Count("glEnable"), 2u);
    EXPECT_EQ(recorder.CallsNamed("glEnable")[1].Int(0), GL_DITHER);
    ASSERT_EQ(recorder.Count("glDisable"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDisable")[0].Int(0), GL_SAMPLE_COVERAGE);
}

TEST_F(GlInterfaceStateTest, AlphaDiscardSetsTheKeyBitWithoutGl) {
    cGlRecorder recorder;
    Iface().SetAlphaDiscard(true);
    EXPECT_NE(Iface().GetShaderKey() & 0x20, 0u);
    // Sets blending and alpha discard together. The false clears the key bit set above, and the
    // blending half accounts for the one GL call.
    Iface().SetBlend(true, false);
    EXPECT_EQ(Iface().GetShaderKey() & 0x20, 0u);
    EXPECT_EQ(recorder.Calls().size(), 1u);  // only glEnable (GL_BLEND)
}

TEST_F(GlInterfaceStateTest, InitSetsUpGlAndTheTextureMatrix) {
    cGlRecorder recorder;
    Iface().Init();
    ASSERT_EQ(recorder.Count("glCullFace"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glCullFace")[0].Int(0), GL_BACK);
    ASSERT_EQ(recorder.Count("glBlendEquation"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBlendEquation")[0].Int(0), GL_FUNC_ADD);
    ASSERT_EQ(recorder.Count("glGetString"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glGetString")[0].Int(0), GL_EXTENSIONS);
    EXPECT_EQ(Iface().GetShaderKey() & 0x19, 0x09u);
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
    EXPECT_EQ(Iface().GetTextureMemory(), 0u);
    // With no batch started there is no current mode, which is reported as -1.
    EXPECT_EQ(Iface().GetBatchMode(), -1);

    // Scales texture coordinates by 1/2048, so 1024 becomes 0.5. The entry is about 0.0005, so the
    // default tolerance would let an error of two percent pass; 1/2048 is exact in float, which
    // allows the tight one.
    sRef texture = RefScale(1.0 / 2048, 1.0 / 2048, 1);
    ExpectMatrixNear(Iface().GetMatrixStack(kGlTexture).Top().matrix, texture, 1e-9);

    // Light defaults.
    EXPECT_EQ(Iface().GetLight(kGlMainLight, kGlLightAmbient), (GlVec3{1, 1, 1}));
    EXPECT_EQ(Iface().GetLight(kGlMainLight, kGlLightDirection), (GlVec3{0, 0, 0}));
    EXPECT_EQ(Iface().GetLight(kGlExtraLight, kGlLightDiffuse), (GlVec3{0, 0, 0}));

    // Every cache is unknown again: the first requests reach GL.
    recorder.Clear();
    Iface().SetDepthTest(false);
    Iface().SetBlendEnabled(false);
    Iface().SetDepthMask(true);
    EXPECT_EQ(recorder.Calls().size(), 3u);
}

// Light 0 takes three kinds of value and light 1 two. All slots are filled with different values
// before any is read, so a write that lands in the wrong slot shows up.
TEST_F(GlInterfaceStateTest, SetLightIgnoresUnknownCombinations) {
    const GlVec3 values[5] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    const int32_t slots[5][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    for (int i = 0; i < 5; ++i) {
        Iface().SetLight(slots[i][0], slots[i][1], values[i]);
    }
    // An unknown kind for light 1, then two unknown lights. None of the stored values is -1, so an
    // accepted write would be noticed.
    Iface().SetLight(1, 2, {-1, -1, -1});
    Iface().SetLight(2, 0, {-1, -1, -1});
    Iface().SetLight(-1, 1, {-1, -1, -1});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Iface().GetLight(slots[i][0], slots[i][1]), values[i]) << "slot " << i;
    }
}

struct sScissorCase {
    float scale;
    int32_t x, y, w, h;
    int64_t left, bottom, width, height;
};

void PrintTo(const sScissorCase& c, std::ostream* out) {
    *out << "scale " << c.scale << " box " << c.x << "," << c.y << "," << c.w << "," << c.h;
}

class GlInterfaceScissorTest : public GlSurfaceTest, public ::testing::WithParamInterface<sScissorCase> {};

// Each edge is scaled about the centre and cut to a whole pixel toward zero, and the size is the
// difference of the cut edges. At scale 1.5 the box 1..11 runs from -14 to 0, so it is 14 wide,
// not 15.
TEST_P(GlInterfaceScissorTest, MapsDesignUnitsAroundTheCentre) {
    // The surface is 64 x 64: centre (32, 32).
    const sScissorCase& c = GetParam();
    SetViewSize(64, 64);
    Iface().ResetProjectionScale();
    // The scale cannot be set directly, so a view shape that produces it is used. For 2.0 the
    // width is 2 / 1.585 * 6400, rounded to 8076, which gives 2.00007.
    if (c.scale != 1.0f) {
        // 1000 x 1000 on a pad: 1.585 x 0.6 = 0.951. Other scales come from
        // the screen shape; here the scale is fixed through the aspect.
        SetViewSize(static_cast<uint32_t>(c.scale / 1.585f * 6400.0f + 0.5f), 6400);
        Iface().UpdateProjectionScale();
        // The interface keeps the scale from the update, so the view can return to the surface
        // size without changing it.
        SetViewSize(64, 64);
        ASSERT_NEAR(Iface().GetProjectionScale(), c.scale, 1e-3);
    }
    cGlRecorder recorder;
    Iface().SetScissor(c.x, c.y, c.w, c.h);
    ASSERT_EQ(recorder.Count("glScissor"), 1u);
    const sGlCall call = recorder.CallsNamed("glScissor")[0];
    EXPECT_EQ(call.Int(0), c.left);
    EXPECT_EQ(call.Int(1), c.bottom);
    EXPECT_EQ(call.Int(2), c.width);
    EXPECT_EQ(call.Int(3), c.height);
    // The stored scale would also affect later scissors and batches, so it goes back to 1.
    Iface().ResetProjectionScale();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, GlInterfaceScissorTest,
    ::testing::Values(sScissorCase{1.0f, 4, 8, 20, 30, 4, 8, 20, 30},
                      // (16-32)x2+32 = 0, (48-32)x2+32 = 64.
                      sScissorCase{2.0f, 16, 16, 32, 32, 0, 0, 64, 64},
                      // (1-32)x1.5+32 = -14.5 -> -14 (toward 0); (11-32)x1.5+32 = 0.5 -> 0.
                      sScissorCase{1.5f, 1, 1, 10, 10, -14, -14, 14, 14}));

TEST_F(GlInterfaceStateTest, TextureMemoryIsCounted) {
    const uint8_t texels[16] = {};
    MakeTexture(5, texels);
    EXPECT_EQ(Iface().GetTextureMemory(), 16u);
    void* block = Iface().AllocTextureMemory(100);
    ASSERT_NE(block, nullptr);
    // The 100 bytes asked for are counted as 104, and freeing the block reports the same 104,
    // which keeps the total balanced.
    EXPECT_EQ(Iface().GetTextureMemory(), 16u + 104u);
    EXPECT_EQ(Iface().FreeTextureMemory(block), 104u);
    cGlRecorder recorder;
    // The caller passes the size to take off the total, so it must match the 16 counted when the
    // texture was made.
    Iface().DeleteTexture(5, 16);
    EXPECT_EQ(Iface().GetTextureMemory(), 0u);
    ASSERT_EQ(recorder.Count("glDeleteTextures"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDeleteTextures")[0].Int(0), 1);
}

// Deleting must also clear the remembered binding. Otherwise a new texture under the same name
// would look already bound, the bind would be skipped, and the upload would not reach it, because
// GL itself drops the binding of a deleted texture.
TEST_F(GlInterfaceStateTest, TextureReloadedUnderItsNameIsBoundAgain) {
    const uint8_t texels[16] = {};
    MakeTexture(5, texels);
    Iface().DeleteTexture(5, 16);
    EXPECT_EQ(Iface().GetBoundTexture(), 0);
    cGlRecorder recorder;
    MakeTexture(5, texels);
    ASSERT_EQ(recorder.Count("glBindTexture"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBindTexture")[0].Int(1), 5);
    Iface().DeleteTexture(5, 16);
}

TEST_F(GlInterfaceStateTest, FramebufferCallsPassThrough) {
    cGlRecorder recorder;
    Iface().BindFramebuffer(mSurface->Framebuffer());
    // GL ignores the name 0 when deleting, so both calls can be counted without destroying any
    // object.
    const uint32_t none[1] = {0};
    Iface().DeleteFramebuffers(none);
    Iface().DeleteRenderbuffers(none);
    ASSERT_EQ(recorder.Count("glBindFramebuffer"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBindFramebuffer")[0].Int(0), GL_FRAMEBUFFER);
    EXPECT_EQ(recorder.CallsNamed("glBindFramebuffer")[0].Int(1), mSurface->Framebuffer());
    EXPECT_EQ(recorder.Count("glDeleteFramebuffers"), 1u);
    EXPECT_EQ(recorder.Count("glDeleteRenderbuffers"), 1u);
}

}  // namespace
