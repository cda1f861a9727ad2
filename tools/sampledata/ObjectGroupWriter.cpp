/*
 * Parses the row and state lines into a fixed table of model ids and writes it as little-endian
 * 16-bit values. The converter fills a zeroed table and hands it to the encoder only after the
 * last line is accepted, so a failed parse leaves out as it was.
 */
#include "tools/sampledata/ObjectGroupWriter.h"

#include <array>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

void EncodeObjectGroups(const tObjectGroupTable& ids, std::vector<uint8_t>& out) {
    out.clear();
    for (const uint16_t id : ids) AppendLittleEndian(out, id, 2);
}

bool ConvertObjectGroupText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    constexpr size_t kLists = kObjectGroupRows * kObjectGroupStates;
    tObjectGroupTable ids{};
    // Kept apart from the ids, since 0 is also an id a line may give.
    std::array<bool, kLists> given{};
    cSourceLines lines(text);
    for (std::vector<std::string_view> words; lines.Next(words);) {
        int32_t row = 0;
        int32_t state = 0;
        if (words.size() < 5 || words.size() > 4 + kObjectGroupModels || words[0] != "row" ||
            !ParseNumber(words[1], 0, kObjectGroupRows - 1, row) || words[2] != "state" ||
            !ParseNumber(words[3], 0, kObjectGroupStates - 1, state)) {
            SetError(error, lines.Where() + "expected row <0..15> state <0..3> <1 to 8 model ids>");
            return false;
        }
        // Lists are numbered row by row: row 2 state 1 is list 9, whose ids start at 9 x 8 = 72.
        const size_t list = static_cast<size_t>(row) * kObjectGroupStates + static_cast<size_t>(state);
        if (given[list]) {
            SetError(error, lines.Where() + "row " + std::to_string(row) + " state " +
                                std::to_string(state) + " given twice");
            return false;
        }
        given[list] = true;
        for (size_t i = 4; i < words.size(); ++i) {
            int32_t id = 0;
            if (!ParseNumber(words[i], 0, 0xFFFF, id)) {
                SetError(error, lines.Where() + Quoted(words[i]) + " is not a model id (0..65535)");
                return false;
            }
            ids[list * kObjectGroupModels + (i - 4)] = static_cast<uint16_t>(id);
        }
    }
    EncodeObjectGroups(ids, out);
    return true;
}
