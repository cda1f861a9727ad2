#pragma once
// The account service's web pages end by opening a URL whose host is
// "gateway"; the application hands it to the library, which passes it on to
// the page that waits for it. A page waits by putting itself in
// gatewayListener; the reference does not keep the page alive, so a page
// that has gone is never called.
//
// Main thread only.

#include <memory>
#include <string_view>

class NexoraNxAuthGateway {
public:
    virtual ~NexoraNxAuthGateway() = default;
    // The return URL as the application received it, path and query
    // included; the page reads its answer from it.
    virtual void gotGatewayURL(std::string_view url) = 0;
};

// The page waiting for its return URL; empty while none waits.
inline std::weak_ptr<NexoraNxAuthGateway> gatewayListener;
