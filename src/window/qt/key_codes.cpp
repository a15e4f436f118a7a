/*
 * Translates Qt's keys, modifiers and mouse buttons into the numeric codes the grid's signals
 * carry. KeyCodeFor tries the keypad first, then the digit row, and leaves the rest to one table
 * in which an unknown key gives 0. The other two functions map modifiers to a bit mask and a
 * button to its code.
 */
#include "window/qt/key_codes.h"

#include "window/key_codes.h"

namespace velmo::qt {

namespace {

constexpr std::int16_t kLetterA = 65;
constexpr std::int16_t kF1 = 112;

// X keyboards number the digit row 1 … 9, 0 as hardware codes 10 … 19.
constexpr quint32 kScanCodeDigit1 = 10;
// The key for 0 stands after the 9, so its code is the last of the row and not one below the code
// for 1.
constexpr quint32 kScanCodeDigit0 = 19;

std::int16_t Code(int value) { return static_cast<std::int16_t>(value); }

// Keys other than digits, by the virtual key code a grid reports for them.
std::int16_t OtherKeyCode(int key) {
    // Letters and function keys are consecutive in both numberings, so the distance from the first
    // carries over: C is 65 + 2 = 67.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return Code(kLetterA + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return Code(kF1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return kKeyBackspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; it is the same physical key, and the shift
        // mask tells the two apart.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return kKeySpace;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return kKeyDelete;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        default:
            return 0;
    }
}

}  // namespace

std::int16_t KeyCodeFor(int key, Qt::KeyboardModifiers modifiers, quint32 digitRowScanCode) {
    // Qt gives keypad digits the same key values as the digit row, so only the modifier separates
    // them and it has to be tested first: keypad 7 gives 96 + 7 = 103, the 7 in the row 55.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return Code(kKeypad0 + (key - Qt::Key_0));
        // Some layouts put a comma on the keypad; it is the same key.
        if (key == Qt::Key_Period || key == Qt::Key_Comma) return kKeypadDecimal;
        switch (key) {
            case Qt::Key_Asterisk:
                return 106;
            case Qt::Key_Plus:
                return 107;
            case Qt::Key_Minus:
                return 109;
            case Qt::Key_Slash:
                return 111;
            default:
                break;  // NumLock off: Home, arrows, Delete … as on the main block
        }
        return OtherKeyCode(key);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return Code(kKey0 + (key - Qt::Key_0));
    // With Shift, or on a layout with symbols on the digit row, Qt reports the symbol instead of
    // the digit. The hardware code still names the key: 12 gives 48 + 1 + 2 = 51, the 3.
    if (digitRowScanCode >= kScanCodeDigit1 && digitRowScanCode <= kScanCodeDigit0) {
        if (digitRowScanCode == kScanCodeDigit0) return kKey0;
        return Code(kKey0 + 1 + static_cast<int>(digitRowScanCode - kScanCodeDigit1));
    }
    return OtherKeyCode(key);
}

// The bits add up, so Shift with Alt gives 5. Other modifiers, such as Meta and the keypad flag,
// leave no trace.
std::int16_t ShiftMaskFor(Qt::KeyboardModifiers modifiers) {
    std::int16_t mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) mask |= 1;
    if (modifiers.testFlag(Qt::ControlModifier)) mask |= 2;
    if (modifiers.testFlag(Qt::AltModifier)) mask |= 4;
    return mask;
}

std::int16_t ButtonCodeFor(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            // Extra buttons, such as back and forward, have no code here and give 0.
            return 0;
    }
}

}  // namespace velmo::qt
