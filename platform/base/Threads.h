#pragma once
// Threads, recursive mutexes and counting semaphores the engine is written
// against.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/host/HostThread.h"

// Per-thread record, held under one process-wide thread-specific key. The
// main thread's record is all zeros; a worker's holds its entry function,
// so the first word tells the two apart.
struct IOSThreadData {
    void (*entry)(void*) = nullptr;
    void* argument = nullptr;
    // Stop flag of the worker record that owns this thread; null on the main
    // thread. The worker record outlives its thread, so the pointer stays valid.
    const std::atomic<bool>* stopRequested = nullptr;

    static void Destroy(void* record);
};

struct IOSWorkerThread;  // returned by StartWorkerThread, owned by the caller
struct IOSSemaphore;

// A recursive mutex: the thread that holds it may take it again.
struct IOSMutex {
    std::recursive_mutex mutex;
};

// Creates the thread-specific key (once) and gives the calling thread a
// zeroed record, which makes it the main thread.
void InitMainThreadData();

// Starts a thread that runs entry(argument) and names it. A worker whose
// entry loops must poll IsWorkerStopRequested() after each wake.
IOSWorkerThread* StartWorkerThread(void (*entry)(void*), void* argument, const char* name,
                                   int priorityClass);
// Asks the worker to stop, signals wake (if given) so a worker blocked on
// it sees the request, joins the thread and frees the record.
void StopWorkerThread(IOSWorkerThread* worker, IOSSemaphore* wake = nullptr);
// True inside a worker once StopWorkerThread has been called for it.
bool IsWorkerStopRequested();
// The priority the worker was started with: its class's priority, or the
// attributes' default for a class outside 0..3.
int WorkerThreadPriority(const IOSWorkerThread* worker);
bool IsWorkerRunning(const IOSWorkerThread* worker);
bool IsWorkerFinished(const IOSWorkerThread* worker);

// True on the thread that called InitMainThreadData; false on workers and
// on threads that have no record.
bool IsMainThread();

IOSMutex* IOSMutexCreate();
void IOSMutexDestroy(IOSMutex* mutex);
void IOSMutexLock(IOSMutex* mutex);
void IOSMutexUnlock(IOSMutex* mutex);

IOSSemaphore* IOSSemaphoreCreate();
void IOSSemaphoreDestroy(IOSSemaphore* semaphore);
void IOSSemaphoreSignal(IOSSemaphore* semaphore);
void IOSSemaphoreWait(IOSSemaphore* semaphore);
bool IOSSemaphoreTryWait(IOSSemaphore* semaphore);
// Signals not yet consumed by a wait.
int32_t IOSSemaphoreCount(const IOSSemaphore* semaphore);
