#pragma once
// The base of every place that game logic reasons about: areas, locations
// and markers. A primitive answers geometric questions, can clear the world
// inside it, carries a radar blip of up to four sprites and lives in the one
// position list, which the process step, the render step and the radar walk.

#include <cstddef>
#include <cstdint>

#include "engine/core/RadarRequests.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPool;
struct cSprite;

// The "Areas" pool. An element holds the largest marker class; a model
// marker embeds a model instance of about 720 bytes.
constexpr uint16_t kPositionPoolCount = 270;
constexpr uint32_t kPositionElementSize = 1024;
cPool& PositionPool();
void CreatePositionPool();

// ClearArea without a ped-type filter.
constexpr int32_t kNoPedTypeFilter = -1;

class iPosition : public cWeakPtrTarget {
public:
    static constexpr uint8_t kDefaultMainIcon = 106;
    static constexpr uint8_t kNoIcon = 255;
    static constexpr int32_t kMaxIcon = 128;
    static constexpr int32_t kMaxColourCode = 14;
    static constexpr uint8_t kDefaultSpriteLayer = 6;
    // blip flags
    static constexpr uint8_t kBlipFlag4 = 1u << 0;
    static constexpr uint8_t kBlipKeepAtEdge = 1u << 1;
    // Frames before a blip the radar could not place is tried again.
    static constexpr uint8_t kBlipRetryFrames = 30;

    // An element of the "Areas" pool; null when it is full, and then the
    // new-expression yields null without constructing.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    // Appends the primitive to the position list.
    iPosition();
    // Frees the blip and leaves the position list.
    ~iPosition() override;

    // --- virtual operations, in slot order ---
    // Run by the render pass before drawing.
    virtual void Update() {}
    virtual void Render() = 0;
    // Called in place of Render while the primitive is out of view.
    virtual void OnCulled() {}
    // Entry test: the entity is well inside.
    virtual bool IsEntityInside(const cEntity& entity) const = 0;
    // Exit test: the entity is well outside.
    virtual bool IsEntityOutside(const cEntity& entity) const = 0;
    // scale (4.12) multiplies the radius.
    virtual bool ContainsPoint(const sFixedVector& point, int32_t scale) const = 0;
    virtual void GetPosition(sFixedVector& out) const = 0;
    // The bounding radius.
    virtual void GetRadius(int32_t& out) const = 0;
    virtual void GetHalfSizes(int32_t& x, int32_t& y) const = 0;
    // Moves a point that lies outside onto the boundary; true when it did.
    virtual bool ClampPoint(sFixedVector& point) const = 0;
    virtual void SetShow3D(bool flag) { mShow3D = flag ? 1 : 0; }
    virtual void SetShowPointer(bool flag) { mShowPointer = flag ? 1 : 0; }
    // The in-world colour.
    virtual void SetColour(int32_t /*code*/) {}
    // Deletes the world entities inside that no script owns; pedTypeFilter
    // (or kNoPedTypeFilter) limits peds and vehicles to that ped type.
    virtual void ClearArea(bool vehicles, bool peds, bool pickups, bool props, int32_t pedTypeFilter,
                           bool ejectOccupants);
    // 4.12; applied to the blip sprites that exist.
    virtual void SetScale(int32_t scale);

    // --- blip ---
    void ShowBlip(uint8_t layer);
    void HideBlip();
    // main: the main icon, else the overlay icon. Icons above 128 are ignored.
    void SetBlipIcon(int32_t icon, bool main);
    // Codes above 14 are ignored.
    void SetBlipColour(int32_t code, bool main);
    void SetBlipAtEdge(bool flag);
    // The sprites pop in again at once.
    void RestartPopIn();
    void UpdateBlip(iBlipRadar& radar);
    void CreateBlipSprites(iBlipRadar& radar);
    void ApplyBlipColours();
    // Destroys the four sprites; the blip itself stays shown.
    void DestroyBlipSprites();

    // --- fields ---
    uint32_t RefCount() const { return mRefCount; }
    void SetRefCount(uint32_t count) { mRefCount = count; }
    bool ShowsPointer() const { return mShowPointer != 0; }
    bool IsBlipShown() const { return mBlipShown != 0; }
    bool Shows3D() const { return mShow3D != 0; }
    uint8_t BlipRetryCountdown() const { return mBlipRetry; }
    void SetBlipRetryCountdown(uint8_t frames) { mBlipRetry = frames; }
    iPosition* Next() const { return mNext; }
    cSprite* RadarSprite() const { return mRadarSprite; }
    cSprite* PointerSprite() const { return mPointerSprite; }
    cSprite* RadarOverlaySprite() const { return mRadarOverlaySprite; }
    cSprite* PointerOverlaySprite() const { return mPointerOverlaySprite; }
    int16_t RadarPopInPhase() const { return mRadarPopIn; }
    int16_t PointerPopInPhase() const { return mPointerPopIn; }
    int16_t Scale() const { return mScale; }
    uint8_t MainIcon() const { return mMainIcon; }
    uint8_t OverlayIcon() const { return mOverlayIcon; }
    uint8_t MainColour() const { return mMainColour; }
    uint8_t OverlayColour() const { return mOverlayColour; }
    uint8_t BlipFlags() const { return mBlipFlags; }
    void SetBlipFlag4(bool on) { mBlipFlags = on ? (mBlipFlags | kBlipFlag4) : (mBlipFlags & ~kBlipFlag4); }
    uint8_t SpriteLayer() const { return mSpriteLayer; }
    bool Retints() const { return mRetint != 0; }
    void SetRetint(bool on) { mRetint = on ? 1 : 0; }

private:
    friend void UnlinkFromPositionList(iPosition& primitive);
    friend void AppendToPositionList(iPosition& primitive);

    void DestroySprite(cSprite*& sprite);

    // Wide enough that no number of handles can wrap it round to a release.
    uint32_t mRefCount = 0;
    uint8_t mShowPointer = 0;
    uint8_t mBlipShown = 0;
    uint8_t mShow3D = 0;
    uint8_t mBlipRetry = 0;
    iPosition* mNext = nullptr;
    cSprite* mRadarSprite = nullptr;
    cSprite* mPointerSprite = nullptr;
    cSprite* mRadarOverlaySprite = nullptr;
    cSprite* mPointerOverlaySprite = nullptr;
    int16_t mRadarPopIn = 0;
    int16_t mPointerPopIn = 0;
    int16_t mScale = kFixedOne;
    uint8_t mMainIcon = kDefaultMainIcon;
    uint8_t mOverlayIcon = kNoIcon;
    uint8_t mMainColour = 0;
    uint8_t mOverlayColour = 0;
    uint8_t mBlipFlags = 0;
    uint8_t mSpriteLayer = kDefaultSpriteLayer;
    uint8_t mRetint = 0;
};

// Counted references: whoever keeps a primitive holds one count on it, and
// the last release deletes it.
void HoldPosition(iPosition& primitive);
// Drops the count held through reference and empties it; nothing when it
// is already empty.
void ReleasePosition(iPosition*& reference);

// Every live primitive, oldest first, and the counter that staggers the
// pop-in of primitives made in one burst.
struct sPositionList {
    iPosition* head = nullptr;
    int16_t popInStagger = 0;
};
const sPositionList& PositionList();

void ResetPositionList();
// Once per process step.
void DecayPopInStagger();
// The render step's pass: update, then draw what the current camera sees.
void RenderPositions();
// The radar's pass; force retries blips that are waiting.
void UpdatePositionBlips(iBlipRadar& radar, bool force);
void SetPositionBlipAlpha(float radarAlpha, float pointerAlpha);
// The radar sprite of a shown blip nearest to the screen point, strictly
// within radius; null when none is.
cSprite* FindBlipNear(int32_t x, int32_t y, int32_t radius);
void DestroyPositionBlips();
