#pragma once

#include <QValidator>

namespace velmo::qt {

// Keeps a one-line box one line: whatever reaches it, a paste or a drop above all, has each run
// of control characters (line breaks, tabs, DEL, the C1 controls) written as one blank, as a
// saved file writes the box's text. Nothing is ever refused.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace velmo::qt
