/*
 * Turns the readable text-table source into the binary table. ParseTextTableSource walks the
 * source line by line, sizes the list from the "entries N" line and hands each entry's text to
 * ParseTextEntry, which maps characters and brace escapes to 16-bit units. EncodeTextTable then
 * writes the units without checking them, so it relies on the limits the parsers enforce.
 * ConvertTextTableSource runs both steps and touches its output only when parsing succeeds.
 */
#include "tools/sampledata/TextTableWriter.h"

#include <charconv>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr char kMagic[] = "DS_WQT";
// This limit and the next follow from the file's 16-bit count and length fields; a larger value
// would lose its high bits there.
constexpr int32_t kMaxEntries = 0xFFFF;
constexpr size_t kMaxEntryUnits = 0xFFFF;
constexpr uint16_t kNumberMark = 0xFEFE;
constexpr uint16_t kTextMark = 0xFEFF;
// The codes lie side by side: speeds take 0xFEF0 to 0xFEF7, pauses 0xFEF8 to 0xFEFD, and the two
// argument marks follow at 0xFEFE and 0xFEFF. Raising a last K in ParseEscape would run into the
// next group.
constexpr uint16_t kPrintSpeed = 0xFEF0;
constexpr uint16_t kPrintPause = 0xFEF8;

struct sNamedUnit {
    std::string_view name;
    uint16_t unit;
};
constexpr sNamedUnit kNamedUnits[] = {
    {"n", 0x000A},          {"t", 0x0009},         {"number", kNumberMark}, {"text", kTextMark},
    {"nbsp", 0x8020},       {"white", 0xFF00},     {"red", 0xFF03},         {"green", 0xFF06},
    {"blue", 0xFF09},       {"yellow", 0xFF0C},    {"black", 0xFF0F},
};

// "speedK" / "pauseK" with K from 0 to last.
bool ParseCounted(std::string_view name, std::string_view prefix, int32_t last, uint16_t base,
                  uint16_t& unit) {
    if (!name.starts_with(prefix)) return false;
    int32_t k = 0;
    if (!ParseNumber(name.substr(prefix.size()), 0, last, k)) return false;
    unit = static_cast<uint16_t>(base + k);
    return true;
}

bool ParseEscape(std::string_view name, uint16_t& unit) {
    for (const sNamedUnit& named : kNamedUnits) {
        if (name == named.name) {
            unit = named.unit;
            return true;
        }
    }
    if (ParseCounted(name, "speed", 7, kPrintSpeed, unit)) return true;
    if (ParseCounted(name, "pause", 5, kPrintPause, unit)) return true;
    // Exactly four hex digits, so the value fits a unit: "x00E9" gives 0x00E9. from_chars stops at
    // the first character it cannot use, so the end check is what refuses "x12G4".
    if (name.size() == 5 && name[0] == 'x') {
        const auto [end, status] = std::from_chars(name.data() + 1, name.data() + 5, unit, 16);
        return status == std::errc() && end == name.data() + 5;
    }
    return false;
}

}  // namespace

// Appends to entry without clearing it, so the caller passes an empty one; after a failure it
// holds the units read so far.
bool ParseTextEntry(std::string_view text, tTextEntry& entry, std::string& why) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80 || c < 0x20) {
            why = "only printable ASCII and escapes are allowed";
            return false;
        }
        // Doubled braces are tested before escapes, so "{{n}}" gives the literal text "{n}" and
        // not a line break.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            entry.push_back(static_cast<uint16_t>(c));
            ++i;
            continue;
        }
        if (c == '}') {
            why = "a lone '}' (write }})";
            return false;
        }
        if (c != '{') {
            entry.push_back(static_cast<uint16_t>(c));
            continue;
        }
        const size_t close = text.find('}', i);
        uint16_t unit = 0;
        if (close == std::string_view::npos ||
            !ParseEscape(text.substr(i + 1, close - i - 1), unit)) {
            // The column counts from 1 in the entry's text, not in the source line.
            why = "unknown escape at column " + std::to_string(i + 1);
            return false;
        }
        entry.push_back(unit);
        i = close;
    }
    if (entry.size() > kMaxEntryUnits) {
        why = "the text is longer than " + std::to_string(kMaxEntryUnits) + " units";
        return false;
    }
    return true;
}

bool ParseTextTableSource(std::string_view text, std::vector<tTextEntry>& entries,
                          std::string* error) {
    entries.clear();
    std::vector<bool> given;
    bool sized = false;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::vector<std::string_view> words = SplitWords(line);
        // Only the first word marks a comment; a '#' inside an entry's text is kept.
        if (words.empty() || words[0].starts_with('#')) continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!sized) {
            int32_t count = 0;
            if (words.size() != 2 || words[0] != "entries" ||
                !ParseNumber(words[1], 0, kMaxEntries, count)) {
                SetError(error, where + "expected \"entries N\" first");
                return false;
            }
            entries.assign(static_cast<size_t>(count), tTextEntry{});
            given.assign(static_cast<size_t>(count), false);
            sized = true;
            continue;
        }
        // The index is the line's first word; the text follows one blank.
        const size_t indexEnd =
            static_cast<size_t>(words[0].data() - line.data()) + words[0].size();
        int32_t index = 0;
        // With "entries 0" the upper bound is -1, so no index is accepted.
        if (!ParseNumber(words[0], 0, static_cast<int32_t>(entries.size()) - 1, index)) {
            SetError(error, where + "entry index out of range");
            return false;
        }
        // Two lines for one index would leave one of its users showing the
        // other's text.
        if (given[static_cast<size_t>(index)]) {
            SetError(error, where + "entry " + std::to_string(index) + " is given twice");
            return false;
        }
        given[static_cast<size_t>(index)] = true;
        std::string why;
        tTextEntry entry;
        // One character after the index is dropped, so further blanks belong to the text; a line
        // with the index alone gives an empty entry.
        const std::string_view body =
            indexEnd < line.size() ? line.substr(indexEnd + 1) : std::string_view();
        if (!ParseTextEntry(body, entry, why)) {
            SetError(error, where + why);
            return false;
        }
        entries[static_cast<size_t>(index)] = std::move(entry);
    }
    if (!sized) {
        SetError(error, "no \"entries N\" line");
        return false;
    }
    return true;
}

void EncodeTextTable(const std::vector<tTextEntry>& entries, std::vector<uint8_t>& out) {
    // The six letters go in without the array's closing zero. One entry "Hi" makes 14 bytes: 6 of
    // magic, 2 of count, 2 of length and 2 x 2 of units.
    out.assign(kMagic, kMagic + 6);
    AppendLittleEndian(out, entries.size(), 2);
    for (const tTextEntry& entry : entries) {
        AppendLittleEndian(out, entry.size(), 2);
        for (const uint16_t unit : entry) AppendLittleEndian(out, unit, 2);
    }
}

bool ConvertTextTableSource(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<tTextEntry> entries;
    if (!ParseTextTableSource(text, entries, error)) return false;
    EncodeTextTable(entries, out);
    return true;
}
