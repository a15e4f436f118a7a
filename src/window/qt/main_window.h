#pragma once

#include <QMainWindow>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QTimer;
class QPushButton;

namespace velmo {
class Form;
class Platform;
}  // namespace velmo

namespace velmo::qt {

class CheckPanel;
class ScanQuestions;
class GridWidget;
class ShortcutReleaseFilter;
class TournamentMenu;

// The one window: the scoresheet, the move list, the buttons, the text boxes and the File menu,
// each at its fixed place. It shows the form's controls and passes every event the form handles
// on to it; the form decides everything. The Edit menu undoes and redoes the changes of the
// sheet, and the Tools menu opens the check panel beside the window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Runs on the Qt platform unless another is given (tests give a fake).
    explicit MainWindow(Platform* platform = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The form's load: lays out and verifies the empty sheet. False when a picture was missing
    // and the program was ended; the window must then not be shown.
    bool Load();

    // Opens the first game of a file here and now. False when a picture was missing and the
    // program was ended.
    bool OpenFile(const QString& path);
    // Opens the first game of a file (given on the command line or dropped on the window) as it
    // is read away from the window: the window goes on taking input and keeps the sheet in hand
    // until the game arrives. A read that takes long (a FIFO, a slow disk) shows a box with
    // Cancel; cancelling, or opening another file, drops what the read gives.
    void OpenFileInBackground(const QString& path);
    void CancelOpen();
    // Whether a file is being read for the sheet.
    bool Opening() const { return pending_ != nullptr; }

    Form& form() { return *form_; }
    GridWidget& ref() { return *ref_; }
    GridWidget& numeri() { return *numeri_; }
    CheckPanel& checkPanel() { return *checkPanel_; }
    TournamentMenu& tournamentMenu() { return *tournament_; }
    ScanQuestions& scanQuestions() { return *scanQuestions_; }

    // Tools → Read sheet from picture…: asks for the picture and reads it into the sheet.
    void ReadPicture();
    // Tools → Print blank scoresheets… without its dialog: writes the PDF, in a tournament a
    // sheet for each table of the round shown, with the table's players and code, otherwise one
    // sheet. False, with the reason in a message box, when the file could not be written.
    bool PrintBlankSheets(const QString& path);

signals:
    // After every verification of the sheet, whatever started it.
    void verified();
    // A file read in the background was shown: its game, or the message that it gave none.
    void opened();

protected:
    // A local file dragged over the window may be dropped; the first one dropped is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A text box would take a dropped file as text (its path); the window opens it instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildControls(QWidget* client);
    void UpdateEditMenu();
    void PollOpen();

    struct PendingOpen;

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
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    CheckPanel* checkPanel_ = nullptr;
    TournamentMenu* tournament_ = nullptr;
    Platform* platform_ = nullptr;
    ScanQuestions* scanQuestions_ = nullptr;
    ShortcutReleaseFilter* shortcutFilter_ = nullptr;
    // The read under way; shared with its thread, which may outlive a cancel (a FIFO nobody
    // writes blocks it for good) and then finds nobody waiting for it.
    std::shared_ptr<PendingOpen> pending_;
    QTimer* openPoll_ = nullptr;
    QDialog* openBox_ = nullptr;
    QLabel* openLabel_ = nullptr;
};

}  // namespace velmo::qt
