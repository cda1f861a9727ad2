/*
 * Turns a sprite-set file or a single PNG into frames in memory, replacing texture numbers by
 * texture ids and taking a texture reference for each frame whose request succeeds.
 * LoadSpriteTextureTable has to run first, because numbers are looked up while a set loads and a
 * later table does not reach sets already loaded. LoadSpriteFrames builds the frames aside and
 * hands them over at the end; the set then owns frames and references until Release. Solid frames
 * are single records on the 2D heap, outside any set.
 */
#include "engine/renderer/SpriteFrames.h"

#include <new>
#include <string>
#include <utility>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/Texture.h"

namespace {

constexpr uint32_t kFrameRequestPriority = 1;
// Frames of this atlas texture keep it over a same-named PNG.
constexpr uint16_t kKeepAtlasTexture = 2807;
// The PNG that replaces this atlas texture lays a few frames out a texel or
// so apart.
constexpr uint16_t kShiftedAtlasTexture = 2812;

std::vector<uint16_t> gSpriteTextureTable;

// The frames of a sprite-set file; false (logged) when it is missing or its
// count does not fit the file.
bool ReadSpriteSetFile(std::string_view fileName, int32_t& count,
                       std::unique_ptr<sSpriteFrame[]>& frames) {
    cArchiveFile file(fileName);
    if (!file.IsOpen()) {
        Trace("Sprite set %.*s is missing; the set stays empty", static_cast<int>(fileName.size()),
              fileName.data());
        return false;
    }
    uint8_t header[kSpriteSetHeaderSize];
    if (!file.Read(header, sizeof header)) {
        Trace("Sprite set %.*s is shorter than its frame count", static_cast<int>(fileName.size()),
              fileName.data());
        return false;
    }
    const auto fileCount = static_cast<int32_t>(ReadLittleEndian32(header));
    // The header has been read, so the size is at least 4 and the subtraction cannot wrap. A file
    // of 100 bytes has room for 96 / 16 = 6 frames; spare bytes at the end are accepted.
    const uint32_t room = (file.Size() - kSpriteSetHeaderSize) / sizeof(sSpriteFrame);
    if (fileCount < 0 || static_cast<uint32_t>(fileCount) > room) {
        Trace("Sprite set %.*s: %d frames do not fit its %u bytes", static_cast<int>(fileName.size()),
              fileName.data(), fileCount, file.Size());
        return false;
    }
    count = fileCount;
    // An empty set is valid and keeps a null frame array.
    if (count == 0) return true;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * sizeof(sSpriteFrame));
    if (!file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        Trace("Sprite set %.*s: reading its frames failed", static_cast<int>(fileName.size()),
              fileName.data());
        return false;
    }
    frames.reset(new sSpriteFrame[static_cast<size_t>(count)]);
    // The file is little-endian whatever the machine.
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const uint8_t* in = bytes.data() + i * sizeof(sSpriteFrame);
        const auto field = [in](int f) { return ReadLittleEndian16(in + 2 * f); };
        frames[i] = {field(0), field(1), field(2), field(3),
                     field(4), field(5), field(6), field(7)};
    }
    return true;
}

// The texture of texture number n, 0 (logged) when the table has no entry.
uint16_t AtlasTexture(std::string_view fileName, int32_t frame, uint16_t number) {
    // Widened before the addition, so number 65535 asks for entry 65536 and does not wrap to entry
    // 0. Number 0 finds entry 1.
    const uint32_t index = uint32_t{number} + 1;
    if (index < gSpriteTextureTable.size()) return gSpriteTextureTable[index];
    Trace("Sprite set %.*s frame %d: texture number %u is not in the sprite texture table",
          static_cast<int>(fileName.size()), fileName.data(), frame, number);
    return 0;
}

// The atlas frames that a PNG version of texture 2812 lays out differently.
void ShiftForPicture(sSpriteFrame& frame, int32_t index) {
    switch (index) {
        case 3: case 6: case 32: case 66: case 79: case 80: case 127: case 128:
            frame.u = static_cast<uint16_t>(frame.u + 1);
            break;
        case 41:
            frame.height = static_cast<uint16_t>(frame.height - 4);
            break;
        case 119:
            frame.u = static_cast<uint16_t>(frame.u + 2);
            break;
        default:
            break;
    }
}

}  // namespace

cSpriteFrames::cSpriteFrames(cSpriteFrames&& other) noexcept
    : mCount(std::exchange(other.mCount, 0)),
      mAdjusted(std::exchange(other.mAdjusted, false)),
      mFrames(std::move(other.mFrames)),
      mReferences(std::move(other.mReferences)) {
    // The ids must belong to one set only, or both destructors would release them.
    other.mReferences.clear();
}

cSpriteFrames& cSpriteFrames::operator=(cSpriteFrames&& other) noexcept {
    if (this != &other) {
        // Gives back this set's own references before they are overwritten. In a self-assignment
        // it would destroy the very frames about to be moved, hence the test above.
        Release();
        mCount = std::exchange(other.mCount, 0);
        mAdjusted = std::exchange(other.mAdjusted, false);
        mFrames = std::move(other.mFrames);
        mReferences = std::move(other.mReferences);
        other.mReferences.clear();
    }
    return *this;
}

// Works from mReferences and not from the ids in the frames, so a frame changed in place cannot
// unbalance the counts. With the list emptied, a second call, such as the destructor's, releases
// nothing.
void cSpriteFrames::Release() {
    cResourceManagerThread& manager = ResourceManager();
    for (const uint16_t id : mReferences) manager.Release(id);
    // The storage goes too: a set released for good leaves nothing behind.
    std::vector<uint16_t>().swap(mReferences);
    mFrames.reset();
    mCount = 0;
    mAdjusted = false;
}

// Each return of false comes before the first texture reference is taken, so a failed load has
// nothing to undo.
bool LoadSpriteFrames(cSpriteFrames& frames, std::string_view fileName, int32_t kind) {
    frames.Release();
    const bool fromPicture = kind == kSpriteFramesFromPicture;
    int32_t count = 1;
    std::unique_ptr<sSpriteFrame[]> loaded;
    if (fromPicture) {
        // The zeroed frame leaves u and v at 0, the picture's top-left texel.
        loaded.reset(new sSpriteFrame[1]{});
    } else if (!ReadSpriteSetFile(fileName, count, loaded)) {
        return false;
    }

    const uint32_t pictureId = RegisterPng(fileName);
    sPngRecord* picture = PngRegistry().Record(pictureId);
    if (fromPicture && picture == nullptr) {
        // Without its picture a one-frame set would show a stray atlas frame.
        Trace("Picture %.*s is not registered; the set stays empty",
              static_cast<int>(fileName.size()), fileName.data());
        return false;
    }

    frames.mReferences.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        sSpriteFrame& frame = loaded[static_cast<size_t>(i)];
        frame.textureId = AtlasTexture(fileName, i, frame.textureId);
        if (picture != nullptr && frame.textureId != kKeepAtlasTexture) {
            // Tested while the frame still has its atlas id, which the picture's id replaces just
            // below.
            if (frame.textureId == kShiftedAtlasTexture) {
                ShiftForPicture(frame, i);
                frames.mAdjusted = true;
            }
            frame.textureId = static_cast<uint16_t>(pictureId);
            if (fromPicture) {
                frame.width = static_cast<uint16_t>(picture->width);
                frame.height = static_cast<uint16_t>(picture->height);
                // Halves round down: a 33 x 20 picture gets its pivot at (16, 10).
                frame.pivotX = static_cast<uint16_t>(picture->width / 2);
                frame.pivotY = static_cast<uint16_t>(picture->height / 2);
                picture->usedAsFrameSet = 1;
            }
        }
        // Texture 0 is a solid frame: nothing to load.
        if (frame.textureId != 0 &&
            RequestAndReferenceTexture(frame.textureId, kFrameRequestPriority)) {
            // Recorded only on success, so Release gives back just what was taken. Ten frames on
            // one texture record its id ten times.
            frames.mReferences.push_back(frame.textureId);
        }
    }
    frames.mCount = count;
    frames.mFrames = std::move(loaded);
    return true;
}

bool LoadSpriteTextureTable(uint32_t resourceId) {
    gSpriteTextureTable.clear();
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = ResourceManager().LoadResourceData(resourceId, &size);
    if (data == nullptr) {
        Trace("Sprite texture table %u cannot be read; sprite sets get no atlas textures",
              resourceId);
        return false;
    }
    // An odd last byte is dropped: 5 bytes make 2 entries.
    gSpriteTextureTable.resize(size / 2);
    for (size_t i = 0; i < gSpriteTextureTable.size(); ++i) {
        gSpriteTextureTable[i] = ReadLittleEndian16(data.get() + 2 * i);
    }
    return true;
}

uint16_t SpriteTextureTableEntry(uint32_t index) {
    return index < gSpriteTextureTable.size() ? gSpriteTextureTable[index] : 0;
}

size_t SpriteTextureTableSize() { return gSpriteTextureTable.size(); }

sSpriteFrame* MakeSolidFrame(uint16_t width, uint16_t height) {
    void* block = Alloc2D(sizeof(sSpriteFrame));
    if (block == nullptr) {
        Trace("No memory for a solid frame");
        return nullptr;
    }
    // The record is built inside the heap block, so it has to go back through Free2D and not
    // through delete.
    return new (block) sSpriteFrame{0, 0, 0, 0, 0, 0, width, height};
}

// An existing frame is resized in place, so sprites that point at it stay valid, but their stored
// corners keep the old size until cSprite::UpdateCorners runs.
void SetSolidFrame(sSpriteFrame*& holder, uint16_t width, uint16_t height) {
    if (holder == nullptr) holder = MakeSolidFrame(width, height);
    if (holder == nullptr) return;
    holder->width = width;
    holder->height = height;
}

void FreeSolidFrame(sSpriteFrame*& holder) {
    Free2D(holder);
    // Lets a later SetSolidFrame make a new frame instead of writing into the freed one.
    holder = nullptr;
}
