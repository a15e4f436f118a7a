#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "repair/repair.h"
#include "rules/replay.h"
#include "window/background_search.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace velmo {
class Form;
}

namespace velmo::qt {

class GridWidget;

// The check panel, a window of its own beside the main one and not modal: what the replay of
// the sheet finds, in words; a box for the result written on the paper; and the ranked repairs,
// of which Return or a double click applies the selected one to the sheet. While it is open the
// square of the first impossible move and the cells of a duplicate carry a red frame on the
// sheet. It reads the sheet when it opens and after every verification (Refresh). The search for
// repairs runs away from the window's thread, so the window goes on taking keys meanwhile: the
// panel says it is searching, and shows the repairs when they come unless the sheet was read
// again since.
class CheckPanel : public QDialog {
    Q_OBJECT

public:
    using Search =
        std::function<repair::SearchResult(const SheetNumbers&, const repair::SearchOptions&)>;

    // The search's limits: the slips of one sheet that a careful copy still has.
    static constexpr int kMaxEdits = 5;
    static constexpr int kTop = 5;

    CheckPanel(Form& form, GridWidget& ref, QWidget* parent);
    ~CheckPanel() override;

    // Shows the panel beside the main window, or brings it forward, with the keyboard focus on
    // the repairs and the best one selected.
    void ShowBeside();
    // Reads the sheet and the paper's result again and searches afresh; a search still under way
    // is cancelled and its repairs are never shown.
    void Refresh();
    // Applies the selected repair as cell edits, one undo step, and verifies. When the sheet was
    // changed since the panel read it (typed over, not yet verified), the repairs are of another
    // sheet: the panel reads the sheet afresh instead and applies nothing.
    void ApplySelected();
    // The paper's result belongs to the sheet it was typed for: New and an opened game empty
    // the box, so no other sheet is checked against it.
    void ClearPaperResult();
    // The paper's result of the game in hand, put in the box (a round's game opened) and read
    // from it as it stands (for a store).
    void SetPaperResult(const QString& text);
    QString PaperResultText() const;
    // The search to run; the repair layer's unless a test gives another. It runs on another
    // thread, with its own copies of the sheet and the options, whose `cancel` it honours.
    void SetSearch(Search search) { search_ = std::move(search); }

    const std::vector<repair::Suggestion>& Suggestions() const { return suggestions_; }
    // Whether the repairs of the sheet as last read are still being searched.
    bool Searching() const { return searching_.has_value(); }

signals:
    // The repairs of the sheet as last read are on the screen.
    void repairsShown();
    // Escape was pressed to close the panel; the keyboard goes back to the window before the
    // key is let go.
    void closingByKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReadPaperResult();
    void PlaceBesideParent();
    void ShowRepairs(BackgroundSearch<repair::SearchResult>::Generation generation,
                     const repair::SearchResult& result);

    Form& form_;
    GridWidget& ref_;
    Search search_;
    QLabel* diagnosis_ = nullptr;
    QLineEdit* paperResult_ = nullptr;
    QLabel* resultError_ = nullptr;
    QListWidget* repairs_ = nullptr;
    QLabel* status_ = nullptr;
    std::optional<DiscCount> paper_;
    // The sheet as the panel last read it, which the repairs put right, and the paper's result
    // it was read with.
    SheetNumbers numbers_{};
    std::optional<DiscCount> numbersPaper_;
    // The sheet was read again because it had changed when a repair was to be applied: the
    // line under the repairs says so.
    bool readAgain_ = false;
    std::vector<repair::Suggestion> suggestions_;
    bool placed_ = false;
    // The search under way, whose repairs the panel waits for.
    std::optional<BackgroundSearch<repair::SearchResult>::Generation> searching_;
    // Last, so that it is gone, its thread joined, before anything it hands results to.
    std::unique_ptr<BackgroundSearch<repair::SearchResult>> background_;
};

}  // namespace velmo::qt
