#pragma once
// The account service as a real HTTPS server in the test process: the
// deployment's service host points at it, the library's URL loader trusts the
// tests' CA and cuts every time-out to a second, and the main queue runs on
// the wall time since the test began. Answers are written from the service's
// formats by the helpers below.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "services/account/NexoraAPI.h"
#include "services/facade/Environment.h"
#include "tests/platform/host/net/TestHttpServer.h"
#include "tests/services/ServicesTestHost.h"

namespace account_test {

inline const std::string kLauncherBase = "/mobile/11/gameservices";
inline const std::string kCloudBase = "/cloud/11/cloudservices";
inline const std::string kTitleBase = "/mvk/11/gameservices";
inline const std::string kTicketPath = kLauncherBase + "/auth.asmx/CreateTicketNxAuthToken2";
inline const std::string kGameTicketPath = kTitleBase + "/auth.asmx/CreateTicketNxAuthToken2";
inline const std::string kTokenPath = kLauncherBase + "/nexora.asmx/CreateNxAuthToken2";
inline const std::string kAcceptedVersionPath = kLauncherBase + "/legalpolicies.asmx/GetAcceptedVersion";
inline const std::string kVersionFilePath = kCloudBase + "/titles/mobile/ios/legal/version/version_num.xml";

inline sTestAnswer Xml(std::string body) { return {.body = std::move(body)}; }

inline sTestAnswer TicketAnswer(const std::string& ticket, const std::string& zentrikId = "Z-1",
                                const std::string& email = "p@example.invalid") {
    return Xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Response>\n  <Status>1</Status>\n  <Ticket>" + ticket +
               "</Ticket>\n  <ZentrikAccount>\n    <ZentrikId>" + zentrikId + "</ZentrikId>\n    <Email>" + email +
               "</Email>\n  </ZentrikAccount>\n</Response>\n");
}

inline sTestAnswer TokenAnswer(const std::string& token) {
    return Xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Response NxAuthToken=\"" + token +
               "\">\n  <Status>1</Status>\n</Response>\n");
}

inline sTestAnswer ErrorAnswer(const std::string& code, const std::string& message) {
    return Xml("<Response><Status>0</Status><Error Code=\"" + code + "\"><Msg>" + message +
               "</Msg></Error></Response>");
}

inline sTestAnswer AcceptedVersionAnswer(int version) {
    return Xml("<Response><Status>1</Status><Version>" + std::to_string(version) + "</Version></Response>");
}

inline sTestAnswer VersionFile(int eula, int tos, int pp) {
    const auto policy = [](const char* name, int version) {
        return std::string("<") + name + "><de>" + std::to_string(version + 100) + "</de><en>" +
               std::to_string(version) + "</en></" + name + ">";
    };
    return Xml("<?xml version=\"1.0\"?>\n<version>" + policy("eula", eula) + policy("tos", tos) + policy("pp", pp) +
               "</version>\n");
}

class cAccountServiceTest : public testing::Test {
protected:
    cAccountServiceTest() {
        host.settings.production.services = server.HostAndPort();
        UseTitleServices(true);
        testing::internal::CaptureStdout();
        const std::optional<GCError> failure = BVState::SetUpSharedKeychain();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(failure);
    }

    // With or without the title's own game services.
    void UseTitleServices(bool withTitle) {
        Zentrik::setCurrentEnvironment(std::make_shared<const Environment>(
            Environment::Build("", "", withTitle ? "mvk" : "", host.settings)));
    }

    // Runs the main queue until done holds, at most ten seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            host.mainQueue.Run(Elapsed());
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Runs the main queue for that much wall time.
    void RunFor(double seconds) {
        const double until = Elapsed() + seconds;
        RunUntil([&] { return Elapsed() >= until; });
    }
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
    }

    cServicesTestHost host;
    cTestHttpServer server{TrustedTestAuthority().IssueForLoopback()};

private:
    const std::chrono::steady_clock::time_point mStarted = std::chrono::steady_clock::now();
    cUrlLoader mLoader{{.trustedCaPem = TrustedTestAuthority().CertificatePem(), .timeoutCeilingSeconds = 1.0}};
    cZentrikHostOverride mLoaderInPlace{{.urlLoader = &mLoader}};
};

// A failure's three texts.
struct sFailure {
    std::string code;
    std::string message;
    std::string detail;
    bool operator==(const sFailure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const sFailure& failure) {
    return out << "{" << failure.code << ", " << failure.message << ", " << failure.detail << "}";
}

}  // namespace account_test
