/*
 * Runs the subscriber lists of event words, whose links and heads are node numbers into one shared
 * pool. Subscribing pushes a node at the head; firing walks from the head, calls live receivers
 * and unlinks dead ones as it meets them. Handlers may subscribe to, fire or clear the event that
 * is calling them, so the firing bit in the word makes the outermost walk the only one that frees
 * nodes. A clear asked for meanwhile is recorded as a second bit and carried out when that walk
 * ends.
 */
#include "engine/foundation/EventWord.h"

#include <new>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"

namespace {

constinit uPermanentPool gCallbackPoolHolder;
cPool& gCallbackPool = gCallbackPoolHolder.pool;

// Nodes are numbered by pool index + 1, so that 0 ends a list.
sCallbackNode* NodeAt(uint16_t number) {
    return static_cast<sCallbackNode*>(gCallbackPool.ElementAt(number - 1u));
}

uint16_t NumberOf(const sCallbackNode* node) {
    return static_cast<uint16_t>(gCallbackPool.IndexOf(node) + 1);
}

bool IsAlive(const sCallbackNode* node) { return node->receiver->target != nullptr; }

void SetWordBits(sEvent& event, uint16_t bits) { event.SetWord(event.Word() | bits); }

// Swaps the head and keeps the two state bits: word 0x4005 with number 7 becomes 0x4007. A number
// above 0x3FFF would spill into those bits.
void SetHead(sEvent& event, uint16_t number) {
    event.SetWord(static_cast<uint16_t>((event.Word() & ~sEvent::kHeadMask) | number));
}

void FreeNode(sCallbackNode* node) {
    ReleaseWeakProxy(node->receiver);
    gCallbackPool.Free(node);
}

void FreeAllNodes(const sEvent& event) {
    for (uint16_t number = event.Head(); number != 0;) {
        sCallbackNode* node = NodeAt(number);
        // The link is read first because the node goes back to the pool on the next line.
        number = node->next;
        FreeNode(node);
    }
}

void CallReceiver(const sCallbackNode* node) {
    static_cast<cEventHandler*>(node->receiver->target)->HandleEvent(node->index);
}

// previous is the last node kept by this walk, null when node came first
// when the walk began. Subscribers added since then sit in front of it.
void UnlinkNode(sEvent& event, sCallbackNode* previous, const sCallbackNode* node) {
    if (previous) {
        previous->next = node->next;
        return;
    }
    const uint16_t number = NumberOf(node);
    if (event.Head() == number) {
        SetHead(event, node->next);
        return;
    }
    // A handler subscribed during this walk, so the head has moved. With list 5, 2, if node 5's
    // call adds node 7 and its receiver dies, the search starts at 7 to find 5's predecessor.
    sCallbackNode* before = NodeAt(event.Head());
    while (before->next != number) before = NodeAt(before->next);
    before->next = node->next;
}

// A firing inside a firing of the same event: nodes are neither dropped nor
// released here, so the outer walk never meets a freed node.
void CallNested(const sEvent& event, uint32_t mode) {
    if (!(mode & kFireCall)) return;
    for (uint16_t number = event.Head(); number != 0;) {
        const sCallbackNode* node = NodeAt(number);
        number = node->next;
        if (IsAlive(node)) CallReceiver(node);
    }
}

}  // namespace

cPool& CallbackPool() { return gCallbackPool; }

const sCallbackNode* FirstSubscriber(const sEvent& event) {
    return event.Head() != 0 ? NodeAt(event.Head()) : nullptr;
}

const sCallbackNode* NextSubscriber(const sCallbackNode& node) {
    return node.next != 0 ? NodeAt(node.next) : nullptr;
}

void InitEvent(sEvent& event) {
    event.SetWord(0);
    event.flags = sEvent::kNoFlags;
}

bool InitEventWithHandler(sEvent& event, const sCallbackHandle& handle) {
    InitEvent(event);
    return SubscribeEvent(event, handle);
}

bool SubscribeEvent(sEvent& event, const sCallbackHandle& handle) {
    // Dead nodes go back to the pool before one is requested. During a firing this is skipped, as
    // the outer walk may still stand on them.
    if (!event.IsFiring()) FireEvent(event, kFirePurge);
    void* element = gCallbackPool.Alloc();
    if (!element) {
        Trace("SubscribeEvent: no free subscriber node");
        return false;
    }
    event.flags = static_cast<uint8_t>(handle.Flags());
    sWeakProxy* receiver = handle.receiver.Proxy();
    // This count belongs to the node and is given back in FreeNode. The handle must have a proxy,
    // since it is dereferenced here.
    ++receiver->refCount;
    auto* node = new (element)
        sCallbackNode{receiver, handle.Index(), static_cast<uint16_t>(handle.Flags()), event.Head()};
    SetHead(event, NumberOf(node));
    return true;
}

void FireEvent(sEvent& event, uint32_t mode) {
    if (event.IsFiring()) {
        CallNested(event, mode);
        return;
    }
    SetWordBits(event, sEvent::kFiring);
    sCallbackNode* previous = nullptr;
    for (uint16_t number = event.Head(); number != 0;) {
        sCallbackNode* node = NodeAt(number);
        number = node->next;
        if ((mode & kFireCall) && IsAlive(node)) CallReceiver(node);
        // Tested again because the call may have ended the receiver's life.
        if (IsAlive(node)) {
            previous = node;
        } else {
            UnlinkNode(event, previous, node);
            FreeNode(node);
        }
    }
    const uint16_t word = event.Word() & ~sEvent::kFiring;
    if (word & sEvent::kClearRequested) {
        // The firing bit stays set while nodes are released, so a clear arriving then only sets a
        // bit, which the final zero wipes.
        event.SetWord(word | sEvent::kFiring);
        FreeAllNodes(event);
        event.SetWord(0);
    } else {
        event.SetWord(word);
    }
}

void ClearEvent(sEvent& event) {
    if (event.IsFiring()) {
        SetWordBits(event, sEvent::kClearRequested);
        return;
    }
    SetWordBits(event, sEvent::kFiring);
    FreeAllNodes(event);
    event.SetWord(0);
    event.flags = sEvent::kNoFlags;
}

void DestroyEvent(sEvent& event) { ClearEvent(event); }

bool CopyEvent(sEvent& destination, const sEvent& source) {
    ClearEvent(destination);
    bool copied = true;
    for (uint16_t number = source.Head(); number != 0;) {
        const sCallbackNode* node = NodeAt(number);
        number = node->next;
        if (!IsAlive(node)) continue;
        if (!SubscribeEvent(destination, sCallbackHandle(node->receiver, node->index))) {
            copied = false;
            break;
        }
    }
    // Each subscription above wrote 0 to the flag byte, as its handle carries no flags, so the
    // source's byte is copied last.
    destination.flags = source.flags;
    return copied;
}
