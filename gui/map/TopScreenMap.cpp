/*
 * Keeps the hidden icon sprites of one list of places, turns their world positions into overview
 * pixels, and tracks which sprite is the chosen one. AddIcon fills either the entry array, one
 * sprite per place, or the shared array, one sprite for all places, and the mode it sets decides
 * what GetEntry, GetCount, RemoveLast and ClearEntries work on. The current icon may be the same
 * sprite as an entry's or the shared one, so deletions go through Destroy, which clears each
 * pointer to it.
 */
#include "gui/map/TopScreenMap.h"

#include "engine/renderer/SpriteManager.h"
#include "gui/map/Radar.h"

namespace Gui {

namespace {

constexpr int64_t kMapOriginX = 14499840;
constexpr int64_t kMapOriginY = 10321920;

}  // namespace

// World values are 20.12 fixed point: x 0 gives 14499840 / 7080 = 2048, then 128 after the shift,
// then pixel 134. The 64-bit origin widens the sum, so a far-off x cannot overflow it.
int32_t cTopScreenMap::OverviewX(int32_t worldX) {
    return static_cast<int32_t>(((worldX + kMapOriginX) / 7080) >> 4) + 6;
}

// The negative divisor makes a growing world y a shrinking pixel y: y 0 gives -2048, times 177 is
// -362496, plus 782336 is 419840, and the shift leaves 102.
int32_t cTopScreenMap::OverviewY(int32_t worldY) {
    return static_cast<int32_t>((((worldY + kMapOriginY) / -5040) * 177 + 782336) >> 12);
}

// The marker and cursor are left alone. Clear already nulls the current icon if it was an entry's
// or the shared one, so the last call acts only on a separate sprite.
cTopScreenMap::~cTopScreenMap() {
    Clear();
    Destroy(mCurrentIcon);
}

cSprite* cTopScreenMap::MakeIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette) const {
    cSprite* sprite = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, OverviewX(position.x),
                                                   OverviewY(position.y), 1, palette, nullptr, nullptr);
    if (sprite == nullptr) return nullptr;
    sprite->SetVisible(false);
    sprite->SetDrawWhenPaused(true);
    sprite->SetLayer(mLayer, true);
    return sprite;
}

void cTopScreenMap::Destroy(cSprite*& sprite) {
    if (sprite == nullptr) return;
    // The copy is needed because the reference may be one of the members nulled below; comparing
    // against it afterwards would miss the rest.
    cSprite* const gone = sprite;
    // The frames are the radar icon set's.
    SpriteManager().DestroySprite(gone, false);
    // The current icon may be an entry's or the shared sprite.
    if (mCurrentIcon == gone) mCurrentIcon = nullptr;
    if (mSharedIcon == gone) mSharedIcon = nullptr;
    for (sEntry& entry : mEntries) {
        if (entry.sprite == gone) entry.sprite = nullptr;
    }
    sprite = nullptr;
}

bool cTopScreenMap::AddIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette, int32_t slot,
                            bool shared) {
    if (shared) {
        if (mSharedCount >= kMaxShared) return false;
        mSharedMode = 1;
        // Later shared places reuse this sprite; only their world positions are stored.
        if (mSharedIcon == nullptr) mSharedIcon = MakeIcon(frame, position, palette);
        mSharedPositions[mSharedCount++] = position;
        return true;
    }
    const int32_t at = slot == kAppend ? mEntryCount : slot;
    if (mEntryCount >= kMaxEntries || at < 0 || at >= kMaxEntries) return false;
    mSharedMode = 0;
    sEntry& entry = mEntries[static_cast<size_t>(at)];
    Destroy(entry.sprite);
    entry.sprite = MakeIcon(frame, position, palette);
    entry.position = position;
    // An explicit slot counts as well.
    ++mEntryCount;
    return true;
}

cTopScreenMap::sEntry cTopScreenMap::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetCount()) return {};
    if (mSharedMode != 0) return {mSharedIcon, mSharedPositions[static_cast<size_t>(index)]};
    return mEntries[static_cast<size_t>(index)];
}

int32_t cTopScreenMap::GetCount() const { return mSharedMode != 0 ? mSharedCount : mEntryCount; }

void cTopScreenMap::RemoveLast() {
    uint8_t& count = mSharedMode != 0 ? mSharedCount : mEntryCount;
    // The guard keeps the unsigned count from wrapping from 0 to 255.
    if (count > 0) --count;
}

void cTopScreenMap::SelectEntry(int32_t index) {
    if (mSharedMode != 0) {
        mCurrentIcon = mSharedIcon;
    } else if (index >= 0 && index < kMaxEntries) {
        mCurrentIcon = mEntries[static_cast<size_t>(index)].sprite;
    } else {
        return;
    }
    if (mCurrentIcon != nullptr) mCurrentIcon->SetVisible(false);
}

void cTopScreenMap::DropCurrentIcon() { Destroy(mCurrentIcon); }

void cTopScreenMap::ReplaceCurrentIcon(const sSpriteFrame* frame, const sFixedVector& position, uint8_t palette) {
    Destroy(mCurrentIcon);
    mCurrentIcon = MakeIcon(frame, position, palette);
}

void cTopScreenMap::ReleaseEntrySprite(int32_t index) {
    if (index < 0 || index >= GetCount()) return;
    // In shared mode every entry's sprite is the shared one.
    cSprite*& sprite = mSharedMode != 0 ? mSharedIcon : mEntries[static_cast<size_t>(index)].sprite;
    sprite = nullptr;
}

void cTopScreenMap::ClearShared() {
    mSharedPositions.fill({0, 0, 0});
    Destroy(mSharedIcon);
    mSharedCount = 0;
    mSharedMode = 0;
}

void cTopScreenMap::ClearList() {
    for (sEntry& entry : mEntries) Destroy(entry.sprite);
    mEntryCount = 0;
}

void cTopScreenMap::ClearEntries() {
    if (mSharedMode != 0) {
        ClearShared();
    } else {
        ClearList();
    }
}

void cTopScreenMap::Clear() {
    ClearShared();
    ClearList();
}

// Needs no current target, a shown route, an unmarked destination and a free current icon; an
// iconId and colour both 0 count as no icon.
void cTopScreenMap::AddDestinationIcon() {
    const cGpsRoute& route = Radar().Route();
    const sGpsDestination& destination = route.Destination();
    if (route.CurrentTarget() != cGpsRoute::kNoTarget || !route.IsShown() ||
        (destination.iconId == 0 && destination.colour == 0) || route.IsDestinationMarked() ||
        mCurrentIcon != nullptr) {
        return;
    }
    mCurrentIcon = MakeIcon(Radar().GetIconFrame(destination.iconId), destination.position, destination.colour);
}

void cTopScreenMap::ShowMarker(bool shown) {
    if (mMarker != nullptr) mMarker->SetVisible(shown);
}

void cTopScreenMap::SetCursorPosition(uint32_t packed) {
    // The casts keep the sign: 0xFFFB000A gives x 10 and y -5.
    if (mCursor != nullptr) mCursor->SetPosition(static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16));
}

void cTopScreenMap::ShowCursor(bool shown) {
    if (mCursor != nullptr) mCursor->SetVisible(shown);
}

void cTopScreenMap::SetCursorPalette(uint8_t palette) {
    if (mCursor != nullptr) mCursor->style = palette;
}

}  // namespace Gui
