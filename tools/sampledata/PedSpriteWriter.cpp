/*
 * Builds the ped sprite animation table in two stages. The first reads the lines into a list of
 * animations, where "frame", "layer" and "also" lines apply to the animation read last, and checks
 * that slot numbers are unique and frames complete. The second writes the slot index as zeros,
 * then the records, noting where each slot's record starts, and finally fills in the index. Slots
 * that share a record, or have none of their own, simply hold equal positions.
 */
#include "tools/sampledata/PedSpriteWriter.h"

#include <array>

#include "engine/foundation/ByteOrder.h"
#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

struct sLayerSource {
    std::array<int32_t, 7> fields{};  // texture, pivot x, pivot y, u, v, width, height
};

// One "animation" block. Its layers value applies to every frame, since the record stores a single
// layer count.
struct sAnimationSource {
    int32_t number = 0;
    int32_t layers = 0;
    int32_t speed = 0;
    int32_t angle = 0;
    int32_t kind = 0;
    bool hold = false;
    std::vector<std::vector<sLayerSource>> frames;
    // Further numbers that point at this animation's record.
    std::vector<int32_t> also;
};

// Record positions are 16-bit counts of 4 bytes.
constexpr size_t kMaxRecordPosition = 0xFFFF * size_t{4};

// Reads the settings in any order; a repeated one replaces the earlier value. The caller has
// already matched words[0].
bool ParseAnimationLine(const std::vector<std::string_view>& words, const std::string& where,
                        sAnimationSource& out, std::string* error) {
    if (words.size() < 2 || !ParseNumber(words[1], 0, kPedSpriteAnimationSlots - 1, out.number)) {
        SetError(error, where + "expected animation <0..549> followed by its settings");
        return false;
    }
    bool hasLayers = false;
    for (size_t i = 2; i < words.size(); ++i) {
        // The one setting without a value, so it is handled before the check that a value follows.
        if (words[i] == "hold") {
            out.hold = true;
            continue;
        }
        if (i + 1 >= words.size()) {
            SetError(error, where + Quoted(words[i]) + " needs a value");
            return false;
        }
        // Steps onto the value, so from here the setting's name is words[i - 1]. For "layers 2" at
        // words 2 and 3, i becomes 3.
        const std::string_view value = words[++i];
        bool ok = false;
        if (words[i - 1] == "layers") {
            ok = ParseNumber(value, 1, kPedSpriteMaxLayers, out.layers);
            hasLayers = ok;
        } else if (words[i - 1] == "speed") {
            ok = ParseNumber(value, -32768, 32767, out.speed);
        } else if (words[i - 1] == "angle") {
            ok = ParseNumber(value, -32768, 32767, out.angle);
        } else if (words[i - 1] == "kind") {
            ok = ParseNumber(value, 0, 3, out.kind);
        } else {
            SetError(error, where + Quoted(words[i - 1]) +
                                " is not one of layers, speed, angle, kind or hold");
            return false;
        }
        if (!ok) {
            SetError(error, where + Quoted(value) + " is not a valid " + std::string(words[i - 1]));
            return false;
        }
    }
    // The other settings have usable defaults, but 0 layers would leave no room for any "layer"
    // line.
    if (!hasLayers) {
        SetError(error, where + "the animation needs \"layers <1..6>\"");
        return false;
    }
    return true;
}

// Tests only the last frame, so it has to run before a new frame or animation begins and once more
// at the end of the text. Too many layers are refused as they are read, so a mismatch here means
// too few. An animation without frames passes and becomes a record with frame count 0.
bool FrameIsFull(const sAnimationSource& animation, const std::string& where, std::string* error) {
    if (animation.frames.empty() || animation.frames.back().size() == static_cast<size_t>(animation.layers)) {
        return true;
    }
    SetError(error, where + "animation " + std::to_string(animation.number) + " frame " +
                        std::to_string(animation.frames.size() - 1) + " has " +
                        std::to_string(animation.frames.back().size()) + " layers, expected " +
                        std::to_string(animation.layers));
    return false;
}

}  // namespace

bool ConvertPedSpriteText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sAnimationSource> animations;
    // Shared by "animation" and "also", so a slot number cannot be claimed twice by either of
    // them.
    std::array<bool, kPedSpriteAnimationSlots> given{};
    cSourceLines lines(text);
    for (std::vector<std::string_view> words; lines.Next(words);) {
        if (words[0] == "animation") {
            // The gap shows only when the next block starts, so the error carries that line's
            // position, not the short frame's.
            if (!animations.empty() && !FrameIsFull(animations.back(), lines.Where(), error)) return false;
            sAnimationSource animation;
            if (!ParseAnimationLine(words, lines.Where(), animation, error)) return false;
            if (given[static_cast<size_t>(animation.number)]) {
                SetError(error, lines.Where() + "animation " + std::to_string(animation.number) + " given twice");
                return false;
            }
            given[static_cast<size_t>(animation.number)] = true;
            animations.push_back(std::move(animation));
        } else if (words[0] == "frame" && words.size() == 1) {
            if (animations.empty()) {
                SetError(error, lines.Where() + "a frame before any animation");
                return false;
            }
            if (!FrameIsFull(animations.back(), lines.Where(), error)) return false;
            // The record stores the frame count in 16 bits.
            if (animations.back().frames.size() >= 0xFFFF) {
                SetError(error, lines.Where() + "too many frames");
                return false;
            }
            animations.back().frames.emplace_back();
        } else if (words[0] == "also") {
            if (animations.empty() || words.size() < 2) {
                SetError(error, lines.Where() + "expected also <0..549>... after an animation");
                return false;
            }
            for (size_t i = 1; i < words.size(); ++i) {
                int32_t number = 0;
                if (!ParseNumber(words[i], 0, kPedSpriteAnimationSlots - 1, number)) {
                    SetError(error, lines.Where() + Quoted(words[i]) + " is not an animation <0..549>");
                    return false;
                }
                if (given[static_cast<size_t>(number)]) {
                    SetError(error, lines.Where() + "animation " + std::to_string(number) + " given twice");
                    return false;
                }
                given[static_cast<size_t>(number)] = true;
                // Only the number is kept here. The record's position is not known until the
                // writing stage.
                animations.back().also.push_back(number);
            }
        } else if (words[0] == "layer") {
            // The tests run in this order because each back() needs a non-empty list.
            if (animations.empty() || animations.back().frames.empty() ||
                animations.back().frames.back().size() >= static_cast<size_t>(animations.back().layers)) {
                SetError(error, lines.Where() + "a layer outside a frame, or more than the animation's layers");
                return false;
            }
            // Upper limits in the order of the layer's fields: the two pivots are stored as bytes,
            // the others as 16-bit values.
            constexpr int32_t kHighs[7] = {0xFFFF, 255, 255, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            sLayerSource layer;
            if (words.size() != 8) {
                SetError(error, lines.Where() + "expected layer <texture> <pivot x> <pivot y> <u> <v> <width> <height>");
                return false;
            }
            for (size_t i = 0; i < 7; ++i) {
                if (!ParseNumber(words[i + 1], 0, kHighs[i], layer.fields[i])) {
                    SetError(error, lines.Where() + Quoted(words[i + 1]) + " is out of range");
                    return false;
                }
            }
            animations.back().frames.back().push_back(layer);
        } else {
            SetError(error, lines.Where() + "expected \"animation\", \"also\", \"frame\" or \"layer\"");
            return false;
        }
    }
    // The last frame has no following line to trigger the check.
    if (!animations.empty() && !FrameIsFull(animations.back(), lines.Where(), error)) return false;

    // Errors in the source return before this point and leave out as it was; only the size check
    // at the end can fail with a table already in it.
    out.clear();
    AppendLittleEndian(out, kPedSpriteAnimationSlots, 2);
    const size_t indexAt = out.size();
    // Reserves the index, to be filled once the positions are known. It ends at 2 + 2 * 550 =
    // 1102, which padding brings to 1104.
    out.resize(indexAt + 2 * kPedSpriteAnimationSlots, 0);
    PadToFour(out);
    // The shared empty record: no frames, no layers.
    const size_t emptyAt = out.size();
    // Eight zero bytes, the size of a record's header. It lies at 1104, so unused slots hold 1104
    // / 4 = 276.
    out.resize(emptyAt + 8, 0);

    std::array<size_t, kPedSpriteAnimationSlots> positions;
    // Every slot starts at the empty record, and the loop below replaces those that the source
    // names.
    positions.fill(emptyAt);
    for (const sAnimationSource& animation : animations) {
        // The index stores positions divided by 4, so an unaligned record could not be addressed.
        PadToFour(out);
        positions[static_cast<size_t>(animation.number)] = out.size();
        for (const int32_t number : animation.also) positions[static_cast<size_t>(number)] = out.size();
        AppendLittleEndian(out, animation.frames.size(), 2);
        // The cast keeps the two's complement bits: a speed of -2 is stored as 0xFFFE.
        AppendLittleEndian(out, static_cast<uint16_t>(animation.speed), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(animation.angle), 2);
        // The shift binds tighter than the "or": hold with kind 1 gives 1 | 16 = 0x11.
        out.push_back(static_cast<uint8_t>((animation.hold ? 1 : 0) | animation.kind << 4));
        out.push_back(static_cast<uint8_t>(animation.layers));
        // Layers follow without any separator. A reader can find them only because each frame
        // holds exactly the stored layer count: 10 frames of 2 layers take 240 bytes after the
        // header.
        for (const std::vector<sLayerSource>& frame : animation.frames) {
            for (const sLayerSource& layer : frame) {
                AppendLittleEndian(out, static_cast<uint32_t>(layer.fields[0]), 2);
                out.push_back(static_cast<uint8_t>(layer.fields[1]));
                out.push_back(static_cast<uint8_t>(layer.fields[2]));
                for (size_t i = 3; i < 7; ++i) AppendLittleEndian(out, static_cast<uint32_t>(layer.fields[i]), 2);
            }
        }
    }
    for (size_t a = 0; a < kPedSpriteAnimationSlots; ++a) {
        // The highest position is 65535 * 4 = 262140. A record may start there and extend beyond
        // it, as only its start has to fit.
        if (positions[a] > kMaxRecordPosition) {
            SetError(error, "the table is too large: animation " + std::to_string(a) + " lies past 256 KiB");
            return false;
        }
        WriteLittleEndian16(out.data() + indexAt + 2 * a, static_cast<uint16_t>(positions[a] / 4));
    }
    return true;
}
