#pragma once
// The base of every full-screen PDA screen and touch mini-game: a container
// window over the whole design area with an app id and a five-state life
// cycle that the PDA steps once a frame. It carries the pieces many screens
// share: a header bar with a title that slides in from the top, a quit
// button the hardware back key presses, a slide in and out, the stick dial
// of the safe-cracking style games and the result a player's app task reads
// when a mini-game ends.
//
// Apps are blocks of the GUI heap: the PDA's factory builds them and deletes
// them through their deleting destructor.

#include <array>
#include <cstdint>

#include "gui/window/ContainerWnd.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cWidgetBar;

class cPdaApp : public cContainerWnd {
public:
    // How the app lays itself over the screen; the low byte is the first
    // layout byte, the next byte the second.
    static constexpr uint32_t kLeftAligned = 0x01;     // height-fitted, from the left edge
    static constexpr uint32_t kRightAligned = 0x02;    // 4:3, against the right edge
    static constexpr uint32_t kStretched = 0x04;       // 1024 x 768 over the whole screen
    static constexpr uint32_t kMarginZoom = 0x20;      // width less the margin fits 1024
    static constexpr uint32_t kZoom1_2Raised = 0x40;   // zoom 1.2, drawn 38 units higher
    static constexpr uint32_t kZoom1_5 = 0x80;         // zoom 1.5
    static constexpr uint32_t kZoom1_75 = 0x0100;      // zoom 1.75
    static constexpr uint32_t kRawPixels = 0x0200;     // takes screen pixels as they are
    static constexpr uint32_t kZoom1_625 = 0x0400;     // zoom 1.625
    // The layouts that place the app on the screen themselves, drawn and
    // touched without the small screen's zoom.
    static constexpr uint32_t kOwnScreenFit =
        kLeftAligned | kRightAligned | kStretched | kMarginZoom | kZoom1_2Raised | kZoom1_5 | kZoom1_75 | kZoom1_625;

    // Life-cycle states. Only a running app is settled: the PDA counts any
    // other state of its current app as a switch under way.
    static constexpr int32_t kBuilt = 0;
    static constexpr int32_t kInitialised = 1;
    static constexpr int32_t kRunning = 2;
    static constexpr int32_t kClosing = 3;
    static constexpr int32_t kClosed = 4;

    // What a player's app task reads once a mini-game has ended.
    static constexpr int32_t kResultFail = 0;
    static constexpr int32_t kResultPass = 1;
    static constexpr int32_t kResultQuit = 2;

    // The id of the interactive sprite window being dragged, so that only
    // one is dragged at a time; -1 while none is.
    static constexpr int16_t kNoDragOwner = -1;

    // Where the offset stands until a transition's switch point puts the
    // app in place: a small-screen panel's height above the screen.
    static constexpr int16_t kHiddenOffsetY = -320;
    // The help texts' line until an app's Init sets its own.
    static constexpr int32_t kDefaultHelpTextLine = 40;
    // Screens whose own layout is still to come are built with this many
    // child slots.
    static constexpr uint8_t kDefaultChildCapacity = 32;
    // Frames a header takes to slide in or out.
    static constexpr uint32_t kHeaderSlideFrames = 5;
    // 4.12 steps of a slide per frame; 20 steps reach 4080, whose smoothstep
    // is exactly 4096.
    static constexpr int32_t kSlideStep = 204;
    // The hardware back key.
    static constexpr int32_t kBackKey = 0;
    // The pad action that quits a mini-game.
    static constexpr int32_t kQuitAction = 36;

    cPdaApp(int32_t appId, uint8_t childCapacity = kDefaultChildCapacity);
    ~cPdaApp() override;

    int32_t AppId() const { return mAppId; }
    int32_t State() const { return mState; }
    void SetState(int32_t state) { mState = state; }
    bool IsClosed() const { return mState == kClosed; }
    uint32_t CreationFrame() const { return mCreationFrame; }

    // The container's update, then the back key: just pressed, it clicks
    // the back-button child as a plain click with no sender at (0, 0).
    void Update() override;
    // State 1, the container's Init; a mini-game (current id 60 and up)
    // hides the HUD overlay, the HUD bars and the help texts.
    bool Init() override;
    // Leaving a screen of id 52 and up (or with no app current) brings the
    // HUD overlay and bars back; the widget bar, header and title go.
    void DeInit() override;

    // Draw hooks the PDA calls around its passes; nothing in the base. In
    // small-screen mode the background under the border when no captured
    // world picture is shown; in the layers of the PDA's custom pass mask
    // the custom pass with the matrix the app gives for it; in every layer
    // after the 2D background the extra layer.
    virtual void DrawSmallScreenBackground() {}
    virtual std::array<float, 16> GetPassMatrix() const {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
    virtual void DrawCustomPass(int32_t /*layer*/, const std::array<float, 16>& /*matrix*/) {}
    virtual void DrawLayerExtra(int32_t /*layer*/) {}

    // The stick turned as a dial: +0.9 when the angle from the stick's
    // position to its previous one grew since the last call, -0.9 when it
    // shrank, 0 when it stayed or is 0 (a still stick). One memory for all
    // apps, so it is called once a frame.
    struct sStickTurn {
        float step;
        float angle;  // degrees
    };
    virtual sStickTurn GetStickRotation();

    virtual void RequestClose() { mState = kClosing; }
    // The result interface of the player's app task: it polls IsFinished
    // while this app is current, then hands over through OnTaskFinished and
    // reads GetResult. Screens that are no game are finished with a pass.
    virtual bool IsFinished() const { return true; }
    virtual void OnTaskFinished();
    virtual int32_t GetResult() const { return kResultPass; }
    // False keeps the player's task waiting for its script once the game has
    // ended, while the HUD still comes back.
    virtual bool EndsTaskOnClose() const { return true; }
    virtual bool IsQuitPressed() const;
    // The hot-wiring screen's leave-the-vehicle button was pressed; no
    // other screen asks for it.
    virtual bool HasExitRequest() const { return false; }
    // The player's task walked out of this game before it was decided.
    virtual void OnAbandoned() {}
    // The script camera commands tell the HUD when they take over.
    virtual void OnScriptCamera(bool /*entering*/) {}
    // Called every frame while the app is initialised; an app that
    // animates in stays in state 1 until it is done.
    virtual void OnStart() { mState = kRunning; }
    // Called every frame while the app is closing; one that animates out
    // sets state 4 at the end.
    virtual void OnClosed() { mState = kClosed; }
    virtual void PostUpdate() {}

    // The PDA's per-frame step of the current app.
    void StepState();

    // x in the low 16 bits, y in the high 16 bits, both signed.
    static uint32_t PackPoint(int16_t x, int16_t y) {
        return static_cast<uint32_t>(static_cast<uint16_t>(x)) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
    }
    void SetOffset(uint32_t packed);
    sWndPoint Offset() const { return mOffset; }

    // The header bar from the frame (frame 13 of the PDA sprite set when
    // null) and, with a title, the title on it; both slide in. alignment:
    // 0 left, 1 centred, 2 right.
    void CreateHeader(const uint16_t* title, const sSpriteFrame* barFrame, int32_t barOffsetX, int32_t alignment,
                      int32_t font, int32_t titleX);
    void SetTitle(const uint16_t* title);
    void HideHeader();
    bool HasHeader() const { return mHeaderBar != nullptr; }
    int32_t HeaderAnimation() const { return mHeaderAnimation; }
    bool IsHeaderShown() const { return mHeaderShown != 0; }
    cSprite* HeaderBar() const { return mHeaderBar; }
    cSprite* TitleSprite() const { return mTitle; }

    // The app's one widget bar from the PDA sprite set (loaded when it is
    // not); a second call answers the bar there is. Null when the GUI heap
    // has no room for it. The owner adds it as a child it does not own
    // (AddChild), so that it updates, draws and takes touches with the
    // app's windows; the app destroys it at DeInit or with itself.
    cWidgetBar* CreateWidgetBar(int32_t widgetBarId);
    cWidgetBar* WidgetBar() const { return mWidgetBar; }

    // An 84 x 84 button centred on (x, y) from frame 93 of the always-loaded
    // set; the back key presses it. Answers its child id (0: none made).
    uint8_t CreateQuitButton(int32_t x, int32_t y, GuiCallback onClick);
    // The quit button fades away (nothing when the app has none).
    void FadeOutCloseButton();
    uint8_t BackButtonId() const { return mBackButtonId; }
    void SetBackButtonId(uint8_t id) { mBackButtonId = id; }

    void SetBackgroundStyle(int32_t colourSet);

    // A slide from one packed point to another; SlideIn and SlideOut are
    // the bodies apps put into OnStart and OnClosed.
    void SetSlide(uint32_t from, uint32_t to);
    void SlideIn();
    void SlideOut();
    bool IsSlideArmed() const { return mSlideArmed != 0; }
    sWndPoint SlideCurrent() const { return mSlideCurrent; }

    // A black band under a small-screen panel, in pass 5.
    void DrawBottomBand(int32_t pass);

    int32_t ProjectionFlags() const { return mProjectionFlags; }
    void SetProjectionFlags(int32_t flags) { mProjectionFlags = flags; }
    // The margin in pixels that kMarginZoom leaves out of the width.
    float ProjectionValue() const { return mProjectionValue; }
    void SetProjectionValue(float value) { mProjectionValue = value; }

    // Non-zero: no controller pointer is shown and the controller does not
    // stand in for touches in this app.
    int32_t NoPointerWord() const { return mNoPointer; }
    void SetNoPointerWord(int32_t value) { mNoPointer = value; }

    int16_t DragOwnerId() const { return mDragOwnerId; }
    void SetDragOwnerId(int16_t id) { mDragOwnerId = id; }

    // Where the help texts stand while this app is current; the text layout
    // takes it as the anchor of its lower band.
    int32_t HelpTextLine() const { return mHelpTextLine; }
    void SetHelpTextLine(int32_t y) { mHelpTextLine = y; }

private:
    void DestroyWidgetBar();
    void UpdateHeaderSlide();
    void PutBarBehindTitle();
    void MoveToSlide();

    uint8_t mBackButtonId = 0;
    int32_t mProjectionFlags = 0;
    float mProjectionValue = 0.0f;
    int32_t mState = kBuilt;
    uint32_t mCreationFrame;
    int32_t mAppId;
    int16_t mDragOwnerId = kNoDragOwner;
    sWndPoint mOffset{0, kHiddenOffsetY};
    cWidgetBar* mWidgetBar = nullptr;
    cSprite* mHeaderBar = nullptr;
    cSprite* mTitle = nullptr;
    int32_t mTitleFont = 0;
    int32_t mTitleAlignment = 0;
    int32_t mHeaderAnimation = 0;
    int32_t mHeaderShown = 0;
    uint32_t mHeaderCounter = 0;
    uint8_t mSlideArmed = 0;
    sWndPoint mSlideFrom{};
    sWndPoint mSlideCurrent{};
    sWndPoint mSlideTo{};
    int32_t mSlideParameter = 0;
    int32_t mNoPointer = 0;
    int32_t mHelpTextLine = kDefaultHelpTextLine;
};

// The 4.12 smoothstep of the slides: 3 t^2 - 2 t^3.
int32_t SlideEase(int32_t t);

// A point given in the view's pixels from its top-left corner, mapped in
// place to the layout point the current app's screen-fit mode shows there
// (the plain fit without a current app). The zoomed fits are taken as the
// plain one: nothing placed by the view's corners uses them.
void ScreenToLayout(int32_t& x, int32_t& y);

}  // namespace Gui
