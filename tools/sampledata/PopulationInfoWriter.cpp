/*
 * Converts named vehicle groups, civilian rows and vehicle rows from text into one table file.
 * Reading collects everything first and turns group names into numbers at once, so a group has to
 * be defined before a vehicle row uses it. Writing begins when all rows are present: a header and
 * three fixed tables are laid out as zeros, then the variable lists are appended behind them and
 * their offsets, counted from the file start, are stored in the tables. The names themselves are
 * not written.
 */
#include "tools/sampledata/PopulationInfoWriter.h"

#include <array>
#include <map>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kCivilianRows = 2;
constexpr int32_t kVehicleRows = 8;
constexpr int32_t kLastKind = 52;
constexpr int32_t kLastModel = 126;
// Three 32-bit offsets and a 16-bit group count; the last two bytes stay zero.
constexpr size_t kHeaderBytes = 16;
constexpr size_t kGroupBytes = 8;
constexpr size_t kRowBytes = 8;

struct sGroupSource {
    std::vector<uint8_t> models;
    uint8_t kept[2] = {0, 0};
};

// A weighted choice. index is a kind number in a civilian row and a group number in a vehicle row.
struct sItem {
    uint16_t index = 0;
    uint16_t weight = 0;
};

struct sRowSource {
    // Tells a row without items from a missing one: "civilians 0" alone is accepted as an empty
    // row.
    bool given = false;
    std::vector<sItem> items;
    uint8_t water = 0;
    uint8_t land = 0;
};

// Overwrites four bytes low byte first and does not grow out, so at + 3 must already lie inside
// it.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A null groups selects the civilian form, where the part before the colon is a kind number;
// otherwise it is looked up as a group name.
bool ParseItem(std::string_view word, const std::map<std::string, uint16_t, std::less<>>* groups, sItem& item) {
    const size_t colon = word.find(':');
    if (colon == std::string_view::npos) return false;
    int32_t weight = 0;
    if (!ParseNumber(word.substr(colon + 1), 0, 65535, weight)) return false;
    item.weight = static_cast<uint16_t>(weight);
    const std::string_view name = word.substr(0, colon);
    if (groups == nullptr) {
        int32_t kind = 0;
        if (!ParseNumber(name, 0, kLastKind, kind)) return false;
        item.index = static_cast<uint16_t>(kind);
        return true;
    }
    // The map's transparent std::less<> allows a search by string_view without building a string.
    const auto found = groups->find(name);
    if (found == groups->end()) return false;
    item.index = found->second;
    return true;
}

// Reads the models and the optional kept pair. The name in words[1] is left to the caller, which
// also checks it for duplicates.
bool ParseGroup(const std::vector<std::string_view>& words, sGroupSource& group) {
    if (words.size() < 3 || words.size() > 4) return false;
    size_t start = 0;
    const std::string_view list = words[2];
    for (;;) {
        const size_t end = list.find(',', start);
        int32_t model = 0;
        // On the last item end is npos, and substr cuts the oversized length at the end of the
        // list. An empty item, as in "5,,7", reaches ParseNumber as an empty word.
        if (!ParseNumber(list.substr(start, end - start), 0, kLastModel, model)) return false;
        group.models.push_back(static_cast<uint8_t>(model));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The model count is stored in one byte.
    if (group.models.size() > 255) return false;
    if (words.size() == 4) {
        const auto [key, value] = SplitOption(words[3]);
        const size_t comma = value.find(',');
        int32_t a = 0;
        int32_t b = 0;
        if (key != "kept" || comma == std::string_view::npos || !ParseNumber(value.substr(0, comma), 0, 255, a) ||
            !ParseNumber(value.substr(comma + 1), 0, 255, b)) {
            return false;
        }
        group.kept[0] = static_cast<uint8_t>(a);
        group.kept[1] = static_cast<uint8_t>(b);
    }
    return true;
}

// The table at tableAt must already be part of out, because only the items are appended. Rows are
// filled in order, so their item lists follow one another, 4 bytes per item.
void WriteRows(std::vector<uint8_t>& out, size_t tableAt, const sRowSource* rows, size_t count) {
    for (size_t r = 0; r < count; ++r) {
        const size_t at = tableAt + r * kRowBytes;
        // Has to be read before the items are added, as the current size is where this row's list
        // will start. An empty row gets the same offset as the next one.
        Set32(out, at, static_cast<uint32_t>(out.size()));
        out[at + 4] = static_cast<uint8_t>(rows[r].items.size());
        out[at + 5] = static_cast<uint8_t>(rows[r].items.size() >> 8);
        out[at + 6] = rows[r].water;
        out[at + 7] = rows[r].land;
        for (const sItem& item : rows[r].items) {
            AppendLittleEndian(out, item.index, 2);
            AppendLittleEndian(out, item.weight, 2);
        }
    }
}

}  // namespace

// Leaves out untouched when the source is refused, since nothing is written until all checks have
// passed.
bool ConvertPopulationInfoText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sGroupSource> groups;
    std::map<std::string, uint16_t, std::less<>> groupIndex;
    std::array<sRowSource, kCivilianRows> civilians;
    std::array<sRowSource, kVehicleRows> vehicles;

    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const auto fail = [&](const std::string& what) {
            SetError(error, lines.Where() + what);
            return false;
        };
        if (words[0] == "group") {
            sGroupSource group;
            if (!ParseGroup(words, group)) return fail("expected group <name> <model>[,<model>...] [kept=<a>,<b>]");
            // The group's number is the list size before the push below. emplace does not replace
            // an existing entry, so its false result reveals a repeated name.
            if (!groupIndex.emplace(std::string(words[1]), static_cast<uint16_t>(groups.size())).second) {
                return fail("group " + Quoted(words[1]) + " is given twice");
            }
            groups.push_back(std::move(group));
            continue;
        }
        const bool civilian = words[0] == "civilians";
        if (!civilian && words[0] != "vehicles") return fail("expected group, civilians or vehicles");
        int32_t number = 0;
        if (words.size() < 2 || !ParseNumber(words[1], 0, civilian ? kCivilianRows - 1 : kVehicleRows - 1, number)) {
            return fail(civilian ? "expected civilian row 0 or 1" : "expected vehicle row 0 to 7");
        }
        sRowSource& row = civilian ? civilians[static_cast<size_t>(number)] : vehicles[static_cast<size_t>(number)];
        if (row.given) return fail("the row is given twice");
        row.given = true;
        for (size_t w = 2; w < words.size(); ++w) {
            // These flags exist for vehicle rows only. In a civilian row the same words go to
            // ParseItem, which refuses them for lack of a colon.
            if (!civilian && words[w] == "water") {
                row.water = 1;
            } else if (!civilian && words[w] == "land") {
                row.land = 1;
            } else {
                sItem item;
                if (!ParseItem(words[w], civilian ? nullptr : &groupIndex, item)) {
                    return fail(Quoted(words[w]) +
                                (civilian ? ": expected <kind 0..52>:<weight>" : ": expected <group name>:<weight>"));
                }
                row.items.push_back(item);
            }
        }
    }
    for (size_t r = 0; r < civilians.size(); ++r) {
        // The comma operator runs SetError and then yields false as the return value.
        if (!civilians[r].given) return SetError(error, "civilian row " + std::to_string(r) + " is missing"), false;
    }
    for (size_t r = 0; r < vehicles.size(); ++r) {
        if (!vehicles[r].given) return SetError(error, "vehicle row " + std::to_string(r) + " is missing"), false;
    }

    const size_t groupsAt = kHeaderBytes;
    const size_t civiliansAt = groupsAt + groups.size() * kGroupBytes;
    const size_t vehiclesAt = civiliansAt + kCivilianRows * kRowBytes;
    // With 2 groups the tables start at 16, 32 and 48, and the first appended list at 48 + 8 * 8 =
    // 112.
    out.assign(vehiclesAt + kVehicleRows * kRowBytes, 0);
    Set32(out, 0, static_cast<uint32_t>(groupsAt));
    Set32(out, 4, static_cast<uint32_t>(civiliansAt));
    Set32(out, 8, static_cast<uint32_t>(vehiclesAt));
    out[12] = static_cast<uint8_t>(groups.size());
    out[13] = static_cast<uint8_t>(groups.size() >> 8);
    // The order of these calls sets the order of the lists in the file. With 3 items in civilian
    // row 0, its list is at 112 and that of row 1 at 124.
    WriteRows(out, civiliansAt, civilians.data(), civilians.size());
    WriteRows(out, vehiclesAt, vehicles.data(), vehicles.size());
    // Group models are single bytes, so they go last. Written earlier, they could push the 4-byte
    // row items off their 4-byte boundaries.
    for (size_t g = 0; g < groups.size(); ++g) {
        const size_t at = groupsAt + g * kGroupBytes;
        Set32(out, at, static_cast<uint32_t>(out.size()));
        out[at + 4] = static_cast<uint8_t>(groups[g].models.size());
        out[at + 5] = groups[g].kept[0];
        out[at + 6] = groups[g].kept[1];
        out.insert(out.end(), groups[g].models.begin(), groups[g].models.end());
    }
    PadToFour(out);
    return true;
}
