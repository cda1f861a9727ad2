#pragma once
// The simple buttons of the two control screens (the layout editor and the
// controller screen), which draw themselves instead of using the window
// toolkit: SButton is the root, SAdjustableButton a movable, resizable
// picture of an on-screen control, SControlButton a labelled rectangular
// screen button. Every existing button sits in one list in creation order;
// a screen asks the list which button lies under a touch. Positions are
// screen pixels of the device, y downward from the top. Only one screen
// with buttons exists at a time (DestroyAll deletes every listed button).

#include <cstdint>

#include "gui/controls/AdjustableLayout.h"

struct cSprite;

namespace Gui {

// Mode mask of a button shown in every mode.
constexpr uint32_t kAllModes = 0xFFFFFFFFu;

// A virtual-screen point (touch and window positions) in screen pixels.
sAdjustablePoint VirtualToPixels(int32_t x, int32_t y);

class SButton {
public:
    SButton(int32_t x, int32_t y, uint32_t modeMask);
    // Unlinks the button from the list.
    virtual ~SButton();
    SButton(const SButton&) = delete;
    SButton& operator=(const SButton&) = delete;

    virtual void SetSize(int32_t /*index*/) {}
    virtual void SetPosition(int32_t /*x*/, int32_t /*y*/, uint32_t /*modeMask*/) {}
    virtual void Draw(bool /*highlighted*/) const {}
    // Whether the point (screen pixels) lies on the button.
    virtual bool HitTest(sAdjustablePoint /*point*/) const { return false; }
    virtual int32_t NextSize(uint32_t /*modeMask*/) const { return 0; }
    virtual int32_t GetSize() const { return 0; }

    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    uint32_t ModeMask() const { return mModeMask; }
    bool SharesMode(uint32_t mask) const { return (mModeMask & mask) != 0; }

    // Draws every listed button of the mode, highlighted the given one.
    static void DrawAll(uint32_t modeMask, const SButton* highlighted);
    // The first listed button of the mode under the point; null for none.
    static SButton* FindAt(uint32_t modeMask, sAdjustablePoint point);
    // Deletes the first listed button until the list is empty.
    static void DestroyAll();
    static SButton* First();
    SButton* Next() const { return mNext; }

protected:
    int32_t mX;
    int32_t mY;

private:
    SButton* mPrevious = nullptr;
    SButton* mNext = nullptr;
    uint32_t mModeMask;
};

class SAdjustableButton final : public SButton {
public:
    SAdjustableButton(int32_t x, int32_t y, int32_t sizeIndex, int32_t frame, uint32_t modeMask);

    void SetSize(int32_t index) override;
    // Moves the button when the masks share a bit.
    void SetPosition(int32_t x, int32_t y, uint32_t modeMask) override;
    void Draw(bool highlighted) const override;
    // Strictly inside the drawn square.
    bool HitTest(sAdjustablePoint point) const override;
    // The next of 0, 1, ... 5, 0 when the masks share a bit; else the index.
    int32_t NextSize(uint32_t modeMask) const override;
    int32_t GetSize() const override { return mSize; }

    int32_t Frame() const { return mFrame; }
    // GetAdjustableButtonSize (size, scaled): the half size the layout
    // editor keeps buttons apart by.
    float HalfSize() const;

private:
    // Half the drawn square's side: 0.8 of the half size.
    float DrawnHalf() const { return HalfSize() * 0.8f; }
    int32_t mFrame;
    int32_t mSize;
};

class SControlButton final : public SButton {
public:
    // The label shows entry textId - 1327 of the PDA's shared text table.
    SControlButton(int32_t x, int32_t y, uint32_t textId);
    // Also frees the label.
    ~SControlButton() override;

    void Draw(bool highlighted) const override;
    bool HitTest(sAdjustablePoint point) const override;

    uint32_t TextId() const { return mTextId; }
    const cSprite* Label() const { return mLabel; }

private:
    static float HalfHeight(const sAdjustableScreen& screen);
    static float HalfWidth(const sAdjustableScreen& screen);
    cSprite* mLabel = nullptr;
    uint32_t mTextId;
};

// The shared help-text numbering: text ids from 1327 name entry id - 1327.
constexpr uint32_t kPdaTextIdBase = 1327;

// A text of the PDA's shared table as a sprite laid out within a box of
// boxUnits virtual units (alignment 0 left, 1 centred, 2 right), the box
// centred on (x, y) in screen pixels, at the text scale for the device
// (phone, tablet). Null when the table has no such entry.
// textWidth, when given, receives the widest line's width in pixels.
cSprite* MakePdaTextSprite(int32_t entry, float x, float y, float phoneScale, float tabletScale,
                           float boxUnits = 1024.0f, uint32_t alignment = 1, float* textWidth = nullptr);
// A text sprite's height in screen pixels.
float SpriteHeightInPixels(const cSprite* sprite);
// Moves a text sprite so that its top-left corner lies at the pixel point.
void PlaceSpriteAtPixels(cSprite* sprite, float left, float top);

// Screen-pixel quads for the control screens' own drawing, y downward.
void FillPixelRect(float left, float top, float right, float bottom, float r, float g, float b, float a);
// The colour of a textured quad, 0-1 a channel: the vertices carry it, so
// it tints the picture whatever colour the interface holds.
struct sPixelTint {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};
// u and v in 2048ths of the texture.
void DrawPixelTexture(uint16_t texture, float left, float top, float right, float bottom, int32_t u0, int32_t v0,
                      int32_t u1, int32_t v1, sPixelTint tint);
// The PDA's border image over the whole screen at the grey.
void DrawBorderBackdrop(float grey);

}  // namespace Gui
