// The ticket and auth-token exchanges of NexoraAPI.

#include <utility>

#include "services/account/NexoraAPI.h"
#include "services/account/NexoraQuery.h"
#include "services/facade/Environment.h"
#include "services/facade/Zentrik.h"

namespace {

constexpr std::string_view kFingerprintHeader = "NXS-MFAMachineFingerPrint";

using Results = NexoraAPI::Results;

const std::string* Find(const Results& results, std::string_view path) { return SimpleXMLDoc::Find(results, path); }

// Exactly "1"; the reader has trimmed blanks and tabs, not line breaks.
bool StatusIsSuccess(const Results& results) {
    const std::string* status = Find(results, "Response.Status");
    return status != nullptr && *status == "1";
}

void FailInvalid(const NexoraAPI::FailureHandler& failure) {
    failure("invalid", NexoraAPI::RequestErrorMessage(), "");
}

NexoraAPI::Headers FingerprintHeader(std::string_view fingerprint) {
    return {{std::string(kFingerprintHeader), std::string(fingerprint)}};
}

}  // namespace

void NexoraAPI::createTicket(std::string_view base, std::string_view platformName, std::string_view nxAuthToken,
                             std::string_view rememberedMachineToken, std::string_view fingerprint,
                             TicketHandler success, FailureHandler failure) {
    const std::string url = cNexoraQuery()
                                .Text("platformName", platformName)
                                .Text("nxAuthToken", nxAuthToken)
                                .Text("rememberedMachineToken", rememberedMachineToken)
                                .Url(base, "/auth.asmx/CreateTicketNxAuthToken2");
    FailureHandler onFailure = failure;
    request(
        "GET", url, FingerprintHeader(fingerprint),
        [success = std::move(success), failure = std::move(failure)](const Results& results) {
            const std::string* ticket = Find(results, "Response.Ticket");
            const std::string* zentrikId = Find(results, "Response.ZentrikAccount.ZentrikId");
            const std::string* email = Find(results, "Response.ZentrikAccount.Email");
            if (ticket == nullptr || zentrikId == nullptr || email == nullptr || !StatusIsSuccess(results)) {
                FailInvalid(failure);
                return;
            }
            success(*ticket, *zentrikId, *email);
        },
        std::move(onFailure));
}

void NexoraAPI::createNxAuthToken(std::string_view ticket, std::string_view audience, int64_t lifetimeMinutes,
                                  bool rememberMe, bool keepMeSignedIn, std::string_view rememberedMachineToken,
                                  std::string_view fingerprint, TokenHandler success, FailureHandler failure) {
    const std::string base = Zentrik::currentEnvironment()->zentrikMobileLauncherGameServicesBase;
    const std::string url = cNexoraQuery()
                                .Text("ticket", ticket)
                                .Text("audience", audience)
                                .Number("ttlminutes", lifetimeMinutes)
                                .Text("rememberedMachineToken", rememberedMachineToken)
                                .Flag("rememberMe", rememberMe)
                                .Flag("keepMeSignedIn", keepMeSignedIn)
                                .Word("userData", "")
                                .Url(base, "/nexora.asmx/CreateNxAuthToken2");
    FailureHandler onFailure = failure;
    request(
        "GET", url, FingerprintHeader(fingerprint),
        [success = std::move(success), failure = std::move(failure)](const Results& results) {
            const std::string* token = Find(results, "Response@NxAuthToken");
            if (token == nullptr || !StatusIsSuccess(results)) {
                FailInvalid(failure);
                return;
            }
            success(*token);
        },
        std::move(onFailure));
}
