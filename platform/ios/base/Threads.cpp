/*
 * Starts and stops worker threads and wraps mutexes and counting semaphores over pthreads. Each
 * started thread has two objects: a record in thread-specific storage, freed when the thread
 * exits, and a worker object held by the creator, which carries the flags both sides read.
 * StartWorkerThread builds both, RunWorker installs the record and runs the entry, and
 * StopWorkerThread raises the stop flag, joins and frees the worker. The main thread gets a record
 * without an entry from InitMainThreadData, and IsMainThread depends on that call having been made
 * there.
 */
#include "platform/ios/base/Threads.h"

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#include <cerrno>
#include <cstring>
#include <memory>

struct IOSWorkerThread {
    IOSWorkerThread() { pthread_attr_init(&attributes); }
    ~IOSWorkerThread() { pthread_attr_destroy(&attributes); }
    IOSWorkerThread(const IOSWorkerThread&) = delete;
    IOSWorkerThread& operator=(const IOSWorkerThread&) = delete;

    IOSThreadData* data = nullptr;  // owned by the thread once it runs
    pthread_t handle{};
    pthread_attr_t attributes{};
    std::atomic<uint8_t> finished{0};
    std::atomic<uint8_t> running{0};
    // The thread's record holds a pointer to this flag, so the worker object has to outlive the
    // thread.
    std::atomic<bool> stopRequested{false};
    int priority = 0;
    // Tells whether handle names a real thread; joining it otherwise is not allowed.
    bool created = false;
};

struct IOSSemaphore {
    IOSSemaphore() { sem_init(&semaphore, 0, 0); }
    ~IOSSemaphore() { sem_destroy(&semaphore); }
    IOSSemaphore(const IOSSemaphore&) = delete;
    IOSSemaphore& operator=(const IOSSemaphore&) = delete;

    sem_t semaphore{};
    // A readable copy of the semaphore's value. It can run ahead of the real value for a moment
    // but does not fall behind it.
    std::atomic<int32_t> count{0};
};

namespace {

// The static initializer runs once even when several threads arrive together, so they all share
// one key. Destroy is the key's destructor: pthreads calls it at thread exit for a non-null
// record.
pthread_key_t ThreadKey() {
    static const pthread_key_t key = [] {
        pthread_key_t created{};
        pthread_key_create(&created, &IOSThreadData::Destroy);
        return created;
    }();
    return key;
}

const IOSThreadData* CurrentThreadData() {
    return static_cast<const IOSThreadData*>(pthread_getspecific(ThreadKey()));
}

void* RunWorker(void* argument) {
    auto* worker = static_cast<IOSWorkerThread*>(argument);
    IOSThreadData* data = worker->data;
    pthread_setspecific(ThreadKey(), data);
    // finished is set before running is cleared, so whoever sees running drop back to 0 after the
    // entry also finds finished set.
    worker->running.store(1);
    data->entry(data->argument);
    worker->finished.store(1);
    worker->running.store(0);
    return nullptr;
}

void SetThreadName(pthread_t handle, const char* name) {
    if (name == nullptr) {
        return;
    }
    // The kernel keeps at most 15 characters and refuses longer names.
    char shortName[16] = {};
    // Copying at most 15 characters into a zeroed array of 16 keeps the terminator, which strncpy
    // does not write when it cuts a name: one of 20 characters ends up as its first 15.
    std::strncpy(shortName, name, sizeof(shortName) - 1);
    pthread_setname_np(handle, shortName);
}

}  // namespace

void IOSThreadData::Destroy(void* record) { delete static_cast<IOSThreadData*>(record); }

// Has to run on the main thread, since it marks the calling thread. A second call finds the record
// and changes nothing.
void InitMainThreadData() {
    const pthread_key_t key = ThreadKey();
    if (pthread_getspecific(key) == nullptr) {
        pthread_setspecific(key, new IOSThreadData{});
    }
}

// Places a class within the range by integer division. For 1 to 99, normal gives 1 + 196 / 3 = 66
// and high gives 1 + 392 / 5 = 79. An unknown class gives no value, and StartWorkerThread then
// keeps the attributes' own priority.
std::optional<int> WorkerPriorityForClass(int priorityClass, int lowest, int highest) {
    switch (priorityClass) {
        case kThreadClassLowest:
            return lowest;
        case kThreadClassNormal:
            return lowest + (2 * (highest - lowest)) / 3;
        case kThreadClassHigh:
            return lowest + (4 * (highest - lowest)) / 5;
        case kThreadClassHighest:
            return highest;
        default:
            return std::nullopt;
    }
}

// Returns a worker even when the thread could not be created; created is then false, and
// StopWorkerThread still has to free it.
IOSWorkerThread* StartWorkerThread(void (*entry)(void*), void* argument, const char* name,
                                   int priorityClass) {
    auto worker = std::make_unique<IOSWorkerThread>();
    worker->data = new IOSThreadData{entry, argument, &worker->stopRequested};

    sched_param param{};
    pthread_attr_getschedparam(&worker->attributes, &param);
    if (const std::optional<int> priority = WorkerPriorityForClass(
            priorityClass, sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR))) {
        param.sched_priority = *priority;
    }
    // No policy is set, so the thread inherits its creator's scheduling and
    // needs no privileges. glibc refuses a priority the attributes' own
    // policy does not take; that is harmless for the same reason.
    pthread_attr_setschedparam(&worker->attributes, &param);
    // What WorkerThreadPriority reports is this computed number, not one read back from the
    // running thread.
    worker->priority = param.sched_priority;

    worker->created =
        pthread_create(&worker->handle, &worker->attributes, &RunWorker, worker.get()) == 0;
    if (worker->created) {
        SetThreadName(worker->handle, name);
    } else {
        delete worker->data;  // no thread will take it over
        worker->data = nullptr;
    }
    return worker.release();
}

// Frees the worker, so the pointer is dead afterwards. It must not be called from the worker's own
// thread, which would be joining itself.
void StopWorkerThread(IOSWorkerThread* worker, IOSSemaphore* wake) {
    // The flag goes up before the signal, so a worker woken by it already sees the request.
    worker->stopRequested.store(true);
    if (wake != nullptr) {
        IOSSemaphoreSignal(wake);
    }
    // Joining before freeing: the thread still reads its record's flags.
    if (worker->created) {
        pthread_join(worker->handle, nullptr);
    }
    delete worker;
}

// Asks about the calling thread. The main thread and threads not started here have no flag to read
// and get false.
bool IsWorkerStopRequested() {
    const IOSThreadData* data = CurrentThreadData();
    return data != nullptr && data->stopRequested != nullptr && data->stopRequested->load();
}

int WorkerThreadPriority(const IOSWorkerThread* worker) { return worker->priority; }

bool IsWorkerRunning(const IOSWorkerThread* worker) { return worker->running.load() != 0; }

bool IsWorkerFinished(const IOSWorkerThread* worker) { return worker->finished.load() != 0; }

bool IsMainThread() {
    const IOSThreadData* data = CurrentThreadData();
    return data != nullptr && data->entry == nullptr;
}

IOSMutex* IOSMutexCreate() { return new IOSMutex; }

void IOSMutexDestroy(IOSMutex* mutex) { delete mutex; }

void IOSMutexLock(IOSMutex* mutex) { mutex->mutex.lock(); }

void IOSMutexUnlock(IOSMutex* mutex) { mutex->mutex.unlock(); }

IOSSemaphore* IOSSemaphoreCreate() { return new IOSSemaphore; }

void IOSSemaphoreDestroy(IOSSemaphore* semaphore) { delete semaphore; }

void IOSSemaphoreSignal(IOSSemaphore* semaphore) {
    // Counting before posting matters: a waiter released by the post could otherwise subtract
    // first and make the count negative for a moment.
    semaphore->count.fetch_add(1);
    sem_post(&semaphore->semaphore);
}

void IOSSemaphoreWait(IOSSemaphore* semaphore) {
    // A signal handler can interrupt the wait without a post having arrived, so that case waits
    // again.
    while (sem_wait(&semaphore->semaphore) != 0 && errno == EINTR) {
    }
    semaphore->count.fetch_sub(1);
}

bool IOSSemaphoreTryWait(IOSSemaphore* semaphore) {
    if (sem_trywait(&semaphore->semaphore) != 0) {
        return false;
    }
    semaphore->count.fetch_sub(1);
    return true;
}

int32_t IOSSemaphoreCount(const IOSSemaphore* semaphore) { return semaphore->count.load(); }
