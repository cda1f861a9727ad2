#pragma once
// Everything that sits in a render list: model instances and the DMA chains
// that group them. Rendering does not draw: it queues pieces into the render
// bucket table, which the render pass draws later in key order.

#include "engine/foundation/ListNode.h"

class cRenderable : public cListNode<cRenderable> {
public:
    cRenderable() = default;
    cRenderable(const cRenderable&) = delete;
    cRenderable& operator=(const cRenderable&) = delete;
    virtual ~cRenderable() { Unlink(); }

    virtual void Render() = 0;

    bool IsLinked() const { return mNext != nullptr; }
    // Leaves the list it is in, if any, with its links cleared.
    void Unlink() {
        if (IsLinked()) cListLink<cRenderable>::Unlink();
    }
};
