#include "services/facade/ErrorValues.h"

#include <arpa/inet.h>

namespace {

const char* CaseName(GCError::eCase errorCase) {
    switch (errorCase) {
        case GCError::eCase::errorLogDecodeError: return "errorLogDecodeError";
        case GCError::eCase::missingSetup: return "missingSetup";
        case GCError::eCase::badConfig: return "badConfig";
        case GCError::eCase::keychainSharingNotEanbled: return "keychainSharingNotEanbled";
    }
    return "unknown";
}

}  // namespace

GenericError::operator sPlatformError() const {
    return {"ZentrikMobile.GenericError", static_cast<int64_t>(Case()), mMessage};
}

std::string GCError::Describe() const {
    std::string text = std::string("GCError.") + CaseName(mCase);
    if (mCase == eCase::errorLogDecodeError) text += "(" + mText + ")";
    return text;
}

GCError::operator sPlatformError() const {
    return {"ZentrikMobile.GCError", static_cast<int64_t>(mCase), mText};
}

ReachabilityError::ReachabilityError(eCase errorCase, int32_t code, const sockaddr_in& address, std::string hostname)
    : mCase(errorCase), mCode(code), mAddress(address), mHostname(std::move(hostname)) {
    static constexpr const char* kNames[] = {"failedToCreateWithAddress", "failedToCreateWithHostname",
                                             "unableToSetCallback", "unableToSetDispatchQueue", "unableToGetFlags"};
    mDescription = std::string("ReachabilityError.") + kNames[static_cast<size_t>(mCase)] + "(";
    if (mCase == eCase::failedToCreateWithAddress) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &mAddress.sin_addr, text, sizeof text);
        mDescription += std::string(text) + ", ";
    } else if (mCase == eCase::failedToCreateWithHostname) {
        mDescription += mHostname + ", ";
    }
    mDescription += std::to_string(mCode) + ")";
}

ReachabilityError::operator sPlatformError() const {
    return {"ZentrikMobile.ReachabilityError", static_cast<int64_t>(mCase), mDescription};
}
