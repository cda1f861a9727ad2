#include "services/facade/ErrorValues.h"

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
