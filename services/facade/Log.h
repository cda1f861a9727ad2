#pragma once
// The library's logger. A line is a prefix of 20 characters, the logger's
// tag, ": " and the message; it goes to the system log, in clear only in
// development mode. Error lines also reach the crash reporter. Each part of
// the library keeps its own Log with its tag; every operation may be called
// from any thread.

#include <concepts>
#include <string>
#include <string_view>

#include "platform/host/system/CrashReporter.h"
#include "platform/host/system/DynamicValue.h"

class Log {
public:
    static constexpr std::string_view kInfoPrefix = "ZentrikMobile:INFO  ";
    static constexpr std::string_view kDebugPrefix = "ZentrikMobile:DEBUG ";
    static constexpr std::string_view kErrorPrefix = "ZentrikMobile:ERROR ";
    // The system-log formats in and out of development mode.
    static constexpr std::string_view kDevelopmentFormat = "zentrikmobilelog: %{public}@";
    static constexpr std::string_view kReleaseFormat = "msg: %@";

    explicit Log(std::string tag) : mTag(std::move(tag)) {}

    const std::string& tag() const { return mTag; }

    void Info(std::string_view message) const;
    // The message, a blank and the arguments' printed form.
    void Info(std::string_view message, const cDynamicValue::Map& arguments) const;
    // The message is made only when the line is written.
    template <std::invocable F>
    void Info(F&& makeMessage) const {
        const std::string message = makeMessage();
        Info(std::string_view(message));
    }

    void Debug(std::string_view message) const;
    template <std::invocable F>
    void Debug(F&& makeMessage) const {
        const std::string message = makeMessage();
        Debug(std::string_view(message));
    }

    // Writes the line, then hands the crash reporter the error, or without one
    // a GenericError carrying the message.
    void Error(std::string_view message) const;
    void Error(std::string_view message, const sPlatformError& error) const;

    // Writes a finished line to the system log: the level word "error" or
    // "debug" picks that level, any other word info.
    static void Write(std::string_view line, std::string_view level);

private:
    std::string Line(std::string_view prefix, std::string_view message) const;

    std::string mTag;
};
