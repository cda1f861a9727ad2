#pragma once
// The resident 2D resources: the font textures, shared 2D art and a few
// models that start-up loads and that stay referenced for the whole run.
// Their ids come from package resources named by the fixed-id table.

#include <array>
#include <cstdint>

struct sResidentResources {
    static constexpr uint32_t kBlockASize = 212;
    static constexpr uint32_t kBlockBSize = 332;
    static constexpr int32_t kTextureSlots = 11;
    static constexpr int32_t kModelSlots = 5;

    // Bytes of every resource taken: whole pages of a package resource, file
    // size + 12 of a loose picture.
    uint32_t totalBytes = 0;
    // Begins with the first effect sprite sheet; the rest is for its readers.
    std::array<uint8_t, kBlockASize> blockA{};
    uint16_t textureCount = 0;  // slots taken, the Japanese ones included
    std::array<uint16_t, kTextureSlots> textures{};
    // Begins with the second effect sprite sheet, whose texture is slot 11.
    std::array<uint8_t, kBlockBSize> blockB{};
    uint16_t modelCount = 0;
    std::array<uint16_t, kModelSlots> models{};
    std::array<uint16_t, 2> pairTextures{};
    std::array<uint16_t, 2> pairModels{};
    std::array<uint16_t, 3> moreModels{};

    // Fonts name their texture by slot: 0 to 10 the texture list, 11 block
    // B's texture; 0 for any other slot.
    uint16_t TextureSlot(int32_t slot) const;
};

// The game's record.
sResidentResources& ResidentResources();

// Loads and references the resident resources into record (start-up); in
// Japanese the Japanese font pictures join the texture list.
void LoadResidentResources(sResidentResources& record);
