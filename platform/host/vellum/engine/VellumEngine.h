#pragma once
// One UI engine: a running instance of a UI library, the messages between
// it and its host, and its turn. The host drives it on the main thread: it
// calls Turn with the time of its own clock, Draw into a rectangle of the
// current framebuffer, and hands it pointer events in logical pixels of the
// view.
//
// Messages in both directions wait in the engine's mailbox and are
// delivered at the start of the next turn, never from inside a call: a
// handler that sends a message, or a reply, sees it arrive one turn later.
// Messages queued while a turn delivers wait for the turn after.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vellum/VellumAbi.h"

class cVellumEngine;
struct sVellumMailbox;

// The answer to one message from the UI library. Sent at most once; one
// that goes unanswered answers with an empty reply when it is dropped, so
// the sender never waits for good. Harmless once the engine is gone.
class cVellumReply {
public:
    cVellumReply() = default;
    ~cVellumReply();
    cVellumReply(cVellumReply&& other) noexcept;
    cVellumReply& operator=(cVellumReply&& other) noexcept;
    cVellumReply(const cVellumReply&) = delete;
    cVellumReply& operator=(const cVellumReply&) = delete;

    void Send(std::vector<uint8_t> bytes);
    bool Pending() const { return mToken != 0; }

private:
    friend class cVellumEngine;
    cVellumReply(std::weak_ptr<sVellumMailbox> mailbox, uint64_t token)
        : mMailbox(std::move(mailbox)), mToken(token) {}

    std::weak_ptr<sVellumMailbox> mMailbox;
    uint64_t mToken = 0;  // 0 when answered or empty
};

struct sVellumEngineStart {
    std::string entryPoint = "main";
    // Where the UI library's log lines go from its start on; standard error
    // when empty.
    std::function<void(std::string_view line)> logSink;
    std::string initialRoute;
    VellumMetrics metrics{1024.0, 768.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    double now = 0.0;
};

class cVellumEngine {
public:
    using tMessageHandler = std::function<void(std::span<const uint8_t> message, cVellumReply reply)>;
    using tReplyHandler = std::function<void(std::span<const uint8_t> reply)>;
    using tLogSink = std::function<void(std::string_view line)>;

    // Starts an instance of the library; on failure returns null and sets
    // error. The interface must stay valid for the engine's life.
    static std::unique_ptr<cVellumEngine> Start(const VellumAppInterface& library, std::string_view assetFolder,
                                                const sVellumEngineStart& start, std::string& error);
    // Ends the instance. Messages still waiting are dropped unanswered.
    ~cVellumEngine();
    cVellumEngine(const cVellumEngine&) = delete;
    cVellumEngine& operator=(const cVellumEngine&) = delete;

    // The handler of the UI library's messages on a channel; an empty one
    // removes it, and messages on a channel without a handler get an empty
    // reply.
    void SetMessageHandler(const std::string& channel, tMessageHandler handler);
    // Queues a message to the UI library; onReply, when given, receives its
    // reply on a later turn.
    void Send(std::string_view channel, std::vector<uint8_t> message, tReplyHandler onReply = {});

    // Delivers the messages queued before this call in both directions, then
    // runs the instance's timers, animations, rebuilds and layout up to now.
    void Turn(double now);
    void SetMetrics(const VellumMetrics& metrics);
    void Pointer(const VellumPointerEvent& event);
    // Draws into the given pixels of the current framebuffer; the GL state
    // is left as found.
    void Draw(const VellumDrawTarget& target);
    bool PushRoute(std::string_view route);
    bool PopRoute();
    // For tooling that drives the UI as a person would: where, in logical
    // pixels of the view, the text that reads `text` shows and a pointer
    // reaches it; none when no such text is drawn.
    std::optional<VellumRect> FindDrawnText(std::string_view text);

    // Messages waiting in both directions.
    size_t PendingMessages() const;

private:
    // Where the UI library's log lines go; standard error until set.
    void SetLogSink(tLogSink sink);
    explicit cVellumEngine(const VellumAppInterface& library);
    static void SendMessageFromApp(void* engine, VellumText channel, const uint8_t* bytes, size_t size,
                                   uint64_t replyToken);
    static void SendReplyFromApp(void* engine, uint64_t token, const uint8_t* bytes, size_t size);
    static void LogFromApp(void* engine, VellumText line);

    const VellumAppInterface& mLibrary;
    VellumEngineCalls mCalls{};
    void* mApp = nullptr;
    bool mStopping = false;
    std::shared_ptr<sVellumMailbox> mMailbox;
    std::map<std::string, tMessageHandler, std::less<>> mHandlers;
    std::map<uint64_t, tReplyHandler> mAwaitedReplies;
    uint64_t mNextToken = 1;
    tLogSink mLogSink;
};
