#pragma once
// GLSL ES programs made from a shader key: each key's source is put together
// from fixed fragments chosen by its bits, compiled and linked once, and kept
// in a list that draws search by key.

#include <cstdint>
#include <string>
#include <string_view>

// Shader key bits.
constexpr uint32_t kShaderKeyTextured = 0x01;
constexpr uint32_t kShaderKey3d = 0x02;
constexpr uint32_t kShaderKey2d = 0x04;
constexpr uint32_t kShaderKeyLighting = 0x08;
constexpr uint32_t kShaderKeyExtraLight = 0x10;
constexpr uint32_t kShaderKeyAlphaDiscard = 0x20;
constexpr uint32_t kShaderKeyDebugRed = 0x40;
constexpr uint32_t kShaderKeyDebugBlue = 0x80;

// Fixed attribute indices.
constexpr uint32_t kAttribPosition = 0;
constexpr uint32_t kAttribNormal = 1;
constexpr uint32_t kAttribTexCoord = 2;
constexpr uint32_t kAttribColor = 3;

// Uniform indices, the order of a program's location table.
enum eShaderUniform : int32_t {
    kUniformProj,
    kUniformModelView,
    kUniformLastWorld33,
    kUniformMaterialAmbient,
    kUniformMaterialDiffuse,
    kUniformView33,
    kUniformMainLightDirection,
    kUniformMainLightColorDiffuse,
    kUniformMainLightColorAmbient,
    kUniformExtraLightPosition,
    kUniformExtraLightColorDiffuse,
    kUniformSamplerDiffuse,
    kShaderUniformCount
};

// The uniform's name in the sources.
const char* ShaderUniformName(int32_t index);

// The sources a key's program is built from.
std::string ComposeVertexShaderSource(int32_t key);
std::string ComposeFragmentShaderSource(int32_t key);

class CShaderProgram {
public:
    // Builds, links and appends the program to the newest end of the list.
    // A failed build still enters the list; draws with it show nothing.
    explicit CShaderProgram(int32_t key);
    virtual ~CShaderProgram();
    CShaderProgram(const CShaderProgram&) = delete;
    CShaderProgram& operator=(const CShaderProgram&) = delete;

    // -1 when the program lacks the uniform (GL ignores uploads to -1) or the
    // index is outside 0..11.
    int32_t GetUniformLocation(int32_t index);

    CShaderProgram* Previous() const { return mPrevious; }
    CShaderProgram* Next() const { return mNext; }
    uint32_t Program() const { return mProgram; }
    int32_t Key() const { return mKey; }
    std::string_view VertexSource() const { return mVertexSource; }

private:
    CShaderProgram* mPrevious = nullptr;
    CShaderProgram* mNext = nullptr;
    uint32_t mProgram = 0;
    uint32_t mVertexShader = 0;
    uint32_t mFragmentShader = 0;
    int32_t mUniforms[kShaderUniformCount];
    int32_t mKey;
    std::string mVertexSource;
    std::string mFragmentSource;
};

// The program of the key, made when there is none yet.
CShaderProgram* FindShaderProgram(int32_t key);

// Ends of the program list, oldest first.
CShaderProgram* OldestShaderProgram();
CShaderProgram* NewestShaderProgram();

// Programs belong to one GL context: deletes them all while it is current.
void DestroyShaderPrograms();
