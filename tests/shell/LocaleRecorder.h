#pragma once
// A stand-in application delegate, the shared one while it lives, that
// keeps the last language code the bridge handed to the services library.

#include <string>
#include <string_view>

#include "shell/AppDelegate.h"

class cLocaleRecorder final : public IOSAppDelegate {
public:
    cLocaleRecorder() : mPrevious(SharedApplicationDelegate()) { SetSharedApplicationDelegate(this); }
    ~cLocaleRecorder() override { SetSharedApplicationDelegate(mPrevious); }
    cLocaleRecorder(const cLocaleRecorder&) = delete;
    cLocaleRecorder& operator=(const cLocaleRecorder&) = delete;

    void ImplZentrikSetLocalePriority(std::string_view code) override { last = code; }

    std::string last;

private:
    IOSAppDelegate* mPrevious;
};
