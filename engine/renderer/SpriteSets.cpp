#include "engine/renderer/SpriteSets.h"

#include <vector>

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
