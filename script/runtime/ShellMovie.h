#pragma once
// What scripts ask of the shell's movie player: a movie in a frame of the
// screen, and the one callback the shell calls from its frame step once the
// movie it waits for is over (played to its end, skipped, or not found, in
// which case it comes in the next frame). The shell answers once the game is
// wired; without it no movie plays and no callback is kept.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

class iShellMovie {
public:
    virtual ~iShellMovie() = default;
    // Width 0 is the whole screen.
    virtual void PlayMovie(const char* /*name*/, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/,
                           bool /*skippable*/, bool /*loops*/, float /*volume*/) {}
    // Replaces the handle the shell keeps; an empty one disarms it.
    virtual void SetCallback(const sCallbackHandle& /*handle*/) {}
};

inline iShellMovie& ShellMovie() { return cSeam<iShellMovie>::Get(); }
