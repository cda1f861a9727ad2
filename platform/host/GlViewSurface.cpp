/*
 * Reads a framebuffer back as top-down RGBA bytes while leaving the caller's binding and pack
 * alignment as they were, describes the current GL context, and pins loaded driver modules in
 * memory. The functions share no state, but the first two need a current context.
 */
#include "platform/host/GlViewSurface.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

bool ReadFramebufferRgba(uint32_t framebuffer, int32_t width, int32_t height,
                         std::vector<uint8_t>& rgba) {
    // Sizes below 1 leave rgba untouched, unlike a failed read, which clears it. The check also
    // keeps rows - 1 below from wrapping.
    if (width <= 0 || height <= 0) return false;
    // An error flag still set belongs to a call made before this one (the
    // game's own drawing); left there, it would read as this read's failure.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previousFramebuffer = 0;
    GLint previousAlignment = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed tightly to match rowBytes: under an alignment of 8, a 3-pixel row of 12
    // bytes would be padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const auto rows = static_cast<size_t>(height);
    rgba.resize(rowBytes * rows);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const bool failed = glGetError() != GL_NO_ERROR;

    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (failed) {
        rgba.clear();
        return false;
    }

    // GL's row 0 is the bottom one.
    for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        // Rows swap in pairs from the outside in; of three rows, 0 and 2 change places and 1
        // stays.
        std::swap_ranges(rgba.begin() + static_cast<ptrdiff_t>(top * rowBytes),
                         rgba.begin() + static_cast<ptrdiff_t>((top + 1) * rowBytes),
                         rgba.begin() + static_cast<ptrdiff_t>(bottom * rowBytes));
    }
    return true;
}

std::string GlContextDescription() {
    const auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void*) {
            const std::string_view name(module->dlpi_name);
            // RTLD_NOLOAD only finds modules already in memory, so a driver loaded later needs
            // another call.
            if (name.ends_with("_dri.so")) {
                // Never closed: RTLD_NODELETE pins the module for good.
                dlopen(module->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero keeps the walk going, so further matching modules are pinned too.
            return 0;
        },
        nullptr);
}
