/*
 * Keeps one UI instance running: it owns the node tree, the timers, the message handlers and the
 * callbacks waiting for replies. Frame advances the clock, runs due timers, then tickers, then
 * Update, which rebuilds dirty components and lays out the tree. Pointer, Draw and FindDrawnText
 * call Update first, so they work on a current layout. After Stop these entry points do nothing.
 */
#include "platform/host/vellum/app/AppInstance.h"

#include <algorithm>

#include "platform/host/vellum/app/Component.h"
#include "platform/host/vellum/app/DrawnText.h"

std::unique_ptr<cAppInstance> cAppInstance::Create(iEngineLink& engine, sAppStart start, std::string& error) {
    // Loading can fail and a constructor cannot return that, so the fonts are loaded first and
    // handed in ready.
    std::unique_ptr<cFontSet> fonts = cFontSet::Load(start.assetFolder, error);
    if (!fonts) return nullptr;
    return std::unique_ptr<cAppInstance>(new cAppInstance(engine, std::move(start), std::move(fonts)));
}

cAppInstance::cAppInstance(iEngineLink& engine, sAppStart start, std::unique_ptr<cFontSet> fonts)
    : mEngine(engine),
      mInitialRoute(std::move(start.initialRoute)),
      mMetrics(start.metrics),
      mNow(start.now),
      mFonts(std::move(fonts)),
      mPictures(start.assetFolder, [this](std::string_view line) { Log(line); }) {}

cAppInstance::~cAppInstance() {
    Stop();
    mPainter.reset();
}

void cAppInstance::Run(tView root) {
    // A null root leaves the present tree in place; any other replaces it, the old tree being
    // unmounted before the new one mounts.
    if (mStopped || !root) return;
    if (mRoot) {
        mRoot->Unmount();
        mRoot.reset();
    }
    mRoot = root->CreateNode();
    mRoot->Mount(nullptr, *this, std::move(root));
    Update();
}

void cAppInstance::Stop() {
    if (mStopped) return;
    if (mRoot) mRoot->Unmount();
    // Set after Unmount, so nodes can still send messages while they are taken down. The root is
    // destroyed before the lists are cleared, so a ticker that goes with it can still unregister.
    mStopped = true;
    mRoot.reset();
    mTimers.clear();
    mTimerDue.clear();
    mTickers.clear();
    mAwaitedReplies.clear();
    mHandlers.clear();
}

void cAppInstance::SetMetrics(const sScreenMetrics& metrics) {
    if (metrics == mMetrics) return;
    mMetrics = metrics;
    // Whatever read the screen builds again.
    std::vector<cNode*> pending;
    if (mRoot) pending.push_back(mRoot.get());
    while (!pending.empty()) {
        cNode* node = pending.back();
        pending.pop_back();
        // No record is kept of which components read the metrics, so each one is marked; the
        // rebuild itself waits for the next Update.
        if (auto* component = dynamic_cast<cComponentNode*>(node)) component->MarkNeedsBuild();
        for (const auto& child : node->Children()) pending.push_back(child.get());
    }
    mNeedsLayout = true;
}

void cAppInstance::SetMessageHandler(const std::string& channel, tMessageHandler handler) {
    if (handler) {
        mHandlers.insert_or_assign(channel, std::move(handler));
    } else {
        mHandlers.erase(channel);
    }
}

void cAppInstance::SendMessage(std::string_view channel, std::span<const uint8_t> message, tReply onReply) {
    if (mStopped) return;
    uint64_t token = 0;
    // Token 0 tells the engine that no reply is wanted. The callback is stored before the message
    // is sent, so it is in place when its token comes back.
    if (onReply) {
        token = mNextToken++;
        mAwaitedReplies.emplace(token, std::move(onReply));
    }
    mEngine.SendMessage(channel, message, token);
}

void cAppInstance::DeliverMessage(std::string_view channel, std::span<const uint8_t> message, uint64_t token) {
    if (mStopped) return;
    tReply reply;
    if (token != 0) {
        reply = [this, token](std::span<const uint8_t> bytes) {
            // A handler may keep the reply and call it later; if the instance has stopped by then,
            // nothing is sent.
            if (!mStopped) mEngine.SendReply(token, bytes);
        };
    }
    const auto handler = mHandlers.find(channel);
    if (handler == mHandlers.end()) {
        // No handler: the empty reply says so.
        if (reply) reply({});
        return;
    }
    // Runs a copy, because the handler may replace or remove itself through SetMessageHandler
    // while it runs.
    const tMessageHandler handle = handler->second;
    handle(message, std::move(reply));
}

void cAppInstance::DeliverReply(uint64_t token, std::span<const uint8_t> reply) {
    const auto awaited = mAwaitedReplies.find(token);
    if (awaited == mAwaitedReplies.end()) return;
    const tReply onReply = std::move(awaited->second);
    // Erased before the call, so a token is answered once and the callback may send new messages.
    mAwaitedReplies.erase(awaited);
    onReply(reply);
}

void cAppInstance::Log(std::string_view line) { mEngine.Log(line); }

uint64_t cAppInstance::AddTimer(double delaySeconds, tTask task) {
    const uint64_t id = mNextTimer++;
    const double due = mNow + std::max(0.0, delaySeconds);
    // The key sorts by due time, then by id. At time 10 a delay of 0.5 with id 7 gives (10.5, 7);
    // mTimerDue maps 7 back to 10.5 so that CancelTimer can rebuild the key.
    mTimers.emplace(std::make_pair(due, id), std::move(task));
    mTimerDue.emplace(id, due);
    return id;
}

void cAppInstance::CancelTimer(uint64_t id) {
    const auto found = mTimerDue.find(id);
    if (found == mTimerDue.end()) return;
    mTimers.erase({found->second, id});
    mTimerDue.erase(found);
}

void cAppInstance::AddTicker(iTicker& ticker) {
    // Registering twice has no effect, so restarting a running animation does not make it tick
    // twice a frame.
    if (std::find(mTickers.begin(), mTickers.end(), &ticker) == mTickers.end()) mTickers.push_back(&ticker);
}

void cAppInstance::RemoveTicker(iTicker& ticker) { std::erase(mTickers, &ticker); }

void cAppInstance::Frame(double now) {
    if (mStopped) return;
    // A time earlier than the last one is ignored, so the clock never runs backwards.
    mNow = std::max(mNow, now);
    // Timers due by now, in due order; those they add wait for a later frame.
    std::vector<std::pair<double, uint64_t>> due;
    for (const auto& [key, task] : mTimers) {
        if (key.first > mNow) break;
        due.push_back(key);
    }
    for (const auto& key : due) {
        const auto timer = mTimers.find(key);
        if (timer == mTimers.end()) continue;  // cancelled by an earlier one
        const tTask task = std::move(timer->second);
        // Taken out before it runs, so a task that cancels its own id finds nothing to erase.
        mTimers.erase(timer);
        mTimerDue.erase(key.second);
        task();
        if (mStopped) return;
    }
    // A ticker may remove itself or others while ticking.
    const std::vector<iTicker*> tickers = mTickers;
    for (iTicker* ticker : tickers) {
        if (std::find(mTickers.begin(), mTickers.end(), ticker) != mTickers.end()) ticker->Tick(mNow);
    }
    Update();
}

void cAppInstance::MarkNeedsBuild(cComponentNode& node) { mDirty.push_back(&node); }

void cAppInstance::Forget(cNode& node) {
    // mDirty holds bare pointers, so a node must be forgotten before it is destroyed.
    if (auto* component = dynamic_cast<cComponentNode*>(&node)) std::erase(mDirty, component);
    mPointers.Forget(node);
}

void cAppInstance::Update() {
    if (!mRoot) return;
    // Parents first: rebuilding one may rebuild or remove its descendants.
    while (!mDirty.empty()) {
        // Sorted anew each round because a rebuild may mark more nodes. A node listed twice, or
        // already rebuilt along with its parent, fails NeedsBuild and is skipped.
        std::stable_sort(mDirty.begin(), mDirty.end(),
                         [](const cComponentNode* a, const cComponentNode* b) { return a->Depth() < b->Depth(); });
        cComponentNode* node = mDirty.front();
        mDirty.erase(mDirty.begin());
        if (node->NeedsBuild()) node->Rebuild();
    }
    if (mNeedsLayout) {
        // Cleared before the layout, so a request made during it stays for the next Update.
        mNeedsLayout = false;
        mRoot->offset = {};
        mRoot->Layout(sConstraints::Tight(mMetrics.size));
    }
}

void cAppInstance::Pointer(const sPointerInput& input) {
    if (mStopped || !mRoot) return;
    Update();
    mPointers.Handle(*mRoot, input);
}

void cAppInstance::Draw(const sPixelRect& target) {
    if (mStopped || !mRoot) return;
    Update();
    if (!mPainter) mPainter = std::make_unique<cPainter>(*mFonts, [this](std::string_view line) { Log(line); });
    // When Begin refuses, End is not called either.
    if (!mPainter->Begin(target, mMetrics.scale)) return;
    mRoot->Paint(*mPainter, {});
    mPainter->End();
}

std::optional<sRect> cAppInstance::FindDrawnText(std::string_view text) {
    if (mStopped || !mRoot) return std::nullopt;
    Update();
    return ::FindDrawnText(*mRoot, text);
}

bool cAppInstance::PushRoute(std::string_view route) { return mRouteHost != nullptr && mRouteHost->PushRoute(route); }

bool cAppInstance::PopRoute() { return mRouteHost != nullptr && mRouteHost->PopRoute(); }
