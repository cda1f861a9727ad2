#pragma once
// The controller screen (PDA app 57): the game controller's scheme for on
// foot, in a vehicle and in menus as a picture with labels beside its
// buttons and a legend along the bottom. The stick, the shoulder buttons
// and the switch button go through the three modes; the back key, the
// back button and pad bit 1 leave. Positions are screen pixels, y downward.

#include <array>
#include <cstdint>
#include <span>

#include "engine/renderer/SpriteFrames.h"
#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/ControlScreen.h"

struct cSprite;

namespace Gui {

class SButton;
class SControlButton;

// One label of a scheme: text id (entry id - 1327), its point as shares of
// the picture's side, and its alignment there (0 the text starts there, 1
// centred, 2 the text ends there).
struct sControllerLabel {
    uint32_t id;
    float fx;
    float fy;
    int32_t alignment;
    bool genericOnly;
};

// The mode's rows for the controller type: the generic-only rows only for
// types other than 9 and 10. Fills out and answers the count.
size_t ControllerLabelRows(uint32_t mode, int32_t controllerType, std::span<sControllerLabel> out);
// "GenericOnFoot.png" ... "ExtendedInMenu.png": the extended pictures for
// controller types 9 and 10.
const char* ControllerSchemePicture(uint32_t mode, int32_t controllerType);
bool IsExtendedController(int32_t controllerType);

// Where a label's text of the size goes (its top-left corner) beside the
// picture square at (x, y) of the side, on a screen of the width: pulled
// back inside the screen with a margin of 0.75 % of the width.
sAdjustablePoint PlaceControllerLabel(const sControllerLabel& label, float pictureX, float pictureY, float side,
                                      float textWidth, float textHeight, float screenWidth);

class cControllerConfigApp final : public cControlScreenApp {
public:
    static constexpr int32_t kAppId = 57;
    static constexpr size_t kMaxLabels = 22;
    static constexpr size_t kLegendCount = 3;

    cControllerConfigApp();
    ~cControllerConfigApp() override;

    void Update() override;
    void Draw(int32_t pass) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;

    void Press(sAdjustablePoint touch);
    void Release(sAdjustablePoint touch);
    // The controller's stick and pad 0's just-pressed bits.
    void HandlePad();
    void ChangeMode(bool next);
    void Leave();

    uint32_t Mode() const { return mMode; }
    bool IsPictureChanged() const { return mPictureChanged != 0; }
    const char* PictureName() const { return mPictureName; }
    SControlButton* BackButton() const { return mBack; }
    SControlButton* SwitchButton() const { return mSwitch; }
    size_t LabelCount() const { return mLabelCount; }
    const cSprite* LabelSprite(size_t index) const { return mLabels[index].sprite; }
    uint32_t LabelId(size_t index) const { return mLabels[index].id; }
    sAdjustablePoint LabelPosition(size_t index) const { return mLabels[index].at; }
    float LabelWidth(size_t index) const { return mLabels[index].width; }

private:
    // Makes the labels once the picture is resident; until then nothing.
    void BuildLabels();
    struct sLabel {
        cSprite* sprite = nullptr;
        uint32_t id = 0;
        sAdjustablePoint at{};
        float width = 0.0f;  // the text's, in pixels
    };

    void LoadPicture();
    void UpdateTitle();
    void FreeLabels();
    bool IsPictureResident() const;

    cSprite* mTitle = nullptr;
    uint32_t mMode = adjustable::kOnFoot;
    uint8_t mPictureChanged = 0;
    // Armed while the stick is back inside +-0.5.
    uint8_t mStickArmed = 0;
    const char* mPictureName = nullptr;
    cSpriteFrames mAdditional;
    cSpriteFrames mPicture;
    float mPictureX = 0.0f;
    float mPictureY = 0.0f;
    float mPictureSide = 0.0f;
    SControlButton* mSwitch = nullptr;
    SControlButton* mBack = nullptr;
    SButton* mPressed = nullptr;
    std::array<sLabel, kMaxLabels> mLabels{};
    size_t mLabelCount = 0;
    std::array<sLabel, kLegendCount> mLegend{};
    size_t mLegendCount = 0;
};

}  // namespace Gui
