/*
 * Fills the resident record at start-up by reading short lists of 16-bit ids from package
 * resources, then requesting and referencing the textures and models they name. ReadEntry
 * zero-fills what it cannot read and the Take functions skip id 0, so a missing list or id costs
 * only its own resources and loading goes on. Each successful request counted in the record adds
 * to totalBytes. The resource manager is flushed after each group, before the next one is read.
 */
#include "engine/renderer/ResidentResources.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Texture.h"

namespace {

constexpr uint32_t kResidentPriority = 3;

// Each list is a count word followed by its ids, two bytes each: 2 + 11 * 2 = 24 for the textures,
// 2 + 5 * 2 = 12 for the models, then four ids in 10 bytes and three in 8.
constexpr uint32_t kTextureListSize = 24;
constexpr uint32_t kModelListSize = 12;
constexpr uint32_t kPairListSize = 10;
constexpr uint32_t kMoreModelsSize = 8;

constexpr int32_t kJapaneseSlots = 3;
constexpr const char* kJapaneseFontPictures[kJapaneseSlots] = {
    "jp/IPhone_Hel_14x14.png", "JQDMVKJapanese.png", "jp/IPhone_Hel_20x20.png"};
// The Japanese pictures take slots 8 to 10, the last three of the eleven.
constexpr int32_t kFirstJapaneseSlot = 8;
// One picture serves the three large-font slots.
constexpr const char* kLargeFontPicture = "IPhone_Hel_20x20_lrg.png";
constexpr int32_t kLargeFontSlots[] = {3, 4, 5};

sResidentResources gResidentResources;

// Length bytes (zero-filled) of the resource of a fixed-id entry; the number
// of bytes that came from the resource. Id 0 marks an entry the package
// lacks: resource 0 itself is the fixed-id table.
uint32_t ReadEntry(int32_t entry, std::span<uint8_t> out) {
    // Bytes past the end of a short resource stay zero and later read as id 0, an empty slot.
    std::fill(out.begin(), out.end(), 0);
    const uint16_t id = FixedResourceId(entry);
    cResourceManagerThread& manager = ResourceManager();
    const uint32_t length =
        std::min(static_cast<uint32_t>(out.size()), id != 0 ? manager.GetResourceSize(id) : 0);
    if (length == 0 || !manager.ReadResourceData(id, out.data(), length)) {
        Trace("Resident resources: entry %d (resource %u) cannot be read", entry, id);
        // A failed read may have written part of out, so it is cleared again; callers then see a
        // count and ids of 0.
        std::fill(out.begin(), out.end(), 0);
        return 0;
    }
    return length;
}

// The index counts 16-bit words, not bytes, and is not checked: bytes must hold at least 2 * index
// + 2 bytes.
uint16_t Word(std::span<const uint8_t> bytes, size_t index) {
    return ReadLittleEndian16(bytes.data() + 2 * index);
}

// Loose pictures and package resources keep their sizes in different places, so the kind of id
// decides which one is asked.
uint32_t SizeOf(uint32_t id) {
    cResourceManagerThread& manager = ResourceManager();
    return IsSpecialResourceId(id) ? manager.GetLoosePictureSize(id) : manager.GetResourceSize(id);
}

void TakeTexture(sResidentResources& record, uint16_t id) {
    // Id 0 is an empty slot (or a picture that is missing).
    if (id == 0) return;
    // Runs once per slot, so a picture that fills several slots is requested, referenced and
    // counted for each of them.
    if (RequestAndReferenceTexture(id, kResidentPriority)) {
        record.totalBytes += SizeOf(id);
    } else {
        Trace("Resident texture %u could not be requested", id);
    }
}

void TakeModel(sResidentResources& record, uint16_t id) {
    if (id == 0) return;
    if (!RequestAndReferenceModel(id)) {
        Trace("Resident model %u could not be requested", id);
        return;
    }
    record.totalBytes += SizeOf(id);
}

void FlushTwice() {
    ResourceManager().Flush();
    ResourceManager().Flush();
}

void LoadTextureList(sResidentResources& record) {
    std::array<uint8_t, kTextureListSize> list;
    ReadEntry(kFixedIdResidentTextures, list);
    int32_t count = Word(list, 0);
    // The count comes from package data and later bounds the loop over record.textures, so it is
    // held to the eleven slots.
    if (count > sResidentResources::kTextureSlots) {
        Trace("Resident texture list: %d textures, only %d slots", count,
              sResidentResources::kTextureSlots);
        count = sResidentResources::kTextureSlots;
    }
    // Copies every slot, even those past the count. Such ids can be looked up through TextureSlot
    // but are not requested by the loading loop.
    for (int32_t slot = 0; slot < sResidentResources::kTextureSlots; ++slot) {
        record.textures[static_cast<size_t>(slot)] = Word(list, static_cast<size_t>(slot) + 1);
    }
    if (Game().LanguageId() == cGame::kLanguageJapanese) {
        for (int32_t i = 0; i < kJapaneseSlots; ++i) {
            record.textures[static_cast<size_t>(kFirstJapaneseSlot + i)] =
                static_cast<uint16_t>(RegisterPng(kJapaneseFontPictures[i]));
        }
        // A list of 8 becomes 11 and so takes in slots 8 to 10; a list that already counts 11
        // stays there, its last three ids replaced.
        count = std::min(count + kJapaneseSlots, sResidentResources::kTextureSlots);
    }
    const auto largeFont = static_cast<uint16_t>(RegisterPng(kLargeFontPicture));
    // Overrides the list's ids for these slots in every language, without changing the count.
    for (const int32_t slot : kLargeFontSlots) record.textures[static_cast<size_t>(slot)] = largeFont;
    record.textureCount = static_cast<uint16_t>(count);
}

}  // namespace

uint16_t sResidentResources::TextureSlot(int32_t slot) const {
    if (slot >= 0 && slot < kTextureSlots) return textures[static_cast<size_t>(slot)];
    // Slot 11 lies just past the texture list and is the first word of block B, the id that
    // LoadResidentResources takes as that sheet's texture. It is 0 until block B is loaded.
    if (slot == kTextureSlots) return ReadLittleEndian16(blockB.data());
    return 0;
}

sResidentResources& ResidentResources() { return gResidentResources; }

void LoadResidentResources(sResidentResources& record) {
    // Starts from zeros so that the total and ids of an earlier load cannot mix with this one's.
    record = sResidentResources{};

    // Referenced for the run but not counted.
    if (const uint16_t id = FixedResourceId(kFixedIdWaterTexture); id != 0) {
        RequestAndReferenceTexture(id, kResidentPriority);
    }

    ReadEntry(kFixedIdResidentBlockA, record.blockA);
    LoadEffectSpriteSheet(false, record.blockA);
    // The sheet's first word is its texture id; an unreadable block leaves it 0 and nothing is
    // taken.
    TakeTexture(record, Word(record.blockA, 0));
    FlushTwice();

    LoadTextureList(record);
    for (int32_t slot = 0; slot < record.textureCount; ++slot) {
        TakeTexture(record, record.textures[static_cast<size_t>(slot)]);
    }
    FlushTwice();

    ReadEntry(kFixedIdResidentBlockB, record.blockB);
    LoadEffectSpriteSheet(true, record.blockB);
    TakeTexture(record, Word(record.blockB, 0));
    FlushTwice();

    std::array<uint8_t, kModelListSize> models;
    // A full read of 12 bytes leaves room for (12 - 2) / 2 = 5 ids, the size of record.models, so
    // the clamped count cannot run past the array. A read of 7 bytes would allow 2, a failed one
    // 0.
    const uint32_t modelBytes = ReadEntry(kFixedIdResidentModels, models);
    // The count may claim no more ids than were read.
    const uint32_t modelRoom = modelBytes >= 2 ? (modelBytes - 2) / 2 : 0;
    const uint32_t modelCount = Word(models, 0);
    if (modelCount > modelRoom) {
        Trace("Resident model list: %u models, only %u ids", modelCount, modelRoom);
    }
    record.modelCount = static_cast<uint16_t>(std::min(modelCount, modelRoom));
    // All five ids are stored; only the first modelCount of them are requested.
    for (size_t i = 0; i < record.models.size(); ++i) record.models[i] = Word(models, i + 1);
    for (uint16_t i = 0; i < record.modelCount; ++i) TakeModel(record, record.models[i]);
    FlushTwice();

    // Both short lists start with a count word that the ids follow; the
    // counts are fixed, so the word is not read.
    std::array<uint8_t, kPairListSize> pairs;
    ReadEntry(kFixedIdResidentPairs, pairs);
    record.pairTextures = {Word(pairs, 1), Word(pairs, 2)};
    record.pairModels = {Word(pairs, 3), Word(pairs, 4)};
    for (const uint16_t id : record.pairTextures) TakeTexture(record, id);
    FlushTwice();
    for (const uint16_t id : record.pairModels) TakeModel(record, id);
    FlushTwice();

    std::array<uint8_t, kMoreModelsSize> more;
    ReadEntry(kFixedIdResidentModelsB, more);
    record.moreModels = {Word(more, 1), Word(more, 2), Word(more, 3)};
    for (const uint16_t id : record.moreModels) TakeModel(record, id);
    FlushTwice();
}
