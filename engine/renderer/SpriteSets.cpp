/*
 * Keeps two sheets of frame rectangles in storage that lives for the whole run. A resident block
 * is parsed into a temporary list and goes through the same setter that callers can use directly,
 * so texture id and frames change together. The frame lookup returns a pointer into that storage,
 * which filling the sheet again can leave dangling.
 */
#include "engine/renderer/SpriteSets.h"

#include <vector>

#include "engine/foundation/ByteOrder.h"

namespace {

struct sEffectSpriteSheet {
    uint16_t textureId = 0;
    std::vector<sEffectSpriteFrame> frames;
};

sEffectSpriteSheet& Sheet(bool second) {
    static sEffectSpriteSheet sheets[2];
    return sheets[second ? 1 : 0];
}

}  // namespace

void SetEffectSpriteSheet(bool second, uint16_t textureId,
                          std::span<const sEffectSpriteFrame> frames) {
    sEffectSpriteSheet& sheet = Sheet(second);
    sheet.textureId = textureId;
    sheet.frames.assign(frames.begin(), frames.end());
}

uint16_t GetEffectSpriteSheetTexture(bool second) { return Sheet(second).textureId; }

const sEffectSpriteFrame* GetEffectSpriteFrame(bool second, int32_t index) {
    const sEffectSpriteSheet& sheet = Sheet(second);
    if (index < 0 || static_cast<size_t>(index) >= sheet.frames.size()) {
        return nullptr;
    }
    return &sheet.frames[static_cast<size_t>(index)];
}

void LoadEffectSpriteSheet(bool second, std::span<const uint8_t> block) {
    constexpr size_t kHeaderSize = 4;
    constexpr size_t kFrameSize = 8;
    // A block too short for its header empties the sheet; the earlier frames do not stay.
    if (block.size() < kHeaderSize) {
        SetEffectSpriteSheet(second, 0, {});
        return;
    }
    // A partial frame at the end is dropped: 30 bytes leave 26 after the header, which gives 3
    // frames.
    std::vector<sEffectSpriteFrame> frames((block.size() - kHeaderSize) / kFrameSize);
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint8_t* in = block.data() + kHeaderSize + i * kFrameSize;
        frames[i] = {ReadLittleEndian16(in), ReadLittleEndian16(in + 2),
                     ReadLittleEndian16(in + 4), ReadLittleEndian16(in + 6)};
    }
    SetEffectSpriteSheet(second, ReadLittleEndian16(block.data()), frames);
}
