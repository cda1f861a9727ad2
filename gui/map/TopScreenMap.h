#pragma once
// The map screen's icon register: the icons of the places the current map
// list names, each with its world position, placed on a 256 x 177 overview
// of the whole city, and the one icon that stands for the chosen
// destination. In shared mode one sprite stands for a whole list of
// positions.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"

struct cSprite;

namespace Gui {

class cTopScreenMap {
public:
    static constexpr int32_t kMaxEntries = 20;
    static constexpr int32_t kMaxShared = 101;
    static constexpr int32_t kAppend = -1;

    struct sEntry {
        cSprite* sprite = nullptr;
        sFixedVector position{0, 0, 0};
    };

    // The overview pixel of a world point: x -3540..3540 units to 6..262,
    // y 2520..-2520 units to 14..191.
    static int32_t OverviewX(int32_t worldX);
    static int32_t OverviewY(int32_t worldY);

    cTopScreenMap() = default;
    virtual ~cTopScreenMap();
    cTopScreenMap(const cTopScreenMap&) = delete;
    cTopScreenMap& operator=(const cTopScreenMap&) = delete;

    // False, with nothing made, when the entries (or, shared, the shared
    // positions) are full, or for a slot outside them.
    bool AddIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette, int32_t slot,
                 bool shared);
    // An empty entry for an index at or beyond the count.
    sEntry GetEntry(int32_t index) const;
    int32_t GetCount() const;
    // Only the count goes down; the sprite stays until the entries are cleared.
    void RemoveLast();
    void SelectEntry(int32_t index);
    void DropCurrentIcon();
    // The current icon replaced by a new hidden one of the frame at the
    // position (null when it cannot be made).
    void ReplaceCurrentIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette);
    // The entry forgets its sprite (in shared mode the shared one), which
    // lives on as the current icon; the count stays. Nothing beyond the count.
    void ReleaseEntrySprite(int32_t index);
    void ClearEntries();
    void Clear();
    // The GPS destination's icon, when the route shows one of its own.
    void AddDestinationIcon();
    void SetLayer(uint8_t layer) { mLayer = layer; }

    void SetMarker(cSprite* marker) { mMarker = marker; }
    void ShowMarker(bool shown);
    // x in the low 16 bits, y in the high 16 bits.
    void SetCursorPosition(uint32_t packed);
    void ShowCursor(bool shown);
    void SetCursorPalette(uint8_t palette);

    cSprite* CurrentIcon() const { return mCurrentIcon; }
    cSprite* SharedIcon() const { return mSharedIcon; }
    bool IsSharedMode() const { return mSharedMode != 0; }
    // Places of the shared icon so far: the next shared place's index.
    int32_t SharedCount() const { return mSharedCount; }
    int32_t SelectedEntry() const { return mSelectedEntry; }
    void SetSelectedEntry(int32_t entry) { mSelectedEntry = entry; }

private:
    cSprite* MakeIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette) const;
    // Destroys the sprite and forgets it wherever the register still holds it.
    void Destroy(cSprite*& sprite);
    void ClearShared();
    void ClearList();

    cSprite* mMarker = nullptr;
    cSprite* mCurrentIcon = nullptr;
    cSprite* mCursor = nullptr;
    std::array<sEntry, kMaxEntries> mEntries{};
    std::array<sFixedVector, kMaxShared> mSharedPositions{};
    cSprite* mSharedIcon = nullptr;
    uint8_t mEntryCount = 0;
    uint8_t mSharedCount = 0;
    int32_t mSelectedEntry = -1;
    uint8_t mLayer = 0;
    uint8_t mSharedMode = 0;
};

}  // namespace Gui
