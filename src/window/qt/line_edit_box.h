#pragma once

#include <QLineEdit>

#include "controls/text_box.h"

namespace velmo::qt {

// A text box whose text lives in its line edit alone.
class LineEditBox : public TextBox {
public:
    explicit LineEditBox(QLineEdit* edit) : edit_(edit) {}
    std::string Text() const override { return edit_->text().toStdString(); }
    void SetText(const std::string& text) override { edit_->setText(QString::fromStdString(text)); }

private:
    QLineEdit* edit_;
};

}  // namespace velmo::qt
