#pragma once
// A GL without a GPU for the fuzz targets: every entry point of the
// renderer's dispatch table answers as a working context would (shaders
// compile, framebuffers are complete, the maximum texture size is 2048),
// draws nothing, and checks the memory that a real GL would read: pixel
// data of uploads, client-side vertex arrays of draws and uniform arrays.
// A read outside the caller's memory is reported like a sanitizer finding.
// The check needs AddressSanitizer; without it the calls only answer.

#include <string>

#include "engine/renderer/GlDispatch.h"

class cFuzzGl {
public:
    // extensions is what GL_EXTENSIONS answers, which decides the texture
    // compressions the GL interface takes as supported. Puts the table in
    // force and initialises the GL interface over it.
    explicit cFuzzGl(std::string extensions = {});
    ~cFuzzGl();
    cFuzzGl(const cFuzzGl&) = delete;
    cFuzzGl& operator=(const cFuzzGl&) = delete;

    // Answers another extension string and initialises the GL interface
    // again.
    void SetExtensions(std::string extensions);

    // Every compression the GL interface knows.
    static constexpr const char* kAllCompressions =
        "GL_IMG_texture_compression_pvrtc GL_EXT_texture_compression_dxt1 "
        "GL_EXT_texture_compression_s3tc GL_AMD_compressed_ATC_texture";

private:
    cGlDispatchScope mScope;
};
