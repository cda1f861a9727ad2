#include "platform/host/HostThread.h"

#include <sched.h>

#include <cstring>

namespace {

void SetThreadName(pthread_t handle, const char* name) {
    if (name == nullptr) {
        return;
    }
    // The kernel keeps at most 15 characters and refuses longer names.
    char shortName[16] = {};
    std::strncpy(shortName, name, sizeof(shortName) - 1);
    pthread_setname_np(handle, shortName);
}

}  // namespace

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

cHostThread::cHostThread(void (*entry)(void*), void* argument, const char* name, int priorityClass)
    : mEntry(entry), mArgument(argument) {
    pthread_attr_init(&mAttributes);
    sched_param param{};
    pthread_attr_getschedparam(&mAttributes, &param);
    if (const std::optional<int> priority = WorkerPriorityForClass(
            priorityClass, sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR))) {
        param.sched_priority = *priority;
    }
    // No policy is set, so the thread inherits its creator's scheduling and
    // needs no privileges. glibc refuses a priority the attributes' own
    // policy does not take; that is harmless for the same reason.
    pthread_attr_setschedparam(&mAttributes, &param);
    mPriority = param.sched_priority;

    mStarted = pthread_create(&mHandle, &mAttributes, &cHostThread::Run, this) == 0;
    if (mStarted) {
        SetThreadName(mHandle, name);
    }
}

cHostThread::~cHostThread() {
    if (mStarted) {
        pthread_join(mHandle, nullptr);
    }
    pthread_attr_destroy(&mAttributes);
}

void* cHostThread::Run(void* thread) {
    const auto* self = static_cast<const cHostThread*>(thread);
    self->mEntry(self->mArgument);
    return nullptr;
}
