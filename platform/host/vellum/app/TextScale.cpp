#include "platform/host/vellum/app/TextScale.h"

#include "platform/host/vellum/app/AppInstance.h"

namespace {

class cFixedTextScaleNode final : public tSingleChildNode<cFixedTextScaleView> {};

}  // namespace

std::unique_ptr<cNode> cFixedTextScaleView::CreateNode() const { return std::make_unique<cFixedTextScaleNode>(); }

double EffectiveTextScale(const cNode& node) {
    for (const cNode* at = &node; at != nullptr; at = at->Parent()) {
        if (const auto* fixed = dynamic_cast<const cFixedTextScaleView*>(&at->View())) return fixed->scale;
    }
    return node.App().Metrics().textScale;
}
