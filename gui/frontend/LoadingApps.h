#pragma once
// The loading screens that the PDA's loading transition puts up between two
// apps while the next one is built: the ordinary ring and the one of a
// mission replay. They are never the PDA's current app; the transition
// makes, steps, draws and deletes them itself.
//
// Until their own screens arrive they are bare screens that are ready once
// they run and done on the update after that.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cLoadingAppBase : public cPdaApp {
public:
    // Outside the app ids, which the loading screens have none of.
    static constexpr int32_t kLoadingAppId = 89;

    cLoadingAppBase() : cPdaApp(kLoadingAppId) {}

    // The screen has come up: the transition starts giving it its extra
    // update every frame.
    bool IsReady() const { return mReady != 0; }
    // The screen has shown enough: the transition covers it and builds the
    // next app.
    bool IsDone() const { return mDone != 0; }

    void OnStart() override {
        cPdaApp::OnStart();
        mReady = 1;
    }
    void Update() override {
        cPdaApp::Update();
        if (mReady != 0) mDone = 1;
    }

    // True when the screen keeps the cover after the next app is built and
    // lifts it itself; otherwise the transition uncovers the new app.
    virtual bool HoldsCoverAfterLoading() const { return false; }

protected:
    void SetDone(bool on) { mDone = on ? 1 : 0; }

private:
    uint8_t mReady = 0;
    uint8_t mDone = 0;
};

class cLoadingAppRing final : public cLoadingAppBase {};

class cLoadingAppReplay final : public cLoadingAppBase {};

}  // namespace Gui
