/*
 * Runs one stroke from arming the shared recogniser to its verdict. The owner calls Update once a
 * frame: it registers the gesture's single name, waits for a finger, starts recording and then
 * idles until OnMatched or OnMissed writes the final state, which the next Update reports as true.
 * The guide picture is optional: its helpers do nothing without one, and the stroke is judged the
 * same way.
 */
#include "gui/minigames/touch/TattooingGesture.h"

#include <memory>

#include "engine/foundation/CallBack.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

constexpr int32_t kAreaWidth = 1024;
constexpr int32_t kAreaHeight = 768;
// Kinds above this hide their guide once missed.
constexpr int32_t kLastShownWhenMissed = 19;

bool FingerDown() { return TouchState().DownCount() > 0; }

}  // namespace

cTattooingGesture::cTattooingGesture(int32_t kind, cContainerWnd* container, const cSpriteFrames* guides, int16_t x,
                                     int16_t y)
    : mKind(kind), mContainer(container), mGuides(guides), mX(x), mY(y),
      mName(kKinds[static_cast<size_t>(kind >= 0 && kind < kKindCount ? kind : 0)].name) {}

cTattooingGesture::~cTattooingGesture() {
    // The container must still be alive here if a guide was made, since the window is taken out
    // through it.
    if (mGuideId != 0 && mContainer != nullptr) mContainer->RemoveChildById(mGuideId);
}

void cTattooingGesture::CreateGuide() {
    if (mContainer == nullptr || mGuides == nullptr || mGuideId != 0) return;
    const int32_t frame = kKinds[static_cast<size_t>(mKind)].guideFrame;
    if (frame == kNoGuide) return;
    const sSpriteFrame* image = frame < mGuides->Count() ? &mGuides->Frames()[static_cast<size_t>(frame)] : nullptr;
    mGuideId = mContainer->AddSpriteWindow(image, mX, mY, kGuideAnchor, kAreaWidth, kAreaHeight, 0);
    // GuideSprite finds the window by mGuideId, so this has to follow the assignment above.
    if (cSprite* sprite = GuideSprite()) SpriteManager().MoveToLayer(*sprite, kGuideLayer);
    SetGuideVisible(false);
    SetGuideAlpha(kGuideAlpha);
}

// Looked up by id on each use, with no pointer kept; id 0 means no guide was made.
cWnd* cTattooingGesture::GuideWindow() const {
    return mGuideId != 0 && mContainer != nullptr ? mContainer->GetChildById(mGuideId) : nullptr;
}

cSprite* cTattooingGesture::GuideSprite() const {
    const auto* window = dynamic_cast<const cSpriteWindow*>(GuideWindow());
    return window != nullptr ? window->GetSprite() : nullptr;
}

void cTattooingGesture::SetGuideAlpha(float alpha) const {
    if (cWnd* window = GuideWindow()) window->SetAlpha(alpha);
}

void cTattooingGesture::SetGuideVisible(bool visible) const {
    if (cWnd* window = GuideWindow()) window->SetVisible(visible);
}

void cTattooingGesture::SetGuidePulse(bool on) const {
    cSprite* sprite = GuideSprite();
    if (sprite == nullptr) return;
    // Switching off also puts the phase back to its starting value, while alphaStep keeps what it
    // had.
    sprite->pulsing = on ? 1 : 0;
    sprite->phase = kPulseAngle;
    if (on) sprite->alphaStep = kPulseStep;
}

void cTattooingGesture::OnMatched(const char* /*name*/) {
    cGestureRecogniser& recogniser = GestureRecogniser();
    recogniser.Stop();
    // Deletes the callback running now; nothing of it is touched after.
    recogniser.ReleaseCallbacks(true);
    // The state lives in the gesture, not in the deleted callback, so it can still be written.
    mState = kMatched;
}

void cTattooingGesture::OnMissed(const char* /*name*/) {
    cGestureRecogniser& recogniser = GestureRecogniser();
    recogniser.Stop();
    recogniser.ReleaseCallbacks(true);
    mState = kMissed;
}

bool cTattooingGesture::Update() {
    const cWnd* guide = GuideWindow();
    // Read once before the switch. Without a guide this is false, so the showing steps are skipped
    // and recognition goes on alone.
    const bool hidden = guide != nullptr && !guide->IsVisible();
    switch (mState) {
        case kStart: {
            SetGuideAlpha(1.0f);
            cGestureRecogniser& recogniser = GestureRecogniser();
            recogniser.ClearCandidates();
            recogniser.ReleaseCallbacks(true);
            // The list is the member mName itself, so this object has to stay alive while the
            // recogniser uses it; the callbacks also hold a plain pointer to the gesture.
            recogniser.SetCandidates(&mName, 1);
            recogniser.SetCallbacks(
                std::make_unique<TClassCallBack<cTattooingGesture>>(this, &cTattooingGesture::OnMatched),
                std::make_unique<TClassCallBack<cTattooingGesture>>(this, &cTattooingGesture::OnMissed));
            mState = kWaiting;
            if (hidden) {
                SetGuideVisible(true);
                SetGuidePulse(true);
            }
            return false;
        }
        case kWaiting:
            // Begun with the finger already down: the recogniser records
            // from the next frame.
            if (FingerDown()) {
                GestureRecogniser().Begin(1);
                mState = kStroke;
            }
            return false;
        case kStroke:
            if (hidden) {
                SetGuideVisible(true);
                SetGuidePulse(false);
            }
            return false;
        case kMissed:
            // A guide that is hidden by now comes back for kinds 0 to 19 and stays hidden for 20
            // to 29; the alpha is set either way.
            if (hidden && mKind <= kLastShownWhenMissed) SetGuideVisible(true);
            SetGuideAlpha(kGuideAlpha);
            return true;
        case kMatched:
            if (hidden) SetGuideVisible(true);
            SetGuideAlpha(kGuideAlpha);
            return true;
        default:
            return true;
    }
}

}  // namespace Gui
