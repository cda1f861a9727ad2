#pragma once
// The device's kind as the screens lay themselves out for it.

#include <cstdint>

// True on phones, false on tablets.
bool IsPhoneDevice();
// The screens' scale for the device: 0.72 on phones and 1.0 otherwise, in
// 4.12 fixed point rounded to nearest (2949 or 4096).
int32_t GetDeviceUiScale();
