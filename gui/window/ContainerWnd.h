#pragma once
// A window holding a fixed number of child windows. Every PDA app, the task
// bar, the message box, list boxes and scrolling sets are containers. A
// container hands its update, drawing, moves, visibility, enabled state and
// alpha on to its children, and touch and pad input reach windows through
// it: the PDA calls InputUpdate for every active touch slot and PadNavigate
// once a frame, and both walk the tree from there.
//
// Loops over the children re-read the array at every step, so a handler may
// add or remove children of the container it is called from.

#include <cstdint>

#include "gui/window/Wnd.h"

struct sSpriteFrame;

namespace Gui {

class cBgWindow;
class cBgBmpWindow;
class cButton;
class cAnimateSpriteWindow;
class cInteractiveSpriteWindow;

class cContainerWnd : public cWnd {
public:
    // The ids the creators hand out; apps number their own windows below.
    static constexpr uint8_t kFirstFreeChildId = 89;
    static constexpr uint8_t kLastFreeChildId = 254;

    // The child array does not exist until Init.
    cContainerWnd(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t capacity,
                  bool keepTextShadow);
    // Destroys the owned children and frees the array.
    ~cContainerWnd() override;

    void Update() override;
    // The own move, then every child's sprites follow.
    void SetPosition(int32_t x, int32_t y) override;
    void RePlaceSprite() override;
    void SetAlpha(float alpha) override;
    void Draw(int32_t layer) override;
    void DrawPost(int32_t layer) override;
    void SetVisible(bool visible) override;
    void SetEnabled(uint32_t enabled, bool restyle) override;
    bool IsContainer() const override { return true; }

    // Takes the array from the GUI heap, all entries empty. False when the
    // heap has no room for it (the container then stays without children).
    virtual bool Init();
    // The owned children are destroyed, every entry cleared; the array stays.
    virtual void DeInit() { DestroyChildren(); }
    // One touch slot's events for this container's tree: the root itself
    // first, then every enabled child, then the enabled child containers'
    // trees. A disabled container cuts its subtree off; visibility plays no
    // part.
    virtual void InputUpdate(int32_t slot);

    // Into the first empty entry; nothing when the array is full or missing.
    // False when it was not entered.
    bool AddChild(cWnd* window);
    // Into that entry when it is empty; false (nothing entered) when it is
    // taken, beyond the capacity or the array is missing.
    bool PutChildAt(int32_t index, cWnd* window);
    // As AddChild, and the container owns the window: it destroys it on
    // removal and DeInit. Answers its id, or 0 when it could not be entered:
    // the window then stays the caller's to destroy.
    uint8_t AddOwnedChild(cWnd* window);
    // The first entry holding the window (or a window with the id); owned
    // children are destroyed. Nothing when none is found.
    void RemoveChild(cWnd* window);
    void RemoveChildById(uint8_t id);
    void DestroyChildren();

    // The first of 89..254 that no child has; 89 without entries, 0 when all
    // are taken.
    uint8_t GetFreeChildId() const;
    // The first child with the id in index order; null for id 0.
    cWnd* GetChildById(uint8_t id) const;
    // As GetChildById for a child of that class (id 0 not special); null
    // when the child with the id is of another class.
    cBgWindow* GetBgWindowById(uint8_t id) const;
    cBgBmpWindow* GetBgBmpWindowById(uint8_t id) const;
    cButton* GetButtonById(uint8_t id) const;

    // Creators of owned children; each answers the child's id, or 0 when
    // the child could not be built or entered.
    // A tiled background layer from the entry of the screen's background
    // texture table, in the screen's layer slot.
    uint8_t AddBgWindow(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t entry, uint32_t screen,
                        uint32_t layerSlot);
    // A bitmap layer of the window's size; bitmapName may be null (white).
    uint8_t AddBgBmpWindow(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t screen, uint32_t layerSlot,
                           const char* bitmapName);
    // The callback is the button's press callback, with press sound 325 and
    // no click sound; a null icon source gives no icon.
    uint8_t AddButton(int32_t x, int32_t y, const sSpriteFrame* image, const sSpriteFrame* icon,
                      GuiCallback callback, uint8_t imagePaletteRow, uint8_t iconPaletteRow);

    // Sprite windows (SpriteWindow.h, AnimateSpriteWindow.h,
    // InteractiveSpriteWindow.h). Their creators make the sprite from the
    // image (none for a null image) with the draw type and palette row, in
    // sprite layer 0; the window then places it. The text window's sprite
    // shows the whole text in palette row 16 with the alignment type and
    // the text option, and its rectangle is (x, y, maxWidth, h).
    uint8_t AddSpriteWindow(const sSpriteFrame* image, int32_t x, int32_t y, int32_t drawType, int32_t w, int32_t h,
                            uint8_t paletteRow);
    uint8_t AddTextWindow(const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t drawType,
                          int32_t maxWidth, int32_t h, uint32_t alignment, uint32_t textOption);
    uint8_t AddInteractiveSpriteWindow(int32_t x, int32_t y, int32_t w, int32_t h, const sSpriteFrame* image,
                                       uint8_t paletteRow, int32_t drawType);
    // speed: pixels per update, 4.12.
    uint8_t AddAnimateSpriteWindow(int32_t x, int32_t y, int32_t w, int32_t h, const sSpriteFrame* image,
                                   uint8_t paletteRow, int16_t speed, int32_t drawType);
    cInteractiveSpriteWindow* GetInteractiveSpriteWindowById(uint8_t id) const;
    cAnimateSpriteWindow* GetAnimateSpriteWindowById(uint8_t id) const;

    uint8_t Capacity() const { return mCapacity; }
    uint8_t UsedCount() const { return mUsedCount; }
    // Null for an empty entry, for an index beyond the capacity and before
    // Init.
    cWnd* ChildAt(int32_t index) const;
    bool HasChildArray() const { return mChildren != nullptr; }
    // Whether the swipe of the current touch was taken: set by a handled
    // swipe, cleared by a touch beginning inside a child.
    bool IsSwipeUsed() const { return mSwipeUsed != 0; }
    float Alpha() const { return mAlpha; }

    // Apps that number their children themselves take this and count on.
    uint8_t mNextChildId = kFirstFreeChildId;

private:
    friend void DispatchInput(cContainerWnd& container, cWnd& window, int32_t slot);

    // The entry index holding the window; -1 when none does.
    int32_t IndexOf(const cWnd* window) const;
    // DispatchInput for the window in the entry (kSelf: the container).
    static constexpr int32_t kSelf = -1;
    void DispatchTo(cWnd& window, int32_t index, int32_t slot);
    void RemoveAt(int32_t index);
    // Enters a new owned child; destroys it when it cannot be entered.
    uint8_t Adopt(cWnd* window);
    template <class Each>
    void ForEachChild(Each each);

    cWnd** mChildren = nullptr;
    uint8_t mUsedCount = 0;
    uint8_t mCapacity;
    uint8_t mSwipeUsed = 1;
    float mAlpha = 1.0f;
};

// One window's touch events for one slot; window is a child of container,
// or the container itself for a root (nothing for any other window). The
// dispatch stops for the window as soon as a handler has taken it out of
// the container.
void DispatchInput(cContainerWnd& container, cWnd& window, int32_t slot);
// The pad's navigation codes 12 to 21 for the container's tree.
void PadNavigate(cContainerWnd& container);

}  // namespace Gui
