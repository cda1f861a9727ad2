// Store pages and starting another game, against the recording URL opener:
// which addresses are asked about and which one opens.

#include "services/facade/StorePages.h"

#include <gtest/gtest.h>

#include "platform/host/ui/UrlOpener.h"

namespace {

class StorePagesTest : public ::testing::Test {
protected:
    StorePagesTest() {
        settings.appStoreHost = "store.zentrik.invalid";
        settings.appStoreSlug = "play";
    }

    sDeploymentSettings settings;
    const std::string appAddress = "itms-apps://store.zentrik.invalid/app/id123456";
    const std::string webAddress = "https://store.zentrik.invalid/app/play/id123456";
};

TEST_F(StorePagesTest, TheAddressesTakeTheStoreHostSlugWordAndIdentifier) {
    EXPECT_EQ(AppStoreAppAddress(settings, "123456"), appAddress);
    EXPECT_EQ(AppStoreWebAddress(settings, "123456"), webAddress);
    const sDeploymentSettings& shipped = ShippedDeploymentSettings();
    EXPECT_FALSE(shipped.appStoreHost.empty());
    EXPECT_FALSE(shipped.appStoreSlug.empty());
    EXPECT_TRUE(shipped.appStoreHost.ends_with(".invalid")) << "a build nobody configured sends nobody anywhere";
}

TEST_F(StorePagesTest, OnlyTheStoreAppsAddressOpensWhenTheStoreAppIsThere) {
    cRecordingUrlOpener opener({"itms-apps", "https"});
    openAppStorePage("123456", settings, opener);
    EXPECT_EQ(opener.asked, std::vector<std::string>{appAddress}) << "the web page is never tried";
    EXPECT_EQ(opener.opened, std::vector<std::string>{appAddress});
}

TEST_F(StorePagesTest, WithoutTheStoreAppTheWebPageOpens) {
    cRecordingUrlOpener opener;  // http and https, as on this platform
    openAppStorePage("123456", settings, opener);
    EXPECT_EQ(opener.asked, (std::vector<std::string>{appAddress, webAddress}));
    EXPECT_EQ(opener.opened, std::vector<std::string>{webAddress});

    cRecordingUrlOpener nothing(std::set<std::string, std::less<>>{});
    openAppStorePage("123456", settings, nothing);
    EXPECT_TRUE(nothing.opened.empty()) << "a system that can open neither";
}

TEST_F(StorePagesTest, AnIdentifierThatMakesNoValidAddressOpensNothing) {
    cRecordingUrlOpener opener({"itms-apps", "https"});
    for (const char* id : {"12 34", "12\"34", "<1234>", "12\n34", "\xC3\xA9"}) {
        openAppStorePage(id, settings, opener);
    }
    EXPECT_TRUE(opener.asked.empty()) << "invalid addresses are never even asked about";
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(StorePagesTest, AnotherGameStartsThroughItsSchemeElseItsStorePageOpens) {
    struct sCase {
        const char* what;
        std::string scheme;
        std::set<std::string, std::less<>> installed;
        std::string opened;
    };
    const sCase cases[] = {
        {"installed", "zentrikcards", {"zentrikcards", "https"}, "zentrikcards://"},
        {"not installed", "zentrikcards", {"https"}, webAddress},
        {"an empty scheme", "", {"https"}, webAddress},
        {"a scheme that makes no URL", "zentrik cards", {"zentrik cards", "https"}, webAddress},
    };
    for (const sCase& c : cases) {
        cRecordingUrlOpener opener(c.installed);
        OpenOtherGame(c.scheme, "123456", settings, opener);
        EXPECT_EQ(opener.opened, std::vector<std::string>{c.opened}) << c.what;
    }
}

}  // namespace
