/*
 * Builds each log line as one string and hands it to the system log with a level and a format. The
 * instance methods all end in Write, which is static and needs no tag. An error also goes to the
 * crash reporter, and the Error without an error value first wraps its message in one.
 */
#include "services/facade/Log.h"

#include "services/facade/ErrorValues.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

eSystemLogType TypeOfLevel(std::string_view level) {
    if (level == "error") return eSystemLogType::Error;
    if (level == "debug") return eSystemLogType::Debug;
    return eSystemLogType::Info;
}

}  // namespace

std::string Log::Line(std::string_view prefix, std::string_view message) const {
    std::string line;
    // The 2 counts the ": " between tag and message.
    line.reserve(prefix.size() + mTag.size() + 2 + message.size());
    line += prefix;
    line += mTag;
    line += ": ";
    line += message;
    return line;
}

void Log::Info(std::string_view message) const { Write(Line(kInfoPrefix, message), "info"); }

void Log::Info(std::string_view message, const cDynamicValue::Map& arguments) const {
    std::string withArguments(message);
    withArguments += ' ';
    withArguments += cDynamicValue(arguments).Describe();
    Info(withArguments);
}

void Log::Debug(std::string_view message) const { Write(Line(kDebugPrefix, message), "debug"); }

void Log::Error(std::string_view message) const {
    Error(message, GenericError::unspecifiedReporterError(std::string(message)));
}

void Log::Error(std::string_view message, const sPlatformError& error) const {
    // The message goes into the log line only; the reporter receives just the error value.
    Write(Line(kErrorPrefix, message), "error");
    ZentrikHost::CrashReporter().CaptureError(error);
}

void Log::Write(std::string_view line, std::string_view level) {
    const std::string_view format = Zentrik::developmentMode ? kDevelopmentFormat : kReleaseFormat;
    ZentrikHost::SystemLog().Write(TypeOfLevel(level), format, line);
}
