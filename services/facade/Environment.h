#pragma once
// The back-end deployment the library talks to: production, "dev" or a
// developer's "local" set-up. Set-up picks the name and builds the one
// current environment (Zentrik::currentEnvironment); every client reads the
// base address it needs from it when it builds a request.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sDeploymentSettings;

class Environment {
public:
    std::string id;  // "local", "dev", or empty for production
    std::string nexoraAuthHost;  // host of the sign-in, terms and linking pages
    std::string zentrikMobileBase;  // base URL of the game-services JSON API
    std::string zentrikMobileApiKey;  // the configuration's API key, unchanged
    std::string zentrikMobileLauncherGameServicesBase;  // account-service API
    std::string zentrikCloudServicesBase;  // cloud endpoint (legal version file)
    std::optional<std::string> zentrikTitleGameServicesBase;  // this title's game services
    std::string nxAuthClientId;  // the sign-in pages' client identifier
    double crashReportSampleRate = 0.0;  // share of error events reported

    static constexpr uint16_t kLocalMobileApiPort = 1984;

    // The environment of the name: "local" and "dev" (compared exactly) are
    // the development deployments, every other name production. An empty
    // title code (no configuration loaded yet) has no title game services.
    static Environment Build(std::string_view name, std::string_view apiKey,
                             std::string_view titleCode, const sDeploymentSettings& settings);
    // The same with the loaded configuration's title code ("general"
    // "urlscheme") and the host's deployment settings.
    static Environment Build(std::string_view name, std::string_view apiKey);
};

// The key under which a developer stores the environment name, read without
// the key prefix.
inline constexpr std::string_view kStoredEnvironmentKey = "zentrik.environment";

// The environment name set-up uses: the API key split at every "|" (empty
// pieces dropped) names it when exactly two pieces remain; otherwise the
// stored name, which readStoredName gives (empty when nothing is stored).
std::string EnvironmentName(std::string_view apiKey, const std::function<std::string()>& readStoredName);

// The crash reporter's environment label: the id, " - " and the game's name;
// the name alone when the id is empty.
std::string CrashReporterEnvironmentLabel(std::string_view environmentId, std::string_view gameName);
