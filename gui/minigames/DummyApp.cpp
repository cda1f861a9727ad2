/*
 * Builds three buttons from a table and turns a press on one of them into the mini-game's result.
 * A press reaches the static OnButtonPressed, which finds the running app, matches the sender to a
 * button and calls Decide; from then on Update hands the result to the task. A button owns its
 * sprite once it has been set, so mSprites is only a second reference, which DestroyButtons clears
 * without freeing.
 */
#include "gui/minigames/DummyApp.h"

#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"

namespace Gui {

namespace {

constexpr int16_t kPictureOffsetX = 59;
constexpr int16_t kPictureOffsetY = 60;
constexpr int16_t kLabelOffsetX = 32;
constexpr int16_t kLabelOffsetY = 11;
constexpr int32_t kLabelFont = 0;
constexpr int32_t kLabelWidth = 118;
constexpr int32_t kLabelLayer = 2;
constexpr int32_t kSpriteDrawAlways = 3;

const uint16_t* Units(const char16_t* text) { return reinterpret_cast<const uint16_t*>(text); }

}  // namespace

cDummyApp::~cDummyApp() { DestroyButtons(); }

bool cDummyApp::Init() {
    const bool made = cPdaApp::Init();
    PutTaskBarAway();

    // A set that is missing or short leaves the buttons without pictures.
    LoadSpriteFrames(mIcons, kIconSetName, 0);
    cSpriteManager& sprites = SpriteManager();
    const bool hasFrame = mIcons.Count() > kButtonFrame;
    for (int32_t i = 0; i < kButtonCount; ++i) {
        const sButtonRow& row = kButtons[static_cast<size_t>(i)];
        cSprite*& sprite = mSprites[static_cast<size_t>(i)];
        if (hasFrame) {
            sprite = sprites.CreateSprite(&mIcons.Frames()[kButtonFrame], nullptr, nullptr, nullptr, row.x, row.y,
                                          kSpriteDrawAlways, 0, nullptr, nullptr);
            if (sprite != nullptr) sprites.MoveToLayer(*sprite, kButtonLayer);
        }
        // The first button has a fixed id and the others take free ones. An id of 0 means none is
        // left; the sprite then has no owner yet and is destroyed here by hand.
        const uint8_t id = i == 0 ? kFirstButtonId : GetFreeChildId();
        auto* button = id != 0 ? new cButton(id, this, sWndRect{row.x, row.y, row.width, row.height},
                                             cButton::kNoSound, kPressSound)
                               : nullptr;
        if (button == nullptr) {
            if (sprite != nullptr) sprites.DestroySprite(sprite, false);
            sprite = nullptr;
            continue;
        }
        // The button owns its picture from here on.
        if (sprite != nullptr) button->SetImage(sprite, false);
        button->SetSpriteOffset(kPictureOffsetX, kPictureOffsetY);
        button->SetText(Units(row.label), kLabelFont, 0, kLabelWidth, kLabelLayer, 0);
        button->SetTextOffset(kLabelOffsetX, kLabelOffsetY);
        button->SetCallback(kGuiEventPress, &OnButtonPressed);
        if (!AddChild(button)) {
            // The refused button takes its picture with it, so the sprite pointer is only cleared.
            delete button;
            sprite = nullptr;
            continue;
        }
        mButtons[static_cast<size_t>(i)] = button;
    }
    return made;
}

void cDummyApp::DeInit() {
    cPdaApp::DeInit();
    DestroyButtons();
    mIcons.Release();
}

// Runs from DeInit and again from the destructor; the null entries left by the first run make the
// second do nothing.
void cDummyApp::DestroyButtons() {
    for (size_t i = 0; i < mButtons.size(); ++i) {
        if (mButtons[i] != nullptr) {
            RemoveChild(mButtons[i]);
            delete mButtons[i];
            mButtons[i] = nullptr;
        }
        mSprites[i] = nullptr;
    }
}

void cDummyApp::Update() {
    if (mFinished != 0) {
        if (cGenericPlayerMiniGameTask* task = FindMiniGameTask(AppId())) task->OnScreenEnded(mResult);
    }
    cPdaApp::Update();
}

void cDummyApp::Decide(int32_t result) {
    mResult = result;
    mFinished = 1;
}

void cDummyApp::OnButtonPressed(GuiEvent* event) {
    if (event == nullptr || event->sender == nullptr) return;
    // The callback carries no app pointer, so the app is looked up, and the cast turns away a
    // press that arrives while another app is current.
    auto* app = dynamic_cast<cDummyApp*>(Pda().GetCurrentApp());
    if (app == nullptr) return;
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (app->mButtons[static_cast<size_t>(i)] == event->sender) {
            app->Decide(kButtons[static_cast<size_t>(i)].result);
            return;
        }
    }
}

}  // namespace Gui
