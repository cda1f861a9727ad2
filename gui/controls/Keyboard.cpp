#include "gui/controls/Keyboard.h"

#include <array>
#include <cstddef>

namespace {

std::array<int32_t, kKeyCount> gKeyStates{};

bool IsKey(int32_t key) { return key >= 0 && key < kKeyCount; }

}  // namespace

int32_t GetKeyState(int32_t key) {
    return IsKey(key) ? gKeyStates[static_cast<std::size_t>(key)] : kKeyStateUp;
}

void SetKeyState(int32_t key, int32_t state) {
    if (IsKey(key)) gKeyStates[static_cast<std::size_t>(key)] = state;
}
