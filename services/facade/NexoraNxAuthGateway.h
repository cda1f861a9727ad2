#pragma once
// The account service's web pages end by opening a URL whose host is
// "gateway"; the application hands it to the library, which passes it on to
// the page that waits for it. A page waits by putting itself in
// gatewayListener; the reference does not keep the page alive, so a page
// that has gone is never called.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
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

// The host of a URL as the system reads it when it opens one: the scheme,
// "://", then the authority up to the first "/", "?" or "#", without its
// user part and port. A URL without an authority, or with an empty one, has
// no host ("app:gateway", "app:///gateway").
std::optional<std::string_view> UrlHost(std::string_view url);
// Whether the URL's host is exactly "gateway", the pages' return address.
bool IsGatewayUrl(std::string_view url);
// The value of the URL's first query item of the name, percent-decoded
// (a "+" stays as it is); none when there is no such item, and none when
// the first such item has no "=" (a later one is not consulted).
std::optional<std::string> FirstQueryValue(std::string_view url, std::string_view name);
