#pragma once
// The base of the touch mini-game screens that a player's mini-game task
// opens: the game reads the task's four parameters and, once decided,
// writes its result (1 pass, 2 quit, 0 fail) into the task, tells the
// task's script and ends. Until a game is built its screen decides at its
// first update with a pass; a result given before that (Finish) stands
// instead.

#include <cstdint>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/peds/Player.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "script/runtime/PdaScreenCommands.h"

class cPlayer;

namespace Gui {

// The current player's mini-game task when it runs the app of that id;
// null when the player is in no such task.
inline cGenericPlayerMiniGameTask* FindMiniGameTask(int32_t appId) {
    const cPlayer* player = PlayerTable().Current();
    iAppTask* task = player != nullptr ? player->GetPrimaryAppTask() : nullptr;
    auto* game = dynamic_cast<cGenericPlayerMiniGameTask*>(task);
    return game != nullptr && game->GetAppId() == appId ? game : nullptr;
}

class cMiniGameApp : public cPdaApp {
public:
    explicit cMiniGameApp(int32_t appId, uint8_t childCapacity = kDefaultChildCapacity)
        : cPdaApp(appId, childCapacity) {}

    // What every game does first: no controller pointer over it, then the
    // base's (the HUD goes for ids 60 and up).
    bool Init() override {
        SetNoPointerWord(1);
        return cPdaApp::Init();
    }
    // The base's (the HUD comes back), then the PDA's app-draw masks that
    // a game may have set are cleared.
    void DeInit() override {
        cPdaApp::DeInit();
        Pda().SetDrawPostMask(0);
        Pda().SetCustomPassMask(0);
    }

    // The base's update; a game still undecided then ends with a pass.
    void Update() override {
        cPdaApp::Update();
        if (mFinished == 0) Finish(kResultPass);
    }

    // The result goes into the player's task, whose script hears of it now,
    // and the game ends. A second call changes nothing.
    void Finish(int32_t result) {
        if (mFinished != 0) return;
        mFinished = 1;
        mResult = result;
        if (cGenericPlayerMiniGameTask* task = Task()) task->OnScreenEnded(result);
    }
    bool IsFinished() const override { return mFinished != 0; }
    int32_t GetResult() const override { return mResult; }

    // The steps of the frame that a game's Init runs after the base's, in
    // this order: the world keeps running under the game, the PDA's
    // animated background in colour set 0, an open trade deal closed, the
    // shortcut bar disabled and the task bar put away.
    void EnterFrame();
    // Their reverse for a game's DeInit: the shortcut bar enabled, the task
    // bar brought back, the help text cleared.
    void LeaveFrame();

    // A tap the game rates a hit: the scripts' tap handle hears of it.
    void OnTapHit() const { FirePdaMiniGameTap(); }

    // The task's parameter (index 0-3); 0 without the task.
    int32_t Param(int32_t index) const {
        const cGenericPlayerMiniGameTask* task = Task();
        return task ? task->Param(index) : 0;
    }

    // The current player's mini-game task for this app; null when none.
    cGenericPlayerMiniGameTask* Task() const { return FindMiniGameTask(AppId()); }

private:
    uint8_t mFinished = 0;
    int32_t mResult = kResultPass;
};

// The frame's steps one by one, for a game whose Init or DeInit takes only
// some of them, or takes them in an order of its own, and for a screen that
// is a PDA app of its own rather than a cMiniGameApp.
// The world keeps running under the game.
void KeepWorldRunning();
// An open trade deal is closed.
void CloseOpenDeal();
// The task bar disabled, with its shortcut bar and every other button it
// holds, then hidden. Disabling it first leaves the weapon-select lock off
// while it is away.
void PutTaskBarAway();
// The task bar enabled, then shown: each of its buttons then takes its own
// state back.
void BringTaskBarBack();
// The task bar hidden, then disabled: the weapon-select lock stays as
// wanted while it is away, for the games that keep it so.
void HideThenDisableTaskBar();

// The player's view goes to a mini-game camera that starts where his camera
// stands and looks the same way from `distance` (4.12 units) along it.
// Nothing happens without a player or a camera, or when the camera pool is
// empty. Without a player given, the current one's.
void UseMiniGameCamera(cPlayer* player, int32_t distance);
void UseMiniGameCamera(int32_t distance);

}  // namespace Gui
