#include "services/account/NexoraWebPages.h"

#include "services/account/NexoraQuery.h"
#include "services/facade/Environment.h"
#include "services/facade/Lang.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/JsonRecord.h"

namespace {

constexpr size_t kTokenPieces = 3;

std::string PageBase() {
    const std::shared_ptr<const Environment> environment = Zentrik::currentEnvironment();
    return "https://" + environment->nexoraAuthHost;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The piece as standard Base64: the URL-safe letters swapped back and the
// padding the token leaves out put back.
std::string StandardBase64(std::string piece) {
    for (char& c : piece) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    if (piece.size() % 4 != 0) piece.append(4 - piece.size() % 4, '=');
    return piece;
}

std::optional<std::string> TextMember(const tJson& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t group = 0; group < text.size(); group += 4) {
        const bool last = group + 4 == text.size();
        int values[4];
        int padding = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = text[group + i];
            if (c == '=') {
                // Padding only closes the last group, and only its last two.
                if (!last || i < 2) return std::nullopt;
                ++padding;
                values[i] = 0;
                continue;
            }
            if (padding > 0) return std::nullopt;
            values[i] = Base64Value(c);
            if (values[i] < 0) return std::nullopt;
        }
        const uint32_t triple = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) |
                                (uint32_t(values[2]) << 6) | uint32_t(values[3]);
        bytes += static_cast<char>((triple >> 16) & 0xFF);
        if (padding < 2) bytes += static_cast<char>((triple >> 8) & 0xFF);
        if (padding < 1) bytes += static_cast<char>(triple & 0xFF);
    }
    return bytes;
}

std::optional<std::vector<std::string>> AccessTokenPieces(std::string_view url) {
    const std::optional<std::string> token = FirstQueryValue(url, "access_token");
    if (!token) return std::nullopt;
    std::vector<std::string> pieces;
    std::string_view rest = *token;
    while (true) {
        const size_t dot = rest.find('.');
        if (const std::string_view piece = rest.substr(0, dot); !piece.empty()) pieces.emplace_back(piece);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return pieces;
}

std::optional<sNexoraLoginTokens> ReadLoginTokens(std::string_view url) {
    const std::optional<std::vector<std::string>> pieces = AccessTokenPieces(url);
    if (!pieces || pieces->size() != kTokenPieces) return std::nullopt;
    const std::optional<std::string> payload = DecodeBase64(StandardBase64((*pieces)[1]));
    if (!payload) return std::nullopt;
    tJson claims;
    std::string ignored;
    if (!ParseJsonDocument(*payload, claims, ignored) || !claims.is_object()) return std::nullopt;
    std::optional<std::string> nxAuthToken = TextMember(claims, "nxAuth.NxAuthToken");
    std::optional<std::string> remembered = TextMember(claims, "nxAuth.RememberedMachineToken");
    std::optional<std::string> fingerprint = TextMember(claims, "nxAuth.Fingerprint");
    if (!nxAuthToken || !remembered || !fingerprint) return std::nullopt;
    return sNexoraLoginTokens{std::move(*nxAuthToken), std::move(*remembered), std::move(*fingerprint),
                              *FirstQueryValue(url, "access_token")};
}

std::string NexoraLoginPageAddress(std::string_view type) {
    return PageBase() + "/" + std::string(type) + "/?cid=" + Zentrik::currentEnvironment()->nxAuthClientId +
           "&lang=" + Lang::currentLanguageCode();
}

std::string NexoraTermsPageAddress(const ZentrikUser& user) {
    return PageBase() + "/mobile?cid=" + Zentrik::currentEnvironment()->nxAuthClientId +
           "&lang=" + Lang::currentLanguageCode() + "&nxAuthToken=" + PercentEncodeParameter(user.nxAuthToken());
}

NexoraLoginViewController::NexoraLoginViewController(std::string_view type)
    : cBrowserViewController(ZentrikHost::UrlOpener(), NexoraLoginPageAddress(type), eBrowserAddress::Public,
                             ZentrikHost::PrivatePagesFolder()) {}

void NexoraLoginViewController::gotGatewayURL(std::string_view url) {
    if (!IsGatewayUrl(url)) return;
    Report(ReadLoginTokens(url).value_or(sNexoraLoginTokens{}));
}

void NexoraLoginViewController::DidFinish() { Report({}); }

void NexoraLoginViewController::Report(const sNexoraLoginTokens& tokens) {
    if (const std::shared_ptr<NexoraLoginViewControllerDelegate> delegate = loginDelegate.lock()) {
        delegate->loginViewCompleted(tokens.nxAuthToken, tokens.rememberedMachineToken, tokens.fingerprint,
                                     tokens.nxAuthAccessToken);
    }
}

NexoraTermsViewController::NexoraTermsViewController(const ZentrikUser& user, std::function<void(bool)> completed)
    : cBrowserViewController(ZentrikHost::UrlOpener(), NexoraTermsPageAddress(user), eBrowserAddress::Secret,
                             ZentrikHost::PrivatePagesFolder()),
      completed(std::move(completed)) {
    SetModalPresentationStyle(eModalPresentationStyle::FullScreen);
}

void NexoraTermsViewController::gotGatewayURL(std::string_view url) {
    if (!IsGatewayUrl(url)) return;
    const std::optional<std::vector<std::string>> pieces = AccessTokenPieces(url);
    if (!pieces || pieces->size() != kTokenPieces) {
        Report(false);
        return;
    }
    // The page may be released with its dismissal: the completion keeps it.
    auto self = std::static_pointer_cast<NexoraTermsViewController>(shared_from_this());
    // A page never presented has nothing to wait for.
    if (!Dismiss(true, [self] { self->Report(true); })) Report(true);
}

void NexoraTermsViewController::DidFinish() { Report(false); }

void NexoraTermsViewController::Report(bool accepted) {
    if (completed) completed(accepted);
}
