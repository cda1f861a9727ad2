#include "services/facade/Environment.h"

#include <gtest/gtest.h>

#include "services/facade/DeploymentSettings.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// Hosts unlike the shipped ones, so each role's host is told apart.
sDeploymentSettings TestSettings() {
    sDeploymentSettings settings;
    settings.production = {"signin.prod.test", "services.prod.test", "mobile.prod.test"};
    settings.development = {"signin.dev.test", "services.dev.test", "mobile.dev.test"};
    settings.localMobileApiHost = "mobile.local.test";
    settings.titleCodesWithoutTitleServices = {"t1", "t2", "t3", "t4"};
    return settings;
}

struct sEnvironmentCase {
    const char* name;
    const char* id;
    const char* signIn;
    const char* mobileBase;
    const char* services;
    double sampleRate;
};

TEST(EnvironmentTest, TheNamePicksTheDeployment) {
    const sEnvironmentCase cases[] = {
        {"local", "local", "signin.dev.test", "http://mobile.local.test:1984", "services.dev.test", 0.0},
        {"dev", "dev", "signin.dev.test", "https://mobile.dev.test", "services.dev.test", 1.0},
        {"", "", "signin.prod.test", "https://mobile.prod.test", "services.prod.test", 0.05},
        {"Dev", "", "signin.prod.test", "https://mobile.prod.test", "services.prod.test", 0.05},
        {"prod", "", "signin.prod.test", "https://mobile.prod.test", "services.prod.test", 0.05},
        {"uninitialized", "", "signin.prod.test", "https://mobile.prod.test", "services.prod.test", 0.05},
        {"LOCAL", "", "signin.prod.test", "https://mobile.prod.test", "services.prod.test", 0.05},
    };
    const sDeploymentSettings settings = TestSettings();
    for (const sEnvironmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Environment environment = Environment::Build(c.name, "key|x", "mvk", settings);
        const std::string services = std::string("https://") + c.services;
        EXPECT_EQ(environment.id, c.id);
        EXPECT_EQ(environment.nexoraAuthHost, c.signIn);
        EXPECT_EQ(environment.zentrikMobileBase, c.mobileBase);
        EXPECT_EQ(environment.zentrikMobileApiKey, "key|x");
        EXPECT_EQ(environment.zentrikMobileLauncherGameServicesBase, services + "/mobile/11/gameservices");
        EXPECT_EQ(environment.zentrikCloudServicesBase, services + "/cloud/11/cloudservices");
        EXPECT_EQ(environment.zentrikTitleGameServicesBase, services + "/mvk/11/gameservices");
        EXPECT_EQ(environment.nxAuthClientId, "ios-mobilemvk");
        EXPECT_EQ(environment.crashReportSampleRate, c.sampleRate);
    }
}

TEST(EnvironmentTest, TheFourTitlesWithoutTitleServicesHaveNoTitleBase) {
    const sDeploymentSettings settings = TestSettings();
    for (const std::string& code : settings.titleCodesWithoutTitleServices) {
        for (const char* name : {"local", "dev", ""}) {
            const Environment environment = Environment::Build(name, "k", code, settings);
            EXPECT_FALSE(environment.zentrikTitleGameServicesBase) << code << " " << name;
            EXPECT_EQ(environment.nxAuthClientId, "ios-mobile" + code);
        }
    }
    // Before any configuration is loaded there is no title code, and no base.
    EXPECT_FALSE(Environment::Build("", "", "", settings).zentrikTitleGameServicesBase);
}

TEST(EnvironmentTest, TheApiKeyNamesTheEnvironmentOnlyWithExactlyTwoPieces) {
    const auto stored = [] { return std::string("local"); };
    const std::pair<const char*, const char*> cases[] = {
        {"k", "local"},          // one piece: the stored name
        {"k|dev", "dev"},        // whatever is stored
        {"k|prod", "prod"},
        {"|k|dev|", "dev"},      // empty pieces dropped
        {"k||dev", "dev"},
        {"k|", "local"},
        {"|k", "local"},
        {"a|b|c", "local"},      // three pieces
        {"", "local"},
        {"|", "local"},
    };
    for (const auto& [key, name] : cases) {
        EXPECT_EQ(EnvironmentName(key, stored), name) << key;
    }
    EXPECT_EQ(EnvironmentName("k", [] { return std::string(); }), "");
    EXPECT_EQ(EnvironmentName("k", nullptr), "") << "no stored name reader counts as nothing stored";
}

TEST(EnvironmentTest, CrashReporterLabels) {
    EXPECT_EQ(CrashReporterEnvironmentLabel("dev", "MVK"), "dev - MVK");
    EXPECT_EQ(CrashReporterEnvironmentLabel("local", "MVK"), "local - MVK");
    EXPECT_EQ(CrashReporterEnvironmentLabel("", "MVK"), "MVK");
}

TEST(EnvironmentTest, TheCurrentEnvironmentStartsAsProduction) {
    cServicesTestHost host;
    host.settings = TestSettings();
    EXPECT_EQ(Zentrik::currentEnvironment()->id, "");
    EXPECT_EQ(Zentrik::currentEnvironment()->zentrikMobileBase, "https://mobile.prod.test");
    EXPECT_EQ(Zentrik::currentEnvironment()->zentrikMobileApiKey, "");
    EXPECT_EQ(Zentrik::nexoraEnvironment(), "prod");

    // The environment a key with "|dev" picks, whatever is stored; the whole
    // key stays the game services' key.
    const std::string apiKey = "k|dev";
    const std::string name = EnvironmentName(apiKey, [] { return std::string("local"); });
    Zentrik::setCurrentEnvironment(std::make_shared<const Environment>(Environment::Build(name, apiKey)));
    EXPECT_EQ(Zentrik::nexoraEnvironment(), "dev");
    EXPECT_EQ(Zentrik::currentEnvironment()->zentrikMobileApiKey, "k|dev");
}

TEST(EnvironmentTest, TheShippedSettingsReachNothingOffTheMachine) {
    const sDeploymentSettings& settings = ShippedDeploymentSettings();
    for (const sServiceHosts& hosts : {settings.production, settings.development}) {
        for (const std::string& host : {hosts.signIn, hosts.services, hosts.mobileApi}) {
            EXPECT_TRUE(host.ends_with(".invalid")) << host;
        }
    }
    EXPECT_EQ(settings.localMobileApiHost, "localhost");
    EXPECT_EQ(settings.crashReporterDestination, "");
}

}  // namespace
