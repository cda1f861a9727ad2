/*
 * Keeps the shell's view size, framebuffer names, audio handles and idle-timer flags in one
 * record, which setters fill and getters read back. Dropping or restoring the audio context also
 * calls OpenAL; the other setters just store values. Game threads and semaphores are thin layers
 * over the worker-thread primitives, with a count raised at each successful start and lowered
 * after each stop. The idle-timer request depends on the audio state: it is accepted only while a
 * context is recorded as current.
 */
#include "platform/base/EnginePlatform.h"

#include <AL/alc.h>

#include <atomic>
#include <ctime>
#include <memory>

namespace {

constexpr uint32_t kNoViewWidth = 1024;
constexpr uint32_t kNoViewHeight = 768;

// Shell state the view controller and application delegate own; main
// thread only.
struct sShellState {
    // Decides whether the two sizes below are used. ClearView resets only this flag, so the old
    // numbers stay but are no longer reported.
    bool hasView = false;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    bool phoneIdiom = true;
    uint32_t defaultFramebuffer = 0;
    uint32_t defaultColorRenderbuffer = 0;
    void* gameALDevice = nullptr;
    // Kept while currentALContext is null, so that RestoreCurrentALContext still knows which
    // context to bring back.
    void* gameALContext = nullptr;
    void* currentALContext = nullptr;
    // True means the game wants the idle timer disabled, since this value is copied unchanged into
    // applicationIdleTimerDisabled.
    bool idleTimerWanted = true;
    bool applicationIdleTimerDisabled = false;
};

sShellState& Shell() {
    static sShellState state;
    return state;
}

// Game threads are started and destroyed on the main thread; the count is
// atomic only so that a worker may read it.
std::atomic<int32_t> gRunningGameThreads{0};

// Carries the entry and its argument through the single pointer a worker thread receives. It is
// allocated in CreateGameThread and freed by the new thread.
struct GameThread {
    void (*entry)(void*);
    void* userData;
};

void RunGameThread(void* record) {
    // Takes ownership on the new thread, so the record lives until the entry has returned.
    const std::unique_ptr<GameThread> thread(static_cast<GameThread*>(record));
    thread->entry(thread->userData);
}

int ThreadClassForKind(int kind) {
    switch (kind) {
        case kGameThreadHigh:
            return kThreadClassHigh;
        case kGameThreadLowest:
            return kThreadClassLowest;
        default:
            return kThreadClassNormal;
    }
}

}  // namespace

uint32_t GetScreenWidth() { return Shell().hasView ? Shell().screenWidth : kNoViewWidth; }

uint32_t GetScreenHeight() { return Shell().hasView ? Shell().screenHeight : kNoViewHeight; }

int32_t VirtualWidthOf(uint32_t width, uint32_t height) {
    constexpr int64_t kVirtualHeight = 768;
    // The 64-bit constant keeps the product from wrapping for large widths, and the division drops
    // the fraction. A 1136 x 640 view gives 872448 / 640 = 1363; the 1024 x 768 default gives
    // 1024.
    return static_cast<int32_t>(kVirtualHeight * width / (height == 0 ? 1 : height));
}

int32_t GetVirtualScreenWidth() { return VirtualWidthOf(GetScreenWidth(), GetScreenHeight()); }

void SetViewSize(uint32_t width, uint32_t height) {
    sShellState& shell = Shell();
    shell.hasView = true;
    shell.screenWidth = width;
    shell.screenHeight = height;
}

void ClearView() { Shell().hasView = false; }

int IsPhoneIdiom() { return Shell().phoneIdiom ? 1 : 0; }

void SetDeviceIdiom(eHostIdiom idiom) { Shell().phoneIdiom = idiom != eHostIdiom::Pad; }

uint32_t GetDefaultFramebuffer() { return Shell().defaultFramebuffer; }

uint32_t DefaultColorRenderbuffer() { return Shell().defaultColorRenderbuffer; }

void SetDefaultFramebuffer(uint32_t framebuffer, uint32_t colorRenderbuffer) {
    Shell().defaultFramebuffer = framebuffer;
    Shell().defaultColorRenderbuffer = colorRenderbuffer;
}

void GetLocalDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, where localtime would use one shared by all threads. Years
    // count from 1900 and months from 0, hence the additions below.
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

IOSWorkerThread* CreateGameThread(void (*entry)(void*), void* userData, uint32_t /*stackSize*/,
                                  int kind, const char* name) {
    IOSWorkerThread* thread =
        StartWorkerThread(&RunGameThread, new GameThread{entry, userData}, name, ThreadClassForKind(kind));
    // A failed start is not counted, which matches DestroyGameThread ignoring null.
    if (thread != nullptr) gRunningGameThreads.fetch_add(1, std::memory_order_relaxed);
    return thread;
}

int DestroyGameThread(IOSWorkerThread* thread, IOSSemaphore* wake) {
    if (thread == nullptr) return 0;
    // The count drops only after this returns, so a thread still winding down is included.
    StopWorkerThread(thread, wake);
    gRunningGameThreads.fetch_sub(1, std::memory_order_relaxed);
    return 0;
}

int32_t RunningGameThreadCount() { return gRunningGameThreads.load(std::memory_order_relaxed); }

int GameThreadStarted() { return 0; }

int GameThreadCheck(int value) { return value; }

IOSSemaphore* CreateGameSemaphore(int32_t initialCount, int32_t /*maximumCount*/) {
    IOSSemaphore* semaphore = IOSSemaphoreCreate();
    // The create call takes no count, so the starting value is built up by signals. Zero or a
    // negative count adds none.
    for (int32_t i = 0; i < initialCount; ++i) {
        IOSSemaphoreSignal(semaphore);
    }
    return semaphore;
}

void SignalGameSemaphore(IOSSemaphore* semaphore) { IOSSemaphoreSignal(semaphore); }

void WaitGameSemaphore(IOSSemaphore* semaphore) { IOSSemaphoreWait(semaphore); }

void SetOpenALContext(void* context) {
    Shell().gameALContext = context;
    // Only recorded here; OpenAL's own current context is left as it is.
    Shell().currentALContext = context;
}

void* GetOpenALContext() { return Shell().currentALContext; }

void SetAudioContextForInterruptions(void* device, void* context) {
    Shell().gameALDevice = device;
    SetOpenALContext(context);
}

void* GetAudioDeviceForInterruptions() { return Shell().gameALDevice; }

void ClearCurrentALContext() {
    // From here SetIdleTimerDisabled drops requests, because it tests this pointer.
    Shell().currentALContext = nullptr;
    alcMakeContextCurrent(nullptr);
}

void RestoreCurrentALContext() {
    Shell().currentALContext = Shell().gameALContext;
    // OpenAL checks the handle and refuses one it did not make.
    alcMakeContextCurrent(static_cast<ALCcontext*>(Shell().gameALContext));
}

void SetIdleTimerDisabled(bool value) {
    sShellState& shell = Shell();
    // In the background or during an interruption the request is dropped;
    // becoming active applies the value stored before it.
    if (value == shell.idleTimerWanted || GetOpenALContext() == nullptr) {
        return;
    }
    // The request is compared with the wanted value, not with the switch. At the start wanted is
    // true and the switch false, so a request for true returns early and ApplyIdleTimerWanted is
    // what sets the switch.
    shell.idleTimerWanted = value;
    shell.applicationIdleTimerDisabled = value;
}

bool IdleTimerWanted() { return Shell().idleTimerWanted; }

bool IsApplicationIdleTimerDisabled() { return Shell().applicationIdleTimerDisabled; }

void SetApplicationIdleTimerDisabled(bool disabled) {
    // Leaves the wanted value alone, so the next ApplyIdleTimerWanted overrides what is set here.
    Shell().applicationIdleTimerDisabled = disabled;
}

void ApplyIdleTimerWanted() { Shell().applicationIdleTimerDisabled = Shell().idleTimerWanted; }
