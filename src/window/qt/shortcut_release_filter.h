#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSet>

namespace velmo::qt {

// Keeps the keys of a shortcut from the scoresheet's key handler. The press of Ctrl+Z is offered
// to the sheet first (a shortcut-override event) and then taken by the shortcut, so it never
// arrives; its release and the release of the Ctrl held for it still would, and the handler
// beeps at any key that is no digit. This filter on the sheet drops those releases: the key's
// own, and one release of each modifier the shortcut was pressed with. The window's own
// shortcuts are dropped in the same way while their command is greyed and the shortcut takes
// nothing. Every other key goes through as before, Ctrl+A or Ctrl alone included.
class ShortcutReleaseFilter : public QObject {
public:
    explicit ShortcutReleaseFilter(QObject* parent = nullptr) : QObject(parent) {}

    // Key combinations that never reach the sheet, whether their command is enabled or not.
    void Reserve(const QList<QKeySequence>& sequences) { reserved_ += sequences; }
    // A key pressed in another window of the program that gave the sheet the keyboard (Escape
    // closing the check panel): its release is no key of the sheet either.
    void IgnoreReleaseOf(int key) { elsewhere_.insert(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsReserved(int key, Qt::KeyboardModifiers modifiers) const;

    QList<QKeySequence> reserved_;
    // Keys of a shortcut still down, with the modifiers they were pressed with: offered to the
    // sheet and never pressed there, or pressed in a reserved combination.
    QHash<int, Qt::KeyboardModifiers> shortcutKeys_;
    // Modifiers whose next release belongs to a shortcut.
    Qt::KeyboardModifiers armed_;
    // Keys pressed elsewhere whose release is still to come; kept across the change of focus
    // that their press caused.
    QSet<int> elsewhere_;
};

}  // namespace velmo::qt
