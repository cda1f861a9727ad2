/*
 * Turns source text into two binary resources: an index that maps a grid of positions to block
 * ids, and a block made of a transform, four quarters and the model images they refer to. For
 * each, a parser fills a source struct and an encoder turns it into bytes, so a caller can also
 * build the struct itself and go straight to the encoder. Instance records hold the byte offsets
 * of images that lie behind them, so the block encoder lays everything out once before it writes.
 * Errors come back as false with a message.
 */
#include "tools/sampledata/RenderBlockWriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

#include "engine/foundation/ByteOrder.h"
#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/ModelWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFixedOne = 4096;
constexpr int32_t kBlockColumns = 59;
constexpr int32_t kBlockRows = 42;
// A block is two cells wide and high: block 0 has cells centred at x -3510 and -3450, and the
// corner between them is at -3480.
constexpr int32_t kCellSize = 60;
// Cell (c, r) has its centre at (60 c - 3510, 60 r - 2490).
constexpr int32_t kCellCentreX = -3510;
constexpr int32_t kCellCentreY = -2490;
// Block (c, r) has its centre, the corner its four cells share, at
// (120 c - 3480, 120 r - 2460).
constexpr int32_t kBlockCentreX = -3480;
constexpr int32_t kBlockCentreY = -2460;
constexpr uint16_t kNoBlock = 0xFFFF;
constexpr uint16_t kNoTexture = 0xFFFF;
constexpr int32_t kQuarters = 4;
constexpr int32_t kMaxRenderKind = 8;
// Bytes ahead of a quarter's flag bytes that the game does not read.
constexpr size_t kQuarterUnread = 40;
// Group bounds are 1/64 units; positions are 4.12.
constexpr int32_t kBoundsShift = 6;

// Model layout offsets read back from converted images.
constexpr size_t kModelHeaderSize = 16;
// The box is six signed 4.12 words right behind the header: the least corner at 16, the greatest
// at 28. These offsets have to match the images ConvertModelText makes.
constexpr size_t kModelBoxMin = 16;
constexpr size_t kModelBoxMax = 28;
constexpr size_t kModelNodeSize = 32;
constexpr size_t kModelMeshSize = 12;
constexpr size_t kModelUnitSize = 16;

constexpr int32_t kWorldLimit = std::numeric_limits<int32_t>::max() / kFixedOne;

// Gives a 4.12 value, 1.5 as 6144, or nothing when the word is no number or out of range.
std::optional<int32_t> ParseWorld(std::string_view word) {
    return ParseScaled(word, kFixedOne, -kWorldLimit * kFixedOne, kWorldLimit * kFixedOne);
}

// ---------------------------------------------------------------- index

bool ParseIndex(std::string_view text, sRenderIndexSource& index, std::string* error) {
    // The four numbers are kept wide here and narrowed at the end, after their ranges are checked.
    // A line left out leaves 0, and a repeated one replaces the earlier value.
    int32_t sea = 0;
    int32_t lake = 0;
    int32_t tableLength = 0;
    int32_t poolCapacity = 0;

    cSourceLines lines(text);
    const auto fail = [&](const std::string& message) {
        SetError(error, lines.Where() + message);
        return false;
    };
    for (std::vector<std::string_view> words; lines.Next(words);) {
        const std::string_view keyword = words[0];
        const auto one = [&](int32_t low, int32_t high, int32_t& value) {
            return words.size() == 2 && ParseNumber(words[1], low, high, value);
        };
        if (keyword == "sea-model" || keyword == "lake-model") {
            if (!one(-32768, 32767, keyword == "sea-model" ? sea : lake)) {
                return fail("expected " + std::string(keyword) + " <-32768..32767>");
            }
        } else if (keyword == "instance-table" || keyword == "instance-pool") {
            if (!one(0, 0xFFFF, keyword == "instance-table" ? tableLength : poolCapacity)) {
                return fail("expected " + std::string(keyword) + " <0..65535>");
            }
        } else if (keyword == "block") {
            int32_t column = 0;
            int32_t row = 0;
            int32_t id = 0;
            if (words.size() != 4 || !ParseNumber(words[1], 0, kBlockColumns - 1, column) ||
                !ParseNumber(words[2], 0, kBlockRows - 1, row) ||
                !ParseNumber(words[3], 0, kNoBlock - 1, id)) {
                return fail("expected block <column 0..58> <row 0..41> <resource id>");
            }
            // Rows follow each other, 59 entries each: column 3 of row 2 is entry 121. The table
            // starts out full of kNoBlock, and no id can equal it, so another value here means an
            // earlier line.
            uint16_t& entry = index.blocks[static_cast<size_t>(row * kBlockColumns + column)];
            if (entry != kNoBlock) return fail("block position given twice");
            entry = static_cast<uint16_t>(id);
        } else if (keyword == "start") {
            std::array<int32_t, 3> position{};
            for (size_t i = 0; i < 3; ++i) {
                // The word count is tested before each access, so a short line fails at the first
                // coordinate instead of reading past the words.
                const std::optional<int32_t> value = words.size() == 4 ? ParseWorld(words[i + 1]) : std::nullopt;
                if (!value) return fail("expected start <x> <y> <z> in world units");
                position[i] = *value;
            }
            if (index.starts.size() == 0xFFFF) return fail("more than 65535 start positions");
            index.starts.push_back(position);
        } else {
            return fail("unknown line " + Quoted(keyword) +
                        " (sea-model, lake-model, instance-table, instance-pool, block or start)");
        }
    }
    index.sea = static_cast<int16_t>(sea);
    index.lake = static_cast<int16_t>(lake);
    index.tableLength = static_cast<uint16_t>(tableLength);
    index.poolCapacity = static_cast<uint16_t>(poolCapacity);
    return true;
}

// ---------------------------------------------------------------- block

// Where an image's mesh records start, and how many there are.
std::pair<size_t, size_t> MeshRecords(const std::vector<uint8_t>& image) {
    // Byte 4 is the node count, byte 5 the mesh count and bytes 6 and 7 the unit count. Units and
    // nodes come before the meshes: 2 units and 1 node put the first mesh record at 16 + 32 + 32 =
    // 80.
    const size_t units = ReadLittleEndian16(image.data() + 6);
    const size_t nodes = image[4];
    const size_t meshes = image[5];
    return {kModelHeaderSize + kModelUnitSize * units + kModelNodeSize * nodes, meshes};
}

// The texture id is the first field of a mesh record. Every mesh gets the same id, also one that
// had none.
void SetMeshTextures(std::vector<uint8_t>& image, uint16_t texture) {
    const auto [first, count] = MeshRecords(image);
    for (size_t i = 0; i < count; ++i) WriteLittleEndian16(image.data() + first + kModelMeshSize * i, texture);
}

// Reads a block text line by line with a little state: the current quarter, whose last group takes
// new instances, and whether an inline image is open. Images must stand above the instances that
// name them. One parser serves one text, since its state is not reset between runs.
class cBlockParser {
public:
    cBlockParser(std::string_view text, const fs::path& folder) : mLines(text), mFolder(folder) {}

    bool Parse(sRenderBlockSource& block, std::string* error) {
        std::vector<std::string_view> words;
        while (mLines.Next(words)) {
            if (!ParseLine(words, block)) {
                // Handlers leave only the message; the line is put in front here, unless the
                // message already names a better one.
                SetError(error, (mErrorHasLine ? "" : mLines.Where()) + mError);
                return false;
            }
        }
        // The text ended while model lines were still being gathered, so there is no single line
        // to name.
        if (mInImage) {
            SetError(error, "image " + Quoted(mImageName) + " has no \"end\" line");
            return false;
        }
        // A column below zero means no position was read. Only a text without any lines gets here
        // that way, as ParseLine refuses another first line.
        if (block.column < 0) {
            SetError(error, "a block needs a position line");
            return false;
        }
        return true;
    }

private:
    bool Fail(std::string message) {
        mError = std::move(message);
        return false;
    }

    // While an inline image is open, every line but a lone "end" belongs to it, even one that
    // starts with a block keyword such as "light".
    bool ParseLine(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        const std::string_view keyword = words[0];
        if (mInImage) {
            if (keyword == "end" && words.size() == 1) return FinishInlineImage(block);
            // Model lines are kept whole; only their comments are gone.
            mImageLines.push_back(mLines.Where());
            // Each source line adds one entry to mImageLines and one newline to the text, so line
            // n of the image is entry n - 1.
            for (size_t i = 0; i < words.size(); ++i) {
                mImageText += words[i];
                mImageText += i + 1 < words.size() ? ' ' : '\n';
            }
            return true;
        }
        if (keyword == "position") return ParsePosition(words, block);
        if (block.column < 0) return Fail("the first line must be position <column> <row>");
        if (keyword == "origin") return ParseOrigin(words, block);
        if (keyword == "image") return ParseImage(words, block);
        if (keyword == "quarter") return ParseQuarter(words);
        if (keyword == "group") return ParseGroup(words, block);
        if (keyword == "instance") return ParseInstance(words, block);
        if (keyword == "light") return ParseLight(words, block);
        return Fail("unknown line " + Quoted(keyword) +
                    " (position, origin, image, quarter, group, instance or light)");
    }

    bool ParsePosition(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        if (block.column >= 0) return Fail("position given twice");
        if (words.size() != 3 || !ParseNumber(words[1], 0, kBlockColumns - 1, block.column) ||
            !ParseNumber(words[2], 0, kBlockRows - 1, block.row)) {
            // "position 5 99" has already stored column 5 when the row fails; -1 restores the mark
            // for no position.
            block.column = -1;
            return Fail("expected position <column 0..58> <row 0..41>");
        }
        return true;
    }

    bool ParseOrigin(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        // The line is optional: without it EncodeBlock takes the block's centre at height 0.
        if (block.origin) return Fail("origin given twice");
        if (!block.images.empty()) return Fail("origin must come before the images");
        std::array<int32_t, 3> origin{};
        for (size_t i = 0; i < 3; ++i) {
            const std::optional<int32_t> value = words.size() == 4 ? ParseWorld(words[i + 1]) : std::nullopt;
            if (!value) return Fail("expected origin <x> <y> <z> in world units");
            origin[i] = *value;
        }
        block.origin = origin;
        return true;
    }

    // With file= the model source is read and converted at once. Without it the following lines
    // are collected, and FinishInlineImage does the rest at "end".
    bool ParseImage(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        if (words.size() < 2) return Fail("expected image <name> [file=<model source>] [texture=<id>]");
        const std::string name(words[1]);
        if (block.images.contains(name)) return Fail("image " + Quoted(name) + " given twice");
        std::optional<std::string> file;
        // The texture is a member because an inline image needs it only at its "end" line;
        // clearing it keeps the previous image's id from being used.
        mTexture.reset();
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            int32_t parsed = 0;
            if (key == "file" && !value.empty()) {
                file = std::string(value);
            } else if (key == "texture" && ParseNumber(value, 0, kNoTexture - 1, parsed)) {
                mTexture = static_cast<uint16_t>(parsed);
            } else {
                return Fail("unknown image option " + Quoted(words[i]) + " (file=<name>, texture=<id>)");
            }
        }
        if (!file) {
            mInImage = true;
            mImageName = name;
            mImageText.clear();
            mImageLines.clear();
            return true;
        }
        const fs::path path = mFolder / *file;
        std::string text;
        std::string reason;
        if (!ReadTextFile(path, text, &reason)) return Fail(reason);
        sBlockSourceImage image;
        if (!ConvertModelText(text, image.bytes, &reason)) return Fail(path.string() + ": " + reason);
        return AddImage(block, name, std::move(image));
    }

    // On failure the line number in the model writer's message counts from the image's first line
    // and has to be turned into a line of the block text.
    bool FinishInlineImage(sRenderBlockSource& block) {
        mInImage = false;
        sBlockSourceImage image;
        std::string reason;
        if (ConvertModelText(mImageText, image.bytes, &reason)) return AddImage(block, mImageName, std::move(image));
        // The model writer counts the image's own lines; name the source's.
        int32_t line = 0;
        const size_t colon = reason.find(": ");
        if (reason.starts_with("line ") && colon != std::string::npos &&
            ParseNumber(std::string_view(reason).substr(5, colon - 5), 1,
                        static_cast<int32_t>(mImageLines.size()), line)) {
            // Otherwise Parse would put the number of the "end" line in front.
            mErrorHasLine = true;
            return Fail(mImageLines[static_cast<size_t>(line - 1)] + "image " + Quoted(mImageName) + ": " +
                        reason.substr(colon + 2));
        }
        return Fail("image " + Quoted(mImageName) + ": " + reason);
    }

    // The texture has to be set before the bytes move into the block. block.AddImage cannot refuse
    // the name here, since ParseImage has already turned away one that is taken.
    bool AddImage(sRenderBlockSource& block, const std::string& name, sBlockSourceImage image) {
        if (mTexture) SetMeshTextures(image.bytes, *mTexture);
        block.AddImage(name, std::move(image.bytes));
        return true;
    }

    // A quarter may be named again later; new groups and lights are then added to those it has.
    bool ParseQuarter(const std::vector<std::string_view>& words) {
        int32_t quarter = 0;
        if (words.size() != 2 || !ParseNumber(words[1], 0, kQuarters - 1, quarter)) {
            return Fail("expected quarter <0..3>");
        }
        mQuarter = quarter;
        return true;
    }

    bool ParseGroup(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        if (words.size() != 1) return Fail("a group line takes nothing more");
        if (mQuarter < 0) return Fail("a group needs a quarter line above it");
        block.quarters[static_cast<size_t>(mQuarter)].groups.emplace_back();
        return true;
    }

    bool ParseInstance(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        if (mQuarter < 0 || block.quarters[static_cast<size_t>(mQuarter)].groups.empty()) {
            return Fail("an instance needs a group above it");
        }
        int32_t number = 0;
        if (words.size() < 2 || !ParseNumber(words[1], 0, 0xFFFF, number)) {
            return Fail("expected instance <number 0..65535> model=<id> image=<name>");
        }
        sBlockSourceInstance instance{static_cast<uint16_t>(number), 0, 0, 0, {}};
        bool hasModel = false;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            int32_t parsed = 0;
            if (key == "model" && ParseNumber(value, 0, 0xFFFF, parsed)) {
                instance.model = static_cast<uint16_t>(parsed);
                hasModel = true;
            } else if (key == "kind" && ParseNumber(value, 0, kMaxRenderKind, parsed)) {
                instance.kind = static_cast<uint8_t>(parsed);
            } else if (key == "objectgroup" && ParseNumber(value, 0, 255, parsed)) {
                instance.objectGroup = static_cast<uint8_t>(parsed);
            } else if (key == "image" && block.images.contains(value)) {
                instance.image = std::string(value);
            } else if (key == "image") {
                return Fail("image " + Quoted(value) + " is not given above");
            } else {
                return Fail("bad instance option " + Quoted(words[i]) +
                            " (model=0..65535, image=<name>, kind=0..8, objectgroup=0..255)");
            }
        }
        if (!hasModel || instance.image.empty()) return Fail("an instance needs model= and image=");
        block.quarters[static_cast<size_t>(mQuarter)].groups.back().instances.push_back(std::move(instance));
        return true;
    }

    bool ParseLight(const std::vector<std::string_view>& words, sRenderBlockSource& block) {
        if (mQuarter < 0) return Fail("a light needs a quarter line above it");
        std::array<int32_t, 3> position{};
        for (size_t i = 0; i < 3; ++i) {
            const std::optional<int32_t> value = words.size() >= 4 ? ParseWorld(words[i + 1]) : std::nullopt;
            if (!value) return Fail("expected light <x> <y> <z> size=<units> key=<id> colour=<15-bit>");
            position[i] = *value;
        }
        std::optional<int32_t> size;
        std::optional<int64_t> key;
        std::optional<int64_t> colour;
        for (size_t i = 4; i < words.size(); ++i) {
            const auto [name, value] = SplitOption(words[i]);
            // A parsed option goes on to the next word; a bad value, a repeated option and an
            // unknown name drop through to the one error below. Instance options, by contrast,
            // take the later of two values.
            if (name == "size" && !size) {
                size = ParseWorld(value);
                if (size) continue;
            } else if (name == "key" && !key) {
                key = ParseInteger(value, 0, 0xFFFF);
                if (key) continue;
            } else if (name == "colour" && !colour) {
                colour = ParseInteger(value, 0, 0x7FFF);
                if (colour) continue;
            }
            return Fail("bad light option " + Quoted(words[i]) + " (size=<units>, key=0..65535, colour=0..0x7FFF)");
        }
        if (!size || !key || !colour) return Fail("a light needs size=, key= and colour=");
        block.quarters[static_cast<size_t>(mQuarter)].lights.push_back(
            {position[0], position[1], position[2], *size, static_cast<uint16_t>(*key), static_cast<uint16_t>(*colour)});
        return true;
    }

    cSourceLines mLines;
    fs::path mFolder;
    std::string mError;
    // -1 until the first quarter line, then kept for the group, instance and light lines after it.
    int32_t mQuarter = -1;
    std::optional<uint16_t> mTexture;
    bool mInImage = false;
    std::string mImageName;
    std::string mImageText;
    // "line N: " of each line of mImageText.
    std::vector<std::string> mImageLines;
    bool mErrorHasLine = false;
};

// Group bounds relative to the cell centre, in 1/64 units, from the 4.12
// boxes of the group's images placed at the block origin.
bool GroupBounds(const sRenderBlockSource& block, const std::array<int32_t, 3>& origin, int32_t quarter,
                 const sBlockSourceGroup& group, std::array<int16_t, 6>& bounds, std::string* error) {
    // Bit 0 of the quarter number picks the column, bit 1 the row: quarter 3 of block (10, 4) is
    // cell (21, 9).
    const int32_t column = block.column * 2 + (quarter & 1);
    const int32_t row = block.row * 2 + (quarter >> 1);
    const std::array<int64_t, 3> centre{int64_t{kCellSize * column + kCellCentreX} * kFixedOne,
                                        int64_t{kCellSize * row + kCellCentreY} * kFixedOne, 0};
    std::array<int64_t, 3> low{};
    std::array<int64_t, 3> high{};
    for (size_t n = 0; n < group.instances.size(); ++n) {
        const std::vector<uint8_t>& image = block.images.find(group.instances[n].image)->second.bytes;
        for (size_t i = 0; i < 3; ++i) {
            // Moves the box from the block's origin to the cell's centre. The sum is done in 64
            // bits, as it can pass the range of 32.
            const int64_t base = int64_t{origin[i]} - centre[i];
            const int64_t min = base + static_cast<int32_t>(ReadLittleEndian32(image.data() + kModelBoxMin + 4 * i));
            const int64_t max = base + static_cast<int32_t>(ReadLittleEndian32(image.data() + kModelBoxMax + 4 * i));
            // The first box sets the bounds, since starting from 0 would stretch them to the
            // cell's centre.
            low[i] = n == 0 ? min : std::min(low[i], min);
            high[i] = n == 0 ? max : std::max(high[i], max);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        // Rounded outwards so that the bounds still enclose the boxes.
        const int64_t min = low[i] >> kBoundsShift;
        // A right shift rounds down, so the upper bound is negated before and after to round up:
        // 65 gives 2, where the lower bound for 65 is 1.
        const int64_t max = -((-high[i]) >> kBoundsShift);
        if (min < std::numeric_limits<int16_t>::min() || max > std::numeric_limits<int16_t>::max()) {
            SetError(error, "quarter " + std::to_string(quarter) +
                                ": a group's bounds pass 512 units from its cell's centre");
            return false;
        }
        bounds[i] = static_cast<int16_t>(min);
        bounds[i + 3] = static_cast<int16_t>(max);
    }
    return true;
}

// Appends one quarter: a 52-byte head, 16 bytes for each group, 16 for each instance, 20 for each
// light and 2 for each texture. EncodeBlock calls it twice and needs the same size both times, so
// an image's offset may change values here but no lengths.
bool WriteQuarter(const sRenderBlockSource& block, const std::array<int32_t, 3>& origin, int32_t number,
                  std::vector<uint8_t>& out, std::string* error) {
    const sBlockSourceQuarter& quarter = block.quarters[static_cast<size_t>(number)];
    size_t instanceCount = 0;
    std::vector<uint16_t> textures;
    for (const sBlockSourceGroup& group : quarter.groups) {
        // GroupBounds needs at least one box, and this test runs before it.
        if (group.instances.empty()) {
            SetError(error, "quarter " + std::to_string(number) + ": a group has no instance");
            return false;
        }
        instanceCount += group.instances.size();
        for (const sBlockSourceInstance& instance : group.instances) {
            const std::vector<uint8_t>& image = block.images.find(instance.image)->second.bytes;
            const auto [first, count] = MeshRecords(image);
            for (size_t i = 0; i < count; ++i) {
                const uint16_t texture = ReadLittleEndian16(image.data() + first + kModelMeshSize * i);
                if (texture != kNoTexture && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
                    textures.push_back(texture);
                }
            }
        }
    }
    // The counts are 16-bit fields. Textures need no test: they are distinct 16-bit ids without
    // 0xFFFF, so there are at most 65535.
    if (instanceCount > 0xFFFF || quarter.groups.size() > 0xFFFF || quarter.lights.size() > 0xFFFF) {
        SetError(error, "quarter " + std::to_string(number) + ": more than 65535 records of one kind");
        return false;
    }

    out.insert(out.end(), kQuarterUnread, 0);
    AppendLittleEndian(out, 0, 2);  // flag bytes
    AppendLittleEndian(out, instanceCount, 2);
    AppendLittleEndian(out, 0, 2);  // no skipped records
    AppendLittleEndian(out, quarter.groups.size(), 2);
    AppendLittleEndian(out, quarter.lights.size(), 2);
    AppendLittleEndian(out, textures.size(), 2);
    for (const sBlockSourceGroup& group : quarter.groups) {
        std::array<int16_t, 6> bounds{};
        if (!GroupBounds(block, origin, number, group, bounds, error)) return false;
        for (const int16_t v : bounds) AppendLittleEndian(out, static_cast<uint16_t>(v), 2);
        AppendLittleEndian(out, group.instances.size(), 2);
        AppendLittleEndian(out, 0, 2);  // hidden flag, written at run time
    }
    // All instances follow all groups in one run, in group order, so the instance counts in the
    // group records tell where each group's part begins.
    for (const sBlockSourceGroup& group : quarter.groups) {
        for (const sBlockSourceInstance& instance : group.instances) {
            AppendLittleEndian(out, instance.number, 2);
            AppendLittleEndian(out, instance.kind, 1);
            AppendLittleEndian(out, instance.objectGroup, 1);
            AppendLittleEndian(out, instance.model, 2);
            AppendLittleEndian(out, 0, 2);
            AppendLittleEndian(out, block.images.find(instance.image)->second.offset, 4);
            AppendLittleEndian(out, 0, 4);  // placement entry, written at run time
        }
    }
    for (const sBlockSourceLight& light : quarter.lights) {
        for (const int32_t v : {light.x, light.y, light.z, light.size}) {
            AppendLittleEndian(out, static_cast<uint32_t>(v), 4);
        }
        AppendLittleEndian(out, light.key, 2);
        AppendLittleEndian(out, light.colour, 2);
    }
    for (const uint16_t texture : textures) AppendLittleEndian(out, texture, 2);
    return true;
}

// Stores the image offsets in the block, which is why the block is not const.
bool EncodeBlock(sRenderBlockSource& block, std::vector<uint8_t>& out, std::string* error) {
    // Block (30, 20) without an origin line gets (120, -60, 0) in world units.
    const std::array<int32_t, 3> origin = block.origin.value_or(std::array<int32_t, 3>{
        (2 * kCellSize * block.column + kBlockCentreX) * kFixedOne,
        (2 * kCellSize * block.row + kBlockCentreY) * kFixedOne, 0});

    // The quarters' sizes do not depend on the image offsets, so a first
    // pass with offsets 0 lays out where the images go.
    std::array<std::vector<uint8_t>, kQuarters> quarters;
    for (int32_t q = 0; q < kQuarters; ++q) {
        if (!WriteQuarter(block, origin, q, quarters[static_cast<size_t>(q)], error)) return false;
    }
    // The head is 40 bytes: nine 16-bit matrix values and 2 zero bytes, three 32-bit origin values
    // and four 16-bit quarter offsets.
    size_t at = 40;
    std::array<size_t, kQuarters> quarterOffsets{};
    for (int32_t q = 0; q < kQuarters; ++q) {
        quarterOffsets[static_cast<size_t>(q)] = at;
        // Rounded up to a multiple of four: a quarter of 106 bytes at 40 ends at 146, and the next
        // starts at 148.
        at = (at + quarters[static_cast<size_t>(q)].size() + 3) & ~size_t{3};
    }
    // Only the start of the last quarter has to fit 16 bits; its data may run on.
    if (quarterOffsets.back() > 0xFFFF) {
        SetError(error, "the quarters pass the 64 KB that their offsets can address");
        return false;
    }
    // This must be the same order as in the writing loop below, or the offsets would point at the
    // wrong images.
    for (const std::string& name : block.imageOrder) {
        sBlockSourceImage& image = block.images.find(name)->second;
        if (at > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            SetError(error, "the block passes 2 GB");
            return false;
        }
        image.offset = static_cast<uint32_t>(at);
        at = (at + image.bytes.size() + 3) & ~size_t{3};
    }

    // Nothing before this line changes out, so the errors above leave it as it was.
    out.clear();
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) AppendLittleEndian(out, row == column ? kFixedOne : 0, 2);
    }
    AppendLittleEndian(out, 0, 2);
    for (const int32_t v : origin) AppendLittleEndian(out, static_cast<uint32_t>(v), 4);
    for (const size_t offset : quarterOffsets) AppendLittleEndian(out, offset, 2);
    // The second pass, now with the real offsets. Padding out itself matches the rounding above
    // because the 40-byte head is a multiple of four.
    for (int32_t q = 0; q < kQuarters; ++q) {
        std::vector<uint8_t> quarter;
        if (!WriteQuarter(block, origin, q, quarter, error)) return false;
        out.insert(out.end(), quarter.begin(), quarter.end());
        PadToFour(out);
    }
    for (const std::string& name : block.imageOrder) {
        const sBlockSourceImage& image = block.images.find(name)->second;
        out.insert(out.end(), image.bytes.begin(), image.bytes.end());
        PadToFour(out);
    }
    return true;
}

}  // namespace

sRenderIndexSource::sRenderIndexSource()
    : blocks(static_cast<size_t>(kBlockColumns * kBlockRows), kNoBlock) {}

// A name already taken changes nothing and gives false. imageOrder remembers the order of adding,
// which decides where the images lie in the block; the offset stays 0 until EncodeBlock sets it.
bool sRenderBlockSource::AddImage(const std::string& name, std::vector<uint8_t> bytes) {
    if (images.contains(name)) return false;
    images.emplace(name, sBlockSourceImage{std::move(bytes), 0});
    imageOrder.push_back(name);
    return true;
}

// The 8-byte head and 2478 ids take 4964 bytes, then come the 16-bit count of starts and 12 bytes
// for each.
void EncodeRenderIndex(const sRenderIndexSource& index, std::vector<uint8_t>& out) {
    out.clear();
    AppendLittleEndian(out, static_cast<uint16_t>(index.sea), 2);
    AppendLittleEndian(out, static_cast<uint16_t>(index.lake), 2);
    AppendLittleEndian(out, index.tableLength, 2);
    AppendLittleEndian(out, index.poolCapacity, 2);
    // The table has its full length whatever the size of blocks: missing entries are written as
    // empty, extra ones are dropped.
    for (size_t i = 0; i < static_cast<size_t>(kBlockColumns * kBlockRows); ++i) {
        AppendLittleEndian(out, i < index.blocks.size() ? index.blocks[i] : kNoBlock, 2);
    }
    AppendLittleEndian(out, index.starts.size(), 2);
    for (const std::array<int32_t, 3>& start : index.starts) {
        for (const int32_t v : start) AppendLittleEndian(out, static_cast<uint32_t>(v), 4);
    }
}

// Takes a block that did not come through the parser. The names must be tested first, because the
// functions behind EncodeBlock look images up without a test of their own.
bool EncodeRenderBlock(sRenderBlockSource& block, std::vector<uint8_t>& out, std::string* error) {
    for (const sBlockSourceQuarter& quarter : block.quarters) {
        for (const sBlockSourceGroup& group : quarter.groups) {
            for (const sBlockSourceInstance& instance : group.instances) {
                if (!block.images.contains(instance.image) || instance.kind > kMaxRenderKind) {
                    SetError(error, "instance " + std::to_string(instance.number) + " names no image or kind " +
                                        std::to_string(instance.kind));
                    return false;
                }
            }
        }
    }
    return EncodeBlock(block, out, error);
}

bool ConvertRenderIndexText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    sRenderIndexSource index;
    if (!ParseIndex(text, index, error)) return false;
    EncodeRenderIndex(index, out);
    return true;
}

bool ConvertRenderBlockText(std::string_view text, const fs::path& folder, std::vector<uint8_t>& out,
                            std::string* error) {
    sRenderBlockSource block;
    cBlockParser parser(text, folder);
    // EncodeBlock is called directly: the parser has already refused unknown images and kinds
    // above 8. A text that does not parse never reaches it.
    return parser.Parse(block, error) && EncodeBlock(block, out, error);
}
