#pragma once
// A full-screen PDA screen or touch mini-game: so far its life-cycle state,
// the result that a player's app task reads when a mini-game ends, and the
// fields the shell reads to map touches and to leave out the controller
// pointer.

#include <cstdint>

namespace Gui {

class cPdaApp {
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

    explicit cPdaApp(int32_t appId) : mAppId(appId) {}
    virtual ~cPdaApp() = default;
    cPdaApp(const cPdaApp&) = delete;
    cPdaApp& operator=(const cPdaApp&) = delete;

    int32_t AppId() const { return mAppId; }

    // Life-cycle states. Only a running app is settled: the PDA counts any
    // other state of its current app as a switch under way.
    static constexpr int32_t kBuilt = 0;
    static constexpr int32_t kInitialised = 1;
    static constexpr int32_t kRunning = 2;
    static constexpr int32_t kClosing = 3;
    static constexpr int32_t kClosed = 4;
    int32_t State() const { return mState; }
    void SetState(int32_t state) { mState = state; }

    // What a player's app task asks once the app is up: whether it has
    // ended, the hand-over once the task took the result, and the result.
    // Mini-game screens answer their own; any other screen has no game to
    // end, so it is finished with a pass.
    static constexpr int32_t kResultFail = 0;
    static constexpr int32_t kResultPass = 1;
    static constexpr int32_t kResultQuit = 2;
    virtual bool IsFinished() const { return true; }
    virtual void TakeResult() {}
    virtual int32_t GetResult() const { return kResultPass; }
    // The hot-wiring screen's leave-the-vehicle button was pressed; no
    // other screen asks for it.
    virtual bool HasExitRequest() const { return false; }

    int32_t ProjectionFlags() const { return mProjectionFlags; }
    void SetProjectionFlags(int32_t flags) { mProjectionFlags = flags; }
    // The margin in pixels that kMarginZoom leaves out of the width.
    float ProjectionValue() const { return mProjectionValue; }
    void SetProjectionValue(float value) { mProjectionValue = value; }

    // Non-zero: no controller pointer is shown and the controller does not
    // stand in for touches in this app.
    int32_t NoPointerWord() const { return mNoPointer; }
    void SetNoPointerWord(int32_t value) { mNoPointer = value; }

    // The id of the interactive sprite window being dragged, so that only
    // one is dragged at a time; -1 while none is.
    static constexpr int16_t kNoDragOwner = -1;
    int16_t DragOwnerId() const { return mDragOwnerId; }
    void SetDragOwnerId(int16_t id) { mDragOwnerId = id; }

private:
    int32_t mProjectionFlags = 0;
    int32_t mState = kBuilt;
    float mProjectionValue = 0.0f;
    int32_t mAppId;
    int32_t mNoPointer = 0;
    int16_t mDragOwnerId = kNoDragOwner;
};

}  // namespace Gui
