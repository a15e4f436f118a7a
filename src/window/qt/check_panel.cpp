#include "window/qt/check_panel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "text/number_text.h"
#include "verification/verification.h"
#include "window/qt/grid_widget.h"
#include "window/undoable_form.h"

namespace velmo::qt {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString DiagnosisText(const std::vector<repair::Finding>& findings) {
    bool problem = false;
    QStringList lines;
    for (const repair::Finding& finding : findings) {
        problem = problem || finding.problem;
        lines << Text(repair::PanelText(finding));
    }
    if (!problem) {
        lines.prepend(QStringLiteral("Nothing to put right: the sheet replays to the end."));
    }
    return lines.join(QLatin1Char('\n'));
}

// The cells that carry a red frame: the square of the first move that cannot be played and
// every cell of a number written twice.
std::vector<int> FramedCells(const std::vector<repair::Finding>& findings) {
    std::vector<int> cells;
    bool illegalSeen = false;
    for (const repair::Finding& finding : findings) {
        const bool first = finding.kind == repair::Finding::Kind::Illegal && !illegalSeen;
        if (!first && finding.kind != repair::Finding::Kind::Duplicate) continue;
        illegalSeen = illegalSeen || first;
        for (const Square square : finding.squares) cells.push_back(square.Cell());
    }
    return cells;
}

QString RepairText(int rank, const repair::Suggestion& suggestion) {
    QStringList edits;
    for (const repair::Edit& edit : suggestion.edits) edits << Text(edit.text);
    QString text = QStringLiteral("%1. %2\n    gives %3, final count %4")
                       .arg(rank)
                       .arg(edits.join(QStringLiteral("; ")), Text(suggestion.summary),
                            Text(ResultText(suggestion.result)));
    if (suggestion.matchesResult.has_value()) {
        text += *suggestion.matchesResult ? QStringLiteral(", as on the paper")
                                          : QStringLiteral(", not as on the paper");
    }
    return text;
}

// The cells whose number the repair changes, with their new numbers. Cells that hold no move
// before and after (an empty cell, a 0) keep their texts.
std::vector<CellEdit> EditsTowards(const SheetNumbers& now, const SheetNumbers& repaired) {
    std::vector<CellEdit> edits;
    for (int i = 0; i < 64; ++i) {
        const std::int64_t from = now[static_cast<std::size_t>(i)];
        const std::int64_t to = repaired[static_cast<std::size_t>(i)];
        if (from == to || (from < 1 && to < 1)) continue;
        edits.push_back({i, to});
    }
    return edits;
}

}  // namespace

CheckPanel::CheckPanel(UndoableForm& sheet, GridWidget& ref, QWidget* parent)
    : QDialog(parent), sheet_(sheet), ref_(ref), search_(repair::Suggest) {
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
    diagnosis_->setTextFormat(Qt::PlainText);
    diagnosis_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diagnosis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(diagnosis_);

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
    connect(paperResult_, &QLineEdit::editingFinished, this, [this] {
        ReadPaperResult();
        if (isVisible()) Refresh();
    });
    resize(420, 440);
}

void CheckPanel::Open() {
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
    QPoint topLeft(main.right() + 1 + kGap, main.top());
    if (const QScreen* screen = parentWidget()->screen()) {
        // On the right of the window; on its left where the screen ends first; over the move
        // list side where neither has room, so the sheet stays in view.
        const QRect available = screen->availableGeometry();
        const int width = frameGeometry().width();
        if (topLeft.x() + width - 1 > available.right()) {
            const int left = main.left() - kGap - width;
            topLeft.setX(left >= available.left()
                             ? left
                             : std::max(available.left(), available.right() + 1 - width));
        }
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() + 1 - height())));
    }
    move(topLeft);
}

void CheckPanel::ReadPaperResult() {
    const std::string text = Trim(paperResult_->text().toStdString());
    paper_.reset();
    resultError_->hide();
    if (text.empty()) return;
    std::string error;
    paper_ = repair::ParsePaperResult(text, &error);
    if (!paper_) {
        resultError_->setText(Text(error) +
                              QStringLiteral(" The repairs are searched without it."));
        resultError_->show();
    }
}

void CheckPanel::Refresh() {
    numbers_ = ReadSheetNumbers(sheet_.form().Ref());
    const SheetNumbers& numbers = numbers_;
    const std::vector<repair::Finding> findings = repair::Diagnose(numbers, paper_);
    diagnosis_->setText(DiagnosisText(findings));
    ref_.SetFramedCells(FramedCells(findings));

    repair::SearchOptions options;
    options.maxEdits = kMaxEdits;
    options.top = kTop;
    options.paper = paper_;
    const repair::SearchResult result = search_(numbers, options);
    suggestions_ = result.suggestions;
    repairs_->clear();
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        repairs_->addItem(RepairText(static_cast<int>(i) + 1, suggestions_[i]));
    }
    if (!suggestions_.empty()) {
        repairs_->setCurrentRow(0);
        status_->setText(QStringLiteral("Return or a double click applies the selected repair."));
    } else if (repair::IsSound(numbers, paper_)) {
        status_->setText(QStringLiteral("The sheet needs no repair."));
    } else if (result.budgetRanOut) {
        status_->setText(QStringLiteral("No repair found before the search ran out of time."));
    } else {
        status_->setText(QStringLiteral("No repair of up to %1 slips makes the sheet replay to "
                                        "the end.")
                             .arg(kMaxEdits));
    }
}

void CheckPanel::ApplySelected() {
    const int row = repairs_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= suggestions_.size()) return;
    const SheetNumbers now = ReadSheetNumbers(sheet_.form().Ref());
    if (now != numbers_) {
        Refresh();
        status_->setText(
            QStringLiteral("The sheet was changed since it was checked: these are "
                           "the repairs of the sheet as it is now."));
        return;
    }
    // A copy: the verification that follows searches afresh and replaces the list.
    const SheetNumbers repaired = suggestions_[static_cast<std::size_t>(row)].sheet;
    sheet_.ApplyEdits(EditsTowards(now, repaired));
}

void CheckPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closingByKey(event->key());
    }
    QDialog::keyPressEvent(event);
}

void CheckPanel::hideEvent(QHideEvent* event) {
    ref_.SetFramedCells({});
    QDialog::hideEvent(event);
}

}  // namespace velmo::qt
