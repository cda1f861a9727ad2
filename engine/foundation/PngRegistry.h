#pragma once
// Names the game's loose PNG pictures into the resource manager's special
// resource ids 8000 to 8049. Records are filled in order and never freed.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

struct sPngRecord {
    char name[64];  // the file name with its extension replaced by ".png"
    int32_t resourceId;
    // Logical size: the header's pixel size divided by the scale.
    int32_t width;
    int32_t height;
    int32_t usedAsFrameSet;
    // 1 for font pictures, whose logical size is their pixel size; else 2.
    int32_t scale;
};

class cPngRegistry {
public:
    static constexpr uint32_t kCapacity = 50;

    // The picture's id, or 0 (logged) when it does not open, is no PNG, its
    // name is longer than 63 characters or leaves the data folder, or the
    // registry is full.
    uint32_t Register(std::string_view fileName);
    // Empty for an id outside the registry or not yet registered.
    std::string_view Name(uint32_t id) const;
    // 1 for an id without a record.
    int32_t Scale(uint32_t id) const;
    // Null for an id outside the registry or not yet registered.
    sPngRecord* Record(uint32_t id);
    uint32_t Count() const { return mCount.load(); }
    // Tests start from an empty registry; the game never frees a record.
    void Clear();

private:
    const sPngRecord* FindRecord(uint32_t id) const;

    std::array<sPngRecord, kCapacity> mRecords{};
    // Published after its record is filled: the loader thread reads names.
    std::atomic<uint32_t> mCount{0};
};

// The game's registry.
cPngRegistry& PngRegistry();

uint32_t RegisterPng(std::string_view fileName);
std::string_view GetPngName(uint32_t id);
int32_t GetPngScale(uint32_t id);
