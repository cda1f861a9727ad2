/*
 * Runs worker threads on cHostThread and wraps the mutexes and semaphores they share. Each worker
 * has two records: the caller's IOSWorkerThread, with the flags, and an IOSThreadData that the
 * thread finds through a thread-specific key. Stopping is cooperative: StopWorkerThread sets a
 * flag that the worker's own loop polls. InitMainThreadData has to run on the main thread before
 * IsMainThread can answer true there.
 */
#include "platform/base/Threads.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <memory>
#include <optional>

struct IOSWorkerThread {
    IOSThreadData* data = nullptr;  // owned by the thread once it runs
    std::optional<cHostThread> thread;
    std::atomic<uint8_t> finished{0};
    std::atomic<uint8_t> running{0};
    std::atomic<bool> stopRequested{false};
};

struct IOSSemaphore {
    IOSSemaphore() { sem_init(&semaphore, 0, 0); }
    ~IOSSemaphore() { sem_destroy(&semaphore); }
    IOSSemaphore(const IOSSemaphore&) = delete;
    IOSSemaphore& operator=(const IOSSemaphore&) = delete;

    sem_t semaphore{};
    std::atomic<int32_t> count{0};
};

namespace {

// The static's initializer runs once even when threads race here, so all share one key. Destroy is
// its destructor and frees a thread's record when that thread exits.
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

void RunWorker(void* argument) {
    auto* worker = static_cast<IOSWorkerThread*>(argument);
    IOSThreadData* data = worker->data;
    pthread_setspecific(ThreadKey(), data);
    worker->running.store(1);
    data->entry(data->argument);
    // Finished is set before running is cleared, so a poller that saw the worker running and then
    // sees it stopped also finds it finished.
    worker->finished.store(1);
    worker->running.store(0);
}

}  // namespace

void IOSThreadData::Destroy(void* record) { delete static_cast<IOSThreadData*>(record); }

void InitMainThreadData() {
    const pthread_key_t key = ThreadKey();
    if (pthread_getspecific(key) == nullptr) {
        pthread_setspecific(key, new IOSThreadData{});
    }
}

// The record comes back even when the thread did not start; both state flags then stay 0, and the
// caller still frees it with StopWorkerThread.
IOSWorkerThread* StartWorkerThread(void (*entry)(void*), void* argument, const char* name,
                                   int priorityClass) {
    auto worker = std::make_unique<IOSWorkerThread>();
    worker->data = new IOSThreadData{entry, argument, &worker->stopRequested};

    worker->thread.emplace(&RunWorker, worker.get(), name, priorityClass);
    if (!worker->thread->IsStarted()) {
        delete worker->data;  // no thread will take it over
        worker->data = nullptr;
    }
    return worker.release();
}

void StopWorkerThread(IOSWorkerThread* worker, IOSSemaphore* wake) {
    // Set before the signal, so a worker woken by it already finds the request.
    worker->stopRequested.store(true);
    if (wake != nullptr) {
        IOSSemaphoreSignal(wake);
    }
    // Joining before freeing: the thread still reads its record's flags.
    worker->thread.reset();
    delete worker;
}

bool IsWorkerStopRequested() {
    const IOSThreadData* data = CurrentThreadData();
    // False for a thread without a record and for the main thread, whose flag pointer is null.
    return data != nullptr && data->stopRequested != nullptr && data->stopRequested->load();
}

int WorkerThreadPriority(const IOSWorkerThread* worker) { return worker->thread->Priority(); }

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
    // Counted before the post: a waiter released at once subtracts from a count that already
    // includes its signal, so it never dips below 0.
    semaphore->count.fetch_add(1);
    sem_post(&semaphore->semaphore);
}

void IOSSemaphoreWait(IOSSemaphore* semaphore) {
    // A signal handler can interrupt the wait with EINTR before anything was consumed, so it
    // starts again.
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
