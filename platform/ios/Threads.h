#pragma once
// Threads, recursive mutexes and counting semaphores the engine is written
// against.

#include <atomic>
#include <cstdint>

// Per-thread record, held under one process-wide thread-specific key. The
// main thread's record is all zeros; a worker's holds its entry function,
// so the first word tells the two apart.
struct IOSThreadData {
    void (*entry)(void*) = nullptr;
    void* argument = nullptr;
    uintptr_t reserved = 0;

    static void Destroy(void* record);
};

struct IOSWorkerThread;  // returned by StartWorkerThread, owned by the caller
struct IOSMutex;
struct IOSSemaphore;

enum : int {
    kThreadClassLowest = 0,
    kThreadClassNormal = 1,
    kThreadClassHigh = 2,
    kThreadClassHighest = 3,
};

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
// Scheduling priority stored in the worker's attributes for a class, given
// the round-robin policy's lowest and highest priority; -1 keeps the default.
int WorkerPriorityForClass(int priorityClass, int lowest, int highest);
int WorkerThreadPriority(const IOSWorkerThread* worker);
bool IsWorkerRunning(const IOSWorkerThread* worker);
bool IsWorkerFinished(const IOSWorkerThread* worker);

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
int32_t IOSSemaphoreCount(const IOSSemaphore* semaphore);
