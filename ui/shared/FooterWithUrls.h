#pragma once
// A footer paragraph whose links can be tapped. Links are the non-overlapping
// matches, left to right, of the pattern
//   (?:(?:https?|ftp):\/\/)?[\w/\-?=%.]+\.[\w/\-?=%.]+
// (ECMAScript, case-sensitive); a link that ends in "." leaves that dot to
// the plain text after it. The matcher is a linear scan equivalent to that
// pattern, so a footer of any length is matched without a backtracking
// engine's recursion.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vellum/app/Component.h"

struct sFooterPiece {
    std::string text;
    bool link = false;
    bool operator==(const sFooterPiece&) const = default;
};

// The footer text cut into plain pieces and links, in order; no link gives
// one plain piece (none for the empty text).
std::vector<sFooterPiece> SplitFooterLinks(std::string_view text);

// Base style: body text in 0xFF888888, size 10, line height 1.1; links in
// 0xFF939393, underlined. A tapped link calls back with its text.
tView FooterWithUrls(std::string text, std::function<void(const std::string& link)> onLink);
