// The account service's sign-in and terms pages: their addresses, the
// tokens read from return URLs built here byte by byte, and how each page
// answers a return and its close control.

#include "services/account/NexoraWebPages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/ui/Window.h"
#include "services/facade/Environment.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/services/account/GatewayUrls.h"

namespace {

using account_test::AccessToken;
using account_test::Base64Url;
using account_test::Gateway;
using Tokens = std::vector<std::string>;

// A payload whose encoding has the given length modulo 4 (0, 2 or 3): the
// blank after the object's opening brace makes up the length.
std::string Payload(size_t modulo, const std::string& members) {
    // Unpadded base64 has length 0, 2 or 3 modulo 4, depending on whether the bytes leave 0, 1 or
    // 2 over a multiple of three. Two added blanks at most therefore reach any of these. A modulo
    // of 1 cannot occur and would keep the loop running for ever.
    std::string json = "{" + members + "}";
    while (Base64Url(json).size() % 4 != modulo) json.insert(1, " ");
    return json;
}

// The three members a sign-in return has to carry, all of them as texts. The tests below leave one
// out or change its type.
const std::string kMembers =
    R"("nxAuth.NxAuthToken":"auth-1","nxAuth.RememberedMachineToken":"machine-1","nxAuth.Fingerprint":"print-1")";

class cRecordingDelegate final : public NexoraLoginViewControllerDelegate {
public:
    void loginViewCompleted(const std::string& nxAuthToken, const std::string& remembered,
                            const std::string& fingerprint, const std::string& accessToken) override {
        // One entry per call, in the order of the parameters, so a test checks the number of
        // answers and their contents in one comparison.
        answers.push_back({nxAuthToken, remembered, fingerprint, accessToken});
    }
    std::vector<Tokens> answers;
};

class NexoraWebPagesTest : public testing::Test {
protected:
    // The page addresses are put together from this environment and the language set here, so both
    // must be in place before a test asks for one.
    NexoraWebPagesTest() {
        Environment environment;
        environment.nexoraAuthHost = "signin.example.test";
        environment.nxAuthClientId = "client-7";
        Zentrik::setCurrentEnvironment(std::make_shared<const Environment>(environment));
        Lang::languages = {"fr"};
        Lang::tables = std::vector<Lang::Table>{{}};
        // Pages are presented from the root controller of this window, so it has to be key and
        // visible before a test presents anything.
        gameWindow = host.windows.MakeWindow();
        gameWindow->SetRootViewController(std::make_shared<cViewController>());
        gameWindow->MakeKeyAndVisible();
    }

    std::shared_ptr<NexoraLoginViewController> LoginPage() {
        auto page = std::make_shared<NexoraLoginViewController>("signin");
        // The fixture holds the delegate for the whole test, so several pages can report to the
        // same one.
        page->loginDelegate = delegate;
        return page;
    }
    std::shared_ptr<NexoraTermsViewController> TermsPage() {
        ZentrikUser::sFields fields;
        fields.nxAuthToken = "a+b/c=";
        return std::make_shared<NexoraTermsViewController>(ZentrikUser(fields),
                                                           [this](bool accepted) { verdicts.push_back(accepted); });
    }
    // Moves the test's own time one second on, enough for a presentation or dismissal to end. The
    // second run at the same time gives work queued during the first its turn.
    void Settle() {
        mNow += 1.0;
        host.mainQueue.Run(mNow);
        host.mainQueue.Run(mNow);
    }

    cServicesTestHost host;
    std::shared_ptr<cWindow> gameWindow;
    std::shared_ptr<cRecordingDelegate> delegate = std::make_shared<cRecordingDelegate>();
    std::vector<bool> verdicts;

private:
    double mNow = 0.0;
};

// What the delegate receives when a return is unusable: a complete answer with nothing in it, not
// silence.
const Tokens kEmpty{"", "", "", ""};

TEST_F(NexoraWebPagesTest, TheAddressesAreHostPathClientAndLanguageTheTermsTokenEncoded) {
    EXPECT_EQ(NexoraLoginPageAddress("create"), "https://signin.example.test/create/?cid=client-7&lang=fr");
    EXPECT_EQ(NexoraLoginPageAddress("signin"), "https://signin.example.test/signin/?cid=client-7&lang=fr");
    ZentrikUser::sFields fields;
    // The dot and the tilde are in the token because they too are expected in escaped form, %2E
    // and %7E, although URLs allow them as they are.
    fields.nxAuthToken = "a+b/c=.~";
    EXPECT_EQ(NexoraTermsPageAddress(ZentrikUser(fields)),
              "https://signin.example.test/mobile?cid=client-7&lang=fr&nxAuthToken=a%2Bb%2Fc%3D%2E%7E");
    // With neither a preferred language nor any tables the address falls back to en-US.
    Lang::languages.clear();
    Lang::tables.reset();
    EXPECT_EQ(NexoraLoginPageAddress("signin"), "https://signin.example.test/signin/?cid=client-7&lang=en-US");
}

TEST_F(NexoraWebPagesTest, ThePayloadGetsThePaddingItsLengthLacksAndALengthOfOneModuloFourFails) {
    const auto page = LoginPage();
    // A length of 2 modulo 4 lacks two padding signs, 3 lacks one and 0 lacks none.
    for (const size_t modulo : {2u, 3u, 0u}) {
        const std::string token = AccessToken(Base64Url(Payload(modulo, kMembers)));
        // The 9 characters taken off are the 5 of "head." and the 4 of ".sig", which leaves the
        // payload's own length.
        ASSERT_EQ((token.size() - 9) % 4, modulo) << "head. and .sig around the payload";
        page->gotGatewayURL(Gateway("access_token=" + token));
        ASSERT_EQ(delegate->answers.size(), 1u) << modulo;
        EXPECT_EQ(delegate->answers.back(), (Tokens{"auth-1", "machine-1", "print-1", token})) << modulo;
        delegate->answers.clear();
    }
    // One character more than a multiple of four carries just six bits, less than a byte, so no
    // padding can complete it.
    const std::string oneOver = AccessToken(Base64Url(Payload(0, kMembers)) + "A");
    page->gotGatewayURL(Gateway("access_token=" + oneOver));
    EXPECT_EQ(delegate->answers, std::vector<Tokens>{kEmpty});
}

TEST_F(NexoraWebPagesTest, AReturnWithoutAUsableTokenGivesFourEmptyTexts) {
    const std::string good = Base64Url(Payload(0, kMembers));
    // A single member that is missing, or is a number as in the next payload, spoils the whole
    // return: the texts that could be read are not passed on either.
    const std::string noPrint = Base64Url(Payload(
        0, R"("nxAuth.NxAuthToken":"auth-1","nxAuth.RememberedMachineToken":"machine-1")"));
    const std::string numberPrint = Base64Url(Payload(
        0, R"("nxAuth.NxAuthToken":"auth-1","nxAuth.RememberedMachineToken":"machine-1","nxAuth.Fingerprint":7)"));
    for (const std::string& query : {
             "access_token=head." + good,                     // two pieces
             "access_token=head." + good + ".sig.more",       // four pieces
             "access_token=" + AccessToken(noPrint),
             "access_token=" + AccessToken(numberPrint),
             "access_token=" + AccessToken(Base64Url("[1,2]")),
             "access_token=" + AccessToken(Base64Url("not json")),
             "access_token&access_token=" + AccessToken(good),  // the first has no value
             std::string("code=1"),
             std::string(),
         }) {
        const auto page = LoginPage();
        page->gotGatewayURL(Gateway(query));
        // Each unusable return is answered exactly once, so whoever waits for the page is not left
        // hanging.
        EXPECT_EQ(delegate->answers, std::vector<Tokens>{kEmpty}) << query;
        delegate->answers.clear();
    }
    const auto page = LoginPage();
    page->gotGatewayURL("zentrikgame://elsewhere?access_token=" + AccessToken(good));
    EXPECT_TRUE(delegate->answers.empty()) << "another host is not the page's";
}

TEST_F(NexoraWebPagesTest, OnlyTheFirstAccessTokenCounts) {
    const std::string first = AccessToken(Base64Url(Payload(0, kMembers)));
    const auto page = LoginPage();
    // The bad second value does no harm here, just as a good second value did not help above: the
    // first parameter of that name decides.
    page->gotGatewayURL(Gateway("state=x&access_token=" + first + "&access_token=bad"));
    ASSERT_EQ(delegate->answers.size(), 1u);
    EXPECT_EQ(delegate->answers[0][0], "auth-1");
}

TEST_F(NexoraWebPagesTest, ClosingEitherPageAnswersAsNothingUsable) {
    const auto login = LoginPage();
    gameWindow->RootViewController()->Present(login, false);
    Settle();
    // The close control gives the same four empty texts as an unusable return, so the delegate
    // needs no separate case for it.
    login->Close();
    Settle();
    EXPECT_EQ(delegate->answers, std::vector<Tokens>{kEmpty});

    const auto terms = TermsPage();
    gameWindow->RootViewController()->Present(terms, false);
    Settle();
    terms->Close();
    Settle();
    EXPECT_EQ(verdicts, std::vector<bool>{false});
}

TEST_F(NexoraWebPagesTest, TheTermsPageReportsTrueOnlyOnceItsDismissalHasFinished) {
    const auto terms = TermsPage();
    gameWindow->RootViewController()->Present(terms, false);
    Settle();
    // Two pieces, four pieces, no value and no such parameter. Each is refused without the queue
    // being run, and the page stays up for another try.
    for (const std::string& query : {std::string("access_token=a.b"), std::string("access_token=a.b.c.d"),
                                     std::string("access_token"), std::string("code=1")}) {
        terms->gotGatewayURL(Gateway(query));
    }
    EXPECT_EQ(verdicts, (std::vector<bool>{false, false, false, false})) << "at once, and the page stays";
    EXPECT_EQ(gameWindow->RootViewController()->PresentedViewController(), terms);

    verdicts.clear();
    // Three pieces are enough for the terms page, which does not decode them; the sign-in page
    // would refuse this token.
    terms->gotGatewayURL(Gateway("access_token=not.decoded.at-all"));
    EXPECT_TRUE(verdicts.empty()) << "not before the page has gone";
    // The verdict arrives only with the end of the dismissal, so the receiver finds the screen
    // below free again.
    Settle();
    EXPECT_EQ(verdicts, std::vector<bool>{true});
    EXPECT_EQ(gameWindow->RootViewController()->PresentedViewController(), nullptr);
}

TEST(Base64Test, StandardBase64WithItsPaddingOnly) {
    EXPECT_EQ(DecodeBase64("aGk="), "hi");
    EXPECT_EQ(DecodeBase64("aA=="), "h");
    EXPECT_EQ(DecodeBase64("aGkh"), "hi!");
    EXPECT_EQ(DecodeBase64(""), "");
    // In turn: padding missing, too much of it, padding in the middle, data after the padding, the
    // two characters of the URL alphabet, and a line break.
    for (const char* bad : {"aGk", "a===", "aG=k", "aA==aGkh", "aGk-", "aGk_", "a\nGk"}) {
        EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
    }
}

}  // namespace
