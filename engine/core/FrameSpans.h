#pragma once
// Parts of a frame step that a profiler wants apart from the step they run
// in: each task holder's step (a ped's or a vehicle's tasks) and each
// player's population spawner update, both inside the entity processes. The
// game marks where each begins and ends; with no observer set a mark is one
// test of a pointer. The steps themselves are named by the game's step
// observer (Game.h).
//
// Main thread only.

#include <cstdint>

enum class eFrameSpan : uint8_t { kTasks, kPopulation };

// Called at each mark: begins true where the span starts, false where it
// ends. Spans nest (a task may step another holder's tasks).
using FrameSpanObserver = void (*)(eFrameSpan span, bool begins);
// Null stops watching.
void SetFrameSpanObserver(FrameSpanObserver observer);

void NoteSpan(eFrameSpan span, bool begins);

// Marks the span over a scope.
class cFrameSpanScope {
public:
    explicit cFrameSpanScope(eFrameSpan span) : mSpan(span) { NoteSpan(mSpan, true); }
    ~cFrameSpanScope() { NoteSpan(mSpan, false); }
    cFrameSpanScope(const cFrameSpanScope&) = delete;
    cFrameSpanScope& operator=(const cFrameSpanScope&) = delete;

private:
    eFrameSpan mSpan;
};
