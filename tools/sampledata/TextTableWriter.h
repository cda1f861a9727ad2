#pragma once
// Text tables (".wqt") for the sample data: "DS_WQT", a 16-bit entry count,
// then per entry a 16-bit length in units and that many 16-bit units, all
// little-endian. Made from a readable source:
//
//     # a comment line
//     entries 1327            # the table's size; entries not given are empty
//     0 Paused
//     12 You earned ${number}.{n}Well done, {text}!
//
// "entries N" comes first; every other line is an entry index, one blank and
// the entry's text up to the end of the line. Text is ASCII with escapes in
// braces: {n} line break, {t} tab, {number} and {text} argument marks, {nbsp}
// non-breaking space, {white} {red} {green} {blue} {yellow} {black} colour
// changes, {speedK} (K 0 to 7) and {pauseK} (K 0 to 5) printing codes,
// {xHHHH} any unit in hex, {{ and }} the braces themselves. Blank lines and
// lines starting with '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using tTextEntry = std::vector<uint16_t>;

// False, with the line at fault in error when one is given, on a malformed
// source (an entry index given twice too: one id, one text).
bool ParseTextTableSource(std::string_view text, std::vector<tTextEntry>& entries,
                          std::string* error);

// One entry's text in the source's form (escapes in braces); false with the
// reason on a character or an escape the form does not have.
bool ParseTextEntry(std::string_view text, tTextEntry& entry, std::string& why);

void EncodeTextTable(const std::vector<tTextEntry>& entries, std::vector<uint8_t>& out);

// The two steps at once, for the sample-data program.
bool ConvertTextTableSource(std::string_view text, std::vector<uint8_t>& out, std::string* error);
