/*
 * Writes GLSL ES source from the bits of a shader key, builds a program from it and keeps that
 * program for later draws. FindShaderProgram searches a doubly linked list and constructs a
 * program on a miss; the constructor composes both sources, compiles, links, looks up the uniforms
 * and appends itself. The destructor unlinks the program and deletes its GL objects, so building
 * and destroying both need the GL context to be current.
 */
#include "engine/renderer/ShaderProgram.h"

#include "engine/foundation/Trace.h"
#include "engine/renderer/GlDispatch.h"

namespace {

// The order must match eShaderUniform: the constructor stores each location under the index of its
// name, and callers read it back by the enum. A constant added there without a name here would
// leave a null pointer at the end.
constexpr const char* kUniformNames[kShaderUniformCount] = {
    "matProj",
    "matModelView",
    "matLastWorld33",
    "vecMaterialAmbient",
    "vecMaterialDiffuse",
    "matView33",
    "vecMainLightDirection",
    "vecMainLightColorDiffuse",
    "vecMainLightColorAmbient",
    "vecExtraLightPosition",
    "vecExtraLightColorDiffuse",
    "SamplerDiffuse",
};

constexpr int32_t kInfoLogBytes = 512;

CShaderProgram* gOldest = nullptr;
CShaderProgram* gNewest = nullptr;

bool Has(int32_t key, uint32_t bit) { return (static_cast<uint32_t>(key) & bit) != 0; }

// A failed compile is only traced. The shader object is returned either way, so the caller still
// owns something to attach and delete, and the link then fails and is traced as well.
uint32_t CompileShader(GLenum stage, const std::string& source, int32_t key) {
    const sGlDispatch& gl = Gl();
    const uint32_t shader = gl.glCreateShader(stage);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    char log[kInfoLogBytes] = {};
    gl.glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        Trace("shader key 0x%02x: %s shader does not compile: %s", static_cast<unsigned>(key),
              stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    }
    return shader;
}

}  // namespace

const char* ShaderUniformName(int32_t index) {
    return index >= 0 && index < kShaderUniformCount ? kUniformNames[index] : "";
}

std::string ComposeVertexShaderSource(int32_t key) {
    const bool textured = Has(key, kShaderKeyTextured);
    const bool lit = Has(key, kShaderKeyLighting);
    // The extra light adds to the main light's terms, so it needs lighting.
    const bool extra = lit && Has(key, kShaderKeyExtraLight);

    // The version directive must come first and end its line. All the text after it is one single
    // line, so a // comment inside a fragment would swallow the rest of the shader.
    std::string s = "#version 100\n";
    s += "attribute vec3 vPos;";
    if (lit) {
        s += "attribute vec3 vNormal;";
    }
    if (textured) {
        s += "attribute vec2 vUV;varying mediump vec2 Out_UV;";
    }
    s += "attribute lowp vec4 vColor;varying lowp vec4 Out_Color;";
    s += "uniform mat4 matModelView;uniform mat4 matProj;";
    if (lit) {
        s += "uniform mat3 matLastWorld33;"
             "uniform vec4 vecMaterialAmbient;uniform vec4 vecMaterialDiffuse;"
             "uniform vec3 vecMainLightDirection;uniform vec3 vecMainLightColorDiffuse;"
             "uniform vec3 vecMainLightColorAmbient;";
        if (extra) {
            s += "uniform mat3 matView33;"
                 "uniform vec3 vecExtraLightPosition;uniform vec3 vecExtraLightColorDiffuse;";
        }
    }
    s += "void main(){";
    // The 3d bit wins when both are set. The 2d form ignores vPos.z and puts 0 in its place.
    if (Has(key, kShaderKey3d)) {
        s += "vec4 vecPos = vec4(vPos.xyz, 1.0);";
        s += "gl_Position = matProj * ( matModelView * vecPos );";
    } else if (Has(key, kShaderKey2d)) {
        s += "vec4 vecPos = vec4(vPos.xy, 0.0, 1.0);";
        s += "gl_Position = matProj * ( matModelView * vecPos );";
    }
    if (lit) {
        // The extra light reuses n, fIntensity and vecTotalLighting, so this text must come before
        // its own. Alpha works out as the diffuse material's alone, since the intensity has 1.0
        // there and the ambient term 0.0.
        s += "vec3 n = normalize(vNormal);"
             "vec3 vecTransformedNormal = matLastWorld33 * n;"
             "float fIntensity = max(dot(vecTransformedNormal, vecMainLightDirection), 0.0);"
             "vec4 vecIntensity = vec4(fIntensity, fIntensity, fIntensity, 1.0);"
             "vec4 vecAmbient = 0.4 * vec4(vecMainLightColorAmbient.rgb, 0.0)"
             " * vec4(vecMaterialAmbient.rgb, 0.0);"
             "vec4 vecLighting = vec4(vecMainLightColorDiffuse.rgb, 1.0) * vecMaterialDiffuse"
             " * vecIntensity + vecAmbient;"
             "vec4 vecTotalLighting = vecLighting;";
    }
    // d runs from the light to the vertex in view space, so vecExtraLightPosition has to be
    // uploaded in view space too. At distance 10 the strength is 1 - 100 * 0.002125 = 0.7875,
    // before the angle to the normal scales it.
    if (extra) {
        // The light fades out at about 21.7 world units.
        s += "vec3 vecTransformedViewNormal = matView33 * n;"
             "vec4 vecView = matModelView * vec4(vPos.xyz, 1.0);"
             "vec3 d = vecView.xyz - vecExtraLightPosition;"
             "fIntensity = max(1.0 - dot(d, d) * 0.002125, 0.0);"
             "float fDotIntensity = max(dot(vecTransformedViewNormal, -normalize(d)), 0.0);"
             "fIntensity = fIntensity * fDotIntensity;"
             "vecTotalLighting += vec4(fIntensity * vecExtraLightColorDiffuse.rgb, 0.0);";
    }
    // Only the colour is clamped, to keep summed lights from passing full brightness; alpha goes
    // through as computed.
    if (lit) {
        s += "vecTotalLighting.rgb = min(vecTotalLighting.rgb, vec3(1.0));"
             "Out_Color = vColor * vecTotalLighting;";
    } else {
        s += "Out_Color = vColor;";
    }
    if (textured) {
        // The factor is close to 1/2048, so a coordinate of 1024 becomes about 0.4997.
        s += "Out_UV = vec2(vUV.x * 0.000488, vUV.y * 0.000488);";
    }
    s += "}";
    return s;
}

std::string ComposeFragmentShaderSource(int32_t key) {
    std::string s = "precision mediump float;";
    if (Has(key, kShaderKeyTextured)) {
        s += "uniform sampler2D SamplerDiffuse;varying mediump vec2 Out_UV;"
             "varying lowp vec4 Out_Color;void main(){"
             "gl_FragColor = texture2D ( SamplerDiffuse, Out_UV ) * Out_Color;";
    } else {
        s += "varying lowp vec4 Out_Color;void main(){gl_FragColor = Out_Color;";
    }
    // This test has to precede the debug tints, which set alpha to 1 and would keep every pixel.
    // The limit is 0.03125: an alpha of 7/255 is discarded, 8/255 is kept.
    if (Has(key, kShaderKeyAlphaDiscard)) {
        s += "if ( gl_FragColor.a < 8.0 / 256.0 ){ discard; }";
    }
    if (Has(key, kShaderKeyDebugRed)) {
        s += "gl_FragColor.r = 1.0;gl_FragColor.a = 1.0;";
    }
    if (Has(key, kShaderKeyDebugBlue)) {
        s += "gl_FragColor.b = 1.0;gl_FragColor.a = 1.0;";
    }
    s += "}";
    return s;
}

CShaderProgram::CShaderProgram(int32_t key)
    : mKey(key),
      mVertexSource(ComposeVertexShaderSource(key)),
      mFragmentSource(ComposeFragmentShaderSource(key)) {
    const sGlDispatch& gl = Gl();
    mVertexShader = CompileShader(GL_VERTEX_SHADER, mVertexSource, key);
    mFragmentShader = CompileShader(GL_FRAGMENT_SHADER, mFragmentSource, key);
    mProgram = gl.glCreateProgram();
    gl.glAttachShader(mProgram, mVertexShader);
    gl.glAttachShader(mProgram, mFragmentShader);
    // Bindings take effect at the next link, so they must be made before it. Binding a name the
    // source lacks, such as vNormal in an unlit key, is allowed.
    gl.glBindAttribLocation(mProgram, kAttribPosition, "vPos");
    gl.glBindAttribLocation(mProgram, kAttribNormal, "vNormal");
    gl.glBindAttribLocation(mProgram, kAttribTexCoord, "vUV");
    gl.glBindAttribLocation(mProgram, kAttribColor, "vColor");
    gl.glLinkProgram(mProgram);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[kInfoLogBytes] = {};
        gl.glGetProgramInfoLog(mProgram, kInfoLogBytes, nullptr, log);
        Trace("shader key 0x%02x: program does not link: %s", static_cast<unsigned>(key), log);
    }
    // After a failed link each lookup yields -1, so the table is filled in that case too.
    for (int32_t i = 0; i < kShaderUniformCount; ++i) {
        mUniforms[i] = gl.glGetUniformLocation(mProgram, kUniformNames[i]);
    }

    // Joining the list comes last, and happens whether or not the build worked.
    mPrevious = gNewest;
    if (gNewest != nullptr) {
        gNewest->mNext = this;
    } else {
        gOldest = this;
    }
    gNewest = this;
}

CShaderProgram::~CShaderProgram() {
    // Each neighbour takes over the link, or at an end of the list the global does; removing the
    // last program leaves both globals null.
    if (mPrevious != nullptr) {
        mPrevious->mNext = mNext;
    } else {
        gOldest = mNext;
    }
    if (mNext != nullptr) {
        mNext->mPrevious = mPrevious;
    } else {
        gNewest = mPrevious;
    }
    const sGlDispatch& gl = Gl();
    // A shader that is still attached is only marked here and goes away with its program.
    gl.glDeleteShader(mVertexShader);
    gl.glDeleteShader(mFragmentShader);
    gl.glDeleteProgram(mProgram);
}

int32_t CShaderProgram::GetUniformLocation(int32_t index) {
    if (index < 0 || index >= kShaderUniformCount) {
        return -1;
    }
    return mUniforms[index];
}

// A program whose build failed is found like any other, so its key is not compiled again on each
// draw. A new key compiles and links within this call.
CShaderProgram* FindShaderProgram(int32_t key) {
    for (CShaderProgram* p = gOldest; p != nullptr; p = p->Next()) {
        if (p->Key() == key) {
            return p;
        }
    }
    return new CShaderProgram(key);
}

CShaderProgram* OldestShaderProgram() { return gOldest; }

CShaderProgram* NewestShaderProgram() { return gNewest; }

void DestroyShaderPrograms() {
    // The destructor moves gNewest back by one, which is what ends the loop. Pointers from
    // FindShaderProgram dangle afterwards, and the next lookup of a key builds it anew.
    while (gNewest != nullptr) {
        delete gNewest;
    }
}
