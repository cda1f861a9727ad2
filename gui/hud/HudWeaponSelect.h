#pragma once
// The HUD's weapon wheel, the additional element of HUD mode 0. The player
// opens it with the on-screen weapon control or the controller: the game
// pauses, the HUD fades out and a wheel of the player's weapons with their
// ammunition is shown, with the money, a close button, the mission's
// activity or quit button, the radio in a car and a vehicle's switch. A
// touch or a stick direction picks the weapon; the pick reaches the player
// through the PDA's deferred action in the next process step.
//
// Its table of weapon pictures is also read by the touch controls' fire
// button (the HUD icon frames).

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/HudAdditionalElement.h"

struct cSprite;
struct sSpriteFrame;
class cWeapon;
class cWeaponInventory;

namespace Gui {

class cSpriteWindow;

class cHudWeaponSelect final : public cHudAdditionalElement {
public:
    // The frame of weapon type 24 while a script has set none.
    static constexpr int32_t kType24DefaultFrame = 47;
    // The HUD icon shown for every weapon while the player's hands are busy.
    static constexpr int32_t kHandsBusyIconFrame = 47;

    // The wheel's states.
    static constexpr uint32_t kClosed = 0;
    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kFadingBack = 2;
    static constexpr uint32_t kOpening = 3;
    static constexpr uint32_t kShowing = 4;
    static constexpr uint32_t kClosing = 5;

    // Positions 0..6 show inventory slots 0..6, 7 the special item and 8
    // (the centre) the current weapon again.
    static constexpr int32_t kPositions = 9;
    static constexpr int32_t kSpecialPosition = 7;
    static constexpr int32_t kCentrePosition = 8;
    static constexpr int32_t kStations = 13;
    static constexpr int32_t kNoTile = -1;

    static constexpr int32_t kOpenSound = 325;
    static constexpr int32_t kPickSound = 326;
    static constexpr int32_t kRefusedSound = 461;
    // The deferred player action that selects a weapon type.
    static constexpr int32_t kSelectWeaponAction = 1;

    cHudWeaponSelect(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height);
    ~cHudWeaponSelect() override;

    int32_t Kind() const override { return kWeaponSelect; }
    void Update() override;
    void Draw(int32_t layer) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;
    void DeInit() override;

    uint32_t State() const { return mState; }
    float Dim() const { return mDim; }
    bool IsReopenPending() const { return mReopen != 0; }

    // The wheel shut at once, without its fade: the markers it hid come
    // back and everything it built goes.
    void Close();
    // The inventory's weapon changed: an open wheel closes and is built
    // again for the new current weapon.
    void OnWeaponChanged();

    // The open request of the on-screen weapon control; the element takes
    // it in its next closed update.
    static void RequestOpen() { sOpenRequested = 1; }
    static bool IsOpenRequested() { return sOpenRequested != 0; }

    // The weapon's frame: of the wheel's set with wheel, else the HUD icon
    // frame. Type 24 answers the game-wide frame scripts set (-1 none);
    // types without a picture answer -1. A HUD icon is the busy icon while
    // the current player's hands are busy.
    static int32_t GetWeaponFrame(int32_t type, bool wheel);

    // The first position whose tile lies under the element-local point;
    // kNoTile when none does.
    int32_t FindTile(int32_t x, int32_t y) const;
    // The wheel position a stick direction picks (4.12, y downwards), by
    // 45-degree sectors counter-clockwise from the right.
    static int32_t StickPosition(int32_t x, int32_t y);

    // The windows of a wheel position (0: none built).
    uint8_t TileId(int32_t position) const;
    uint8_t AmmoId(int32_t position) const;
    uint8_t HighlightId(int32_t position) const;
    // The inventory slot a built tile shows; -1 for none.
    int32_t PositionSlot(int32_t position) const;
    uint8_t CloseId() const { return mCloseId; }
    uint8_t ActivityId() const { return mActivityId; }
    uint8_t QuitId() const { return mQuitId; }
    uint8_t MoneyId() const { return mMoneyId; }
    uint8_t StationId(int32_t station) const;
    uint8_t SpecialTileId() const { return mSpecialTileId; }
    uint8_t SpecialAmmoId() const { return mSpecialAmmoId; }
    bool HasMissionQuitSprite() const { return mMissionQuitSprite != nullptr; }
    uint8_t TilePriority(int32_t position) const;
    // The position whose highlight is lit (the others are dimmed).
    int32_t HighlightedPosition() const { return mHighlighted; }

private:
    uint8_t VehicleSwitchId() const { return mVehicleOnId != 0 ? mVehicleOnId : mVehicleOffId; }
    struct sFrameBox {
        int32_t x;
        int32_t y;
        int32_t w;
        int32_t h;
    };
    static constexpr size_t kTextLength = 24;
    using tText = std::array<uint16_t, kTextLength>;

    // empty: the open request, which carries no point.
    void OnTouch(int32_t x, int32_t y, bool released, bool empty);
    void TouchTile(int32_t x, int32_t y, bool released);
    void SelectAt(int32_t position);
    void UpdateController();
    void BuildWheel();
    void BuildTile(int32_t slot, int32_t position, bool current);
    void BuildSpecial();
    void BuildButtons();
    void BuildRadioOrSwitch();
    uint8_t AddCentred(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t layer);
    uint8_t AddLabel(uint32_t textId, int32_t x, int32_t y);
    void TearDown();
    void RemoveBuiltWindows();
    void RemoveWindow(uint8_t& id);
    void DestroyMissionQuitSprite();
    void ShowWheel(bool visible);
    void MoveHighlight(int32_t position);
    int32_t PlayingStation() const;
    void ShowStation(int32_t station);
    void StepStation(bool next);
    void CloseWith(bool fadeOwner);
    void RestoreMarker();
    void PressActivity(bool activity);
    void AskMissionQuit();
    static void OnQuitAnswer(uint64_t value);
    static void OnMissionQuitAnswer(uint64_t value);
    void ToggleVehicleSwitch();
    void StepToUsableSlot(bool next);
    bool IsUsable(int32_t slot) const;
    cWeaponInventory* Inventory() const;
    const cWeapon* WeaponInSlot(int32_t slot) const;
    int32_t WeaponTypeOfSlot(int32_t slot) const;
    int32_t WeaponTypeAt(int32_t position) const;
    int32_t CurrentSlot() const;
    int32_t CurrentWeaponType() const;
    int32_t CurrentPosition() const;
    const sSpriteFrame* HudFrame(int32_t index) const;
    const sSpriteFrame* WeaponFrame(int32_t type) const;
    cSpriteWindow* SpriteWindow(uint8_t id) const;
    // The window's sprite rectangle widened to 1.25 times, moved by (dx, dy).
    bool HitsButton(uint8_t id, int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    static bool HitsSprite(const cSprite* sprite, int32_t x, int32_t y);
    static sFrameBox BoxOf(const sSpriteFrame* frame, int32_t x, int32_t y);
    static void SetSpriteLayer(cSpriteWindow* window, int32_t layer);
    static void SetEnabledOf(cWnd* window, bool on);
    static const uint16_t* MainText(uint32_t id);
    static void FormatText(tText& out, int32_t a, int32_t b, bool pair);
    static uint16_t JustPressedButtons();
    void SetOwnerAlpha(float alpha);

    static inline uint8_t sOpenRequested = 0;

    uint8_t mMoved = 0;
    int32_t mOriginX;
    int32_t mOriginY;
    cSpriteFrames mHudFrames;
    cSpriteFrames mWeaponFrames;
    uint32_t mState = kClosed;
    uint32_t mFrameCount = 0;
    cSprite* mMissionQuitSprite = nullptr;
    std::array<uint8_t, kPositions> mTileIds{};
    std::array<uint8_t, kPositions> mAmmoIds{};
    std::array<uint8_t, kPositions> mHighlightIds{};
    uint8_t mSpecialTileId = 0;
    uint8_t mSpecialAmmoId = 0;
    uint8_t mSpecialFrameId = 0;
    std::array<int8_t, kPositions> mPositionSlots{};
    uint8_t mReopen = 0;
    uint8_t mCloseId = 0;
    uint8_t mActivityId = 0;
    uint8_t mQuitId = 0;
    uint8_t mStation = 255;
    std::array<uint8_t, kStations> mStationIds{};
    uint8_t mVehicleOnId = 0;
    uint8_t mVehicleOffId = 0;
    uint8_t mMoneyId = 0;
    uint8_t mActivityLabelId = 0;
    uint8_t mVehicleLabelId = 0;
    uint8_t mRadioPanelId = 0;
    uint8_t mRadioDialId = 0;
    float mDim = 0.0f;
    int32_t mHighlighted = kNoTile;
    // Draw order of each tile (7 in front, 8 behind, 10 left alone). The
    // sprite layer keeps no order number of its own, so the wheel does.
    std::array<uint8_t, kPositions> mTilePriorities{};
    // The texts the windows show; a text window keeps only the pointer.
    std::array<tText, kPositions> mAmmoTexts{};
    tText mSpecialText{};
    tText mMoneyText{};
};

}  // namespace Gui

// The frame that weapon type 24 shows on the wheel and as the HUD icon;
// mission scripts set it, the game's shutdown puts back 47.
int32_t& WeaponType24Frame();
