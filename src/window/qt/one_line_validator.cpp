#include "window/qt/one_line_validator.h"

#include <algorithm>

#include "text/control_characters.h"

namespace velmo::qt {

namespace {

QString OneLineText(const QString& text) {
    return QString::fromStdString(OneLine(text.toStdString()));
}

bool HasControlCharacters(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) return true;
    }
    return false;
}

}  // namespace

QValidator::State OneLineValidator::validate(QString& input, int& pos) const {
    if (!HasControlCharacters(input)) return Acceptable;
    // The cursor stays after the same character: what stood before it is shortened alike.
    const qsizetype before = OneLineText(input.left(pos)).size();
    input = OneLineText(input);
    pos = static_cast<int>(std::min(before, input.size()));
    return Acceptable;
}

}  // namespace velmo::qt
