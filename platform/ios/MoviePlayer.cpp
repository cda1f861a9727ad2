/*
 * Fixed answers: no movie showing, state idle, no callback armed.
 */
#include "platform/ios/MoviePlayer.h"

bool IsMovieShowing() { return false; }

int32_t GetMovieState() { return kMovieStateIdle; }

void MovieTouch() {}

bool IsMovieDoneCallbackArmed() { return false; }

void MovieCheck() {}
