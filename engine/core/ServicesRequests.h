#pragma once
// What the game asks of the services library: each request is one message
// to it, and without it nothing happens. The language goes out as one of
// the services' two-letter codes.

#include "engine/foundation/Seam.h"

class iServicesRequests {
public:
    virtual ~iServicesRequests() = default;
    virtual void ShowInitial() {}
    virtual void SignIn() {}
    virtual void SignOut() {}
    // An account is signed in on this device; none without the services.
    virtual bool IsSignedIn() const { return false; }
    virtual void SetLocalePriority(const char* /*languageCode*/) {}
    virtual void RequestReview() {}
};

inline iServicesRequests& ServicesRequests() { return cSeam<iServicesRequests>::Get(); }
