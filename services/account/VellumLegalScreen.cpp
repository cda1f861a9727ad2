#include "services/account/VellumLegalScreen.h"

#include <optional>

#include "platform/host/net/Url.h"
#include "services/facade/Lang.h"
#include "services/facade/ZentrikHost.h"

namespace {

cDynamicValue::Map LegalState() {
    return {
        {"logo", "assets/images/logo.png"},
        {"background", "assets/images/zentrikbg.png"},
        {"heading", Lang::lookup("NEXORA_LAUNCHTERMS_HEADING", "Zentrik Games Policies & Terms")},
        {"subheading", Lang::lookup("NEXORA_LAUNCHTERMS_SUBHEADING",
                                    "The use of this software is subject to the following policies and terms")},
        {"link2", Lang::lookup("NEXORA_LAUNCHTERMS_TOS", "Terms of Service")},
        {"link2url", Lang::lookup("NEXORA_LEGAL_LINK", MakerDocumentAddress("/legal"))},
        {"link3", Lang::lookup("NEXORA_LAUNCHTERMS_PP", "The Privacy Policy")},
        {"link3url", Lang::lookup("NEXORA_PRIVACY_LINK", MakerDocumentAddress("/privacy"))},
        {"checkbox", Lang::lookup("NEXORA_LAUNCHTERMS_CHECKBOX",
                                  "I accept the Terms of Service, and I acknowledge that I have read and understood "
                                  "the Privacy Policy.")},
        {"next", Lang::lookup("NEXORA_LAUNCHTERMS_NEXT", "Next")},
        {"linkheading", Lang::lookup("NEXORA_LAUNCHTERMS_LINKHEADING", "Select a document to read it.")},
    };
}

}  // namespace

std::string MakerDocumentAddress(std::string_view path) {
    return "https://" + ZentrikHost::Settings().makerSiteHost + std::string(path);
}

VellumLegalScreen::VellumLegalScreen(std::function<void()> completion)
    : VellumScreen("/legal", "LegalScreen", "Policy Acceptance", LegalState()), completion(std::move(completion)) {}

void VellumLegalScreen::HandleCall(const sMethodCall& call, cVellumMethodResult reply) {
    if (call.method == "urltap") {
        // The documents are web pages: an address of another scheme (a file,
        // an application's own) from a language table is not opened.
        const std::string* address = call.argument.AsText();
        const std::optional<sUrlParts> parts = address != nullptr ? ParseUrl(*address) : std::nullopt;
        if (parts && (parts->scheme == "https" || parts->scheme == "http")) ZentrikHost::UrlOpener().Open(*address);
        reply.Success();
    } else if (call.method == "next") {
        if (completion) completion();
        reply.Success();
    } else {
        VellumScreen::HandleCall(call, std::move(reply));
    }
}
