#pragma once
// A view controller: one screenful of content inside a window, and the
// presentations it makes. A window's root view controller may present
// another one modally, which may present another in turn: a presenting
// chain, bottom first. The presenter holds what it presented; the presented
// one points back without keeping its presenter alive.
//
// Presenting and dismissing are transitions on the window system's clock
// (the main queue's time): animated ones are a fade of kFadeSeconds, others
// take effect on the next turn of the main queue. Completions run on the main
// queue once the transition has finished, never from inside the call.
//
// Choices of this platform, where the toolkit it imitates leaves things open:
// - Presenting from a view controller that already presents something
//   presents on top of its chain.
// - Dismissing takes away the one view controller presented by the receiver;
//   what that one presented in turn moves down onto the receiver, so a
//   screen stacked above stays up.
// - Asking again for a dismissal that is under way adds the completion to
//   it: both run when it has finished.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/vellum/VellumAbi.h"
#include "platform/host/vellum/paint/Painter.h"

class cWindow;
class cWindowSystem;

// The platform's values of these settings, as the services library passes
// them on.
enum class eModalPresentationStyle : int8_t {
    Automatic = -2,  // this platform presents it full screen
    FullScreen = 0,
    Custom = 4,      // drawn over its presenter, which stays visible
};

enum class eStatusBarStyle : uint8_t {
    Default = 0,
    LightContent = 1,
    DarkContent = 3,
};

// A set of interface orientations, one bit each.
using tInterfaceOrientationMask = uint32_t;
inline constexpr tInterfaceOrientationMask kOrientationPortrait = 1u << 1;
inline constexpr tInterfaceOrientationMask kOrientationPortraitUpsideDown = 1u << 2;
inline constexpr tInterfaceOrientationMask kOrientationLandscapeRight = 1u << 3;
inline constexpr tInterfaceOrientationMask kOrientationLandscapeLeft = 1u << 4;
inline constexpr tInterfaceOrientationMask kOrientationAll = 30;
inline constexpr tInterfaceOrientationMask kOrientationAllButUpsideDown = 26;

// A set of screen edges, one bit each.
using tRectEdge = uint32_t;
inline constexpr tRectEdge kRectEdgeNone = 0;
inline constexpr tRectEdge kRectEdgeTop = 1u << 0;
inline constexpr tRectEdge kRectEdgeLeft = 1u << 1;
inline constexpr tRectEdge kRectEdgeBottom = 1u << 2;
inline constexpr tRectEdge kRectEdgeRight = 1u << 3;
inline constexpr tRectEdge kRectEdgeAll = 15;

// What a view controller draws into: its window's rectangle of the current
// framebuffer, at the main screen's scale, with the opacity of its fade. The
// painter is null when the window system has no fonts.
struct sViewDraw {
    sPixelRect target;
    double scale = 1.0;
    double opacity = 1.0;
    double now = 0.0;
    cPainter* painter = nullptr;
    const cFontSet* fonts = nullptr;
};

class cViewController : public std::enable_shared_from_this<cViewController> {
public:
    using tCompletion = std::function<void()>;

    static constexpr double kFadeSeconds = 0.3;

    cViewController() = default;
    virtual ~cViewController() = default;
    cViewController(const cViewController&) = delete;
    cViewController& operator=(const cViewController&) = delete;

    eModalPresentationStyle ModalPresentationStyle() const { return mModalPresentationStyle; }
    void SetModalPresentationStyle(eModalPresentationStyle style) { mModalPresentationStyle = style; }

    // What the controller asks of its window while it is the window's root.
    virtual tInterfaceOrientationMask SupportedInterfaceOrientations() const { return kOrientationAllButUpsideDown; }
    virtual eStatusBarStyle PreferredStatusBarStyle() const { return eStatusBarStyle::Default; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual bool ShouldAutorotate() const { return true; }
    // The edges on which the system's own edge gestures wait for a second
    // swipe while the controller is shown, so that the first reaches the
    // application. A subclass may choose its own set; every other controller
    // reports the class's default.
    virtual tRectEdge PreferredScreenEdgesDeferringSystemGestures() const { return DefaultDeferredEdges(); }

    // The class's default set for the whole process: none, as the platform
    // has it, until a library loaded into the application changes it. Any
    // thread (a library's load hook runs on whichever thread loads it).
    static tRectEdge DefaultDeferredEdges();
    static void SetDefaultDeferredEdges(tRectEdge edges);

    // Presents vc over this controller's chain. Refused (false, and the
    // completion never runs) when vc is null, this controller, already
    // presented or a window's root, or when this controller is in no window.
    bool Present(std::shared_ptr<cViewController> vc, bool animated, tCompletion completion = {});
    // Dismisses the controller this one presented; a controller that
    // presents nothing asks its presenter to dismiss it. False, and the
    // completion never runs, when there is nothing to dismiss.
    bool Dismiss(bool animated, tCompletion completion = {});

    std::shared_ptr<cViewController> PresentedViewController() const { return mPresented; }
    std::shared_ptr<cViewController> PresentingViewController() const { return mPresenting.lock(); }
    // The window whose chain holds this controller; null when none does.
    std::shared_ptr<cWindow> Window() const;
    bool IsBeingPresented() const { return mTransition.kind == eTransition::In; }
    bool IsBeingDismissed() const { return mTransition.kind == eTransition::Out; }
    // The opacity of its fade at the given time of the window system's clock.
    double Opacity(double now) const;
    // Whether it hides what lies below it in its chain once fully shown.
    bool CoversPresenter() const { return mModalPresentationStyle != eModalPresentationStyle::Custom; }

    // Drawing and pointer events in points from the window's top-left
    // corner; true when the controller took the event. Nothing by default.
    virtual void Draw(const sViewDraw& draw);
    virtual bool Pointer(const VellumPointerEvent& event);
    // For tooling that drives the screens as a person would: where, in
    // points from the window's top-left corner, the controller shows the
    // text that reads `text` so that a pointer there reaches it. None by
    // default.
    virtual std::optional<sRect> FindDrawnText(std::string_view text);

private:
    friend class cWindow;

    enum class eTransition : uint8_t { None, In, Out };
    struct sTransition {
        eTransition kind = eTransition::None;
        double start = 0.0;
        double duration = 0.0;
        double fromOpacity = 0.0;
        uint64_t id = 0;
        std::vector<tCompletion> completions;
    };

    cWindowSystem* System() const;
    std::shared_ptr<cViewController> Top();
    // Starts a transition of this controller and schedules its end.
    void BeginTransition(eTransition kind, bool animated, tCompletion completion);
    void FinishTransition(uint64_t id);
    void DetachFromPresenter();

    eModalPresentationStyle mModalPresentationStyle = eModalPresentationStyle::Automatic;
    std::weak_ptr<cWindow> mWindow;  // set while it is a window's root
    std::weak_ptr<cViewController> mPresenting;
    std::shared_ptr<cViewController> mPresented;
    sTransition mTransition;
};
