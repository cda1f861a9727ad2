/*
 * Keeps the retained tree in step with its views and runs the default layout, painting and hit
 * testing. Mounting or updating a node leads, in the child-holding templates, to SetChildren,
 * which reuses, creates or unmounts child nodes and so carries the change down the tree.
 */
#include "platform/host/vellum/app/Node.h"

#include <map>

#include "platform/host/vellum/app/AppInstance.h"

cNode::~cNode() = default;

// The fields are set before OnMount because it may mount children, which read this node's depth
// and App.
void cNode::Mount(cNode* parent, cAppInstance& app, tView view) {
    mView = std::move(view);
    mParent = parent;
    mApp = &app;
    mDepth = parent != nullptr ? parent->mDepth + 1 : 0;
    OnMount();
    MarkNeedsLayout();
}

void cNode::Update(tView view) {
    // The old view is held here so that OnUpdate can compare it with the new one, which View()
    // already returns.
    tView old = std::exchange(mView, std::move(view));
    OnUpdate(*old);
    MarkNeedsLayout();
}

void cNode::Unmount() {
    if (mApp == nullptr) return;
    // Children end before their parent, as they began after it.
    for (auto& child : mChildren) child->Unmount();
    OnUnmount();
    mApp->Forget(*this);
    // Cleared last, since OnUnmount may still use App(); a second Unmount then does nothing.
    mApp = nullptr;
}

sSize cNode::Layout(const sConstraints& constraints) {
    size = constraints.Constrain(PerformLayout(constraints));
    return size;
}

sSize cNode::PerformLayout(const sConstraints& constraints) {
    cNode* child = Child();
    if (child == nullptr) return constraints.Smallest();
    child->offset = {};
    return child->Layout(constraints);
}

void cNode::Paint(cPainter& painter, sPoint origin) {
    for (auto& child : mChildren) child->Paint(painter, origin + child->offset);
}

bool cNode::HitTest(sPoint local, std::vector<cNode*>& path) {
    // Parts of a child that stick out of this box can be painted but not hit.
    if (!sRect::FromOrigin({}, size).Contains(local)) return false;
    // The last child paints on top, so it is asked first.
    bool hit = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend() && !hit; ++it) {
        hit = (*it)->HitTest(local - (*it)->offset, path);
    }
    if (!hit && !HitsSelf()) return false;
    path.push_back(this);
    return true;
}

sRect cNode::RectIn(const cNode* ancestor) const {
    sPoint at = offset;
    // The ancestor's own offset is left out: offsets 5 in a parent at 10 give 15 within the
    // grandparent, wherever that one lies.
    for (const cNode* node = mParent; node != nullptr && node != ancestor; node = node->mParent) {
        at = at + node->offset;
    }
    return sRect::FromOrigin(at, size);
}

void cNode::SetChildren(const tViews& views) {
    std::vector<std::unique_ptr<cNode>> old = std::move(mChildren);
    mChildren.clear();
    std::map<std::string, size_t> keyed;
    std::vector<size_t> unkeyed;
    for (size_t i = 0; i < old.size(); ++i) {
        if (old[i]->View().key.empty()) {
            unkeyed.push_back(i);
        } else {
            // With duplicate keys emplace keeps the first node; the later ones find no view and
            // are unmounted.
            keyed.emplace(old[i]->View().key, i);
        }
    }
    size_t nextUnkeyed = 0;
    for (const tView& view : views) {
        if (!view) continue;
        std::unique_ptr<cNode>* candidate = nullptr;
        if (view->key.empty()) {
            // The position is used up even if the kinds differ: old A, B against a new lone B
            // compares B with A, so a new B is made.
            if (nextUnkeyed < unkeyed.size()) candidate = &old[unkeyed[nextUnkeyed++]];
        } else if (const auto found = keyed.find(view->key); found != keyed.end()) {
            candidate = &old[found->second];
        }
        if (candidate != nullptr && *candidate && (*candidate)->Accepts(*view)) {
            // The very same view changes nothing below it.
            if (&(*candidate)->View() != view.get()) (*candidate)->Update(view);
            // Leaves a null in old, which keeps a second view with the same key from taking this
            // node again and spares it the unmounting below.
            mChildren.push_back(std::move(*candidate));
            continue;
        }
        mChildren.push_back(view->CreateNode());
        mChildren.back()->Mount(this, *mApp, view);
    }
    // What lost its place ends after its successors began.
    for (auto& node : old) {
        if (node) node->Unmount();
    }
}

void cNode::MarkNeedsLayout() {
    if (mApp != nullptr) mApp->MarkNeedsLayout();
}

namespace {

class cKeyedNode final : public tSingleChildNode<cKeyedView> {};

}  // namespace

std::unique_ptr<cNode> cKeyedView::CreateNode() const { return std::make_unique<cKeyedNode>(); }

tView Keyed(std::string key, tView child) { return MakeView<cKeyedView>(std::move(key), std::move(child)); }
