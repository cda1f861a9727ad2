/*
 * Converts the sprite sources to bytes, building each result in memory and storing it only once
 * its whole text was accepted. The Convert functions take text and give bytes; AddSpriteSetFiles
 * and WriteLoosePictures run them over a directory through ForEachTextSource and put the source's
 * path before an error. Pictures take one of two roads: drawn from shapes, or made as a texture
 * file whose header is then cut off. The archive list is only appended to, so entries of earlier
 * sources stay when a later one fails.
 */
#include "tools/sampledata/SpriteSetWriter.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/ShapePicture.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrameFields = 7;
constexpr uint32_t kSheetHeaderSize = 4;
constexpr uint32_t kSheetFrameSize = 8;
constexpr size_t kTextureHeaderSize = 12;
constexpr uint16_t kPngTextureFormat = 0xBEEF;

// Numbers of a line after its keyword, each within low .. high.
bool ParseFields(const std::vector<std::string_view>& words, size_t count, int32_t low,
                 int32_t high, std::vector<int32_t>& out) {
    // The count must match exactly, so a missing or extra word fails like a number out of range.
    // The keyword itself is the caller's to check. On failure out may be partly filled.
    if (words.size() != count + 1) return false;
    out.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!ParseNumber(words[i + 1], low, high, out[i])) return false;
    }
    return true;
}


}  // namespace

// Packs a frame as eight 16-bit values: the icon id, five numbers as given, then width and height
// less one. "frame 0 32 0 8 8 16 16" becomes 0, 0, 32, 0, 8, 8, 15, 15. A text without frames
// gives just a zero count. On failure out keeps its old content.
bool ConvertSpriteSetText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    // The count leads the file but is known only at the end, hence a buffer of its own for the
    // frames.
    std::vector<uint8_t> frames;
    uint32_t count = 0;
    cSourceLines lines(text);
    for (std::vector<std::string_view> words; lines.Next(words);) {
        std::vector<int32_t> f;
        // A frame may end in "icon <n>": the record's first word, which the
        // radar reads as the icon's id.
        int32_t icon = 0;
        // Ten words in all: the keyword, seven numbers, "icon" and its id. A bad id leaves the
        // words uncut, so the count check in ParseFields rejects the line.
        const bool named = words.size() == kFrameFields + 3 && words[kFrameFields + 1] == "icon" &&
                           ParseNumber(words[kFrameFields + 2], 0, 0xFFFF, icon);
        if (named) words.resize(kFrameFields + 1);
        // The size tests come last because f has its seven entries only once ParseFields succeeds.
        // Zero is refused because the stored size less one would wrap to 65535.
        if (words[0] != "frame" || !ParseFields(words, kFrameFields, 0, 0xFFFF, f) || f[5] == 0 ||
            f[6] == 0) {
            SetError(error, lines.Where() +
                                "expected \"frame <texture number> <u> <v> <pivot x> <pivot y> "
                                "<width> <height> [icon <id>]\", numbers 0 to 65535, sizes 1 or more");
            return false;
        }
        AppendLittleEndian(frames, static_cast<uint32_t>(icon), 2);
        for (size_t i = 0; i < 5; ++i) AppendLittleEndian(frames, static_cast<uint32_t>(f[i]), 2);
        AppendLittleEndian(frames, static_cast<uint32_t>(f[5] - 1), 2);
        AppendLittleEndian(frames, static_cast<uint32_t>(f[6] - 1), 2);
        ++count;
    }
    out.clear();
    AppendLittleEndian(out, count, 4);
    out.insert(out.end(), frames.begin(), frames.end());
    return true;
}

bool ConvertEffectSheetText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    // -1 marks a value not given yet, as valid ones start at 4 and 1. A repeated line replaces the
    // earlier value.
    int32_t size = -1;
    int32_t texture = -1;
    std::vector<uint8_t> frames;
    cSourceLines lines(text);
    for (std::vector<std::string_view> words; lines.Next(words);) {
        std::vector<int32_t> f;
        if (words[0] == "size" && ParseFields(words, 1, 4, 0xFFFF, f)) {
            size = f[0];
        } else if (words[0] == "texture" && ParseFields(words, 1, 1, 0xFFFF, f)) {
            texture = f[0];
        } else if (words[0] == "frame" && ParseFields(words, 4, 0, 0xFFFF, f)) {
            for (int32_t value : f) AppendLittleEndian(frames, static_cast<uint32_t>(value), 2);
        } else {
            SetError(error, lines.Where() +
                                "expected \"size <bytes>\", \"texture <id>\" or \"frame <left> "
                                "<top> <width> <height>\"");
            return false;
        }
    }
    if (size < 0 || texture < 0) {
        SetError(error, "a sheet needs its \"size\" and \"texture\"");
        return false;
    }
    // The size is a check and pads nothing: 212 needs (212 - 4) / 8 = 26 frames, no more and no
    // fewer.
    if (kSheetHeaderSize + frames.size() != static_cast<size_t>(size)) {
        SetError(error, std::to_string(frames.size() / kSheetFrameSize) + " frames do not fill " +
                            std::to_string(size) + " bytes");
        return false;
    }
    out.clear();
    AppendLittleEndian(out, static_cast<uint32_t>(texture), 2);
    AppendLittleEndian(out, 0, 2);
    out.insert(out.end(), frames.begin(), frames.end());
    return true;
}

bool ConvertPictureText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    // This only peeks at the first line with words; any other text goes whole to the texture
    // converter, that line included.
    if (lines.Next(words) && words.size() == 1 && words[0] == "shapes") {
        // The shapes follow the line that names them.
        const auto rest = static_cast<size_t>(words[0].data() + words[0].size() - text.data());
        return ConvertShapePictureText(text.substr(rest), out, error);
    }
    std::vector<uint8_t> texture;
    if (!ConvertTextureText(text, texture, error)) return false;
    // The format sits in bytes 4 and 5 of the texture file, low byte first; the picture's own data
    // starts after the 12-byte header.
    const uint16_t format = static_cast<uint16_t>(texture[4] | (texture[5] << 8));
    if (format != kPngTextureFormat) {
        SetError(error, "a picture needs \"format png\"");
        return false;
    }
    out.assign(texture.begin() + kTextureHeaderSize, texture.end());
    return true;
}

bool AddSpriteSetFiles(const fs::path& source, std::vector<sArchiveFile>& files,
                       std::string& error) {
    return ForEachTextSource(source / "sprites", "SS_", error,
                         [&](const fs::path& path, const std::string& text) {
                             sArchiveFile file;
                             file.name = path.stem().string() + ".bin";
                             if (!ConvertSpriteSetText(text, file.bytes, &error)) {
                                 error = path.string() + ": " + error;
                                 return false;
                             }
                             files.push_back(std::move(file));
                             return true;
                         });
}

bool WriteLoosePicture(const fs::path& target, const std::vector<uint8_t>& png,
                       std::string& error) {
    std::ofstream file(target, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream failed and the write does nothing, so this also reports a
    // missing directory, which ofstream does not create.
    if (!file) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

bool WriteLoosePictures(const fs::path& source, const fs::path& output, std::string& error) {
    return ForEachTextSource(source / "sprites" / "pictures", "", error,
                         [&](const fs::path& path, const std::string& text) {
                             std::vector<uint8_t> png;
                             if (!ConvertPictureText(text, png, &error)) {
                                 error = path.string() + ": " + error;
                                 return false;
                             }
                             return WriteLoosePicture(
                                 output / (path.stem().string() + ".png"), png, error);
                         });
}
