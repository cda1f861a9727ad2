/*
 * Turns dynamic values, method calls and replies into bytes and back. An encoder wraps the
 * caller's vector in a cWriter, writes the parts in order and lets Finish keep or drop the whole
 * message; a NotImplemented reply is simply no bytes. A decoder wraps the caller's bytes in a
 * cReader, pulls the parts in the same order and closes with End. Both classes recurse through
 * Value, counting depth from 0 at each top-level value, and must agree on tags, limits and byte
 * order. The reader remembers its first failure, so later reads stop at once.
 */
#include "platform/host/vellum/MethodCodec.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

// These numbers travel as the first byte of each value, so changing one breaks the exchange with a
// peer built with the old numbers.
enum eTag : uint8_t {
    kTagNull = 0,
    kTagFalse = 1,
    kTagTrue = 2,
    kTagInteger = 3,
    kTagDouble = 4,
    kTagText = 5,
    kTagList = 6,
    kTagMap = 7,
};

// The first byte of a reply is a plain byte and not a tagged value, so 0 and 1 do not clash with
// kTagNull and kTagFalse.
constexpr uint8_t kReplySuccess = 0;
constexpr uint8_t kReplyError = 1;

class cWriter {
public:
    explicit cWriter(std::vector<uint8_t>& out) : mOut(out), mStart(out.size()) {}

    // Puts out back as it was when the message cannot be written whole.
    bool Finish(bool written) {
        // Tags and numbers are appended unchecked, so the total is tested here. A list of
        // 10,000,000 integers passes Size, yet at 9 bytes each it comes to about 90,000,000 bytes,
        // over the limit of 67,108,864, and is dropped.
        if (!written || mOut.size() - mStart > cStandardMethodCodec::kMaxMessageBytes) {
            mOut.resize(mStart);
            return false;
        }
        return true;
    }

    // Writes the tag, then the payload. On false the bytes written so far stay in mOut, so the
    // result must go through Finish, which removes them.
    bool Value(const cDynamicValue& value, uint32_t depth) {
        switch (value.Kind()) {
            case cDynamicValue::eKind::Null: mOut.push_back(kTagNull); return true;
            case cDynamicValue::eKind::Boolean:
                mOut.push_back(*value.AsBoolean() ? kTagTrue : kTagFalse);
                return true;
            case cDynamicValue::eKind::Integer:
                mOut.push_back(kTagInteger);
                // The cast keeps the two's complement bits: -2 goes out as FE followed by seven FF
                // bytes.
                Fixed64(static_cast<uint64_t>(*value.AsInteger()));
                return true;
            case cDynamicValue::eKind::Double:
                mOut.push_back(kTagDouble);
                Fixed64(std::bit_cast<uint64_t>(*value.AsDouble()));
                return true;
            case cDynamicValue::eKind::Text:
                mOut.push_back(kTagText);
                return Text(*value.AsText());
            case cDynamicValue::eKind::List: {
                // The outermost value has depth 0, so 64 containers may sit inside one another
                // (depths 0 to 63). A number at depth 64 still passes, an empty list there does
                // not. cReader::EnterContainer makes the same test.
                if (depth >= cStandardMethodCodec::kMaxDepth) return false;
                const cDynamicValue::List& list = *value.AsList();
                mOut.push_back(kTagList);
                if (!Size(list.size())) return false;
                for (const cDynamicValue& element : list) {
                    if (!Value(element, depth + 1)) return false;
                }
                return true;
            }
            case cDynamicValue::eKind::Map: {
                if (depth >= cStandardMethodCodec::kMaxDepth) return false;
                const cDynamicValue::Map& map = *value.AsMap();
                mOut.push_back(kTagMap);
                if (!Size(map.size())) return false;
                for (const auto& [key, element] : map) {
                    // Keys carry no tag, since a key can only be a text; the reader calls its own
                    // Text for them too.
                    if (!Text(key) || !Value(element, depth + 1)) return false;
                }
                return true;
            }
        }
        return false;
    }

    void Byte(uint8_t byte) { mOut.push_back(byte); }

private:
    void Fixed64(uint64_t bits) {
        for (int shift = 0; shift < 64; shift += 8) mOut.push_back(static_cast<uint8_t>(bits >> shift));
    }
    // Writes four bytes, low byte first: 300 becomes 2C 01 00 00. The first test keeps the cast
    // from cutting off high bits. The second refuses a long text before it is copied, and holds
    // for counts as well because an element takes at least one byte.
    bool Size(size_t size) {
        if (size > std::numeric_limits<uint32_t>::max() ||
            mOut.size() - mStart + size > cStandardMethodCodec::kMaxMessageBytes) {
            return false;
        }
        for (int shift = 0; shift < 32; shift += 8) mOut.push_back(static_cast<uint8_t>(size >> shift));
        return true;
    }
    bool Text(const std::string& text) {
        if (!Size(text.size())) return false;
        mOut.insert(mOut.end(), text.begin(), text.end());
        return true;
    }

    std::vector<uint8_t>& mOut;
    size_t mStart;
};

// Reads one message front to back from bytes it does not own. mAt never passes mBytes.size(), so
// the subtractions that give the bytes left cannot wrap below zero.
class cReader {
public:
    cReader(std::span<const uint8_t> bytes, std::string& error) : mBytes(bytes), mError(error) {
        if (bytes.size() > cStandardMethodCodec::kMaxMessageBytes) {
            Fail("message of " + std::to_string(bytes.size()) + " bytes is longer than allowed");
        }
    }

    bool Failed() const { return mFailed; }
    bool AtEnd() const { return mAt == mBytes.size(); }

    // Needed because Value stops after one value: the bytes 00 00 hold a null and one byte too
    // many, which only this check notices.
    bool End() {
        if (!mFailed && !AtEnd()) {
            Fail(std::to_string(mBytes.size() - mAt) + " bytes left over after the message");
        }
        return !mFailed;
    }

    std::optional<uint8_t> Byte() {
        if (!Need(1, "a byte")) return std::nullopt;
        return mBytes[mAt++];
    }

    // An empty optional means failure, with the reason already recorded by Fail. A null read from
    // the message is a filled optional holding a null value, so callers must test the optional
    // itself.
    std::optional<cDynamicValue> Value(uint32_t depth) {
        const std::optional<uint8_t> tag = Byte();
        if (!tag) return std::nullopt;
        switch (*tag) {
            case kTagNull: return cDynamicValue();
            case kTagFalse: return cDynamicValue(false);
            case kTagTrue: return cDynamicValue(true);
            case kTagInteger: {
                const std::optional<uint64_t> bits = Fixed64();
                if (!bits) return std::nullopt;
                return cDynamicValue(static_cast<int64_t>(*bits));
            }
            case kTagDouble: {
                const std::optional<uint64_t> bits = Fixed64();
                if (!bits) return std::nullopt;
                return cDynamicValue(std::bit_cast<double>(*bits));
            }
            case kTagText: {
                std::optional<std::string> text = Text();
                if (!text) return std::nullopt;
                return cDynamicValue(std::move(*text));
            }
            case kTagList: return List(depth);
            case kTagMap: return Map(depth);
            default:
                Fail("unknown value tag " + std::to_string(*tag));
                return std::nullopt;
        }
    }

    void Fail(std::string what) {
        if (!mFailed) {
            mFailed = true;
            // The position is where reading stands, which may be past the culprit: a message of
            // the single byte 9 gives "unknown value tag 9 (at byte 1)", since Byte has already
            // moved on.
            mError = std::move(what) + " (at byte " + std::to_string(mAt) + ")";
        }
    }

private:
    bool Need(size_t count, const char* what) {
        if (mFailed) return false;
        // Compares with the bytes left instead of adding count to mAt, so a large count cannot
        // overflow the sum.
        if (mBytes.size() - mAt < count) {
            Fail(std::string("message ends inside ") + what);
            return false;
        }
        return true;
    }

    std::optional<uint64_t> Fixed64() {
        if (!Need(8, "a number")) return std::nullopt;
        uint64_t bits = 0;
        // Each byte is widened before the shift; as a plain int, shifts of 32 and more would be
        // undefined.
        for (int i = 0; i < 8; ++i) bits |= uint64_t{mBytes[mAt + i]} << (8 * i);
        mAt += 8;
        return bits;
    }

    // A size or count; each counted item takes at least minItemBytes, so a
    // count the remaining bytes cannot hold is refused before anything is
    // reserved for it.
    std::optional<uint32_t> Count(size_t minItemBytes, const char* what) {
        if (!Need(4, "a size")) return std::nullopt;
        uint32_t count = 0;
        for (int i = 0; i < 4; ++i) count |= uint32_t{mBytes[mAt + i]} << (8 * i);
        mAt += 4;
        // Dividing avoids a product that could overflow. With 12 bytes left and 5 bytes a pair, 12
        // / 5 = 2, so a map count of 3 is refused.
        if (count > (mBytes.size() - mAt) / minItemBytes) {
            Fail(std::string(what) + " of " + std::to_string(count) + " runs past the message's end");
            return std::nullopt;
        }
        return count;
    }

    std::optional<std::string> Text() {
        const std::optional<uint32_t> size = Count(1, "text");
        if (!size) return std::nullopt;
        std::string text(reinterpret_cast<const char*>(mBytes.data() + mAt), *size);
        mAt += *size;
        return text;
    }

    bool EnterContainer(uint32_t depth) {
        if (depth >= cStandardMethodCodec::kMaxDepth) {
            Fail("values nest deeper than " + std::to_string(cStandardMethodCodec::kMaxDepth));
            return false;
        }
        return true;
    }

    std::optional<cDynamicValue> List(uint32_t depth) {
        if (!EnterContainer(depth)) return std::nullopt;
        const std::optional<uint32_t> count = Count(1, "list");
        if (!count) return std::nullopt;
        cDynamicValue::List list;
        list.reserve(*count);
        for (uint32_t i = 0; i < *count; ++i) {
            std::optional<cDynamicValue> element = Value(depth + 1);
            if (!element) return std::nullopt;
            list.push_back(std::move(*element));
        }
        return cDynamicValue(std::move(list));
    }

    std::optional<cDynamicValue> Map(uint32_t depth) {
        if (!EnterContainer(depth)) return std::nullopt;
        // A pair is at least a 4-byte key size and a 1-byte value.
        const std::optional<uint32_t> count = Count(5, "map");
        if (!count) return std::nullopt;
        cDynamicValue::Map map;
        for (uint32_t i = 0; i < *count; ++i) {
            std::optional<std::string> key = Text();
            if (!key) return std::nullopt;
            std::optional<cDynamicValue> element = Value(depth + 1);
            if (!element) return std::nullopt;
            // emplace keeps an existing key and reports false; without this test the second value
            // of a repeated key would vanish silently.
            if (!map.emplace(std::move(*key), std::move(*element)).second) {
                Fail("map key repeated");
                return std::nullopt;
            }
        }
        return cDynamicValue(std::move(map));
    }

    std::span<const uint8_t> mBytes;
    std::string& mError;
    size_t mAt = 0;
    bool mFailed = false;
};

}  // namespace

std::string sMethodError::Describe() const {
    std::string text = code;
    if (message) text += ": " + *message;
    if (!details.IsNull()) text += " (" + details.Describe() + ")";
    return text;
}

bool cStandardMethodCodec::EncodeValue(const cDynamicValue& value, std::vector<uint8_t>& out) {
    cWriter writer(out);
    return writer.Finish(writer.Value(value, 0));
}

bool cStandardMethodCodec::EncodeCall(const sMethodCall& call, std::vector<uint8_t>& out) {
    cWriter writer(out);
    // The && fixes the order, name then argument, and skips the argument once the name fails. Both
    // start at depth 0, so the pair uses up no nesting.
    return writer.Finish(writer.Value(cDynamicValue(call.method), 0) && writer.Value(call.argument, 0));
}

bool cStandardMethodCodec::EncodeReply(const sMethodReply& reply, std::vector<uint8_t>& out) {
    cWriter writer(out);
    switch (reply.kind) {
        // True with nothing appended: an unchanged out is no sign of failure, only the return
        // value is.
        case sMethodReply::eKind::NotImplemented: return true;
        case sMethodReply::eKind::Success:
            writer.Byte(kReplySuccess);
            return writer.Finish(writer.Value(reply.value, 0));
        case sMethodReply::eKind::Error: {
            writer.Byte(kReplyError);
            // A missing message still takes its place as a null, because the decoder reads three
            // values in a row.
            const cDynamicValue message =
                reply.error.message ? cDynamicValue(*reply.error.message) : cDynamicValue();
            return writer.Finish(writer.Value(cDynamicValue(reply.error.code), 0) &&
                                 writer.Value(message, 0) && writer.Value(reply.error.details, 0));
        }
    }
    return writer.Finish(false);
}

std::optional<cDynamicValue> cStandardMethodCodec::DecodeValue(std::span<const uint8_t> bytes,
                                                               std::string& error) {
    cReader reader(bytes, error);
    std::optional<cDynamicValue> value = reader.Value(0);
    if (!value || !reader.End()) return std::nullopt;
    return value;
}

std::optional<sMethodCall> cStandardMethodCodec::DecodeCall(std::span<const uint8_t> bytes,
                                                            std::string& error) {
    cReader reader(bytes, error);
    std::optional<cDynamicValue> method = reader.Value(0);
    if (method && method->AsText() == nullptr) {
        reader.Fail("the method name is not a text");
        return std::nullopt;
    }
    std::optional<cDynamicValue> argument = method ? reader.Value(0) : std::nullopt;
    if (!argument || !reader.End()) return std::nullopt;
    return sMethodCall{*method->AsText(), std::move(*argument)};
}

std::optional<sMethodReply> cStandardMethodCodec::DecodeReply(std::span<const uint8_t> bytes,
                                                              std::string& error) {
    // Must come before the reader, which would report an empty message as ending inside a byte.
    if (bytes.empty()) return sMethodReply::NotImplemented();
    cReader reader(bytes, error);
    const std::optional<uint8_t> kind = reader.Byte();
    // An empty kind equals neither constant, so an over-long message falls through to the end with
    // the constructor's error intact.
    if (kind == kReplySuccess) {
        std::optional<cDynamicValue> value = reader.Value(0);
        if (!value || !reader.End()) return std::nullopt;
        return sMethodReply::Success(std::move(*value));
    }
    if (kind == kReplyError) {
        std::optional<cDynamicValue> code = reader.Value(0);
        if (code && code->AsText() == nullptr) reader.Fail("the error code is not a text");
        std::optional<cDynamicValue> message = reader.Failed() ? std::nullopt : reader.Value(0);
        if (message && !message->IsNull() && message->AsText() == nullptr) {
            reader.Fail("the error message is neither a text nor null");
        }
        std::optional<cDynamicValue> details = reader.Failed() ? std::nullopt : reader.Value(0);
        if (!details || !reader.End()) return std::nullopt;
        // Reaching this line proves that code and message were read and have the right kinds,
        // since a failure before it leaves details empty or makes End false. That is why both are
        // dereferenced unchecked.
        sMethodError failure{*code->AsText(), std::nullopt, std::move(*details)};
        if (const std::string* text = message->AsText()) failure.message = *text;
        return sMethodReply::Failure(std::move(failure));
    }
    if (kind) reader.Fail("unknown reply kind " + std::to_string(*kind));
    return std::nullopt;
}
