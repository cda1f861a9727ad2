#pragma once
// What the services library asks of the usage-analytics package: switch its
// debug logging on, configure it from a property-list options file, and
// record the user id, user properties and logged events. The package sends
// nothing off the machine: cUsageAnalytics, which keeps what it is told, is
// the host's layer and the tests' double alike.
//
// Main thread, like every caller in the library.

#include <filesystem>
#include <string_view>

#include "platform/host/system/DynamicValue.h"

class iAnalyticsRecorder {
public:
    virtual ~iAnalyticsRecorder() = default;

    // Adds the package's two debug switches to the process's launch
    // arguments; called before Configure.
    virtual void EnableDebugLogging() = 0;
    // Builds the package's options from the property-list file and, when
    // they can be built, configures the package with them. False when they
    // cannot: the package stays unconfigured. The file is only read.
    virtual bool Configure(const std::filesystem::path& propertyListFile) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void LogEvent(std::string_view name, const cDynamicValue::Map& parameters) = 0;
};
