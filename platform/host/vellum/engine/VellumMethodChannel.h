#pragma once
// The host's end of a method channel on one engine: calls and replies in the
// standard method codec over the engine's messages. Main thread only; the
// engine must outlive the channel.

#include <functional>
#include <string>

#include "platform/host/vellum/MethodCodec.h"
#include "platform/host/vellum/engine/VellumEngine.h"

// The result of one call from the UI library, given at most once. A result
// dropped without an answer answers null.
class cVellumMethodResult {
public:
    explicit cVellumMethodResult(cVellumReply reply) : mReply(std::move(reply)) {}
    ~cVellumMethodResult();
    cVellumMethodResult(cVellumMethodResult&&) = default;
    cVellumMethodResult& operator=(cVellumMethodResult&&) = default;

    void Success(cDynamicValue value = {});
    void Error(std::string code, std::optional<std::string> message = std::nullopt, cDynamicValue details = {});
    void NotImplemented();

private:
    void Reply(const sMethodReply& reply);
    cVellumReply mReply;
};

class cVellumMethodChannel {
public:
    using tCallHandler = std::function<void(const sMethodCall& call, cVellumMethodResult result)>;
    using tReplyHandler = std::function<void(const sMethodReply& reply)>;

    cVellumMethodChannel(cVellumEngine& engine, std::string name);
    ~cVellumMethodChannel();
    cVellumMethodChannel(const cVellumMethodChannel&) = delete;
    cVellumMethodChannel& operator=(const cVellumMethodChannel&) = delete;

    const std::string& Name() const { return mName; }

    // Calls that do not decode are answered with the error "bad-message".
    void SetMethodCallHandler(tCallHandler handler);
    // A value the codec cannot carry, or a reply that does not decode,
    // reaches onReply as the error "bad-message".
    void InvokeMethod(std::string method, cDynamicValue argument = {}, tReplyHandler onReply = {});

private:
    cVellumEngine& mEngine;
    std::string mName;
};
