/*
 * Checks shader programs at three depths: the GLSL text composed for a key, the program GL links
 * from that text, and the pixels it draws. The text tests call only the compose functions and need
 * no GL surface, while the others run on the GlSurfaceTest fixture and reach the interface through
 * Iface(). Programs sit in a shared linked list, oldest to newest, and FindShaderProgram appends
 * to it when a key is new, so the result of a lookup depends on the keys requested before it.
 * Build errors show up as trace lines, which is why tests of good keys expect an empty trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

class ShaderProgramTest : public GlSurfaceTest {};

// Walks the list from its oldest end, so the keys come out in the order the programs were created.
// An empty list gives an empty vector.
std::vector<int32_t> ListKeys() {
    std::vector<int32_t> keys;
    for (CShaderProgram* p = OldestShaderProgram(); p != nullptr; p = p->Next()) {
        keys.push_back(p->Key());
    }
    return keys;
}

bool Linked(const CShaderProgram& program) {
    // Starts as GL_FALSE, so a query that fails and writes nothing counts as not linked.
    GLint status = GL_FALSE;
    glGetProgramiv(program.Program(), GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

TEST_F(ShaderProgramTest, StartUpBuildsItsProgramsInOrderAndTheyLink) {
    // Empties the list first; otherwise programs built earlier would stand in front of those Init
    // adds and the ordered comparison would fail.
    DestroyShaderPrograms();
    ASSERT_EQ(OldestShaderProgram(), nullptr);
    cTraceCapture trace;
    Iface().Init();
    EXPECT_EQ(ListKeys(), (std::vector<int32_t>{4, 2, 5, 3, 35, 11, 43, 27, 59}));
    for (CShaderProgram* p = OldestShaderProgram(); p != nullptr; p = p->Next()) {
        EXPECT_TRUE(Linked(*p)) << "key " << p->Key();
    }
    EXPECT_TRUE(trace.Lines().empty()) << trace.Lines();
}

TEST_F(ShaderProgramTest, EveryKeyWithAPositionKindLinks) {
    cTraceCapture trace;
    for (int32_t key = 0; key < 256; ++key) {
        // A key needs at least one of bits 0x02 and 0x04. Key 8 has neither and is skipped; key 10
        // (8 + 2) is built. That leaves 192 of the 256 keys.
        if ((key & 0x06) == 0) {
            continue;
        }
        const CShaderProgram* program = FindShaderProgram(key);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(Linked(*program)) << "key " << key;
    }
    EXPECT_TRUE(trace.Lines().empty()) << trace.Lines();
}

TEST_F(ShaderProgramTest, FindReturnsTheSameProgramAndAppendsNewKeys) {
    CShaderProgram* eleven = FindShaderProgram(11);
    EXPECT_EQ(FindShaderProgram(11), eleven);
    // Counted after the lookup of 11, so only key 7 can change the size. Key 7 must not be in the
    // list yet, or nothing would be appended.
    const size_t before = ListKeys().size();
    CShaderProgram* seven = FindShaderProgram(7);
    EXPECT_EQ(ListKeys().size(), before + 1);
    EXPECT_EQ(NewestShaderProgram(), seven);
    EXPECT_EQ(seven->Key(), 7);
    EXPECT_EQ(FindShaderProgram(7), seven);
    EXPECT_EQ(ListKeys().size(), before + 1);

    // Deleting one unlinks it from the middle.
    delete eleven;
    const std::vector<int32_t> keys = ListKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 11), 0);
    // One program was added and one deleted, which brings the size back to the earlier count.
    EXPECT_EQ(keys.size(), before);
    EXPECT_EQ(OldestShaderProgram()->Previous(), nullptr);
    EXPECT_EQ(NewestShaderProgram()->Next(), nullptr);
}

TEST(ShaderProgramSourceTest, Key5IsTextured2d) {
    const std::string vs = ComposeVertexShaderSource(5);
    const std::string fs = ComposeFragmentShaderSource(5);
    // rfind with position 0 can match only at the start, so this tests a prefix. The version
    // directive must come first in the source.
    EXPECT_EQ(vs.rfind("#version 100\n", 0), 0u);
    // The only newline is the one ending the version line, which a preprocessor directive needs;
    // the rest of the shader is a single line.
    EXPECT_EQ(std::count(vs.begin(), vs.end(), '\n'), 1);
    EXPECT_NE(vs.find("attribute vec2 vUV;"), std::string::npos);
    EXPECT_EQ(vs.find("vNormal"), std::string::npos);
    EXPECT_NE(vs.find("vec4(vPos.xy, 0.0, 1.0)"), std::string::npos);
    EXPECT_NE(vs.find("gl_Position = matProj * ( matModelView * vecPos );"), std::string::npos);
    EXPECT_NE(vs.find("Out_UV = vec2(vUV.x * 0.000488, vUV.y * 0.000488);"), std::string::npos);
    EXPECT_EQ(fs.rfind("precision mediump float;", 0), 0u);
    EXPECT_NE(fs.find("gl_FragColor = texture2D ( SamplerDiffuse, Out_UV ) * Out_Color;"),
              std::string::npos);
    EXPECT_EQ(fs.find("discard"), std::string::npos);
}

// One key with the pieces of fragment source that must appear and those that must not.
struct sFragmentCase {
    int32_t key;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Found by GoogleTest through its name and argument type, so a failure prints the key. It prints
// in decimal: 0x24 shows as "key 36".
void PrintTo(const sFragmentCase& c, std::ostream* out) { *out << "key " << c.key; }

class ShaderProgramFragmentTest : public ::testing::TestWithParam<sFragmentCase> {};

TEST_P(ShaderProgramFragmentTest, HasTheFragmentsOfItsBits) {
    const sFragmentCase& c = GetParam();
    const std::string fs = ComposeFragmentShaderSource(c.key);
    for (const std::string& text : c.present) {
        EXPECT_NE(fs.find(text), std::string::npos) << text;
    }
    for (const std::string& text : c.absent) {
        EXPECT_EQ(fs.find(text), std::string::npos) << text;
    }
    // Whichever optional pieces were added, they must stay inside the function body, so its
    // closing brace is still the last character.
    EXPECT_EQ(fs.back(), '}');
}

// The first four cases start from 4 and add at most one bit: 0x20 the discard, 0x40 red, 0x80
// blue. 0xE5 sets all three along with 4 and 1, and its single long string also fixes their order:
// discard, then red, then blue.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShaderProgramFragmentTest,
    ::testing::Values(
        sFragmentCase{4, {"gl_FragColor = Out_Color;"}, {"SamplerDiffuse", "discard", "Out_UV"}},
        sFragmentCase{0x24, {"if ( gl_FragColor.a < 8.0 / 256.0 ){ discard; }"}, {"SamplerDiffuse"}},
        sFragmentCase{0x44, {"gl_FragColor.r = 1.0;gl_FragColor.a = 1.0;"}, {"gl_FragColor.b"}},
        sFragmentCase{0x84, {"gl_FragColor.b = 1.0;gl_FragColor.a = 1.0;"}, {"gl_FragColor.r"}},
        sFragmentCase{0xE5,
                      {"discard; }gl_FragColor.r = 1.0;gl_FragColor.a = 1.0;gl_FragColor.b = 1.0;"},
                      {}}));

TEST_F(ShaderProgramTest, Key59DeclaresAndUsesAllTwelveUniforms) {
    CShaderProgram* program = FindShaderProgram(59);
    const std::string vs(program->VertexSource());
    for (int32_t i = 0; i < kShaderUniformCount; ++i) {
        // GL reports -1 for a uniform that the linked program does not use, so a location of 0 or
        // more shows that it is both declared and used.
        EXPECT_GE(program->GetUniformLocation(i), 0) << ShaderUniformName(i);
    }
    EXPECT_NE(vs.find("uniform mat3 matView33;"), std::string::npos);
    // Indices just outside the table on either side must give -1 too.
    EXPECT_EQ(program->GetUniformLocation(-1), -1);
    EXPECT_EQ(program->GetUniformLocation(kShaderUniformCount), -1);

    // An unlit key has no light uniforms.
    CShaderProgram* plain = FindShaderProgram(4);
    EXPECT_GE(plain->GetUniformLocation(kUniformProj), 0);
    EXPECT_GE(plain->GetUniformLocation(kUniformModelView), 0);
    for (int32_t i = kUniformLastWorld33; i < kShaderUniformCount; ++i) {
        EXPECT_EQ(plain->GetUniformLocation(i), -1) << ShaderUniformName(i);
    }
}

// Hands GL a source that does not compile.
void BrokenShaderSource(GLuint shader, GLsizei, const GLchar* const*, const GLint*) {
    const char* broken = "this is not GLSL";
    RealGlDispatch().glShaderSource(shader, 1, &broken, nullptr);
}

TEST_F(ShaderProgramTest, BuildFailuresAreTracedWithTheInfoLog) {
    sGlDispatch table = RealGlDispatch();
    table.glShaderSource = BrokenShaderSource;
    cTraceCapture trace;
    {
        // The replaced table applies to this block only. The key has to be new here, because a
        // program already in the list would be returned without another build and nothing would be
        // traced.
        cGlDispatchScope scope(table);
        CShaderProgram* program = FindShaderProgram(0x84);
        EXPECT_EQ(NewestShaderProgram(), program);  // it still enters the list
    }
    EXPECT_TRUE(trace.Contains("shader key 0x84: vertex shader does not compile: ")) << trace.Lines();
    EXPECT_TRUE(trace.Contains("fragment shader does not compile")) << trace.Lines();
    EXPECT_TRUE(trace.Contains("shader key 0x84: program does not link")) << trace.Lines();
    // The info log follows the message.
    EXPECT_GT(trace.Lines().find('\n'), std::string("shader key 0x84: vertex shader does not compile: ").size());
}

// The lit shader on a full-surface model quad: for a normal facing away from
// the main light only 0.4 x ambient light x material ambient remains, with
// the alpha of the material diffuse times the vertex alpha.
struct sLitCase {
    const char* name;
    GlVec3 lightDirection;
    GlVec3 lightDiffuse;
    GlVec3 lightAmbient;
    GlVec4 materialAmbient;
    GlVec4 materialDiffuse;
    GlVec4 vertexColour;
    double expected[4];
};

void PrintTo(const sLitCase& c, std::ostream* out) { *out << c.name; }

class ShaderProgramLitTest : public GlSurfaceTest, public ::testing::WithParamInterface<sLitCase> {};

TEST_P(ShaderProgramLitTest, MatchesTheLightingFormula) {
    const sLitCase& c = GetParam();
    cGlInterface& gl = Iface();
    ClearTo(0, 0, 0, 0);
    gl.UnbindTexture();
    gl.SetLighting(true);
    gl.SetColorFloats(c.vertexColour);
    gl.SetLight(kGlMainLight, kGlLightDirection, c.lightDirection);
    gl.SetLight(kGlMainLight, kGlLightDiffuse, c.lightDiffuse);
    gl.SetLight(kGlMainLight, kGlLightAmbient, c.lightAmbient);
    gl.SetMaterialAmbient(c.materialAmbient);
    gl.SetMaterialDiffuse(c.materialDiffuse);

    // Position, normal and texture coordinate as shorts. The normal is full scale along +z, so the
    // sign of the light direction's z decides whether the quad faces the light.
    static constexpr sGlModelVertex kQuad[4] = {
        {-64, -64, 0, 0, 0, 32767, 0, 0},
        {64, -64, 0, 0, 0, 32767, 0, 0},
        {-64, 64, 0, 0, 0, 32767, 0, 0},
        {64, 64, 0, 0, 0, 32767, 0, 0},
    };
    gl.SetArrayEnabled(kGlArrayNormal, true);
    // With the colour array off, the colour set above applies to the whole quad.
    gl.SetArrayEnabled(kGlArrayColor, false);
    gl.SetArrayEnabled(kGlArrayTexCoord, false);
    gl.VertexPointer(3, GL_SHORT, sizeof(sGlModelVertex), 0);
    // The normal starts 6 bytes in, after the three position shorts.
    gl.NormalPointer(GL_SHORT, sizeof(sGlModelVertex), 6);
    sFixedMatrix identity{};
    identity.SetIdentity();
    gl.SetViewMatrix(kGlIdentity4);
    gl.LoadModelMatrix(identity);
    gl.DrawLitArrays(0, reinterpret_cast<uintptr_t>(kQuad), 4);

    const sRgba expected = {ToByte(c.expected[0]), ToByte(c.expected[1]), ToByte(c.expected[2]),
                            ToByte(c.expected[3])};
    EXPECT_TRUE(RgbaNear(Pixel(32, 32), expected));
    // A second pixel near a corner shows that the quad covers the surface with the same colour
    // throughout.
    EXPECT_TRUE(RgbaNear(Pixel(1, 62), expected));
    gl.SetMaterialAmbient({0, 0, 0, 0});
    gl.SetMaterialDiffuse({0, 0, 0, 0});
}

// The clamp case shows the order of steps: 1 + 0.4 = 1.4 is cut to 1 and then scaled by the vertex
// red 0.5, giving 0.5. Scaling before the clamp would give 0.7. In the second case the material
// ambient alpha is 0 and the result is still 0.3, so that value plays no part in the alpha.
INSTANTIATE_TEST_SUITE_P(
    Normals, ShaderProgramLitTest,
    ::testing::Values(
        // 0.4 x (1, 1, 0.5) x (1, 0.5, 0.2); alpha 0.5 x 1.
        sLitCase{"FacingAwayGetsOnlyAmbient", {0, 0, -1}, {1, 1, 1}, {1, 1, 0.5f},
                 {1, 0.5f, 0.2f, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 1},
                 {0.4, 0.2, 0.04, 0.5}},
        // Alpha: vertex 0.6 x material 0.5.
        sLitCase{"FacingAwayKeepsVertexAlpha", {0, 0, -1}, {1, 1, 1}, {1, 1, 1},
                 {0.5f, 0.5f, 0.5f, 0}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.6f},
                 {0.2, 0.2, 0.2, 0.3}},
        // Facing: 0.5 x 1 x 0.8 + 0.4 x 0.5 = 0.6; green 0.5 x 0.2 + 0.2 = 0.3.
        sLitCase{"FacingAddsDiffuse", {0, 0, 0.8f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                 {1, 1, 1, 1}, {1, 0.25f, 0, 1}, {1, 1, 1, 1},
                 {0.6, 0.3, 0.2, 1.0}},
        // Clamped at 1 per channel before the vertex colour scales it.
        sLitCase{"OverbrightIsClamped", {0, 0, 1}, {1, 1, 1}, {1, 1, 1},
                 {1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 1, 1, 1},
                 {0.5, 1.0, 1.0, 1.0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The shader discards below 8 / 256 = 0.03125. Byte 7 is 7 / 255 = 0.0275 and goes; byte 8 is 8 /
// 255 = 0.0314 and just stays. The two quads split the surface at x = 32, so one pixel from each
// half shows both outcomes.
TEST_F(ShaderProgramTest, AlphaDiscardDropsByte7AndKeeps8) {
    UsePixelProjection();
    Iface().UnbindTexture();
    ClearTo(0, 0, 1, 1);
    Iface().SetAlphaDiscard(true);
    const cGlVtx2dPC seven[4] = {{0, 0, 255, 0, 0, 7}, {32, 0, 255, 0, 0, 7},
                                 {0, 64, 255, 0, 0, 7}, {32, 64, 255, 0, 0, 7}};
    const cGlVtx2dPC eight[4] = {{32, 0, 255, 0, 0, 8}, {64, 0, 255, 0, 0, 8},
                                 {32, 64, 255, 0, 0, 8}, {64, 64, 255, 0, 0, 8}};
    Iface().DrawQuadTEMP(seven, 5, 0);
    Iface().DrawQuadTEMP(eight, 5, 0);
    // Flushed before the key and pixels are read, so that both quads have been drawn by then.
    Iface().Flush();
    EXPECT_NE(Iface().GetShaderKey() & 0x20, 0u);
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {0, 0, 255, 255}));  // dropped: the clear colour
    EXPECT_TRUE(RgbaNear(Pixel(48, 32), {255, 0, 0, 8}));    // kept, unblended
}

}  // namespace
