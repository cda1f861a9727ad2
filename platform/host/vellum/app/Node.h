#pragma once
// The retained tree of the App side. A view is an immutable description of
// a control (its configuration); a node is the retained part that a view
// makes once and that later views of the same kind and key update in place,
// so the node's state (a pressed flag, a scroll position, a component's
// state) survives its parent's rebuilds. Nodes lay themselves out in box
// constraints, paint through the painter and take part in hit testing.
//
// Views are shared and never change after they are made; nodes belong to
// their parent and to one App instance, and live on the engine's thread.

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/host/vellum/paint/Geometry.h"

class cAppInstance;
class cNode;
class cPainter;

class cView {
public:
    virtual ~cView() = default;
    virtual std::unique_ptr<cNode> CreateNode() const = 0;

    // Tells siblings of one kind apart across rebuilds; empty matches by
    // position among the unkeyed siblings.
    std::string key;
};

using tView = std::shared_ptr<const cView>;
using tViews = std::vector<tView>;

template <typename V, typename... Args>
std::shared_ptr<V> MakeView(Args&&... args) {
    return std::make_shared<V>(std::forward<Args>(args)...);
}

// What takes taps: the innermost one under a pointer going down gets it.
class iTapTarget {
public:
    virtual ~iTapTarget() = default;
    virtual void OnTapDown() {}
    virtual void OnTapUp() {}
    virtual void OnTapCancel() {}
    virtual void OnTap() {}
};

enum class eAxis : uint8_t { Horizontal, Vertical };

// What scrolls: once a pointer has moved far enough along its axis, the
// innermost one of that axis takes the drag and the tap is cancelled.
class iDragTarget {
public:
    virtual ~iDragTarget() = default;
    virtual eAxis DragAxis() const = 0;
    virtual void OnDragStart() {}
    // delta: the pointer's movement along the axis since the last update.
    virtual void OnDragUpdate(double delta) = 0;
    // velocity: logical pixels per second along the axis.
    virtual void OnDragEnd(double velocity) = 0;
    // A wheel's movement along the axis; false when it cannot move that way.
    virtual bool OnWheel(double delta) = 0;
};

class cNode {
public:
    cNode() = default;
    virtual ~cNode();
    cNode(const cNode&) = delete;
    cNode& operator=(const cNode&) = delete;

    const cView& View() const { return *mView; }
    template <typename V>
    const V& ViewAs() const {
        return static_cast<const V&>(*mView);
    }

    // Life cycle: mounted into the tree, updated by newer views of its kind,
    // unmounted when its place goes.
    void Mount(cNode* parent, cAppInstance& app, tView view);
    void Update(tView view);
    void Unmount();

    // Lays the node out within the constraints; the parent then sets the
    // node's offset inside itself.
    sSize Layout(const sConstraints& constraints);
    // Paints the node with its top-left corner at origin.
    virtual void Paint(cPainter& painter, sPoint origin);
    // Adds the nodes under the point (in this node's space) to the path,
    // innermost first; true when a child or the node itself takes the
    // point, so empty room in a layout lets pointers through to what lies
    // below it.
    virtual bool HitTest(sPoint local, std::vector<cNode*>& path);
    // Whether the node takes points of its own box where no child does.
    virtual bool HitsSelf() const { return false; }

    // The tap target under the point (in this node's space), if this node
    // takes taps there.
    virtual iTapTarget* TapTargetAt(sPoint /*local*/) { return nullptr; }
    virtual iDragTarget* DragTarget() { return nullptr; }

    cNode* Parent() const { return mParent; }
    cAppInstance& App() const { return *mApp; }
    bool Mounted() const { return mApp != nullptr; }
    uint32_t Depth() const { return mDepth; }
    const std::vector<std::unique_ptr<cNode>>& Children() const { return mChildren; }

    sPoint offset;  // in the parent's space
    sSize size;
    // The node's rectangle in the space of the given ancestor (the root when
    // null); for tests and hit positions.
    sRect RectIn(const cNode* ancestor = nullptr) const;

protected:
    virtual void OnMount() {}
    virtual void OnUpdate(const cView& /*oldView*/) {}
    virtual void OnUnmount() {}
    // Sizes the node; the default takes the one child's size, or the
    // smallest size without a child.
    virtual sSize PerformLayout(const sConstraints& constraints);

    // The children from their views, updating nodes in place where the
    // view's kind and key match and unmounting the rest afterwards.
    void SetChildren(const tViews& views);
    void SetChild(const tView& view) { SetChildren(view ? tViews{view} : tViews{}); }
    cNode* Child() const { return mChildren.empty() ? nullptr : mChildren.front().get(); }

    void MarkNeedsLayout();

private:
    // Whether the view may update this node in place.
    bool Accepts(const cView& view) const {
        const cView& current = *mView;
        return typeid(view) == typeid(current) && view.key == current.key;
    }
    tView mView;
    cNode* mParent = nullptr;
    cAppInstance* mApp = nullptr;
    uint32_t mDepth = 0;
    std::vector<std::unique_ptr<cNode>> mChildren;
};

// A node whose view holds its one child in the member child.
template <typename V>
class tSingleChildNode : public cNode {
protected:
    const V& view() const { return ViewAs<V>(); }
    void OnMount() override { SetChild(view().child); }
    void OnUpdate(const cView& /*oldView*/) override { SetChild(view().child); }
};

// A node whose view holds its children in the member children.
template <typename V>
class tMultiChildNode : public cNode {
protected:
    const V& view() const { return ViewAs<V>(); }
    void OnMount() override { SetChildren(view().children); }
    void OnUpdate(const cView& /*oldView*/) override { SetChildren(view().children); }
};

// A child that keeps its node among its siblings by the key.
class cKeyedView final : public cView {
public:
    cKeyedView(std::string viewKey, tView child) : child(std::move(child)) { key = std::move(viewKey); }
    std::unique_ptr<cNode> CreateNode() const override;
    tView child;
};

tView Keyed(std::string key, tView child);
