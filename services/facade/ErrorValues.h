#pragma once
// The library's own error values. Neither type carries a message of its own
// making: code that raises one prints what the user should read. Both turn
// into the platform's error record for the crash reporter, under the domains
// "ZentrikMobile.GenericError" and "ZentrikMobile.GCError" with the case's
// place in its declaration (from 0) as the code. ReachabilityError, which
// the reachability class throws, carries the system's error code too.

#include <netinet/in.h>

#include <cstdint>
#include <exception>
#include <string>

#include "platform/host/system/CrashReporter.h"

// A failure known only by its message; it exists to reach the crash reporter.
class GenericError {
public:
    enum class eCase : uint8_t {
        unspecifiedReporterError,
    };

    static GenericError unspecifiedReporterError(std::string message) {
        return GenericError(std::move(message));
    }

    eCase Case() const { return eCase::unspecifiedReporterError; }
    const std::string& message() const { return mMessage; }

    operator sPlatformError() const;
    bool operator==(const GenericError&) const = default;

private:
    explicit GenericError(std::string message) : mMessage(std::move(message)) {}

    std::string mMessage;
};

// Set-up, configuration and keychain failures.
class GCError {
public:
    enum class eCase : uint8_t {
        errorLogDecodeError,
        missingSetup,
        badConfig,
        keychainSharingNotEanbled,
    };

    static GCError errorLogDecodeError(std::string text) {
        return GCError(eCase::errorLogDecodeError, std::move(text));
    }
    static GCError missingSetup() { return GCError(eCase::missingSetup, {}); }
    static GCError badConfig() { return GCError(eCase::badConfig, {}); }
    static GCError keychainSharingNotEanbled() { return GCError(eCase::keychainSharingNotEanbled, {}); }

    eCase Case() const { return mCase; }
    // The payload of errorLogDecodeError; empty for the other cases.
    const std::string& Text() const { return mText; }
    // The case by name, for a fatal stop that must say what failed:
    // "GCError.badConfig", "GCError.errorLogDecodeError(<text>)".
    std::string Describe() const;

    operator sPlatformError() const;
    bool operator==(const GCError&) const = default;

private:
    GCError(eCase errorCase, std::string text) : mCase(errorCase), mText(std::move(text)) {}

    eCase mCase;
    std::string mText;
};

// Why a reachability reference could not be made or watched, with the
// reachability source's error code (an errno value) at the moment of
// failure.
class ReachabilityError : public std::exception {
public:
    enum class eCase : uint8_t {
        failedToCreateWithAddress,
        failedToCreateWithHostname,
        unableToSetCallback,
        unableToSetDispatchQueue,
        unableToGetFlags,
    };

    static ReachabilityError failedToCreateWithAddress(const sockaddr_in& address, int32_t code) {
        return ReachabilityError(eCase::failedToCreateWithAddress, code, address, {});
    }
    static ReachabilityError failedToCreateWithHostname(std::string hostname, int32_t code) {
        return ReachabilityError(eCase::failedToCreateWithHostname, code, {}, std::move(hostname));
    }
    static ReachabilityError unableToSetCallback(int32_t code) {
        return ReachabilityError(eCase::unableToSetCallback, code, {}, {});
    }
    static ReachabilityError unableToSetDispatchQueue(int32_t code) {
        return ReachabilityError(eCase::unableToSetDispatchQueue, code, {}, {});
    }
    static ReachabilityError unableToGetFlags(int32_t code) {
        return ReachabilityError(eCase::unableToGetFlags, code, {}, {});
    }

    eCase Case() const { return mCase; }
    int32_t Code() const { return mCode; }
    // The payloads of the two creation cases; empty for the others.
    const sockaddr_in& Address() const { return mAddress; }
    const std::string& Hostname() const { return mHostname; }

    // The case by name with its payload: "ReachabilityError.unableToGetFlags(5)".
    const char* what() const noexcept override { return mDescription.c_str(); }

    // The case's place as the code, the description as the message.
    operator sPlatformError() const;

private:
    ReachabilityError(eCase errorCase, int32_t code, const sockaddr_in& address, std::string hostname);

    eCase mCase;
    int32_t mCode;
    sockaddr_in mAddress;
    std::string mHostname;
    std::string mDescription;
};
