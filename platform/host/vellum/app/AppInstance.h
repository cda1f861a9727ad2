#pragma once
// One running instance of a UI library: its tree, its messages to and from
// the engine, its timers and animations, fonts, pictures and painter, and
// the values its code keeps engine-wide. Every engine gets a fresh
// instance, so nothing of one screen's App state reaches another's: the
// library's own "engine-wide" values live in Shared<T>() here, never in
// process-wide variables.
//
// The engine calls it on its own thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/host/vellum/app/Node.h"
#include "platform/host/vellum/app/PointerRouter.h"
#include "platform/host/vellum/app/ScreenMetrics.h"
#include "platform/host/vellum/paint/Painter.h"
#include "platform/host/vellum/paint/PictureStore.h"
#include "platform/host/vellum/text/FontSet.h"

class cComponentNode;

// The engine as the instance sees it.
class iEngineLink {
public:
    virtual ~iEngineLink() = default;
    virtual void SendMessage(std::string_view channel, std::span<const uint8_t> bytes, uint64_t replyToken) = 0;
    virtual void SendReply(uint64_t token, std::span<const uint8_t> bytes) = 0;
    virtual void Log(std::string_view line) = 0;
};

// Something that moves with time: asked on every frame while registered.
class iTicker {
public:
    virtual ~iTicker() = default;
    virtual void Tick(double now) = 0;
};

// The keeper of the routes (the app shell), which the engine's route
// pushes and pops reach.
class iRouteHost {
public:
    virtual ~iRouteHost() = default;
    virtual bool PushRoute(std::string_view route) = 0;
    virtual bool PopRoute() = 0;
};

struct sAppStart {
    std::string assetFolder;
    std::string initialRoute;
    sScreenMetrics metrics;
    double now = 0.0;
};

class cAppInstance {
public:
    using tReply = std::function<void(std::span<const uint8_t> bytes)>;
    using tMessageHandler = std::function<void(std::span<const uint8_t> message, tReply reply)>;
    using tTask = std::function<void()>;

    // Reads the font asset; on failure returns null and sets error to a
    // message that names the missing asset.
    static std::unique_ptr<cAppInstance> Create(iEngineLink& engine, sAppStart start, std::string& error);
    ~cAppInstance();
    cAppInstance(const cAppInstance&) = delete;
    cAppInstance& operator=(const cAppInstance&) = delete;

    // Mounts the root view (the entry point's runApp).
    void Run(tView root);
    // Unmounts the tree; nothing is sent afterwards.
    void Stop();

    const std::string& InitialRoute() const { return mInitialRoute; }
    const sScreenMetrics& Metrics() const { return mMetrics; }
    void SetMetrics(const sScreenMetrics& metrics);
    double Now() const { return mNow; }
    cNode* Root() const { return mRoot.get(); }

    // Messages on named channels. A reply handler given to SendMessage gets
    // the reply bytes on a later frame.
    void SetMessageHandler(const std::string& channel, tMessageHandler handler);
    void SendMessage(std::string_view channel, std::span<const uint8_t> message, tReply onReply = {});
    void DeliverMessage(std::string_view channel, std::span<const uint8_t> message, uint64_t token);
    void DeliverReply(uint64_t token, std::span<const uint8_t> reply);
    void Log(std::string_view line);

    // Runs the task once the delay has passed, on the frame that reaches
    // that time. Returns an id for CancelTimer.
    uint64_t AddTimer(double delaySeconds, tTask task);
    void CancelTimer(uint64_t id);
    void AddTicker(iTicker& ticker);
    void RemoveTicker(iTicker& ticker);

    // Timers, tickers, rebuilds and layout up to now.
    void Frame(double now);
    // Rebuilds what is marked and lays out what changed.
    void Update();
    void Pointer(const sPointerInput& input);
    void Draw(const sPixelRect& target);
    // For tooling that drives the UI as a person would: where the text
    // shows, after the pending rebuilds and layout (see FindDrawnText).
    std::optional<sRect> FindDrawnText(std::string_view text);

    void SetRouteHost(iRouteHost* host) { mRouteHost = host; }
    bool PushRoute(std::string_view route);
    bool PopRoute();

    const cFontSet& Fonts() const { return *mFonts; }
    cPictureStore& Pictures() { return mPictures; }

    // The instance's one value of type T, made on first use; ends with the
    // instance, after the tree.
    template <typename T>
    T& Shared() {
        auto& slot = mShared[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // Tree bookkeeping for the nodes.
    void MarkNeedsBuild(cComponentNode& node);
    void MarkNeedsLayout() { mNeedsLayout = true; }
    void Forget(cNode& node);

private:
    cAppInstance(iEngineLink& engine, sAppStart start, std::unique_ptr<cFontSet> fonts);

    iEngineLink& mEngine;
    std::string mInitialRoute;
    sScreenMetrics mMetrics;
    double mNow = 0.0;
    bool mStopped = false;
    std::unique_ptr<cFontSet> mFonts;
    cPictureStore mPictures;
    std::unique_ptr<cPainter> mPainter;
    std::unique_ptr<cNode> mRoot;
    bool mNeedsLayout = true;
    std::vector<cComponentNode*> mDirty;
    cPointerRouter mPointers;
    iRouteHost* mRouteHost = nullptr;

    std::map<std::string, tMessageHandler, std::less<>> mHandlers;
    std::map<uint64_t, tReply> mAwaitedReplies;
    uint64_t mNextToken = 1;

    std::map<std::pair<double, uint64_t>, tTask> mTimers;
    std::map<uint64_t, double> mTimerDue;
    uint64_t mNextTimer = 1;
    std::vector<iTicker*> mTickers;

    std::map<std::type_index, std::shared_ptr<void>> mShared;
};
