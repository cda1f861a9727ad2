#include "ui/shared/SlideControls.h"

#include <algorithm>
#include <cmath>

#include "platform/host/vellum/app/Animation.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"

namespace {

// A view that follows a pager.
class cPagerView : public cStatefulView {
public:
    explicit cPagerView(tPager pager) : pager(std::move(pager)) {}
    tPager pager;
};

// Rebuilds its view whenever the view's pager moves.
class cPagerState : public cState {
protected:
    const cPagerView& pagerView() const { return static_cast<const cPagerView&>(BaseView()); }
    double Page() const { return pagerView().pager ? pagerView().pager->Page().value_or(0.0) : 0.0; }

private:
    void InitState() override { Listen(pagerView().pager); }
    void DidUpdateView(const cView& oldView) override {
        if (static_cast<const cPagerView&>(oldView).pager != pagerView().pager) Listen(pagerView().pager);
    }
    void Dispose() override { Listen(nullptr); }

    void Listen(const tPager& pager) {
        if (mListening) mListening->RemoveListener(mListener);
        mListening = pager;
        if (mListening) mListener = mListening->AddListener([this] { SetState(); });
    }

    tPager mListening;
    uint64_t mListener = 0;
};

class cDotIndicatorView final : public cPagerView {
public:
    cDotIndicatorView(tPager pager, int count, std::function<void(int)> onDot)
        : cPagerView(std::move(pager)), count(count), onDot(std::move(onDot)) {}
    std::unique_ptr<cState> CreateState() const override;
    int count;
    std::function<void(int)> onDot;
};

class cDotIndicatorState final : public cPagerState {
    tView Build(cBuildContext&) override {
        const auto& dots = static_cast<const cDotIndicatorView&>(BaseView());
        const double p = Page();
        tViews row;
        for (int i = 0; i < dots.count; ++i) {
            const std::function<void(int)> onDot = dots.onDot;
            row.push_back(OnTap([onDot, i] { if (onDot) onDot(i); },
                                SizedBox(20.0, 10.0,
                                         Center(Opacity(DotOpacity(p, i),
                                                        SizedBox(10.0, 10.0, Box(sDecoration::Filled(kWhite, 5.0))))))));
        }
        return Row(std::move(row), eMainAlign::Center, eCrossAlign::Center, eMainSize::Max);
    }
};

std::unique_ptr<cState> cDotIndicatorView::CreateState() const { return std::make_unique<cDotIndicatorState>(); }

class cTextoView final : public cPagerView {
public:
    cTextoView(tPager pager, std::vector<tViews> slides) : cPagerView(std::move(pager)), slides(std::move(slides)) {}
    std::unique_ptr<cState> CreateState() const override;
    std::vector<tViews> slides;
};

class cTextoState final : public cPagerState {
    tView Build(cBuildContext&) override {
        const auto& texto = static_cast<const cTextoView&>(BaseView());
        const double p = Page();
        tViews columns;
        for (size_t i = 0; i < texto.slides.size(); ++i) {
            const double opacity = SlideOpacity(p, static_cast<int>(i));
            tViews controls;
            for (const tView& control : texto.slides[i]) controls.push_back(Opacity(opacity, control));
            columns.push_back(Column(std::move(controls), eMainAlign::Start, eCrossAlign::Start, eMainSize::Min));
        }
        return Stack(std::move(columns), sAlignment::BottomCenter());
    }
};

std::unique_ptr<cState> cTextoView::CreateState() const { return std::make_unique<cTextoState>(); }

}  // namespace

double DotOpacity(double p, int dot) {
    return Curves::kEaseOut.Transform(std::max(0.15, 1.0 - std::abs(p - dot)));
}

double SlideOpacity(double p, int slide) {
    return Curves::kEaseInOut.Transform(std::max(0.0, 1.0 - std::abs(p - slide)));
}

tView DotIndicator(tPager pager, int count, std::function<void(int page)> onDot) {
    return MakeView<cDotIndicatorView>(std::move(pager), count, std::move(onDot));
}

tView Texto(tPager pager, std::vector<tViews> slides) {
    return MakeView<cTextoView>(std::move(pager), std::move(slides));
}
