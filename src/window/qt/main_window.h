#pragma once

#include <QMainWindow>
#include <memory>

#include "controls/platform.h"
#include "window/form.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace velmo::qt {

class GridWidget;

// The one window: the scoresheet, the move list, the buttons, the text boxes and the File menu,
// each at its fixed place. It shows the form's controls and passes every event the form handles
// on to it; the form decides everything.
class MainWindow : public QMainWindow {
public:
    // Runs on the Qt platform unless another is given (tests give a fake).
    explicit MainWindow(Platform* platform = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The form's load: lays out and verifies the empty sheet. False when a picture was missing
    // and the program was ended; the window must then not be shown.
    bool Load();

    // Opens the first game of a file (given on the command line or dropped on the window).
    // False when a picture was missing and the program was ended.
    bool OpenFile(const QString& path);

    Form& form() { return *form_; }
    GridWidget& ref() { return *ref_; }
    GridWidget& numeri() { return *numeri_; }

protected:
    // A local file dragged over the window may be dropped; the first one dropped is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();
    void BuildControls(QWidget* client);

    std::unique_ptr<Platform> ownPlatform_;
    std::unique_ptr<Form> form_;
    GridWidget* ref_ = nullptr;
    GridWidget* numeri_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* okSeq_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* txtBlack_ = nullptr;
    QLineEdit* txtWhite_ = nullptr;
    QLineEdit* txtTournament_ = nullptr;
    QLineEdit* strSequenza_ = nullptr;
};

}  // namespace velmo::qt
