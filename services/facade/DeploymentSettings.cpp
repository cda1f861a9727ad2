#include "services/facade/DeploymentSettings.h"

const sDeploymentSettings& ShippedDeploymentSettings() {
    static const sDeploymentSettings settings{
        .production = {.signIn = "signin.zentrik.invalid",
                       .services = "services.zentrik.invalid",
                       .mobileApi = "mobile.zentrik.invalid"},
        .development = {.signIn = "signin-dev.zentrik.invalid",
                        .services = "services-dev.zentrik.invalid",
                        .mobileApi = "mobile-dev.zentrik.invalid"},
        .localMobileApiHost = "localhost",
        .crashReporterDestination = "",
        .titleCodesWithoutTitleServices = {"zkcards", "zkpuzzle", "zkracer", "zkquiz"},
        .bundleIdentifier = "zentrik.games.mvk",
        .teamIdentifier = "ZENTRIK001",
        .buildNumber = "1",
        .localePinnedBundleIdentifiers = {"zentrik.games.mvk", "zentrik.games.mvk.beta"},
        .appStoreHost = "apps.zentrik.invalid",
        .appStoreSlug = "game",
        .makerSiteHost = "www.zentrik.invalid",
    };
    return settings;
}
