/*
 * Turns two source texts into byte tables. The definition converter keeps one definition open,
 * gathers its primitives as finished bytes, and writes it when the next definition line or the end
 * of the text arrives, because the primitive count stands ahead of the primitives. The class
 * converter instead starts from a full table of zeros and fills in the row each line names. Both
 * stop at the first bad line with its place in the error text, and out may then hold a part of the
 * result.
 */
#include "tools/sampledata/PropDataWriter.h"

#include <algorithm>
#include <array>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kFixedOne = 4096.0;
constexpr int32_t kLargestUnits = 100000 * 4096;
constexpr uint32_t kEndWord = 0xDEADBEEF;
constexpr uint16_t kNoModel = 0xFFFF;
// The two highest values are markers, so ParseModel takes typed ids only up to 0xFFFD.
constexpr uint16_t kDiesModel = 0xFFFE;
constexpr int32_t kClassCount = 64;
constexpr size_t kRowBytes = 16;
constexpr int32_t kMaxPrimitives = 255;

// One row for each primitive keyword: type is the word written ahead of the numbers, and values is
// the exact count of numbers the line must have.
struct sPrimitiveShape {
    std::string_view keyword;
    int32_t type;
    size_t values;
    bool lengths;  // world units; else whole numbers
};
constexpr std::array<sPrimitiveShape, 6> kPrimitives = {{
    {"box", 1, 6, true},
    {"cylinder", 2, 5, true},
    {"sphere", 3, 4, true},
    {"mesh-origin", 4, 3, true},
    {"mesh-vertex", 5, 3, true},
    {"mesh-triangle", 6, 3, false},
}};

// One definition line with the primitives read for it so far. A range is held once and copied out
// for each of its numbers.
struct sDefinitionGroup {
    int32_t first = 0;
    int32_t last = 0;
    uint16_t model = kNoModel;
    // 0 is also what "none" gives here, so leaving broken= out means the same.
    uint16_t broken = 0;
    int32_t classIndex = 0;
    int32_t primitives = 0;
    std::vector<uint8_t> words;
};

// The numbers themselves are not written; a definition's place in the stream is its number. A
// range 3-5 therefore gives three equal records in a row.
void AppendGroup(const sDefinitionGroup& group, std::vector<uint8_t>& out) {
    for (int32_t n = group.first; n <= group.last; ++n) {
        AppendLittleEndian(out, group.model, 2);
        AppendLittleEndian(out, group.broken, 2);
        AppendLittleEndian(out, 0, 2);
        AppendLittleEndian(out, static_cast<uint8_t>(static_cast<int8_t>(group.classIndex)), 1);
        AppendLittleEndian(out, static_cast<uint32_t>(group.primitives), 1);
        out.insert(out.end(), group.words.begin(), group.words.end());
    }
}

// The marker words are tried first, then a number, then the lookup, so a model file cannot go by
// the name "none". That word gives 0xFFFF for the model but 0 for the broken model. For model= the
// word "dies" is no marker and is looked up like a file name. out is written only on success.
bool ParseModel(std::string_view word, const tResourceLookup& models, bool broken, uint16_t& out) {
    if (word == "none") {
        out = broken ? 0 : kNoModel;
        return true;
    }
    if (broken && word == "dies") {
        out = kDiesModel;
        return true;
    }
    int32_t id = 0;
    if (ParseNumber(word, 0, 0xFFFD, id)) {
        out = static_cast<uint16_t>(id);
        return true;
    }
    if (!models) return false;
    const std::optional<uint16_t> found = models(word);
    if (!found) return false;
    out = *found;
    return true;
}

// "first" or "first-last".
bool ParseRange(std::string_view word, int32_t& first, int32_t& last) {
    const size_t dash = word.find('-');
    if (dash == std::string_view::npos) {
        if (!ParseNumber(word, 0, 0xFFFF, first)) return false;
        last = first;
        return true;
    }
    // Both ends count, so "4-4" is the same as "4", and "7-3" is refused.
    return ParseNumber(word.substr(0, dash), 0, 0xFFFF, first) && ParseNumber(word.substr(dash + 1), 0, 0xFFFF, last) &&
           last >= first;
}

}  // namespace

bool ConvertPropDefinitionText(std::string_view text, const tResourceLookup& models, std::vector<uint8_t>& out,
                               std::string* error) {
    out.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    std::optional<sDefinitionGroup> group;
    // The number the next definition must start with: after "definition 0-2" it is 3. A gap or
    // repeat would shift the later definitions, as the output holds no numbers.
    int32_t next = 0;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words[0] == "definition") {
            // Only now are all primitives of the previous definition known.
            if (group) AppendGroup(*group, out);
            group.emplace();
            if (words.size() < 2 || !ParseRange(words[1], group->first, group->last)) {
                SetError(error, where + "expected \"definition <n>[-<last>] model=... broken=... class=...\"");
                return false;
            }
            if (group->first != next) {
                SetError(error, where + "definition " + std::to_string(group->first) + " where " +
                                    std::to_string(next) + " comes next: definitions are numbered in order");
                return false;
            }
            next = group->last + 1;
            bool hasModel = false, hasClass = false;
            // The key test and the parse share one condition, so a known key with a bad value ends
            // in the same error as an unknown key.
            for (size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = SplitOption(words[i]);
                if (key == "model" && ParseModel(value, models, false, group->model)) {
                    hasModel = true;
                } else if (key == "broken" && ParseModel(value, models, true, group->broken)) {
                } else if (key == "class" && ParseNumber(value, 0, kClassCount - 1, group->classIndex)) {
                    hasClass = true;
                } else {
                    SetError(error, where + Quoted(words[i]) +
                                        " is none of model=<model>, broken=<model|none|dies>, class=<0..63>");
                    return false;
                }
            }
            if (!hasModel || !hasClass) {
                SetError(error, where + "a definition needs its model and its class");
                return false;
            }
            continue;
        }
        const auto shape = std::find_if(kPrimitives.begin(), kPrimitives.end(),
                                        [&](const sPrimitiveShape& s) { return s.keyword == words[0]; });
        if (shape == kPrimitives.end()) {
            SetError(error, where + "expected \"definition\" or a primitive (box, cylinder, sphere, mesh-origin, "
                                    "mesh-vertex, mesh-triangle)");
            return false;
        }
        if (!group) {
            SetError(error, where + "a primitive before the first definition");
            return false;
        }
        if (words.size() != shape->values + 1) {
            SetError(error, where + std::string(shape->keyword) + " takes " + std::to_string(shape->values) +
                                " numbers");
            return false;
        }
        // Counted before the bytes are added, as the head keeps the count in one byte. The limit
        // holds for one definition, however many numbers its range covers.
        if (++group->primitives > kMaxPrimitives) {
            SetError(error, where + "more than " + std::to_string(kMaxPrimitives) + " primitives in a definition");
            return false;
        }
        // "sphere 0 0 1.5 2" becomes five words: 3, 0, 0, 6144, 8192.
        AppendLittleEndian(group->words, static_cast<uint32_t>(shape->type), 4);
        for (size_t i = 1; i <= shape->values; ++i) {
            int32_t value = 0;
            // Vertex numbers go out as plain whole numbers, without the 4.12 scale.
            if (shape->lengths) {
                const std::optional<int32_t> units = ParseScaled(words[i], kFixedOne, -kLargestUnits, kLargestUnits);
                if (!units) {
                    SetError(error, where + Quoted(words[i]) + " is not a length in world units");
                    return false;
                }
                value = *units;
            } else if (!ParseNumber(words[i], 1, 256, value)) {
                SetError(error, where + Quoted(words[i]) + " is not a vertex number from 1 to 256");
                return false;
            }
            AppendLittleEndian(group->words, static_cast<uint32_t>(value), 4);
        }
    }
    // No definition line follows the last group, so it is written here. A text without definitions
    // gives just the end word.
    if (group) AppendGroup(*group, out);
    AppendLittleEndian(out, kEndWord, 4);
    return true;
}

bool ConvertPropClassText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    // All 1024 bytes exist from the start, so rows may come in any order and a row's last two
    // bytes stay zero.
    out.assign(kClassCount * kRowBytes, 0);
    // Needed because a given row can be all zeros, like one never given.
    std::array<bool, kClassCount> given{};
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        int32_t index = 0;
        if (words[0] != "class" || words.size() < 2 || !ParseNumber(words[1], 0, kClassCount - 1, index)) {
            SetError(error, where + "expected \"class <0..63> material=... smash=... health=... ...\"");
            return false;
        }
        if (given[static_cast<size_t>(index)]) {
            SetError(error, where + "class " + std::to_string(index) + " is given twice");
            return false;
        }
        given[static_cast<size_t>(index)] = true;
        uint8_t* row = out.data() + static_cast<size_t>(index) * kRowBytes;
        // Low byte first: -4096 is 0xF000 and is stored as 00 F0.
        const auto put16 = [&](size_t at, int32_t value) {
            row[at] = static_cast<uint8_t>(value);
            row[at + 1] = static_cast<uint8_t>(value >> 8);
        };
        // Speeds and masses are 4.12 in 16 bits.
        const auto units = [&](std::string_view value, int32_t& to) {
            // 0x7FFF is just under 8 units, the most a signed 16-bit 4.12 value holds; 2 becomes
            // 8192. Negative numbers are refused, which keeps them free for the word values below.
            const std::optional<int32_t> scaled = ParseScaled(value, kFixedOne, 0, 0x7FFF);
            if (scaled) to = *scaled;
            return scaled.has_value();
        };
        // An option given twice on a line keeps the later value.
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            int32_t number = 0;
            bool ok = true;
            if (key == "material" && ParseNumber(value, 1, 6, number)) {
                row[0] = static_cast<uint8_t>(number);
            } else if (key == "smash" && ParseNumber(value, 0, 255, number)) {
                row[1] = static_cast<uint8_t>(number);
            } else if (key == "health" && ParseNumber(value, 0, 127, number)) {
                row[2] = static_cast<uint8_t>(number);
            } else if (value.empty() && key == "collisions") {
                // Flags count only without a value, so "collisions=1" falls to the error.
                row[3] = 1;
            } else if (value.empty() && key == "weapons") {
                row[4] = 1;
            } else if (value.empty() && key == "flammable") {
                row[5] = 1;
            } else if (value.empty() && key == "launch") {
                row[6] = 1;
            } else if (value.empty() && key == "norotation") {
                row[7] = 1;
            } else if (key == "mass") {
                // The comma expression sets the number and yields true. -4096 is -1.0 in 4.12.
                ok = value == "immovable" ? (number = -4096, true) : units(value, number);
                if (ok) put16(8, number);
            } else if (key == "smashspeed") {
                ok = value == "never" ? (number = -1, true) : units(value, number);
                if (ok) put16(10, number);
            } else if (key == "loosespeed") {
                // Two markers share the field, the raw value -1 and -4096; both lie outside what
                // units accepts.
                ok = value == "ownweight" ? (number = -1, true)
                     : value == "fixed"   ? (number = -4096, true)
                                          : units(value, number);
                if (ok) put16(12, number);
            } else {
                ok = false;
            }
            if (!ok) {
                SetError(error, where + Quoted(words[i]) +
                                    " is none of material=<1..6>, smash=<kind>, health=<0..127>, collisions, "
                                    "weapons, flammable, launch, norotation, mass=<units|immovable>, "
                                    "smashspeed=<units|never>, loosespeed=<units|ownweight|fixed>");
                return false;
            }
        }
    }
    return true;
}
