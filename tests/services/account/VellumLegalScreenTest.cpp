// The launch legal screen: its texts, the documents it opens and "next".

#include "services/account/VellumLegalScreen.h"

#include <gtest/gtest.h>

#include "tests/services/ServicesTestHost.h"

namespace {

using Map = cDynamicValue::Map;

// Calls the screen directly, without a host or engine, so effects are visible as soon as it
// returns. Without an argument the method receives an empty value.
void Call(VellumScreen& screen, const std::string& method, cDynamicValue argument = {}) {
    screen.HandleCall({method, std::move(argument)}, cVellumMethodResult(cVellumReply()));
}

TEST(VellumLegalScreenTest, TheDocumentsAreTheMakersLegalAndPrivacyPagesUnlessALanguageReplacesThem) {
    cServicesTestHost host;
    host.settings.makerSiteHost = "www.maker.test";
    const VellumLegalScreen plain({});
    EXPECT_EQ(plain.route, "/legal");
    EXPECT_EQ(plain.runtimeType, "LegalScreen");
    EXPECT_EQ(plain.screenName, "Policy Acceptance");
    EXPECT_EQ(plain.state.size(), 11u);
    EXPECT_EQ(plain.state.at("link2url"), cDynamicValue("https://www.maker.test/legal"));
    EXPECT_EQ(plain.state.at("link3url"), cDynamicValue("https://www.maker.test/privacy"));
    EXPECT_EQ(plain.state.at("next"), cDynamicValue("Next"));
    // The numbering of the links starts at 2 here; a reader of the state must not expect link1.
    EXPECT_FALSE(plain.state.contains("link1"));

    // The tables are set before the screen is built because the links are already in its state
    // after construction. The translated link replaces the whole address, host included, not just
    // the path.
    Lang::tables = std::vector<Lang::Table>{{{"NEXORA_LEGAL_LINK", "https://docs.maker.test/fr/legal"}}};
    Lang::languages = {"fr"};
    VellumLegalScreen localised({});
    const cDynamicValue link = localised.state.at("link2url");
    EXPECT_EQ(link, cDynamicValue("https://docs.maker.test/fr/legal"));
    Call(localised, "urltap", link);
    EXPECT_EQ(host.urlOpener.opened, std::vector<std::string>{"https://docs.maker.test/fr/legal"});
}

TEST(VellumLegalScreenTest, OnlyATextThatFormsAWebAddressIsOpenedAndNextCompletes) {
    cServicesTestHost host;
    int completions = 0;
    VellumLegalScreen screen([&] { ++completions; });
    // In turn: no value, a number, plain text, a web scheme without a host, and two schemes that
    // are not web ones. Each is ignored without ending the screen.
    for (const cDynamicValue& argument :
         {cDynamicValue(), cDynamicValue(int64_t{7}), cDynamicValue("not a url"), cDynamicValue("https://"),
          cDynamicValue("file:///etc/passwd"), cDynamicValue("zentrikgame://gateway?access_token=a.b.c")}) {
        Call(screen, "urltap", argument);
    }
    EXPECT_TRUE(host.urlOpener.opened.empty());
    Call(screen, "checkbox");
    // A method that changes nothing checked here still leaves a breadcrumb naming it.
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.method.checkbox");
    EXPECT_EQ(completions, 0);
    // Completion is called within "next" itself, so no queue has to run.
    Call(screen, "next");
    EXPECT_EQ(completions, 1);
}

}  // namespace
