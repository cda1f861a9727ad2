/*
 * Builds an off-screen OpenGL ES 2 drawable on a shared EGL display and draws into a framebuffer
 * object instead of a window. Create runs two steps in a fixed order, context first and
 * framebuffer second, and each reports failure as a non-empty string that ends up in the caller's
 * error. The EGL display is counted across surfaces under a mutex, so each successful Acquire must
 * be matched by one Release. Presenting and capturing make this surface's context current first
 * and leave it current, while the destructor puts back another context that was current before it.
 */
#include "platform/host/HeadlessGlSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <mutex>
#include <string_view>

namespace {

// Four hex digits are a minimum, not a limit: a 32-bit code needs at most "0x", eight digits and
// the terminator, 11 bytes of the 16. Code 12289 with the text "no display" gives "no display
// (0x3001)".
std::string HexText(std::string_view what, uint32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", code);
    return std::string(what) + " (" + buffer + ")";
}

// eglGetError clears the code it returns, so this must run straight after the failing EGL call,
// before another one replaces the code.
std::string EglFailure(std::string_view what) {
    return HexText(what, static_cast<uint32_t>(eglGetError()));
}

// Compares whole space-separated names, because a plain substring search would also accept a
// longer name that merely begins with the wanted one. In "GL_abc_d GL_abc" the name "GL_abc"
// matches only at the second entry. A null list, which EGL and GL return when a query fails,
// counts as having no extensions.
bool HasExtension(const char* list, std::string_view name) {
    if (list == nullptr) {
        return false;
    }
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        // Steps past the name and its space; a trailing space leaves rest empty, which ends the
        // loop.
        rest.remove_prefix(end + 1);
    }
    return false;
}

// The surfaceless platform hands every caller the same EGLDisplay, and
// eglTerminate on it would pull the context out from under any other live
// surface, so the display is terminated only when its last user goes.
class cSurfacelessDisplay {
public:
    // The user count goes up only after every step has succeeded, so a caller that gets
    // EGL_NO_DISPLAY holds no share and must not call Release.
    static EGLDisplay Acquire(std::string& error) {
        std::lock_guard lock(Mutex());
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Querying with EGL_NO_DISPLAY asks for the client extensions, which are known before a
        // display exists.
        if (getPlatformDisplay == nullptr ||
            !HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                          "EGL_MESA_platform_surfaceless")) {
            error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
            return EGL_NO_DISPLAY;
        }
        EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            error = EglFailure("no surfaceless EGL display");
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0;
        EGLint minor = 0;
        // Initialising a display that is already initialised succeeds without disturbing it, so
        // second and later users pass through here too.
        if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
            error = EglFailure("eglInitialize failed on the surfaceless display");
            return EGL_NO_DISPLAY;
        }
        // Runs on each step from zero users to one, once eglInitialize has succeeded, so that the
        // driver is pinned before the matching eglTerminate can unload it.
        if (++Users() == 1) {
            KeepGlDriverLoaded();
        }
        return display;
    }

    // Callers must have destroyed their own context already, since the last release terminates the
    // display. With two surfaces alive the first call only lowers the count from 2 to 1.
    static void Release(EGLDisplay display) {
        std::lock_guard lock(Mutex());
        if (--Users() == 0) {
            eglTerminate(display);
            eglReleaseThread();
        }
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    // Read and changed only while Mutex() is held; the int itself is not atomic.
    static int& Users() {
        static int users = 0;
        return users;
    }
};

// A status without a name here, including the 0 that glCheckFramebufferStatus returns on an error,
// still reaches the message as a number, because the caller passes it through HexText.
std::string FramebufferStatusText(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
            return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
        case GL_FRAMEBUFFER_UNSUPPORTED:
            return "GL_FRAMEBUFFER_UNSUPPORTED";
        default:
            return "unknown status";
    }
}

}  // namespace

cHeadlessGlSurface::cHeadlessGlSurface(int32_t width, int32_t height)
    : mWidth(width), mHeight(height) {}

// An empty error string means success at each step. When a step fails, returning null destroys the
// half-built surface, and its destructor releases whatever had been acquired by then.
std::unique_ptr<cHeadlessGlSurface> cHeadlessGlSurface::Create(int32_t width, int32_t height,
                                                               std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "surface size " + std::to_string(width) + "x" + std::to_string(height) +
                " is not positive";
        return nullptr;
    }
    std::unique_ptr<cHeadlessGlSurface> surface(new cHeadlessGlSurface(width, height));
    error = surface->CreateContext();
    if (error.empty()) {
        // Needs the context that CreateContext has just made current, as it consists of GL calls.
        error = surface->CreateFramebuffer();
    }
    if (!error.empty()) {
        return nullptr;
    }
    return surface;
}

std::string cHeadlessGlSurface::CreateContext() {
    std::string error;
    mDisplay = cSurfacelessDisplay::Acquire(error);
    // mDisplay stays null here, which tells the destructor that there is no display share to give
    // back.
    if (mDisplay == EGL_NO_DISPLAY) {
        return error;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        return EglFailure("EGL cannot bind the OpenGL ES API");
    }
    // Surfaceless configs carry no window bit, so the surface type must not
    // default to EGL_WINDOW_BIT.
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE,    EGL_DONT_CARE,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (eglChooseConfig(mDisplay, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount == 0) {
        return "no EGL config renders OpenGL ES 2";
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (mContext == EGL_NO_CONTEXT) {
        mContext = nullptr;
        return EglFailure("cannot create an OpenGL ES 2 context");
    }
    if (!MakeCurrent()) {
        return EglFailure("cannot make the OpenGL ES 2 context current without a surface");
    }
    return {};
}

// Expects the surface's context to be current. On success the framebuffer and the colour
// renderbuffer stay bound, ready for drawing.
std::string cHeadlessGlSurface::CreateFramebuffer() {
    // Starting from 0 means that a query which writes nothing rejects the size instead of
    // comparing with garbage. With a limit of 8192, a 10000x100 surface is refused for its width
    // alone.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (mWidth > maxSize || mHeight > maxSize) {
        return "surface size " + std::to_string(mWidth) + "x" + std::to_string(mHeight) +
               " exceeds the largest renderbuffer side " + std::to_string(maxSize);
    }

    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);

    glGenRenderbuffers(1, &mColorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, mWidth, mHeight);

    // The view's depth buffer is packed depth-stencil attached for depth
    // only; keep that where the driver has it.
    const bool packed = HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                                     "GL_OES_packed_depth_stencil");
    glGenRenderbuffers(1, &mDepthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, packed ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16,
                          mWidth, mHeight);

    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              mColorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              mDepthRenderbuffer);
    // Allocating the depth storage moved the renderbuffer binding; this leaves the colour buffer
    // bound.
    glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return HexText("framebuffer incomplete: " + FramebufferStatusText(status), status);
    }
    // Picks up an error recorded by the calls above, which do not report failure themselves.
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        return HexText("GL error while creating the framebuffer", glError);
    }
    // A context first made current without a surface starts with an empty viewport and scissor
    // box, so both must be given the full size or nothing would be drawn.
    glViewport(0, 0, mWidth, mHeight);
    glScissor(0, 0, mWidth, mHeight);
    return {};
}

// Also cleans up after a failed Create: a null display means nothing was acquired, and a null
// context means only the display share is held.
cHeadlessGlSurface::~cHeadlessGlSurface() {
    if (mDisplay == nullptr) {
        return;
    }
    if (mContext != nullptr) {
        // GL names can only be deleted with their context current; whatever
        // context the thread had before is put back afterwards.
        const EGLContext previous = eglGetCurrentContext();
        // Names still 0, because CreateFramebuffer stopped early, are silently ignored by the
        // delete calls.
        if (MakeCurrent()) {
            glDeleteFramebuffers(1, &mFramebuffer);
            glDeleteRenderbuffers(1, &mColorRenderbuffer);
            glDeleteRenderbuffers(1, &mDepthRenderbuffer);
        }
        if (previous != EGL_NO_CONTEXT && previous != mContext) {
            eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
        } else {
            // A context that is still current is only marked for deletion, so it is detached
            // before eglDestroyContext.
            eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(mDisplay, mContext);
    }
    // Comes last, since it may terminate the display that the calls above use.
    cSurfacelessDisplay::Release(mDisplay);
}

bool cHeadlessGlSurface::MakeCurrent() const {
    return eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext) == EGL_TRUE;
}

std::vector<uint8_t> cHeadlessGlSurface::ReadPixels() const {
    std::vector<uint8_t> rgba;
    if (!CaptureRgba(rgba)) return {};
    return rgba;
}

// Reads this surface's own framebuffer by name, whichever one is bound. If the context cannot be
// made current, the read is skipped and rgba is left untouched.
bool cHeadlessGlSurface::CaptureRgba(std::vector<uint8_t>& rgba) const {
    return MakeCurrent() && ReadFramebufferRgba(mFramebuffer, mWidth, mHeight, rgba);
}

// There is no back buffer to swap, so flushing hands the pending commands to the driver without
// waiting for them to finish.
bool cHeadlessGlSurface::Present() {
    if (!MakeCurrent()) return false;
    glFlush();
    return true;
}
