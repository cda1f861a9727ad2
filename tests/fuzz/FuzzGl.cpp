/*
 * Builds a GL dispatch table whose entries do nothing, then replaces those whose answers or memory
 * reads matter. Uploads and uniforms are checked during the call, but vertex pointers are only
 * recorded in gAttributes and checked when glDrawArrays fixes the range that is read. The recorded
 * state, the extension string and the name counter are globals because the table holds plain
 * function pointers, so cFuzzGl objects share them. Constructing a cFuzzGl puts the table in force
 * before the GL interface is initialised through it.
 */
#include "tests/fuzz/FuzzGl.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/renderer/GlInterface.h"
#include "tests/fuzz/FuzzTarget.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That query sits in
// a nested #if because a preprocessor without it could not parse the expression.
#define MVK_FUZZ_GL_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MVK_FUZZ_GL_CHECKS 1
#endif
#endif

#if MVK_FUZZ_GL_CHECKS
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr GLint kMaxTextureSize = 2048;
constexpr GLint kViewport[4] = {0, 0, 1024, 768};
// GL's default, which the renderer never changes.
constexpr size_t kUnpackAlignment = 4;
constexpr GLuint kMaxAttributes = 16;

// GetString hands out a pointer into this string, so an earlier answer is no longer valid once
// SetExtensions replaces it.
std::string gExtensions;
// Starts at 1 because GL reserves 0 for "no object".
GLuint gNextName = 1;

// One vertex attribute as last set by glVertexAttribPointer, kept until a draw shows how much of
// it is read.
struct sAttribute {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    const void* pointer = nullptr;
    GLuint buffer = 0;  // a buffer object's offset, not memory, when non-zero
};
std::array<sAttribute, kMaxAttributes> gAttributes;
GLuint gArrayBuffer = 0;

// What a real GL would read: the bytes must be the caller's.
void CheckRead(const char* call, const void* data, size_t size) {
    // Null is legal for glTexImage2D, where it reserves storage without reading anything.
    if (data == nullptr || size == 0) return;
#if MVK_FUZZ_GL_CHECKS
    // Returns the address of the first poisoned byte in the range, or null when there is none, so
    // the message can name both the start of the read and the byte at fault.
    if (const void* bad = __asan_region_is_poisoned(const_cast<void*>(data), size)) {
        FuzzFailure("%s reads %zu bytes from %p, but %p is not the caller's memory", call, size, data, bad);
    }
#else
    (void)call;
#endif
}

size_t TypeSize(GLenum type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_5_5_5_1:
        case GL_UNSIGNED_SHORT_5_6_5:
            return 2;
        default:
            return 4;
    }
}

size_t ComponentCount(GLenum format) {
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        default:
            return 4;
    }
}

// Bytes of one pixel as GL unpacks it.
size_t PixelSize(GLenum format, GLenum type) {
    // With GL_UNSIGNED_BYTE each component takes a byte, so GL_RGB gives 3. The packed 16-bit
    // types hold the whole pixel in one value, so GL_RGB with GL_UNSIGNED_SHORT_5_6_5 gives 2
    // whatever the component count.
    return type == GL_UNSIGNED_BYTE ? ComponentCount(format) : TypeSize(type);
}

// The neutral answer of an entry point: zero or null for its return type, and a plain return for
// void.
template <class R>
R Nothing() {
    if constexpr (!std::is_void_v<R>) return R{};
}

void GetIntegerv(GLenum name, GLint* values) {
    switch (name) {
        case GL_MAX_TEXTURE_SIZE:
            values[0] = kMaxTextureSize;
            break;
        case GL_VIEWPORT:
            for (int i = 0; i < 4; ++i) values[i] = kViewport[i];
            break;
        default:
            values[0] = 0;
            break;
    }
}

const GLubyte* GetString(GLenum name) {
    const char* text = name == GL_EXTENSIONS ? gExtensions.c_str() : "fuzz";
    return reinterpret_cast<const GLubyte*>(text);
}

// Serves shaders and programs alike. Compile and link succeed, and other queries, such as the info
// log length, answer 0.
void GetObjectiv(GLuint, GLenum name, GLint* value) {
    *value = name == GL_COMPILE_STATUS || name == GL_LINK_STATUS ? GL_TRUE : 0;
}

void GenNames(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) names[i] = gNextName++;
}

void TexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum type,
                const void* pixels) {
    if (width <= 0 || height <= 0) return;
    const size_t row = static_cast<size_t>(width) * PixelSize(format, type);
    // Rows start at multiples of 4 bytes, but the last one is read without its padding. A 3 by 2
    // GL_RGB byte image has rows of 9 bytes and a stride of 12, so 12 + 9 = 21 bytes are checked,
    // not 24.
    const size_t stride = (row + kUnpackAlignment - 1) / kUnpackAlignment * kUnpackAlignment;
    CheckRead("glTexImage2D", pixels, stride * static_cast<size_t>(height - 1) + row);
}

void CompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size, const void* data) {
    if (size > 0) CheckRead("glCompressedTexImage2D", data, static_cast<size_t>(size));
}

void BindBuffer(GLenum target, GLuint buffer) {
    if (target == GL_ARRAY_BUFFER) gArrayBuffer = buffer;
}

void EnableVertexAttribArray(GLuint index) {
    if (index < kMaxAttributes) gAttributes[index].enabled = true;
}

void DisableVertexAttribArray(GLuint index) {
    if (index < kMaxAttributes) gAttributes[index].enabled = false;
}

void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean, GLsizei stride, const void* pointer) {
    if (index >= kMaxAttributes) return;
    // The buffer bound now is stored with the pointer, as in GL: binding another one later does
    // not change this attribute. The enabled flag is carried over because it is set by separate
    // calls.
    gAttributes[index] = {gAttributes[index].enabled, size, type, stride, pointer, gArrayBuffer};
}

void DrawArrays(GLenum, GLint first, GLsizei count) {
    if (first < 0 || count <= 0) return;
    for (const sAttribute& attribute : gAttributes) {
        // With a buffer object the pointer is an offset into it, so there is no client memory to
        // check.
        if (!attribute.enabled || attribute.buffer != 0 || attribute.pointer == nullptr) continue;
        const size_t element = static_cast<size_t>(attribute.size) * TypeSize(attribute.type);
        // A stride of 0 means tightly packed elements.
        const size_t stride = attribute.stride != 0 ? static_cast<size_t>(attribute.stride) : element;
        const auto* start = static_cast<const uint8_t*>(attribute.pointer) + stride * static_cast<size_t>(first);
        // The last vertex is read only up to the end of its element. Three floats with stride 20,
        // first 2 and count 4 start 40 bytes in and cover 20 * 3 + 12 = 72 bytes.
        CheckRead("glDrawArrays", start, stride * static_cast<size_t>(count - 1) + element);
    }
}

template <size_t tComponents>
void UniformFloats(GLint, GLsizei count, const GLfloat* values) {
    if (count > 0) CheckRead("glUniform", values, sizeof(GLfloat) * tComponents * static_cast<size_t>(count));
}

// tComponents counts the floats of a whole matrix, 9 for 3x3 and 16 for 4x4.
template <size_t tComponents>
void UniformMatrix(GLint location, GLsizei count, GLboolean, const GLfloat* values) {
    UniformFloats<tComponents>(location, count, values);
}

sGlDispatch MakeTable() {
    sGlDispatch table{};
// The call inside decltype is never evaluated; it only yields the return type. The lambda captures
// nothing, so it converts to the function pointer type of whichever entry it is assigned to.
#define MVK_FUZZ_GL_NOTHING(fn) \
    table.fn = [](auto... args) { return Nothing<decltype(::fn(args...))>(); };
    MVK_GL_DISPATCH_FUNCTIONS(MVK_FUZZ_GL_NOTHING)
#undef MVK_FUZZ_GL_NOTHING
    table.glGetIntegerv = GetIntegerv;
    // These assignments must follow the macro expansion above, which would otherwise overwrite
    // them.
    table.glGetString = GetString;
    table.glGetShaderiv = GetObjectiv;
    table.glGetProgramiv = GetObjectiv;
    table.glCreateShader = [](GLenum) { return gNextName++; };
    table.glCreateProgram = [] { return gNextName++; };
    table.glGenFramebuffers = GenNames;
    table.glGenRenderbuffers = GenNames;
    table.glCheckFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_COMPLETE; };
    table.glTexImage2D = TexImage2D;
    table.glCompressedTexImage2D = CompressedTexImage2D;
    table.glBindBuffer = BindBuffer;
    table.glEnableVertexAttribArray = EnableVertexAttribArray;
    table.glDisableVertexAttribArray = DisableVertexAttribArray;
    table.glVertexAttribPointer = VertexAttribPointer;
    table.glDrawArrays = DrawArrays;
    table.glUniform3fv = UniformFloats<3>;
    table.glUniform4fv = UniformFloats<4>;
    table.glUniformMatrix3fv = UniformMatrix<9>;
    table.glUniformMatrix4fv = UniformMatrix<16>;
    return table;
}

const sGlDispatch& FuzzTable() {
    static const sGlDispatch table = MakeTable();
    return table;
}

}  // namespace

// mScope is initialised before the body runs, so SetExtensions already reaches GL through this
// table.
cFuzzGl::cFuzzGl(std::string extensions) : mScope(FuzzTable()) { SetExtensions(std::move(extensions)); }

// Forgets the recorded client pointers, whose memory may be gone by the time a later cFuzzGl
// draws.
cFuzzGl::~cFuzzGl() { gAttributes = {}; }

void cFuzzGl::SetExtensions(std::string extensions) {
    gExtensions = std::move(extensions);
    // The new string must be stored first, since initialisation is what reads it.
    GetGlInterface().Init();
}
