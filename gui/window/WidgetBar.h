#pragma once
// The pull-out tab bar of the small-screen PDA screens: a button at the
// bottom opens a row of tabs; a tab can open a list (the left list) and a
// row of that list a second one (the right list). The bar slides in and
// out, fades its lists, keeps the tab chosen last in front and closes by
// itself after 200 idle updates. An app owns at most one.
//
// The bar's owner hears of a list or the bar closing on its own or by touch
// through the close callback, called directly with a code-13 event whose
// sender is the bar.

#include <cstdint>
#include <span>

#include "gui/window/Button.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ListBox.h"

struct sSpriteFrame;

namespace Gui {

class cDraggableButton;

class cWidgetBar : public cContainerWnd {
public:
    static constexpr uint32_t kClosed = 0;
    static constexpr uint32_t kOpen = 2;
    static constexpr uint32_t kLeftListOpen = 3;
    static constexpr uint32_t kRightListOpen = 4;
    static constexpr uint32_t kClosingLists = 5;

    // The animations that slide the bar in and out.
    static constexpr uint32_t kOpening = 5;
    static constexpr uint32_t kClosing = 6;

    static constexpr uint32_t kIdleUpdates = 200;
    static constexpr uint32_t kOpeningInputDelay = 10;
    static constexpr int32_t kClosedY = 64;
    static constexpr int32_t kTabX = 82;
    static constexpr int32_t kTabSpacing = 65;
    static constexpr int32_t kTabY = 272;
    static constexpr int32_t kRowHeight = 42;
    static constexpr int32_t kListRows = 5;
    static constexpr uint8_t kListCapacity = 150;
    static constexpr int16_t kOpenButtonSound = 325;
    static constexpr int32_t kDecorationCount = 22;
    // The PDA tutorial step during which the bar stays as it is.
    static constexpr int32_t kHeldTutorial = 4;
    static constexpr uint8_t kHeldTutorialStep = 8;

    // maxTabs tabs at most; the tab arrays come from the GUI heap (none when
    // it is full, and then no tab is taken).
    cWidgetBar(uint8_t id, cWnd* parent, int32_t x, int32_t y, uint32_t maxTabs);
    // Every tab is taken out and destroyed, the arrays freed, then the
    // inline button and lists go.
    ~cWidgetBar() override;

    void Update() override;
    void Draw(int32_t pass) override;
    void DrawPost(int32_t layer) override;
    // The frame list is the owner's (the PDA sprite set); it must outlive
    // the bar.
    bool Init(std::span<const sSpriteFrame> frames);
    bool Init() override { return Init({}); }

    // Null when maxTabs tabs are there already or the tab cannot be made.
    cDraggableButton* AddTab(const sSpriteFrame* image, const sSpriteFrame* icon, bool hasList);
    void SetTabImage(uint32_t index, const sSpriteFrame* frame);
    void SetTabHasList(uint32_t place, bool hasList);
    void SetCloseCallback(GuiCallback callback) { mCloseCallback = callback; }
    void ResetTabOrder();

    void StartOpen();
    void StartClose();
    void Close();
    void CloseAll();
    bool CloseOpenList();
    // The bar installs no handler on its tabs: the owner's tab handlers (the
    // tabs' click callbacks) read GetTabState and then open the bar on their
    // tab (OnTabPressed, SelectTab) or switch to it (OnTabClicked). A press
    // that acted by itself would start the bar's animation before the
    // owner's click could fill the list, and that click would find the bar
    // busy.
    void SelectTab(uint32_t tab);
    void BringTabToFront(uint32_t tab);
    void OnTabPressed(cWnd* tab);
    void OnTabClicked(cWnd* tab);
    // 3 while an animation runs or the bar is busy; else 0 up to state 2,
    // and from state 3 on 2 for the selected tab and 1 for the others.
    uint32_t GetTabState(uint32_t tab) const;
    void ShowRightList();
    void LayoutLeftList();
    void SetButtonPulse(bool on);

    uint32_t State() const { return mState; }
    uint32_t Animation() const { return mAnim; }
    uint32_t IdleTimer() const { return mIdleTimer; }
    uint32_t TabCount() const { return mTabCount; }
    uint32_t MaxTabs() const { return mMaxTabs; }
    float ListAlpha() const { return mAlpha; }
    // Null beyond the tab count.
    cDraggableButton* Tab(uint32_t index) const;
    // The tab index at a place; -1 beyond the tab count.
    int32_t TabAtPlace(uint32_t place) const;
    int32_t PlaceOf(uint32_t tab) const;
    cListBox& LeftList() { return mLeftList; }
    cListBox& RightList() { return mRightList; }
    const cListBox& LeftList() const { return mLeftList; }
    const cListBox& RightList() const { return mRightList; }
    cButton& OpenButton() { return mOpenButton; }
    bool OwnsList(const cListBox& list) const { return &list == &mLeftList || &list == &mRightList; }
    cWnd* Decoration(int32_t index) const;

    // Owners set these directly.
    uint8_t mKeepOpen = 0;
    uint8_t mBusy = 0;

private:
    void SetListLayer(cListBox& list, int32_t layer);
    void LayoutRightList();
    void StepAnimation();
    void Start(uint32_t anim);
    void EndAnimation();
    // The selected tab to place 0, the tabs before it one place right.
    void UpdateOrder();
    void MoveToFront(uint32_t tab);
    void PlaceTab(uint32_t tab, int32_t place);
    bool AllTabsFullScale() const;
    void CallClose();
    void SetDecorationAlpha(int32_t first, int32_t count, float alpha);
    void ShowDecorations(int32_t first, int32_t count, bool visible);
    void SetBarPosition(float t);
    bool TouchBeganInside(const sWndRect& rect) const;
    bool IsHeldByTutorial() const;
    const sSpriteFrame* FrameAt(int32_t index) const;

    uint8_t mDecorations[kDecorationCount] = {};
    uint32_t mAnim = 0;
    uint32_t mAnimFrame = 0;
    uint32_t mState = kClosed;
    float mAlpha = 0.0f;
    cDraggableButton** mTabs = nullptr;
    uint32_t* mOrder = nullptr;
    uint32_t mSelected = 0;
    uint32_t mStep = 0;
    uint8_t* mHasList = nullptr;
    uint32_t mTabCount = 0;
    uint32_t mMaxTabs;
    cListBox mLeftList;
    cListBox mRightList;
    GuiCallback mCloseCallback = nullptr;
    std::span<const sSpriteFrame> mFrames;
    int32_t mPendingTab = -1;
    uint32_t mIdleTimer = kIdleUpdates;
    cButton mOpenButton;
    uint8_t mReload = 0;
};

}  // namespace Gui
