/*
 * Turns two text sources into binary tables, one for ped kinds and one for ped colours. The kind
 * conversion takes two passes. The first reads the lines into sKindSource records and counts the
 * models of each type; the second resolves the hostile and friendly lists, which may name types
 * from later lines, and appends the variable-length data behind the fixed tables. A kind's number
 * is its position in the source, and it indexes both the entry table and the bits of the kind
 * sets. The colour conversion needs a single pass and appends as it reads.
 */
#include "tools/sampledata/PedInfoWriter.h"

#include <array>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kTypes = 53;
constexpr int32_t kKinds = 53;
constexpr size_t kTypeTableAt = 8;
// 8 + 4 * 53 = 220, so the entries run from 220 to 1916 and the first kind's hostile set starts at
// 1916.
constexpr size_t kEntriesAt = kTypeTableAt + 4 * kTypes;
constexpr size_t kEntryBytes = 32;
// 64 bits, enough for one bit per kind number 0 to 52.
constexpr size_t kKindSetBytes = 8;
constexpr int32_t kLastWeapon = 28;
// Means no vehicle or no weapon in an entry, which is why vehicle models stop at 254.
constexpr uint8_t kNone = 255;
constexpr size_t kColoursPerRow = 16;

// One kind line, held between the two passes.
struct sKindSource {
    int32_t type = 0;
    int32_t model = 0;
    // Unparsed, because the type table is complete only after the last line. These are views, so
    // the characters they point at must outlive the second pass.
    std::string_view hostile;
    std::string_view friendly;
    std::vector<std::array<uint8_t, 3>> responses;
    // Entry bytes 15..31 as the file holds them.
    std::array<uint8_t, kEntryBytes> entry{};
    // Source position of the line, kept so that an error found in the second pass can still name
    // it.
    std::string where;
};

// Splits a comma list; an empty word is refused by the caller's parse.
std::vector<std::string_view> SplitList(std::string_view list, char separator) {
    // The result has at least one item, since an empty list gives one empty item. Callers rely on
    // this when they read element 0 without a check.
    std::vector<std::string_view> items;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(separator, start);
        items.push_back(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return items;
        start = end + 1;
    }
}

// high must not exceed 255, or the cast would drop bits. out keeps its old value when the word is
// refused.
bool ParseByte(std::string_view word, int32_t high, uint8_t& out) {
    int32_t value = 0;
    if (!ParseNumber(word, 0, high, value)) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

// One "key=value" or flag of a kind line.
bool ParseOption(std::string_view word, sKindSource& kind, std::string* error) {
    const auto [key, value] = SplitOption(word);
    std::array<uint8_t, kEntryBytes>& entry = kind.entry;
    // Returns false so that it can end a failed parse directly, also as the right side of
    // "ParseByte(...) || fail(...)", where it runs only after the parse has failed.
    const auto fail = [&](const char* expected) {
        SetError(error, kind.where + Quoted(word) + ": expected " + expected);
        return false;
    };
    if (key == "hostile" || key == "friendly") {
        (key == "hostile" ? kind.hostile : kind.friendly) = value;
        return true;
    }
    if (key == "look1" || key == "look0" || key == "drops") {
        if (!value.empty()) return fail("a flag without a value");
        entry[key == "look1" ? 25 : key == "look0" ? 26 : 29] = 1;
        return true;
    }
    if (key == "responses") {
        for (const std::string_view item : SplitList(value, ',')) {
            const std::vector<std::string_view> parts = SplitList(item, '/');
            std::array<uint8_t, 3> response{};
            if (parts.size() != 3 || !ParseByte(parts[0], 100, response[0]) || !ParseByte(parts[1], 255, response[1]) ||
                !ParseByte(parts[2], 255, response[2])) {
                return fail("<chance>/<response>/<situation> items");
            }
            // Items add up when the option is repeated on a line, whereas a repeated hostile or
            // friendly list replaces the earlier one.
            kind.responses.push_back(response);
        }
        // The count goes into the single entry byte 12. The test covers the total so far, not just
        // this option's items.
        if (kind.responses.size() > 255) return fail("at most 255 responses");
        return true;
    }
    if (key == "vehicles") {
        const std::vector<std::string_view> models = SplitList(value, ',');
        // With one model, entry[16] keeps the kNone set before parsing: "vehicles=5" leaves bytes
        // 15 and 16 as 5 and 255.
        if (models.size() > 2 || !ParseByte(models[0], 254, entry[15]) ||
            (models.size() == 2 && !ParseByte(models[1], 254, entry[16]))) {
            return fail("one or two vehicle models 0 to 254");
        }
        return true;
    }
    if (key == "weapons") {
        const std::vector<std::string_view> weapons = SplitList(value, ',');
        if (weapons.size() > 2) return fail("one or two <weapon>:<chance>");
        // Weapons and chances sit in separate byte pairs: "weapons=3:50,7:20" writes 3, 7 to bytes
        // 20 and 21 and 50, 20 to bytes 22 and 23.
        for (size_t i = 0; i < weapons.size(); ++i) {
            const std::vector<std::string_view> parts = SplitList(weapons[i], ':');
            if (parts.size() != 2 || !ParseByte(parts[0], kLastWeapon, entry[20 + i]) ||
                !ParseByte(parts[1], 100, entry[22 + i])) {
                return fail("<weapon 0..28>:<chance 0..100>");
            }
        }
        return true;
    }
    if (key == "aim") {
        int32_t spread = 0;
        if (!ParseNumber(value, 0, 0xFFFF, spread)) return fail("an aim spread 0 to 65535");
        // Low byte first: 300 is 0x012C, so byte 18 gets 0x2C and byte 19 gets 0x01.
        entry[18] = static_cast<uint8_t>(spread);
        entry[19] = static_cast<uint8_t>(spread >> 8);
        return true;
    }
    if (key == "firedelay") return ParseByte(value, 255, entry[24]) || fail("a fire delay 0 to 255");
    if (key == "hit") return ParseByte(value, 100, entry[30]) || fail("a hit chance 0 to 100");
    if (key == "palettes") {
        const std::vector<std::string_view> bytes = SplitList(value, ',');
        // The first value goes to the higher byte, 28, and the second to 27.
        if (bytes.size() != 2 || !ParseByte(bytes[0], 255, entry[28]) || !ParseByte(bytes[1], 255, entry[27])) {
            return fail("<first>,<second> palette bytes");
        }
        return true;
    }
    return fail("an option of a kind");
}

// A comma list of "<type>" and "<type>:<model>" as a kind set.
bool ParseKindSet(std::string_view list, const std::array<std::pair<int32_t, int32_t>, kTypes>& types,
                  const std::string& where, std::array<uint8_t, kKindSetBytes>& set, std::string* error) {
    // Must come before the split, which would turn an absent list into one empty item and have it
    // refused.
    if (list.empty()) return true;
    for (const std::string_view item : SplitList(list, ',')) {
        const std::vector<std::string_view> parts = SplitList(item, ':');
        int32_t type = 0;
        int32_t model = 0;
        if (parts.size() > 2 || !ParseNumber(parts[0], 0, kTypes - 1, type)) {
            SetError(error, where + Quoted(item) + " is not <type> or <type>:<model>");
            return false;
        }
        const auto [first, models] = types[static_cast<size_t>(type)];
        // A bare type covers its whole model range. A type without models gives an empty range, so
        // naming it is accepted and sets no bits.
        int32_t from = 0;
        int32_t to = models;
        if (parts.size() == 2) {
            if (!ParseNumber(parts[1], 0, models - 1, model)) {
                SetError(error, where + Quoted(item) + ": ped type " + std::to_string(type) + " has no such model");
                return false;
            }
            from = model;
            to = model + 1;
        }
        for (int32_t m = from; m < to; ++m) {
            // Models of a type have consecutive kind numbers. With first 10 and 3 models, the bare
            // type sets bits 10 to 12, which is 0x1C in byte 1; model 1 alone is kind 11, or 0x08
            // in that byte.
            const int32_t k = first + m;
            set[static_cast<size_t>(k >> 3)] |= static_cast<uint8_t>(1u << (k & 7));
        }
    }
    return true;
}

// Drops the low three bits of each channel. FF8000 has red 31, green 16 and blue 0, giving 31 + 16
// * 32 = 543, or 0x021F.
std::optional<uint16_t> ParseColour(std::string_view word) {
    if (word.size() != 6) return std::nullopt;
    uint32_t rgb = 0;
    for (const char c : word) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        rgb = rgb << 4 | digit;
    }
    const uint32_t red = rgb >> 16 & 0xFF;
    const uint32_t green = rgb >> 8 & 0xFF;
    const uint32_t blue = rgb & 0xFF;
    return static_cast<uint16_t>(red >> 3 | (green >> 3) << 5 | (blue >> 3) << 10);
}

}  // namespace

// On failure out may be empty or partly built, because a bad hostile or friendly list is found
// only after the tables are laid out. Use out only when the result is true.
bool ConvertPedInfoText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    std::vector<sKindSource> kinds;
    std::array<std::pair<int32_t, int32_t>, kTypes> types{};  // first kind, models
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        sKindSource kind;
        kind.where = lines.Where();
        // Zero is a valid vehicle model and weapon, so absence needs its own value before the
        // options are read.
        kind.entry[15] = kind.entry[16] = kind.entry[20] = kind.entry[21] = kNone;
        if (words.size() < 3 || words[0] != "kind" || !ParseNumber(words[1], 0, kTypes - 1, kind.type) ||
            !ParseNumber(words[2], 0, kKinds - 1, kind.model)) {
            SetError(error, kind.where + "expected \"kind <type 0..52> <model> [options]\"");
            return false;
        }
        if (kinds.size() == kKinds) {
            SetError(error, kind.where + "more than " + std::to_string(kKinds) + " kinds");
            return false;
        }
        auto& [first, models] = types[static_cast<size_t>(kind.type)];
        // The model must equal the number of models already seen for its type, which rules out
        // gaps and duplicates. Together with the rising types this makes first + model the kind
        // number, as ParseKindSet assumes.
        if ((!kinds.empty() && kind.type < kinds.back().type) || (models > 0 && kinds.back().type != kind.type) ||
            kind.model != models) {
            SetError(error, kind.where + "kinds go by type in rising order, models 0, 1, ...; expected model " +
                                std::to_string(models) + " or a later type");
            return false;
        }
        // Taken before the push below, so the size is the number this kind is about to get.
        if (models == 0) first = static_cast<int32_t>(kinds.size());
        ++models;
        for (size_t i = 3; i < words.size(); ++i) {
            if (!ParseOption(words[i], kind, error)) return false;
        }
        kinds.push_back(std::move(kind));
    }
    if (kinds.size() != kKinds) {
        SetError(error, "the file describes " + std::to_string(kinds.size()) + " kinds; it must hold " +
                            std::to_string(kKinds));
        return false;
    }

    // The zero fill also supplies the unread first word and the high bytes that are not written
    // below. Entry table and type table have their final size from here on; later data only goes
    // behind them.
    out.assign(kEntriesAt + kEntryBytes * kKinds, 0);
    out[4] = static_cast<uint8_t>(kEntriesAt);
    out[5] = static_cast<uint8_t>(kEntriesAt >> 8);
    for (size_t t = 0; t < types.size(); ++t) {
        uint8_t* at = &out[kTypeTableAt + 4 * t];
        // One byte is enough, as first kinds and model counts stay within 53. A type without lines
        // keeps 0 and 0.
        at[0] = static_cast<uint8_t>(types[t].first);
        at[2] = static_cast<uint8_t>(types[t].second);
    }
    for (size_t k = 0; k < kinds.size(); ++k) {
        const sKindSource& kind = kinds[k];
        std::array<uint8_t, kKindSetBytes> hostile{};
        std::array<uint8_t, kKindSetBytes> friendly{};
        if (!ParseKindSet(kind.hostile, types, kind.where, hostile, error) ||
            !ParseKindSet(kind.friendly, types, kind.where, friendly, error)) {
            return false;
        }
        const auto append = [&out](const auto& bytes) {
            // The offset is the size before the insert, counted from the start of the file.
            // Nothing is padded: a kind with two responses takes 8 + 8 + 6 bytes, so the next one
            // starts 22 bytes later.
            const auto at = static_cast<uint32_t>(out.size());
            out.insert(out.end(), bytes.begin(), bytes.end());
            return at;
        };
        std::vector<uint8_t> responses;
        for (const auto& response : kind.responses) responses.insert(responses.end(), response.begin(), response.end());
        // A braced list is evaluated left to right, which fixes the order of the three blocks in
        // the file. A kind without responses still gets an offset, with a count of 0.
        const uint32_t offsets[3] = {append(hostile), append(friendly), append(responses)};

        std::array<uint8_t, kEntryBytes> entry = kind.entry;
        for (size_t i = 0; i < 3; ++i) {
            // Fills bytes 0 to 11 low byte first; offset 1916 is 0x077C and is stored as 7C 07 00
            // 00.
            for (size_t b = 0; b < 4; ++b) entry[4 * i + b] = static_cast<uint8_t>(offsets[i] >> (8 * b));
        }
        entry[12] = static_cast<uint8_t>(kind.responses.size());
        entry[13] = static_cast<uint8_t>(kind.type);
        entry[14] = static_cast<uint8_t>(kind.model);
        // Addressed by index from begin(), because the appends above may have moved the vector's
        // storage.
        std::copy(entry.begin(), entry.end(), out.begin() + static_cast<std::ptrdiff_t>(kEntriesAt + kEntryBytes * k));
    }
    return true;
}

// Rows are appended while reading, 32 bytes each, so a failure can leave the earlier rows in out.
bool ConvertPedColourText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    int32_t rows = 0;
    while (lines.Next(words)) {
        int32_t row = 0;
        // The row number must equal the count so far. As it is limited to 255, a table ends at 256
        // rows.
        if (words.size() != 2 + kColoursPerRow || words[0] != "row" || !ParseNumber(words[1], 0, 255, row) ||
            row != rows) {
            SetError(error, lines.Where() + "expected \"row " + std::to_string(rows) + "\" and 16 colours");
            return false;
        }
        for (size_t i = 2; i < words.size(); ++i) {
            const std::optional<uint16_t> colour = ParseColour(words[i]);
            if (!colour) {
                SetError(error, lines.Where() + Quoted(words[i]) + " is not a colour RRGGBB");
                return false;
            }
            AppendLittleEndian(out, *colour, 2);
        }
        ++rows;
    }
    if (rows == 0) {
        SetError(error, "the colour table has no rows");
        return false;
    }
    return true;
}
