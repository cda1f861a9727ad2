#pragma once
// The root of every PDA screen element: a rectangle relative to its parent
// with an id, visible and enabled states, an optional text sprite at one of
// five anchor points, an owner's value and 22 event callbacks. A window
// draws nothing itself; the sprites it owns are what the player sees. The
// input dispatch (ContainerWnd.h) calls the event slots, whose base forms
// call the callbacks the owner installed.
//
// Windows never store their screen position: it is the 16-bit sum of the
// positions up the parent chain, worked out on every use.

#include <array>
#include <cstddef>
#include <cstdint>

struct cSprite;

namespace Gui {

class cWnd;
struct GuiEvent;

using GuiCallback = void (*)(GuiEvent* event);

// Event codes, which are also the callback indexes.
enum : uint32_t {
    kGuiEventClick = 0,  // click, press, release, double-tap press and hold
    kGuiEventPress = 1,
    kGuiEventRelease = 2,
    kGuiEventDoubleTapPress = 3,
    kGuiEventHold = 4,
    kGuiEventTouchBegin = 5,
    kGuiEventDragEnd = 6,
    kGuiEventDrag = 7,
    kGuiEventSwipeLeft = 8,
    kGuiEventSwipeRight = 9,
    kGuiEventDrop = 10,
    kGuiEventRepeat = 11,
    kGuiEventPadAccept = 12,
    kGuiEventPadBack = 13,
    kGuiEventPadUp = 14,  // then down, left, right just pressed (15 to 17)
    kGuiEventPadUpHeld = 18,  // then down, left, right held (19 to 21)
    kGuiCallbackCount = 22,
};

// A screen or window-local point.
struct sWndPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const sWndPoint&, const sWndPoint&) = default;
};

struct sWndRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    // x <= px < x + w and y <= py < y + h.
    bool Contains(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Built on the stack by whoever raises the event; handlers must not keep it.
// Which member of the union holds depends on the code.
struct GuiEvent {
    // Codes 0 to 4 and 11: the touch point local to the sender.
    struct sTouch {
        int32_t x;
        int32_t y;
        uint8_t doubleTap;  // 1 only for the double-tap press
        uint8_t spare;
    };
    // Code 5: the touch-begin point local to the sender.
    struct sBegin {
        int16_t x;
        int16_t y;
    };
    // Codes 6 to 9: local to the sender for a drag end, screen points for
    // drags and swipes; the direction is 4.12, the length in pixels.
    struct sDrag {
        int16_t startX;
        int16_t startY;
        int16_t currentX;
        int16_t currentY;
        int32_t dirX;
        int32_t dirY;
        int32_t length;
    };
    // Code 10: the dropped window and the screen point of the drop, x in the
    // low 16 bits and y in the high 16 bits.
    struct sDrop {
        cWnd* other;
        int32_t value;
    };

    uint32_t code = 0;
    cWnd* sender = nullptr;
    union {
        sTouch touch;
        sBegin begin;
        sDrag drag;
        sDrop drop;
    };

    GuiEvent(uint32_t eventCode, cWnd* from) : code(eventCode), sender(from), drag{} {}
};

class cWnd {
public:
    // The anchor point types of a text sprite: 0 and 2 the left edge
    // vertically centred (0 with left-aligned lines, 2 right-aligned), 1 the
    // centre, 3 the top edge centred, 4 the bottom edge centred.
    static constexpr uint32_t kAnchorTypeCount = 5;

    cWnd(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h, bool keepTextShadow);
    // Destroys the text sprite with its text block.
    virtual ~cWnd();
    cWnd(const cWnd&) = delete;
    cWnd& operator=(const cWnd&) = delete;

    // Windows are blocks of the GUI heap; new yields null when it is full
    // and no constructor runs.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    virtual void Update() {}
    // Stores the position; a text sprite keeps its distance from its anchor
    // point, even when something else had moved it away from there.
    virtual void SetPosition(int32_t x, int32_t y);
    // The text sprite back to its anchor point plus the text offset.
    virtual void RePlaceSprite();
    // 1.0 opaque.
    virtual void SetAlpha(float /*alpha*/) {}
    virtual void Draw(int32_t /*layer*/) {}
    // The pass the PDA runs after the sprite layers.
    virtual void DrawPost(int32_t /*layer*/) {}
    // Replaces the text sprite by one for text (not copied; it must outlive
    // the window or the next SetText).
    virtual void SetText(const uint16_t* text, int32_t font, uint32_t anchorType, int32_t maxWidth,
                         int32_t layer, uint8_t paletteRow);
    // A text of the main table, palette row 0.
    virtual void SetTextById(uint32_t textId, int32_t font, uint32_t anchorType, int32_t maxWidth,
                             int32_t layer);
    // Where the text sprite goes for an anchor type; only called while a
    // text sprite exists. A type beyond 4 counts as type 1.
    virtual sWndPoint GetAnchorPoint(uint32_t anchorType) const;
    virtual void SetVisible(bool visible);
    // restyle recolours a button's sprites.
    virtual void SetEnabled(uint32_t enabled, bool restyle);
    virtual bool IsContainer() const { return false; }

    // The event slots: each calls its callback when set. Drag and repeat
    // call theirs without the reap bracket; the swipes answer whether a
    // callback took the event.
    virtual void OnClick(GuiEvent& event) { CallBracketed(kGuiEventClick, event); }
    virtual void OnHold(GuiEvent& event) { CallBracketed(kGuiEventHold, event); }
    virtual void OnPress(GuiEvent& event) { CallBracketed(kGuiEventPress, event); }
    virtual void OnRelease(GuiEvent& event) { CallBracketed(kGuiEventRelease, event); }
    virtual void OnDoubleTapPress(GuiEvent& event) { CallBracketed(kGuiEventDoubleTapPress, event); }
    virtual void OnTouchBegin(GuiEvent& event) { CallBracketed(kGuiEventTouchBegin, event); }
    virtual void OnDragEnd(GuiEvent& event) { CallBracketed(kGuiEventDragEnd, event); }
    virtual void OnDrag(GuiEvent& event) { CallUnbracketed(kGuiEventDrag, event); }
    virtual bool OnSwipeLeft(GuiEvent& event) { return CallBracketed(kGuiEventSwipeLeft, event); }
    virtual bool OnSwipeRight(GuiEvent& event) { return CallBracketed(kGuiEventSwipeRight, event); }
    virtual void OnRepeat(GuiEvent& event) { CallUnbracketed(kGuiEventRepeat, event); }
    // Raises a drop event with this window as the sender.
    virtual void OnDrop(cWnd* other, int32_t value);

    // Indexes outside 0..21 are ignored (null).
    void SetCallback(uint32_t index, GuiCallback callback);
    GuiCallback GetCallback(uint32_t index) const;
    void ClearCallbacks() { mCallbacks = {}; }
    // The callback whose index is the event's code, inside the reap bracket;
    // the pad codes reach windows this way.
    void FireEvent(GuiEvent& event) { CallBracketed(event.code, event); }

    void SetSize(int32_t w, int32_t h) {
        mW = w;
        mH = h;
    }
    sWndPoint GetAbsolutePosition() const;
    sWndRect GetAbsoluteRect() const;
    sWndPoint ScreenToLocal(sWndPoint screen) const;
    bool ContainsScreenPoint(int32_t px, int32_t py) const { return GetAbsoluteRect().Contains(px, py); }

    // Without a text sprite nothing is stored.
    void SetTextOffset(int16_t dx, int16_t dy);
    // The text sprite only; the visible byte is kept.
    void SetTextVisible(bool visible);
    void DestroyText();

    uint8_t Id() const { return mId; }
    cWnd* Parent() const { return mParent; }
    // Owners that move a window into another container rewrite it.
    void SetParent(cWnd* parent) { mParent = parent; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t Width() const { return mW; }
    int32_t Height() const { return mH; }
    bool IsVisible() const { return mVisible != 0; }
    uint32_t Enabled() const { return mEnabled; }
    bool IsOwnedByParent() const { return mOwnedByParent != 0; }
    void SetOwnedByParent(bool owned) { mOwnedByParent = owned ? 1 : 0; }
    uintptr_t UserValue() const { return mUserValue; }
    void SetUserValue(uintptr_t value) { mUserValue = value; }
    const uint16_t* Text() const { return mText; }
    cSprite* TextSprite() const { return mTextSprite; }
    uint32_t AnchorType() const { return mAnchorType; }
    sWndPoint TextOffset() const { return {mTextOffsetX, mTextOffsetY}; }
    bool KeepsTextShadow() const { return mKeepTextShadow != 0; }

protected:
    // True when the callback was set (and called).
    bool CallBracketed(uint32_t index, GuiEvent& event) const;
    bool CallUnbracketed(uint32_t index, GuiEvent& event) const;
    // The text sprite, when there is one, to a screen point.
    void PlaceTextSprite(sWndPoint at);
    // The text sprite to its anchor point plus the text offset.
    void PlaceTextAtAnchor();

    uint32_t mEnabled = 1;
    uint8_t mVisible = 1;

private:
    const uint16_t* mText = nullptr;
    cSprite* mTextSprite = nullptr;
    uint32_t mAnchorType = 1;
    uint8_t mOwnedByParent = 0;
    std::array<GuiCallback, kGuiCallbackCount> mCallbacks{};
    uint8_t mKeepTextShadow;
    cWnd* mParent;
    uint8_t mId;
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    uintptr_t mUserValue = 0;
    int16_t mTextOffsetX = 0;
    int16_t mTextOffsetY = 0;
};

}  // namespace Gui
