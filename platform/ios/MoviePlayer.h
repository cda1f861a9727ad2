#pragma once
// The full-screen movie player's face to the frame loop, the view and the
// application delegate. Movies come later; until then nothing plays.

#include <cstdint>

enum : int32_t {
    kMovieStateIdle = 0,
    kMovieStatePlaying = 2,
};

// True while a movie covers the view; the view then keeps its framebuffer
// through layout passes.
bool IsMovieShowing();
int32_t GetMovieState();
// A touch that began while a movie plays.
void MovieTouch();
// While the movie-finished callback is armed, the frame checks on the movie.
bool IsMovieDoneCallbackArmed();
void MovieCheck();
