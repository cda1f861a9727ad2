/*
 * Joins components to the node tree. The view makes a cComponentNode, which holds the state if
 * there is one, and Rebuild hands the view that the state or the stateless view builds to
 * SetChild. Mounting and updating build at once, while SetState only marks the node and queues it
 * with the instance.
 */
#include "platform/host/vellum/app/Component.h"

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/TextScale.h"

cAppInstance& cBuildContext::App() const { return mNode.App(); }

sScreenMetrics cBuildContext::Screen() const {
    sScreenMetrics metrics = mNode.App().Metrics();
    metrics.textScale = EffectiveTextScale(mNode);
    return metrics;
}

std::unique_ptr<cNode> cStatelessView::CreateNode() const { return std::make_unique<cComponentNode>(); }

std::unique_ptr<cNode> cStatefulView::CreateNode() const {
    return std::make_unique<cComponentNode>(CreateState());
}

void cState::SetState(const std::function<void()>& change) {
    if (change) change();
    if (Mounted()) mNode->MarkNeedsBuild();
}

bool cState::Mounted() const { return mNode != nullptr && mNode->Mounted(); }

cAppInstance& cState::App() const { return mNode->App(); }

cBuildContext cState::Context() const { return cBuildContext(*mNode); }

const cView& cState::BaseView() const { return mNode->View(); }

cComponentNode::cComponentNode(std::unique_ptr<cState> state) : mState(std::move(state)) {
    if (mState) mState->mNode = this;
}

void cComponentNode::OnMount() {
    if (mState) mState->InitState();
    Rebuild();
}

void cComponentNode::OnUpdate(const cView& oldView) {
    if (mState) mState->DidUpdateView(oldView);
    Rebuild();
}

void cComponentNode::OnUnmount() {
    mNeedsBuild = false;
    if (mState) mState->Dispose();
}

void cComponentNode::MarkNeedsBuild() {
    // Several SetState calls before a rebuild queue the node once.
    if (mNeedsBuild || !Mounted()) return;
    mNeedsBuild = true;
    App().MarkNeedsBuild(*this);
}

void cComponentNode::Rebuild() {
    // Cleared before the build, so that a SetState made during it marks the node again.
    mNeedsBuild = false;
    cBuildContext context(*this);
    tView child = mState ? mState->Build(context) : ViewAs<cStatelessView>().Build(context);
    SetChild(child);
}
