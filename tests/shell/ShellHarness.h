#pragma once
// The game run by the platform shell's own frame on the built sample data,
// headless: input goes in the way the shell's handlers and its controller
// poll put it in, frames run through the view controller (forward the
// touches, the pad, the game's process and render steps, the present, the
// input advance) and what was presented is read back.
//
// The view, its controller and the context are the process's shared game
// (tests/game/SharedGame.h): the first harness of a process wakes the
// shell, later ones of the same size get the game's start-up run again on
// them.
//
// Touches are in device pixels, as the shell's handlers post them; the
// keyboard-pad setting is off, so touches reach the touch state (the shell
// starts it on). Its frames run undrawn unless the test asks for drawing
// (tests/game/FrameDrawing.h). Game thread only; one harness at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/FramePacer.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/HostEvents.h"
#include "tests/game/FrameDrawing.h"
#include "tests/shell/FakeControllers.h"
#include "tests/shell/ShellFixture.h"

class cShellHarness {
public:
    explicit cShellHarness(eDrawing drawing = eDrawing::kUndrawn) : mDrawing(drawing) {}
    // Shuts the game down and puts the shell's process-wide state back.
    ~cShellHarness();
    cShellHarness(const cShellHarness&) = delete;
    cShellHarness& operator=(const cShellHarness&) = delete;

    // Which first mission a new game meets: the story's own, as a player's
    // new game does, or its stand-in, so that the world roams free.
    enum class eFirstMission : uint8_t { kStandIn, kStory };

    // The shell on a drawable of width x height pixels, its game started:
    // woken and its first frame run, or the shared shell's game started
    // again; false with the reason.
    bool Start(int32_t width, int32_t height, std::string& error,
               eFirstMission firstMission = eFirstMission::kStandIn);

    // A pointer (0 to 3) at a device pixel: the move, then for a press or a
    // release the button event, as the shell's touch entry posts them.
    void PointerDown(int32_t pointer, int32_t x, int32_t y);
    void PointerMove(int32_t pointer, int32_t x, int32_t y);
    void PointerUp(int32_t pointer, int32_t x, int32_t y);
    // A hardware key event, as the shell's key handler posts it.
    void KeyDown(int32_t key);
    void KeyUp(int32_t key);
    // The controllers the shell's poll reads at the start of every frame.
    cFakeControllers& Controllers() { return mControllers; }
    // The window's events as the application hands them on: keys to the
    // input state, touches through the view's touch entry, the other
    // pointer buttons as button events; the lifecycle ones do nothing.
    iHostEventTarget& WindowEvents() { return mWindowEvents; }
    // The view's drawable (its pixels are its points).
    const iGlViewSurface& Drawable() const;

    // One frame of the shell per count; on the shell's fixed clock each
    // lasts its floor of a thirtieth of a second.
    void RunFrames(int32_t frames = 1);
    // For the frames run from now on.
    void SetDrawing(eDrawing drawing) { mDrawing = drawing; }
    // What the last present showed, RGBA rows from the top; the last frame
    // must have been drawn (ThrowUndrawnPixels).
    std::vector<uint8_t> ReadPixels() const;
    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }

    IOSViewController& Controller();

    class cHolder;

private:
    class cWindowEvents final : public iHostEventTarget {
    public:
        explicit cWindowEvents(cShellHarness& shell) : mShell(shell) {}
        void OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) override;
        void OnPointerButton(int32_t button, bool down, const sHostTouch& at) override;
        void OnKey(int32_t key, int32_t character, bool down) override;
        void OnMinimised() override {}
        void OnRestored() override {}
        void OnResized() override {}
        void OnQuit() override {}
        void OnAudioRouteChanged() override {}

    private:
        cShellHarness& mShell;
    };

    bool Wake(int32_t width, int32_t height, std::string& error);
    void PostButton(int32_t pointer, int32_t x, int32_t y, int32_t newState);

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    eDrawing mDrawing = eDrawing::kUndrawn;
    bool mLastFrameDrawn = false;
    cFakeControllers mControllers;
    cWindowEvents mWindowEvents{*this};
    cHolder* mHolder = nullptr;
};
