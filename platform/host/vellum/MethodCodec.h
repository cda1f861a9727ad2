#pragma once
// The standard method codec of the UI toolkit's method channels: how a
// method call (a method name and one argument) and its reply (a value, an
// error, or nothing when no handler took the call) travel as bytes between
// the engine and the UI library. Both sides link this one implementation.
//
// The byte layout is the toolkit's own; all numbers are little-endian:
//
//   value    = tag payload
//     tag 0  null                     (no payload)
//     tag 1  false, tag 2 true        (no payload)
//     tag 3  integer                  8 bytes, two's complement
//     tag 4  double                   8 bytes, IEEE 754 binary64
//     tag 5  text                     size, then size bytes of UTF-8
//     tag 6  list                     count, then count values
//     tag 7  map                      count, then count pairs of
//                                     key (size, then size bytes) and value
//   size, count = 4 bytes, unsigned
//
//   call     = value (a text: the method name) value (the argument)
//   reply    = nothing at all          no handler took the call
//            | 0x00 value              success with its value
//            | 0x01 value value value  error: code (text), message (text or
//                                      null), details (any value)
//
// A message is whole: bytes left over after it make it malformed. Containers
// nest at most kMaxDepth deep and a message is at most kMaxMessageBytes
// long; the decoder refuses anything else (lengths past the end, unknown
// tags, repeated map keys, a call whose name is not a text) with an error
// and never reads outside the bytes it was given. The encoder refuses the
// values the decoder would refuse, so a message that leaves one side is one
// the other side can read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/system/DynamicValue.h"

struct sMethodCall {
    std::string method;
    cDynamicValue argument;
    bool operator==(const sMethodCall&) const = default;
};

// A failed call, as the other side reports it.
struct sMethodError {
    std::string code;
    std::optional<std::string> message;
    cDynamicValue details;
    bool operator==(const sMethodError&) const = default;
    // "code: message" (or the code alone), with the details when not null.
    std::string Describe() const;
};

struct sMethodReply {
    enum class eKind : uint8_t { Success, Error, NotImplemented };
    eKind kind = eKind::NotImplemented;
    cDynamicValue value;  // the success value
    sMethodError error;   // the error, for kind Error

    static sMethodReply Success(cDynamicValue value) { return {eKind::Success, std::move(value), {}}; }
    static sMethodReply Failure(sMethodError error) { return {eKind::Error, {}, std::move(error)}; }
    static sMethodReply NotImplemented() { return {}; }
    bool operator==(const sMethodReply&) const = default;
};

class cStandardMethodCodec {
public:
    static constexpr uint32_t kMaxDepth = 64;
    static constexpr size_t kMaxMessageBytes = 64u << 20;

    // Each encoder appends to out and returns false, leaving out as it was,
    // when the value nests too deep or the message would grow too long.
    static bool EncodeValue(const cDynamicValue& value, std::vector<uint8_t>& out);
    static bool EncodeCall(const sMethodCall& call, std::vector<uint8_t>& out);
    static bool EncodeReply(const sMethodReply& reply, std::vector<uint8_t>& out);

    // Each decoder reads one whole message; on failure it returns none and
    // sets error to what is wrong and where.
    static std::optional<cDynamicValue> DecodeValue(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<sMethodCall> DecodeCall(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<sMethodReply> DecodeReply(std::span<const uint8_t> bytes, std::string& error);
};
