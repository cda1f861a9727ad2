#pragma once
// Event-log record files written byte by byte from their layout: the header
// 00 00 00 01, then per record its length (4 bytes) and id (8 bytes), both
// big-endian, and its data.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace gameservices_test {

class cRecordFileBytes {
public:
    cRecordFileBytes() { mBytes.assign("\x00\x00\x00\x01", 4); }

    // A record whose length field holds the data's length.
    cRecordFileBytes& Record(uint64_t id, std::string_view data) {
        return Raw(static_cast<uint32_t>(data.size()), id, data);
    }
    // A record as deletion leaves it: its length, then zeros.
    cRecordFileBytes& Deleted(uint32_t length) { return Raw(length, 0, std::string(length, '\0')); }
    // A length, an id and data that need not agree.
    cRecordFileBytes& Raw(uint32_t length, uint64_t id, std::string_view data) {
        BigEndian(length, 4);
        BigEndian(id, 8);
        mBytes += data;
        return *this;
    }
    // Bytes as they stand, such as a torn tail.
    cRecordFileBytes& Bytes(std::string_view bytes) {
        mBytes += bytes;
        return *this;
    }

    const std::string& Text() const { return mBytes; }

    void WriteTo(const std::filesystem::path& file) const {
        std::ofstream(file, std::ios::binary) << mBytes;
    }

private:
    void BigEndian(uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) mBytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    std::string mBytes;
};

inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gameservices_test
