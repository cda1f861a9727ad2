#pragma once
// Everything that ties a build to a deployment: the hosts of each back-end
// environment, where crash reports go, the titles without title services,
// the running application's identity and the application store's pages.
// The shipped record names no real host, key or destination: its hosts lie
// under ".invalid", which never resolves, and the local mobile API host is
// the loopback name, so a build nobody has configured sends nothing off the
// machine. Tests put a record of
// their own in place (ZentrikHost).

#include <array>
#include <string>

// The hosts (names without scheme) of one back-end deployment.
struct sServiceHosts {
    std::string signIn;     // sign-in, terms and linking web pages
    std::string services;   // account-service API, cloud endpoint, title game services
    std::string mobileApi;  // the game-services JSON API
};

struct sDeploymentSettings {
    sServiceHosts production;
    sServiceHosts development;  // shared by "dev" and "local"
    std::string localMobileApiHost;  // the mobile API on a developer's own machine
    std::string crashReporterDestination;  // empty: crash reports stay on the machine
    // Title codes of the maker's titles that have no title game services.
    std::array<std::string, 4> titleCodesWithoutTitleServices;
    std::string bundleIdentifier;  // the running application's
    // The maker's team: "<team>.<bundle identifier>" is the application's own
    // keychain group, and the maker's applications share "<team>.zentrik".
    std::string teamIdentifier;
    std::string buildNumber;
    // Applications under which Zentrik::setLocalePriority does nothing; the
    // game's own is one.
    std::array<std::string, 2> localePinnedBundleIdentifiers;
    // The application store's host, and the fixed word in the path of a
    // game's store web page ("/app/<word>/id<identifier>").
    std::string appStoreHost;
    std::string appStoreSlug;
    // The host of the maker's web site, whose pages "/legal" and "/privacy"
    // hold the policy documents a player who skips sign-in is offered.
    std::string makerSiteHost;
};

const sDeploymentSettings& ShippedDeploymentSettings();
