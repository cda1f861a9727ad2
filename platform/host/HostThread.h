#pragma once
// A named, joinable thread whose attributes carry the round-robin priority
// of its class: the primitive under the engine's worker threads and under
// the media decoder's own thread.

#include <pthread.h>

#include <optional>

enum : int {
    kThreadClassLowest = 0,
    kThreadClassNormal = 1,
    kThreadClassHigh = 2,
    kThreadClassHighest = 3,
};

// Scheduling priority stored in the thread's attributes for a class, given
// the round-robin policy's lowest and highest priority; none keeps the default.
std::optional<int> WorkerPriorityForClass(int priorityClass, int lowest, int highest);

class cHostThread {
public:
    // Starts entry(argument) and names the thread; a class outside 0..3
    // keeps the attributes' default priority.
    cHostThread(void (*entry)(void*), void* argument, const char* name, int priorityClass);
    // Joins the thread, if it started.
    ~cHostThread();
    cHostThread(const cHostThread&) = delete;
    cHostThread& operator=(const cHostThread&) = delete;

    // False when the system refused the thread: entry never runs.
    bool IsStarted() const { return mStarted; }
    // The priority the thread was started with.
    int Priority() const { return mPriority; }

private:
    static void* Run(void* thread);

    void (*mEntry)(void*);
    void* mArgument;
    pthread_t mHandle{};
    pthread_attr_t mAttributes{};
    int mPriority = 0;
    bool mStarted = false;
};
