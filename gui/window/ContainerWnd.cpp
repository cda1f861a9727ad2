/*
 * Stores child windows in a fixed array of pointers, passes window calls down to them and turns
 * touch and pad state into events for them. Init has to run before a child can be entered; the
 * creators then build a window and give it to Adopt, which enters it as owned or deletes it. Touch
 * goes from InputUpdate through DispatchTo to one window at a time, while PadNavigate sends a
 * single code through FireEvent. Since a handler may remove windows, the loops fetch children
 * through ChildAt, and the touch dispatch checks that its window is still entered before it goes
 * on.
 */
#include "gui/window/ContainerWnd.h"

#include <cstdlib>

#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/AnimateSpriteWindow.h"
#include "gui/window/BgWindow.h"
#include "gui/window/Button.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/SpriteWindow.h"
#include "platform/base/EnginePlatform.h"

namespace Gui {

namespace {

// The background layers the tiled creator loads are 32 x 32 units.
constexpr uint16_t kBgLayerSize = 32;
constexpr int16_t kAddButtonPressSound = 325;
constexpr uint32_t kAddButtonTextAnchor = 4;

// Pad actions the navigation reads.
constexpr int32_t kActionUp = 38;
// The four directions have to stay consecutive in the order up, down, left, right: the held scan
// in PadNavigationCode reaches them as kActionUp + 0 to 3.
constexpr int32_t kActionDown = 39;
constexpr int32_t kActionLeft = 40;
constexpr int32_t kActionRight = 41;
constexpr int32_t kActionAccept = 42;
constexpr int32_t kActionBack = 43;
// How far the stick must be pushed to navigate, as a fraction of full.
constexpr float kStickThreshold = 0.88f;

// A swipe travels more than this many design pixels sideways and less than
// this many up or down (scaled to the screen).
constexpr float kSwipeDistance = 64.0f;

}  // namespace

cContainerWnd::cContainerWnd(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                             uint8_t capacity, bool keepTextShadow)
    : cWnd(id, parent, x, y, w, h, keepTextShadow), mCapacity(capacity) {}

cContainerWnd::~cContainerWnd() {
    if (mChildren == nullptr) return;
    // The children go first, because RemoveAt works on the array that is freed next. A window the
    // container does not own is left alive.
    DestroyChildren();
    FreeGuiMemory(mChildren);
    mChildren = nullptr;
}

bool cContainerWnd::Init() {
    // An array from an earlier Init is kept and only its entries are cleared. That destroys
    // nothing, so owned children have to be gone (DeInit) before Init runs again. With capacity 0
    // no array is taken and Init still succeeds, but AddChild then refuses any window.
    if (mChildren == nullptr && mCapacity != 0) {
        mChildren = static_cast<cWnd**>(AllocGuiMemory(static_cast<uint32_t>(mCapacity * sizeof(cWnd*))));
        if (mChildren == nullptr) return false;
    }
    for (int32_t i = 0; i < mCapacity && mChildren != nullptr; ++i) mChildren[i] = nullptr;
    mUsedCount = 0;
    return true;
}

// A removed child leaves a null entry and later entries do not move up, so loops run over the
// whole capacity and skip nulls.
cWnd* cContainerWnd::ChildAt(int32_t index) const {
    if (mChildren == nullptr || index < 0 || index >= mCapacity) return nullptr;
    return mChildren[index];
}

template <class Each>
void cContainerWnd::ForEachChild(Each each) {
    // ChildAt re-reads the array, so a child that a call removes is skipped
    // and one it adds further on is visited.
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (cWnd* child = ChildAt(i)) each(*child);
    }
}

void cContainerWnd::Update() {
    ForEachChild([](cWnd& child) { child.Update(); });
}

void cContainerWnd::SetPosition(int32_t x, int32_t y) {
    cWnd::SetPosition(x, y);
    // The children's own coordinates are not set here, only their sprites are placed anew. For a
    // child container this lands in the override below, which carries the move down the tree.
    ForEachChild([](cWnd& child) { child.RePlaceSprite(); });
}

void cContainerWnd::RePlaceSprite() {
    cWnd::RePlaceSprite();
    ForEachChild([](cWnd& child) { child.RePlaceSprite(); });
}

void cContainerWnd::SetAlpha(float alpha) {
    ForEachChild([alpha](cWnd& child) { child.SetAlpha(alpha); });
    mAlpha = alpha;
}

void cContainerWnd::Draw(int32_t layer) {
    cWnd::Draw(layer);
    ForEachChild([layer](cWnd& child) { child.Draw(layer); });
}

void cContainerWnd::DrawPost(int32_t layer) {
    ForEachChild([layer](cWnd& child) { child.DrawPost(layer); });
}

void cContainerWnd::SetVisible(bool visible) {
    cWnd::SetVisible(visible);
    ForEachChild([visible](cWnd& child) { child.SetVisible(visible); });
}

// Overwrites what the children had: if one of three was disabled on its own, disabling and
// re-enabling the container sends the enabled state to all three.
void cContainerWnd::SetEnabled(uint32_t enabled, bool restyle) {
    mEnabled = enabled;
    ForEachChild([enabled, restyle](cWnd& child) { child.SetEnabled(enabled, restyle); });
}

// Fills the lowest gap: with entries 0 and 2 taken, the window goes into entry 1. The ownership
// flag is not touched.
bool cContainerWnd::AddChild(cWnd* window) {
    if (window == nullptr || mChildren == nullptr) return false;
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (mChildren[i] != nullptr) continue;
        mChildren[i] = window;
        ++mUsedCount;
        return true;
    }
    return false;
}

// A taken entry is refused rather than replaced: overwriting it would lose a child that may be
// owned and leave mUsedCount one too high.
bool cContainerWnd::PutChildAt(int32_t index, cWnd* window) {
    if (window == nullptr || mChildren == nullptr || index < 0 || index >= mCapacity) return false;
    if (mChildren[index] != nullptr) return false;
    mChildren[index] = window;
    ++mUsedCount;
    return true;
}

uint8_t cContainerWnd::AddOwnedChild(cWnd* window) {
    if (!AddChild(window)) return 0;
    window->SetOwnedByParent(true);
    return window->Id();
}

// A null window may be passed: AddChild refuses it, deleting null does nothing and the answer is
// 0. The creators rely on this when no window was made.
uint8_t cContainerWnd::Adopt(cWnd* window) {
    if (!AddChild(window)) {
        // A creator's child that no entry holds would never be destroyed.
        delete window;
        return 0;
    }
    window->SetOwnedByParent(true);
    return window->Id();
}

int32_t cContainerWnd::IndexOf(const cWnd* window) const {
    for (int32_t i = 0; i < mCapacity; ++i) {
        // Without the null test a search for null would match the first empty entry, and
        // RemoveChild would hand that to RemoveAt, which reads through the pointer.
        if (window != nullptr && ChildAt(i) == window) return i;
    }
    return -1;
}

// Callers pass an index whose entry holds a child; neither range nor null is tested here. A child
// that is not owned is only taken out.
void cContainerWnd::RemoveAt(int32_t index) {
    cWnd* child = mChildren[index];
    // The entry is cleared first: the child's destructor may look its
    // container over.
    mChildren[index] = nullptr;
    --mUsedCount;
    if (child->IsOwnedByParent()) delete child;
}

void cContainerWnd::RemoveChild(cWnd* window) {
    const int32_t index = IndexOf(window);
    if (index >= 0) RemoveAt(index);
}

void cContainerWnd::RemoveChildById(uint8_t id) {
    for (int32_t i = 0; i < mCapacity; ++i) {
        const cWnd* child = ChildAt(i);
        if (child != nullptr && child->Id() == id) {
            RemoveAt(i);
            return;
        }
    }
}

void cContainerWnd::DestroyChildren() {
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (ChildAt(i) != nullptr) RemoveAt(i);
    }
    mUsedCount = 0;
}

// With children 89, 90 and 92 the answer is 91. An id counts as taken only once its window is
// entered, so two calls with nothing entered in between give the same id.
uint8_t cContainerWnd::GetFreeChildId() const {
    for (uint32_t id = kFirstFreeChildId; id <= kLastFreeChildId; ++id) {
        bool taken = false;
        for (int32_t i = 0; i < mCapacity && !taken; ++i) {
            const cWnd* child = ChildAt(i);
            taken = child != nullptr && child->Id() == id;
        }
        if (!taken) return static_cast<uint8_t>(id);
    }
    return 0;
}

cWnd* cContainerWnd::GetChildById(uint8_t id) const {
    if (id == 0) return nullptr;
    for (int32_t i = 0; i < mCapacity; ++i) {
        cWnd* child = ChildAt(i);
        if (child != nullptr && child->Id() == id) return child;
    }
    return nullptr;
}

namespace {

// The first child with the id, when it is of the class asked for.
template <class Window>
Window* FindTyped(const cContainerWnd& container, uint8_t id) {
    for (int32_t i = 0; i < container.Capacity(); ++i) {
        cWnd* child = container.ChildAt(i);
        // The first child with the id ends the search even when the cast gives null; a later child
        // with the same id is not tried.
        if (child != nullptr && child->Id() == id) return dynamic_cast<Window*>(child);
    }
    return nullptr;
}

}  // namespace

cBgWindow* cContainerWnd::GetBgWindowById(uint8_t id) const { return FindTyped<cBgWindow>(*this, id); }

cBgBmpWindow* cContainerWnd::GetBgBmpWindowById(uint8_t id) const { return FindTyped<cBgBmpWindow>(*this, id); }

cButton* cContainerWnd::GetButtonById(uint8_t id) const { return FindTyped<cButton>(*this, id); }

uint8_t cContainerWnd::AddBgWindow(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t entry, uint32_t screen,
                                   uint32_t layerSlot) {
    Gfx2d::cBg* layer = Gfx2d::BgManager().LoadBgFromTextureList(screen, layerSlot, entry, kBgLayerSize, kBgLayerSize);
    auto* window = new cBgWindow(GetFreeChildId(), this, {x, y, w, h}, layer, screen, layerSlot);
    // Without its window nothing would unload the layer.
    if (window == nullptr && layer != nullptr) Gfx2d::BgManager().UnloadBg(screen, layerSlot);
    return Adopt(window);
}

uint8_t cContainerWnd::AddBgBmpWindow(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t screen,
                                      uint32_t layerSlot, const char* bitmapName) {
    Gfx2d::cBg* layer = Gfx2d::BgManager().LoadBmpBg(screen, layerSlot, bitmapName, static_cast<uint16_t>(w),
                                       static_cast<uint16_t>(h));
    auto* window = new cBgBmpWindow(GetFreeChildId(), this, {x, y, w, h}, layer, screen, layerSlot);
    if (window == nullptr && layer != nullptr) Gfx2d::BgManager().UnloadBmpBg(screen, layerSlot);
    return Adopt(window);
}

uint8_t cContainerWnd::AddButton(int32_t x, int32_t y, const sSpriteFrame* image, const sSpriteFrame* icon,
                                 GuiCallback callback, uint8_t imagePaletteRow, uint8_t iconPaletteRow) {
    // The click callback stays null and the click sound off. The caller's callback is set below
    // for the press event, so it runs on touch down, not on release.
    auto* button = new cButton(GetFreeChildId(), this, x, y, nullptr, image, nullptr, cButton::kNoSound,
                               kAddButtonPressSound, kAddButtonTextAnchor);
    if (button == nullptr) return 0;
    if (callback != nullptr) button->SetCallback(kGuiEventPress, callback);
    if (cSprite* sprite = button->GetSprite()) sprite->style = imagePaletteRow;
    if (icon != nullptr) button->SetIcon(icon, 0, 0, false, iconPaletteRow);
    return Adopt(button);
}

// Sprite windows.
namespace {

// A sprite of the image in layer 0; null for a null image.
cSprite* MakeWindowSprite(const sSpriteFrame* image, int32_t x, int32_t y, int32_t drawType, uint8_t paletteRow) {
    if (image == nullptr) return nullptr;
    return SpriteManager().CreateSprite(image, nullptr, nullptr, nullptr, x, y, drawType, paletteRow, nullptr,
                                        nullptr);
}

// The sprite has no window to free it when the window could not be made.
template <class Window>
Window* WithSprite(Window* window, cSprite* sprite) {
    // Once the window exists the sprite is the window's to free; otherwise it is destroyed here.
    // The flag is true only for a sprite made from a text block, and the null test before it keeps
    // a null sprite from being read.
    if (window == nullptr) SpriteManager().DestroySprite(sprite, sprite != nullptr && sprite->sourceKind == kSpriteSourceTextBlock);
    return window;
}

// Sets the top 16 bits to 65535, the last-line value that stands for the whole text. The 32-bit
// alignment can be or-ed in without touching them: alignment 2 gives 0xFFFF000000000002.
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;

}  // namespace

uint8_t cContainerWnd::AddSpriteWindow(const sSpriteFrame* image, int32_t x, int32_t y, int32_t drawType, int32_t w,
                                       int32_t h, uint8_t paletteRow) {
    cSprite* sprite = MakeWindowSprite(image, x, y, drawType, paletteRow);
    return Adopt(WithSprite(new cSpriteWindow(GetFreeChildId(), this, {x, y, w, h}, sprite), sprite));
}

uint8_t cContainerWnd::AddTextWindow(const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t drawType,
                                     int32_t maxWidth, int32_t h, uint32_t alignment, uint32_t textOption) {
    cSprite* sprite = SpriteManager().CreateTextSprite(text, font, x, y, drawType, kSpriteStyleNormal, maxWidth,
                                                       kWholeText | alignment, nullptr, nullptr, textOption);
    return Adopt(WithSprite(new cSpriteWindow(GetFreeChildId(), this, {x, y, maxWidth, h}, sprite), sprite));
}

uint8_t cContainerWnd::AddInteractiveSpriteWindow(int32_t x, int32_t y, int32_t w, int32_t h,
                                                  const sSpriteFrame* image, uint8_t paletteRow, int32_t drawType) {
    cSprite* sprite = MakeWindowSprite(image, x, y, drawType, paletteRow);
    return Adopt(WithSprite(new cInteractiveSpriteWindow(GetFreeChildId(), this, x, y, w, h, sprite), sprite));
}

uint8_t cContainerWnd::AddAnimateSpriteWindow(int32_t x, int32_t y, int32_t w, int32_t h, const sSpriteFrame* image,
                                              uint8_t paletteRow, int16_t speed, int32_t drawType) {
    cSprite* sprite = MakeWindowSprite(image, x, y, drawType, paletteRow);
    return Adopt(WithSprite(new cAnimateSpriteWindow(GetFreeChildId(), this, x, y, w, h, speed, sprite), sprite));
}

cInteractiveSpriteWindow* cContainerWnd::GetInteractiveSpriteWindowById(uint8_t id) const {
    return FindTyped<cInteractiveSpriteWindow>(*this, id);
}

cAnimateSpriteWindow* cContainerWnd::GetAnimateSpriteWindowById(uint8_t id) const {
    return FindTyped<cAnimateSpriteWindow>(*this, id);
}
// End of the sprite windows.

void cContainerWnd::InputUpdate(int32_t slot) {
    // A nested container gets its own events from its parent's first loop, so only a root
    // dispatches to itself; without the test a nested one would get them twice.
    if (Parent() == nullptr) DispatchTo(*this, kSelf, slot);
    for (int32_t i = 0; i < mCapacity; ++i) {
        cWnd* child = ChildAt(i);
        if (child != nullptr && child->Enabled() != 0) DispatchTo(*child, i, slot);
    }
    // A separate loop, so that the direct children are served before any grandchild. The enabled
    // state is read again because a handler may just have changed it.
    for (int32_t i = 0; i < mCapacity; ++i) {
        cWnd* child = ChildAt(i);
        if (child != nullptr && child->Enabled() != 0 && child->IsContainer()) {
            static_cast<cContainerWnd*>(child)->InputUpdate(slot);
        }
    }
}

namespace {

// Whether the window still stands where the dispatch found it: a handler may
// have removed (and so destroyed) it. A root is its own container.
class cDispatchTarget {
public:
    // index is the entry that holds the window; kSelf for the container.
    cDispatchTarget(const cContainerWnd& container, cWnd& window, int32_t index)
        : mContainer(container), mWindow(window), mIndex(index) {}

    // Compares addresses without reading the window, which may already be destroyed. A negative
    // index marks the container itself, which has no entry and so counts as alive.
    bool IsAlive() const { return mIndex < 0 || mContainer.ChildAt(mIndex) == &mWindow; }
    cWnd& Window() const { return mWindow; }

private:
    const cContainerWnd& mContainer;
    cWnd& mWindow;
    int32_t mIndex;
};

// A part of a child that sticks out of its container takes no touch: in a container ending at x
// 100, a child reaching to 140 is not hit at 120.
bool InsideBoth(const cContainerWnd& container, const cWnd& window, int32_t px, int32_t py) {
    return container.ContainsScreenPoint(px, py) && window.ContainsScreenPoint(px, py);
}

// The HUD's exception to the hit test: while it shows neither the world nor
// the weapon select (one of its elements is open over the world) and no
// message box is up, its windows take touches wherever they land.
bool TouchesReachEveryWindow() {
    // DispatchTo applies this exception only to the events of DispatchTaps; touch begin, drags and
    // swipes still need the hit test.
    const cPda& pda = Pda();
    return pda.GetCurrentAppId() == cPda::kHudAppId && !cHudApp::AcceptsWorldTouch() &&
           !cHudApp::IsWeaponSelectOpen() && !pda.IsMessageBoxShown();
}

GuiEvent TouchEvent(cWnd& window, int32_t px, int32_t py) {
    const sWndPoint local = window.ScreenToLocal({static_cast<int16_t>(px), static_cast<int16_t>(py)});
    GuiEvent event(kGuiEventClick, &window);
    event.touch = {local.x, local.y, 0, 0};
    return event;
}

// The points go in as given: DispatchTo passes window-local ones for the drag end, but screen
// coordinates for drags and swipes.
GuiEvent DragEvent(uint32_t code, cWnd& window, sWndPoint start, sWndPoint current) {
    const cTouchState& touch = TouchState();
    const sTouchVector direction = touch.GetDirection();
    GuiEvent event(code, &window);
    event.drag = {start.x, start.y, current.x, current.y, direction.x, direction.y,
                  static_cast<int32_t>(touch.GetMoveLength())};
    return event;
}

// Press, release and hold of the slot.
void DispatchTaps(const cDispatchTarget& target, const sTouchSlot& slot) {
    cWnd& window = target.Window();
    // The same event object goes to the handlers in turn, which is why doubleTap is set back to 0
    // before OnPress.
    GuiEvent event = TouchEvent(window, slot.latestX, slot.latestY);
    // A press is the step from up to down on a slot without a claim tag. The release below ignores
    // the tag, so a window can get a release with no press before it.
    if (slot.isDown != 0 && slot.wasDown == 0 && slot.claimTag == 0) {
        if (TouchState().IsDoubleTap()) {
            event.touch.doubleTap = 1;
            window.OnDoubleTapPress(event);
            if (!target.IsAlive()) return;
            event.touch.doubleTap = 0;
        }
        window.OnPress(event);
        if (!target.IsAlive()) return;
    }
    if (slot.isDown == 0 && slot.wasDown != 0) {
        // A tap gives OnClick and then OnRelease, any other release only the second. A click that
        // removes the window ends the dispatch before OnRelease.
        if (slot.tap == 1) {
            window.OnClick(event);
            if (!target.IsAlive()) return;
        }
        window.OnRelease(event);
        if (!target.IsAlive()) return;
    }
    if (slot.longPress == 1 && slot.longPressBefore == 0) window.OnHold(event);
}

// The limits grow with the screen: at 2048 x 1536 both are 128 pixels, so 130 across and 100 down
// is a swipe, while 130 across and 128 down is not, as both comparisons are strict.
bool IsSwipe(sWndPoint start, sWndPoint current) {
    const float dx = static_cast<float>(current.x - start.x);
    const float dy = static_cast<float>(current.y - start.y);
    const float across = kSwipeDistance * static_cast<float>(GetScreenWidth()) / 1024.0f;
    const float down = kSwipeDistance * static_cast<float>(GetScreenHeight()) / 768.0f;
    return std::abs(dx) > across && std::abs(dy) < down;
}

}  // namespace

void DispatchInput(cContainerWnd& container, cWnd& window, int32_t slot) {
    if (&window == &container) {
        container.DispatchTo(window, cContainerWnd::kSelf, slot);
        return;
    }
    const int32_t index = container.IndexOf(&window);
    if (index >= 0) container.DispatchTo(window, index, slot);
}

void cContainerWnd::DispatchTo(cWnd& window, int32_t index, int32_t slotIndex) {
    cContainerWnd& container = *this;
    const cTouchState& touch = TouchState();
    if (slotIndex < 0 || slotIndex >= cTouchState::kSlotCount) return;
    const sTouchSlot* slot = &touch.Slot(slotIndex);
    const cDispatchTarget target(container, window, index);

    if (TouchesReachEveryWindow() || InsideBoth(container, window, slot->latestX, slot->latestY)) {
        DispatchTaps(target, *slot);
        if (!target.IsAlive()) return;
    }

    // From here on the shared drag state is read instead of the slot: touch begin is tested at the
    // origin, the drags at the current position.
    const sWndPoint origin{touch.DragOriginX(), touch.DragOriginY()};
    const sWndPoint position{touch.DragX(), touch.DragY()};
    if (touch.GetFrameEvent() && InsideBoth(container, window, origin.x, origin.y)) {
        GuiEvent event(kGuiEventTouchBegin, &window);
        const sWndPoint local = window.ScreenToLocal(origin);
        event.begin = {local.x, local.y};
        window.OnTouchBegin(event);
        // The container outlives its children's handlers.
        container.mSwipeUsed = 0;
        if (!target.IsAlive()) return;
    }

    if (touch.IsDragging() && InsideBoth(container, window, position.x, position.y)) {
        GuiEvent event = DragEvent(kGuiEventDragEnd, window, window.ScreenToLocal(origin),
                                   window.ScreenToLocal(position));
        window.OnDragEnd(event);
        if (!target.IsAlive()) return;
    }

    if (touch.IsOneFingerDrag() && InsideBoth(container, window, position.x, position.y)) {
        GuiEvent drag = DragEvent(kGuiEventDrag, window, origin, position);
        window.OnDrag(drag);
        if (!target.IsAlive()) return;
        // A handler that answers false leaves the mark clear, so the swipe is offered again to a
        // sibling or on a later dispatch. The mark starts at 1, so no swipe is sent before a touch
        // has begun inside a window of this container.
        if (!IsSwipe(origin, position) || container.mSwipeUsed != 0) return;
        const bool right = position.x - origin.x >= 1;
        GuiEvent swipe = DragEvent(right ? kGuiEventSwipeRight : kGuiEventSwipeLeft, window, origin, position);
        const bool handled = right ? window.OnSwipeRight(swipe) : window.OnSwipeLeft(swipe);
        if (handled) container.mSwipeUsed = 1;
    }
}

namespace {

// The navigation code of this frame; 0 when there is none.
uint32_t PadNavigationCode(const cPadControlMap& map) {
    const GameControllerState& controller = GetGameControllerState();
    // Dividing by 4096 makes 1.0 a full push, so the threshold is passed from a raw 3605 on (3605
    // / 4096 = 0.8801).
    const float stickX = static_cast<float>(controller.leftStickX) / 4096.0f;
    const float stickY = static_cast<float>(controller.leftStickY) / 4096.0f;
    // The order is the priority when inputs meet in one frame: back, accept, up, down, left,
    // right, then held directions. A stick past the threshold gives the press code again on each
    // frame it stays there, unless an earlier test wins.
    if (map.IsJustPressed(kActionBack)) return kGuiEventPadBack;
    if (map.IsJustPressed(kActionAccept)) return kGuiEventPadAccept;
    if (map.IsJustPressed(kActionUp) || stickY < -kStickThreshold) return kGuiEventPadUp;
    if (map.IsJustPressed(kActionDown) || stickY > kStickThreshold) return kGuiEventPadUp + 1;
    if (map.IsJustPressed(kActionLeft) || stickX < -kStickThreshold) return kGuiEventPadUp + 2;
    if (map.IsJustPressed(kActionRight) || stickX > kStickThreshold) return kGuiEventPadUp + 3;
    for (int32_t i = 0; i < 4; ++i) {
        if (map.IsHeld(kActionUp + i)) return kGuiEventPadUpHeld + static_cast<uint32_t>(i);
    }
    return 0;
}

}  // namespace

void PadNavigate(cContainerWnd& container) {
    const cPda& pda = Pda();
    // The recursion passes these tests again, so once a handler has started an app switch or set
    // an input delay, containers deeper in the tree get nothing more in this pass.
    if (pda.GetCurrentAppId() == cPda::kHudAppId || pda.IsAppSwitching() || pda.InputDelay() != 0) return;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const uint32_t code = PadNavigationCode(PadOf(*player).ControlMap());
    if (code == 0) return;

    if (container.Parent() == nullptr && container.Enabled() != 0) {
        GuiEvent event(code, &container);
        container.FireEvent(event);
    }
    for (int32_t i = 0; i < container.Capacity(); ++i) {
        cWnd* child = container.ChildAt(i);
        if (child == nullptr || child->Enabled() == 0) continue;
        GuiEvent event(code, child);
        child->FireEvent(event);
    }
    // Runs after the loop above, so siblings get the code before their children do, and a
    // container that a handler has just disabled is skipped.
    for (int32_t i = 0; i < container.Capacity(); ++i) {
        cWnd* child = container.ChildAt(i);
        if (child != nullptr && child->Enabled() != 0 && child->IsContainer()) {
            PadNavigate(*static_cast<cContainerWnd*>(child));
        }
    }
}

}  // namespace Gui
