// The load hook of HideHomeIndicator, run as the shared library is loaded
// (its objects are all linked in). It sits alone in this file so that a
// program linking the internal static libraries, a test among them, runs it
// only by calling it.

#include "services/gameservices/HideHomeIndicator.h"

namespace {

[[maybe_unused]] const bool gHideHomeIndicatorLoaded = (HideHomeIndicator::load(), true);

}  // namespace
