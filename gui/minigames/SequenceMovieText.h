#pragma once
// What the cut-scene screen asks of the platform's movie view, which lives
// above it: subtitles go to the movie while one plays. Without the shell
// wired no movie plays.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iSequenceMovieText {
public:
    virtual ~iSequenceMovieText() = default;

    virtual bool IsMoviePlaying() { return false; }
    // length counts the terminator.
    virtual void QueueMovieText(const uint16_t* /*text*/, int32_t /*length*/, bool /*isSubtitle*/,
                                bool /*display*/) {}
    virtual void SetMovieTextFont(const char* /*name*/, int32_t /*size*/) {}
    virtual void SetMovieAspectFit(bool /*aspect*/) {}
};

inline iSequenceMovieText& SequenceMovieText() { return cSeam<iSequenceMovieText>::Get(); }
