#pragma once

#include <string>

namespace velmo {

// A single-line text box. The window supplies one backed by its edit widget, so the widget
// stays the only owner of the text; tests and the toolkit-free code use PlainTextBox.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class PlainTextBox : public TextBox {
public:
    PlainTextBox() = default;
    explicit PlainTextBox(std::string text) : text_(std::move(text)) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

}  // namespace velmo
