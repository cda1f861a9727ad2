/*
 * Keeps the wanted stars, health and armour bars, takedown display and save indicator in one
 * file-wide state, gOverlay, which owns them all. Init builds them after releasing an earlier set,
 * and Shutdown frees them and resets the state. Update runs the frame: it decides whether the HUD
 * is hidden, then passes the player's wanted level, health and armour on to the stars and bars.
 * The takedown display is updated last because its slots depend on whether the first star ended up
 * shown. Almost every sprite and process pointer may be null, so the code tests them before use.
 */
#include "gui/hud/HudOverlay.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/Process.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/TakedownHud.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"

namespace {

// The widened view of the app projection, applied per sprite.
constexpr uint32_t kProjectionFlags = 8;
constexpr int32_t kDrawType = 0;
constexpr int32_t kStarPaletteRow = 7;
constexpr uint8_t kStarBlinkPeriod = 5;
constexpr int32_t kOne = 4096;  // 4.12
constexpr int32_t kPopScale = 2 * kOne;
constexpr int32_t kLeavingScale = 3686;  // 0.9
// From 3686, seven steps lead to 823 and the eighth to 414, which is under kGoneScale (416) and so
// becomes 0. A star popping in from 8192 needs eleven steps to reach 4096, the last one clamped.
constexpr int32_t kScaleStep = 409;      // 0.1
// A star shrinking away below this is gone.
constexpr int32_t kGoneScale = 26 * 16;
constexpr float kHalfAlpha = 0.5f;

// The settings word's HUD-bars bit (bit 7 of its byte 14).
constexpr uint32_t kHudBarsSetting = 1u << 23;
// The player ped's flag-word bit that keeps the armour bar up at armour 0.
constexpr uint64_t kPedFlagArmourBar = 1u << 1;

constexpr int32_t kBarMaximum = 128;
constexpr int32_t kBarLength = 48;
constexpr int32_t kBarHeight = 8;
constexpr int32_t kBarFramePaletteRow = 5;
constexpr int32_t kBarFillPaletteRow = 6;
constexpr int32_t kBarX = 894;
constexpr int32_t kHealthBarY = 8;
constexpr int32_t kArmourBarY = 20;
constexpr int32_t kHealthColour = 15;
constexpr int32_t kArmourColour = 13;
constexpr int32_t kMarkerX = 892;
constexpr int32_t kMarkerY = 24;

constexpr int32_t kSaveIconX = 512;
constexpr int32_t kSaveIconY = 182;
constexpr int32_t kSaveTextY = 142;
constexpr int32_t kSaveScale = 6144;  // 1.5
constexpr float kSaveTextScale = 1.5f;
// Twelve steps come to 65532, so the icon turns once in about twelve frames.
constexpr uint16_t kSaveTurnPerFrame = 5461;
constexpr int32_t kScreenWidth = 1024;
constexpr uint64_t kCentredWholeText = (uint64_t{0xFFFF} << 48) | 1;

constexpr int32_t kStarRowRight = 892;
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

struct sOverlay {
    std::array<cSprite*, HudOverlay::kStarCount> stars{};
    Gui::cHudBar* healthBar = nullptr;
    Gui::cHudBar* armourBar = nullptr;
    cSprite* armourMarker = nullptr;
    // The star count that the scales were last set up for, not the number of visible sprites.
    // UpdateStars starts an animation when the level differs from it, so writing another number
    // here makes stars pop in again.
    uint32_t shownStars = 0;
    uint32_t lockMode = 0;
    cSprite* saveIcon = nullptr;
    cSprite* saveText = nullptr;
    // Set while health is low, so that UpdateBars ends the blinking once on recovery and leaves
    // alone a blink that SetHealthBarMode starts later.
    uint8_t lowHealth = 0;
    // Set when Update hides the HUD; the next UpdateBars with health above the low limit clears it
    // and stops the health bar's blinking.
    uint8_t hiddenLatch = 0;
    uint8_t starsAnimating = 0;
    Gui::cTakedownHud* takedown = nullptr;
    // The star count last passed to GameStats, takedown star included.
    uint32_t reportedLevel = 0;
    // The stars' own scales (4.12), kept finer than the sprites' 8.8.
    std::array<int32_t, HudOverlay::kStarCount> starScales{};
    // What the last SetVisible asked for.
    uint8_t shown = 1;
};

sOverlay gOverlay;
// The value for a 4:3 screen, where the margin is 0: 892 - 1024 / 8 = 764. Init works it out again
// for the real screen.
float gStarRowX = 764.0f;

// The margin on either side of the 1024 units in the middle of the virtual
// screen, which is 768 units high.
int32_t ScreenMargin() {
    // At least 1, so a screen height of 0 can't divide by zero. A 1920 by 1080 screen is 1365
    // units wide, which gives a margin of 170; a screen narrower than 4:3 gives a negative one.
    const int32_t height = std::max<int32_t>(static_cast<int32_t>(GetScreenHeight()), 1);
    const int32_t width = static_cast<int32_t>(GetScreenWidth()) * kDesignHeight / height;
    return (width - kDesignWidth) / 2;
}

float ComputeStarRowX() {
    const auto m = static_cast<float>(ScreenMargin());
    // The row starts an eighth of the virtual width to the left of the right-hand edge at 892 + m.
    // With a margin of 170 that is 1062 - 170.5 = 891.5, which StarX cuts to 891.
    return (static_cast<float>(kStarRowRight) + m) - (2.0f * m + static_cast<float>(kDesignWidth)) / 8.0f;
}

int32_t StarX(int32_t i) { return static_cast<int32_t>(gStarRowX) + HudOverlay::kStarPitch * i; }

// May return null, which callers store as it is. The sprite belongs to the caller and goes back
// through DestroySprite.
cSprite* MakeSprite(int32_t frame, int32_t x, int32_t y, int32_t paletteRow) {
    cSprite* sprite = SpriteManager().CreateSprite(TaskBar().GetSharedSpriteFrame(frame), nullptr, nullptr,
                                                   nullptr, x, y, kDrawType, paletteRow, nullptr, nullptr);
    if (sprite != nullptr) sprite->anchorFlags = kProjectionFlags;
    return sprite;
}

constexpr uint8_t kSpriteBlinkOn = 0x80;
bool IsBlinking(const cSprite* sprite) { return sprite != nullptr && (sprite->blink & kSpriteBlinkOn) != 0; }

// Both states have to be cleared, because IsFirstStarShown counts a blinking star as shown even
// when its visible field is 0.
void HideStar(cSprite* star) {
    if (star == nullptr) return;
    star->SetBlinking(false);
    star->SetVisible(false);
}

void ShowStarSteadily(cSprite* star) {
    if (star == nullptr) return;
    star->SetBlinking(false);
    star->SetVisible(true);
}

// A star that starts blinking joins the phase of one already blinking.
void BlinkStar(int32_t index, std::initializer_list<int32_t> others) {
    cSprite* star = gOverlay.stars[static_cast<size_t>(index)];
    // A star that already blinks is left alone; restarting it every frame would upset its phase.
    if (star == nullptr || IsBlinking(star)) return;
    for (int32_t other : others) {
        const cSprite* source = gOverlay.stars[static_cast<size_t>(other)];
        // The lists passed in may name the star itself, so it is skipped here.
        if (other != index && IsBlinking(source)) {
            star->CopyBlinkState(*source);
            return;
        }
    }
    star->SetVisible(true);
    star->SetBlinkPeriod(kStarBlinkPeriod);
    star->SetBlinking(true);
}

// The scale is stored even when the sprite is missing, so AnimateStars still runs to its end.
void SetStarScale(int32_t i, int32_t scale) {
    gOverlay.starScales[static_cast<size_t>(i)] = scale;
    if (cSprite* star = gOverlay.stars[static_cast<size_t>(i)]) star->SetScaleXY(scale, scale);
}

// Modes 0 to 2 hide, show and blink a bar; any other value, a negative one
// from a script too, leaves the bar as it is.
bool IsKnownBarMode(int32_t mode) { return mode >= 0 && mode <= 2; }

bool HasExtendedArmour(const cPlayer* player) {
    return player != nullptr && player->HasFlag(cPlayer::kFlagArmourBonus);
}

// Takes the pointer by reference and clears it, so a second release finds null. The sprite manager
// is called with null too, as in the Shutdown at the start of the first Init.
void DestroySprite(cSprite*& sprite, bool ownsSource) {
    SpriteManager().DestroySprite(sprite, ownsSource);
    sprite = nullptr;
}

}  // namespace

void HudOverlay::Init() {
    // The sprite pool lasts as long as the process: the sprites of an
    // earlier start in it go back before new ones are made.
    Shutdown();
    gStarRowX = ComputeStarRowX();
    gOverlay.shownStars = 0;
    for (int32_t i = 0; i < kStarCount; ++i) {
        gOverlay.stars[static_cast<size_t>(i)] = MakeSprite(kStarFrame, StarX(i), kStarY, kStarPaletteRow);
        gOverlay.starScales[static_cast<size_t>(i)] = kOne;
    }
    CreateProcesses();
    gOverlay.armourMarker = MakeSprite(kArmourMarkerFrame, kMarkerX, kMarkerY, kSpriteStyleNormal);
}

// The pointers are released before the state is overwritten, or they would be lost. The reset also
// puts the lock mode, the reported level and the shown flag back to their defaults.
void HudOverlay::Shutdown() {
    DestroyProcesses();
    for (cSprite*& star : gOverlay.stars) DestroySprite(star, false);
    DestroySprite(gOverlay.armourMarker, false);
    RemoveSaveIndicator();
    gOverlay = sOverlay{};
}

// Can be called again at any time: the old processes are deleted first, so none is left without an
// owner. The bars' operator new is noexcept, so a failed allocation gives a null pointer here
// instead of an exception.
void HudOverlay::CreateProcesses() {
    DestroyProcesses();
    gOverlay.healthBar = new Gui::cHudBar(kHealthColour, 0, kBarX, kHealthBarY, kBarMaximum, -1, kBarLength,
                                          kBarHeight, nullptr, kBarFramePaletteRow, kBarFillPaletteRow);
    gOverlay.armourBar = new Gui::cHudBar(kArmourColour, 0, kBarX, kArmourBarY, kBarMaximum, -1, kBarLength,
                                          kBarHeight, nullptr, kBarFramePaletteRow, kBarFillPaletteRow);
    gOverlay.takedown = new Gui::cTakedownHud;
    if (gOverlay.takedown != nullptr) {
        gOverlay.takedown->CreateSprites();
        gOverlay.takedown->HideAll();
    }
}

void HudOverlay::DestroyProcesses() {
    delete gOverlay.healthBar;
    delete gOverlay.armourBar;
    delete gOverlay.takedown;
    gOverlay.healthBar = nullptr;
    gOverlay.armourBar = nullptr;
    gOverlay.takedown = nullptr;
}

// Unlike StopStars, this also resets the takedown display. Update uses StopStars when it hides the
// HUD, so takedowns in progress are kept.
void HudOverlay::HideStars() {
    StopStars();
    if (gOverlay.takedown != nullptr) gOverlay.takedown->Reset();
}

void HudOverlay::StopStars() {
    gOverlay.starsAnimating = 0;
    for (cSprite* star : gOverlay.stars) HideStar(star);
}

void HudOverlay::RemoveSaveIndicator() {
    DestroySprite(gOverlay.saveIcon, false);
    // The sprite owns its source only when that is a text block; the flag is read before the
    // pointer is cleared.
    DestroySprite(gOverlay.saveText,
                  gOverlay.saveText != nullptr && gOverlay.saveText->sourceKind == kSpriteSourceTextBlock);
}

// Does only the removal, so a save that ends during a pause still takes its indicator away. The
// icon does not turn here.
void HudOverlay::UpdatePaused() {
    if (!SaveGameMgr().IsIndicatorOn()) RemoveSaveIndicator();
}

void HudOverlay::Update(cPlayer* player) {
    if (gOverlay.saveIcon != nullptr) {
        // The cast to 16 bits wraps the angle round at a full turn.
        gOverlay.saveIcon->SetRotation(static_cast<uint16_t>(gOverlay.saveIcon->rotation + kSaveTurnPerFrame));
    }
    if (!SaveGameMgr().IsIndicatorOn()) RemoveSaveIndicator();
    // Without a player there is nothing to show the stars and bars for.
    if (player == nullptr) return;
    // With the HUD-bars setting off the overlay's bars stay hidden, also
    // when every HUD bar is shown at once.
    for (Gui::cHudBar* bar : {gOverlay.healthBar, gOverlay.armourBar}) {
        // The override acts at the bar's next SetVisible, so it is set before the code below shows
        // or hides anything.
        if (bar != nullptr) bar->SetHiddenOverride(!AreBarsEnabled());
    }

    const uint32_t mode = gOverlay.lockMode;
    // Mode 1 and modes above 5 keep the HUD up while input is locked. The other two reasons to
    // hide, a tutorial letterbox and the hiding app, apply in every mode.
    const bool lockHides = mode == 0 || (mode >= 2 && mode <= 5);
    const cPlayerCamManager& camera = player->CamManager();
    const bool letterboxUp = camera.GetLetterboxAmount() > 0.0f && camera.GetLetterboxDirection() >= 0;
    const Gui::cPda& pda = Pda();
    const bool hidden = (player->IsInputLocked() && lockHides) || (pda.TutorialId() >= 4 && letterboxUp) ||
                        pda.GetCurrentAppId() == kHidingApp;

    if (hidden) {
        const uint32_t remembered = gOverlay.shownStars;
        // With the count at 0, all stars of the current level pop in again once the HUD returns.
        gOverlay.shownStars = 0;
        gOverlay.hiddenLatch = 1;
        for (Gui::cHudBar* bar : {gOverlay.healthBar, gOverlay.armourBar}) {
            if (bar == nullptr) continue;
            bar->SetVisible(false);
            bar->SetBlinking(false);
        }
        ShowArmourMarker(false);
        // These modes keep the stars on screen at the lowered position while the bars stay hidden.
        // The remembered count is put back first, or UpdateStars would see a new level every frame
        // and restart the pop.
        if (mode == 2 || mode == 4) {
            gOverlay.shownStars = remembered;
            UpdateStars(*player);
            PlaceStars(kLoweredStarY);
        } else {
            StopStars();
        }
    } else {
        UpdateStars(*player);
        UpdateBars(*player);
        PlaceStars(kStarY);
    }

    if (gOverlay.takedown != nullptr) {
        gOverlay.takedown->Update(player);
        // Has to follow the star updates above, since IsFirstStarShown reads what they have just
        // set.
        gOverlay.takedown->SetSlotsVisible(IsFirstStarShown());
    }
}

void HudOverlay::UpdateBars(const cPlayer& player) {
    const bool barsOn = AreBarsEnabled();
    if (Gui::cHudBar* health = gOverlay.healthBar) {
        const int32_t value = player.GetHealth();
        // Deferred, so the bar moves towards the value instead of jumping to it.
        health->SetValue(value, true);
        if (value <= kLowHealth) {
            // A hidden bar does not start to blink, and one that already blinks is not restarted.
            // A bar that is hidden and not blinking stays so in this method; showing it again
            // takes SetVisible or a bar mode.
            if (barsOn && health->IsVisible() && !health->IsBlinking()) {
                health->SetVisible(true);
                health->SetBlinking(true);
            }
            gOverlay.lowHealth = 1;
        } else if (gOverlay.lowHealth != 0 || gOverlay.hiddenLatch != 0) {
            if (barsOn && health->IsBlinking()) health->SetVisible(true);
            health->SetBlinking(false);
            gOverlay.lowHealth = 0;
            gOverlay.hiddenLatch = 0;
        }
    }
    if (Gui::cHudBar* armour = gOverlay.armourBar) {
        const int32_t value = player.GetArmour();
        // Armour 0 hides bar and marker on every call, whatever was asked for before.
        if (value == 0) {
            armour->SetVisible(false);
            ShowArmourMarker(false);
        } else if (barsOn) {
            if (!armour->IsVisible() && armour->IsBlinking()) armour->SetVisible(true);
            // The marker follows the bar, and only a player with the armour bonus gets it.
            if (HasExtendedArmour(&player)) ShowArmourMarker(armour->IsVisible());
        }
        armour->SetValue(value, true);
    }
}

// Sets frame, alpha and blinking of each star from the wanted state, reports a changed count, then
// runs the scale animation. The raw level decides how many stars there are, while the effective
// count, with the takedown star added, decides which of them are drawn at full strength.
void HudOverlay::UpdateStars(const cPlayer& player) {
    const cWanted& wanted = player.Wanted();
    const Gui::cTakedownHud* takedown = gOverlay.takedown;
    const int32_t level = wanted.GetRawLevel();
    const int32_t t = takedown != nullptr && takedown->AddsStar() ? 1 : 0;
    const int32_t effective = wanted.GetShownStars() + t;
    const bool firstSlotFlashing = takedown != nullptr && takedown->IsFirstSlotFlashing();
    const bool suspended = wanted.State() == cWanted::kStateSuspended;
    const bool flash = wanted.IsFlashing();
    // The suspended look is dropped while the takedown display adds a star.
    const int32_t frameIndex = suspended && t == 0 ? kSuspendedStarFrame : kStarFrame;
    const sSpriteFrame* frame = TaskBar().GetSharedSpriteFrame(frameIndex);

    if (cSprite* first = gOverlay.stars[0]) {
        first->SetFrame(frame);
        first->SetAlpha(1.0f);
        // The first star is handled apart because it is never dimmed. The second condition is the
        // same as i == effective - 1 in the loop below.
        if (level == 0 || (effective == 1 && firstSlotFlashing)) {
            HideStar(first);
        } else if (!flash) {
            ShowStarSteadily(first);
        } else {
            BlinkStar(0, {1, 2, 3, 4, 5});
        }
    }
    for (int32_t i = 1; i < kStarCount; ++i) {
        cSprite* star = gOverlay.stars[static_cast<size_t>(i)];
        if (star == nullptr) continue;
        star->SetFrame(frame);
        // With level 3 and an effective count of 2, star 2 is drawn at half alpha. The suspended
        // frame is always drawn in full.
        star->SetAlpha(frameIndex == kStarFrame && i >= effective ? kHalfAlpha : 1.0f);
        // While the first takedown slot flashes, the last effective star is hidden: with a count
        // of 3 that is star 2.
        if (i >= level || (firstSlotFlashing && i == effective - 1)) {
            HideStar(star);
        } else if (!flash) {
            ShowStarSteadily(star);
        } else {
            BlinkStar(i, {0, 1, 2, 3, 4, 5});
        }
    }

    // A change is held back while the stars flash, so only the settled count is reported. A drop
    // to 0 is reported at once.
    if (!flash || effective == 0) {
        const auto reported = static_cast<int32_t>(gOverlay.reportedLevel);
        if (effective != reported) {
            GameStats().OnWantedLevelChanged(effective, reported);
            gOverlay.reportedLevel = static_cast<uint32_t>(effective);
        }
    }

    // Runs before the level check, so stars that start an animation below keep their first scale
    // for a frame before shrinking.
    if (gOverlay.starsAnimating != 0) AnimateStars();

    const auto shown = static_cast<uint32_t>(std::max(level, 0));
    if (shown != gOverlay.shownStars) {
        gOverlay.starsAnimating = 1;
        const auto old = static_cast<int32_t>(gOverlay.shownStars);
        const int32_t upTo = std::min(level, kStarCount);
        // Going from 2 stars to 4 leaves stars 0 and 1 at normal size and starts stars 2 and 3 at
        // double size.
        for (int32_t i = 0; i < upTo; ++i) SetStarScale(i, i >= old ? kPopScale : kOne);
        if (level <= kStarCount - 1) {
            for (int32_t i = std::max(level, 0); i < kStarCount; ++i) {
                // A star already at scale 0 stays there; otherwise each level change would bring
                // it back to 0.9.
                if (gOverlay.starScales[static_cast<size_t>(i)] != 0) SetStarScale(i, kLeavingScale);
            }
        }
        gOverlay.shownStars = shown;
    }
}

// Moves every scale one step towards its end, 4096 for arriving stars and 0 for leaving ones. The
// animation flag drops on the first call that finds nothing left to move.
void HudOverlay::AnimateStars() {
    bool changed = false;
    for (int32_t i = 0; i < kStarCount; ++i) {
        const int32_t scale = gOverlay.starScales[static_cast<size_t>(i)];
        if (scale > kOne) {
            SetStarScale(i, std::max(scale - kScaleStep, kOne));
            changed = true;
        } else if (scale < kOne && scale != 0) {
            const int32_t next = scale - kScaleStep;
            SetStarScale(i, next < kGoneScale ? 0 : next);
            changed = true;
        }
    }
    gOverlay.starsAnimating = changed ? 1 : 0;
}

void HudOverlay::PlaceStars(int32_t y) {
    for (int32_t i = 0; i < kStarCount; ++i) {
        cSprite* star = gOverlay.stars[static_cast<size_t>(i)];
        // Positions are compared first, so SetPosition is called only for a star that has to move.
        if (star != nullptr && (star->x != StarX(i) || star->y != y)) star->SetPosition(StarX(i), y);
    }
}

void HudOverlay::ShowArmourMarker(bool on) {
    if (gOverlay.armourMarker != nullptr) gOverlay.armourMarker->SetVisible(on);
}

void HudOverlay::SetVisible(bool on) {
    gOverlay.shown = on ? 1 : 0;
    // Takes the place of a real count, so that the next UpdateStars sets the scales up afresh.
    gOverlay.shownStars = kRebuildStars;
    for (cSprite* star : gOverlay.stars) HideStar(star);
    const bool barsOn = AreBarsEnabled();
    const cPlayer* player = PlayerTable().Current();
    if (Gui::cHudBar* armour = gOverlay.armourBar) {
        bool keepHidden = !on;
        if (on) {
            const bool noArmour = player == nullptr || player->GetArmour() == 0;
            const bool flagClear = player == nullptr || (player->PedFlags() & kPedFlagArmourBar) == 0;
            const cEntity* vehicle = player != nullptr ? player->GetVehicle() : nullptr;
            const bool inBoat = vehicle != nullptr && IsBoatTypeId(vehicle->GetTypeId());
            // With armour 0 the bar is still shown if the ped flag is set and the player is not in
            // a boat. Without a player both tests count as true, so it stays hidden.
            keepHidden = noArmour && (flagClear || inBoat);
        }
        if (keepHidden) {
            armour->SetVisible(false);
            ShowArmourMarker(false);
        } else if (barsOn) {
            armour->SetVisible(true);
            if (HasExtendedArmour(player)) ShowArmourMarker(true);
        }
    }
    if (Gui::cHudBar* health = gOverlay.healthBar) health->SetVisible(on && barsOn);
}

void HudOverlay::SetHealthBarMode(int32_t mode) {
    // As for the armour bar, the setting comes first: with it off every
    // mode, also one above 2, hides the bar.
    if (!AreBarsEnabled()) mode = 0;
    if (!IsKnownBarMode(mode)) return;
    Gui::cHudBar* health = gOverlay.healthBar;
    if (health == nullptr) return;
    health->SetVisible(mode != 0);
    health->SetBlinking(mode == 2);
}

void HudOverlay::SetArmourBarMode(int32_t mode) {
    if (!AreBarsEnabled()) mode = 0;
    Gui::cHudBar* armour = gOverlay.armourBar;
    if (IsKnownBarMode(mode) && armour != nullptr) {
        armour->SetVisible(mode != 0);
        armour->SetBlinking(mode == 2);
    }
    // Reached for unknown modes too: -1 leaves the bar alone but still sets the marker by the
    // player's armour bonus.
    if (mode == 0) {
        ShowArmourMarker(false);
        return;
    }
    ShowArmourMarker(HasExtendedArmour(PlayerTable().Current()));
}

void HudOverlay::SetLockMode(uint32_t mode) {
    gOverlay.lockMode = mode;
    // These two modes also bring up the takedown display; no mode takes it down here.
    if ((mode == 3 || mode == 4) && gOverlay.takedown != nullptr) gOverlay.takedown->SetShown(true);
}

uint32_t HudOverlay::LockMode() { return gOverlay.lockMode; }

bool HudOverlay::IsFirstStarShown() {
    const cSprite* first = gOverlay.stars[0];
    // A blinking star counts as shown in its dark phase too, so the takedown slots don't flicker
    // along with it.
    return first != nullptr && (first->visible != 0 || IsBlinking(first));
}

// Tells what the last SetVisible asked for; Update may be hiding the HUD all the same.
bool HudOverlay::IsVisible() { return gOverlay.shown != 0; }

// Makes only the parts that don't exist yet, so repeated calls are harmless and a text that could
// not be made is tried again. Update and UpdatePaused remove both parts as soon as the save
// manager's indicator is off.
void HudOverlay::ShowSaveIndicator() {
    if (gOverlay.saveIcon == nullptr) {
        gOverlay.saveIcon = MakeSprite(kSaveIconFrame, kSaveIconX, kSaveIconY, kSpriteStyleNormal);
        if (cSprite* icon = gOverlay.saveIcon) {
            icon->SetDrawWhenPaused(true);
            icon->SetScaleXY(kSaveScale, kSaveScale);
            // The starting angle comes from the frame counter in sixteenths of a turn: frame 5
            // gives 20480.
            icon->SetRotation(static_cast<uint16_t>((FrameCounter() * 4096u) % 65536u));
        }
    }
    if (gOverlay.saveText == nullptr) {
        if (const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), kSaveText)) {
            // The text scale is shared state, so the old one is put back once the sprite is made.
            const float oldScale = SetTextScale(kSaveTextScale);
            gOverlay.saveText =
                SpriteManager().CreateTextSprite(text, 0, 0, kSaveTextY, kDrawType, kSpriteStyleNormal, kScreenWidth,
                                                 kCentredWholeText, nullptr, nullptr, kProjectionFlags);
            SetTextScale(oldScale);
            if (gOverlay.saveText != nullptr) gOverlay.saveText->SetDrawWhenPaused(true);
        }
    }
}

bool HudOverlay::IsSaveIndicatorShown() { return gOverlay.saveIcon != nullptr || gOverlay.saveText != nullptr; }

void HudOverlay::OnWantedChanged() {
    if (gOverlay.takedown != nullptr) gOverlay.takedown->OnWantedChanged();
}

void HudOverlay::OnPedKilled(cPed* ped) {
    if (gOverlay.takedown != nullptr) gOverlay.takedown->OnPedKilled(ped);
}

void HudOverlay::ResetTakedowns() {
    if (gOverlay.takedown != nullptr) gOverlay.takedown->Reset();
}

// This and the other takedown calls do nothing, or answer false, when there is no takedown
// display.
bool HudOverlay::HasTakedowns() { return gOverlay.takedown != nullptr && gOverlay.takedown->Remaining() != 0; }

bool HudOverlay::TakedownAddsStar() { return gOverlay.takedown != nullptr && gOverlay.takedown->AddsStar(); }

float HudOverlay::StarRowX() { return gStarRowX; }

bool HudOverlay::AreBarsEnabled() {
    // Without save data the setting counts as off, and the settings word is not read.
    return GetSaveCodeData() != nullptr && (SavedSettingsWord() & kHudBarsSetting) != 0;
}

// The index is not checked and must lie in 0 to kStarCount - 1; the same holds for StarScale. The
// overlay keeps ownership of the sprite, and the pointer is good only until Shutdown or the next
// Init.
const cSprite* HudOverlay::Star(int32_t i) { return gOverlay.stars[static_cast<size_t>(i)]; }

int32_t HudOverlay::StarScale(int32_t i) { return gOverlay.starScales[static_cast<size_t>(i)]; }

uint32_t HudOverlay::ShownStars() { return gOverlay.shownStars; }

bool HudOverlay::AreStarsAnimating() { return gOverlay.starsAnimating != 0; }

// Null before Init and after Shutdown. CreateProcesses replaces the bars, so a pointer kept across
// it no longer points to a live bar.
Gui::cHudBar* HudOverlay::HealthBar() { return gOverlay.healthBar; }

Gui::cHudBar* HudOverlay::ArmourBar() { return gOverlay.armourBar; }

const cSprite* HudOverlay::ArmourMarker() { return gOverlay.armourMarker; }

Gui::cTakedownHud* HudOverlay::Takedown() { return gOverlay.takedown; }

const cSprite* HudOverlay::SaveIcon() { return gOverlay.saveIcon; }

uint32_t HudOverlay::ReportedLevel() { return gOverlay.reportedLevel; }
