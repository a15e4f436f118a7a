#pragma once

#include <Qt>
#include <QtGlobal>
#include <cstdint>

namespace velmo::qt {

// The key code the handlers expect for a Qt key: main-row digits 48-57, keypad digits 96-105,
// space 32, Backspace 8, Delete 46, the keypad decimal point 110, and the usual virtual key codes
// for the other keys (letters 65-90, arrows 37-40, F1 112 …); a key with no such code gives 0.
// `digitRowScanCode` is the X keyboard's hardware code when there is one (0 otherwise): the
// digit row is then told by its place, so Shift+5 or a layout that shifts its digits still
// gives 53.
std::int16_t KeyCodeFor(int key, Qt::KeyboardModifiers modifiers, quint32 digitRowScanCode = 0);

// The modifier mask: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftMaskFor(Qt::KeyboardModifiers modifiers);

// The button code: 1 left, 2 right, 4 middle; 0 for any other button.
std::int16_t ButtonCodeFor(Qt::MouseButton button);

}  // namespace velmo::qt
