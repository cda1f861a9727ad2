/*
 * Combines on-screen controls, raw pad bits and the player's situation into one word of pad bits
 * per frame, plus the turning angle and speed of the scope. A per-frame update refreshes the
 * controls, picks the mode, gathers the word from their flags and passes it through the aim, pedal
 * and stick steps before storing it. Modes decide which controls are built, and building happens
 * on entering a mode rather than each frame. The state sits in one shared record that the
 * functions here read and change. Initialisation loads the button layout and has to run before the
 * first update.
 */
#include "gui/controls/TouchLayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/MissionState.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/ProjectilePreview.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/PlatformInput.h"
#include "gui/controls/TouchAim.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/ScrollMomentum.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PedHandle.h"

namespace {

// ----- actions the layer gives or reads -----
constexpr int32_t kActionPush = 0;
constexpr int32_t kActionControl2OnFoot = 1;
constexpr int32_t kActionVehicleButton = 3;
constexpr int32_t kActionFire = 4;
constexpr int32_t kActionStickDoubleTap = 8;
constexpr int32_t kActionZoom = 13;
constexpr int32_t kActionLeftButton = 14;
constexpr int32_t kActionControl1OnFoot = 18;
constexpr int32_t kActionLeft = 20;
constexpr int32_t kActionRight = 21;
constexpr int32_t kActionUp = 22;
constexpr int32_t kActionDown = 23;
constexpr int32_t kActionBrake = 26;
constexpr int32_t kActionAccelerate = 27;
constexpr int32_t kActionBrakeInstead = 28;
constexpr int32_t kActionScriptButton = 36;
// Shares its number with the script button: UpdatePauseButton reads it from the raw pad, while
// Update adds it to the output when the script button is released.
constexpr int32_t kActionPauseTwinStick = 36;
constexpr int32_t kActionPauseA = 37;
constexpr int32_t kActionPauseB = 38;
// A script layout's four directions, by the sign of the drag's x or y.
constexpr int32_t kActionScriptYMinus = 38;
constexpr int32_t kActionScriptYPlus = 39;
constexpr int32_t kActionScriptXMinus = 40;
constexpr int32_t kActionScriptXPlus = 41;
constexpr int32_t kActionAccept = 42;
constexpr int32_t kActionBack = 43;

// ----- frames of the always-loaded set -----
constexpr int32_t kIconFrame = 7;
constexpr int32_t kIconOffset = -30;
constexpr int32_t kStickFrame = 31;
constexpr int32_t kKnobFrame = 30;
constexpr int32_t kFootAction1Frame = 32;
constexpr int32_t kFootAction2Frame = 79;
constexpr int32_t kVehicleAction1Frame = 6;
constexpr int32_t kVehicleAction2Frame = 3;
constexpr int32_t kLeftButtonFrame = 81;
constexpr int32_t kRightButtonFrame = 115;
constexpr int32_t kVehicleButtonFrame = 80;
constexpr int32_t kButtonFrame = 119;
constexpr int32_t kPauseIconFrame = 104;
constexpr int32_t kPauseIconX = -17;
constexpr int32_t kPauseIconY = -11;
constexpr int32_t kZoomOffFrame = 127;
constexpr int32_t kZoomOnFrame = 128;
constexpr int32_t kScriptAction2Frame = 93;

// ----- weapons, vehicles and the HUD -----
constexpr int32_t kSniperRifle = 18;
constexpr int32_t kVehicleBomb = 25;
constexpr int32_t kNoWeaponKind = 0;
// UpdateIcons gives models A, B and C the weapon button states 0, 1 and 2; model D takes the
// remaining state, 4.
constexpr int32_t kSpecialModelA = 7;
constexpr int32_t kSpecialModelB = 6;
constexpr int32_t kSpecialModelC = 37;
constexpr int32_t kSpecialModelD = 38;
constexpr int32_t kHiddenControlsMission = 969;
constexpr int32_t kHudAppId = 16;
constexpr int32_t kUnlimitedText = 260;

// Weapon button states.
constexpr int16_t kButtonStateNormal = 3;

// ----- the stick -----
constexpr int32_t kStickZoneY = 256;
constexpr int32_t kStickZoneRight = 512;
constexpr int32_t kStickZoneHeight = 512;
constexpr float kStickEdgeFactor = 0.94f;
constexpr int32_t kFootDeadRadius = 10;
constexpr int32_t kVehicleDeadRadius = 20;
// One more than 69 x 69 = 4761, so a push is full just past the distance kKnobReach allows the
// knob.
constexpr int64_t kFullPushSquared = 4762;
constexpr int32_t kKnobReach = 69;
// An eighth of the 65536 steps of a full turn.
constexpr int32_t kEighth = 8192;

// ----- the scope, the script layout and the hint -----
constexpr uint32_t kScopePeriod = 3;
constexpr int32_t kScriptSwipe = 820;
constexpr int32_t kScriptAction2X = 964;
constexpr int32_t kScriptFireX = 60;
constexpr int32_t kScriptButtonsY = 704;
// A fraction of full deflection; against 4.12 stick values it becomes 614.
constexpr float kStickDeadZone = 0.15f;
constexpr float kBrakeTrigger = 0.88f;
constexpr const char* kHintPicture = "Additional.png";
constexpr int32_t kHintLeft = 362;
constexpr int32_t kHintRight = 662;
constexpr int32_t kHintBottom = 100;
constexpr int32_t kHintBands = 6;
// The hint goes under every screen of the PDA, which draws over the world
// after it: the PDA's first sprite layer drawn.
constexpr int32_t kHintLayer = 6;

// Fifteen characters and the terminator; longer text is cut.
constexpr size_t kAmmoTextSize = 16;

// The claim id of control i: non-zero, so that a touch's claimant tells the
// control that claimed it first.
uint32_t ClaimantOf(int32_t control) { return static_cast<uint32_t>(control) + 1; }

// What the layer remembers between frames. Most helpers below reach it through Layer() instead of
// taking parameters, so calling one can change what a later step of the same frame sees.
struct sLayer {
    int32_t mode = TouchControlLayer::kOff;
    std::array<sTouchControl, TouchControlLayer::kControlCount> controls;
    cSprite* knob = nullptr;
    cSprite* ammoText = nullptr;
    uint32_t outputBits = 0;
    // -1 stands for a scope that is not turning, or for a mode without a scope.
    int16_t outputAngle = -1;
    int16_t weaponButtonState = kButtonStateNormal;
    // -2 means that no count is known, apart from -1, which UpdateAmmoText treats as unlimited.
    int32_t ammoCount = -2;
    // Set while the layer is off. The first working frame then picks a mode and cancels the
    // touches before it clears this.
    uint8_t offLatch = 1;
    uint8_t scriptButton = 0;
    int32_t scriptSubMode = -1;
    cSprite* targetMarker = nullptr;
    // The controller hint.
    cSpriteFrames hintFrames;
    cSprite* hint = nullptr;
    double hintStart = 0.0;
    double hintDuration = 0.0;
    float hintAlpha = 0.0f;
    cTouchAim aim;
    uint8_t specialVehicle = 0;
    // The scope.
    ScrollMomentum momentum{kScopePeriod};
    int32_t previousX = 0;
    int32_t previousY = 0;
    int32_t lastStepX = 0;
    int32_t lastStepY = 0;
    uint8_t scopeDrag = 0;
    int32_t aimSpeed = 0;
    uint8_t zoom = 0;
    cButtonConfig layout;

    // Filled by OR from outside and cleared only on request, so bits stay held until
    // ClearRawPadBits is called.
    uint32_t rawPadBits = 0;
    // While set, the brake bit from the touch pedals is withheld until the brake is let go.
    uint8_t brakeLatch = 0;
    uint8_t pauseLatch = 0;
    int32_t controllerType = 0;
    // The picture last given to the fire control; -1 makes UpdateIcons build it again.
    int32_t shownFireFrame = -1;
    int32_t shownItemFrame = -1;
    // Centre of the stick in virtual units, chosen by PlaceStick when a thumb lands and read by
    // UpdateStick for the push.
    int32_t stickX = 0;
    int32_t stickY = 0;
    int32_t zoneX = 0;
    int32_t zoneW = 0;
    // The text now on show, kept to tell whether a new sprite is needed.
    std::array<char, kAmmoTextSize> ammoString{};
    TouchControlLayer::tFrameSource frameSource = nullptr;
};

// Made once and never destroyed: its pictures belong to the sprite manager,
// which may be gone by the time the program's statics are.
sLayer& Layer() {
    static sLayer* const layer = new sLayer;
    return *layer;
}

// There is no range check here; indexes that come from outside are checked or clamped by the
// public functions first.
sTouchControl& ControlAt(int32_t index) { return Layer().controls[static_cast<size_t>(index)]; }

// Null for a negative number, which leaves a control without a picture. A frame source, if set,
// stands in for the task bar's shared set.
const sSpriteFrame* Frame(int32_t n) {
    if (n < 0) return nullptr;
    if (Layer().frameSource != nullptr) return Layer().frameSource(n);
    return TaskBar().GetSharedSpriteFrame(n);
}

cPlayer* CurrentPlayer() { return PlayerTable().Current(); }

cVehicle* PlayerVehicle(const cPlayer* player) {
    return player != nullptr ? static_cast<cVehicle*>(player->GetVehicle()) : nullptr;
}

const cPadControlMap& ControlMap() {
    // Without a player the first main pad's map is used, so actions still resolve then.
    if (const cPlayer* player = CurrentPlayer()) return PadOf(*player).ControlMap();
    return cMainPad::Get(0)->ControlMap();
}

// The pad bits of an action; none for one no button gives.
uint32_t Action(int32_t action) {
    const uint16_t mask = ControlMap().Mask(action);
    // Zero for an unassigned action: adding it to a word changes nothing and testing for it is
    // false.
    return mask == cPadControlMap::kUnassigned ? 0u : mask;
}

// Looks at the physical pad only; touches and the output word play no part.
bool RawHolds(int32_t action) { return (Layer().rawPadBits & Action(action)) != 0; }

// The HUD's mode is the PDA's HUD element mode: 1 paramedic, 2 sonar ping,
// 3 dragon dance, 0 otherwise.
int32_t HudMode() { return Pda().HudElementMode(); }

// The app itself has to exist as well: the id alone is not enough for the HUD calls that follow.
bool IsHudCurrent() { return Pda().GetCurrentAppId() == kHudAppId && Pda().GetCurrentApp() != nullptr; }

int32_t HudElementKind() {
    const Gui::cHudAdditionalElement* element = Gui::CurrentHudElement();
    return element != nullptr ? element->Kind() : -1;
}

bool ControllerInUse() { return GetGameControllerState().inUse != 0; }

uint32_t SettingsWord() {
    const uint8_t* code = GetSaveCodeData() + (savegame::kSettings - kSaveCodeOffset);
    // Put together byte by byte, lowest first, so neither alignment nor the machine's byte order
    // matters. Bytes 0, 0, 0, 8 give 0x08000000, which is bit 27.
    return static_cast<uint32_t>(code[0]) | (static_cast<uint32_t>(code[1]) << 8) |
           (static_cast<uint32_t>(code[2]) << 16) | (static_cast<uint32_t>(code[3]) << 24);
}

// In a vehicle this option replaces the stick with the left and right buttons; see BuildControls.
bool OptionBit27() { return (SettingsWord() & (1u << 27)) != 0; }

int32_t OpacitySetting() {
    const uint8_t* code = GetSaveCodeData() + (savegame::kTouchStep - kSaveCodeOffset);
    // Not range checked here: sTouchControl::Update ignores a value outside 0-5 and keeps its idle
    // alpha.
    return static_cast<int32_t>(static_cast<uint32_t>(code[0]) | (static_cast<uint32_t>(code[1]) << 8) |
                                (static_cast<uint32_t>(code[2]) << 16) | (static_cast<uint32_t>(code[3]) << 24));
}

cWeapon* MainWeapon(const cPlayer* player) {
    return player != nullptr ? player->GetWeaponInventory().GetGroupWeapon(cWeaponInventory::kMainGroup) : nullptr;
}

cWeapon* SecondWeapon(const cPlayer* player) {
    return player != nullptr ? player->GetWeaponInventory().GetGroupWeapon(cWeaponInventory::kExtraGroup) : nullptr;
}

// No weapon counts as kind 0, so callers can compare kinds without a null test.
int32_t KindOf(const cWeapon* weapon) { return weapon != nullptr ? weapon->GetWeaponType() : kNoWeaponKind; }

bool IsSpecialModel(int32_t model) {
    return model == kSpecialModelA || model == kSpecialModelB || model == kSpecialModelC || model == kSpecialModelD;
}

// The player is busy: it runs a PDA app of its own (the tasks of kinds
// 41-43 are the app tasks) or its controls are blocked.
bool IsPlayerBusy(const cPlayer* player) {
    return player != nullptr && (player->IsInMiniGameTask() || player->IsControlBlocked());
}

// The vehicle's state for the accelerate-and-brake interplay: vehicles keep
// none yet, so every vehicle counts as slow enough and its speed decides.
int32_t VehicleDriveState(const cVehicle& /*vehicle*/) { return 0; }

// ownsSource is true just for the ammo text; the pictures draw from frames that are shared or kept
// elsewhere.
void FreeSprite(cSprite*& sprite, bool ownsSource) {
    if (sprite == nullptr) return;
    SpriteManager().DestroySprite(sprite, ownsSource);
    sprite = nullptr;
}

bool InVehicleMode() { return Layer().mode == TouchControlLayer::kInVehicle; }

const sButtonConfigEntry& Entry(int32_t n) { return Layer().layout.Entry(n); }

// Reads the current mode to tell script pictures apart, so the mode has to be set before building.
// It also turns shown on; a control meant to stay hidden is switched off afterwards.
void GiveSprite(int32_t control, int32_t frame, int32_t entry) {
    ControlAt(control).SetSprite(Frame(frame), Entry(entry), Layer().mode == TouchControlLayer::kScriptMode);
}

// The offset is taken from the picture's place, so the picture goes first.
void GiveIcon(int32_t control, int32_t dx, int32_t dy, int32_t frame) {
    ControlAt(control).SetIcon(dx, dy, Frame(frame));
}

// Resets press options and the claim tag too; a control built again later needs them set anew.
void EmptyControl(int32_t control) { ControlAt(control).Clear(); }

void RemoveKnob() { FreeSprite(Layer().knob, false); }

void RemoveAmmoText() {
    FreeSprite(Layer().ammoText, true);
    Layer().ammoString[0] = '\0';
}

void BuildPauseControl() {
    GiveSprite(TouchControlLayer::kPauseControl, kButtonFrame, button_entry::kPause);
    GiveIcon(TouchControlLayer::kPauseControl, kPauseIconX, kPauseIconY, kPauseIconFrame);
}

// Moves the existing picture and icon; the radius does not change with the entry.
void PlaceFireAt(int32_t entry) {
    const sButtonConfigEntry& at = Entry(entry);
    ControlAt(TouchControlLayer::kFireControl).MoveTo(at.x, at.y);
}

int32_t FireEntry() { return InVehicleMode() ? button_entry::kVehicleFire : button_entry::kFootFire; }

// ----- ammunition -----

void SetAmmoText(const char* text) {
    sLayer& layer = Layer();
    const cSprite* fire = ControlAt(TouchControlLayer::kFireControl).sprite;
    // The same text under the same button is kept rather than laid out
    // again every frame.
    if (text != nullptr && layer.ammoText != nullptr && fire != nullptr &&
        std::strncmp(text, layer.ammoString.data(), layer.ammoString.size()) == 0 &&
        layer.ammoText->x == fire->x - 512 && layer.ammoText->y == fire->y + 10) {
        return;
    }
    RemoveAmmoText();
    if (text == nullptr || text[0] == '\0') return;
    std::snprintf(layer.ammoString.data(), layer.ammoString.size(), "%s", text);
    // The string is stored by now, but without a sprite the reuse test fails and the next call
    // tries again.
    if (fire == nullptr) return;
    std::array<uint16_t, kAmmoTextSize> wide{};
    // Stops one short of the end, so the last element stays zero and ends the text.
    for (size_t i = 0; i + 1 < wide.size() && layer.ammoString[i] != '\0'; ++i) {
        // Through uint8_t, so that a char above 127 does not become a large 16-bit code by sign
        // extension.
        wide[i] = static_cast<uint8_t>(layer.ammoString[i]);
    }
    // The returned scale is put back right after the layout, so other text is not drawn at 1.5.
    const float scale = SetPhoneTextScale(1.5f);
    constexpr int32_t kBox = 1024;
    layer.ammoText = SpriteManager().CreateTextSprite(wide.data(), 0, fire->x - kBox / 2, fire->y + 10, 1,
                                                      kSpriteStyleNormal, kBox, 1, nullptr, nullptr, 0);
    SetTextScale(scale);
    if (layer.ammoText != nullptr) {
        SpriteManager().MoveToLayer(*layer.ammoText, sTouchControl::kSpriteLayer);
        // A fifth brighter than the button, up to full: a button at 0.5 gives text at 0.6.
        layer.ammoText->SetAlpha(std::min(fire->GetAlpha() * 1.2f, 1.0f));
    }
}

// The main text table's text 260 (unlimited), narrowed.
void SetUnlimitedText() {
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), kUnlimitedText);
    std::array<char, kAmmoTextSize> narrow{};
    for (size_t i = 0; text != nullptr && i + 1 < narrow.size() && text[i] != 0; ++i) {
        // Keeps the low seven bits, which suits plain ASCII text. If the table has no entry the
        // array stays empty and SetAmmoText removes the text.
        narrow[i] = static_cast<char>(text[i] & 0x7F);
    }
    SetAmmoText(narrow.data());
}

// Shows the main weapon's count, the unlimited text or nothing. SetAmmoText does the comparing, so
// calling this each frame does not lay out unchanged text again.
void UpdateAmmoText() {
    sLayer& layer = Layer();
    const cPlayer* player = CurrentPlayer();
    const cWeapon* weapon = MainWeapon(player);
    const cVehicle* vehicle = PlayerVehicle(player);
    // On foot with the vehicle bomb in the second slot, the fire button stands for the bomb, so
    // the main weapon's count is not shown.
    bool none = weapon == nullptr || (vehicle == nullptr && KindOf(SecondWeapon(player)) == kVehicleBomb);
    if (!none && vehicle != nullptr) {
        const int32_t model = vehicle->GetModelIndex(false);
        // Model C is not in this list and keeps its count.
        none = model == kSpecialModelD || model == kSpecialModelB || model == kSpecialModelA ||
               HudElementKind() == Gui::cHudAdditionalElement::kParamedic;
    }
    if (none) {
        RemoveAmmoText();
        return;
    }
    const int32_t type = weapon->GetWeaponType();
    const int32_t count = weapon->GetAmmo();
    const int32_t clip = weapon->GetClipCount();
    const sWeaponInfo& info = GetWeaponInfo(type);
    // -1 is the unlimited count. A weapon whose maximum is 0 as well, one that uses no ammunition,
    // shows nothing.
    if (count != -1) {
        std::array<char, kAmmoTextSize> text{};
        FormatAmmoText(text, count, clip, (info.clipSize & 0xFF) != 0);
        SetAmmoText(text.data());
    } else if (info.maxAmmo > 0) {
        SetUnlimitedText();
    } else {
        RemoveAmmoText();
    }
    layer.ammoCount = count;
}

// The second weapon's counterpart of UpdateAmmoText, used while aiming. It redraws when the count
// differs from the last one shown.
void UpdateTargetAmmoText() {
    sLayer& layer = Layer();
    const cPlayer* player = CurrentPlayer();
    if (HudMode() != 0 || layer.weaponButtonState != kButtonStateNormal) {
        RemoveAmmoText();
        // Forgets the count, so that the next weapon found here is drawn even if it has the same
        // number.
        layer.ammoCount = -2;
        return;
    }
    const cWeapon* weapon = SecondWeapon(player);
    const int32_t count = weapon != nullptr ? weapon->GetAmmo() : -2;
    if (count == layer.ammoCount) return;
    layer.ammoCount = count;
    if (weapon == nullptr) {
        RemoveAmmoText();
    } else if (count > 0) {
        std::array<char, kAmmoTextSize> text{};
        std::snprintf(text.data(), text.size(), "%d", count);
        SetAmmoText(text.data());
    } else if (GetWeaponInfo(weapon->GetWeaponType()).maxAmmo > 0) {
        SetUnlimitedText();
    } else {
        RemoveAmmoText();
    }
}

// ----- building -----

void BuildDriveButtons(bool inVehicle) {
    using L = TouchControlLayer;
    GiveSprite(L::kAction2, inVehicle ? kVehicleAction2Frame : kFootAction2Frame,
               inVehicle ? button_entry::kVehicleAction2 : button_entry::kFootAction2);
    GiveSprite(L::kAction1, inVehicle ? kVehicleAction1Frame : kFootAction1Frame,
               inVehicle ? button_entry::kVehicleAction1 : button_entry::kFootAction1);
    for (const int32_t control : {L::kAction1, L::kAction2}) {
        GiveIcon(control, kIconOffset, kIconOffset, kIconFrame);
        // In a vehicle a finger that slides off keeps the pedal held.
        ControlAt(control).startOrLatest = inVehicle ? 1 : 0;
    }
}

void MoveItemToPlayer(const cPlayer* player) {
    sTouchControl& item = ControlAt(TouchControlLayer::kItemControl);
    // A pressed alpha of 0 marks the unseen area that UpdateIcons makes. A visible item button in
    // a special vehicle has a higher one and stays at its place.
    if (item.sprite == nullptr || item.pressedAlpha != 0.0f || player == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    // If the player's position cannot be projected, the area stays where it last was.
    if (!player->CamManager().WorldToScreen(player->GetPosition(), x, y)) return;
    item.MoveTo(x, y);
}

// Matches the fire and item controls to the weapons and the vehicle. Special vehicles set their
// buttons once and keep them; otherwise weapon and mission are checked on each call and pictures
// are rebuilt only when their frame changes.
void UpdateIcons() {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    sTouchControl& fire = ControlAt(L::kFireControl);
    sTouchControl& item = ControlAt(L::kItemControl);
    fire.startOrLatest = 1;
    const cPlayer* player = CurrentPlayer();
    const cVehicle* vehicle = PlayerVehicle(player);

    if (layer.specialVehicle != 0 && vehicle != nullptr) {
        // Only the first call after the normal state builds the buttons. Without this test
        // SetSprite would drop the control's touch on each frame.
        if (layer.weaponButtonState == kButtonStateNormal) {
            const int32_t element = HudElementKind();
            const int32_t model = vehicle->GetModelIndex(false);
            const auto itemFrame = [&](int32_t frame) {
                ControlAt(L::kItemControl).SetSprite(Frame(frame), Entry(button_entry::kVehicleFire), false);
            };
            // The sonar and paramedic elements are tested before the model, so they win in a
            // vehicle that is also a special model.
            if (HudMode() == 2 && element == Gui::cHudAdditionalElement::kSonarPing) {
                layer.weaponButtonState = 5;
                // The sonar element's own picture comes with the element.
                GiveSprite(L::kFireControl, kButtonFrame, button_entry::kVehicleFire);
                RemoveAmmoText();
            } else if (HudMode() == 1 && element == Gui::cHudAdditionalElement::kParamedic) {
                layer.weaponButtonState = 6;
            } else if (model == kSpecialModelA) {
                layer.weaponButtonState = 0;
                // For models A and B the fire control is emptied and the item control takes its
                // place on the screen.
                EmptyControl(L::kFireControl);
                itemFrame(68);
            } else if (model == kSpecialModelB) {
                layer.weaponButtonState = 1;
                EmptyControl(L::kFireControl);
                itemFrame(52);
            } else if (model == kSpecialModelC) {
                layer.weaponButtonState = 2;
                // Fire and item get the same picture at the same place for model C, and likewise
                // in the last case.
                GiveSprite(L::kFireControl, 43, button_entry::kVehicleFire);
                itemFrame(43);
            } else {
                layer.weaponButtonState = 4;
                GiveSprite(L::kFireControl, 123, button_entry::kVehicleFire);
                itemFrame(123);
            }
            // Makes the weapon icon be built again once the special vehicle is left.
            layer.shownFireFrame = -1;
        }
    } else {
        // Back to normal, which also lets the next special vehicle build its buttons.
        layer.weaponButtonState = kButtonStateNormal;
        // d, e. In a vehicle only the drive-by weapons fire from the button,
        // and one mission plays without it; b. the dragon dance keeps only
        // its own buttons.
        bool fireEmptied = HudMode() == 3;
        if (vehicle != nullptr && player != nullptr) {
            const int32_t kind = Ped(const_cast<cPlayer*>(player)).GetCurrentWeaponType();
            // Kinds 2 and 4 are the ones that keep the button in a vehicle.
            fireEmptied = fireEmptied || (kind != 2 && kind != 4);
        }
        const bool hiddenMission =
            MissionState().ActiveMissionId() == kHiddenControlsMission && IsMissionRunning();
        fireEmptied = fireEmptied || hiddenMission;
        // a. The current weapon's icon on the fire control.
        const bool useSecond = layer.aim.IsAiming() || (player != nullptr && player->TouchFlags().aiming != 0);
        // While aiming, the button shows the second weapon, the one about to be used; otherwise
        // the main one.
        const cWeapon* shown = useSecond ? SecondWeapon(player) : MainWeapon(player);
        if (vehicle == nullptr && KindOf(SecondWeapon(player)) == kVehicleBomb) shown = SecondWeapon(player);
        if (shown != nullptr && !fireEmptied) {
            const int32_t frame = Gui::cHudWeaponSelect::GetWeaponFrame(shown->GetWeaponType(), false);
            // A weapon without an icon leaves the picture as it was.
            if (frame >= 0 && (frame != layer.shownFireFrame || fire.sprite == nullptr) &&
                Frame(frame) != nullptr) {
                GiveSprite(L::kFireControl, frame, FireEntry());
                GiveIcon(L::kFireControl, kIconOffset, kIconOffset, kIconFrame);
                // A new picture starts on the common control layer, so this move is needed after
                // each rebuild.
                if (fire.sprite != nullptr) SpriteManager().MoveToLayer(*fire.sprite, 1);
                // Set again on each rebuild, because an earlier EmptyControl would have reset both
                // options.
                fire.wholeScreenRelease = 1;
                fire.startOrLatest = 1;
                layer.shownFireFrame = frame;
            }
        }
        // b. The dragon dance keeps only its own buttons.
        if (HudMode() == 3) {
            for (const int32_t control : {L::kFireControl, L::kVehicleButton, L::kItemControl, 8, L::kAction2,
                                          L::kAction1}) {
                EmptyControl(control);
            }
            layer.shownFireFrame = -1;
        }
        // c. The item control, an invisible area, while a second weapon is
        // held.
        const cWeapon* second = SecondWeapon(player);
        if (KindOf(second) != kNoWeaponKind) {
            const int32_t frame = Gui::cHudWeaponSelect::GetWeaponFrame(second->GetWeaponType(), false);
            // Compared by frame, so two weapons that share an icon do not cause a rebuild.
            if (frame != layer.shownItemFrame || item.sprite == nullptr) {
                item.SetSprite(Frame(frame), Entry(button_entry::kItem), false);
                // SetSprite has just switched the settings on. Left so, Update would raise the
                // pressed alpha to 1, and MoveItemToPlayer would take the area for a visible
                // button.
                item.settingsAlpha = 0;
                item.idleAlpha = 0.0f;
                item.pressedAlpha = 0.0f;
                if (item.sprite != nullptr) item.sprite->SetAlpha(0.0f);
                item.mustStartOn = 1;
                item.startOrLatest = 1;
                item.wholeScreenRelease = 1;
                item.claimTag = L::kItemClaimTag;
                layer.shownItemFrame = frame;
            }
            item.shown = 1;
        } else {
            // The area stays in place but takes no touches, as a hidden control claims none.
            item.shown = 0;
        }
        // Runs after the icon step, so a picture from an earlier frame goes as soon as the button
        // is not wanted.
        if (fireEmptied && (fire.sprite != nullptr || fire.icon != nullptr)) {
            EmptyControl(L::kFireControl);
            layer.shownFireFrame = -1;
        }
        if (hiddenMission) {
            for (const int32_t control : {L::kAction1, L::kAction2}) EmptyControl(control);
        }
        // f. Hidden while the player is busy.
        const uint8_t show = IsPlayerBusy(player) ? 0 : 1;
        // Written on each call outside special vehicles, so a value set through SetControlEnabled
        // for these three lasts only until then.
        for (const int32_t control : {L::kAction1, L::kAction2, L::kFireControl}) ControlAt(control).shown = show;
    }
    MoveItemToPlayer(player);
}

// ----- the stick -----

void PlaceStick() {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    sTouchControl& stick = ControlAt(L::kStick);
    // The stick goes where the thumb lands: also on the frame its touch
    // came down, which the stick's own update has claimed already.
    if (stick.sprite == nullptr || (stick.touch != nullptr && !stick.IsFirstPressFrame())) return;
    const float r0 = Entry(button_entry::kStick).radius;
    const int32_t half = Gui::HalfExtraWidth();
    // The first slot in use that began inside the zone decides; later ones are ignored.
    for (const sTouchSlot& slot : TouchState().Slots()) {
        if (slot.inUse == 0) continue;
        // The left edge belongs to the zone and the right one does not. With 100 extra units a
        // side it covers x from -100 to 511.
        if (slot.startX < layer.zoneX || slot.startX >= layer.zoneX + layer.zoneW) continue;
        if (slot.startY < kStickZoneY || slot.startY >= kStickZoneY + kStickZoneHeight) continue;
        // Keeps the ring on the screen: with radius 50 and no extra width the centre is at least
        // 47 from the left and 47 above the bottom.
        layer.stickX = std::max<int32_t>(slot.startX, static_cast<int32_t>(-half + kStickEdgeFactor * r0));
        layer.stickY = std::min<int32_t>(slot.startY, static_cast<int32_t>(768 - kStickEdgeFactor * r0));
        stick.MoveTo(layer.stickX, layer.stickY);
        stick.shown = 1;
        return;
    }
    // No thumb in the zone: ring and knob vanish at once rather than fade.
    stick.sprite->SetAlpha(0.0f);
    if (layer.knob != nullptr) layer.knob->SetAlpha(0.0f);
}

// Adds the direction and push bits to the word and moves the knob. Expects PlaceStick to have set
// the centre in this frame.
uint32_t UpdateStick(uint32_t word) {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    sTouchControl& stick = ControlAt(L::kStick);
    if (stick.sprite == nullptr) return word;
    // Repeated each frame because rebuilding the stick puts the ordinary values back. Idle 0 keeps
    // it unseen until a thumb holds it.
    stick.settingsAlpha = 0;
    stick.idleAlpha = 0.0f;
    stick.pressedAlpha = 1.0f;
    // Full size, in place of the scale that follows from the radius.
    stick.sprite->SetScaleFromFixed(4096);
    if ((stick.flags & sTouchControl::kDoubleTap) != 0) {
        word |= Action(kActionStickDoubleTap);
        // A double tap on the stick is an action of its own, so an aim begun by its first tap is
        // dropped.
        layer.aim.Clear();
    }
    if (!stick.IsHeld() || stick.touch == nullptr) {
        if (layer.knob != nullptr) layer.knob->SetAlpha(0.0f);
        return word;
    }
    const bool inVehicle = InVehicleMode();
    const int32_t dx = stick.touch->latestX - layer.stickX;
    // Flipped so that up is positive. Vehicles use only left and right, so the vertical part is
    // zero there.
    const int32_t dy = inVehicle ? 0 : layer.stickY - stick.touch->latestY;
    // In 64 bits, so squaring long distances cannot overflow.
    const int64_t lengthSquared = int64_t{dx} * dx + int64_t{dy} * dy;
    const int32_t dead = inVehicle ? kVehicleDeadRadius : kFootDeadRadius;
    if (lengthSquared > int64_t{dead} * dead) {
        const int32_t a = FixedAtan2(dx * 4096, dy * 4096);
        // Adds half a sector so that each direction sits in the middle of its eighth; the mask
        // wraps negative angles. An angle of 16384 becomes 20480, sector 2, right. An angle of
        // -5000 becomes 64632, sector 7, left and up.
        const int32_t d = (a + 4096) & 0xFFFF;
        static constexpr std::array<std::array<int32_t, 2>, 8> kSectors = {{
            {kActionUp, -1},
            {kActionUp, kActionRight},
            {kActionRight, -1},
            {kActionDown, kActionRight},
            {kActionDown, -1},
            {kActionDown, kActionLeft},
            {kActionLeft, -1},
            {kActionLeft, kActionUp},
        }};
        for (const int32_t action : kSectors[static_cast<size_t>(d / kEighth)]) {
            // -1 fills the second place of a sector with a single direction.
            if (action >= 0) word |= Action(action);
        }
        // Also takes out up and down bits the word already carried, those from the pad included.
        if (inVehicle) word &= ~(Action(kActionUp) | Action(kActionDown));
        if (!inVehicle && lengthSquared >= kFullPushSquared) word |= Action(kActionPush);
    }
    if (layer.knob != nullptr) {
        int32_t kx = dx;
        int32_t ky = dy;
        if (lengthSquared >= kFullPushSquared) {
            const double length = std::sqrt(static_cast<double>(lengthSquared));
            // Shortens the push to 69 units in the same direction. A push of (90, 120) has length
            // 150 and becomes (41, 55).
            kx = static_cast<int32_t>(dx * kKnobReach / length);
            ky = static_cast<int32_t>(dy * kKnobReach / length);
        }
        // Screen y grows downward, so the flipped part is subtracted again.
        layer.knob->SetPosition(layer.stickX + kx, layer.stickY - ky);
        layer.knob->SetAlpha(stick.sprite->GetAlpha());
    }
    return word;
}

// ----- the scope -----

void UpdateScope() {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    sTouchControl& zoom = ControlAt(L::kZoomToggle);
    if (zoom.sprite != nullptr) {
        // Half as large again as an ordinary button of this radius: 42 gives 1.2, or 4915 in 4.12.
        const double scale = static_cast<double>(Entry(button_entry::kZoom).radius) / 42.0 * 0.8 * 1.5;
        zoom.sprite->SetScaleFromFixed(static_cast<int32_t>(std::lround(scale * 4096.0)));
    }
    if (layer.mode != L::kSniperScope) {
        // Without this the last angle would go on turning the view after the scope is put away.
        layer.outputAngle = -1;
        return;
    }
    cTouchState& touches = TouchState();
    // 1. A new touch stops the turning.
    if (layer.scopeDrag == 0 && (touches.GetFrameEvent() != 0 || touches.ActiveCount() != 0)) {
        layer.momentum.Stop();
        // A lift right after this touch would otherwise restart the turning with the previous
        // drag's step.
        layer.lastStepX = layer.lastStepY = 0;
        layer.scopeDrag = 1;
    }
    // 2. The pointer's position while its button is down, else the touch
    // state's.
    int32_t px = touches.X();
    int32_t py = touches.Y();
    // The pointer replaces both coordinates, so x and y come from the same source.
    if (GetPointerButtonState(0, 0) >= kKeyStateJustPressed) GetPointerPosition(0, px, py);
    // 3. A drag turns the scope by its step.
    if (touches.IsOneFingerDrag() && layer.scopeDrag != 0) {
        // Previous minus current, in 4.12: a finger going from 400 to 410 gives -40960. The
        // previous place is stored on each scope frame, drag or not, so a step covers one frame's
        // movement.
        int32_t sx = layer.previousX - px * 4096;
        int32_t sy = layer.previousY - py * 4096;
        layer.lastStepX = sx;
        layer.lastStepY = sy;
        // A frame without movement sets no new velocity, so the one from the last real step stays
        // in the momentum.
        if (sx != 0 || sy != 0) layer.momentum.SetVelocity(sx, sy);
    }
    // 4. A lift after dragging lets the scope run on.
    bool anyInUse = false;
    for (const sTouchSlot& slot : touches.Slots()) anyInUse = anyInUse || slot.inUse != 0;
    // Only when the last finger is gone; another one still down keeps the drag alive.
    if (touches.HasEnded() && touches.IsDragging() && layer.scopeDrag != 0 && !anyInUse) {
        int32_t sx = layer.lastStepX;
        int32_t sy = layer.lastStepY;
        layer.momentum.SetVelocity(sx, sy);
        layer.scopeDrag = 0;
    }
    // A touch that ended without dragging also closes the drag, but gives no new velocity.
    if (touches.HasEnded() && layer.scopeDrag != 0 && !anyInUse) layer.scopeDrag = 0;
    if (touches.ActiveCount() == 0) layer.scopeDrag = 0;
    // 5.
    layer.previousX = px * 4096;
    layer.previousY = py * 4096;
    // Passing the frame counter lets the momentum go by the game's frames. The velocity is read
    // only after this step.
    layer.momentum.Update(FrameCounter());
    // 6. The angle of the turning.
    const int32_t vx = layer.momentum.VelocityX();
    const int32_t vy = layer.momentum.VelocityY();
    layer.outputAngle = (vx == 0 && vy == 0) ? int16_t{-1} : static_cast<int16_t>(-FixedAtan2(vx, vy));
    // 7. Its speed.
    if (ControllerInUse()) {
        const GameControllerState& pad = GetGameControllerState();
        // With a controller the speed is how far the left stick is pushed, not the momentum.
        layer.aimSpeed = Length(sFixedVector{pad.leftStickX, pad.leftStickY, 0});
    } else {
        // At least 1, so a screen width of 0 does not divide by zero.
        const double width = std::max<double>(GetScreenWidth(), 1.0);
        const int32_t k = static_cast<int32_t>(std::lround(1024.0 / width * 4096.0));
        // Converts from screen pixels to the 1024-wide space. With a width of 2048 k is 2048, so a
        // momentum speed of 1400 becomes 100 and then 50.
        layer.aimSpeed = static_cast<int32_t>(int64_t{k} * (layer.momentum.Speed() / 14) / 4096);
    }
    // 8. The zoom.
    if (zoom.IsFirstPressFrame() || ControlMap().IsJustPressed(kActionZoom)) {
        // Flips on the first frame of a press only; a held button does not keep switching.
        layer.zoom ^= 1;
        zoom.ReplaceSprite(Frame(layer.zoom != 0 ? kZoomOnFrame : kZoomOffFrame));
    }
    // 9.
    PlaceFireAt(button_entry::kFootFire);
}

// ----- the pedals, the pause control and the script layout -----

bool Holds(uint32_t word, int32_t action) { return (word & Action(action)) != 0; }

// Settles what two pedals touched at once mean. It takes last frame's output as well, because a
// slide from brake to accelerator has to be remembered after the brake is left.
uint32_t DriveInterplay(uint32_t word, uint32_t previous) {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    sTouchControl& accelerate = ControlAt(L::kAction1);
    sTouchControl& brake = ControlAt(L::kAction2);
    const uint32_t brakeInstead = Action(kActionBrakeInstead);
    const uint32_t accelerateBits = Action(kActionAccelerate);
    const uint32_t brakeBits = Action(kActionBrake);
    const bool bothHeld = accelerate.touch != nullptr && brake.touch != nullptr;
    // The claimant names the control that took the finger first, so this tells a finger that began
    // on the brake from one that came over from elsewhere.
    const bool brakeFingerOwn = bothHeld && brake.touch->claimant == ClaimantOf(L::kAction2);
    // 1-2. A finger slid from the brake onto the accelerator brakes instead.
    if (Holds(previous, kActionBrakeInstead)) {
        // Stays in force while the finger rests on the accelerator and the brake has none.
        if (accelerate.touch != nullptr && brake.touch == nullptr) word = (word | brakeInstead) & ~accelerateBits;
    } else if (brakeFingerOwn) {
        // Makes the finger count as having started where it is now and belonging to no control, so
        // it is not taken for the brake's own next time on the old claim.
        brake.touch->startX = brake.touch->currentX;
        brake.touch->startY = brake.touch->currentY;
        brake.touch->claimant = 0;
        word = (word | brakeInstead) & ~accelerateBits;
    }
    // 3. Both pedals at low speed hold the vehicle rather than reverse.
    const cVehicle* vehicle = PlayerVehicle(CurrentPlayer());
    if (vehicle != nullptr && VehicleDriveState(*vehicle) > 4) {
        layer.brakeLatch = 0;
    } else if (bothHeld && !brakeFingerOwn) {
        accelerate.touch->startX = accelerate.touch->currentX;
        accelerate.touch->startY = accelerate.touch->currentY;
        accelerate.touch->claimant = 0;
        const int32_t speed = vehicle != nullptr ? vehicle->GetSpeed() : 0;
        // Under 8192 the brake is withheld. Once latched this holds at higher speeds too while the
        // brake is held, so the vehicle does not flip between the two near the limit.
        if (speed < 8192 || (brake.IsHeld() && layer.brakeLatch != 0)) {
            word &= ~brakeBits;
            layer.brakeLatch = 1;
        } else {
            layer.brakeLatch = 0;
        }
    } else if (layer.brakeLatch != 0 && brake.IsHeld()) {
        // The accelerator was let go first: the brake stays withheld until its own finger lifts,
        // or the vehicle would start to reverse.
        word &= ~brakeBits;
    } else {
        layer.brakeLatch = 0;
    }
    return word;
}

// The controller's side of the latch: both pedals on the pad set it. It only sets; DriveInterplay
// is the one that clears it during play.
void LatchControllerBrake() {
    if (!ControllerInUse()) return;
    const GameControllerState& pad = GetGameControllerState();
    // The trigger is the left one, the brake of the controller schemes.
    const bool trigger = pad.controllerType != 4 && pad.controllerType != 10 && pad.leftTrigger >= kBrakeTrigger;
    if ((trigger || RawHolds(kActionBrake)) && RawHolds(kActionAccelerate)) Layer().brakeLatch = 1;
}

// Opens the weapon select or toggles the pause menu, depending on the HUD element. Update also
// calls it while the controls are off, for elements 1 to 3.
void UpdatePauseButton() {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    if (!IsHudCurrent()) return;
    const cPlayer* player = CurrentPlayer();
    // The bare HUD hosts no element yet: its element mode stands for the
    // element it will host (0, the weapon select).
    const int32_t kind = HudElementKind() >= 0 ? HudElementKind() : HudMode();
    const bool canAct = player != nullptr && player->TouchFlags().canAct != 0;
    // The dragon dance can be paused even while the player cannot act.
    if (!canAct && kind != Gui::cHudAdditionalElement::kDragonDance) return;

    // Touch acts on the first pressed frame, a controller on the release further down.
    bool triggered = ControlAt(L::kPauseControl).IsFirstPressFrame();
    if (ControllerInUse()) {
        const int32_t type = GetGameControllerState().controllerType;
        const bool down = (type == 4 || type == 10)
                              ? RawHolds(kActionPauseTwinStick)
                              : (RawHolds(kActionPauseA) || RawHolds(kActionPauseB)) && !RawHolds(kActionZoom) &&
                                    HudMode() != 3;
        if (down) {
            // Remembered until the button comes up, so one press gives one action however long it
            // lasts.
            layer.pauseLatch = 1;
        } else if (layer.pauseLatch != 0) {
            layer.pauseLatch = 0;
            triggered = true;
        }
    }
    if (!triggered) return;
    if (kind == Gui::cHudAdditionalElement::kWeaponSelect) {
        Gui::cHudWeaponSelect::RequestOpen();
        // The finger that opened the selection is still down; cancelling keeps it from pressing
        // something there as well.
        TouchState().CancelAllTouches();
    } else if (kind >= 1 && kind <= 3 && Pda().InputDelay() == 0) {
        Gui::cHudApp::TogglePauseMenu();
    }
}

// Builds the word from nothing, so raw pad bits reach a script only through the actions tested
// here.
uint32_t UpdateScriptMode() {
    using L = TouchControlLayer;
    const sLayer& layer = Layer();
    uint32_t word = 0;
    cTouchState& touches = TouchState();
    if (layer.scriptSubMode == 0) {
        int32_t x = 0;
        int32_t y = 0;
        if (ControllerInUse()) {
            const GameControllerState& pad = GetGameControllerState();
            const auto beyond = [](int32_t v) {
                // 0.15 x 4096 is cut to 614. Beyond that the stick counts as a swipe of exactly
                // 820, so pad and finger pass the same test below.
                const int32_t limit = static_cast<int32_t>(kStickDeadZone * 4096.0f);
                return v > limit ? kScriptSwipe : (v < -limit ? -kScriptSwipe : 0);
            };
            x = beyond(pad.leftStickX);
            y = beyond(pad.leftStickY);
        } else if (touches.IsOneFingerDrag()) {
            const sTouchVector direction = touches.GetDirection();
            x = direction.x;
            y = direction.y;
        }
        // One direction per frame, x before y: a diagonal swipe past the limit on both axes counts
        // as sideways.
        if (x >= kScriptSwipe) {
            word |= Action(kActionScriptXPlus);
        } else if (x <= -kScriptSwipe) {
            word |= Action(kActionScriptXMinus);
        } else if (y >= kScriptSwipe) {
            word |= Action(kActionScriptYPlus);
        } else if (y <= -kScriptSwipe) {
            word |= Action(kActionScriptYMinus);
        }
    }
    if (layer.scriptSubMode == 0 || layer.scriptSubMode == 1) {
        // Here the second action control means back and the fire control means accept; both answer
        // on the first pressed frame.
        if (ControlAt(L::kAction2).IsFirstPressFrame() || RawHolds(kActionBack)) word |= Action(kActionBack);
        if (ControlAt(L::kFireControl).IsFirstPressFrame() || RawHolds(kActionAccept)) word |= Action(kActionAccept);
    } else if (layer.scriptSubMode == 2) {
        // This layout has no buttons: a tap anywhere accepts.
        if (touches.IsDownOnFirstTap() || RawHolds(kActionAccept)) word |= Action(kActionAccept);
    }
    return word;
}

sTouchControlFrame ControlFrame() {
    sTouchControlFrame frame;
    frame.touches = &TouchState();
    frame.halfExtra = Gui::HalfExtraWidth();
    frame.opacitySetting = OpacitySetting();
    // Only the pictures go; the controls still read touches.
    frame.hidePictures = ControllerInUse() || KeyboardPad().IsKeyboardPadMode();
    return frame;
}

void UpdateAllControls(bool withoutTouches = false) {
    sLayer& layer = Layer();
    // A new kind of controller gets the standard control map again.
    const int32_t type = GetGameControllerState().controllerType;
    // The type is remembered, so the map is set up once per change and later changes to it are
    // kept.
    if (type != layer.controllerType) {
        if (cPlayer* player = CurrentPlayer()) {
            player->SetupControlMap(cPadControlMap::kStandardScheme);
        } else {
            cMainPad::Get(0)->ControlMap().Setup(cPadControlMap::kStandardScheme);
        }
        layer.controllerType = type;
    }
    sTouchControlFrame frame = ControlFrame();
    // With no touches the controls keep their press state but report no flags, so the word gets
    // nothing from them.
    if (withoutTouches) frame.touches = nullptr;
    // In index order, which gives a lower control the first go at a touch that two areas share.
    for (int32_t i = 0; i < TouchControlLayer::kControlCount; ++i) ControlAt(i).Update(ClaimantOf(i), frame);
}

// The scope has the whole screen: the task bar (disabled too) and the radar
// go while it is up.
void ShowBesideScope(bool shown) {
    TaskBar().SetEnabled(shown ? 1u : 0u, false);
    TaskBar().SetVisible(shown);
    Radar().SetOn(shown);
}

void RemoveStick() {
    EmptyControl(TouchControlLayer::kStick);
    RemoveKnob();
}

void UpdateHint() {
    sLayer& layer = Layer();
    if (layer.hint == nullptr) return;
    // Negative until the display time is over, then the seconds since.
    const double past = GetClockSeconds() - layer.hintStart - layer.hintDuration;
    if (past <= 0.0) {
        layer.hintAlpha = std::min(layer.hintAlpha + 0.1f, 1.0f);
    } else {
        // Gone half a second after its time: 0.25 s past gives 0.5. The fade follows the clock,
        // while the rise adds 0.1 per call.
        layer.hintAlpha = static_cast<float>(1.0 - 2.0 * past);
    }
    if (layer.hintAlpha <= 0.0f) {
        layer.hintAlpha = 0.0f;
        // Frees only the sprite; the loaded frames stay for the next hint.
        FreeSprite(layer.hint, false);
        return;
    }
    layer.hint->SetAlpha(layer.hintAlpha);
}

// ----- aiming -----

sAimSituation AimSituation(const cPlayer* player, const cVehicle* vehicle) {
    // Taken afresh on each call. Update needs it twice, since the aim handling in between can
    // change what it reports.
    const sLayer& layer = Layer();
    sAimSituation at;
    at.hudMode = HudMode();
    at.canAct = player != nullptr && player->TouchFlags().canAct != 0;
    at.blocked = player != nullptr && player->IsControlBlocked();
    const cWeapon* second = SecondWeapon(player);
    at.hasSecondWeapon = second != nullptr;
    at.secondKind = KindOf(second);
    // No weapon reads as unlimited, so the aim does not take it for one that ran empty.
    at.secondCount = second != nullptr ? second->GetAmmo() : cWeapon::kUnlimitedAmmo;
    at.weaponButtonState = layer.weaponButtonState;
    at.specialVehicle = layer.specialVehicle != 0;
    at.inVehicle = vehicle != nullptr;
    at.modelFlag4 = vehicle != nullptr && vehicle->HasModelFlag4();
    const cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
    at.cameraHeading = camera != nullptr ? camera->GetHeading() : 0;
    if (vehicle != nullptr) {
        const sShortVector forward = vehicle->GetForward();
        at.vehicleAngle = FixedAtan2(-int32_t{forward.x}, int32_t{forward.y});
    }
    return at;
}

sAimTouch AimTouchOf(int32_t index) {
    const sTouchControl& control = ControlAt(index);
    sAimTouch touch;
    touch.control = index;
    // On the frame of the release the held touch is already null; the lifted one then tells where
    // the finger ended.
    const sTouchSlot* slot = control.touch != nullptr ? control.touch : control.liftedTouch;
    touch.hasTouch = slot != nullptr;
    touch.held = control.IsHeld();
    touch.firstPress = control.IsFirstPressFrame();
    touch.releasedOn = control.IsReleasedOn();
    touch.tap = (control.flags & sTouchControl::kTap) != 0;
    if (slot != nullptr) {
        touch.currentX = slot->currentX;
        touch.currentY = slot->currentY;
        touch.latestX = slot->latestX;
        touch.latestY = slot->latestY;
        touch.startX = slot->startX;
        touch.startY = slot->startY;
    }
    return touch;
}

// The aim handling of the frame; answers the word with what it adds.
uint32_t UpdateAim(uint32_t word, const cPlayer* player, const cVehicle* vehicle) {
    using L = TouchControlLayer;
    sLayer& layer = Layer();
    const sAimSituation at = AimSituation(player, vehicle);
    sAimEvents events;
    const bool playerAiming = player != nullptr && player->TouchFlags().aiming != 0;
    if (ControllerInUse()) {
        const GameControllerState& state = GetGameControllerState();
        sAimController pad;
        pad.aiming = L::IsControllerAiming();
        pad.weaponReady =
            playerAiming || (player != nullptr && Ped::GetWeaponSlotValue(player->GetWeaponInventory(), 8) != nullptr);
        pad.fireHeld = RawHolds(kActionFire);
        pad.stickX = state.rightStickX;
        pad.stickY = state.rightStickY;
        layer.aim.UpdateController(pad, at);
    } else {
        // The vehicle bomb aims from the fire control on foot and not at all
        // in a vehicle; everything else from the stick while the player
        // aims, else from the item control over the player.
        int32_t control = L::kItemControl;
        bool stickMode = false;
        if (at.secondKind == kVehicleBomb) {
            // -1 skips the touch aim for this frame.
            control = vehicle == nullptr ? L::kFireControl : -1;
        } else if (playerAiming) {
            control = L::kStick;
            stickMode = true;
        }
        if (control >= 0) {
            const bool fireTapped = (ControlAt(L::kFireControl).flags & sTouchControl::kTap) != 0;
            layer.aim.UpdateTouch(AimTouchOf(control), stickMode, fireTapped, at, events);
        }
    }
    for (int32_t i = 0; i < events.sounds; ++i) PlaySoundEffect(cTouchAim::kAimSound, 127);
    // Fire goes into the word instead of being done here, so it reaches the game like a press of
    // the fire button.
    if (events.fireNow) word |= Action(kActionFire);
    return word;
}

// The aim's requests after the output: the deferred player actions 4 and 5.
void SendAimRequests(const cPlayer* player) {
    // Runs after the output is stored, on the situation as it stands by then.
    sLayer& layer = Layer();
    const sAimSituation at = AimSituation(player, PlayerVehicle(player));
    const cPadControlMap& map = ControlMap();
    const bool cancel = map.IsJustPressed(kActionControl2OnFoot) || map.IsJustPressed(kActionVehicleButton) ||
                        map.IsJustPressed(kActionFire);
    // The player keeps no aim-permit flag and no state record of its own
    // yet: it may aim while it can act and its controls are not blocked.
    const bool canAim = at.canAct && !at.blocked;
    for (const sAimRequest& request : layer.aim.RequestsAfterOutput(cancel, canAim, at)) {
        // Kind 0 marks an empty place in the returned set.
        if (request.kind != 0) Pda().SetDeferredPlayerAction(request.kind, static_cast<int32_t>(request.value));
    }
}

// Clamped first, because converting a float outside the range of int16 is undefined. The fraction
// is cut off.
int16_t ToShort(float v) { return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)); }

}  // namespace

// ===== the layer =====

void TouchControlLayer::Init() {
    // Brings the layer to its starting state and can run again for a new level, as the old
    // pictures are freed before new ones are made.
    sLayer& layer = Layer();
    ClearControls();
    layer.mode = kOff;
    layer.weaponButtonState = kButtonStateNormal;
    layer.offLatch = 1;
    layer.scriptSubMode = -1;
    layer.outputAngle = -1;
    layer.shownFireFrame = layer.shownItemFrame = -1;
    layer.momentum.Init(kScopePeriod);
    layer.scopeDrag = 0;
    layer.zoom = 0;
    layer.brakeLatch = layer.pauseLatch = 0;
    for (sTouchControl& control : layer.controls) {
        // ClearControls has freed the pictures only; this also resets press state and options.
        // Clear keeps the alpha scale, hence the extra line.
        control.Clear();
        control.alphaScale = 1.0f;
    }
    FreeSprite(layer.targetMarker, false);
    if (const sSpriteFrame* marker = Frame(kIconFrame)) {
        layer.targetMarker = SpriteManager().CreateSprite(marker, nullptr, nullptr, nullptr, 0, 0, 1,
                                                          kSpriteStyleNormal, nullptr, nullptr);
    }
    // Shown by UpdateThrowPreview alone, and hidden again at the start of each update.
    if (layer.targetMarker != nullptr) layer.targetMarker->SetVisible(false);
    layer.layout.SetFileIndex(-1);
    LoadButtonConfig(layer.layout);
    layer.aim.Reset();
    // After the file has been read, since it overwrites some of the file's entries.
    ApplyAdjustableLayout();
    const int32_t half = Gui::HalfExtraWidth();
    layer.zoneX = -half;
    // From the left screen edge to x 512, whatever the extra width.
    layer.zoneW = half + kStickZoneRight;
}

// The frame's main step. The order matters: controls first, then the mode, then the word, and the
// stick and scope on top of it. Each later part relies on flags or places set by an earlier one.
void TouchControlLayer::Update() {
    sLayer& layer = Layer();
    // 1.
    if (layer.targetMarker != nullptr) layer.targetMarker->SetVisible(false);
    if (layer.ammoText != nullptr) {
        const cSprite* fire = ControlAt(kFireControl).sprite;
        // Follows the button's fade, including the frames on which the text itself is not rebuilt.
        layer.ammoText->SetAlpha(std::min((fire != nullptr ? fire->GetAlpha() : 0.0f) * 1.2f, 1.0f));
    }
    // 2. The controls work only over the HUD that passes touches on, or in
    // a script's layout.
    const bool hudCurrent = IsHudCurrent();
    const bool worldTouch = hudCurrent && Gui::cHudApp::AcceptsWorldTouch();
    if (!worldTouch) layer.aim.Clear();
    if (!worldTouch && layer.mode != kScriptMode) {
        ClearControls();
        // With the controls off the pad still works: its bits pass through unchanged.
        layer.outputBits = layer.rawPadBits;
        layer.offLatch = 1;
        layer.weaponButtonState = kButtonStateNormal;
        layer.mode = kOff;
        const int32_t kind = HudElementKind();
        // These elements can be paused from a controller even though the touch controls are gone.
        if (hudCurrent && kind >= 1 && kind <= 3) UpdatePauseButton();
        return;
    }
    // 3. A finger still down from the screen before presses nothing: the
    // cancelled slots still read as down until the next touch update, so
    // the controls look at no touches this frame.
    bool cancelled = false;
    if (layer.offLatch != 0) {
        // Builds the controls before the touches are cancelled and the controls updated, so they
        // have pictures on their first frame.
        SelectMode();
        TouchState().CancelAllTouches();
        layer.offLatch = 0;
        cancelled = true;
    }
    // 4.
    if (layer.mode == kScriptMode) {
        UpdateAllControls(cancelled);
        // A script layout ends the frame here: no aim, stick, scope or icon steps.
        layer.outputBits = UpdateScriptMode();
        return;
    }
    // 5.
    const cPlayer* player = CurrentPlayer();
    const cVehicle* vehicle = PlayerVehicle(player);
    const int32_t element = HudElementKind();
    layer.specialVehicle =
        ((vehicle != nullptr && IsSpecialModel(vehicle->GetModelIndex(false))) ||
         (HudMode() == 2 && element == Gui::cHudAdditionalElement::kSonarPing) ||
         (HudMode() == 1 && element == Gui::cHudAdditionalElement::kParamedic))
            ? 1
            : 0;
    // 6.
    UpdateAllControls(cancelled);
    // In the sonar mode the fire button is the ring's tap and carries no count.
    if (HudMode() != 2) {
        if (layer.aim.IsAiming()) {
            UpdateTargetAmmoText();
        } else {
            UpdateAmmoText();
        }
    }
    // Checked on each frame, because the player may have changed vehicle or weapon; it builds only
    // when the mode differs.
    SelectMode();
    // 7. While the input is locked the output stays as it was.
    if (Game().IsInputLocked()) return;
    // 8. With the sonar ring up, the fire control is the ring's tap.
    if (HudMode() == 2 && ControlAt(kFireControl).IsFirstPressFrame()) FireHudSonarTapCallback();
    // 9. The word.
    const uint32_t previous = layer.outputBits;
    // Starts from the pad. The output is stored only near the end, so the value saved above is
    // still last frame's when DriveInterplay reads it.
    uint32_t word = layer.rawPadBits;
    const bool onFoot = vehicle == nullptr;
    // Held fire is left out where the aim decides the shot: with the vehicle bomb on foot and
    // while the player aims. Button state 2 does not fire from here either.
    if (ControlAt(kFireControl).IsHeld() &&
        !(onFoot && KindOf(SecondWeapon(player)) == kVehicleBomb) && layer.weaponButtonState != 2 &&
        !(player != nullptr && player->TouchFlags().aiming != 0)) {
        word |= Action(kActionFire);
    }
    // On foot, while the world's prompt is up (a crate, a vendor), the action
    // button answers it: its press is the player's tap on the prompt, and
    // it does not strike as well, or the blow would keep him from the crate.
    const bool answersPrompt = layer.mode == kOnFoot && IsHelpPromptUp();
    if (answersPrompt && ControlAt(kAction1).IsFirstPressFrame()) NoteActionButtonTap();
    if (ControlAt(kAction1).IsHeld()) {
        if (layer.mode == kInVehicle) {
            word |= Action(kActionAccelerate);
        } else if (!answersPrompt && !(player != nullptr && player->TouchFlags().action18Blocked != 0)) {
            word |= Action(kActionControl1OnFoot);
        }
    }
    if (ControlAt(kAction2).IsHeld()) word |= Action(layer.mode == kInVehicle ? kActionBrake : kActionControl2OnFoot);
    if (ControlAt(kLeftButton).IsHeld()) word |= Action(kActionLeftButton);
    // Leaving or entering a vehicle takes the frame for itself and skips the aim, unless a control
    // is already being aimed with.
    if (layer.aim.AimingControl() < 0 && ControlAt(kVehicleButton).IsFirstPressFrame()) {
        word |= Action(kActionVehicleButton);
    } else {
        word = UpdateAim(word, player, vehicle);
    }
    UpdatePauseButton();
    // Acts on the release, so sliding off the button before lifting calls it off.
    if (ControlAt(kScriptButton).IsReleasedOn()) word |= Action(kActionScriptButton);
    if (layer.mode == kInVehicle) word = DriveInterplay(word, previous);
    LatchControllerBrake();
    // The side buttons steer in a vehicle and in the dragon dance. With both held, left wins.
    if (!onFoot || layer.mode == kDragonDance) {
        if (ControlAt(kLeftButton).IsHeld()) {
            word |= Action(kActionLeft);
        } else if (ControlAt(kRightButton).IsHeld()) {
            word |= Action(kActionRight);
        }
    }
    // DriveInterplay may have masked pedal bits out of the word; adding the pad's again limits
    // that to what the fingers gave.
    word |= layer.rawPadBits;
    // 10.
    PlaceStick();
    // Needs the centre that PlaceStick just set; the push is measured from it.
    word = UpdateStick(word);
    UpdateScope();
    layer.outputBits = word;
    // 11.
    SendAimRequests(player);
    // Last, so that the fire picture reflects an aim begun or ended in this frame.
    UpdateIcons();
}

// The hint advances here and not in Update, so it also fades while the controls are off.
void TouchControlLayer::Draw() { UpdateHint(); }

void TouchControlLayer::Shutdown() {
    sLayer& layer = Layer();
    // The task bar and the radar outlive the level: a scope still up gives
    // them back.
    if (layer.mode == kSniperScope) ShowBesideScope(true);
    ClearControls();
    FreeSprite(layer.targetMarker, false);
    FreeSprite(layer.hint, false);
    // After the hint sprite, which draws from these frames.
    layer.hintFrames.Release();
    layer.mode = kOff;
    layer.offLatch = 1;
}

// Adds to what is there, so several devices can report in one frame.
void TouchControlLayer::AddRawPadBits(uint32_t bits) { Layer().rawPadBits |= bits; }

void TouchControlLayer::ClearRawPadBits() { Layer().rawPadBits = 0; }

uint32_t TouchControlLayer::RawPadBits() { return Layer().rawPadBits; }

uint32_t TouchControlLayer::OutputBits() { return Layer().outputBits; }

int16_t TouchControlLayer::OutputAngle() { return Layer().outputAngle; }

int32_t TouchControlLayer::Mode() { return Layer().mode; }

// Returns the former value so that a caller can put it back; 0 for an index out of range.
uint8_t TouchControlLayer::SetControlEnabled(int32_t control, bool enabled) {
    if (control < 0 || control >= kControlCount) return 0;
    uint8_t& shown = ControlAt(control).shown;
    const uint8_t previous = shown;
    shown = enabled ? 1 : 0;
    return previous;
}

bool TouchControlLayer::IsControlEnabled(int32_t control) {
    return control >= 0 && control < kControlCount && ControlAt(control).shown != 0;
}

void TouchControlLayer::StartControlTimer(int32_t control, float seconds) {
    if (control < 0 || control >= kControlCount) return;
    sTouchControl& target = ControlAt(control);
    // Counts 30 updates to the second: 2.5 s gives 75. The upper limit is what the int16 counter
    // can hold.
    const float frames = std::clamp(seconds * 30.0f, 0.0f, 32767.0f);
    target.countdown = static_cast<int16_t>(frames);
    target.pulse = 1;
    // Begins with the rising phase, so even a time of 0 gives one full flash.
    target.pulsePhase = 1;
}

void TouchControlLayer::ShowScriptButton(bool show) {
    sLayer& layer = Layer();
    EmptyControl(kScriptButton);
    if (show) GiveSprite(kScriptButton, kButtonFrame, button_entry::kScriptButton);
    // Remembered because BuildControls makes the button again when the mode changes.
    layer.scriptButton = show ? 1 : 0;
}

void TouchControlLayer::EnterScriptMode(int32_t subMode, int32_t iconFrame) {
    sLayer& layer = Layer();
    // Asking again for the layout already up changes nothing, so buttons keep a press in progress.
    if (layer.mode == kScriptMode && layer.scriptSubMode == subMode) return;
    ClearControls();
    RemoveStick();
    for (sTouchControl& control : layer.controls) {
        control.Clear();
        // A fade set earlier must not dim the script's buttons, and SetControlsAlpha does nothing
        // in this mode.
        control.alphaScale = 1.0f;
    }
    layer.mode = kScriptMode;
    layer.scriptSubMode = subMode;
    layer.shownFireFrame = layer.shownItemFrame = -1;
    if (subMode == 2) return;
    const int32_t half = Gui::HalfExtraWidth();
    // Keeps both buttons at the real screen edges: with 100 extra units a side they sit at 1064
    // and -40.
    ControlAt(kAction2).SetSpriteAt(Frame(kScriptAction2Frame), kScriptAction2X + half, kScriptButtonsY, true);
    ControlAt(kFireControl).SetSpriteAt(Frame(iconFrame), kScriptFireX - half, kScriptButtonsY, true);
}

void TouchControlLayer::LeaveScriptMode() {
    sLayer& layer = Layer();
    ClearControls();
    for (sTouchControl& control : layer.controls) control.Clear();
    // Must come before SelectMode, which leaves a script layout as it is and would build nothing.
    layer.mode = kOff;
    layer.scriptSubMode = -1;
    SelectMode();
}

// Shows one of three hints, 0 to 2, while a controller is in use. Calling it during a hint swaps
// the band and restarts the time but keeps the alpha, so there is no flicker.
void TouchControlLayer::ShowControllerHint(int32_t index, double seconds) {
    sLayer& layer = Layer();
    if (!ControllerInUse() || index < 0 || index > 2) return;
    // Loaded at first use and kept until Shutdown.
    if (layer.hintFrames.Count() == 0) LoadSpriteFrames(layer.hintFrames, kHintPicture, kSpriteFramesFromPicture);
    const sSpriteFrame* frame = layer.hintFrames.Count() > 0 ? &layer.hintFrames.Frames()[0] : nullptr;
    if (frame == nullptr) return;
    if (layer.hint == nullptr) {
        layer.hint = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, (kHintLeft + kHintRight) / 2,
                                                  kHintBottom / 2, 1, kSpriteStyleNormal, nullptr, nullptr);
        if (layer.hint == nullptr) return;
        SpriteManager().MoveToLayer(*layer.hint, kHintLayer);
        layer.hint->SetAlpha(0.0f);
        layer.hintAlpha = 0.0f;
    }
    // The picture holds three hints stacked in its left half; one band of a
    // sixth of its height is shown, stretched over 300 x 100 units.
    const int32_t band = 2048 / kHintBands;
    // The picture counts as 2048 units on a side, a band as 341. Hint 1 cuts 341 from the top,
    // 1364 from the bottom and the right half.
    layer.hint->SetEdgeOffsets(0, index * band, -1024, -(kHintBands - 1 - index) * band);
    // At least 1, so an empty frame does not divide by zero below.
    const int32_t width = std::max<int32_t>(frame->width, 1);
    const int32_t height = std::max<int32_t>(frame->height, 1);
    // 256 means unscaled: a frame 600 wide gets 300 x 256 / 600 = 128.
    layer.hint->SetScale2((kHintRight - kHintLeft) * 256 / width, kHintBottom * 256 / height);
    layer.hintStart = GetClockSeconds();
    layer.hintDuration = seconds;
}

void TouchControlLayer::SetControlsAlpha(float alpha) {
    sLayer& layer = Layer();
    // A script's buttons stay at full strength whatever the HUD fades to.
    if (layer.mode == kScriptMode) return;
    for (sTouchControl& control : layer.controls) control.alphaScale = alpha;
}

// Frees pictures but keeps options such as claim tags and areas. The two frame numbers go back to
// -1, or UpdateIcons would take the missing icons for current ones.
void TouchControlLayer::ClearControls() {
    sLayer& layer = Layer();
    for (sTouchControl& control : layer.controls) control.Free();
    RemoveKnob();
    RemoveAmmoText();
    layer.shownFireFrame = layer.shownItemFrame = -1;
}

// Puts the controls where the layout now says, for use after its entries have changed.
void TouchControlLayer::ReplaceControls() {
    sLayer& layer = Layer();
    for (const sButtonConfigEntry& entry : layer.layout.Entries()) {
        // An entry naming no control places nothing.
        if (entry.control < 0 || entry.control >= kControlCount) continue;
        ControlAt(entry.control).MoveTo(entry.x, entry.y);
    }
    // Several entries can name the same control, and the loop leaves it at the last one. Fire is
    // therefore placed again for the present situation.
    const bool vehicleFire = PlayerVehicle(CurrentPlayer()) != nullptr && layer.mode != kSniperScope;
    PlaceFireAt(vehicleFire ? button_entry::kVehicleFire : button_entry::kFootFire);
    BuildControls(layer.mode == kInVehicle);
    // Without this the new pictures would keep their starting alpha until the next frame.
    UpdateAllControls();
}

// Builds the whole set for driving or walking. SelectMode calls it after setting the mode, which
// GiveSprite and FireEntry read, so the argument and the mode have to agree.
void TouchControlLayer::BuildControls(bool inVehicle) {
    sLayer& layer = Layer();
    // 1.
    // The player's own arrangement goes over whichever layout file is read.
    if (SavedButtonConfigIndex() != layer.layout.FileIndex()) {
        // Read only when the chosen layout has changed. Loading replaces the entries, so the
        // player's arrangement is laid over them again.
        LoadButtonConfig(layer.layout);
        ApplyAdjustableLayout();
    }
    // 2.
    PlaceFireAt(inVehicle ? button_entry::kVehicleFire : button_entry::kFootFire);
    // 3.
    GiveSprite(kVehicleButton, kVehicleButtonFrame, inVehicle ? button_entry::kVehicleButton : button_entry::kFootVehicleButton);
    GiveIcon(kVehicleButton, kIconOffset, kIconOffset, kIconFrame);
    // Giving the picture turned it on; on foot the button waits until something enables it.
    if (!inVehicle) ControlAt(kVehicleButton).shown = 0;
    // 4.
    BuildPauseControl();
    // 5.
    ControlAt(kFireControl).wholeScreenRelease = 1;
    sTouchControl& item = ControlAt(kItemControl);
    item.mustStartOn = 1;
    item.startOrLatest = 1;
    item.wholeScreenRelease = 1;
    item.claimTag = kItemClaimTag;
    // 6.
    const bool bit27 = OptionBit27();
    if (bit27) {
        GiveSprite(kLeftButton, kLeftButtonFrame, button_entry::kLeftButton);
        GiveIcon(kLeftButton, kIconOffset, kIconOffset, kIconFrame);
        GiveSprite(kRightButton, kRightButtonFrame, button_entry::kRightButton);
        GiveIcon(kRightButton, kIconOffset, kIconOffset, kIconFrame);
    }
    // 7.
    sTouchControl& stick = ControlAt(kStick);
    stick.startOrLatest = 1;
    // Builds the script's button again if one was up before the mode changed.
    if (layer.scriptButton != 0) ShowScriptButton(true);
    // 8.
    if (!inVehicle || !bit27) {
        stick.claimTag = kStickClaimTag;
        GiveSprite(kStick, kStickFrame, button_entry::kStick);
        // The stick listens to the whole zone rather than to its picture, since it moves to
        // wherever the thumb lands.
        stick.useRect = 1;
        stick.rectX = static_cast<int16_t>(layer.zoneX);
        stick.rectY = static_cast<int16_t>(kStickZoneY);
        stick.rectW = static_cast<int16_t>(layer.zoneW);
        stick.rectH = static_cast<int16_t>(kStickZoneHeight);
        stick.startOrLatest = 1;
        // Made once and kept through rebuilds; UpdateStick sets its place and alpha.
        if (layer.knob == nullptr) {
            const sButtonConfigEntry& at = Entry(button_entry::kStick);
            layer.knob = SpriteManager().CreateSprite(Frame(kKnobFrame), nullptr, nullptr, nullptr, at.x, at.y, 1,
                                                      kSpriteStyleNormal, nullptr, nullptr);
            if (layer.knob != nullptr) {
                SpriteManager().MoveToLayer(*layer.knob, sTouchControl::kSpriteLayer);
                layer.knob->SetAlpha(0.0f);
            }
        }
    } else {
        // The side buttons steer instead.
        RemoveStick();
    }
    // 9.
    for (const int32_t control : {kLeftButton, kRightButton}) {
        sTouchControl& button = ControlAt(control);
        button.shown = inVehicle ? button.shown : 0;
        // Set to zero directly, as a hidden control would otherwise fade out and be seen for some
        // frames.
        if (!inVehicle && button.sprite != nullptr) button.sprite->SetAlpha(0.0f);
    }
    // 10.
    BuildDriveButtons(inVehicle);
    // 11.
    item.wholeScreenRelease = 1;
    UpdateIcons();
}

// Picks the mode by rank: dragon dance, scope, script layout, vehicle, on foot. Each is built only
// on entering it, so the function can be called on each frame without disturbing a press.
void TouchControlLayer::SelectMode() {
    sLayer& layer = Layer();
    // 1. The dragon dance.
    if (HudMode() == 3) {
        if (layer.mode != kDragonDance) {
            GiveSprite(kLeftButton, kLeftButtonFrame, button_entry::kLeftButton);
            GiveSprite(kRightButton, kRightButtonFrame, button_entry::kRightButton);
            BuildPauseControl();
            layer.mode = kDragonDance;
            RemoveStick();
        }
        return;
    }
    // 2. The sniper scope.
    const cPlayer* player = CurrentPlayer();
    if (KindOf(MainWeapon(player)) == kSniperRifle) {
        if (layer.mode != kSniperScope) {
            RemoveStick();
            // The scope leaves no room for these; leaving it builds them again.
            for (const int32_t control : {kAction1, kAction2, kVehicleButton}) EmptyControl(control);
            BuildPauseControl();
            PlaceFireAt(button_entry::kFootFire);
            GiveSprite(kZoomToggle, layer.zoom != 0 ? kZoomOnFrame : kZoomOffFrame, button_entry::kZoom);
            ShowBesideScope(false);
            layer.mode = kSniperScope;
        }
        return;
    }
    // 3.
    if (layer.mode == kSniperScope) {
        ShowBesideScope(true);
        EmptyControl(kZoomToggle);
        // With the mode off, the tests below find a difference and build the normal controls.
        layer.mode = kOff;
    } else {
        EmptyControl(kZoomToggle);
    }
    // 4.
    if (layer.mode == kScriptMode) return;
    if (PlayerVehicle(player) != nullptr) {
        if (layer.mode != kInVehicle) {
            // Set before the build, which reads it when choosing the fire entry.
            layer.mode = kInVehicle;
            BuildControls(true);
        }
    } else if (layer.mode != kOnFoot) {
        layer.mode = kOnFoot;
        BuildControls(false);
    }
}

int32_t TouchControlLayer::GetElementButtonX() { return Entry(button_entry::kVehicleFire).x; }

int32_t TouchControlLayer::GetElementButtonY() { return Entry(button_entry::kVehicleFire).y; }

bool TouchControlLayer::IsStickAiming(const cPadControlMap& layout, int32_t vehicleModel) {
    if (vehicleModel == kStickAimBlockedModel) return false;
    const cMainPad* pad = layout.Pad();
    const uint16_t mask = layout.Mask(kStickAimAction);
    if (pad == nullptr || mask == cPadControlMap::kUnassigned) return false;
    // All bits of the mask have to be down, not just one of them.
    if ((pad->State().activeHeld & mask) != mask) return false;
    return cMainPad::RightStickMagnitude() > cMainPad::kStickDeadZone;
}

const sTouchControl& TouchControlLayer::Control(int32_t index) {
    // An index out of range gets the nearest control, so the reference is valid for any input.
    return ControlAt(std::clamp(index, 0, kControlCount - 1));
}

const cButtonConfig& TouchControlLayer::Layout() { return Layer().layout; }

bool TouchControlLayer::IsControllerAiming() {
    const cVehicle* vehicle = PlayerVehicle(CurrentPlayer());
    if (vehicle != nullptr && vehicle->GetModelIndex(false) == kStickAimBlockedModel) return false;
    if (!RawHolds(kStickAimAction)) return false;
    const GameControllerState& pad = GetGameControllerState();
    // 614 in 4.12. One axis beyond it is enough; the length of the push is not taken.
    const int32_t dead = static_cast<int32_t>(kStickDeadZone * 4096.0f);
    return std::abs(pad.rightStickX) > dead || std::abs(pad.rightStickY) > dead;
}

const cTouchAim& TouchControlLayer::Aim() { return Layer().aim; }

const cSprite* TouchControlLayer::TargetMarker() { return Layer().targetMarker; }

// Draws the path of a throw or shot while aiming and puts the marker at the aimed point. Returns
// early where there is nothing to preview, resetting the preview state where an aim has ended.
void TouchControlLayer::UpdateThrowPreview() {
    sLayer& layer = Layer();
    cTouchAim& aim = layer.aim;
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    const cVehicle* vehicle = PlayerVehicle(player);
    const cWeapon* second = SecondWeapon(player);
    const int32_t kind = KindOf(second);
    // Thrown weapons arc; what is fired flies straight.
    const bool straight = IsStraightPathWeapon(kind);
    // 1. A vehicle's direct fire shows where it goes along the vehicle.
    if (layer.weaponButtonState == 0) {
        if ((ControlAt(kItemControl).IsHeld() || aim.IsAiming()) && aim.IsDirectFire()) {
            if (vehicle == nullptr) return;
            const int32_t heading = vehicle->GetHeading();
            const sFixedVector origin = player->GetPosition();
            // A quarter turn is 16384, so the two sines are the sine and cosine of the heading.
            // Speed is fixed here, as there is no aim strength to take it from.
            DrawProjectilePathPreview(origin.x, origin.y, origin.z, FixedSin(heading), FixedSin(heading + 16384), 8192,
                                      straight, aim.PreviewState(), kind);
            return;
        }
        aim.PreviewState() = 0;
    }
    // 2.
    if (TouchState().ActiveCount() == 0 && !aim.IsAiming()) {
        // No finger and no aim: a request still waiting would belong to an aim that is over.
        layer.aim.DropRequest();
        return;
    }
    // 3.
    if (layer.specialVehicle != 0 || IsAimedThrowWeapon(second)) return;
    // 4.
    if (!aim.IsAiming() && (player->TouchFlags().aiming == 0 || !ControlAt(kStick).IsHeld())) {
        aim.PreviewState() = 0;
        return;
    }
    // 5.
    if (aim.Strength() == 0) return;
    const cBaseCam* camera = player->CamManager().GetCamera();
    const int32_t h = camera != nullptr ? camera->GetHeading() : 0;
    const int32_t a = FixedAtan2(-aim.VectorX(), aim.VectorY());
    // Strength 100 gives 2400 while the player aims with the stick and 3200 from the item control.
    const int32_t speed = aim.Strength() * (player->TouchFlags().aiming != 0 ? 24 : 32);
    const sFixedVector origin = player->GetPosition();
    // The aim is relative to the view, so its angle is taken off the camera's heading.
    const uint16_t colour = DrawProjectilePathPreview(origin.x, origin.y, origin.z, FixedSin(h - a),
                                                      FixedSin(h - a + 16384), speed, straight, aim.PreviewState(), kind);
    // The marker shows where the finger aims, tinted by where the throw
    // lands; it is hidden again at the start of the next frame update.
    if (layer.targetMarker != nullptr && speed < 4096) {
        const int32_t half = layer.targetMarker->GetWidth() / 2;
        // Centres the marker on the point plus 15; a marker 30 wide lands exactly on the point's
        // own coordinates.
        layer.targetMarker->SetPosition(aim.PointX() + 15 - half, aim.PointY() + 15 - half);
        const auto channel = [colour](int32_t shift) {
            // Widens five bits to eight: 31 x 255 / 32 gives 247.
            return static_cast<uint32_t>(((colour >> shift) & 0x1Fu) * 255u / 32u);
        };
        // The colour has five bits a channel, lowest first. Each goes to its own byte, and the top
        // byte makes it opaque.
        layer.targetMarker->colour = channel(0) | (channel(5) << 8) | (channel(10) << 16) | 0xFF000000u;
        layer.targetMarker->SetVisible(true);
    }
}

bool TouchControlLayer::ApplyAdjustableLayout() {
    adjustable::tRecords records{};
    // Without a saved arrangement the layout stays as the file gave it.
    if (!ReadAdjustableConfig(records)) return false;
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float s = screen.Scale();
    for (size_t i = 0; i < records.size(); ++i) {
        sButtonConfigEntry& entry = Layer().layout.Entry(adjustable::kButtons[i].entry);
        // From screen pixels to the 1024-wide space, measured from the middle. On a screen 2048
        // wide with scale 2, pixel 2048 gives (2048 - 1024) / 2 + 512 = 1024.
        entry.x = ToShort((static_cast<float>(records[i].x) - 0.5f * screen.width) / s + 512.0f);
        entry.y = ToShort(static_cast<float>(records[i].y) / s);
        entry.radius = GetAdjustableButtonSize(records[i].size, false, screen);
    }
    return true;
}

// The way back from ApplyAdjustableLayout, from virtual units to pixels. Fractions are cut in both
// directions, so a round trip can be off by a pixel or more.
void TouchControlLayer::GetAdjustablePositions(std::span<int32_t, 11> x, std::span<int32_t, 11> y) {
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float s = screen.Scale();
    for (size_t i = 0; i < adjustable::kButtons.size(); ++i) {
        const sButtonConfigEntry& entry = Layer().layout.Entry(adjustable::kButtons[i].entry);
        x[i] = static_cast<int32_t>((static_cast<float>(entry.x) - 512.0f) * s + 0.5f * screen.width);
        y[i] = static_cast<int32_t>(static_cast<float>(entry.y) * s);
    }
}

// Reads the file alone; the player's own arrangement needs ApplyAdjustableLayout afterwards, and
// the controls move only with ReplaceControls.
void TouchControlLayer::ReloadLayout() { LoadButtonConfig(Layer().layout); }

int32_t TouchControlLayer::GetWeaponIconFrame() {
    const cWeapon* weapon = MainWeapon(CurrentPlayer());
    // -1 without a weapon, which Frame answers with no picture.
    return weapon != nullptr ? Gui::cHudWeaponSelect::GetWeaponFrame(weapon->GetWeaponType(), false) : -1;
}

int32_t TouchControlLayer::WeaponButtonState() { return Layer().weaponButtonState; }

int32_t TouchControlLayer::ScopeAimSpeed() { return Layer().aimSpeed; }

const cSprite* TouchControlLayer::StickKnob() { return Layer().knob; }

float TouchControlLayer::HintAlpha() { return Layer().hint != nullptr ? Layer().hintAlpha : 0.0f; }

bool TouchControlLayer::IsHintShown() { return Layer().hint != nullptr; }

// Null goes back to the task bar's set. Pictures already made stay until they are next built.
void TouchControlLayer::SetFrameSource(tFrameSource source) { Layer().frameSource = source; }

// Writes the loaded rounds and the rest: count 50 with clip 12 gives "12/38", or "38" for a weapon
// without clips. Returns the length without the terminator.
size_t FormatAmmoText(std::span<char> out, int32_t count, int32_t clip, bool clips) {
    if (out.empty()) return 0;
    // In 64 bits: the rest of a count near the int32 limits does not wrap.
    const long long rest = static_cast<long long>(count) - clip;
    const int written = clips ? std::snprintf(out.data(), out.size(), "%d/%lld", clip, rest)
                              : std::snprintf(out.data(), out.size(), "%lld", rest);
    // Leaves an empty string when formatting fails, so the caller does not show what the buffer
    // held before.
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf reports the length it would have needed; cut text has only one less than the buffer
    // size.
    return std::min(static_cast<size_t>(written), out.size() - 1);
}
