#pragma once
// Components: views that describe themselves by building other views. A
// stateless view builds from its configuration alone; a stateful view keeps
// a state object in its node that lives from the node's mount to its
// unmount, builds from both, and rebuilds when the state says it changed.

#include <functional>
#include <memory>

#include "platform/host/vellum/app/Node.h"
#include "platform/host/vellum/app/ScreenMetrics.h"

class cComponentNode;

// What a build may read: the screen's metrics (as the subtree sees them)
// and the App instance.
class cBuildContext {
public:
    explicit cBuildContext(const cComponentNode& node) : mNode(node) {}
    cAppInstance& App() const;
    sScreenMetrics Screen() const;

private:
    const cComponentNode& mNode;
};

class cStatelessView : public cView {
public:
    virtual tView Build(cBuildContext& context) const = 0;
    std::unique_ptr<cNode> CreateNode() const override;
};

class cState {
public:
    virtual ~cState() = default;

    // After the node is mounted, before the first build.
    virtual void InitState() {}
    // After a newer view of the same kind took the old one's place.
    virtual void DidUpdateView(const cView& /*oldView*/) {}
    // When the node is unmounted; the state builds no more.
    virtual void Dispose() {}
    virtual tView Build(cBuildContext& context) = 0;

    // Runs the change and marks the state for a rebuild on the next frame.
    // When the change throws, the exception goes on to the caller and no
    // rebuild is marked.
    void SetState(const std::function<void()>& change = {});
    bool Mounted() const;
    cAppInstance& App() const;
    cBuildContext Context() const;

protected:
    const cView& BaseView() const;

private:
    friend class cComponentNode;
    cComponentNode* mNode = nullptr;
};

// A state that knows its view's type.
template <typename V>
class tState : public cState {
protected:
    const V& view() const { return static_cast<const V&>(BaseView()); }
};

class cStatefulView : public cView {
public:
    virtual std::unique_ptr<cState> CreateState() const = 0;
    std::unique_ptr<cNode> CreateNode() const override;
};

// The node of a component: one child, built by the view or its state.
class cComponentNode final : public cNode {
public:
    explicit cComponentNode(std::unique_ptr<cState> state = nullptr);

    // Builds afresh and clears the mark.
    void Rebuild();
    void MarkNeedsBuild();
    bool NeedsBuild() const { return mNeedsBuild; }
    cState* State() const { return mState.get(); }

private:
    void OnMount() override;
    void OnUpdate(const cView& oldView) override;
    void OnUnmount() override;

    std::unique_ptr<cState> mState;
    bool mNeedsBuild = false;
};
