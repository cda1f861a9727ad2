/*
 * One mutex guards all the state, and the readers return copies, so a caller can walk the entries
 * while other threads add more.
 */
#include "platform/host/system/CrashReporter.h"

namespace {

// Drops the oldest entry to make room: with 100 kept, the 101st pushes out the first. The test is
// for equality, so limit must be above zero.
template <typename T>
void KeepLatest(std::deque<T>& kept, T entry, size_t limit) {
    if (kept.size() == limit) kept.pop_front();
    kept.push_back(std::move(entry));
}

}  // namespace

void cCrashReporter::Start(sCrashReporterOptions options) {
    std::lock_guard lock(mMutex);
    mOptions = std::move(options);
}

void cCrashReporter::AddBreadcrumb(sBreadcrumb breadcrumb) {
    std::lock_guard lock(mMutex);
    KeepLatest(mBreadcrumbs, std::move(breadcrumb), kKeptBreadcrumbs);
}

void cCrashReporter::CaptureError(sPlatformError error) {
    std::lock_guard lock(mMutex);
    KeepLatest(mErrors, std::move(error), kKeptErrors);
}

std::optional<sCrashReporterOptions> cCrashReporter::Options() const {
    std::lock_guard lock(mMutex);
    return mOptions;
}

std::vector<sBreadcrumb> cCrashReporter::Breadcrumbs() const {
    std::lock_guard lock(mMutex);
    return {mBreadcrumbs.begin(), mBreadcrumbs.end()};
}

std::vector<sPlatformError> cCrashReporter::CapturedErrors() const {
    std::lock_guard lock(mMutex);
    return {mErrors.begin(), mErrors.end()};
}
