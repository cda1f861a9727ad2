#include "services/facade/Environment.h"

#include <algorithm>
#include <vector>

#include "services/facade/DeploymentSettings.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVConfig.h"

namespace {

std::string Https(std::string_view host) { return "https://" + std::string(host); }

}  // namespace

Environment Environment::Build(std::string_view name, std::string_view apiKey,
                               std::string_view titleCode, const sDeploymentSettings& settings) {
    const bool local = name == "local";
    const bool development = local || name == "dev";
    const sServiceHosts& hosts = development ? settings.development : settings.production;

    Environment environment;
    environment.id = development ? std::string(name) : std::string();
    environment.nexoraAuthHost = hosts.signIn;
    environment.zentrikMobileBase =
        local ? "http://" + settings.localMobileApiHost + ":" + std::to_string(kLocalMobileApiPort)
              : Https(hosts.mobileApi);
    environment.zentrikMobileApiKey = std::string(apiKey);
    environment.zentrikMobileLauncherGameServicesBase = Https(hosts.services) + "/mobile/11/gameservices";
    environment.zentrikCloudServicesBase = Https(hosts.services) + "/cloud/11/cloudservices";
    const auto& excluded = settings.titleCodesWithoutTitleServices;
    if (!titleCode.empty() && std::find(excluded.begin(), excluded.end(), titleCode) == excluded.end()) {
        environment.zentrikTitleGameServicesBase =
            Https(hosts.services) + "/" + std::string(titleCode) + "/11/gameservices";
    }
    environment.nxAuthClientId = "ios-mobile" + std::string(titleCode);
    environment.crashReportSampleRate = local ? 0.0 : development ? 1.0 : 0.05;
    return environment;
}

Environment Environment::Build(std::string_view name, std::string_view apiKey) {
    const auto config = BVConfig::Current;
    return Build(name, apiKey, config ? std::string_view(config->general.urlscheme) : std::string_view(),
                 ZentrikHost::Settings());
}

std::string EnvironmentName(std::string_view apiKey, const std::function<std::string()>& readStoredName) {
    std::vector<std::string_view> pieces;
    while (!apiKey.empty()) {
        const size_t bar = apiKey.find('|');
        const std::string_view piece = apiKey.substr(0, bar);
        if (!piece.empty()) pieces.push_back(piece);
        apiKey = bar == std::string_view::npos ? std::string_view() : apiKey.substr(bar + 1);
    }
    if (pieces.size() == 2) return std::string(pieces[1]);
    return readStoredName ? readStoredName() : std::string();
}

std::string CrashReporterEnvironmentLabel(std::string_view environmentId, std::string_view gameName) {
    if (environmentId.empty()) return std::string(gameName);
    return std::string(environmentId) + " - " + std::string(gameName);
}
