/*
 * Runs a bin-searching mini-game in two screen variants: open the lid, throw out the bags, then
 * take the item beneath as a weapon or a reward. Update drives mGameState from the closed lid
 * through set-up and digging, with a swap question in between for some weapons, to the taken
 * state. A press only marks a bag, Dig selects the nearest marked one, and the throw event
 * launches a prop in the world and retires the bag. The shared DumpsterStash record supplies the
 * bag count and the pickup and gets the count back, so a later visit finds fewer bags.
 */
#include "gui/minigames/DumpsterWeaponStashApp.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "engine/world/BinBag.h"
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"
#include "engine/world/WeaponPickups.h"
#include "gui/controls/Pads.h"
#include "gui/minigames/touch/LayoutQuad.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/ThrowableItem.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

// The bin slides in and out 20 pixels a frame: 26 frames from off screen.
constexpr int32_t kStashSlideStep = 20;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr int32_t kBagLayer = 3;
constexpr int32_t kItemLayer = 3;
constexpr int32_t kTakenItemLayer = 2;
constexpr int32_t kHudApp = 16;
constexpr int32_t kHelpFrames = 999999999;
constexpr uint16_t kWeaponLidHelp = 413;
constexpr uint16_t kItemLidHelp = 423;
constexpr uint16_t kItemLidHelpAgain = 424;
constexpr uint16_t kSwapHelp = 294;
// Where the help box stands over the item stash's screen.
constexpr int32_t kItemHelpLine = 292;
constexpr int32_t kSlideStart = 512;
constexpr int32_t kSlideOut = 450;
constexpr int32_t kItemOffsetX = -25;
constexpr int32_t kItemOffsetY = 20;
constexpr int32_t kFlashFrames = 5;
constexpr int32_t kBlinkFrames = 6;
constexpr int32_t kItemStep = 15;
constexpr int32_t kHealthFind = 32;
constexpr int32_t kHealthFullFrom = 95;
constexpr int32_t kCashFind = 10;
constexpr int32_t kNoWeapon = -1;
// The item window flies here once taken, and the game ends this many
// frames after the take at the earliest; by variant.
constexpr std::array<int32_t, 2> kTakenX{95, 690};
constexpr std::array<int32_t, 2> kTakenY{53, 450};
constexpr std::array<int32_t, 2> kTakenFrames{30, 60};
constexpr std::array<int32_t, 2> kCloseX{364, 976};
constexpr std::array<int32_t, 2> kCloseY{360, 720};
constexpr std::array<int32_t, 2> kItemY{146, 496};
constexpr std::array<int32_t, 2> kItemXShift{0, 700};
constexpr std::array<float, 2> kBagXShift{-25.0f, 600.0f};
constexpr std::array<float, 2> kBagYShift{50.0f, 420.0f};
constexpr std::array<int32_t, 3> kBagFrames{17, 16, 15};
constexpr int32_t kStashKindWithFixedLayout = 5;
constexpr int32_t kFixedLayout = 6;
constexpr int32_t kLayoutCount = 10;
constexpr int32_t kSpritePaletteScreen = 1;

// The rats: their frames (two running, peeking, resting), the sprites'
// y and layer, by mode; where they run from and to, in 4.12.
struct sCritterLook {
    std::array<int32_t, cDumpsterCritter::kSpriteCount> frames;
    std::array<int32_t, cDumpsterCritter::kSpriteCount> y;
    int32_t layer;
    int32_t runStart;
};
constexpr std::array<sCritterLook, 2> kCritterLooks{{
    {{4, 5, 2, 3}, {-87, -87, -90, -89}, 3, -24 * 4096},
    {{9, 10, 7, 8}, {155, 155, 149, 154}, 2, 175 * 4096},
}};
// Two rats of each mode, alternating, so one of each can be sent off by the same throw while
// another pair is still busy.
constexpr std::array<uint8_t, 4> kCritterModes{0, 1, 0, 1};
// A running rat goes from its runStart to one of these limits: downwards from 175 to past 300,
// upwards from -24 to above -90. At the least speed of 2.0 pixels a frame that takes 63 and 34
// frames.
constexpr int32_t kCritterDownOut = 300 * 4096;
constexpr int32_t kCritterUpOut = -90 * 4096;
constexpr int32_t kCritterRunFrames = 4;
// Step takes 2 off the gap each frame, so a running rat squeaks on every third frame.
constexpr int32_t kCritterSoundGap = 6;
constexpr int32_t kCritterVolume = 85;
constexpr std::array<int32_t, 2> kCritterSounds{353, 354};
constexpr std::array<int32_t, 2> kCritterLidOffset{-165, -470};
constexpr uint32_t kCritterSpeedRange = 0x800;
// A speed is this plus a random part below 0x800, which in 4.12 is 2.0 to just under 2.5 pixels a
// frame.
constexpr int32_t kCritterSpeedLeast = 0x2000;
constexpr int32_t kCritterStep = 16;
// The lid hint, by variant: where it stands and how far it lies off while
// the bin slides.
constexpr std::array<int32_t, 2> kHintX{120, 825};
constexpr std::array<int32_t, 2> kHintY{120, 430};
constexpr std::array<int32_t, 2> kHintOffsetX{-256, 256};
constexpr int32_t kHintLayer = 1;
// A weapon's name goes into the swap question at most this long.
constexpr size_t kWeaponNameUnits = 64;
// 3.7 units below the stash's lifted point, the bags' floor in the bin.
constexpr int32_t kWorldBagDrop = 0x3B33;
// The throw out of the bin: 20.0 up, 8.0 to 14.0 along the player's facing
// and up to 6.0 across it; a spin of up to 10.0 about each axis.
constexpr int32_t kWorldBagLift = 20 * 4096;
constexpr uint32_t kWorldBagAcrossRange = 0xC000;
constexpr int32_t kWorldBagAcrossHalf = 0x6000;
constexpr uint32_t kWorldBagAlongRange = 0x6000;
constexpr int32_t kWorldBagAlongLeast = 0x8000;
constexpr uint32_t kWorldBagSpinRange = 0x14000;
constexpr int32_t kWorldBagSpinHalf = 0xA000;
// Behind the player again once the stash closes: 35.0 units.
constexpr int32_t kFollowPedDistance = 35 * 4096;
constexpr int32_t kTexelSpan = 2048;

// A piece of the dumpster's picture: the draw pass it belongs to, when it
// shows, its screen rectangle (left and top, y up) and its texels.
enum class ePieceShows : uint8_t { kAlways, kLidOpen, kLidClosed };
struct sPiece {
    int32_t pass;
    ePieceShows shows;
    int32_t x, top, width, height;
    int32_t u0, v0, u1, v1;
};
constexpr std::array<std::array<sPiece, 4>, 2> kPieces{{
    {{{0, ePieceShows::kAlways, 0, 768, 428, 484, 0, 0, 428, 484},
      {3, ePieceShows::kLidOpen, -1, 776, 382, 103, 482, 2, 864, 105},
      {4, ePieceShows::kAlways, -2, 470, 414, 156, 464, 132, 878, 288},
      {5, ePieceShows::kLidClosed, -4, 716, 409, 277, 462, 338, 871, 615}}},
    {{{0, ePieceShows::kAlways, 611, 476, 417, 481, 424, 0, 842, 481},
      {3, ePieceShows::kLidOpen, 625, 475, 415, 115, 0, 0, 415, 115},
      {4, ePieceShows::kAlways, 652, 150, 381, 150, 15, 122, 396, 272},
      {5, ePieceShows::kLidClosed, 625, 400, 405, 277, 15, 285, 420, 562}}},
}};

// The opening of the dumpster, a four-point strip in GL space, by variant.
constexpr std::array<std::array<std::array<int16_t, 2>, 4>, 2> kOpening{{
    {{{0, 768}, {368, 768}, {0, 300}, {409, 373}}},
    {{{630, 396}, {1024, 464}, {671, 0}, {1024, 0}}},
}};

struct sKindPicture {
    int32_t kind;
    int32_t frame;
    int32_t paletteRow;
};
constexpr std::array<sKindPicture, 10> kKindPictures{{
    {5, 42, 4}, {7, 38, 4}, {8, 31, 4}, {10, 43, 4}, {12, 41, 4},
    {13, 40, 4}, {15, 29, 4}, {20, 34, 15}, {22, 33, 15}, {23, 39, 15},
}};
constexpr std::array<int32_t, 10> kSubKindPaletteRows{3, 6, 5, 5, 6, 7, 8, 10, 11, 2};
constexpr int32_t kFirstGlowFrame = 15;
// Indexed by the item's frame less kFirstGlowFrame. Frame 42 is entry 27 and glows with frame 37;
// frame 43 is the last entry.
constexpr std::array<int32_t, 29> kGlowFrames{18, 18, 18, 0,  37, 37, 30, 37, 36, 30, 37, 30, 37, 30, 30,
                                              0,  32, 0,  35, 35, 0,  0,  0,  32, 30, 32, 32, 37, 44};
constexpr int32_t kCashFrame = 22;
constexpr int32_t kCashGlow = 37;
constexpr int32_t kSubKindFrameBase = 19;

// Rewards of the item stash by sub-kind: the sound, and what it gives.
enum class eReward : uint8_t { kMessage, kCash, kHealth, kGoods };
struct sReward {
    eReward reward;
    int32_t sound;
};
// Indexed by sub-kind, in the order of kSubKindPaletteRows. Sub-kind 3 pays cash, and its picture
// is frame 3 + 19 = 22, the same as kCashFrame.
constexpr std::array<sReward, 10> kRewards{{
    {eReward::kMessage, 461}, {eReward::kMessage, 461}, {eReward::kMessage, 461}, {eReward::kCash, 852},
    {eReward::kMessage, 461}, {eReward::kHealth, 554},  {eReward::kHealth, 554},  {eReward::kMessage, 459},
    {eReward::kMessage, 459}, {eReward::kGoods, 852},
}};
constexpr std::array<uint32_t, 4> kGoodsIds{1100, 1102, 1096, 1098};
constexpr int32_t kRewardVolume = 127;
constexpr int32_t kRewardPriority = 2;
constexpr uint16_t kFoundText = 427;
constexpr uint16_t kFirstFindName = 428;
constexpr uint16_t kGoodsFoundText = 408;
// The find's line: under the bin, the width of the screen. Its font is the
// help texts'.
constexpr int32_t kRewardX = 300;
constexpr int32_t kRewardY = 600;
constexpr int32_t kRewardWidth = 1024;
constexpr int32_t kRewardFont = 2;
constexpr int32_t kRewardDrawType = 3;
constexpr int32_t kRewardPaletteRow = 32;
constexpr float kTabletTextScale = 1.25f;
constexpr float kPhoneTextScale = 1.5f;

constexpr std::array<cDumpsterWeaponStashApp::sLayout, kLayoutCount> kLayouts{{
    {16, {2, 35, 88, 134, 135}, {82, 48, 29, 78, 30}},
    {20, {6, 83, 112, 30, 57}, {82, 74, 32, 55, 22}},
    {112, {98, 122, 44, 22, 144}, {82, 57, 77, 30, 34}},
    {130, {169, 67, 21, 127, 80}, {82, 66, 53, 70, 16}},
    {134, {120, 75, 143, 17, 92}, {82, 64, 51, 25, 38}},
    {44, {30, 55, 132, 88, 104}, {82, 45, 56, 28, 82}},
    {89, {75, 47, 122, 28, 147}, {82, 23, 23, 70, 76}},
    {32, {18, 67, 147, 23, 109}, {82, 17, 56, 27, 76}},
    {55, {41, 88, 138, 30, 128}, {82, 59, 82, 27, 16}},
    {150, {174, 73, 146, 130, 18}, {82, 67, 16, 78, 48}},
}};

bool IsVisibleSprite(const cSprite* sprite) { return sprite != nullptr && sprite->visible != 0; }

cPlayer* StashPlayer() { return PlayerTable().Current(); }

// Null when the record holds no pickup, so callers have to test the result.
cBasePickup* StashPickup() {
    const auto& pickup = DumpsterStash::Record().pickup;
    return pickup ? pickup->Get<cBasePickup>() : nullptr;
}

}  // namespace

// --- the rats ---

void cDumpsterCritter::Create(uint8_t mode, std::span<const sSpriteFrame> frames) {
    mMode = mode;
    const sCritterLook& look = kCritterLooks[mode != 0 ? 1 : 0];
    cSpriteManager& sprites = SpriteManager();
    for (size_t i = 0; i < mSprites.size(); ++i) {
        const auto frame = static_cast<size_t>(look.frames[i]);
        if (frame >= frames.size()) continue;
        cSprite* sprite = sprites.CreateSprite(&frames[frame], nullptr, nullptr, nullptr, 0, look.y[i],
                                               kSpriteDrawAlways, 0, nullptr, nullptr);
        if (sprite == nullptr) continue;
        sprites.MoveToLayer(*sprite, look.layer);
        sprite->style = kPaletteRow;
        sprite->SetVisible(false);
        mSprites[i] = sprite;
    }
}

void cDumpsterCritter::Destroy() {
    for (cSprite*& sprite : mSprites) {
        SpriteManager().DestroySprite(sprite, false);
        sprite = nullptr;
    }
    mState = kIdle;
}

void cDumpsterCritter::SetOffset(int32_t x, int32_t y) {
    for (cSprite* sprite : mSprites) {
        if (sprite != nullptr) sprite->SetOffset(x, y);
    }
}

// Sets the column and the speed, then enters the first state. The speed is a positive number for
// both modes; Step takes the direction from the mode.
void cDumpsterCritter::Start(eState state, int32_t x, int32_t speed) {
    mX = x;
    mSpeed = speed;
    const sCritterLook& look = kCritterLooks[mMode != 0 ? 1 : 0];
    for (size_t i = 0; i < mSprites.size(); ++i) {
        if (mSprites[i] != nullptr) mSprites[i]->SetPosition(x, look.y[i]);
    }
    Enter(state);
}

// Clearing mEntered makes the next Step run the new state's first-frame work, so a pose changes
// one Step after the transition.
void cDumpsterCritter::Enter(eState state) {
    mState = state;
    mEntered = 0;
}

void cDumpsterCritter::HideAll() {
    for (cSprite* sprite : mSprites) {
        if (sprite != nullptr) sprite->SetVisible(false);
    }
}

void cDumpsterCritter::ShowOnly(eSprite shown) {
    for (size_t i = 0; i < mSprites.size(); ++i) {
        if (mSprites[i] != nullptr) mSprites[i]->SetVisible(i == shown);
    }
}

// The modes walk the same states in opposite order. Mode 1 peeks, rests, runs down and goes idle;
// any other mode runs up, rests, peeks and goes idle. Each state does its set-up on the first Step
// after Enter and counts from the next one.
void cDumpsterCritter::Step() {
    if (mState == kIdle) return;
    if (mSoundCooldown > 0) mSoundCooldown -= 2;
    const bool down = mMode != 0;
    switch (mState) {
        case kPeeking:
            if (mEntered == 0) {
                mEntered = 1;
                // The added 5 or 1 keeps the countdown from starting at zero, where the decrement
                // before the test would skip past the end.
                mCountdown = static_cast<uint8_t>(down ? Random16B(10) + 5 : Random16B(5) + 1);
                ShowOnly(kPeek);
            } else if (--mCountdown == 0) {
                if (down) {
                    Enter(kResting);
                } else {
                    HideAll();
                    Enter(kIdle);
                }
            }
            break;
        case kResting:
            if (mEntered == 0) {
                mEntered = 1;
                mCountdown = static_cast<uint8_t>(Random16B(5) + 5);
                ShowOnly(kRest);
            } else if (--mCountdown == 0) {
                Enter(down ? kRunning : kPeeking);
            }
            break;
        case kRunning: {
            if (mEntered == 0) {
                mEntered = 1;
                // Counts the running frames here.
                mCountdown = 0;
                if (mSprites[kPeek] != nullptr) mSprites[kPeek]->SetVisible(false);
                if (mSprites[kRest] != nullptr) mSprites[kRest]->SetVisible(false);
                mY = kCritterLooks[down ? 1 : 0].runStart;
            }
            if (mSoundCooldown < 1) {
                mSoundCooldown = kCritterSoundGap;
                PlaySoundEffect(kCritterSounds[Random64B(100) < 51 ? 0 : 1], kCritterVolume);
            }
            // Swaps the two running frames every 4 steps: counts 0 to 3 show the first, 4 to 7 the
            // second, 8 to 11 the first again.
            const bool first = (mCountdown / kCritterRunFrames) % 2 == 0;
            ++mCountdown;
            if (mSprites[kRunA] != nullptr) mSprites[kRunA]->SetVisible(first);
            if (mSprites[kRunB] != nullptr) mSprites[kRunB]->SetVisible(!first);
            mY += down ? mSpeed : -mSpeed;
            for (eSprite sprite : {kRunA, kRunB}) {
                // mY is kept in 4.12 so that fractions of a pixel add up between frames; the shift
                // gives whole pixels for the sprite.
                if (mSprites[sprite] != nullptr) mSprites[sprite]->SetPosition(mX, mY >> 12);
            }
            if (down && mY > kCritterDownOut) {
                HideAll();
                Enter(kIdle);
            } else if (!down && mY < kCritterUpOut) {
                // A rat that has run out of the top is not finished yet: it still rests and peeks
                // before it goes idle.
                Enter(kResting);
            }
            break;
        }
        case kIdle:
            break;
    }
}

// --- the rules ---

cDumpsterWeaponStashApp::sItemPicture cDumpsterWeaponStashApp::PickItem(int32_t stashKind, int32_t subKind,
                                                                         bool goodsFull) {
    sItemPicture item;
    if (stashKind == kPickupRandomStuff) {
        const bool known = subKind >= 0 && subKind < static_cast<int32_t>(kSubKindPaletteRows.size());
        item.subKind = known ? subKind : kNoSubKind;
        item.frame = known ? subKind + kSubKindFrameBase : 0;
        item.paletteRow = known ? kSubKindPaletteRows[static_cast<size_t>(subKind)] : 0;
    } else {
        for (const sKindPicture& row : kKindPictures) {
            if (row.kind != stashKind) continue;
            item.frame = row.frame;
            item.paletteRow = row.paletteRow;
        }
    }
    const int32_t glowIndex = item.frame - kFirstGlowFrame;
    item.glow = glowIndex >= 0 && glowIndex < static_cast<int32_t>(kGlowFrames.size())
                    ? kGlowFrames[static_cast<size_t>(glowIndex)]
                    : 0;
    // GiveItemReward reads the same sub-kind, so this swap changes both what is shown and what is
    // paid.
    if (item.subKind == kGoodsSubKind && goodsFull) {
        // Cash instead; the palette row stays the goods'.
        item.subKind = kCashSubKind;
        item.frame = kCashFrame;
        item.glow = kCashGlow;
    }
    return item;
}

// A list filled past its capacity has no room rather than negative room: capacity 50 with 60
// inside gives 0.
int32_t cDumpsterWeaponStashApp::GoodsRoom(int32_t capacity, int32_t total) { return std::max(0, capacity - total); }

// Reads a 16-bit id, low byte first, at the variant's offset: bytes 0x34 0x12 give 0x1234. A
// variant other than 0 or 1, or a list that ends before the second byte, gives kNoTexture.
uint16_t cDumpsterWeaponStashApp::TextureIdAt(std::span<const uint8_t> list, int32_t variant) {
    if (variant < 0 || variant > 1) return kNoTexture;
    const auto at = static_cast<size_t>(kTextureIdBytes[static_cast<size_t>(variant)]);
    if (list.size() < at + 2) return kNoTexture;
    return static_cast<uint16_t>(list[at] | (list[at + 1] << 8));
}

// Compares squared distances and so needs no root. The sum is taken in 64 bits, because positions
// in 4.12 overflow 32 bits quickly: 100 units is 409600, and its square is far above two thousand
// million. Standing exactly at the limit does not count as walking away.
bool cDumpsterWeaponStashApp::IsWalkedAway(int32_t startX, int32_t startY, int32_t x, int32_t y) {
    const int64_t dx = int64_t{x} - startX;
    const int64_t dy = int64_t{y} - startY;
    return dx * dx + dy * dy > kWalkAway * kWalkAway;
}

// Adds 32 up to the full amount, and from 95 on fills up at once. Health 50 asks for 82 and 80
// asks for 112, and both are cut to kMaxHealth.
int32_t cDumpsterWeaponStashApp::HealthAfterFind(int32_t health) {
    if (health >= kHealthFullFrom) return cPed::kMaxHealth;
    return std::min<int32_t>(health + kHealthFind, cPed::kMaxHealth);
}

const cDumpsterWeaponStashApp::sLayout& cDumpsterWeaponStashApp::Layout(int32_t index) {
    // An index out of range falls back to the nearest layout: -1 reads the first and 12 the last.
    return kLayouts[static_cast<size_t>(std::clamp(index, 0, kLayoutCount - 1))];
}

// --- the screen ---

cDumpsterWeaponStashApp::~cDumpsterWeaponStashApp() = default;

void cDumpsterWeaponStashApp::EnterCamera() const {
    UseMiniGameCamera(StashPlayer(), kCameraDistance[static_cast<size_t>(mVariant)]);
}

void cDumpsterWeaponStashApp::RequestClose() {
    if (cPlayer* player = StashPlayer()) {
        auto* camera = new cFollowPedCam(player, kFollowPedDistance);
        if (camera != nullptr) player->CamManager().SetCamera(player, camera, 1, true);
    }
    cMiniGameApp::RequestClose();
}

// Finds the picture's texture id in the background list for the current variant, so mVariant must
// be set first. The texture is requested if it is not ready yet, and a reference is taken before
// the id is kept. Each early return leaves mDumpsterTexture as it was, and with no id there Draw
// paints nothing.
void cDumpsterWeaponStashApp::HoldDumpsterTexture() {
    const uint16_t listId = FixedResourceId(kFixedIdBackgroundTextures);
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> list = listId != 0 ? ResourceManager().LoadResourceData(listId, &size) : nullptr;
    const uint16_t id = list != nullptr ? TextureIdAt({list.get(), size}, mVariant) : kNoTexture;
    // The package pads a resource with zeros; id 0 is never a texture.
    if (id == kNoTexture || id == 0) return;
    if (!IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
    if (TextureResource(id) == nullptr) return;
    ResourceManager().AddRef(id);
    mDumpsterTexture = sResourceIdHolder(id);
}

void cDumpsterWeaponStashApp::Draw(int32_t pass) {
    if (mDumpsterTexture.id == kNoResourceId || !IsResourceReady(mDumpsterTexture.id)) return;
    // The lid pieces exclude each other: the open one is skipped while the lid is closed and the
    // closed one in all other states. Only x follows the slide, as the bin comes in from the side.
    for (const sPiece& piece : kPieces[static_cast<size_t>(mVariant)]) {
        if (piece.pass != pass) continue;
        if (piece.shows == ePieceShows::kLidOpen && mGameState == kLidClosed) continue;
        if (piece.shows == ePieceShows::kLidClosed && mGameState != kLidClosed) continue;
        DrawTexturePiece(piece.x + mSlideX, piece.top, piece.width, piece.height, piece.u0, piece.v0, piece.u1,
                         piece.v1);
    }
}

void cDumpsterWeaponStashApp::DrawTexturePiece(int32_t x, int32_t top, int32_t width, int32_t height, int32_t u0,
                                               int32_t v0, int32_t u1, int32_t v1) const {
    const cTexture* texture = LoadedTexture(mDumpsterTexture.id);
    if (texture == nullptr || texture->GlName() < 0) return;
    const auto w = static_cast<int32_t>(texture->GetWidth());
    const auto h = static_cast<int32_t>(1u << texture->GetLog2Height());
    // A full texture side counts 2048. On a texture 1024 wide, texel 428 becomes 856. Multiplying
    // before dividing keeps the precision that a rounded scale factor would lose.
    const auto u = [w](int32_t texel) { return static_cast<int16_t>(texel * kTexelSpan / w); };
    const auto v = [h](int32_t texel) { return static_cast<int16_t>(texel * kTexelSpan / h); };
    const auto left = static_cast<int16_t>(x);
    const auto right = static_cast<int16_t>(x + width);
    const auto upper = static_cast<int16_t>(top);
    const auto lower = static_cast<int16_t>(top - height);
    // The corners go left to right along the top, then along the bottom, which is strip order and
    // not a walk around the edge.
    const std::array<cGlVtx2dPT, 4> quad{{
        {left, upper, u(u0), v(v0)},
        {right, upper, u(u1), v(v0)},
        {left, lower, u(u0), v(v1)},
        {right, lower, u(u1), v(v1)},
    }};
    DrawLayoutQuad(*texture, quad);
}

// The static event callbacks have no app pointer and come through here. The result is null while
// another app is the current one, so each of them tests it.
cDumpsterWeaponStashApp* cDumpsterWeaponStashApp::Current() {
    return dynamic_cast<cDumpsterWeaponStashApp*>(Pda().GetCurrentApp());
}

// The order matters. The sprite set is loaded before the rats and bags that draw from it, and the
// variant is read before the slide, palette, camera, texture and hint that depend on it. Kind and
// sub-kind come before PickItem. The item's own sprites wait until the lid is opened.
bool cDumpsterWeaponStashApp::Init() {
    const bool made = cMiniGameApp::Init();
    SetBackgroundStyle(0);
    HideThenDisableTaskBar();

    const sDumpsterStashRecord& stash = DumpsterStash::Record();
    // The record's count is capped at the number of bags the screen has, since mBagsLeft is used
    // as a bound on mBags.
    mBagsLeft = std::min<uint32_t>(stash.counter, kBagCount);
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    for (size_t i = 0; i < mCritters.size(); ++i) mCritters[i].Create(kCritterModes[i], mSprites.Frames());
    // Frame 17 is the highest of the three bag frames, so a set that holds it holds the others as
    // well.
    const bool hasBagFrame = mSprites.Count() > kBagFrames[0];
    for (int32_t i = 0; i < kBagCount; ++i) {
        const uint8_t id = GetFreeChildId();
        if (id == 0) break;
        // Two sound numbers share one value: the wobble in the low 16 bits and a random throw
        // sound in the high 16.
        const uint32_t throwSound = cThrowableItem::kFirstThrowSound + Random64B(cThrowableItem::kThrowSoundCount);
        auto* bag = new cThrowableItem(id, this, 0, 0, nullptr, hasBagFrame ? &mSprites.Frames()[kBagFrames[0]] : nullptr,
                                       static_cast<uint8_t>(i), nullptr,
                                       cThrowableItem::kWobbleSound | (throwSound << 16));
        if (AddOwnedChild(bag) == 0) {
            // A bag the window list refused still belongs to this method. The slots after it stay
            // null, which the loops over mBags allow for.
            delete bag;
            break;
        }
        // Out of reach until the lid is open.
        bag->SetEnabled(0, false);
        if (cSprite* sprite = bag->GetSprite()) sprite->SetVisible(false);
        mBags[static_cast<size_t>(i)] = bag;
    }
    // With no bags left this is -1, which Dig reads as nothing lying over the item.
    mTopBag = static_cast<int32_t>(mBagsLeft) - 1;

    if (const uint8_t id = GetFreeChildId(); id != 0) {
        // Only a first place, x from 16 to 975; PlaceLayout moves the window when the lid is
        // opened.
        const int32_t x = static_cast<int32_t>(Random64B(960)) + 16;
        auto* item = new cButton(id, this, sWndRect{x, 384, kItemSize, kItemSize}, cButton::kNoSound, cButton::kNoSound);
        if (AddOwnedChild(item) != 0) {
            item->SetEnabled(0, false);
            mItemWindow = item;
        } else {
            delete item;
        }
    }

    mVariant = Task() != nullptr && Param(0) != 0 ? 1 : 0;
    mSlideX = mVariant == 0 ? -kSlideStart : kSlideStart;
    Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenBottom, kBackgroundPalettes[static_cast<size_t>(mVariant)]);
    EnterCamera();
    HoldDumpsterTexture();
    MakeHint();

    mStashKind = DumpsterStash::GetWeaponKind();
    // The sub-kind is fetched only for random finds; the other kinds are fully described by
    // mStashKind.
    mSubKind = mStashKind == kPickupRandomStuff ? DumpsterStash::CollectPickup() : kNoSubKind;
    const sTradeList& goods = TradeMgr().GetTradeListA();
    mItem = PickItem(mStashKind, mSubKind, IsGoodsFull(goods.capacity, goods.usedSpace));

    Pda().SetInputEnabled(true);
    if (const cPlayer* player = StashPlayer()) {
        // Kept so that Update can end the game when the player is moved too far from where he
        // stood.
        mStartX = player->GetPosition().x;
        mStartY = player->GetPosition().y;
    }
    const size_t v = static_cast<size_t>(mVariant);
    CreateQuitButton(kCloseX[v], kCloseY[v], &OnCloseButton);
    // Asks for DrawPost on layers 2, 3 and 4. The item, the bags and the rats are on 2 and 3, so
    // they get cut to the bin's opening.
    Pda().SetDrawPostMask((1u << 4) | (1u << 3) | (1u << 2));
    return made;
}

void cDumpsterWeaponStashApp::DeInit() {
    ClearHelp();
    // Does nothing once the item has been taken or while the pickup is already waiting, so closing
    // after a success does not bring the item back.
    RestorePickup();
    // Bags still in the bin go with the screen; thrown ones lie where they
    // fell until their own time is up.
    for (int32_t i = 0; i < kBagCount; ++i) {
        cBinBag* bag = WorldBag(i);
        if (bag != nullptr && mLaunched[static_cast<size_t>(i)] == 0) bag->Delete(false);
        mWorldBags[static_cast<size_t>(i)].Assign(nullptr);
        mLaunched[static_cast<size_t>(i)] = 0;
    }
    // The bags and the item window are owned children of the app, and the item's picture belongs
    // to its window. Their pointers are therefore only cleared below, while the glow, the hint and
    // the reward line belong to this class and are destroyed by hand.
    cMiniGameApp::DeInit();
    mBags.fill(nullptr);
    mItemWindow = nullptr;
    mItemSprite = nullptr;
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mGlow, false);
    sprites.DestroySprite(mHint, false);
    mGlow = nullptr;
    mHint = nullptr;
    for (cDumpsterCritter& critter : mCritters) critter.Destroy();
    ShowRewardLine(nullptr);
    mSprites.Release();
    Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
    SpriteManager().LoadDefaultPalette(kSpritePaletteScreen);
    cTaskBar& taskBar = TaskBar();
    taskBar.SetVisible(true);
    taskBar.SetEnabled(1, true);
    DumpsterStash::Record().state = sDumpsterStashRecord::kIdle;
}

// From 512 or -512 it takes 26 calls: 25 steps leave 12 pixels, and the last one is cut short at 0
// so the bin stands exactly in place. The game runs only from then on.
void cDumpsterWeaponStashApp::OnStart() {
    if (mVariant == 1) {
        const int32_t old = mSlideX;
        mSlideX -= kStashSlideStep;
        if (old < kStashSlideStep + 1) {
            mSlideX = 0;
            SetState(kRunning);
        }
    } else {
        mSlideX += kStashSlideStep;
        if (mSlideX >= 0) {
            mSlideX = 0;
            SetState(kRunning);
        }
    }
    Slide(mSlideX);
}

// Slides back the way the bin came but stops at 450, which takes 23 calls: 22 steps make 440 and
// the next is held at the limit.
void cDumpsterWeaponStashApp::OnClosed() {
    if (mVariant == 1) {
        mSlideX += kStashSlideStep;
        if (mSlideX >= kSlideOut) {
            mSlideX = kSlideOut;
            SetState(kClosed);
        }
    } else {
        mSlideX -= kStashSlideStep;
        if (mSlideX <= -kSlideOut) {
            mSlideX = -kSlideOut;
            SetState(kClosed);
        }
    }
    Slide(mSlideX);
}

// Gives the sprites the same shift that Draw and DrawPost take from mSlideX, so pictures, mask and
// bin move as one. The bags' offset also adds half the sprite's width and takes off half its
// height, and the item and its glow share one fixed offset.
void cDumpsterWeaponStashApp::Slide(int32_t x) {
    if (mHint != nullptr) mHint->SetOffset(x, 0);
    for (cDumpsterCritter& critter : mCritters) critter.SetOffset(x, 0);
    if (mItemSprite != nullptr) mItemSprite->SetOffset(x + kItemOffsetX, kItemOffsetY);
    if (mGlow != nullptr) mGlow->SetOffset(x + kItemOffsetX, kItemOffsetY);
    for (cThrowableItem* bag : mBags) {
        cSprite* sprite = bag != nullptr ? bag->GetSprite() : nullptr;
        if (sprite != nullptr) sprite->SetOffset(x + sprite->GetWidth() / 2, -(sprite->height / 2));
    }
}

// Lifting the finger drops the marks and the selection of every bag, so an old touch cannot select
// a bag on a later frame.
void cDumpsterWeaponStashApp::OnRelease(GuiEvent& event) {
    cMiniGameApp::OnRelease(event);
    if (mGameState != kDigging) return;
    for (cThrowableItem* bag : mBags) {
        if (bag == nullptr) continue;
        bag->mTouched = 0;
        bag->mSelected = 0;
    }
    mTouchPending = 0;
}

void cDumpsterWeaponStashApp::Update() {
    cPdaApp::Update();
    // The pad and the lid swipe are read before the state switch, so a lid opened in this call is
    // also set up in this call.
    ReadPad();
    const cTouchState& touch = TouchState();
    // The swipe must be long enough, go the right way in y, and be on the bin's own half of the
    // screen: left of 512 for variant 0 and right of it for variant 1.
    if (mGameState == kLidClosed && touch.DownCount() > 0 && touch.GetMoveLength() >= kLidSwipe &&
        touch.GetDirection().y >= 1 && (mVariant == 0 ? touch.DragX() < 512 : touch.DragX() > 512)) {
        OpenLid();
    }
    const cPlayer* player = StashPlayer();
    const bool walkedAway =
        player != nullptr && IsWalkedAway(mStartX, mStartY, player->GetPosition().x, player->GetPosition().y);
    const bool quit = IsQuitPressed() || walkedAway;
    if (mGameState != kLidClosed) {
        for (cDumpsterCritter& critter : mCritters) critter.Step();
    }
    if (mHintPulsing != 0 && mHint != nullptr) mHint->SetAlpha(mHintPulse.Step());

    switch (mGameState) {
        case kLidClosed:
            if (quit) Finish();
            break;
        case kLidOpened:
            // Passed through once. The bags and the item are built hidden, and are shown and made
            // touchable only after the whole set-up is done.
            SetUpStash();
            for (cThrowableItem* bag : mBags) {
                if (bag == nullptr) continue;
                bag->SetEnabled(1, false);
                if (cSprite* sprite = bag->GetSprite()) sprite->SetVisible(true);
            }
            if (mItemWindow != nullptr) mItemWindow->SetEnabled(1, false);
            if (mItemSprite != nullptr) mItemSprite->SetVisible(true);
            mGameState = kDigging;
            break;
        case kDigging:
            if (quit) {
                // Only a quit from the open bin has to put the pickup back; with the lid closed it
                // has not been claimed yet.
                RestorePickup();
                Finish();
                break;
            }
            Dig();
            break;
        case kTaken:
            StepTaken();
            break;
        case kSwapPrompt:
            // The answer is a tap once the question is up: the lift of the
            // press that took the item is none.
            if (mSwapTapReady != 0 && touch.HasEnded()) {
                TakeItem(false);
                mGameState = kTaken;
            } else if (touch.DownCount() == 0 && !touch.HasEnded()) {
                mSwapTapReady = 1;
            }
            break;
        default:
            break;
    }

    // When the player's mini-game task has ended some other way, this screen has nothing to report
    // to, so the HUD is loaded unless a switch is already under way.
    if (player != nullptr && !player->IsInMiniGameTask() && !Pda().IsAppSwitching()) Pda().LoadApp(kHudApp);
}

void cDumpsterWeaponStashApp::ReadPad() {
    const cMainPad* pad = cMainPad::Get(0);
    if (pad == nullptr) return;
    if (mGameState == kLidClosed && cMainPad::LeftStickY() <= kPadLidStick) OpenLid();
    const uint16_t held = pad->State().held;
    const uint16_t pressed = pad->State().justPressed;
    bool turned = false;
    // The shoulders have to alternate: a press counts only if the other one is not held and the
    // last one accepted was different. Left, left, right therefore gives two turns, and each turn
    // can throw one bag.
    if ((pressed & kPadLeftShoulder) != 0 && (held & kPadRightShoulder) == 0 && mLastPadDirection != kPadLeftShoulder) {
        mLastPadDirection = kPadLeftShoulder;
        turned = true;
    } else if ((pressed & kPadRightShoulder) != 0 && (held & kPadLeftShoulder) == 0 &&
               mLastPadDirection != kPadRightShoulder) {
        mLastPadDirection = kPadRightShoulder;
        turned = true;
    }
    // The bags still in the bin are kept at the front of mBags by MoveBagToEnd, so slot 0 is the
    // next one to throw.
    cThrowableItem* first = mBags[0];
    if (turned && first != nullptr && IsVisibleSprite(first->GetSprite()) && mBagsLeft > 0) {
        MarkBagTouched(*first, first->X(), first->Y());
        // The throw reads its way from the controller's movement: to the
        // left with the left shoulder held, else to the right.
        TouchState().SetControllerVector((held & kPadLeftShoulder) != 0 ? 4096 : -4096, 4096);
        first->Throw();
    }
    // Only from the open bin: a stash reopened with no bags left still has
    // its lid to lift first.
    if (mBagsLeft == 0 && (pressed & kPadTake) != 0 && mGameState == kDigging) {
        if (mGlow != nullptr) mGlow->SetVisible(false);
        if (mItemSprite != nullptr) SpriteManager().MoveToLayer(*mItemSprite, kTakenItemLayer);
        TakeItem(true);
    }
}

// Needs frame 0 of the set. Without it mHint stays null and the game goes on without a hint.
void cDumpsterWeaponStashApp::MakeHint() {
    if (mSprites.Count() == 0) return;
    const size_t v = static_cast<size_t>(mVariant);
    cSpriteManager& sprites = SpriteManager();
    mHint = sprites.CreateSprite(&mSprites.Frames()[0], nullptr, nullptr, nullptr, kHintX[v], kHintY[v],
                                 kSpriteDrawAlways, 0, nullptr, nullptr);
    if (mHint == nullptr) return;
    sprites.MoveToLayer(*mHint, kHintLayer);
    mHint->SetOffset(kHintOffsetX[v], 0);
    mHintPulse = cGlowPulse{};
    mHint->SetAlpha(mHintPulse.value);
    mHintPulsing = 1;
}

void cDumpsterWeaponStashApp::StopHint() {
    mHintPulsing = 0;
    if (mHint != nullptr) mHint->SetVisible(false);
}

// Only notes the press. Several overlapping bags can be marked for the same touch, and
// PickNearestBag chooses between them from the position kept here.
void cDumpsterWeaponStashApp::MarkBagTouched(cThrowableItem& bag, int32_t x, int32_t y) {
    mTouchPending = 1;
    bag.mTouched = 1;
    mTouchX = x;
    mTouchY = y;
}

// Shows the help, plays the lid's sound and claims the pickup, but leaves the building of the
// contents to SetUpStash in the next state. Variant 1 remembers in the shared record that its
// first help was shown, so later openings use the other text.
void cDumpsterWeaponStashApp::OpenLid() {
    if (mVariant == 1) {
        SetHelpTextLine(kItemHelpLine);
        sDumpsterStashRecord& stash = DumpsterStash::Record();
        const bool first = stash.lidHelpShown == 0;
        stash.lidHelpShown = 1;
        ShowHelpTextWithCallback(first ? kItemLidHelp : kItemLidHelpAgain, kHelpFrames, false, false, 2, 3);
    } else {
        ShowHelpTextWithCallback(kWeaponLidHelp, kHelpFrames, false, false, 2, 2);
    }
    PlaySoundEffectScaled(kLidSound, 100, 4, 0, 0, 0);
    mGameState = kLidOpened;
    for (cDumpsterCritter& critter : mCritters) critter.SetOffset(0, kCritterLidOffset[static_cast<size_t>(mVariant)]);
    // By the code, mPickupHeld is non-zero while the pickup still waits in the world and 0 once it
    // has been claimed here. RestorePickup turns it back.
    if (cBasePickup* pickup = StashPickup(); pickup != nullptr && mPickupHeld != 0) {
        pickup->SetPickupState(kPickupHeld);
        mPickupHeld = 0;
    }
}

void cDumpsterWeaponStashApp::SetUpStash() {
    StopHint();
    cSpriteManager& sprites = SpriteManager();
    const auto frameOf = [this](int32_t frame) -> const sSpriteFrame* {
        return frame >= 0 && frame < mSprites.Count() ? &mSprites.Frames()[frame] : nullptr;
    };
    if (mItemWindow != nullptr) {
        if (const sSpriteFrame* frame = frameOf(mItem.frame)) {
            mItemSprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, mItemWindow->X(), mItemWindow->Y(),
                                               kSpriteDrawAlways, 0, nullptr, nullptr);
            if (mItemSprite != nullptr) {
                sprites.MoveToLayer(*mItemSprite, kItemLayer);
                mItemSprite->SetVisible(false);
                // The button owns its picture from here on.
                mItemWindow->SetImage(mItemSprite, false);
            }
        }
        mItemWindow->SetCallback(kGuiEventPress, &OnItemTapped);
        if (const sSpriteFrame* frame = frameOf(mItem.glow)) {
            // Unlike the item's picture, the glow is not handed to the window, so this class has
            // to move it and destroy it.
            mGlow = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, mItemWindow->X(), mItemWindow->Y(),
                                         kSpriteDrawAlways, 0, nullptr, nullptr);
            if (mGlow != nullptr) {
                sprites.MoveToLayer(*mGlow, kItemLayer);
                mGlow->SetVisible(false);
            }
        }
    }
    for (size_t i = 0; i < mBags.size(); ++i) {
        cThrowableItem* bag = mBags[i];
        if (bag == nullptr) continue;
        // mBagFrames runs parallel to mBags, slot for slot, and the two have to be reordered
        // together.
        mBagFrames[i] = kBagFrames[Random64B(static_cast<uint32_t>(kBagFrames.size()))];
        if (cSprite* sprite = bag->GetSprite(); sprite != nullptr && frameOf(mBagFrames[i]) != nullptr) {
            sprite->SetFrame(frameOf(mBagFrames[i]));
            sprites.MoveToLayer(*sprite, kBagLayer);
        }
        bag->SetCallback(kGuiEventPress, &OnBagPressed);
        bag->SetCallback(kGuiEventDrop, &OnBagThrown);
    }
    // Has to come before the world bags are made, because each of them takes its place from where
    // its bag lies on the screen.
    PlaceLayout();
    for (int32_t i = 0; i < kBagCount; ++i) {
        const cThrowableItem* bag = mBags[static_cast<size_t>(i)];
        if (bag != nullptr) MakeWorldBag(i, bag->X(), bag->Y());
    }
}

cBinBag* cDumpsterWeaponStashApp::WorldBag(int32_t i) const {
    return mWorldBags[static_cast<size_t>(i)].Get<cBinBag>();
}

// Makes the prop that will fly out of the bin when a bag is thrown. If the definition is missing
// the slot stays empty, and LaunchWorldBag passes over it.
void cDumpsterWeaponStashApp::MakeWorldBag(int32_t i, int32_t x, int32_t y) {
    cPropManager& props = PropManager();
    const sPropDefinition* definition = props.Definition(kWorldBagDefinition);
    if (definition == nullptr) return;
    const auto player = static_cast<uint8_t>(DumpsterStash::GetPlayerIndex());
    // With the props' pool full the bag has no twin, and its throw
    // launches nothing.
    // A model id of 0xFFFF makes a bag without a model.
    auto* bag = new cBinBag(definition->model, definition->brokenModel, kWorldBagDefinition, player);
    if (bag == nullptr) return;
    props.SetupPropFromDefinition(*bag, kWorldBagDefinition);
    bag->SetSettleDelay(kWorldBagFrames);
    // Where the bag lies on the screen, turned into the bin's frame.
    sFixedVector at = DumpsterStash::GetPickupPosition();
    const int32_t heading = DumpsterStash::GetStashHeading();
    // Maps the screen to the bin's floor in 4.12: 512 pixels across make 2.0 units, 384 down make
    // 1.0. A bag at (768, 576) gives u = 4096 and v = 2048, that is 1.0 and 0.5. With a sine of 0
    // and a cosine of 4096 these go unchanged onto x and y; other headings turn them.
    const int64_t u = int64_t{x - 512} * 16;
    const int64_t v = int64_t{y - 384} * 4096 / 384;
    const int64_t sine = FixedSin(heading);
    const int64_t cosine = FixedCos(heading);
    at.x += static_cast<int32_t>((v * sine + u * cosine) / 4096);
    at.y += static_cast<int32_t>((v * cosine - u * sine) / 4096);
    at.z -= kWorldBagDrop;
    bag->SetPosition(at);
    bag->SetMass(kWorldBagMass);
    bag->ComputeMassProperties();
    mWorldBags[static_cast<size_t>(i)].Assign(bag);
    mLaunched[static_cast<size_t>(i)] = 0;
}

// Most throws start nothing, as the first draw must come up 0. The second draw, 0 to 4, picks the
// modes: 0 and 1 send a rat up, 3 and 4 send one down, and 2 allows both.
void cDumpsterWeaponStashApp::StartCritters(int32_t x) {
    if (Random16B(3) != 0) return;
    const uint32_t b = Random64B(5);
    bool downAllowed = b > 1;
    bool upAllowed = b < 3;
    // A second rat is set 16 pixels towards the middle of the screen: from x 300 they start at 300
    // and 316, from 700 at 700 and 684.
    const int32_t step = x < 512 ? kCritterStep : -kCritterStep;
    int32_t n = 0;
    for (cDumpsterCritter& critter : mCritters) {
        const int32_t at = std::clamp(x + n * step, 5, 1019);
        if (critter.Mode() != 0) {
            if (downAllowed && critter.State() == cDumpsterCritter::kIdle) {
                critter.Start(cDumpsterCritter::kPeeking, at,
                              static_cast<int32_t>(Random64B(kCritterSpeedRange)) + kCritterSpeedLeast);
                ++n;
                downAllowed = false;
            }
        } else if (upAllowed && critter.State() == cDumpsterCritter::kIdle) {
            // A busy one leaves the next free to go.
            critter.Start(cDumpsterCritter::kRunning, at,
                          static_cast<int32_t>(Random64B(kCritterSpeedRange)) + kCritterSpeedLeast);
            ++n;
            upAllowed = false;
        }
    }
}

// Takes the first world bag that has not been launched, not the twin of the bag that was thrown;
// the bags are alike but for where they start. With none left it returns early, and no rats start
// either. Setting mLaunched keeps a bag from being picked twice and tells DeInit to leave it
// lying.
void cDumpsterWeaponStashApp::LaunchWorldBag(int32_t bagX) {
    int32_t index = -1;
    for (int32_t i = 0; i < kBagCount && index < 0; ++i) {
        if (WorldBag(i) != nullptr && mLaunched[static_cast<size_t>(i)] == 0) index = i;
    }
    if (index < 0) return;
    StartCritters(bagX);
    cBinBag* bag = WorldBag(index);
    const cPlayer* player = StashPlayer();
    sShortVector f{0, 0, 0};
    sShortVector s{0, 0, 0};
    if (player != nullptr) {
        f = player->GetForward();
        s = player->GetRight();
    }
    // The finger went left of where it came down: the bag flies the other
    // way.
    int32_t along = 1;
    if (TouchState().GetDirection().x > 0) along = -1;
    // The part across the throw is -6.0 to just under 6.0, and the part along it 8.0 to just under
    // 14.0, turned round when along is -1.
    const int64_t g = static_cast<int64_t>(Random64B(kWorldBagAcrossRange)) - kWorldBagAcrossHalf;
    const int64_t h = (static_cast<int64_t>(Random64B(kWorldBagAlongRange)) + kWorldBagAlongLeast) * along;
    // Both factors are 4.12, hence the division by 4096. Facing along y with h = 0x8000 gives 8.0
    // on y. Without a player both directions are zero and the bag goes straight up.
    const sFixedVector velocity{static_cast<int32_t>((h * f.x + g * s.x) / 4096),
                                static_cast<int32_t>((h * f.y + g * s.y) / 4096),
                                static_cast<int32_t>(g * s.z / 4096) + kWorldBagLift};
    sFixedVector spin{};
    for (int32_t* axis : {&spin.x, &spin.y, &spin.z}) {
        *axis = static_cast<int32_t>(Random64B(kWorldBagSpinRange)) - kWorldBagSpinHalf;
    }
    bag->SetAngularVelocity(spin);
    // The throw is an impulse at the bag's centre: the next step turns it
    // into the bag's velocity by its mass.
    bag->SetPhysicsState(cDynamicProp::kSimulated);
    bag->SetAwake(true);
    bag->ApplyForce(bag->GetWorldCentreOfMass(), velocity, cPhysical::kForceOwn, nullptr);
    mLaunched[static_cast<size_t>(index)] = 1;
}

// One stash kind has its own layout and the rest draw one of ten. The table's numbers are scaled
// for the screen: a bag x of 100 becomes 175 in variant 0 and 800 in variant 1, and a y of 40
// becomes 120 and 490.
void cDumpsterWeaponStashApp::PlaceLayout() {
    mLayout = mStashKind == kStashKindWithFixedLayout ? kFixedLayout : static_cast<int32_t>(Random64B(kLayoutCount));
    const sLayout& layout = Layout(mLayout);
    const size_t v = static_cast<size_t>(mVariant);
    if (mItemWindow != nullptr) mItemWindow->SetPosition(layout.itemX + kItemXShift[v], kItemY[v]);
    for (size_t i = 0; i < mBags.size(); ++i) {
        if (mBags[i] == nullptr) continue;
        const auto x = static_cast<int32_t>(2.0f * static_cast<float>(layout.bx[i]) + kBagXShift[v]);
        const auto y = static_cast<int32_t>(1.75f * static_cast<float>(layout.by[i]) + kBagYShift[v]);
        mBags[i]->SetPosition(x, y);
    }
}

// One frame of digging: keeps the bags on their layer, finds the top bag again when asked, blinks
// the item's glow once nothing covers it, and last settles which bag the current touch selects.
void cDumpsterWeaponStashApp::Dig() {
    cSpriteManager& sprites = SpriteManager();
    for (cThrowableItem* bag : mBags) {
        cSprite* sprite = bag != nullptr ? bag->GetSprite() : nullptr;
        // A bag in flight is left alone, so that this does not undo whatever layer the throw has
        // put it on.
        if (IsVisibleSprite(sprite) && bag->State() != cThrowableItem::kThrown) sprites.MoveToLayer(*sprite, kBagLayer);
    }
    if (mFindTopBag != 0) {
        mTopBag = -1;
        for (int32_t i = 0; i < kBagCount; ++i) {
            const cThrowableItem* bag = mBags[static_cast<size_t>(i)];
            if (bag != nullptr && IsVisibleSprite(bag->GetSprite())) {
                mTopBag = i;
                break;
            }
        }
        mFindTopBag = 0;
    }
    // The glow comes on after 6 frames with nothing left to dig, then switches every 6 frames.
    // While bags remain, a finger on the screen hides it and starts the count again.
    if (mTopBag == -1 || mBagsLeft == 0) {
        ++mBlinkCounter;
        if (mBlinkPhase == 0) {
            if (mBlinkCounter >= kBlinkFrames) {
                if (mGlow != nullptr) mGlow->SetVisible(true);
                mBlinkCounter = 0;
                mBlinkPhase = 1;
            }
        } else if (mBlinkCounter >= kBlinkFrames) {
            if (mGlow != nullptr) mGlow->SetVisible(mGlow->visible == 0);
            mBlinkCounter = 0;
        }
    } else if (TouchState().DownCount() > 0) {
        if (mGlow != nullptr) mGlow->SetVisible(false);
        mBlinkCounter = 0;
        mBlinkPhase = 0;
    }
    if (mTouchPending != 0 && mBagsLeft > 0) PickNearestBag();
}

// Measures from each marked bag's centre to the touch by adding the x and y gaps, so gaps of 10
// and 5 count as 15. The marks are used up on the way, and at most one bag becomes selected.
void cDumpsterWeaponStashApp::PickNearestBag() {
    cThrowableItem* nearest = nullptr;
    int32_t best = 0;
    for (cThrowableItem* bag : mBags) {
        if (bag == nullptr || bag->mTouched == 0) continue;
        bag->mTouched = 0;
        const int32_t distance =
            std::abs(bag->X() + kBagCentre - mTouchX) + std::abs(bag->Y() + kBagCentre - mTouchY);
        // The lower index wins a tie.
        if (nearest == nullptr || distance < best) {
            nearest = bag;
            best = distance;
        }
    }
    if (nearest != nullptr) nearest->mSelected = 1;
}

void cDumpsterWeaponStashApp::OnBagPressed(GuiEvent* event) {
    cDumpsterWeaponStashApp* app = Current();
    auto* bag = event != nullptr ? dynamic_cast<cThrowableItem*>(event->sender) : nullptr;
    if (app == nullptr || bag == nullptr) return;
    if (!IsVisibleSprite(bag->GetSprite()) || bag->State() == cThrowableItem::kThrown) return;
    // The event's point is relative to the bag's window; adding the window's place gives screen
    // coordinates. A touch at (10, 20) on a bag at (175, 120) is kept as (185, 140).
    app->MarkBagTouched(*bag, event->touch.x + bag->X(), event->touch.y + bag->Y());
}

void cDumpsterWeaponStashApp::OnBagThrown(GuiEvent* event) {
    cDumpsterWeaponStashApp* app = Current();
    auto* bag = event != nullptr ? dynamic_cast<cThrowableItem*>(event->sender) : nullptr;
    if (app == nullptr || bag == nullptr) return;
    // The launch comes first because it needs the bag's place on the screen to start the rats
    // there.
    app->LaunchWorldBag(bag->X());
    if (IsVisibleSprite(bag->GetSprite())) app->MoveBagToEnd(bag);
}

// Keeps the bags still in the bin in slots 0 to mBagsLeft - 1, an order that IsCovered and the
// pad's throw rely on. Throwing B out of A B C D E leaves A C D E B with four left. A bag that is
// not in the array changes nothing.
void cDumpsterWeaponStashApp::MoveBagToEnd(cThrowableItem* bag) {
    const auto at = std::find(mBags.begin(), mBags.end(), bag);
    if (at == mBags.end()) return;
    const auto index = static_cast<size_t>(at - mBags.begin());
    const int32_t frame = mBagFrames[index];
    std::rotate(at, at + 1, mBags.end());
    std::rotate(mBagFrames.begin() + static_cast<std::ptrdiff_t>(index), mBagFrames.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                mBagFrames.end());
    mBagFrames.back() = frame;
    if (mBagsLeft > 0) --mBagsLeft;
    // Written back on every throw, so the stash remembers its count even if the game is left right
    // afterwards.
    DumpsterStash::Record().counter = static_cast<uint8_t>(mBagsLeft);
}

// Looks only at the slots still counted as in the bin, so a thrown bag that is still visible at
// the end of the array does not block the item.
bool cDumpsterWeaponStashApp::IsCovered(int32_t x, int32_t y) const {
    for (uint32_t i = 0; i < mBagsLeft && i < mBags.size(); ++i) {
        const cThrowableItem* bag = mBags[i];
        if (bag == nullptr || !IsVisibleSprite(bag->GetSprite())) continue;
        if (sWndRect{bag->X(), bag->Y(), bag->Width(), bag->Height()}.Contains(x, y)) return true;
    }
    return false;
}

void cDumpsterWeaponStashApp::OnItemTapped(GuiEvent* event) {
    cDumpsterWeaponStashApp* app = Current();
    if (app == nullptr || event == nullptr || event->sender == nullptr) return;
    app->TapItem(event->touch.x + event->sender->X(), event->touch.y + event->sender->Y());
}

void cDumpsterWeaponStashApp::TapItem(int32_t x, int32_t y) {
    // A tap that lands on a bag over the item belongs to the bag. The state test keeps a second
    // tap from taking the item again once it is taken or the swap question is up.
    if (mGameState != kDigging || IsCovered(x, y)) return;
    if (mGlow != nullptr) mGlow->SetVisible(false);
    if (mItemSprite != nullptr) SpriteManager().MoveToLayer(*mItemSprite, kTakenItemLayer);
    TakeItem(true);
}

// tapped is true for the first try, by touch or pad, and false when the player has answered the
// swap question. Anything that is not a weapon is paid out as a reward, and this always succeeds.
void cDumpsterWeaponStashApp::TakeItem(bool tapped) {
    int32_t weaponType = kNoWeapon;
    if (PickupKindToWeaponType(mStashKind, weaponType)) {
        TakeWeapon(weaponType, tapped);
        return;
    }
    GiveItemReward();
    Succeed();
}

// The first try has four ends. A weapon carried with an ammunition count of -1 ends the game with
// the item left behind; one the player accepts succeeds; one he carries but cannot take more of
// also leaves the item; and a slot filled by another weapon brings up the swap question.
void cDumpsterWeaponStashApp::TakeWeapon(int32_t weaponType, bool tapped) {
    cPlayer* player = StashPlayer();
    if (player == nullptr) {
        FinishWithoutTaking();
        return;
    }
    cWeaponInventory& weapons = player->GetWeaponInventory();
    if (!tapped) {
        // The ammunition the tap worked out, not the stash's raw amount.
        player->GiveWeapon(weaponType, mSwapAmmo, true);
        if (mItemTaken == 0) mItemTaken = DumpsterStash::GivePickup(DumpsterStash::GetPlayerIndex()) ? 1 : 0;
        return;
    }
    int32_t ammo = DumpsterStash::GetPickupAmount();
    // A stash without an amount of its own is worth two clips: a clip size of 15 gives 30.
    if (ammo == 0) ammo = 2 * (GetWeaponInfo(weaponType).clipSize & 0xFF);
    const int32_t slot = GetWeaponInfo(weaponType).inventorySlot & 0xFF;
    const bool carried = weapons.HasWeapon(weaponType);
    if (carried && weapons.GetAmmoInSlot(slot) == -1) {
        FinishWithoutTaking();
        return;
    }
    if (player->GiveWeapon(weaponType, ammo, false) != 0) {
        Succeed();
        return;
    }
    if (carried) {
        FinishWithoutTaking();
        return;
    }
    mWeaponType = weaponType;
    // Kept for the second call, which comes frames later when the question is answered.
    mSwapAmmo = ammo;
    ShowSwapPrompt(weaponType, weapons.GetWeaponTypeInSlot(slot));
    mGameState = kSwapPrompt;
}

void cDumpsterWeaponStashApp::ShowSwapPrompt(int32_t weaponType, int32_t heldType) {
    const cTextTable* table = GetMainTextTable();
    const auto nameOf = [table](int32_t type) {
        // The array starts as zeros and takes at most 63 units, so the name is always terminated.
        // A negative text id leaves it empty.
        std::array<uint16_t, kWeaponNameUnits> name{};
        const int32_t textId = GetWeaponInfo(type).textId;
        const uint16_t* text = textId >= 0 ? cTextTable::GetEntry(table, static_cast<uint32_t>(textId)) : nullptr;
        for (size_t i = 0; text != nullptr && i + 1 < name.size() && text[i] != 0; ++i) name[i] = text[i];
        return name;
    };
    const std::array<uint16_t, kWeaponNameUnits> found = nameOf(weaponType);
    const std::array<uint16_t, kWeaponNameUnits> held = nameOf(heldType);
    const uint16_t* question = cTextTable::Format(table, kSwapHelp, {sTextArgument::Text(found.data()),
                                                                     sTextArgument::Text(held.data())});
    // The help box keeps its own copy of the text.
    if (question != nullptr) HUDText::DisplayHelp(question, 0, true, false, nullptr, 1, 0);
}

void cDumpsterWeaponStashApp::ShowRewardLine(const uint16_t* text) {
    cSpriteManager& sprites = SpriteManager();
    // The old sprite goes before mRewardText is cleared, because it was made from that buffer.
    // Calling this with null therefore just removes the line, as DeInit does.
    sprites.DestroySprite(mRewardLine, true);
    mRewardLine = nullptr;
    mRewardText.fill(0);
    if (text == nullptr) return;
    // The sprite is laid out from the app's own copy.
    for (size_t i = 0; i + 1 < mRewardText.size() && text[i] != 0; ++i) mRewardText[i] = text[i];
    const float scale = SetTextScaleByDevice(kTabletTextScale, kPhoneTextScale);
    mRewardLine = sprites.CreateTextSprite(mRewardText.data(), kRewardFont, kRewardX, kRewardY, kRewardDrawType,
                                           kRewardPaletteRow, kRewardWidth, 0, nullptr, nullptr, 0);
    // The scale set for this line is put back, so that other texts keep their size.
    SetTextScale(scale);
}

void cDumpsterWeaponStashApp::GiveItemReward() {
    // A random find with an unknown sub-kind gives nothing and plays no sound, although TakeItem
    // still counts it as a success.
    if (mItem.subKind < 0 || mItem.subKind >= static_cast<int32_t>(kRewards.size())) return;
    const sReward& reward = kRewards[static_cast<size_t>(mItem.subKind)];
    cPlayer* player = StashPlayer();
    const cTextTable* table = GetMainTextTable();
    if (reward.reward != eReward::kGoods) {
        // The names follow the sub-kinds from text 428 on, so sub-kind 3 is text 431. Goods are
        // left out because their line needs an amount, which is worked out below.
        const uint16_t* name = cTextTable::GetEntry(table, kFirstFindName + static_cast<uint32_t>(mItem.subKind));
        ShowRewardLine(cTextTable::Format(table, kFoundText, {sTextArgument::Text(name)}));
    }
    switch (reward.reward) {
        case eReward::kCash:
            if (player != nullptr) player->AddMoney(kCashFind);
            break;
        case eReward::kHealth:
            if (player != nullptr) player->SetHealth(HealthAfterFind(player->GetHealth()));
            break;
        case eReward::kGoods: {
            const uint32_t goods = kGoodsIds[Random64B(static_cast<uint32_t>(kGoodsIds.size()))];
            const sTradeList& list = TradeMgr().GetTradeListA();
            const int32_t units =
                std::min(static_cast<int32_t>(Random64B(2)) + 1, GoodsRoom(list.capacity, list.usedSpace));
            if (units > 0) TradeMgr().AdjustCarried(goods, static_cast<uint16_t>(units), 0);
            const auto count = static_cast<uint16_t>(std::max(units, 0));
            ShowRewardLine(cTextTable::Format(table, kGoodsFoundText, {sTextArgument::Number(&count),
                                                                       sTextArgument::Text(cTextTable::GetEntry(table, goods))}));
            break;
        }
        case eReward::kMessage:
            break;
    }
    PlaySoundEffectScaled(reward.sound, kRewardVolume, kRewardPriority, 0, 0, 0);
}

void cDumpsterWeaponStashApp::Succeed() {
    // mItemTaken guards the hand-over so that it succeeds only once, and it also stops
    // RestorePickup from putting the item back.
    if (mItemTaken == 0) mItemTaken = DumpsterStash::GivePickup(DumpsterStash::GetPlayerIndex()) ? 1 : 0;
    PlaySoundEffectScaled(kTakenSound, 20, 4, 0, 0, 0);
    mGameState = kTaken;
    mBright = 1;
    SpriteManager().LoadPalette(kSpritePaletteScreen, kBrightPalette);
    mFrameCounter = 0;
    mFlashCounter = 0;
}

// Flashes the palette and flies the item to its corner. Succeed starts bright, so frame 5 turns
// dark and frame 10 bright again with the sound. The game ends only when the item has arrived and
// the least number of frames has passed.
void cDumpsterWeaponStashApp::StepTaken() {
    StopHint();
    ++mFrameCounter;
    if (mFrameCounter % kFlashFrames == 0) {
        ++mFlashCounter;
        mBright ^= 1;
        SpriteManager().LoadPalette(kSpritePaletteScreen, mBright != 0 ? kBrightPalette : kDarkPalette);
        if (mBright != 0) PlaySoundEffectScaled(kTakenSound, 20, 4, 0, 0, 0);
    }
    const size_t v = static_cast<size_t>(mVariant);
    // Without an item window there is nothing to fly, so time alone ends the game.
    if (mItemWindow == nullptr) {
        if (mFrameCounter >= kTakenFrames[v]) Finish();
        return;
    }
    const int32_t x = mItemWindow->X();
    const int32_t y = mItemWindow->Y();
    if (x != kTakenX[v] || y != kTakenY[v]) {
        // x closes in by at most 15 from either side, while y only goes upwards. In variant 0 y
        // runs from 146 to 53, six steps of 15 and one of 3, so the flight is over well before
        // frame 30.
        const int32_t nx = x + std::clamp(kTakenX[v] - x, -kItemStep, kItemStep);
        const int32_t ny = std::max(y - kItemStep, kTakenY[v]);
        mItemWindow->SetPosition(nx, ny);
        if (mGlow != nullptr) mGlow->SetPosition(nx, ny);
        return;
    }
    if (mFrameCounter >= kTakenFrames[v]) Finish();
}

// Safe to call repeatedly in the sense that mFinished lets only the first call through, so the
// script hears of the end once at most. Without a player in a mini-game task the game still ends,
// but no callback fires.
void cDumpsterWeaponStashApp::Finish() {
    if (mFinished != 0) return;
    mFinished = 1;
    const cPlayer* player = StashPlayer();
    if (player == nullptr || !player->IsInMiniGameTask()) return;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

// Ends the game as finished for the script while mItemTaken is still 0, so the pickup goes back to
// waiting in the stash.
void cDumpsterWeaponStashApp::FinishWithoutTaking() {
    Finish();
    RestorePickup();
}

// Leaves a pickup alone that was already put back or given away. Setting mPickupHeld at the end
// makes further calls do nothing, so the quit path and DeInit can both call it.
void cDumpsterWeaponStashApp::RestorePickup() {
    if (mPickupHeld != 0 || mItemTaken != 0) return;
    if (cBasePickup* pickup = StashPickup()) pickup->SetPickupState(kPickupWaiting);
    mPickupHeld = 1;
}

void cDumpsterWeaponStashApp::OnCloseButton(GuiEvent* /*event*/) {
    // Ends the game without the script's callback.
    cDumpsterWeaponStashApp* app = Current();
    if (app == nullptr || app->mFinished != 0) return;
    app->mFinished = 1;
    if (cGenericPlayerMiniGameTask* task = app->Task()) task->DropCallback();
}

void cDumpsterWeaponStashApp::DrawPost(int32_t /*layer*/) {
    std::array<cGlVtx2dPC, 4> quad{};
    const auto& strip = kOpening[static_cast<size_t>(mVariant)];
    for (size_t i = 0; i < strip.size(); ++i) {
        // The mask's opening moves with the slide. Without this the contents would be cut to where
        // the bin will stand and not to where it is drawn.
        quad[i] = {static_cast<int16_t>(strip[i][0] + mSlideX), strip[i][1], 0, 0, 0, 255};
    }
    WriteDepthMask(quad);
}

}  // namespace Gui
