// Key codes: the character in the low byte, flags above it.
#pragma once
#include <cstdint>

using KeyCode = int32_t;

constexpr KeyCode KEY_CTRL = 0x0100;
constexpr KeyCode KEY_META = 0x0200;
constexpr KeyCode KEY_CTLX = 0x0400;
constexpr KeyCode KEY_SPECIAL = 0x0800;
constexpr KeyCode KEY_MOUSE = 0x1000;
constexpr KeyCode KEY_SHIFT = 0x2000;
constexpr KeyCode KEY_ALT = 0x4000;
