/*
 * Turns weather text into the bytes of the time cycle file in two passes. The parser walks the
 * lines, keeping the current weather as its only state between them, and writes fixed-point values
 * into a grid of weather, row and hour. The encoder then flattens that grid in the same order. The
 * name table fixes where each row lands, so parsing and file layout both depend on its order.
 */
#include "tools/sampledata/TimeCycleWriter.h"

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kFixedOne = 4096;
constexpr int32_t kMaxByte = 255;

// The first file row of a row name and how many rows it covers; -1 when
// the name is unknown.
int32_t FindRows(std::string_view name, int32_t& rows) {
    // The index is the sum of the row counts before the match: "table4" follows 3 + 1 + 1 rows, so
    // it starts at row 5.
    int32_t first = 0;
    for (const sTimeCycleRowName& row : kTimeCycleRowNames) {
        if (name == row.name) {
            rows = row.rows;
            return first;
        }
        first += row.rows;
    }
    return -1;
}

// "hour=v" or "hour=r,g,b" into the rows of the block.
bool ParseEntry(std::string_view entry, int32_t firstRow, int32_t rows, tTimeCycleBlock& block) {
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return false;
    int32_t hour = 0;
    if (!ParseNumber(entry.substr(0, equals), 0, kTimeCycleHours - 1, hour)) return false;
    std::string_view values = entry.substr(equals + 1);
    for (int32_t row = 0; row < rows; ++row) {
        const size_t comma = values.find(',');
        const bool last = row == rows - 1;
        // A comma must follow each value but the last, so both "6=18,14" for a colour row and
        // "0=4,5" for a single row fail here.
        if (last != (comma == std::string_view::npos)) return false;
        int32_t value = 0;
        if (!ParseNumber(values.substr(0, comma), 0, kMaxByte, value)) return false;
        // A byte of 18 is stored as 73728. Stored values are never negative, so none can equal the
        // no-value mark.
        block[firstRow + row][hour] = value * kFixedOne;
        values = last ? std::string_view() : values.substr(comma + 1);
    }
    return true;
}

bool ParseWeatherLine(const std::vector<std::string_view>& words, sTimeCycleSource& out, int32_t& weather) {
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "from")) return false;
    if (!ParseNumber(words[1], 0, kTimeCycleWeathers - 1, weather)) return false;
    if (words.size() == 4) {
        int32_t from = 0;
        if (!ParseNumber(words[3], 0, kTimeCycleWeathers - 1, from) || from == weather) return false;
        // Copies the block as it stands now, replacing whatever this weather held; later lines for
        // the source weather do not carry over.
        out.weathers[weather] = out.weathers[from];
    }
    return true;
}

}  // namespace

// The row counts must add up to kTimeCycleRows, since FindRows turns them into indexes into a
// block.
const std::array<sTimeCycleRowName, 18> kTimeCycleRowNames = {{
    {"sun", 3},
    {"sun.heading", 1},
    {"sun.elevation", 1},
    {"table4", 3},
    {"table5", 1},
    {"table6", 1},
    {"table7", 3},
    {"ambient", 3},
    {"table9", 3},
    {"world.start", 1},
    {"table11", 3},
    {"table12", 1},
    {"table13", 1},
    {"rain", 1},
    {"water", 3},
    {"sky", 3},
    {"gradient.top", 3},
    {"gradient.bottom", 3},
}};

// Zero is a valid value, so hours never mentioned need the mark from the start.
sTimeCycleSource::sTimeCycleSource() {
    for (tTimeCycleBlock& block : weathers) {
        for (tTimeCycleRow& row : block) {
            row.fill(kTimeCycleNoValue);
        }
    }
}

bool ParseTimeCycleText(std::string_view text, sTimeCycleSource& out, std::string* error) {
    int32_t weather = -1;
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words[0] == "weather") {
            if (!ParseWeatherLine(words, out, weather)) {
                SetError(error, where + "expected \"weather N\" or \"weather N from M\" with weathers 0 to 7");
                return false;
            }
            continue;
        }
        // Still -1 here means no block is chosen, and the index below would be out of range.
        if (weather < 0) {
            SetError(error, where + "a row before the first \"weather\" line");
            return false;
        }
        int32_t rows = 0;
        const int32_t firstRow = FindRows(words[0], rows);
        if (firstRow < 0) {
            SetError(error, where + "unknown row \"" + std::string(words[0]) + "\"");
            return false;
        }
        tTimeCycleBlock& block = out.weathers[weather];
        for (int32_t row = 0; row < rows; ++row) {
            // Clearing comes before the entries, so hours copied by "from" vanish too, and a row
            // name alone empties its rows.
            block[firstRow + row].fill(kTimeCycleNoValue);
        }
        for (size_t i = 1; i < words.size(); ++i) {
            if (!ParseEntry(words[i], firstRow, rows, block)) {
                SetError(error, where + "\"" + std::string(words[i]) + "\" is not hour=" +
                                    (rows == 1 ? "byte" : "red,green,blue") + " (hours 0-23, bytes 0-255)");
                // Earlier lines and entries stay applied to out after a failure.
                return false;
            }
        }
    }
    return true;
}

void EncodeTimeCycleFile(const sTimeCycleSource& source, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(kTimeCycleFileSize);
    for (const tTimeCycleBlock& block : source.weathers) {
        for (const tTimeCycleRow& row : block) {
            for (const int32_t value : row) {
                // The cast keeps the two's complement bits, so -4096 is written as 0xFFFFF000.
                AppendLittleEndian(out, static_cast<uint32_t>(value), 4);
            }
        }
    }
}

bool ConvertTimeCycleText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    sTimeCycleSource source;
    // On failure the caller's bytes stay untouched, as parsing fills a local source.
    if (!ParseTimeCycleText(text, source, error)) return false;
    EncodeTimeCycleFile(source, out);
    return true;
}
