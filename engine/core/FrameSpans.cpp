/*
 * Passes each span mark to the one registered observer, or drops it when none is set.
 */
#include "engine/core/FrameSpans.h"

namespace {

FrameSpanObserver gSpanObserver = nullptr;

}  // namespace

void SetFrameSpanObserver(FrameSpanObserver observer) { gSpanObserver = observer; }

void NoteSpan(eFrameSpan span, bool begins) {
    if (gSpanObserver != nullptr) gSpanObserver(span, begins);
}
