#include "window/qt/main_window.h"

#include <QAction>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <thread>

#include "files/safe_write.h"
#include "window/form.h"
#include "window/qt/check_panel.h"
#include "window/qt/grid_widget.h"
#include "window/qt/layout.h"
#include "window/qt/line_edit_box.h"
#include "window/qt/one_line_validator.h"
#include "window/qt/print_sheets.h"
#include "window/qt/qt_platform.h"
#include "window/qt/round_panel.h"
#include "window/qt/scan_questions.h"
#include "window/qt/shortcut_release_filter.h"
#include "window/qt/tournament_menu.h"
#include "window/round_pictures.h"
#include "window/round_session.h"
#include "window/sheet_file.h"

namespace velmo::qt {

namespace {

QFont WindowFont(bool bold) {
    // Where Verdana is missing the font matcher picks a sans-serif stand-in.
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kFontPointSize);
    font.setBold(bold);
    return font;
}

template <typename W>
W* Place(W* widget, const char* name, const TwipsRect& place, bool bold) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(ToPixels(place));
    widget->setFont(WindowFont(bold));
    return widget;
}

// The first local file among the dragged URLs; empty when there is none.
QString DroppedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

// A picture is read as a sheet from a photo; any other file is opened as a game.
bool IsPicture(const QString& path) { return IsPictureFile(QFile::encodeName(path).toStdString()); }

QLineEdit* Edit(QWidget* client, const char* name, const TwipsRect& place) {
    return Place(new QLineEdit(client), name, place, true);
}

QPushButton* Button(QWidget* client, const char* name, const char* caption,
                    const TwipsRect& place) {
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), client), name, place, true);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

MainWindow::MainWindow(Platform* platform, QWidget* parent) : QMainWindow(parent) {
    if (!platform) {
        ownPlatform_ = std::make_unique<QtPlatform>(this);
        platform = ownPlatform_.get();
    }
    platform_ = platform;
    setWindowTitle(QString::fromUtf8(kAppTitle));
    openPoll_ = new QTimer(this);
    openPoll_->setInterval(20);
    connect(openPoll_, &QTimer::timeout, this, &MainWindow::PollOpen);
    // A sizable border with minimise and close, and no maximise: the layout is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QIcon icon;
    icon.addFile(QStringLiteral(":/velmo/velmo-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/velmo/velmo-32.png"), QSize(32, 32));
    setWindowIcon(icon);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(WindowFont(false));
    setCentralWidget(client);

    text1_ = Edit(client, "Text1", kText1Place);
    txtBlack_ = Edit(client, "txtBlack", kBlackPlace);
    txtWhite_ = Edit(client, "txtWhite", kWhitePlace);
    txtTournament_ = Edit(client, "txtTournament", kTournamentPlace);
    strSequenza_ = Edit(client, "strSequenza", kSequencePlace);
    FormTextBoxes boxes;
    boxes.Text1 = std::make_unique<LineEditBox>(text1_);
    boxes.txtBlack = std::make_unique<LineEditBox>(txtBlack_);
    boxes.txtWhite = std::make_unique<LineEditBox>(txtWhite_);
    boxes.txtTournament = std::make_unique<LineEditBox>(txtTournament_);
    boxes.strSequenza = std::make_unique<LineEditBox>(strSequenza_);
    form_ = std::make_unique<Form>(*platform, std::move(boxes));
    form_->onVerified = [this] { emit verified(); };

    BuildControls(client);
    checkPanel_ = new CheckPanel(*form_, *ref_, this);
    connect(this, &MainWindow::verified, checkPanel_, [panel = checkPanel_] {
        if (panel->isVisible()) panel->Refresh();
    });
    form_->onSheetReplaced = [panel = checkPanel_] { panel->ClearPaperResult(); };
    BuildMenu();

    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    resize(ToPixels(kClientWidth), ToPixels(kClientHeight) + menuHeight);
    setAcceptDrops(true);
    for (QLineEdit* edit : client->findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

MainWindow::~MainWindow() {
    // The widgets show the form's grids: they go first, while the grids are still there, and
    // the panel, which frames cells of the sheet, before them.
    form_->onVerified = nullptr;
    form_->onSheetReplaced = nullptr;
    form_->onHistoryChanged = nullptr;
    form_->onScanChanged = nullptr;
    tournament_->Session().showPaperResult = nullptr;
    tournament_->Session().paperResultText = nullptr;
    delete checkPanel_;
    delete tournament_;
    delete takeCentralWidget();
}

void MainWindow::BuildControls(QWidget* client) {
    ref_ = Place(new GridWidget(form_->Ref(), client), "Ref", kRefPlace, false);
    ref_->SetGridLineColor(QColor(0, 64, 32));
    numeri_ = Place(new GridWidget(form_->Numeri(), client), "Numeri", kNumeriPlace, false);
    reset_ = Button(client, "Reset", "New", kResetPlace);
    verify_ = Button(client, "Verify", "Verify", kVerifyPlace);
    okSeq_ = Button(client, "OkSeq", "Ok", kOkPlace);

    // The program only writes the summary; it can be selected and copied but not typed over.
    text1_->setReadOnly(true);
    // A box of one line stays one line, whatever is pasted into it.
    for (QLineEdit* edit : {txtBlack_, txtWhite_, txtTournament_, strSequenza_}) {
        edit->setValidator(new OneLineValidator(edit));
    }
    // The summary and the move list are reached with the mouse; Tab runs through the controls
    // one types into or presses, from the scoresheet on, so the window opens on the sheet.
    text1_->setFocusPolicy(Qt::ClickFocus);
    numeri_->setFocusPolicy(Qt::ClickFocus);
    QWidget* const order[] = {ref_,         txtBlack_, txtWhite_, txtTournament_,
                              strSequenza_, okSeq_,    reset_,    verify_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }

    // Every action goes to its handler, and those that change the sheet keep their undo steps.
    Form& form = *form_;
    connect(ref_, &GridWidget::keyUp, this,
            [&form](std::int16_t keyCode, std::int16_t shift) { form.Ref_KeyUp(keyCode, shift); });
    connect(ref_, &GridWidget::mouseUp, this,
            [&form](std::int16_t button, std::int16_t shift, float x, float y) {
                form.Ref_MouseUp(button, shift, x, y);
            });
    connect(numeri_, &GridWidget::clicked, this, [&form] { form.Numeri_Click(); });
    connect(reset_, &QPushButton::clicked, this, [&form] { form.Reset_Click(); });
    connect(verify_, &QPushButton::clicked, this, [&form] { form.Verify_Click(); });
    connect(okSeq_, &QPushButton::clicked, this, [&form] { form.OkSeq_Click(); });
    shortcutFilter_ = new ShortcutReleaseFilter(ref_);
    ref_->installEventFilter(shortcutFilter_);
}

void MainWindow::BuildMenu() {
    // No access keys and no shortcuts: the captions carry no "&".
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* open = file->addAction(QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("mnuApri"));
    open->setEnabled(false);
    QAction* save = file->addAction(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("mnuSalva"));
    save->setEnabled(false);
    QAction* saveAs = file->addAction(QStringLiteral("Save as ..."));
    saveAs->setObjectName(QStringLiteral("mnuSalvaCome"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuSeparator"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuEsci"));
    Form& form = *form_;
    connect(saveAs, &QAction::triggered, this, [&form] { form.mnuSalvaCome_Click(); });
    connect(exit, &QAction::triggered, this, [&form] { form.mnuEsci_Click(); });

    // Like File, the new menus carry no access keys; their commands have the desktop's usual
    // shortcuts. Redo answers to both of the two in use on Linux.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    undo_ = edit->addAction(QStringLiteral("Undo"));
    undo_->setObjectName(QStringLiteral("mnuUndo"));
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = edit->addAction(QStringLiteral("Redo"));
    redo_->setObjectName(QStringLiteral("mnuRedo"));
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_, &QAction::triggered, this, [&form] { form.mnuUndo_Click(); });
    connect(redo_, &QAction::triggered, this, [&form] { form.mnuRedo_Click(); });
    form.onHistoryChanged = [this] { UpdateEditMenu(); };
    UpdateEditMenu();

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QAction* check = tools->addAction(QStringLiteral("Check sheet…"));
    check->setObjectName(QStringLiteral("mnuCheckSheet"));
    check->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(check, &QAction::triggered, checkPanel_, &CheckPanel::ShowBeside);
    QAction* read = tools->addAction(QStringLiteral("Read sheet from picture…"));
    read->setObjectName(QStringLiteral("mnuReadPicture"));
    read->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(read, &QAction::triggered, this, &MainWindow::ReadPicture);
    QAction* print = tools->addAction(QStringLiteral("Print blank scoresheets…"));
    print->setObjectName(QStringLiteral("mnuPrintSheets"));
    connect(print, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Print blank scoresheets"), QStringLiteral("scoresheets.pdf"),
            QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty()) PrintBlankSheets(path);
    });
    scanQuestions_ = new ScanQuestions(form, this, checkPanel_);
    form.onScanChanged = [this] {
        ref_->SetAmberCells(form_->Scan().UnsureCells());
        // A sheet with a slip holds no game the decoder can give: its repairs are searched
        // where a typed sheet's are, beside the questions about its digits.
        if (form_->Scan().Slip()) checkPanel_->ShowBeside();
        scanQuestions_->Update();
        // A table waiting for answers shows in the round panel what it still needs.
        if (tournament_ != nullptr && tournament_->Panel().isVisible())
            tournament_->Panel().Refresh();
    };
    // The shortcuts work from the panel too, where the repairs are applied.
    checkPanel_->addActions({undo_, redo_, check});
    for (const QAction* action : {undo_, redo_, check, read}) {
        shortcutFilter_->Reserve(action->shortcuts());
    }
    connect(checkPanel_, &CheckPanel::closingByKey, shortcutFilter_,
            [filter = shortcutFilter_](int key) { filter->IgnoreReleaseOf(key); });

    tournament_ =
        new TournamentMenu(form, *platform_, *this, *shortcutFilter_, *txtBlack_, *txtWhite_);
    // A round's game brings its paper result into the check panel's box, and takes it back.
    RoundSession& session = tournament_->Session();
    session.showPaperResult = [panel = checkPanel_](const std::string& text) {
        panel->SetPaperResult(QString::fromStdString(text));
    };
    session.paperResultText = [panel = checkPanel_] {
        return panel->PaperResultText().toStdString();
    };
}

void MainWindow::UpdateEditMenu() {
    undo_->setEnabled(form_->CanUndo());
    redo_->setEnabled(form_->CanRedo());
}

bool MainWindow::Load() {
    if (!form_->Form_Load()) return false;
    ref_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool MainWindow::OpenFile(const QString& path) {
    // A workbook opens in the round panel, the other files in the sheet, a file of many games in
    // the round panel too, to page through.
    if (IsWorkbookFile(path)) {
        tournament_->OpenTournament(path);
        return true;
    }
    // The name as the file system spells it, as the records layer opens it.
    return tournament_->ShowGamesFile(path, ReadGamesFile(QFile::encodeName(path).toStdString()));
}

struct MainWindow::PendingOpen {
    QString name;
    std::string path;
    std::atomic<bool> done{false};
    SheetFileOutcome outcome;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

void MainWindow::OpenFileInBackground(const QString& path) {
    CancelOpen();
    if (IsWorkbookFile(path)) {
        tournament_->OpenTournament(path);
        return;
    }
    auto job = std::make_shared<PendingOpen>();
    job->name = path;
    job->path = QFile::encodeName(path).toStdString();
    pending_ = job;
    // The thread owns nothing of the window: it fills the job, which the window polls.
    std::thread([job] {
        job->outcome = ReadGamesFile(job->path);
        job->done.store(true, std::memory_order_release);
    }).detach();
    if (openBox_ == nullptr) {
        openBox_ = new QDialog(this);
        openBox_->setObjectName(QStringLiteral("openBox"));
        openBox_->setWindowTitle(windowTitle());
        auto* layout = new QVBoxLayout(openBox_);
        openLabel_ = new QLabel(openBox_);
        openLabel_->setTextFormat(Qt::PlainText);
        openLabel_->setMaximumWidth(400);
        openLabel_->setWordWrap(true);
        layout->addWidget(openLabel_);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), openBox_);
        cancel->setObjectName(QStringLiteral("openCancel"));
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &MainWindow::CancelOpen);
        connect(openBox_, &QDialog::rejected, this, &MainWindow::CancelOpen);
    }
    openLabel_->setText(QStringLiteral("Reading %1 …").arg(path));
    openPoll_->start();
}

void MainWindow::CancelOpen() {
    pending_.reset();
    openPoll_->stop();
    if (openBox_ != nullptr) openBox_->hide();
}

void MainWindow::PollOpen() {
    if (!pending_) return;
    if (!pending_->done.load(std::memory_order_acquire)) {
        // A read that is not done at once gets its box, so it can be cancelled.
        if (std::chrono::steady_clock::now() - pending_->started > std::chrono::milliseconds(300) &&
            !openBox_->isVisible()) {
            openBox_->show();
        }
        return;
    }
    const std::shared_ptr<PendingOpen> job = std::move(pending_);
    openPoll_->stop();
    openBox_->hide();
    tournament_->ShowGamesFile(job->name, std::move(job->outcome));
    emit opened();
}

void MainWindow::ReadPicture() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Read sheet from picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.webp);;All files (*)"));
    if (path.isEmpty()) return;
    form_->ReadPicture(QFile::encodeName(path).toStdString());
}

bool MainWindow::PrintBlankSheets(const QString& path) {
    std::vector<BlankSheet> sheets;
    RoundSession& session = tournament_->Session();
    if (session.Active()) {
        const std::string name = session.Workbook()->Info().name;
        for (const tournament::RoundEntry& entry : session.Entries()) {
            sheets.push_back(
                {name, entry.black, entry.white, scan::SheetLabel{name, entry.round, entry.table}});
        }
    }
    if (sheets.empty()) sheets.push_back({});
    const QByteArray pdf = BlankSheetsPdf(sheets);
    const std::string file = QFile::encodeName(path).toStdString();
    const WriteOutcome outcome = WriteFileSafely(
        file, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!outcome.ok) platform_->MessageBox("cannot write " + file + ": " + outcome.reason);
    return outcome.ok;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(drag->mimeData()).isEmpty()) break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (DroppedFile(drop->mimeData()).isEmpty()) break;
            dropEvent(drop);
            return true;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // In a tournament, a folder or several pictures dropped are a round's photos.
    if (tournament_->Session().Storing()) {
        if (QFileInfo(path).isDir()) {
            tournament_->ReadRoundFolder(path);
            return;
        }
        QStringList pictures;
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile() && IsPicture(url.toLocalFile())) pictures << url.toLocalFile();
        }
        if (pictures.size() > 1) {
            if (!tournament_->ReadRoundPictures(pictures)) platform_->MessageBox(kStillReading);
            return;
        }
    }
    if (IsPicture(path)) {
        form_->ReadPicture(QFile::encodeName(path).toStdString());
        return;
    }
    OpenFileInBackground(path);
}

}  // namespace velmo::qt
