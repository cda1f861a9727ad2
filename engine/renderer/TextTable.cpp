#include "engine/renderer/TextTable.h"

size_t WideFromAscii(std::string_view text, std::span<uint16_t> destination) {
    if (destination.empty()) {
        return 0;
    }
    const size_t room = destination.size() - 1;
    size_t written = 0;
    size_t i = 0;
    while (i < text.size() && text[i] != '\0' && written < room) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            destination[written++] = byte;
            ++i;
            continue;
        }
        destination[written++] = kUnknownCharacter;
        // A sequence cut short by the end of the text ends there.
        const size_t length = byte >= 0xD9 ? 3 : 2;
        size_t skipped = 1;
        while (skipped < length && i + skipped < text.size() && text[i + skipped] != '\0') {
            ++skipped;
        }
        i += skipped;
    }
    destination[written] = 0;
    return written;
}
