#pragma once
// View controllers for the tests of the host's windows: one that records
// what it draws and the pointer events it gets and shows the texts it is
// given, and a window system on a main queue the test drives.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/ui/WindowSystem.h"

class cRecordingViewController : public cViewController {
public:
    explicit cRecordingViewController(std::string name = {}, bool takesPointers = false)
        : name(std::move(name)), takesPointers(takesPointers) {}

    void Draw(const sViewDraw& draw) override { drawn.push_back(draw.opacity); }
    bool Pointer(const VellumPointerEvent& event) override {
        pointers.push_back(event);
        return takesPointers;
    }
    std::optional<sRect> FindDrawnText(std::string_view text) override {
        const auto found = texts.find(std::string(text));
        if (found == texts.end()) return std::nullopt;
        return found->second;
    }

    std::string name;
    bool takesPointers;
    std::vector<double> drawn;  // the opacity of every drawing
    std::vector<VellumPointerEvent> pointers;
    std::map<std::string, sRect> texts;  // where each shows, in the window's points
};

inline std::shared_ptr<cRecordingViewController> MakeRecording(std::string name = {}, bool takesPointers = false) {
    return std::make_shared<cRecordingViewController>(std::move(name), takesPointers);
}

inline VellumPointerEvent PointerAt(uint32_t kind, double x, double y) {
    VellumPointerEvent event{};
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// A window system with the game's window registered the way the shell does
// it: made, given a root, key and visible. The queue starts at time 10.
class cWindowsFixture {
public:
    cWindowsFixture() {
        queue.Run(10.0);
        gameWindow = windows.MakeWindow();
        gameWindow->SetRootViewController(game);
        gameWindow->MakeKeyAndVisible();
    }

    cMainQueue queue;
    cWindowSystem windows{queue};
    std::shared_ptr<cRecordingViewController> game = MakeRecording("game");
    std::shared_ptr<cWindow> gameWindow;
};
