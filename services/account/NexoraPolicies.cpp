// The legal policy versions of NexoraAPI and the check that turns the six
// numbers into one verdict.

#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "services/account/NexoraAPI.h"
#include "services/account/NexoraQuery.h"
#include "services/facade/Environment.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

using Results = NexoraAPI::Results;
using PolicyTag = NexoraAPI::PolicyTag;

constexpr std::array kPolicies = {PolicyTag::eula, PolicyTag::pp, PolicyTag::tos};

// The policy's name in requests and answers.
std::string_view RawText(PolicyTag tag) {
    switch (tag) {
        case PolicyTag::eula: return "eula";
        case PolicyTag::pp: return "pp";
        case PolicyTag::tos: return "tos";
    }
    return "eula";
}

// The text at the path as a whole number: an optional sign and decimal
// digits, nothing else, within 64 bits. None otherwise and when absent.
std::optional<int64_t> ReadVersion(const Results& results, std::string_view path) {
    const std::string* text = SimpleXMLDoc::Find(results, path);
    if (text == nullptr) return std::nullopt;
    std::string_view digits = *text;
    // from_chars reads a "-" but no "+".
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-')) return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// One check's version table: the accepted version of each policy under its
// raw text, the current one under "version." and the raw text. An entry
// without a number is one that was not obtained.
class cPolicyCheck {
public:
    explicit cPolicyCheck(NexoraAPI::VerdictHandler verdict) : mVerdict(std::move(verdict)) {}

    void Record(std::string key, std::optional<int64_t> version) {
        mTable.insert_or_assign(std::move(key), version);
        if (mTable.size() < 2 * kPolicies.size()) return;
        mVerdict(Verdict());
    }

private:
    // Unknown while any number is missing; otherwise whether every accepted
    // version is at or above its current one.
    std::optional<bool> Verdict() const {
        bool acceptedAll = true;
        for (const PolicyTag tag : kPolicies) {
            const std::string name(RawText(tag));
            const std::optional<int64_t> accepted = mTable.at(name);
            const std::optional<int64_t> current = mTable.at("version." + name);
            if (!accepted || !current) return std::nullopt;
            if (*accepted < *current) acceptedAll = false;
        }
        return acceptedAll;
    }

    NexoraAPI::VerdictHandler mVerdict;
    std::map<std::string, std::optional<int64_t>, std::less<>> mTable;
};

}  // namespace

void NexoraAPI::getAcceptedVersion(std::string_view ticket, PolicyTag tag, SuccessHandler success,
                                   FailureHandler failure) {
    const std::string url = cNexoraQuery()
                                .Text("ticket", ticket)
                                .Word("policyTag", RawText(tag))
                                .Url(Zentrik::currentEnvironment()->zentrikMobileLauncherGameServicesBase,
                                     "/legalpolicies.asmx/GetAcceptedVersion");
    request("GET", url, {}, std::move(success), std::move(failure));
}

void NexoraAPI::getLegalVersions(std::string_view ticket, SuccessHandler success, FailureHandler failure) {
    const std::string url = cNexoraQuery()
                                .Text("ticket", ticket)
                                .Url(Zentrik::currentEnvironment()->zentrikCloudServicesBase,
                                     "/titles/mobile/ios/legal/version/version_num.xml");
    request("GET", url, {}, std::move(success), std::move(failure));
}

void NexoraAPI::checkAcceptedAllPolicies(std::string_view ticket, VerdictHandler verdict) {
    if (const std::optional<ToolOverrides> overrides = BVState::ReadToolOverrides();
        overrides && overrides->acceptedTermsResponse) {
        const bool acceptedAll =
            *overrides->acceptedTermsResponse == ToolOverrides::AcceptedTermsResponse::allaccepted;
        ZentrikHost::MainQueue().PostAfter(kOverrideVerdictDelaySeconds,
                                           [verdict = std::move(verdict), acceptedAll] { verdict(acceptedAll); });
        return;
    }

    auto check = std::make_shared<cPolicyCheck>(std::move(verdict));
    // In this order: eula, tos, pp, then the version file.
    for (const PolicyTag tag : {PolicyTag::eula, PolicyTag::tos, PolicyTag::pp}) {
        const std::string key(RawText(tag));
        getAcceptedVersion(
            ticket, tag,
            [check, key](const Results& results) { check->Record(key, ReadVersion(results, "Response.Version")); },
            [check, key](const std::string&, const std::string&, const std::string&) {
                check->Record(key, std::nullopt);
            });
    }
    getLegalVersions(
        ticket,
        [check](const Results& results) {
            for (const PolicyTag tag : {PolicyTag::eula, PolicyTag::tos, PolicyTag::pp}) {
                const std::string name(RawText(tag));
                check->Record("version." + name, ReadVersion(results, "version." + name + ".en"));
            }
        },
        [check](const std::string&, const std::string&, const std::string&) {
            for (const PolicyTag tag : {PolicyTag::eula, PolicyTag::tos, PolicyTag::pp}) {
                check->Record("version." + std::string(RawText(tag)), std::nullopt);
            }
        });
}
