#pragma once
// The crash reporter: keeps the breadcrumbs and captured errors the library
// hands it, with the options it was started with, and sends nothing off the
// machine. It keeps the latest entries of each kind up to a fixed count. Tests
// install a fresh reporter as the double and read back what it kept.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/system/DynamicValue.h"

// An error as the platform passes it around: where it comes from, its code
// there and its message (empty when it has none).
struct sPlatformError {
    std::string domain;
    int64_t code = 0;
    std::string message;
    bool operator==(const sPlatformError&) const = default;
};

struct sCrashReporterOptions {
    std::string destination;  // where reports would go; empty sends nothing
    bool captureFailedRequests = false;
    double sampleRate = 0.0;  // share of error events reported
    std::string environment;
    double tracesSampleRate = 0.0;
    double profilesSampleRate = 0.0;
    bool operator==(const sCrashReporterOptions&) const = default;
};

struct sBreadcrumb {
    int32_t level = 0;
    std::string category;
    std::string type;
    std::string message;
    cDynamicValue::Map data;
    bool operator==(const sBreadcrumb&) const = default;
};

class cCrashReporter {
public:
    static constexpr size_t kKeptBreadcrumbs = 100;
    static constexpr size_t kKeptErrors = 100;

    cCrashReporter() = default;
    cCrashReporter(const cCrashReporter&) = delete;
    cCrashReporter& operator=(const cCrashReporter&) = delete;

    // Every operation may be called from any thread.
    void Start(sCrashReporterOptions options);
    void AddBreadcrumb(sBreadcrumb breadcrumb);
    void CaptureError(sPlatformError error);

    std::optional<sCrashReporterOptions> Options() const;
    std::vector<sBreadcrumb> Breadcrumbs() const;
    std::vector<sPlatformError> CapturedErrors() const;

private:
    mutable std::mutex mMutex;
    std::optional<sCrashReporterOptions> mOptions;
    std::deque<sBreadcrumb> mBreadcrumbs;
    std::deque<sPlatformError> mErrors;
};
