#include "ui/shared/FooterWithUrls.h"

#include <array>

#include "platform/host/vellum/app/TextView.h"
#include "ui/shared/TextStyles.h"

namespace {

// [\w/\-?=%.] in ECMAScript: ASCII letters, digits, "_", "/", "-", "?",
// "=", "%" and ".".
bool InLinkClass(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/' ||
           c == '-' || c == '?' || c == '=' || c == '%' || c == '.';
}

}  // namespace

std::vector<sFooterPiece> SplitFooterLinks(std::string_view text) {
    const size_t n = text.size();
    // runEnd[i]: where the run of class characters from i ends (i itself when
    // text[i] is not one); nextDot[i]: the first "." at or after i.
    std::vector<size_t> runEnd(n + 1, n);
    std::vector<size_t> nextDot(n + 2, n);
    for (size_t i = n; i-- > 0;) {
        runEnd[i] = InLinkClass(text[i]) ? runEnd[i + 1] : i;
        nextDot[i] = text[i] == '.' ? i : nextDot[i + 1];
    }
    // A match without the scheme from start: one class character or more,
    // a ".", one or more after it, all in one run; greedy, so it reaches the
    // run's end. Returns its end, or 0 for none.
    const auto bodyEnd = [&](size_t start) -> size_t {
        if (start >= n || !InLinkClass(text[start])) return 0;
        const size_t end = runEnd[start];
        return end >= start + 3 && nextDot[start + 1] + 2 <= end ? end : 0;
    };
    static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "ftp://"};

    std::vector<sFooterPiece> pieces;
    size_t plainStart = 0;
    size_t i = 0;
    while (i < n) {
        size_t end = 0;
        // The optional scheme is tried first, as the pattern's greedy "?" does.
        for (const std::string_view scheme : kSchemes) {
            if (text.substr(i, scheme.size()) == scheme) end = bodyEnd(i + scheme.size());
            if (end != 0) break;
        }
        if (end == 0) end = bodyEnd(i);
        if (end == 0) {
            ++i;
            continue;
        }
        if (i > plainStart) pieces.push_back({std::string(text.substr(plainStart, i - plainStart)), false});
        std::string_view link = text.substr(i, end - i);
        const bool endsWithDot = link.back() == '.';
        if (endsWithDot) link.remove_suffix(1);
        pieces.push_back({std::string(link), true});
        plainStart = endsWithDot ? end - 1 : end;
        i = end;
    }
    if (plainStart < n) pieces.push_back({std::string(text.substr(plainStart)), false});
    return pieces;
}

tView FooterWithUrls(std::string text, std::function<void(const std::string& link)> onLink) {
    sTextStyle base = T::body();
    base.color = 0xFF888888;
    base.size = 10.0;
    base.lineHeight = 1.1;
    sTextStyle link = base;
    link.color = 0xFF939393;
    link.underline = true;
    std::vector<sSpan> spans;
    for (sFooterPiece& piece : SplitFooterLinks(text)) {
        if (!piece.link) {
            spans.push_back({std::move(piece.text), base, {}});
            continue;
        }
        std::string target = piece.text;
        spans.push_back({std::move(piece.text), link, [onLink, target] {
                             if (onLink) onLink(target);
                         }});
    }
    return RichText(std::move(spans));
}
