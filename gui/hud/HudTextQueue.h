#pragma once
// The queues of objective and help texts that scripts print on the HUD:
// first in, first out, one entry at a time taken onto the screen. The
// queue owns its entries and deletes them (their texts, and a help entry's
// callback with it) when it drops them.

#include <cstdint>
#include <list>
#include <memory>
#include <span>

namespace Gui {

// One queued or shown text.
template <typename T>
struct HudTextEntry {
    std::unique_ptr<uint16_t[]> text;  // zero-terminated copy
    int32_t font = 2;
    // Frames left; 0 never runs out; 1 finishes now.
    int32_t timer = 0;
    // What a restart copies back into timer.
    int32_t duration = 0;
    // The box's overrides of the layout: 0 leaves it to the layout.
    int32_t horizontalMode = 0;
    int32_t verticalMode = 0;
    // The text's height in pixels in its element's wrap width at text
    // scale 1.5, measured when the entry is made.
    int32_t height = 0;
    T params{};
    // Survives the next ClearAll once.
    uint8_t keep = 0;
    uint8_t noGlobalAlpha = 0;

    static constexpr int32_t kFinishNow = 1;
};

// A copy of a zero-terminated 16-bit text; null gives an empty text.
std::unique_ptr<uint16_t[]> CopyHudText(const uint16_t* text);
bool SameHudText(const uint16_t* a, const uint16_t* b);

template <typename T>
class cHudTextQueue {
public:
    using tEntry = HudTextEntry<T>;

    cHudTextQueue() = default;
    cHudTextQueue(const cHudTextQueue&) = delete;
    cHudTextQueue& operator=(const cHudTextQueue&) = delete;
    virtual ~cHudTextQueue() = default;

    // Deletes every queued entry not kept; kept ones stay and lose the flag.
    virtual void ClearAll() {
        for (auto it = mQueue.begin(); it != mQueue.end();) {
            if ((*it)->keep != 0) {
                (*it)->keep = 0;
                ++it;
            } else {
                it = mQueue.erase(it);
            }
        }
    }
    virtual void Keep(const uint16_t* text) {
        if (tEntry* entry = FindQueued(text)) entry->keep = 1;
    }
    virtual bool Contains(const uint16_t* text) const { return FindQueued(text) != nullptr; }
    virtual tEntry* Find(const uint16_t* text) { return FindQueued(text); }
    virtual tEntry* PeekNext() { return mQueue.empty() ? nullptr : mQueue.front().get(); }
    // The caller owns what it pops.
    virtual std::unique_ptr<tEntry> PopNext() {
        if (mQueue.empty()) return nullptr;
        std::unique_ptr<tEntry> entry = std::move(mQueue.front());
        mQueue.pop_front();
        return entry;
    }
    virtual void Remove(const uint16_t* text) {
        for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
            if (SameHudText((*it)->text.get(), text)) {
                mQueue.erase(it);
                return;
            }
        }
    }
    virtual void RemoveNext() { PopNext(); }
    virtual const uint16_t* GetNextText() const {
        return mQueue.empty() ? nullptr : mQueue.front()->text.get();
    }
    virtual void FlagCurrentForRemoval() = 0;

    void Append(std::unique_ptr<tEntry> entry) { mQueue.push_back(std::move(entry)); }
    void InsertFront(std::unique_ptr<tEntry> entry) { mQueue.push_front(std::move(entry)); }
    int32_t QueuedCount() const { return static_cast<int32_t>(mQueue.size()); }
    // The queued entries, next first.
    template <class tVisit>
    void ForEachQueued(tVisit visit) const {
        for (const std::unique_ptr<tEntry>& entry : mQueue) visit(*entry);
    }

protected:
    tEntry* FindQueued(const uint16_t* text) const {
        for (const std::unique_ptr<tEntry>& entry : mQueue) {
            if (SameHudText(entry->text.get(), text)) return entry.get();
        }
        return nullptr;
    }

    std::list<std::unique_ptr<tEntry>> mQueue;
};

// The queue whose clears and removals the texts with a box take over with
// their current entry.
template <typename T>
class cEasyClearAndRemoveTextQueue : public cHudTextQueue<T> {};

}  // namespace Gui
