/*
 * Shows one controller scheme at a time and rebuilds it when the mode changes. ChangeMode swaps
 * picture and title at once but only flags the labels; the first Update that finds the picture's
 * texture loaded makes them and clears the flag. Touches arrive through Press and Release, stick,
 * pad and back key through Update, and every way out meets in Leave. BuildLabels and Draw both
 * work out the legend's layout, so their formulas must stay in step.
 */
#include "gui/controls/ControllerConfigApp.h"

#include <algorithm>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/ControlScreen.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "platform/base/Clock.h"

namespace Gui {

namespace {

constexpr const char* kAdditionalPicture = "Additional.png";
constexpr int32_t kFootTitle = 175;
constexpr int32_t kVehicleTitle = 174;
constexpr int32_t kMenuTitle = 176;
constexpr uint32_t kSwitchLabel = 170;
constexpr uint32_t kBackLabel = 212;
constexpr std::array<int32_t, 3> kLegendTexts = {209, 210, 211};
constexpr float kTitleBox = 870.0f;
constexpr float kEdgeMargin = 0.0075f;
constexpr float kLiftedPixels = 20.0f;
// The stick's half deflection (4.12).
constexpr int32_t kStickHalf = 2048;
constexpr uint16_t kPadPrevious = 1u << 5;
constexpr uint16_t kPadNext = 1u << 4;
constexpr uint16_t kPadLeave = 1u << 1;

// Each mode's table must fit kMaxLabels, as surplus rows are cut off. The one generic-only row
// here, 1521, makes the count 15 for generic controllers and 14 for types 9 and 10.
constexpr std::array<sControllerLabel, 15> kFootLabels = {{
    {1517, 0.01f, 0.555f, 2, false},  {1518, 0.01f, 0.615f, 2, false},  {1519, 0.01f, 0.645f, 2, false},
    {1514, 0.01f, 0.2525f, 2, false}, {1505, 0.99f, 0.2525f, 0, false}, {1507, 0.99f, 0.405f, 0, false},
    {1508, 0.99f, 0.435f, 0, false},  {1509, 0.99f, 0.585f, 0, false},  {1505, 0.99f, 0.72f, 0, false},
    {1506, 0.99f, 0.83f, 0, false},   {1504, 0.385f, 0.93f, 1, false},  {1513, 0.3f, 0.13f, 1, false},
    {1516, 0.7f, 0.13f, 1, false},    {1521, 0.425f, 0.29f, 1, true},   {1522, 0.5675f, 0.33f, 1, false},
}};

constexpr std::array<sControllerLabel, 15> kVehicleLabels = {{
    {1517, 0.01f, 0.555f, 2, false},  {1526, 0.01f, 0.615f, 2, false},  {1515, 0.01f, 0.645f, 2, false},
    {1519, 0.01f, 0.675f, 2, false},  {1529, 0.01f, 0.2525f, 2, false}, {1527, 0.99f, 0.2525f, 0, false},
    {1525, 0.99f, 0.465f, 0, false},  {1510, 0.99f, 0.585f, 0, false},  {1527, 0.99f, 0.72f, 0, false},
    {1528, 0.99f, 0.83f, 0, false},   {1524, 0.385f, 0.93f, 1, false},  {1513, 0.3f, 0.13f, 1, false},
    {1529, 0.7f, 0.13f, 1, false},    {1521, 0.425f, 0.29f, 1, true},   {1522, 0.5675f, 0.33f, 1, false},
}};

constexpr std::array<sControllerLabel, 9> kMenuLabels = {{
    {1530, 0.01f, 0.58f, 2, false},
    {1530, 0.385f, 0.93f, 1, false},
    {1531, 0.99f, 0.465f, 0, false},
    {1533, 0.99f, 0.585f, 0, false},
    {1534, 0.99f, 0.72f, 0, false},
    {1532, 0.3f, 0.13f, 1, false},
    {1532, 0.7f, 0.13f, 1, false},
    {1535, 0.425f, 0.29f, 1, true},
    {1539, 0.5675f, 0.33f, 1, false},
}};

std::span<const sControllerLabel> TableOf(uint32_t mode) {
    if (mode == adjustable::kInVehicle) return kVehicleLabels;
    if (mode == adjustable::kMenu) return kMenuLabels;
    return kFootLabels;
}

// Takes the pointer by reference and nulls it, so a second call on the same sprite does nothing.
void FreeSprite(cSprite*& sprite) {
    if (sprite == nullptr) return;
    SpriteManager().DestroySprite(sprite, true);
    sprite = nullptr;
}

// A left-aligned text of the PDA's shared table at the device's label
// scale (1.25 on phones, 1.125 on tablets).
cSprite* MakeLabel(int32_t entry, float& width) {
    return MakePdaTextSprite(entry, 0.0f, 0.0f, 1.25f, 1.125f, 1024.0f, 0, &width);
}

}  // namespace

bool IsExtendedController(int32_t controllerType) { return controllerType == 9 || controllerType == 10; }

size_t ControllerLabelRows(uint32_t mode, int32_t controllerType, std::span<sControllerLabel> out) {
    size_t count = 0;
    for (const sControllerLabel& row : TableOf(mode)) {
        // A skipped row takes no place in out, so the filled rows stay contiguous.
        if (row.genericOnly && IsExtendedController(controllerType)) continue;
        if (count == out.size()) break;
        out[count++] = row;
    }
    return count;
}

const char* ControllerSchemePicture(uint32_t mode, int32_t controllerType) {
    const bool extended = IsExtendedController(controllerType);
    if (mode == adjustable::kInVehicle) return extended ? "ExtendedInVehicle.png" : "GenericInVehicle.png";
    if (mode == adjustable::kMenu) return extended ? "ExtendedInMenu.png" : "GenericInMenu.png";
    return extended ? "ExtendedOnFoot.png" : "GenericOnFoot.png";
}

// On a 1920 x 1080 screen the picture is 1026 wide at (447, 27). Row 1517 (0.01, 0.555, ends
// there) has its anchor at x 457.26; a text 300 wide and 40 high then starts at (157.26, 576.43).
// At 450 wide it would start at 7.26, inside the 14.4 margin, and is moved to 14.4.
sAdjustablePoint PlaceControllerLabel(const sControllerLabel& label, float pictureX, float pictureY, float side,
                                      float textWidth, float textHeight, float screenWidth) {
    sAdjustablePoint at{pictureX + side * label.fx, pictureY + side * label.fy - textHeight / 2.0f};
    if (label.alignment == 2) {
        at.x -= textWidth;
    } else if (label.alignment == 1) {
        at.x -= textWidth / 2.0f;
    }
    const float margin = kEdgeMargin * screenWidth;
    // Only the side a text grows towards is checked, so centred labels are not pulled back. A
    // label pushed over the picture is also raised: on the right all but 1507 and 1508, on the
    // left only 1514 and 1530.
    if (label.alignment == 0 && at.x + textWidth > screenWidth - margin) {
        at.x = screenWidth - margin - textWidth;
        if (label.id != 1507 && label.id != 1508) at.y -= kLiftedPixels;
    } else if (label.alignment == 2 && at.x < margin) {
        at.x = margin;
        if (label.id == 1514 || label.id == 1530) at.y -= kLiftedPixels;
    }
    // This row is centred at 0.425, so on a side of 1000 a text wider than 220 pixels stops at 315
    // from the picture's left and grows only to the right.
    if (label.id == 1535) at.x = std::max(at.x, pictureX + 0.315f * side);
    return at;
}

cControllerConfigApp::cControllerConfigApp() : cControlScreenApp(kAppId) {
    // The mode comes first because LoadPicture and UpdateTitle below both read it.
    mMode = static_cast<uint32_t>(ControlScreenStartMode());
    LoadSpriteFrames(mAdditional, kAdditionalPicture, kSpriteFramesFromPicture);
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    mPictureSide = 0.95f * screen.height;
    mPictureX = (screen.width - mPictureSide) / 2.0f;
    mPictureY = (screen.height - mPictureSide) / 2.0f;
    LoadPicture();
    UpdateTitle();
    // At 1920 x 1080 the inset is min(384, 250) * 0.6 = 150, which puts the buttons at x 150 and
    // 1770, y 67.
    const float inset = std::min(0.2f * screen.width, 250.0f) * 0.6f;
    const auto y = static_cast<int32_t>(0.0625f * screen.height);
    mSwitch = new SControlButton(static_cast<int32_t>(inset), y, kSwitchLabel + kPdaTextIdBase);
    mBack = new SControlButton(static_cast<int32_t>(screen.width - inset), y, kBackLabel + kPdaTextIdBase);
}

cControllerConfigApp::~cControllerConfigApp() {
    // The list owns mSwitch and mBack, so they are deleted here and must not be deleted
    // separately.
    SButton::DestroyAll();
    FreeLabels();
    FreeSprite(mTitle);
}

void cControllerConfigApp::LoadPicture() {
    mPictureName = ControllerSchemePicture(mMode, GetGameControllerState().controllerType);
    LoadSpriteFrames(mPicture, mPictureName, kSpriteFramesFromPicture);
    // The labels cannot be made yet, as the texture may not be loaded; the flag makes Update keep
    // trying.
    mPictureChanged = 1;
}

void cControllerConfigApp::UpdateTitle() {
    FreeSprite(mTitle);
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const int32_t text = mMode == adjustable::kInVehicle ? kVehicleTitle
                         : mMode == adjustable::kMenu    ? kMenuTitle
                                                         : kFootTitle;
    // A sixteenth of the height is the middle of the dark strip that Draw fills over the top
    // eighth.
    mTitle = MakePdaTextSprite(text, 0.5f * screen.width, 0.0625f * screen.height, 1.5f, 1.25f, kTitleBox);
}

bool cControllerConfigApp::IsPictureResident() const {
    // The count is tested first because the next line reads frame 0.
    if (mPicture.Count() == 0) return false;
    return LoadedTexture(mPicture.Frames()[0].textureId) != nullptr;
}

void cControllerConfigApp::FreeLabels() {
    for (sLabel& label : mLabels) {
        FreeSprite(label.sprite);
        label.width = 0.0f;
    }
    for (sLabel& label : mLegend) {
        FreeSprite(label.sprite);
        label.width = 0.0f;
    }
    mLabelCount = 0;
    mLegendCount = 0;
}

void cControllerConfigApp::BuildLabels() {
    // Returning before FreeLabels keeps the previous mode's labels and leaves the flag set, so the
    // next Update tries again.
    if (!IsPictureResident()) return;
    FreeLabels();
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    std::array<sControllerLabel, kMaxLabels> rows{};
    const size_t count = ControllerLabelRows(mMode, GetGameControllerState().controllerType, rows);
    for (size_t i = 0; i < count; ++i) {
        sLabel& label = mLabels[mLabelCount];
        label.id = rows[i].id;
        // The sprite has to exist before it can be placed, since the position depends on its
        // measured width and height. Id 1517 reads table entry 190.
        label.sprite = MakeLabel(static_cast<int32_t>(rows[i].id - kPdaTextIdBase), label.width);
        label.at = PlaceControllerLabel(rows[i], mPictureX, mPictureY, mPictureSide, label.width,
                                        SpriteHeightInPixels(label.sprite), screen.width);
        PlaceSpriteAtPixels(label.sprite, label.at.x, label.at.y);
        ++mLabelCount;
    }
    // The legend along the bottom left: a key picture, then its text.
    const float k = 0.2f * screen.height;
    // At height 1080, k is 216, the gap m is 7.2 and the key's centre lies at 1080 - 7.2 - 36 =
    // 1036.8. Draw's key, 72 high from 1000.8, has the same centre.
    const float m = k / 30.0f;
    const float keyCentreY = screen.height - m - k / 6.0f;
    float x = m;
    // The third legend entry belongs to the on-foot mode only.
    const size_t legends = mMode == adjustable::kOnFoot ? kLegendCount : kLegendCount - 1;
    for (size_t i = 0; i < legends; ++i) {
        sLabel& legend = mLegend[i];
        legend.id = static_cast<uint32_t>(kLegendTexts[i]);
        legend.sprite = MakeLabel(kLegendTexts[i], legend.width);
        legend.at = {x + k + m, keyCentreY - SpriteHeightInPixels(legend.sprite) / 2.0f};
        PlaceSpriteAtPixels(legend.sprite, legend.at.x, legend.at.y);
        // The next key starts ten gaps after this text. Draw repeats the sum from the stored
        // position and width.
        x = legend.at.x + legend.width + 10.0f * m;
        ++mLegendCount;
    }
    mPictureChanged = 0;
}

void cControllerConfigApp::HandlePad() {
    const int32_t x = GetGameControllerState().leftStickX;
    // Exactly at half deflection the stick neither arms nor turns.
    if (x > -kStickHalf && x < kStickHalf) {
        // Gives one mode step per push: a reading of 3000 steps forward once, and 3500 after it
        // does nothing until the stick has been back inside half deflection. The latch starts
        // unarmed, so a stick already held when the screen opens does not turn the page.
        mStickArmed = 1;
    } else if (mStickArmed != 0 && x != -kStickHalf && x != kStickHalf) {
        mStickArmed = 0;
        ChangeMode(x > 0);
    }
    const uint16_t pressed = cMainPad::Get(0)->State().justPressed;
    // The bits are tested independently, so both shoulder bits in one frame step back and then
    // forward, ending in the same mode.
    if ((pressed & kPadPrevious) != 0) ChangeMode(false);
    if ((pressed & kPadNext) != 0) ChangeMode(true);
    if ((pressed & kPadLeave) != 0) Leave();
}

void cControllerConfigApp::ChangeMode(bool next) {
    PlaySoundEffect(kButtonSound, 127);
    if (next) {
        // Forward runs on foot, vehicle, menu and round again; the other branch runs the same ring
        // backwards.
        mMode = mMode == adjustable::kOnFoot ? adjustable::kInVehicle
                : mMode == adjustable::kInVehicle ? adjustable::kMenu
                                                  : adjustable::kOnFoot;
    } else {
        mMode = mMode == adjustable::kOnFoot ? adjustable::kMenu
                : mMode == adjustable::kMenu ? adjustable::kInVehicle
                                             : adjustable::kOnFoot;
    }
    LoadPicture();
    UpdateTitle();
}

void cControllerConfigApp::Update() {
    // Labels come before input, so a mode changed by HandlePad below gets its labels in a later
    // Update at the earliest.
    if (mPictureChanged != 0) BuildLabels();
    HandlePad();
    if (GetKeyState(kBackKey) == kKeyStateJustPressed) Leave();
    cPdaApp::Update();
}

void cControllerConfigApp::Press(sAdjustablePoint touch) { mPressed = SButton::FindAt(mMode, touch); }

void cControllerConfigApp::Release(sAdjustablePoint touch) {
    SButton* hit = SButton::FindAt(mMode, touch);
    // A button acts only when press and release hit the same one, so sliding off cancels it. The
    // null test keeps a press and release on empty space from counting as a match.
    if (hit != nullptr && hit == mPressed) {
        if (hit == mBack) {
            Leave();
        } else if (hit == mSwitch) {
            ChangeMode(true);
        }
    }
    mPressed = nullptr;
}

void cControllerConfigApp::OnPress(GuiEvent& event) { Press(TouchPixels(event)); }

void cControllerConfigApp::OnRelease(GuiEvent& event) { Release(TouchPixels(event)); }

void cControllerConfigApp::Leave() {
    if (!StartLeaving()) return;
    LeaveControlScreenApp();
}

void cControllerConfigApp::Draw(int32_t pass) {
    cPdaApp::Draw(pass);
    // The base draws in every pass, the quads below only in this one. Their order matters, as
    // later quads cover earlier ones.
    if (pass != kControlScreenPass) return;
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    DrawBorderBackdrop(0.66f);
    if (IsPictureResident()) {
        DrawPixelTexture(mPicture.Frames()[0].textureId, mPictureX, mPictureY, mPictureX + mPictureSide,
                         mPictureY + mPictureSide, 0, 0, 2048, 2048, sPixelTint{});
    }
    if (mAdditional.Count() > 0 && LoadedTexture(mAdditional.Frames()[0].textureId) != nullptr) {
        // Band 1 with the first text, band 2 with the second, on foot band 0
        // with the third: the three stacked pictures of the left half.
        constexpr std::array<int32_t, kLegendCount> kBands = {1, 2, 0};
        const float k = 0.2f * screen.height;
        const float m = k / 30.0f;
        const float top = screen.height - m - k / 3.0f;
        float x = m;
        // The count is 0 until BuildLabels has run, so no key appears without its text.
        for (size_t i = 0; i < mLegendCount; ++i) {
            const int32_t band = kBands[i];
            // The texture's left half (u 0 to 1024) holds the bands: band 0 is v 0 to 341, band 1
            // is 341 to 682 and band 2 is 682 to 1024. Multiplying before dividing makes
            // neighbouring bands share an edge.
            DrawPixelTexture(mAdditional.Frames()[0].textureId, x, top, x + k, top + k / 3.0f, 0, band * 2048 / 6,
                             1024, (band + 1) * 2048 / 6, sPixelTint{});
            x = mLegend[i].at.x + mLegend[i].width + 10.0f * m;
        }
    }
    // Half-transparent black goes over the picture but under the buttons, which are drawn next.
    FillPixelRect(0.0f, 0.0f, screen.width, screen.height / 8.0f, 0.0f, 0.0f, 0.0f, 0.5f);
    SButton::DrawAll(mMode, mPressed);
}

}  // namespace Gui
