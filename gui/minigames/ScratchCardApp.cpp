/*
 * Runs a kiosk where a card is dragged or dialled to the counter, bought, scratched and paid out.
 * Update drives it as a state machine: shop, buying, to card, card, leaving card and back to shop,
 * with a weapon offer as a side branch, and the swap between shop and card happens while the
 * player's screen fade covers the picture. Touches and the controller both feed the selected slot
 * in the shop and the same erase line on the card. Symbols are drawn at purchase; scratching
 * merely clears alpha in a mask over them, and the reveal check reads that alpha back. Shop and
 * card objects share the window's child ids and the sprite manager, so each side must be released
 * before the other is built.
 */
#include "gui/minigames/ScratchCardApp.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"

namespace Gui {

namespace {

constexpr const char* kShopSetName = "SS_ScratchCardShop.bin";
constexpr const char* kCardSetName = "SS_ScratchCard.bin";
constexpr const char* kTextTableName = "SCARDS";
constexpr uint32_t kScreen = Gfx2d::kScreenBottom;
constexpr uint32_t kShopPictureSlot = 5;
constexpr uint32_t kShopPicture = 168;
constexpr uint32_t kCardPictureSlot = 2;
constexpr uint32_t kMaskSlot = 1;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kLoud = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int16_t kButtonPressSound = 325;

constexpr int32_t kCounterFrame = 29;
constexpr int32_t kCounterX = 544;
constexpr int32_t kCounterY = 455;
constexpr int32_t kHighlightFrame = 24;
constexpr int32_t kHighlightX = 646;
constexpr int32_t kHighlightY = 172;
constexpr uint8_t kShopPalette = 12;
constexpr int32_t kQuitFrame = 23;
constexpr uint8_t kQuitPalette = 10;
constexpr int32_t kDotFrame = 10;
constexpr int32_t kDollarFrame = 11;
constexpr int32_t kGlyphLayer = 5;
constexpr int32_t kDragLayer = 0;
constexpr int32_t kPickBlink = 6;
constexpr int32_t kControllerBlink = 15;
constexpr int32_t kDropFlash = 4;
constexpr int32_t kFlashShown = 3;

constexpr int32_t kFlakeFrame = 6;
constexpr uint8_t kFlakePalette = 7;
constexpr int32_t kFlakeLayer = 1;
constexpr int32_t kWinHighlightFrame = 5;
constexpr int32_t kWinHighlightLayer = 1;
constexpr uint8_t kSymbolPalette = 1;
constexpr int32_t kSymbolLayer = 2;
constexpr int32_t kRevealInset = 16;
constexpr int32_t kRevealSide = 32;
constexpr int32_t kCelebrationStep = 6;
// The progress record's byte whose bit 0 marks the rich card's top prize
// as given.
constexpr size_t kTopPrizeByte = 53;

constexpr int32_t kTextFrames = 75;
constexpr int32_t kResultFont = 5;
constexpr int32_t kResultY = 369;
constexpr int32_t kOfferTextY = 353;
constexpr int32_t kNoCashY = 354;
constexpr uint32_t kQuestionText = 405;
constexpr int32_t kQuestionY = 399;
constexpr std::array<uint32_t, 2> kOfferTexts{221, 222};
constexpr int32_t kOfferY = 429;
constexpr int32_t kOfferWidth = 512;
constexpr int32_t kOfferHeight = 48;
constexpr uint32_t kCentred = 1;
constexpr uint32_t kTopCentred = 3;

constexpr uint32_t kShopHelp = 3;
constexpr uint32_t kCardHelp = 2;
constexpr int32_t kHelpFrames = 120;

// Scratch sound test, in 4.12 pixels and 16-bit angles.
constexpr int64_t kSoundMinimum = 12288;
// The lengths are pixels times 4096, so 28672 is a stroke of seven pixels and the minimum of 12288
// is three. A full turn is 65536, which makes the 8192 below 45 degrees.
constexpr int64_t kSoundLoud = 28672;
constexpr int32_t kSoundTurn = 8192;
// A sound sets the cooldown to 10 and the next may play at 8 or less, so two StepCard frames have
// to pass between sounds.
constexpr uint8_t kSoundCooldown = 10;
constexpr uint8_t kSoundReady = 8;

// Controller play.
constexpr float kStickDeadZone = 0.15f;
// A swing needs one sample at 0.4 or beyond on one side and a later one at 0.4 or beyond on the
// other, so jitter around the centre erases nothing.
constexpr float kSwing = 0.4f;
constexpr uint16_t kPathStart = 13;
// Swings advance four segments from 13, so the start positions run 13, 17 and so on to 121, the
// last not above 123. That makes at most 28 swings that erase something.
constexpr uint16_t kPathLastSwing = 123;
constexpr uint16_t kSegmentsPerSwing = 4;
constexpr uint16_t kIdleMost = 42;
constexpr int32_t kPathCap = 300;
constexpr int32_t kPathBend = 127;
constexpr uint16_t kConfirmButton = 1u << 0;
constexpr uint16_t kLeaveButton = 1u << 1;
constexpr int32_t kQuitKey = 0;
constexpr int32_t kKeyJustPressed = 2;

// The cash figure's box at the top.
constexpr int32_t kCashWidth = 1020;
constexpr int32_t kCashWidthWide = 985;

// The world point of the safehouse a rich card gives, 20.12.
constexpr sFixedVector kPrizeSafehouse{-6537461, 450396, 0};
constexpr int32_t kFullHealth = 127;
constexpr int32_t kHealthPrize = 63;
constexpr int32_t kArmourPrize = 127;
constexpr int32_t kWeaponPrize = 20;
constexpr uint32_t kWeaponPrizeName = 1318;
// The name is looked up in the main text table and the text in this kiosk's own table; AwardPrize
// puts the first into the second.
struct sWeaponChoice {
    int32_t type;
    uint32_t name;
    uint32_t text;
};
constexpr std::array<sWeaponChoice, 4> kWeaponChoices{{{5, 1303, 8}, {8, 1306, 8}, {10, 1308, 8}, {13, 1311, 9}}};

// The three symbols of a row are indexed by the kind DrawCard picks, from the rarest to the
// commonest. On the second card kind 0 is symbol 11, which AwardPrize pays with 1000, kind 1 is 4
// for 100 and kind 2 is 9 for 10. AwardPrize compares these symbol numbers literally, so a change
// here needs the same change there. The places are offsets from the card picture's corner.
constexpr std::array<cScratchCardApp::sCardType, cScratchCardApp::kCardTypeCount + 1> kCardTypes{{
    {4, "SC_scratch_area.raw", 471, 239, 165, {4, 3, 10}, 14, 15, 8, 26, 1,
     {{{256, 64}, {328, 64}, {256, 120}, {328, 120}, {256, 178}, {328, 178}}}},
    {10, "SC_scratch_area_lotto.raw", 478, 270, 166, {11, 4, 9}, 17, 18, 7, 27, 3,
     {{{304, 67}, {263, 137}, {343, 137}, {217, 205}, {303, 205}, {391, 205}}}},
    {4, "SC_scratch_area.raw", 487, 241, 169, {4, 3, 10}, 21, 22, 6, 30, 4,
     {{{280, 64}, {352, 64}, {280, 120}, {352, 120}, {280, 178}, {352, 178}}}},
    {5, "SC_scratch_area_ammo.raw", 492, 270, 164, {2, 12, 1}, 12, 13, 11, 25, 2,
     {{{286, 92}, {346, 92}, {258, 142}, {376, 142}, {288, 194}, {344, 194}}}},
    {15, "SC_scratch_area_rich.raw", 472, 274, 167, {13, 4, 9}, 19, 20, 9, 28, 5,
     {{{220, 146}, {280, 106}, {340, 70}, {266, 212}, {324, 168}, {380, 126}}}},
    // The empty slot: a tag and nothing to buy.
    {0, nullptr, 0, 0, 0, {0, 0, 0}, 16, -1, 9, -1, 0, {}},
}};

struct sSlotPlace {
    int32_t tagX, tagY, cardX, cardY;
};
constexpr std::array<sSlotPlace, cScratchCardApp::kSlotCount> kSlotPlaces{{
    {124, 256, 126, 354}, {292, 268, 294, 364}, {124, 408, 126, 506}, {292, 422, 294, 519}}};
// Odd slots: tag in layer 2, card in 1; even slots one layer further back.
int32_t TagLayer(int32_t slot) { return slot % 2 == 1 ? 2 : 3; }
int32_t CardLayer(int32_t slot) { return slot % 2 == 1 ? 1 : 2; }

constexpr uint16_t kEmptyText[] = {0};

cPlayer* KioskPlayer() { return PlayerTable().Current(); }

// The 1024 x 768 frame widened to the display's aspect.
int32_t WideExtra() {
    // The result is the surplus on one side. At 1920 x 1080 the width becomes 1920 * 768 / 1080 =
    // 1365, leaving (1365 - 1024) / 2 = 170. A height of zero counts as the plain 1024, and a
    // display narrower than 4:3 gives 0 and not a negative margin.
    const auto height = static_cast<int32_t>(GetScreenHeight());
    const int32_t wide = height > 0 ? static_cast<int32_t>(GetScreenWidth()) * 768 / height : 1024;
    return std::max(0, (wide - 1024) / 2);
}

}  // namespace

// --- the tables ---

const cScratchCardApp::sCardType& cScratchCardApp::CardType(int32_t type) {
    // The type passes through SlotTypeOf before it indexes the table, the same mapping InitShop
    // applies to the slot parameters.
    return kCardTypes[static_cast<size_t>(SlotTypeOf(type))];
}

// --- life cycle ---

cScratchCardApp::cScratchCardApp() : cMiniGameApp(kAppId, 64) {
    mCashCounter.Init(3, 232, -50, MoneyChangeDisplay::kModeLeftOfFigure);
}

// Sprites belong to this object and not to the window tree, so they are destroyed here as well as
// in the release methods. After an ordinary DeInit the pointers are already null and Destroy skips
// them.
cScratchCardApp::~cScratchCardApp() {
    mCashCounter.Release();
    for (auto* group : {&mTags, &mFlashes, &mCards}) {
        for (cSprite*& sprite : *group) Destroy(sprite);
    }
    for (cSprite*& sprite : mSymbolSprites) Destroy(sprite);
    for (cSprite*& sprite : mWinHighlights) Destroy(sprite);
    for (cSprite*& sprite : mFlakes) Destroy(sprite);
    Destroy(mHighlight);
    Destroy(mCounter);
}

// The button callbacks are plain functions without an object, so they find the kiosk through the
// PDA. The cast gives null when another app is current, and each callback has to test for that.
cScratchCardApp* cScratchCardApp::Current() { return dynamic_cast<cScratchCardApp*>(Pda().GetCurrentApp()); }

// The text table and both sprite sets have to be loaded before InitShop, which looks up the help
// text and builds sprites from the frames. The base's result is kept for the return value alone;
// the set-up continues whichever way it went.
bool cScratchCardApp::Init() {
    if (cPlayer* player = KioskPlayer()) player->CamManager().SetLetterbox(0, -1);
    TaskBar().SetBackButtonVisible(false);
    LoadAppText(kTextTableName);
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    LoadSpriteFrames(mShopSprites, kShopSetName, 0);
    LoadSpriteFrames(mCardSprites, kCardSetName, 0);
    InitShop();
    UpdateCashText();
    mControllerSeen = 0;
    return made;
}

void cScratchCardApp::DeInit() {
    // The shop's and the card's windows go before the base destroys the
    // children they point at. Both, whatever the state: while the fade to
    // a card runs the shop still stands, and after a card the shop stands
    // again before the state says so.
    ReleaseShop();
    ReleaseCard();
    cMiniGameApp::DeInit();
    UnloadAppText();
    mCashText.Release();
    // The shop picture stays loaded while a card is played, since ReleaseShop leaves it alone, so
    // this is the place where it is given back.
    if (Gfx2d::BgManager().GetBg(kScreen, kShopPictureSlot) != nullptr) {
        Gfx2d::BgManager().UnloadBg(kScreen, kShopPictureSlot);
    }
    // Sprites are created from pointers into these frame sets, so the sets go after the sprites
    // that ReleaseShop and ReleaseCard destroy.
    mShopSprites.Release();
    mCardSprites.Release();
    // The frame's end without giving the shortcut bar back: the kiosk
    // leaves it empty and disabled.
    if (cShortcutBar* shortcuts = TaskBar().ShortcutBar()) {
        shortcuts->ClearIcons();
        shortcuts->SetEnabled(0, true);
    }
    BringTaskBarBack();
    ClearHelp();
}

// --- helpers ---

const sSpriteFrame* cScratchCardApp::ShopFrame(int32_t index) const {
    // An index outside the set, such as the -1 of the empty slot's row, gives null, and MakeSprite
    // turns a null frame into no sprite. Callers therefore test the sprite and not the index.
    return index >= 0 && index < mShopSprites.Count() ? &mShopSprites.Frames()[index] : nullptr;
}

const sSpriteFrame* cScratchCardApp::CardFrame(int32_t index) const {
    return index >= 0 && index < mCardSprites.Count() ? &mCardSprites.Frames()[index] : nullptr;
}

cSprite* cScratchCardApp::MakeSprite(const sSpriteFrame* frame, int32_t x, int32_t y, uint8_t palette,
                                     int32_t layer) const {
    if (frame == nullptr) return nullptr;
    cSpriteManager& sprites = SpriteManager();
    cSprite* sprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, x, y, kDrawAlways, palette, nullptr, nullptr);
    if (sprite != nullptr) sprites.MoveToLayer(*sprite, layer);
    return sprite;
}

// Takes the pointer by reference and clears it, so a second call does nothing and the null tests
// elsewhere stay truthful.
void cScratchCardApp::Destroy(cSprite*& sprite) {
    if (sprite == nullptr) return;
    SpriteManager().DestroySprite(sprite, false);
    sprite = nullptr;
}

// Id 0 means no window. Clearing the id matters beyond the removal: mNoCashText and mResultText
// being nonzero is how PickCard, StepCard, OnPress and Draw know that a message is up.
void cScratchCardApp::RemoveWindow(uint8_t& id) {
    if (id != 0) RemoveChildById(id);
    id = 0;
}

int32_t cScratchCardApp::CurrentType() const {
    // A bought type past the table plays as the lottery card.
    return mBoughtType >= 0 && mBoughtType < kCardTypeCount ? mBoughtType : 1;
}

// Gives screen coordinates. The mask has its own origin, so CheckReveal subtracts mScratchX and
// mScratchY before it reads any pixels.
int32_t cScratchCardApp::PlaceX(int32_t place) const {
    return kCardPictureX + CardType(CurrentType()).places[static_cast<size_t>(place)][0];
}

int32_t cScratchCardApp::PlaceY(int32_t place) const {
    return kCardPictureY + CardType(CurrentType()).places[static_cast<size_t>(place)][1];
}

// --- the shop ---

void cScratchCardApp::InitShop() {
    // ShowPrice returns early when the price is unchanged. The glyph windows are gone after
    // ReleaseShop, so -1, which no card costs, forces the zero price to be built again.
    mShownPrice = -1;
    ShowPrice(0);
    mGameState = kShop;
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    // On the way back from a card the picture is still in its slot, and the test avoids loading it
    // a second time.
    if (backgrounds.GetBg(kScreen, kShopPictureSlot) == nullptr) {
        backgrounds.LoadBgFromTextureList(kScreen, kShopPictureSlot, kShopPicture, 1024, 1024);
    }
    mCounter = MakeSprite(ShopFrame(kCounterFrame), kCounterX, kCounterY, kShopPalette, 1);
    mHighlight = MakeSprite(ShopFrame(kHighlightFrame), kHighlightX, kHighlightY, kShopPalette, 0);
    if (mHighlight != nullptr) mHighlight->SetVisible(false);

    int32_t quitX = 8;
    int32_t quitY = IsAspectOver180() ? 43 : 8;
    ScreenToLayout(quitX, quitY);
    const bool phone = IsPhoneDevice();
    if (const uint8_t id = GetFreeChildId(); id != 0) {
        auto* quit = new cButton(id, this, sWndRect{quitX, quitY, phone ? 106 : 85, phone ? 50 : 40},
                                 cButton::kNoSound, kButtonPressSound);
        if (cSprite* picture = MakeSprite(ShopFrame(kQuitFrame), quitX, quitY, kQuitPalette, 1)) {
            if (phone) picture->SetScale(288);  // 1.125 in 8.8
            quit->SetImage(picture, false);
        }
        quit->SetCallback(kGuiEventPress, &OnQuit);
        // A result of 0 means the window did not take the button, so it is still ours to delete.
        // Once taken it belongs to the window, and ReleaseShop removes it without deleting it.
        if (AddOwnedChild(quit) == 0) {
            delete quit;
        } else {
            mQuitButton = quit;
        }
    }

    // The slots' card types come from the task's parameters. With no task each slot's own index
    // serves as its type, so slot 2 sells type 2.
    for (int32_t slot = kSlotCount - 1; slot >= 0; --slot) SetupSlot(slot, SlotTypeOf(Task() != nullptr ? Param(slot) : slot));

    if (const uint16_t* help = cTextTable::GetEntry(GetAppTextTable(), kShopHelp)) {
        ShowHelpText(help, kHelpFrames, true, true, 3, 2);
    }
    mTextCountdown = 0;
    mCelebrationFrames = 0;
    mSelectedSlot = kNoSlot;
}

// Overwrites the slot's sprite pointers without destroying what they held, so ReleaseShop must
// have run since the last call. An empty slot gets its tag but neither flash nor card, and that
// null card is what makes PickCard pass over it.
void cScratchCardApp::SetupSlot(int32_t slot, int32_t type) {
    const auto s = static_cast<size_t>(slot);
    mSlotTypes[s] = type;
    const sCardType& card = CardType(type);
    const sSlotPlace& place = kSlotPlaces[s];
    mTags[s] = MakeSprite(ShopFrame(card.tagFrame), place.tagX, place.tagY, card.tagPalette, TagLayer(slot));
    if (type == kEmptyType) return;
    mFlashes[s] = MakeSprite(ShopFrame(card.flashFrame), place.tagX, place.tagY, card.tagPalette, TagLayer(slot));
    if (mFlashes[s] != nullptr) mFlashes[s]->SetVisible(false);
    mCards[s] = MakeSprite(ShopFrame(card.cardFrame), place.cardX, place.cardY, card.cardPalette, CardLayer(slot));
}

void cScratchCardApp::ReleaseShop() {
    if (mQuitButton != nullptr) {
        RemoveChild(mQuitButton);
        mQuitButton = nullptr;
    }
    for (uint8_t& glyph : mGlyphs) RemoveWindow(glyph);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<size_t>(slot);
        Destroy(mTags[s]);
        Destroy(mFlashes[s]);
        Destroy(mCards[s]);
        // -1 is the resting value: UpdateSlots then shows the tag and the card. Without the reset
        // a flash cut short by a purchase would carry on when the shop is built again.
        mFlashCountdowns[s] = -1;
        mFlashFlags[s] = 0;
    }
    RemoveWindow(mNoCashText);
    Destroy(mHighlight);
    Destroy(mCounter);
}

// StepShop calls this on each shop frame, so the windows are rebuilt just when the price changes.
// The text is set flush right: "$10.00" has six glyphs, so the dollar sign starts six advances
// left of kPriceRight and the last zero ends at it.
void cScratchCardApp::ShowPrice(int32_t price) {
    if (price == mShownPrice) return;
    mShownPrice = price;
    char text[16];
    // snprintf returns the length the whole text would have had, which may exceed both the buffer
    // and the glyph slots, hence the cap.
    const int32_t length = std::min<int32_t>(std::snprintf(text, sizeof text, "$%d.00", price), kPriceGlyphs);
    for (int32_t i = 0; i < kPriceGlyphs; ++i) {
        uint8_t& glyph = mGlyphs[static_cast<size_t>(i)];
        RemoveWindow(glyph);
        if (i >= length) continue;
        const char c = text[i];
        // Digits use frames 0 to 9 directly, so '7' - '0' gives frame 7; the dot and the dollar
        // sign follow as frames 10 and 11.
        const int32_t frame = c == '.' ? kDotFrame : c == '$' ? kDollarFrame : c - '0';
        glyph = AddSpriteWindow(ShopFrame(frame), kPriceRight - kGlyphAdvance * length + kGlyphAdvance * i, kPriceY,
                                kDrawAlways, kGlyphAdvance, 32, 0);
        if (auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(glyph))) {
            if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, kGlyphLayer);
        }
    }
}

void cScratchCardApp::UpdateSlots() {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<size_t>(slot);
        int32_t& countdown = mFlashCountdowns[s];
        if (countdown == -1) {
            mFlashFlags[s] = 0;
            if (mCards[s] != nullptr) mCards[s]->SetVisible(true);
        } else {
            if (cSprite* card = mCards[s]) {
                card->SetVisible(false);
                card->SetPosition(kSlotPlaces[s].cardX, kSlotPlaces[s].cardY);
            }
            // A drop sets the countdown to 4. At 4 and 3 the plain tag still shows, at 2, 1 and 0
            // the flash replaces it, and then the countdown reaches -1. The card is hidden for
            // those five frames and reappears in its place on the sixth.
            mFlashFlags[s] = countdown < kFlashShown ? 1 : 0;
            --countdown;
        }
        if (mTags[s] != nullptr) mTags[s]->SetVisible(mFlashFlags[s] == 0);
        if (mFlashes[s] != nullptr) mFlashes[s]->SetVisible(mFlashFlags[s] != 0);
    }
}

void cScratchCardApp::UpdateCashText() {
    mCashCounter.Update(true, true);
    mCashText.Update(0, 0, IsAspectOver180() ? kCashWidthWide : kCashWidth, 0);
}

void cScratchCardApp::StepShop() {
    // With nothing selected the empty type stands in, whose price is 0, so the counter falls back
    // to zero by itself.
    const sCardType& selected = CardType(mSelectedSlot < kSlotCount ? mSlotTypes[static_cast<size_t>(mSelectedSlot)]
                                                                     : kEmptyType);
    ShowPrice(selected.price);
    if (mNoCashCountdown > 0 && --mNoCashCountdown == 0) RemoveWindow(mNoCashText);
    UpdateSlots();
    if (GetKeyState(kQuitKey) == kKeyJustPressed) LeaveShop();
}

// Hit testing uses the card sprites' present positions, in slot order, and the first hit wins. No
// card can be picked up while the message about missing cash is up. The pick merely selects;
// OnDrag moves the card.
void cScratchCardApp::PickCard(int32_t x, int32_t y) {
    if (mNoCashText != 0) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const cSprite* card = mCards[static_cast<size_t>(slot)];
        if (card == nullptr) continue;
        if (!sWndRect{card->x, card->y, kCardWidth, kCardHeight}.Contains(x, y)) continue;
        mSelectedSlot = slot;
        PlaySoundEffectScaled(kPickSound, kLoud, kSoundPriority, 0, 0, 0);
        if (mHighlight != nullptr) {
            mHighlight->SetVisible(true);
            mHighlight->SetBlinkPeriod(kPickBlink);
            mHighlight->SetBlinking(true);
        }
        return;
    }
}

// Both OnDragEnd and OnRelease may call this for the same finger. The first call clears the
// selection, so a second finds no slot, and after a purchase the state is no longer kShop, which
// stops the second call before it gets here.
void cScratchCardApp::DropCard(int32_t x, int32_t y) {
    const int32_t slot = mSelectedSlot;
    bool purchase = false;
    if (slot < kSlotCount) {
        const auto s = static_cast<size_t>(slot);
        cSprite* card = mCards[s];
        // OnDrag moves a card to the drag layer, so the layer tells a dragged card from one that
        // was merely tapped. A tap can neither buy nor make the drop sound, but still starts the
        // tag's flash below.
        if (card != nullptr && card->layer == kDragLayer) {
            if (x >= kCounterLeft && x <= 1024 && y >= kCounterTop && y <= 768) {
                const cPlayer* player = KioskPlayer();
                // Cash equal to the price is enough: 5 dollars buy the 5 dollar card.
                if (player != nullptr && player->Cash() >= CardType(mSlotTypes[s]).price) {
                    StartPurchase();
                    purchase = true;
                } else {
                    ClearHelp();
                    RemoveWindow(mNoCashText);
                    const uint16_t* text = cTextTable::GetEntry(GetAppTextTable(), kNoCashText);
                    mNoCashText = AddTextWindow(text != nullptr ? text : kEmptyText, kResultFont, 0, kNoCashY,
                                                kDrawAlways, 1024, 0, kCentred, 0);
                    mNoCashCountdown = kTextFrames;
                    PlaySoundEffectScaled(kNoCashSound, kLoud, kSoundPriority, 0, 0, 0);
                }
            } else {
                PlaySoundEffectScaled(kDropSound, kLoud, kSoundPriority, 0, 0, 0);
            }
            if (!purchase) {
                card->SetPosition(kSlotPlaces[s].cardX, kSlotPlaces[s].cardY);
                // The card was lifted to layer 0 while dragged. It has to return to its slot's own
                // layer, or the next tap would be taken for a drag.
                SpriteManager().MoveToLayer(*card, CardLayer(slot));
            }
        }
        if (!purchase) mFlashCountdowns[s] = kDropFlash;
    }
    // A purchase keeps its slot for the fade; the buy reads its type.
    if (purchase) return;
    mSelectedSlot = kNoSlot;
    if (mHighlight != nullptr) {
        mHighlight->SetBlinking(false);
        mHighlight->SetVisible(false);
    }
    ShowPrice(0);
}

// Nothing is charged yet. FadeIn starts covering the screen, and Update calls Buy once the fade
// reports that it covers, so the shop is never seen being taken apart.
void cScratchCardApp::StartPurchase() {
    mGameState = kBuying;
    if (cPlayer* player = KioskPlayer()) player->ScreenFade(0).FadeIn(4, false, false);
}

void cScratchCardApp::LeaveShop() {
    // Leaving works from the shop state alone, not during a fade or on a card. The flag keeps the
    // quit button, the quit key and the controller from firing the task's callback twice.
    if (mGameState != kShop || mFinishedFlag != 0) return;
    mFinishedFlag = 1;
    const cPlayer* player = KioskPlayer();
    if (player == nullptr || !player->IsInMiniGameTask()) return;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

void cScratchCardApp::OnQuit(GuiEvent* /*event*/) {
    if (cScratchCardApp* app = Current()) app->LeaveShop();
}

// Runs once, behind the covering fade. The selection must have survived since StartPurchase,
// because the slot's type decides the price and the card. With no valid selection slot 0 is
// bought.
void cScratchCardApp::Buy() {
    cPlayer* player = KioskPlayer();
    const int32_t slot = mSelectedSlot < kSlotCount ? mSelectedSlot : 0;
    const int32_t type = mSlotTypes[static_cast<size_t>(slot)];
    const int32_t price = CardType(type).price;
    if (player != nullptr) player->SubtractMoney(price);
    // The spend is recorded before SetupCard draws the symbols, so this card's own price counts
    // towards the rich card's threshold: 990 spent plus a 15 dollar card is read as 1005.
    GameStats().AddScratchCardSpend(static_cast<uint32_t>(price));
    // CurrentType reads this, and with it the mask, the picture, the places and the odds, so it
    // has to be set before SetupCard.
    mBoughtType = type;
    ReleaseShop();
    SetupCard();
    PlaySoundEffect(kBoughtSound, kLoud);
    if (player != nullptr) player->ScreenFade(0).FadeOut(4, true, false);
    // SetupCard has already set kCard; this overrides it so that touches and StepCard wait until
    // the fade has cleared.
    mGameState = kToCard;
}

// --- the card ---

void cScratchCardApp::SetupCard() {
    // Starting at 1.0 makes the first push to -0.4 or beyond on either axis count as a swing.
    mPreviousStickX = 1.0f;
    mPreviousStickY = 1.0f;
    ClearHelp();
    mGameState = kCard;
    const sCardType& card = CardType(CurrentType());
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    if (Gfx2d::cBmpBg* mask = backgrounds.LoadBmpBg(kScreen, kMaskSlot, card.mask, kMaskSize, kMaskSize)) {
        mask->SetPosition(card.maskX, card.maskY);
        backgrounds.ShowBmpBg(kScreen, kMaskSlot);
    }
    mCardUp = 1;
    // The scratch area is the mask's rectangle on the screen. InScratchArea tests against it, and
    // the scratch methods subtract its corner to get mask pixels.
    mScratchX = static_cast<uint16_t>(card.maskX);
    mScratchY = static_cast<uint16_t>(card.maskY);
    mScratchW = kMaskSize;
    mScratchH = kMaskSize;
    if (Gfx2d::cBg* picture = backgrounds.LoadBgFromTextureList(kScreen, kCardPictureSlot, card.picture, 1024, 1024)) {
        picture->SetScroll(-kCardPictureX, -kCardPictureY);
    }
    // The symbols have to be drawn before the loop below, which turns them into sprites lying
    // under the mask.
    DrawSymbols();
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        cSprite*& sprite = mSymbolSprites[static_cast<size_t>(place)];
        Destroy(sprite);
        sprite = MakeSprite(CardFrame(mSymbols[static_cast<size_t>(place)]), PlaceX(place), PlaceY(place),
                            kSymbolPalette, kSymbolLayer);
    }
    if (const uint16_t* help = cTextTable::GetEntry(GetAppTextTable(), kCardHelp)) {
        ShowHelpText(help, kHelpFrames, true, true, 3, 2);
    }
    // The countdown is set now but stands still until a result text is up, because StepCard
    // returns before it while mResultText is 0.
    mTextCountdown = kTextFrames;
    ResourceManager().Flush();
    BuildControllerPath();
}

// Decides the whole card from its arguments and the given draws, changing no member. First comes a
// possible forced win from the losing streak, then the winning kind, then the dealing of kinds to
// places. The order and number of draws shape the outcome, so moving one shifts what the later
// ones receive.
cScratchCardApp::sCardDraw cScratchCardApp::DrawCard(int32_t type, uint8_t streak, uint32_t spent,
                                                    bool topPrizeTaken, uint16_t previousSymbol, iCardDraws& draws) {
    const sCardType& card = CardType(type);
    sCardDraw result;
    result.winningSymbol = previousSymbol;
    // How many of each kind are still to be dealt. Two of each means nobody wins, since a win
    // needs three alike.
    std::array<int32_t, 3> left{2, 2, 2};

    bool forceFirst = false;
    bool forceMiddle = false;
    // The streak needed varies with the draw: a draw of 1 gives 4, so a streak of 5 forces a win
    // and a streak of 4 does not.
    if (static_cast<int32_t>(draws.Draw64(3)) + 3 < streak) {
        if (draws.Draw16(2) == 0) {
            forceMiddle = true;
        } else {
            forceFirst = true;
        }
    }
    int32_t winner = -1;
    // The draw stands before the flag, so it is used up even on a forced win. Kind 2, the
    // commonest prize, wins one time in five. A forced middle win can still end here if this draw
    // comes up 0, as the middle kind is tested second.
    if (draws.Draw16(5) == 0 || forceFirst) {
        winner = 2;
    } else if (draws.Draw16(10) == 0 || forceMiddle) {
        winner = 1;
    } else if (type == 4) {
        // The rich card's top prize waits for the first 1000 dollars, and
        // comes only once.
        if (draws.Draw16(30) == 0) {
            if (spent < kBigSpend) {
                // Below the threshold the hit is paid as the middle prize. Above it, with the top
                // prize already taken, no branch sets a winner and the card loses.
                winner = 1;
            } else if (!topPrizeTaken) {
                winner = 0;
            }
        }
    } else if (draws.Draw16(type == 1 ? 30 : 20) == 0) {
        winner = 0;
    }

    if (winner >= 0) {
        left[static_cast<size_t>(winner)] = 3;
        const bool low = draws.Draw16(100) < 50;
        // One other kind must give up a symbol to keep the total at six. Each branch picks between
        // the two kinds that are not the winner: if kind 2 wins and the draw is below 50, the
        // counts become 2, 1, 3.
        const int32_t dropped = winner == 2 ? (low ? 1 : 0) : winner == 1 ? (low ? 2 : 0) : (low ? 2 : 1);
        left[static_cast<size_t>(dropped)] = 1;
        result.winningSymbol = card.symbols[static_cast<size_t>(winner)];
    }
    result.winningKind = winner;

    int32_t wins = 0;
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        uint32_t kind = 0;
        // Redraws until it meets a kind with symbols left. The counts sum to six, one for each
        // place in a card's table row, so a kind remains for every place and the loop can end.
        do {
            kind = draws.Draw16(3) % 3;
        } while (left[kind] == 0);
        --left[kind];
        const uint16_t symbol = card.symbols[kind];
        result.symbols[static_cast<size_t>(place)] = symbol;
        if (winner >= 0 && static_cast<int32_t>(kind) == winner && wins < kWinCount) {
            result.winningPlaces[static_cast<size_t>(wins++)] = place;
        }
    }
    return result;
}

void cScratchCardApp::DrawSymbols() {
    // The game's own streams.
    class cGameDraws final : public iCardDraws {
    public:
        uint32_t Draw16(uint32_t n) override { return Random16B(n); }
        uint32_t Draw64(uint32_t n) override { return Random64B(n); }
    };
    for (cSprite*& sprite : mWinHighlights) Destroy(sprite);
    cPlayer* player = KioskPlayer();
    const uint8_t streak = player != nullptr ? player->ScratchCardLosingStreak() : 0;
    cGameDraws draws;
    // The previous winning symbol goes in because a losing card keeps it. That does no harm: a
    // loser carries two of each symbol, so a count of matches against it cannot reach three.
    const sCardDraw draw = DrawCard(CurrentType(), streak, GameStats().ScratchCardSpend(),
                                    (GetSaveScriptData()[kTopPrizeByte] & 1u) != 0, mWinningSymbol, draws);
    mSymbols = draw.symbols;
    mWinningSymbol = draw.winningSymbol;
    mWinningPlaces = draw.winningPlaces;
    mRevealed = {};
    if (player != nullptr) {
        if (draw.winningKind >= 0) {
            player->SetScratchCardLosingStreak(0);
        } else if (streak < UINT8_MAX) {
            player->SetScratchCardLosingStreak(static_cast<uint8_t>(streak + 1));
        }
    }
}

void cScratchCardApp::ReleaseCard() {
    ClearHelp();
    // The picture and the mask exist only after SetupCard. The flag lets DeInit call this from the
    // shop without unloading empty slots.
    if (mCardUp != 0) {
        Gfx2d::BgManager().UnloadBg(kScreen, kCardPictureSlot);
        Gfx2d::BgManager().UnloadBmpBg(kScreen, kMaskSlot);
        mCardUp = 0;
    }
    for (cSprite*& sprite : mSymbolSprites) Destroy(sprite);
    for (cSprite*& sprite : mWinHighlights) Destroy(sprite);
    for (cSprite*& sprite : mFlakes) Destroy(sprite);
    RemoveWindow(mResultText);
    for (cButton*& button : mOfferButtons) {
        if (button != nullptr) RemoveChild(button);
        button = nullptr;
    }
    RemoveWindow(mQuestion);
    // StepCard, CelebrateWin and CheckReveal all test these, so they have to be cleared before the
    // next card or it would count as won at once.
    mWon = 0;
    mPrizeAwarded = 0;
    mHighlightsUp = 0;
    mCelebrationFrames = 0;
}

// Builds the zigzag that a controller scratches along. One point runs right along the top edge and
// bends down once x reaches 127; the other runs down the left edge and bends right once y does.
// Joining them in turn gives strokes that sweep diagonally across the mask.
void cScratchCardApp::BuildControllerPath() {
    const auto step = [](int32_t value, int32_t scale) {
        // Each step moves at least one pixel until the cap: from 100 with scale 8 and a draw of 3
        // it reaches 100 + 24 + 1 = 125, while 290 would give 315 and is held at 300.
        return std::min(value + scale * static_cast<int32_t>(Random16B(4)) + 1, kPathCap);
    };
    const auto r = static_cast<int32_t>(Random16B(4));
    const auto rr = static_cast<int32_t>(Random16B(4));
    mPath[0] = {sPoint{4 * r, 0}, sPoint{0, 4 * rr}};
    mPathEnd = 2 * kPathEntries - 1;
    for (int32_t i = 1; i < kPathEntries; ++i) {
        sPoint p = mPath[static_cast<size_t>(i - 1)][0];
        sPoint q = mPath[static_cast<size_t>(i - 1)][1];
        p.x = step(p.x, 8);
        if (p.x >= kPathBend) p.y = step(p.y, 4);
        if (q.y >= kPathBend) q.x = step(q.x, 4);
        q.y = step(q.y, 8);
        mPath[static_cast<size_t>(i)] = {p, q};
        // Where both points first coincide the zigzag has shrunk to nothing, so the path ends at
        // that entry. If they never meet, the last vertex remains the end.
        if (mPathEnd == 2 * kPathEntries - 1 && p.x == q.x && p.y == q.y) mPathEnd = static_cast<uint16_t>(2 * i);
    }
    mPathSegment = kPathStart;
    mStickIdle = 0;
}

bool cScratchCardApp::InScratchArea(int32_t x, int32_t y) const {
    return x >= mScratchX && x <= mScratchX + mScratchW && y >= mScratchY && y <= mScratchY + mScratchH;
}

void cScratchCardApp::ScratchBegin(int32_t x, int32_t y) {
    if (!InScratchArea(x, y)) return;
    mCurrent = {x - mScratchX, y - mScratchY};
    // mPrevious still holds the last stroke's end, so this measures the jump to the new touch.
    // After the next line the stroke starts afresh. Nothing is erased here; a touch that does not
    // move clears no pixels.
    ScratchSoundTest();
    mPrevious = mCurrent;
    mFlakeCounter = 0;
}

void cScratchCardApp::ScratchMove(int32_t x, int32_t y) {
    if (!InScratchArea(x, y)) {
        // Outside the mask both points follow the finger, so a stroke that comes back in starts
        // from the last point outside and draws no line from where it left.
        mCurrent = mPrevious = {x - mScratchX, y - mScratchY};
        return;
    }
    mCurrent = {x - mScratchX, y - mScratchY};
    // The alpha is read before EraseLine clears the spot. The counter rises only over coating that
    // is still there, so every third such move drops a flake and rubbing bare card makes none.
    if (Gfx2d::BgManager().GetBmpAlpha(kMaskSlot, mCurrent.x, mCurrent.y) != 0 && ++mFlakeCounter % 3 == 0) {
        AddFlake(mCurrent);
    }
    if (mCurrent.x != mPrevious.x || mCurrent.y != mPrevious.y) {
        EraseLine(mPrevious, mCurrent);
        PushFlakes(x, y, mCurrent.x - mPrevious.x, mCurrent.y - mPrevious.y);
    }
    ScratchSoundTest();
    mPrevious = mCurrent;
}

void cScratchCardApp::ScratchEnd(int32_t x, int32_t y) {
    // A stroke that ends outside the mask triggers no reveal check; the next one that ends inside
    // checks all places.
    if (!InScratchArea(x, y)) return;
    mCurrent = {x - mScratchX, y - mScratchY};
    if (mCurrent.x != mPrevious.x || mCurrent.y != mPrevious.y) EraseLine(mPrevious, mCurrent);
    mPrevious = mCurrent;
    mFlakeCounter = 0;
    CheckReveal();
}

void cScratchCardApp::EraseLine(const sPoint& from, const sPoint& to) {
    // Draws with all four colour components at 0. The zero alpha uncovers the symbols and is what
    // CheckReveal counts.
    Gfx2d::BgManager().DrawBmpLine(kMaskSlot, from.x, from.y, to.x, to.y, 0, 0, 0, 0, kBrushSize);
}

void cScratchCardApp::AddFlake(const sPoint& at) {
    // A null entry is a free place in a fixed pool. With the pool full no more flakes appear until
    // ReleaseCard empties it.
    const auto free = std::find(mFlakes.begin(), mFlakes.end(), nullptr);
    if (free == mFlakes.end()) return;
    const auto frame = kFlakeFrame + static_cast<int32_t>(Random16B(3));
    *free = MakeSprite(CardFrame(frame), mScratchX + at.x, mScratchY + at.y, kFlakePalette, kFlakeLayer);
}

void cScratchCardApp::PushFlakes(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    // Flakes under the finger shift two pixels per axis in the direction of the stroke, however
    // fast it was: a move of (9, -1) pushes them by (2, -2).
    const int32_t px = dx > 0 ? 2 : dx < 0 ? -2 : 0;
    const int32_t py = dy > 0 ? 2 : dy < 0 ? -2 : 0;
    for (cSprite* flake : mFlakes) {
        if (flake == nullptr || flake->frame == nullptr) continue;
        const sWndRect rect{flake->x, flake->y, flake->frame->width + 1, flake->frame->height + 1};
        if (rect.Contains(x, y)) flake->SetPosition(flake->x + px, flake->y + py);
    }
}

void cScratchCardApp::ScratchSoundTest() {
    // Scaled to 4096 units a pixel and kept in 64 bits, because squares soon outgrow 32: twelve
    // pixels are 49152 units, whose square is over 2.4 billion.
    const int64_t dx = int64_t{mCurrent.x - mPrevious.x} * 4096;
    const int64_t dy = int64_t{mCurrent.y - mPrevious.y} * 4096;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    // Strokes under three pixels give no dependable angle, so they leave the last direction as it
    // is.
    if (length < kSoundMinimum) return;
    sFixedVector towards{static_cast<int32_t>(-dx), static_cast<int32_t>(dy), 0};
    NormaliseVector2D(towards, towards);
    mDirection = static_cast<uint16_t>(-FixedAtan2(towards.y, towards.x));
    int32_t turn = (mDirection - mLastDirection) & 0xFFFF;
    // Folds the difference to the shorter way round. From 0x1000 to 0xF000 the masked difference
    // is 0xE000, which becomes 0x2000, or 45 degrees. The test below needs more than that, so the
    // sound marks changes of direction and not one long straight stroke.
    if (turn > 0x8000) turn = 0x10000 - turn;
    if (mResultText == 0 && turn > kSoundTurn && mSoundCooldown <= kSoundReady && length >= kSoundLoud) {
        mSoundCooldown = kSoundCooldown;
        PlaySoundEffectScaled(kScratchSound, kLoud, kSoundPriority, 0, 0, 0);
    }
    mLastDirection = mDirection;
}

// Called when a touch stroke ends and by the controller when it rests or the path is done. It
// marks uncovered places and then decides: a win needs just the matching symbols revealed, a loss
// needs every place revealed.
void cScratchCardApp::CheckReveal() {
    if (mWon != 0) return;
    // While the stick is pushed the scratching counts as unfinished, so the verdict waits until it
    // is let go.
    if (cMainPad::IsControllerInUse() && cMainPad::IsLeftStickDeflected()) return;
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    int32_t revealed = 0;
    int32_t winning = 0;
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        const auto p = static_cast<size_t>(place);
        // A revealed place stays revealed, which also spares reading its pixels again.
        if (mRevealed[p] == 0) {
            const int32_t left = PlaceX(place) - mScratchX + kRevealInset;
            const int32_t top = PlaceY(place) - mScratchY + kRevealInset;
            int32_t clear = 0;
            for (int32_t y = top; y < top + kRevealSide; ++y) {
                for (int32_t x = left; x < left + kRevealSide; ++x) {
                    if (backgrounds.GetBmpAlpha(kMaskSlot, x, y) == 0) ++clear;
                }
            }
            // The sampled square is 32 x 32, or 1024 pixels, in the middle of the symbol. With 512
            // of them clear the value is 50; the division rounds down.
            if (clear * 100 / (kRevealSide * kRevealSide) >= kRevealPercent) mRevealed[p] = 1;
        }
        if (mRevealed[p] != 0) {
            ++revealed;
            if (mSymbols[p] == mWinningSymbol) ++winning;
        }
    }
    if (winning >= kWinCount) {
        PlaySoundEffectScaled(kWinSound, kLoud, kSoundPriority, 0, 0, 0);
        // Only marks the win. StepCard sees the flag on its next run and starts the celebration,
        // and the early return above keeps the sound from repeating.
        mWon = 1;
    } else if (revealed == kPlaceCount && mResultText == 0) {
        ClearHelp();
        PlaySoundEffectScaled(kLoseSound, kLoud, kSoundPriority, 0, 0, 0);
        ShowResult(cTextTable::GetEntry(GetAppTextTable(), kLostText), kResultY);
    }
}

// StepCard calls this each frame after a win. The first highlight comes at once, each further one
// on the sixth call after the one before, and the prize six calls after the last. The places come
// from DrawCard, in the order they were dealt.
void cScratchCardApp::CelebrateWin() {
    ClearHelp();
    if (mPrizeAwarded != 0) return;
    const auto highlight = [this](int32_t index) {
        const int32_t place = mWinningPlaces[static_cast<size_t>(index)];
        mWinHighlights[static_cast<size_t>(index)] =
            MakeSprite(CardFrame(kWinHighlightFrame), PlaceX(place), PlaceY(place), kSymbolPalette, kWinHighlightLayer);
    };
    if (mHighlightsUp == 0) {
        highlight(0);
        mHighlightsUp = 1;
        mCelebrationFrames = 0;
        return;
    }
    if (mCelebrationFrames < kCelebrationStep) ++mCelebrationFrames;
    if (mCelebrationFrames < kCelebrationStep) return;
    if (mHighlightsUp < kWinCount) {
        highlight(mHighlightsUp++);
        mCelebrationFrames = 0;
        return;
    }
    // Set first and tested at the top, so the prize is paid once although the calls continue while
    // the text is up.
    mPrizeAwarded = 1;
    AwardPrize();
}

void cScratchCardApp::PayMoney(int32_t amount) {
    if (cPlayer* player = KioskPlayer()) player->AddMoney(amount);
    GameStats().AddScratchCardWinnings(static_cast<uint32_t>(amount));
    uint16_t digits[24];
    FormatMoneyNumber(amount, digits);
    ShowResult(cTextTable::Format(GetAppTextTable(), kMoneyWonText, {sTextArgument::Number(digits)}), kResultY);
}

void cScratchCardApp::AwardPrize() {
    for (cSprite* sprite : mWinHighlights) {
        if (sprite != nullptr) sprite->SetVisible(false);
    }
    cPlayer* player = KioskPlayer();
    const cTextTable* texts = GetAppTextTable();
    const int32_t type = CurrentType();
    const uint16_t symbol = mWinningSymbol;
    const auto show = [this, texts](uint32_t id) { ShowResult(cTextTable::GetEntry(texts, id), kResultY); };
    switch (type) {
        case 0:
        case 2:
            if (symbol == 4) {
                PayMoney(50);
            } else if (symbol == 3) {
                if (player != nullptr) player->SetHealth(kFullHealth);
                show(4);
            } else if (symbol == 10) {
                // The sum is capped at 127: from 100 the prize gives 163, cut to 127.
                if (player != nullptr) player->SetHealth(std::min(player->GetHealth() + kHealthPrize, kFullHealth));
                show(5);
            }
            break;
        case 1:
            PayMoney(symbol == 11 ? 1000 : symbol == 4 ? 100 : 10);
            break;
        case 3:
            if (symbol == 2) {
                mPrizeWeapon = kWeaponPrize;
                // A negative ammo figure is raised to 0 before the cast, since -1 would turn into
                // 65535 rounds.
                mPrizeAmmo = static_cast<uint16_t>(std::max(GetWeaponInfo(kWeaponPrize).pickupAmmo, 0));
                uint16_t digits[24];
                FormatMoneyNumber(mPrizeAmmo, digits);
                ShowResult(cTextTable::Format(texts, 7,
                                              {sTextArgument::Number(digits),
                                               sTextArgument::Text(cTextTable::GetEntry(GetMainTextTable(),
                                                                                        kWeaponPrizeName))}),
                           kResultY);
                // The result text has to exist before this call, because an offer moves it up to
                // make room for the question.
                OfferWeapon();
            } else if (symbol == 12) {
                const sWeaponChoice& choice = kWeaponChoices[Random16B(static_cast<uint32_t>(kWeaponChoices.size()))];
                mPrizeWeapon = choice.type;
                mPrizeAmmo = static_cast<uint16_t>(std::max(GetWeaponInfo(choice.type).pickupAmmo, 0));
                ShowResult(cTextTable::Format(
                               texts, choice.text,
                               {sTextArgument::Text(cTextTable::GetEntry(GetMainTextTable(), choice.name))}),
                           kResultY);
                OfferWeapon();
            } else if (symbol == 1) {
                if (player != nullptr) cPlayer::AddArmour(*player, kArmourPrize);
                show(6);
            }
            break;
        // CurrentType has already mapped unknown types to the lottery card, so the rich card is
        // what arrives here.
        default:
            if (symbol == 13) {
                SetSafehouseStateAt(kPrizeSafehouse, true);
                show(10);
            } else {
                PayMoney(symbol == 4 ? 200 : 15);
            }
            break;
    }
}

void cScratchCardApp::OfferWeapon() {
    cPlayer* player = KioskPlayer();
    if (player == nullptr) return;
    // Nonzero means the weapon went straight to the player, and the card ends like any other with
    // its timed text. Zero leads to the question below.
    if (player->GiveWeapon(mPrizeWeapon, mPrizeAmmo, false) != 0) {
        cWeaponInventory& weapons = player->GetWeaponInventory();
        weapons.SelectWeapon(weapons.GetCurrentWeaponType(), true);
        return;
    }
    // In this state Update no longer runs StepCard and OnPress no longer leaves the card, so the
    // offer stays up until one of its two buttons is pressed.
    mGameState = kWeaponOffer;
    if (cWnd* text = GetChildById(mResultText)) text->SetPosition(text->X(), kOfferTextY);
    const uint16_t* question = cTextTable::GetEntry(GetMainTextTable(), kQuestionText);
    mQuestion = AddTextWindow(question != nullptr ? question : kEmptyText, 0, 0, kQuestionY, kDrawAlways, 1024, 0,
                              kCentred, 0);
    for (size_t i = 0; i < mOfferButtons.size(); ++i) {
        const uint8_t id = GetFreeChildId();
        if (id == 0) break;
        // Two halves of the screen's width: the first button starts at 0 and takes the weapon, the
        // second starts at 512 and leaves it.
        auto* button = new cButton(id, this, sWndRect{static_cast<int32_t>(i) * kOfferWidth, kOfferY, kOfferWidth,
                                                      kOfferHeight},
                                   cButton::kNoSound, kButtonPressSound);
        button->SetTextById(kOfferTexts[i], kResultFont, kTopCentred, kOfferWidth, 0);
        button->SetCallback(kGuiEventPress, i == 0 ? &OnTakeWeapon : &OnLeaveWeapon);
        if (AddOwnedChild(button) == 0) {
            delete button;
            continue;
        }
        mOfferButtons[i] = button;
    }
}

void cScratchCardApp::OnTakeWeapon(GuiEvent* /*event*/) {
    cScratchCardApp* app = Current();
    // The buttons live on until the fade has covered and ReleaseCard runs. Without the state test
    // a second press in that time would give the weapon again.
    if (app == nullptr || app->mGameState != kWeaponOffer) return;
    if (cPlayer* player = KioskPlayer()) {
        player->GiveWeapon(app->mPrizeWeapon, app->mPrizeAmmo, true);
        cWeaponInventory& weapons = player->GetWeaponInventory();
        weapons.SelectWeapon(weapons.GetCurrentWeaponType(), true);
    }
    app->LeaveCard();
}

void cScratchCardApp::OnLeaveWeapon(GuiEvent* /*event*/) {
    cScratchCardApp* app = Current();
    if (app != nullptr && app->mGameState == kWeaponOffer) app->LeaveCard();
}

// Replaces a text that is already up. A missing text still gets a window, since StepCard counts
// down to leaving only while mResultText is set.
void cScratchCardApp::ShowResult(const uint16_t* text, int32_t y) {
    RemoveWindow(mResultText);
    mResultText = AddTextWindow(text != nullptr ? text : kEmptyText, kResultFont, 0, y, kDrawAlways, 1024, 0, kCentred,
                                0);
}

void cScratchCardApp::LeaveCard() {
    // Either way off the card, the offer's buttons too, fades to the shop.
    mGameState = kLeavingCard;
    if (cPlayer* player = KioskPlayer()) player->ScreenFade(0).FadeIn(4, false, false);
}

void cScratchCardApp::StepCard() {
    if (mSoundCooldown > 0) --mSoundCooldown;
    if (mWon != 0) CelebrateWin();
    // CelebrateWin may just have switched to the weapon offer through AwardPrize, and then the
    // countdown must not run the card away under the question.
    if (mGameState != kCard || mResultText == 0) return;
    if (mTextCountdown > 0) --mTextCountdown;
    if (mTextCountdown == 0) LeaveCard();
}

// --- the controller ---

void cScratchCardApp::ControllerInput() {
    // When the controller falls out of use its blinking mark has to be switched off here, since
    // ControllerShop no longer runs.
    if (!cMainPad::IsControllerInUse()) {
        if (mControllerSeen != 0) {
            mControllerSeen = 0;
            if (mSelectedSlot < kSlotCount) {
                if (cSprite* card = mCards[static_cast<size_t>(mSelectedSlot)]) card->SetBlinking(false);
            }
        }
        return;
    }
    if (mControllerSeen == 0) {
        mSelectedSlot = 0;
        PlaySoundEffectScaled(kPickSound, kLoud, kSoundPriority, 0, 0, 0);
        mControllerSeen = 1;
    }
    // InitShop and a touch drop both leave no slot selected. Setting one here keeps the slot
    // lookups below and in ControllerShop within their arrays.
    if (mSelectedSlot == kNoSlot) mSelectedSlot = 0;
    const cPlayer* player = KioskPlayer();
    const uint16_t pressed = player != nullptr ? PadOf(*player).State().justPressed : 0;
    if (mGameState == kShop) {
        if ((pressed & kLeaveButton) != 0) {
            LeaveShop();
            return;
        }
        ControllerShop();
        // An empty slot has nothing to buy.
        const int32_t type = mSlotTypes[static_cast<size_t>(mSelectedSlot)];
        if ((pressed & kConfirmButton) != 0 && type != kEmptyType && player != nullptr &&
            player->Cash() >= CardType(type).price) {
            StartPurchase();
        }
    } else if (mGameState == kCard) {
        ControllerCard();
    }
}

void cScratchCardApp::ControllerShop() {
    const int32_t before = mSelectedSlot;
    const float sx = static_cast<float>(cMainPad::LeftStickX()) / 4096.0f;
    const float sy = static_cast<float>(cMainPad::LeftStickY()) / 4096.0f;
    if (std::abs(sx) > kStickDeadZone || std::abs(sy) > kStickDeadZone) {
        const float angle = GetStickAngle(GetGameControllerState());
        int32_t& slot = mSelectedSlot;
        // Slots 0 and 1 are the upper row and 2 and 3 the lower. Straight pushes move one step
        // along a row or column and stop at its end, so holding the stick does not run on: up at
        // 90 degrees takes slot 2 to 0 and leaves 0 there. Diagonal pushes name their corner
        // directly.
        if (angle > 337.5f || angle < 22.5f) {
            slot = slot == 0 ? 1 : slot == 2 ? 3 : slot;
        } else if (angle < 67.5f) {
            slot = 1;
        } else if (angle < 112.5f) {
            slot = slot == 2 ? 0 : slot == 3 ? 1 : slot;
        } else if (angle < 157.5f) {
            slot = 0;
        } else if (angle < 202.5f) {
            slot = slot == 1 ? 0 : slot == 3 ? 2 : slot;
        } else if (angle < 247.5f) {
            slot = 2;
        } else if (angle < 292.5f) {
            slot = slot == 0 ? 2 : slot == 1 ? 3 : slot;
        } else {
            slot = 3;
        }
    }
    if (before != mSelectedSlot && before < kSlotCount) {
        if (cSprite* card = mCards[static_cast<size_t>(before)]) card->SetBlinking(false);
    }
    if (cSprite* card = mCards[static_cast<size_t>(mSelectedSlot)]) {
        card->SetBlinkPeriod(kControllerBlink);
        card->SetBlinking(true);
    }
}

void cScratchCardApp::ControllerCard() {
    const float sx = static_cast<float>(cMainPad::LeftStickX()) / 4096.0f;
    const float sy = static_cast<float>(cMainPad::LeftStickY()) / 4096.0f;
    const auto swung = [](float before, float now) {
        return (before <= -kSwing && now >= kSwing) || (before >= kSwing && now <= -kSwing);
    };
    // The stored sample changes only on a swing, so a slow push across the centre counts too: from
    // a stored 0.5 the stick may pass 0.2 and -0.3 over several frames and swings on reaching
    // -0.4.
    if (swung(mPreviousStickX, sx) || swung(mPreviousStickY, sy)) {
        if (mPathSegment <= kPathLastSwing) {
            for (uint16_t i = 0; i < kSegmentsPerSwing && mPathSegment < mPathEnd; ++i, ++mPathSegment) {
                // The path is stored in pairs, and vertex k is point k % 2 of entry k / 2: segment
                // 13 runs from the second point of entry 6 to the first point of entry 7.
                const auto vertex = [this](int32_t k) { return mPath[static_cast<size_t>(k / 2)][static_cast<size_t>(k % 2)]; };
                mPrevious = vertex(mPathSegment);
                mCurrent = vertex(mPathSegment + 1);
                EraseLine(mPrevious, mCurrent);
                ScratchSoundTest();
            }
            mStickIdle = 0;
        } else if (mStickIdle > kIdleMost - 1) {
            CheckReveal();
        }
        mPreviousStickX = sx;
        mPreviousStickY = sy;
    } else {
        const uint16_t was = mStickIdle;
        mStickIdle = std::min<uint16_t>(static_cast<uint16_t>(mStickIdle + 1), kIdleMost);
        // The idle count stops at 42. From the 42nd frame without a swing the places are checked
        // on each frame, so a player may stop early and still get a verdict.
        if (was > kIdleMost - 2) CheckReveal();
    }
    if (mPathSegment >= mPathEnd) CheckReveal();
}

// --- the frame ---

void cScratchCardApp::Update() {
    // The base's without the frame's pass at the first update: this kiosk
    // ends by its own flag.
    cPdaApp::Update();
    ControllerInput();
    const cPlayer* player = KioskPlayer();
    const cScreenFade* fade = player != nullptr ? &player->ScreenFade(0) : nullptr;
    // With no player there is no fade to wait for: covered is then true and clearing false, and
    // the states pass straight through.
    const bool covered = fade == nullptr || fade->IsCovering();
    const bool clearing = fade != nullptr && fade->StepValue() < 0 && fade->Target() == cScreenFade::kTargetClear;
    switch (mGameState) {
        case kBackToShop:
            if (!clearing) mGameState = kShop;
            break;
        case kShop:
            StepShop();
            break;
        case kBuying:
            if (covered) Buy();
            break;
        case kToCard:
            if (!clearing) mGameState = kCard;
            break;
        case kCard:
            StepCard();
            break;
        case kLeavingCard:
            if (covered) {
                ReleaseCard();
                InitShop();
                if (cPlayer* owner = KioskPlayer()) owner->ScreenFade(0).FadeOut(4, true, false);
                // InitShop sets kShop itself, so this has to follow it. Card touches and leaving
                // stay shut off until the fade has cleared.
                mGameState = kBackToShop;
            }
            break;
        default:
            break;
    }
    UpdateCashText();
}

void cScratchCardApp::Draw(int32_t pass) {
    // The black quad changes depth with what is shown. A message moves it to pass 6; otherwise the
    // shop side draws it in pass 0 and the card side in pass 2.
    const bool textUp = mNoCashText != 0 || mResultText != 0;
    bool cover = false;
    if (pass == 0) {
        cover = mGameState == kBackToShop || mGameState == kBuying || (mGameState == kShop && !textUp);
    } else if (pass == 2) {
        cover = mGameState == kToCard || (mGameState == kCard && !textUp);
    } else if (pass == 6) {
        cover = textUp;
    }
    if (!cover) return;
    const int32_t extra = WideExtra();
    Pda().DrawBlackQuad(0xFF000000u, -extra, 0, 1024 + extra, 768);
}

// --- touches ---

void cScratchCardApp::OnTouchBegin(GuiEvent& event) {
    cMiniGameApp::OnTouchBegin(event);
    // Event positions are relative to the window, while slots and mask are placed on the screen,
    // so the window's corner is added.
    const int32_t x = event.begin.x + X();
    const int32_t y = event.begin.y + Y();
    if (mGameState == kShop) {
        PickCard(x, y);
    } else if (mGameState == kCard) {
        ScratchBegin(x, y);
    }
}

void cScratchCardApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    const int32_t x = event.drag.currentX;
    const int32_t y = event.drag.currentY;
    if (mGameState == kShop) {
        // A touch that picked nothing still sends drags; the selection test turns them away before
        // the slot arrays are read.
        if (mSelectedSlot >= kSlotCount) return;
        if (cSprite* card = mCards[static_cast<size_t>(mSelectedSlot)]) {
            SpriteManager().MoveToLayer(*card, kDragLayer);
            card->SetPosition(x - kCardWidth / 2, y - kCardHeight / 2);
        }
    } else if (mGameState == kCard) {
        ScratchMove(x, y);
    }
}

void cScratchCardApp::OnDragEnd(GuiEvent& event) {
    cMiniGameApp::OnDragEnd(event);
    const int32_t x = event.drag.currentX + X();
    const int32_t y = event.drag.currentY + Y();
    if (mGameState == kShop) {
        DropCard(x, y);
    } else if (mGameState == kCard) {
        ScratchEnd(x, y);
    }
}

void cScratchCardApp::OnRelease(GuiEvent& event) {
    cMiniGameApp::OnRelease(event);
    if (mGameState == kShop) DropCard(event.touch.x + X(), event.touch.y + Y());
}

void cScratchCardApp::OnPress(GuiEvent& event) {
    cMiniGameApp::OnPress(event);
    // A press while the result is up leaves at once instead of waiting out the 75 frames.
    // LeaveCard changes the state, so a second press does not start another fade.
    if (mGameState == kCard && mResultText != 0) LeaveCard();
}

}  // namespace Gui
