#include "platform/host/vellum/app/TextView.h"

#include <cmath>

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/TextScale.h"
#include "platform/host/vellum/paint/Painter.h"

namespace {

class cTextNode final : public cNode, private iTapTarget {
    bool HitsSelf() const override { return true; }
    void OnMount() override { mLaidOut = false; }
    void OnUpdate(const cView& oldView) override {
        const auto& before = static_cast<const cTextView&>(oldView);
        const cTextView& now = ViewAs<cTextView>();
        bool same = before.align == now.align && before.spans.size() == now.spans.size();
        for (size_t i = 0; same && i < now.spans.size(); ++i) {
            same = before.spans[i].text == now.spans[i].text && before.spans[i].style == now.spans[i].style;
        }
        if (!same) mLaidOut = false;
    }

    sSize PerformLayout(const sConstraints& constraints) override {
        const double textScale = EffectiveTextScale(*this);
        if (!mLaidOut || mMaxWidth != constraints.maxWidth || mTextScale != textScale) {
            const cTextView& text = ViewAs<cTextView>();
            mSpans.clear();
            for (const sSpan& span : text.spans) mSpans.push_back({span.text, span.style});
            mParagraph.Layout(App().Fonts(), mSpans, constraints.maxWidth, text.align, textScale);
            mMaxWidth = constraints.maxWidth;
            mTextScale = textScale;
            mLaidOut = true;
        }
        return {mParagraph.Width(), mParagraph.Height()};
    }

    void Paint(cPainter& painter, sPoint origin) override { painter.DrawParagraph(mParagraph, origin); }

    iTapTarget* TapTargetAt(sPoint local) override {
        const std::optional<uint16_t> span = mParagraph.SpanAt(local.x, local.y);
        const cTextView& text = ViewAs<cTextView>();
        if (!span || *span >= text.spans.size() || !text.spans[*span].onTap) return nullptr;
        mTappedSpan = *span;
        return this;
    }
    void OnTap() override {
        const cTextView& text = ViewAs<cTextView>();
        if (mTappedSpan < text.spans.size()) {
            const std::function<void()> onTap = text.spans[mTappedSpan].onTap;
            if (onTap) onTap();
        }
    }

    cParagraph mParagraph;
    std::vector<sTextSpan> mSpans;
    bool mLaidOut = false;
    double mMaxWidth = 0.0;
    double mTextScale = 1.0;
    size_t mTappedSpan = 0;
};

}  // namespace

std::unique_ptr<cNode> cTextView::CreateNode() const { return std::make_unique<cTextNode>(); }

tView Text(std::string text, sTextStyle style, eTextAlign align) {
    return RichText({sSpan{std::move(text), style, {}}}, align);
}

tView RichText(std::vector<sSpan> spans, eTextAlign align) {
    auto view = MakeView<cTextView>();
    view->spans = std::move(spans);
    view->align = align;
    return view;
}
