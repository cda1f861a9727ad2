/*
 * Layers method calls on the engine's raw messages. Incoming calls are decoded and passed to the
 * handler with a result object that encodes the answer; outgoing calls are encoded, sent, and
 * their replies decoded for the caller. Encoding and decoding failures become "bad-message"
 * errors.
 */
#include "platform/host/vellum/engine/VellumMethodChannel.h"

namespace {

constexpr const char* kBadMessage = "bad-message";

sMethodReply BadMessage(std::string what) { return sMethodReply::Failure({kBadMessage, std::move(what), {}}); }

}  // namespace

cVellumMethodResult::~cVellumMethodResult() {
    // Runs before mReply is destroyed, so a dropped result sends an encoded null instead of the
    // raw empty reply that cVellumReply would send. A moved-from result is no longer pending and
    // sends nothing.
    if (mReply.Pending()) Success();
}

void cVellumMethodResult::Success(cDynamicValue value) { Reply(sMethodReply::Success(std::move(value))); }

void cVellumMethodResult::Error(std::string code, std::optional<std::string> message, cDynamicValue details) {
    Reply(sMethodReply::Failure({std::move(code), std::move(message), std::move(details)}));
}

void cVellumMethodResult::NotImplemented() { Reply(sMethodReply::NotImplemented()); }

void cVellumMethodResult::Reply(const sMethodReply& reply) {
    // Only the first answer counts; later ones return before any encoding.
    if (!mReply.Pending()) return;
    std::vector<uint8_t> bytes;
    // A value that cannot be encoded is replaced by an error made of plain text, so the caller
    // still gets an answer.
    if (!cStandardMethodCodec::EncodeReply(reply, bytes)) {
        cStandardMethodCodec::EncodeReply(BadMessage("the reply cannot be encoded"), bytes);
    }
    mReply.Send(std::move(bytes));
}

cVellumMethodChannel::cVellumMethodChannel(cVellumEngine& engine, std::string name)
    : mEngine(engine), mName(std::move(name)) {}

cVellumMethodChannel::~cVellumMethodChannel() = default;

void cVellumMethodChannel::SetMethodCallHandler(tCallHandler handler) {
    if (!handler) {
        mEngine.SetMessageHandler(mName, {});
        return;
    }
    // The lambda captures the handler but not the channel, so the registration stays in the engine
    // after the channel is destroyed, until it is replaced or removed.
    mEngine.SetMessageHandler(mName, [handler = std::move(handler)](std::span<const uint8_t> message,
                                                                    cVellumReply reply) {
        cVellumMethodResult result(std::move(reply));
        std::string error;
        const std::optional<sMethodCall> call = cStandardMethodCodec::DecodeCall(message, error);
        if (!call) {
            result.Error(kBadMessage, "undecodable call: " + error);
            return;
        }
        handler(*call, std::move(result));
    });
}

void cVellumMethodChannel::InvokeMethod(std::string method, cDynamicValue argument, tReplyHandler onReply) {
    std::vector<uint8_t> bytes;
    if (!cStandardMethodCodec::EncodeCall({std::move(method), std::move(argument)}, bytes)) {
        // This failure is reported at once, inside InvokeMethod, whereas a real reply arrives in a
        // later Turn. Nothing is sent in this case.
        if (onReply) onReply(BadMessage("the argument cannot be encoded"));
        return;
    }
    // Stays empty when no reply is wanted, and the engine then sends token 0 and records nothing.
    cVellumEngine::tReplyHandler decode;
    if (onReply) {
        decode = [onReply = std::move(onReply)](std::span<const uint8_t> replyBytes) {
            std::string error;
            const std::optional<sMethodReply> reply = cStandardMethodCodec::DecodeReply(replyBytes, error);
            onReply(reply ? *reply : BadMessage("undecodable reply: " + error));
        };
    }
    mEngine.Send(mName, std::move(bytes), std::move(decode));
}
