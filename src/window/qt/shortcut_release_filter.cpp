/*
 * Drops key releases that belong to a shortcut, working from the order in which Qt sends events:
 * the override, then perhaps a press, then the release. An override notes the key and its
 * modifiers in shortcutKeys_, and an ordinary press that arrives removes the note. If the note is
 * still there at the release, that release is dropped and the modifiers move to armed_, where each
 * one costs a single release of its own.
 */
#include "window/qt/shortcut_release_filter.h"

#include <QKeyEvent>
#include <utility>

namespace velmo::qt {

namespace {

// The keypad flag is left out, so Ctrl with the keypad's Enter still equals the reserved
// Ctrl+Enter.
constexpr Qt::KeyboardModifiers kHeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The modifier a key is, or none.
Qt::KeyboardModifiers ModifierOf(int key) {
    switch (key) {
        case Qt::Key_Shift:
            return Qt::ShiftModifier;
        case Qt::Key_Control:
            return Qt::ControlModifier;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return Qt::AltModifier;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return Qt::MetaModifier;
        default:
            return {};
    }
}

bool IsModifier(int key) { return ModifierOf(key) != Qt::KeyboardModifiers(); }

}  // namespace

bool ShortcutReleaseFilter::IsReserved(int key, Qt::KeyboardModifiers modifiers) const {
    const QKeySequence pressed(QKeyCombination(modifiers & kHeldModifiers, Qt::Key(key)));
    return reserved_.contains(pressed);
}

bool ShortcutReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A repeat is no new press: a key held down since before a change of focus is not
            // noted again.
            if (!IsModifier(key->key()) && !key->isAutoRepeat()) {
                shortcutKeys_.insert(key->key(), key->modifiers() & kHeldModifiers);
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A fresh press here means that the next release belongs to it, not to the press made
            // elsewhere.
            if (!key->isAutoRepeat()) elsewhere_.remove(key->key());
            // A modifier pressed afresh starts a gesture of its own.
            if (!key->isAutoRepeat()) armed_ &= ~ModifierOf(key->key());
            if (IsModifier(key->key())) break;
            if (IsReserved(key->key(), key->modifiers())) {
                // The press is dropped too, so the note has to stay for the release to be
                // recognised.
                shortcutKeys_.insert(key->key(), key->modifiers() & kHeldModifiers);
                return true;
            }
            // It came: no shortcut took it.
            shortcutKeys_.remove(key->key());
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (elsewhere_.contains(key->key())) {
                if (!key->isAutoRepeat()) elsewhere_.remove(key->key());
                return true;
            }
            if (const auto it = shortcutKeys_.constFind(key->key()); it != shortcutKeys_.cend()) {
                // Held down, the shortcut repeats; only the last release ends it.
                if (key->isAutoRepeat()) return true;
                // For Ctrl+Z with Z let go first, this arms Ctrl; the Ctrl release is then dropped
                // and disarms it, and a later Ctrl alone passes.
                armed_ |= it.value();
                shortcutKeys_.erase(it);
                return true;
            }
            const Qt::KeyboardModifiers modifier = ModifierOf(key->key());
            if (modifier == Qt::KeyboardModifiers() || key->isAutoRepeat()) break;
            // The modifier may go up before the shortcut's key does.
            Qt::KeyboardModifiers pending = armed_;
            // If Ctrl goes up before Z, armed_ is still empty, but the note for Z holds Ctrl. Z's
            // later release arms Ctrl again, which the next fresh press of Ctrl clears.
            for (const Qt::KeyboardModifiers held : std::as_const(shortcutKeys_)) pending |= held;
            if (pending & modifier) {
                armed_ &= ~modifier;
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Releases of keys pressed elsewhere are the sheet's as they always were.
            shortcutKeys_.clear();
            armed_ = {};
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmo::qt
