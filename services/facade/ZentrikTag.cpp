#include "services/facade/ZentrikTag.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::string_view kOpening = "{zentrik:";

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsLower(c) || IsDigit(c) || c == '_' || c == '-'; }
bool IsArgumentChar(char c) { return IsIdentifierChar(c) || c == ','; }

// The captures of one match; a capture that is empty counts as absent.
struct sTagMatch {
    std::string_view type;
    std::string_view identifier;
    std::string_view args;
    std::string_view value;
};

// The end of the run of characters from at that satisfy the test.
template <typename Test>
size_t RunEnd(std::string_view text, size_t at, Test test) {
    while (at < text.size() && test(text[at])) ++at;
    return at;
}

// The length of the UTF-8 sequence that starts with this byte; a stray
// continuation byte or a malformed lead counts as one character.
size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Whether the character at this position ends a line, which the free text's
// first character may not be.
bool IsLineTerminator(std::string_view text, size_t at) {
    const std::string_view rest = text.substr(at);
    static constexpr std::string_view kWide[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    if (rest[0] >= '\n' && rest[0] <= '\r') return true;
    for (const std::string_view terminator : kWide) {
        if (rest.starts_with(terminator)) return true;
    }
    return false;
}

// The tag starting at this position, if one does. Every part of the tag is
// followed by a character its own set cannot hold, so each run is taken
// whole, as the greedy pattern would, and no shorter one could match instead.
std::optional<sTagMatch> MatchAt(std::string_view text, size_t at) {
    if (!text.substr(at).starts_with(kOpening)) return std::nullopt;
    sTagMatch match;
    size_t pos = at + kOpening.size();

    const size_t typeEnd = RunEnd(text, pos, IsLower);
    if (typeEnd == pos || typeEnd >= text.size() || text[typeEnd] != '.') return std::nullopt;
    match.type = text.substr(pos, typeEnd - pos);
    pos = typeEnd + 1;

    const size_t identifierEnd = RunEnd(text, pos, IsIdentifierChar);
    if (identifierEnd - pos < 2 || !IsLower(text[pos])) return std::nullopt;
    const char last = text[identifierEnd - 1];
    if (!IsLower(last) && !IsDigit(last)) return std::nullopt;
    match.identifier = text.substr(pos, identifierEnd - pos);
    pos = identifierEnd;

    // "(" arguments ")", else "=" value, else nothing.
    if (pos < text.size() && text[pos] == '(') {
        const size_t argsEnd = RunEnd(text, pos + 1, IsArgumentChar);
        if (argsEnd > pos + 1 && IsLower(text[pos + 1]) && argsEnd < text.size() && text[argsEnd] == ')') {
            match.args = text.substr(pos + 1, argsEnd - pos - 1);
            pos = argsEnd + 1;
        }
    } else if (pos < text.size() && text[pos] == '=') {
        const size_t valueEnd = RunEnd(text, pos + 1, IsArgumentChar);
        match.value = text.substr(pos + 1, valueEnd - pos - 1);
        pos = valueEnd;
    }

    // ":" one character of any kind but a line's end, then at least one
    // that is not "}".
    if (pos < text.size() && text[pos] == ':' && pos + 1 < text.size() && !IsLineTerminator(text, pos + 1)) {
        const size_t freeStart = pos + 1 + CharacterLength(static_cast<unsigned char>(text[pos + 1]));
        const size_t freeEnd = RunEnd(text, std::min(freeStart, text.size()), [](char c) { return c != '}'; });
        if (freeStart < text.size() && freeEnd > freeStart) pos = freeEnd;
    }

    if (pos >= text.size() || text[pos] != '}') return std::nullopt;
    return match;
}

std::optional<sTagMatch> FindTag(std::string_view text) {
    for (size_t at = text.find(kOpening); at != std::string_view::npos; at = text.find(kOpening, at + 1)) {
        if (std::optional<sTagMatch> match = MatchAt(text, at)) return match;
    }
    return std::nullopt;
}

[[noreturn]] void StopOnBadTag(const std::string& reason) {
    // The game names its tags in its own code: a bad one is a mistake its
    // developer must see at once, not an alert to click away.
    std::fprintf(stderr, "ZentrikMobile: fatal error: %s\n", reason.c_str());
    std::abort();
}

std::vector<std::string> SplitArguments(std::string_view list) {
    std::vector<std::string> args;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view piece = list.substr(0, comma);
        if (!piece.empty()) args.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return args;
}

}  // namespace

Zentrik::Tag::Tag(std::string_view text, std::string_view expectedType) {
    const std::optional<sTagMatch> match = FindTag(text);
    const std::string quoted = "\"" + std::string(text) + "\"";
    const std::string expected(expectedType);
    if (!match) {
        if (developmentMode) {
            StopOnBadTag("The given tag " + quoted + " was invalid. Please use the format: {zentrik:" + expected +
                         ".identifier-goes-here}. You can make up the identifier. For instance you could use: "
                         "{zentrik:" + expected + ".levelstart}");
        }
        MakeInvalid();
        return;
    }
    if (match->type != expectedType) {
        if (developmentMode) {
            StopOnBadTag("The given tag " + quoted + " was invalid for this call; you have to use the type '" +
                         expected + "'. For example: {zentrik:" + expected + ".identifier-goes-here}");
        }
        MakeInvalid();
        return;
    }
    type = match->type;
    identifier = match->identifier;
    args = SplitArguments(match->args);
    value = match->value;
}

std::string Zentrik::Tag::Written() const { return std::string(kOpening) + type + "." + identifier + "}"; }

void Zentrik::Tag::MakeInvalid() {
    type = kInvalid;
    identifier = kInvalid;
    args.clear();
    value.clear();
}
