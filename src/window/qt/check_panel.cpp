/*
 * Joins the sheet's replay findings, the result typed from the paper and a background search for
 * repairs in one dialog. Refresh takes a snapshot of the sheet and of the parsed result, shows the
 * findings, frames their cells and starts a search; the outcome is queued back to ShowRepairs,
 * which fills the list. ApplySelected turns the chosen repair into cell edits for the form,
 * provided the sheet still equals the snapshot. The generation kept from the last start ties these
 * steps together: a result carrying another one, or arriving after the panel was hidden, is
 * dropped.
 */
#include "window/qt/check_panel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "text/number_text.h"
#include "verification/verification.h"
#include "window/form.h"
#include "window/qt/grid_widget.h"
#include "window/sheet_check.h"

namespace velmo::qt {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A word too long to wrap (a pasted text) would widen the panel past the screen: it is cut.
QString Wrappable(const QString& text) {
    // The limit counts characters since the last space, so a long sentence passes whole. A word of
    // 45 characters keeps its first 40, gets one ellipsis at the 41st and loses the rest; the next
    // space sets the count back to 0.
    constexpr int kLongest = 40;
    QString shown;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run == kLongest + 1) shown += QChar(0x2026);
        if (run <= kLongest) shown += c;
    }
    return shown;
}

}  // namespace

CheckPanel::CheckPanel(Form& form, GridWidget& ref, QWidget* parent)
    : QDialog(parent), form_(form), ref_(ref), search_(repair::Suggest) {
    setObjectName(QStringLiteral("checkPanel"));
    setWindowTitle(QStringLiteral("Check sheet"));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* findingsTitle = new QLabel(QStringLiteral("What the replay finds"), this);
    QFont bold = findingsTitle->font();
    bold.setBold(true);
    findingsTitle->setFont(bold);
    layout->addWidget(findingsTitle);
    diagnosis_ = new QLabel(this);
    diagnosis_->setObjectName(QStringLiteral("diagnosis"));
    diagnosis_->setWordWrap(true);
    // Plain text keeps Qt from reading a finding that contains angle brackets as rich text.
    diagnosis_->setTextFormat(Qt::PlainText);
    diagnosis_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diagnosis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A sheet with many findings scrolls inside the panel, which keeps its size.
    auto* findings = new QScrollArea(this);
    findings->setObjectName(QStringLiteral("findings"));
    findings->setWidget(diagnosis_);
    // The label takes the width of the scroll area, so its text wraps there and only the height
    // can overflow; the horizontal bar can therefore stay off.
    findings->setWidgetResizable(true);
    findings->setFrameShape(QFrame::NoFrame);
    findings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(findings, 1);

    auto* resultRow = new QHBoxLayout;
    auto* resultLabel = new QLabel(QStringLiteral("Result on the paper:"), this);
    paperResult_ = new QLineEdit(this);
    paperResult_->setObjectName(QStringLiteral("paperResult"));
    paperResult_->setPlaceholderText(QStringLiteral("33-31"));
    resultLabel->setBuddy(paperResult_);
    resultRow->addWidget(resultLabel);
    resultRow->addWidget(paperResult_, 1);
    layout->addLayout(resultRow);
    resultError_ = new QLabel(this);
    resultError_->setObjectName(QStringLiteral("resultError"));
    resultError_->setWordWrap(true);
    resultError_->setTextFormat(Qt::PlainText);
    resultError_->setStyleSheet(QStringLiteral("color: #c00000"));
    resultError_->hide();
    layout->addWidget(resultError_);

    auto* repairsTitle = new QLabel(QStringLiteral("Repairs, the likeliest first"), this);
    repairsTitle->setFont(bold);
    layout->addWidget(repairsTitle);
    repairs_ = new QListWidget(this);
    repairs_->setObjectName(QStringLiteral("repairs"));
    repairs_->setSelectionMode(QAbstractItemView::SingleSelection);
    repairs_->setWordWrap(true);
    repairsTitle->setBuddy(repairs_);
    layout->addWidget(repairs_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("searchStatus"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);

    // Return, or a double click (a single one where the desktop activates on a click).
    connect(repairs_, &QListWidget::itemActivated, this, [this] { ApplySelected(); });
    // Return or leaving the box ends the editing. A hidden panel only stores the result, since
    // ShowBeside refreshes when it opens.
    connect(paperResult_, &QLineEdit::editingFinished, this, [this] {
        ReadPaperResult();
        if (isVisible()) Refresh();
    });
    resize(420, 440);

    // The callback may run on the search's thread, where no widget may be touched, so it only
    // posts the result. The generation travels with it, because a newer search can start while the
    // call waits in the queue.
    background_ = std::make_unique<BackgroundSearch<repair::SearchResult>>(
        [this](BackgroundSearch<repair::SearchResult>::Generation generation,
               repair::SearchResult result) {
            // Queued onto the panel's thread; dropped by Qt if the panel is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, generation, result = std::move(result)] { ShowRepairs(generation, result); },
                Qt::QueuedConnection);
        });
}

// The worker first, while the panel it reports to is whole.
CheckPanel::~CheckPanel() { background_.reset(); }

void CheckPanel::ShowBeside() {
    if (const QScreen* screen =
            parentWidget() != nullptr ? parentWidget()->screen() : this->screen())
        setMaximumSize(screen->availableGeometry().size());
    // A panel already open keeps its list and any search under way; only a hidden one, whose
    // search hideEvent cancelled, has to read the sheet again.
    if (!isVisible()) {
        PlaceBesideParent();
        show();
        Refresh();
    }
    raise();
    activateWindow();
    repairs_->setFocus(Qt::OtherFocusReason);
}

void CheckPanel::PlaceBesideParent() {
    // The first time only: where the user moves it afterwards, it stays.
    if (placed_ || parentWidget() == nullptr) return;
    placed_ = true;
    const QRect main = parentWidget()->window()->frameGeometry();
    constexpr int kGap = 8;
    // QRect::right() is the last pixel inside the frame, hence the 1. A window whose last column
    // is 626 puts the panel at 635, leaving the 8 columns 627 to 634 free.
    QPoint topLeft(main.right() + 1 + kGap, main.top());
    if (const QScreen* screen = parentWidget()->screen()) {
        // On the right of the window; on its left where the screen ends first; over the move
        // list side where neither has room, so the sheet stays in view.
        const QRect available = screen->availableGeometry();
        const int width = frameGeometry().width();
        // Compares the panel's last column with the screen's: with 1919 as the last column and a
        // width of 420, a left edge at 1500 still fits and 1501 does not.
        if (topLeft.x() + width - 1 > available.right()) {
            const int left = main.left() - kGap - width;
            topLeft.setX(left >= available.left()
                             ? left
                             : std::max(available.left(), available.right() + 1 - width));
        }
        // The inner maximum keeps the upper bound from falling below the lower one, which
        // std::clamp requires; a panel taller than the screen starts at its top.
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() + 1 - height())));
    }
    move(topLeft);
}

void CheckPanel::ReadPaperResult() {
    const std::string text = Trim(paperResult_->text().toStdString());
    // The former result goes before the new text is parsed, so an empty or unreadable entry leaves
    // none behind to steer the search.
    paper_.reset();
    resultError_->hide();
    if (text.empty()) return;
    std::string error;
    paper_ = repair::ParsePaperResult(text, &error);
    if (!paper_) {
        resultError_->setText(Wrappable(Text(error)) +
                              QStringLiteral(" The repairs are searched without it."));
        resultError_->show();
    }
}

void CheckPanel::ClearPaperResult() {
    paperResult_->clear();
    // Clearing the box from code does not raise editingFinished, so the parsed value and its error
    // line are reset here by hand.
    paper_.reset();
    resultError_->hide();
}

void CheckPanel::SetPaperResult(const QString& text) {
    paperResult_->setText(text);
    ReadPaperResult();
    if (isVisible()) Refresh();
}

QString CheckPanel::PaperResultText() const { return paperResult_->text(); }

void CheckPanel::Refresh() {
    // This copy is what the repairs will refer to. ApplySelected compares the sheet with it, and
    // the status text uses it together with the paper's result of the same moment.
    numbers_ = ReadSheetNumbers(form_.Ref());
    numbersPaper_ = paper_;
    readAgain_ = false;
    const SheetNumbers& numbers = numbers_;
    const std::vector<repair::Finding> findings = repair::Diagnose(numbers, paper_);
    diagnosis_->setText(Wrappable(Text(DiagnosisText(findings))));
    ref_.SetFramedCells(FramedCells(findings));

    repair::SearchOptions options;
    options.maxEdits = kMaxEdits;
    options.top = kTop;
    options.paper = paper_;
    // The suggestions and the list rows are emptied together because a row number serves as the
    // index into both.
    suggestions_.clear();
    repairs_->clear();
    status_->setText(QStringLiteral("Searching for repairs…"));
    // The task holds its own copies, so later changes to the panel do not reach a running search.
    // The cancel flag is supplied only when the task runs, which is why it is added to a second
    // copy of the options.
    searching_ = background_->Start(
        [search = search_, numbers, options](const std::atomic<bool>& cancelled) {
            repair::SearchOptions withCancel = options;
            withCancel.cancel = &cancelled;
            return search(numbers, withCancel);
        });
}

void CheckPanel::ShowRepairs(BackgroundSearch<repair::SearchResult>::Generation generation,
                             const repair::SearchResult& result) {
    // The repairs of a sheet read before the last Refresh, or of a panel closed since.
    if (searching_ != generation || !background_->IsCurrent(generation)) return;
    searching_.reset();
    suggestions_ = result.suggestions;
    repairs_->clear();
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        repairs_->addItem(Text(RepairText(static_cast<int>(i) + 1, suggestions_[i])));
    }
    // Selecting the first row lets Return apply the top repair at once.
    if (!suggestions_.empty()) repairs_->setCurrentRow(0);
    status_->setText(
        readAgain_ ? Text(kSheetChangedText)
                   : Wrappable(Text(SearchStatusText(result, numbers_, numbersPaper_, kMaxEdits))));
    emit repairsShown();
}

void CheckPanel::ApplySelected() {
    const int row = repairs_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= suggestions_.size()) return;
    if (ReadSheetNumbers(form_.Ref()) != numbers_) {
        Refresh();
        // Set after Refresh, which clears it; in the other order the status line would never tell
        // that the sheet had changed.
        readAgain_ = true;
        return;
    }
    // Worked out first: the verification that follows searches afresh and replaces the list.
    const repair::Suggestion& chosen = suggestions_[static_cast<std::size_t>(row)];
    const std::vector<repair::CellEdit> edits = RepairEdits(numbers_, chosen);
    form_.ApplyRepair(edits, RepairWords(chosen));
}

void CheckPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Raised before the base class handles Escape, since that closes the dialog and the
        // listener must act first.
        emit closingByKey(event->key());
    }
    QDialog::keyPressEvent(event);
}

void CheckPanel::hideEvent(QHideEvent* event) {
    // Nobody waits for the repairs of a closed panel; it searches afresh when it opens.
    background_->Cancel();
    // Cancelling cannot recall a result already queued; with no generation awaited, ShowRepairs
    // ignores it.
    searching_.reset();
    ref_.SetFramedCells({});
    QDialog::hideEvent(event);
}

}  // namespace velmo::qt
