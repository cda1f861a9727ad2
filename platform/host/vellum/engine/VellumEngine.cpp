/*
 * Runs one instance of a UI library and carries messages between it and the host through two
 * queues. Calls from the library arrive at static callbacks that get the engine back from a void
 * pointer and only queue or log; host sends and replies are queued as well. Turn empties both
 * queues, gives the library's messages and replies to the host's handlers, passes the host's to
 * the library, then runs a frame. Replies are matched to their senders by token, where 0 means
 * that no reply is wanted.
 */
#include "platform/host/vellum/engine/VellumEngine.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>

// The queues shared by the engine, which owns them, and the outstanding replies, which hold them
// weakly. A token belongs to the side that asked: a reply in toApp carries the library's number, a
// reply in toHost one from mNextToken, so equal numbers in the two directions do not clash.
struct sVellumMailbox {
    struct sMessage {
        bool isReply = false;
        std::string channel;
        std::vector<uint8_t> bytes;
        uint64_t token = 0;
    };
    std::deque<sMessage> toApp;
    std::deque<sMessage> toHost;
};

namespace {

std::string_view View(VellumText text) { return {text.data, text.size}; }
// Borrows the characters without copying, so the result is valid only while the source text lives.
VellumText Text(std::string_view text) { return {text.data(), text.size()}; }

void WriteToStandardError(std::string_view line) {
    // The precision bounds the output because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

cVellumReply::~cVellumReply() {
    if (Pending()) Send({});
}

// Zeroing the source's token leaves it not pending, so its destructor does not answer the message
// a second time.
cVellumReply::cVellumReply(cVellumReply&& other) noexcept
    : mMailbox(std::move(other.mMailbox)), mToken(std::exchange(other.mToken, 0)) {}

cVellumReply& cVellumReply::operator=(cVellumReply&& other) noexcept {
    if (this != &other) {
        // The message this object still owed an answer gets an empty one before its token is
        // overwritten.
        if (Pending()) Send({});
        mMailbox = std::move(other.mMailbox);
        mToken = std::exchange(other.mToken, 0);
    }
    return *this;
}

void cVellumReply::Send(std::vector<uint8_t> bytes) {
    // The token is cleared before anything else, which makes a second Send return at the next
    // line. If the engine is gone, the lock yields null and the bytes are dropped.
    const uint64_t token = std::exchange(mToken, 0);
    if (token == 0) return;
    if (const std::shared_ptr<sVellumMailbox> mailbox = mMailbox.lock()) {
        mailbox->toApp.push_back({true, {}, std::move(bytes), token});
    }
}

cVellumEngine::cVellumEngine(const VellumAppInterface& library)
    : mLibrary(library), mMailbox(std::make_shared<sVellumMailbox>()), mLogSink(WriteToStandardError) {
    // The library gets this pointer and the address of mCalls, so the engine must stay at one
    // address for as long as the instance runs.
    mCalls.engine = this;
    mCalls.sendMessage = &SendMessageFromApp;
    mCalls.sendReply = &SendReplyFromApp;
    mCalls.log = &LogFromApp;
}

std::unique_ptr<cVellumEngine> cVellumEngine::Start(const VellumAppInterface& library, std::string_view assetFolder,
                                                    const sVellumEngineStart& start, std::string& error) {
    std::unique_ptr<cVellumEngine> engine(new cVellumEngine(library));
    // Set before the library starts, so that lines logged during its start already reach the
    // caller's sink.
    engine->SetLogSink(start.logSink);
    // The texts in info point into start and assetFolder and are not copied here.
    const VellumStartInfo info{Text(start.entryPoint), Text(start.initialRoute), Text(assetFolder), start.metrics,
                               start.now};
    // Zero-filled so that a library which fails without writing a message leaves an empty string,
    // and the general text below is used.
    char message[512] = {};
    engine->mApp = library.start(&engine->mCalls, &info, message, sizeof message);
    if (engine->mApp == nullptr) {
        error = message[0] != '\0' ? message : "the UI library did not start";
        return nullptr;
    }
    return engine;
}

cVellumEngine::~cVellumEngine() {
    // What the instance sends while it ends has nobody to go to.
    mStopping = true;
    // mApp is already null while stop runs. Messages and replies sent meanwhile are discarded, but
    // log lines still reach the sink, since the members are destroyed only after this body.
    if (mApp != nullptr) mLibrary.stop(std::exchange(mApp, nullptr));
}

void cVellumEngine::SetLogSink(tLogSink sink) { mLogSink = sink ? std::move(sink) : WriteToStandardError; }

void cVellumEngine::SetMessageHandler(const std::string& channel, tMessageHandler handler) {
    if (handler) {
        mHandlers.insert_or_assign(channel, std::move(handler));
    } else {
        mHandlers.erase(channel);
    }
}

void cVellumEngine::Send(std::string_view channel, std::vector<uint8_t> message, tReplyHandler onReply) {
    uint64_t token = 0;
    if (onReply) {
        // Numbering starts at 1, so an awaited reply does not get 0: two sends with a handler take
        // tokens 1 and 2, and a send without one between them takes none.
        token = mNextToken++;
        mAwaitedReplies.emplace(token, std::move(onReply));
    }
    mMailbox->toApp.push_back({false, std::string(channel), std::move(message), token});
}

void cVellumEngine::SendMessageFromApp(void* engine, VellumText channel, const uint8_t* bytes, size_t size,
                                       uint64_t replyToken) {
    auto& self = *static_cast<cVellumEngine*>(engine);
    if (self.mStopping) return;
    // Channel and bytes are copied because the message is read only in a later Turn, after this
    // call has returned.
    self.mMailbox->toHost.push_back({false, std::string(View(channel)), std::vector<uint8_t>(bytes, bytes + size),
                                     replyToken});
}

void cVellumEngine::SendReplyFromApp(void* engine, uint64_t token, const uint8_t* bytes, size_t size) {
    auto& self = *static_cast<cVellumEngine*>(engine);
    if (self.mStopping) return;
    self.mMailbox->toHost.push_back({true, {}, std::vector<uint8_t>(bytes, bytes + size), token});
}

void cVellumEngine::LogFromApp(void* engine, VellumText line) {
    static_cast<cVellumEngine*>(engine)->mLogSink(View(line));
}

void cVellumEngine::Turn(double now) {
    // Both queues are swapped for empty ones before any delivery, so whatever a handler sends
    // lands in the new ones. A message the library sends during the frame of turn 1 is handled in
    // turn 2, and a reply given there reaches the library in turn 3.
    std::deque<sVellumMailbox::sMessage> toHost = std::exchange(mMailbox->toHost, {});
    std::deque<sVellumMailbox::sMessage> toApp = std::exchange(mMailbox->toApp, {});
    for (sVellumMailbox::sMessage& message : toHost) {
        if (message.isReply) {
            const auto awaited = mAwaitedReplies.find(message.token);
            // A reply with an unknown token, such as a second one to the same message, is ignored.
            if (awaited == mAwaitedReplies.end()) continue;
            // Moved out and erased before the call, so the handler can send new messages with
            // reply handlers while its own entry is already gone.
            const tReplyHandler onReply = std::move(awaited->second);
            mAwaitedReplies.erase(awaited);
            onReply(message.bytes);
            continue;
        }
        // Token 0 gives a reply that sends nothing. Otherwise, with no handler on the channel, the
        // reply is destroyed at the end of this pass and its destructor queues the empty answer.
        cVellumReply reply = message.token != 0 ? cVellumReply(mMailbox, message.token) : cVellumReply();
        const auto handler = mHandlers.find(message.channel);
        if (handler != mHandlers.end()) {
            // A copy: the handler may replace itself.
            const tMessageHandler handle = handler->second;
            handle(message.bytes, std::move(reply));
        }
    }
    for (const sVellumMailbox::sMessage& message : toApp) {
        if (mApp == nullptr) break;
        if (message.isReply) {
            mLibrary.deliverReply(mApp, message.token, message.bytes.data(), message.bytes.size());
        } else {
            mLibrary.deliverMessage(mApp, Text(message.channel), message.bytes.data(), message.bytes.size(),
                                    message.token);
        }
    }
    // The frame comes after the deliveries, so the library has this turn's messages before it runs
    // up to now.
    if (mApp != nullptr) mLibrary.frame(mApp, now);
}

void cVellumEngine::SetMetrics(const VellumMetrics& metrics) { mLibrary.setMetrics(mApp, &metrics); }

void cVellumEngine::Pointer(const VellumPointerEvent& event) { mLibrary.pointer(mApp, &event); }

void cVellumEngine::Draw(const VellumDrawTarget& target) {
    // A target with no area is skipped without calling the library.
    if (target.width > 0 && target.height > 0) mLibrary.draw(mApp, &target);
}

bool cVellumEngine::PushRoute(std::string_view route) { return mLibrary.pushRoute(mApp, Text(route)) != 0; }

bool cVellumEngine::PopRoute() { return mLibrary.popRoute(mApp) != 0; }

std::optional<VellumRect> cVellumEngine::FindDrawnText(std::string_view text) {
    VellumRect rect{};
    if (mLibrary.findDrawnText(mApp, Text(text), &rect) == 0) return std::nullopt;
    return rect;
}

size_t cVellumEngine::PendingMessages() const { return mMailbox->toApp.size() + mMailbox->toHost.size(); }
