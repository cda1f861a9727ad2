/*
 * Carries typed method calls over the App instance's raw byte messages, in both directions.
 * Incoming bytes are decoded, handled and answered; outgoing calls are encoded and their reply
 * bytes decoded. Codec failures become failure replies under one shared code.
 */
#include "platform/host/vellum/app/MethodChannel.h"

#include <exception>

namespace {

constexpr const char* kBadMessage = "bad-message";

std::vector<uint8_t> Encode(const sMethodReply& reply) {
    std::vector<uint8_t> bytes;
    // The fallback holds only plain strings and empty details, so it does not depend on the value
    // that failed to encode.
    if (!cStandardMethodCodec::EncodeReply(reply, bytes)) {
        cStandardMethodCodec::EncodeReply(
            sMethodReply::Failure({kBadMessage, "the reply cannot be encoded", {}}), bytes);
    }
    return bytes;
}

}  // namespace

void cMethodChannel::SetMethodCallHandler(cAppInstance& app, tCallHandler handler) const {
    // An empty handler is passed on as empty; wrapped, it would throw on each call and be answered
    // as "error".
    if (!handler) {
        app.SetMessageHandler(mName, {});
        return;
    }
    app.SetMessageHandler(mName, [handler = std::move(handler)](std::span<const uint8_t> message,
                                                               const cAppInstance::tReply& reply) {
        std::string error;
        const std::optional<sMethodCall> call = cStandardMethodCodec::DecodeCall(message, error);
        sMethodReply answer;
        if (!call) {
            answer = sMethodReply::Failure({kBadMessage, "undecodable call: " + error, {}});
        } else {
            try {
                answer = handler(*call);
            } catch (const std::exception& failure) {
                answer = sMethodReply::Failure({"error", failure.what(), {}});
            }
        }
        // The handler has run by now even when nobody waits for an answer.
        if (reply) reply(Encode(answer));
    });
}

void cMethodChannel::InvokeMethod(cAppInstance& app, std::string method, cDynamicValue argument,
                                  tReplyHandler onReply) const {
    std::vector<uint8_t> bytes;
    if (!cStandardMethodCodec::EncodeCall({std::move(method), std::move(argument)}, bytes)) {
        // Runs before InvokeMethod returns, so the caller must be ready for its reply already.
        if (onReply) onReply(sMethodReply::Failure({kBadMessage, "the argument cannot be encoded", {}}));
        return;
    }
    // Stays empty without onReply, so no reply is decoded for nobody.
    cAppInstance::tReply decode;
    if (onReply) {
        decode = [onReply = std::move(onReply)](std::span<const uint8_t> replyBytes) {
            std::string error;
            const std::optional<sMethodReply> reply = cStandardMethodCodec::DecodeReply(replyBytes, error);
            onReply(reply ? *reply : sMethodReply::Failure({kBadMessage, "undecodable reply: " + error, {}}));
        };
    }
    app.SendMessage(mName, bytes, std::move(decode));
}
