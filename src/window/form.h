#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/cell_grid.h"
#include "controls/platform.h"
#include "controls/text_box.h"
#include "repair/suggest.h"
#include "verification/verification.h"
#include "window/game_state.h"
#include "window/layout.h"
#include "window/sheet_history.h"
#include "window/sheet_scan.h"

namespace velmo {

struct SheetFileOutcome;

// Initial texts of the window's boxes.
inline constexpr const char* kText1Initial = "Text1";
inline constexpr const char* kBlackInitial = "Black Player";
inline constexpr const char* kWhiteInitial = "White Player";
inline constexpr const char* kTournamentInitial = "Date and_or Tournament and_or Round";
inline constexpr const char* kMovesPrompt = "Moves: (f5d6...)";

// The text boxes the form works with. A box left null is a plain one; the window passes boxes
// backed by its edit widgets.
struct FormTextBoxes {
    std::unique_ptr<TextBox> Text1;
    std::unique_ptr<TextBox> txtBlack;
    std::unique_ptr<TextBox> txtWhite;
    std::unique_ptr<TextBox> txtTournament;
    std::unique_ptr<TextBox> strSequenza;
};

// The one window's whole state and its event handlers, free of any toolkit. The toolkit side
// shows the controls and calls the handlers; tests drive it with a fake Platform. The names here
// are the window's own (the Qt object names and the end-to-end steps use them too); the layers
// below speak English with real types. Each handler that changes the sheet records its change as
// one step of Edit → Undo.
class Form {
public:
    explicit Form(Platform& platform, FormTextBoxes boxes = {});
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Start-up and reset. Both return false when a cell picture could not be loaded and the
    // program was ended.
    bool Form_Load();
    bool ResetRef();
    void Reset_Click();
    void Verify_Click();
    void mnuEsci_Click();

    // Keyboard entry on the scoresheet.
    void Ref_KeyUp(std::int16_t& KeyCode, std::int16_t Shift);
    void Ref_EnterCell();
    void Ref_LeaveCell();
    void CercaDuplicatiInRef(int Pos);

    // Mouse commands: Button 1 left, 2 right, 4 middle; Shift a sum of 1 Shift, 2 Ctrl, 4 Alt;
    // x and y in twips from the grid's top-left corner.
    void Ref_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y);
    void Numeri_Click();

    // Move string entry.
    void OkSeq_Click();

    // Save as.
    void mnuSalvaCome_Click();

    // Opening a game: the sheet's 64 cell texts (by cell index; an empty text is an empty
    // cell) and the three names take the place of what the window holds, and the sheet is
    // verified; `repairs` are those applied to it before (a game stored with its repairs).
    // False only when a cell picture could not be loaded and the program was ended.
    bool OpenSheet(const std::array<std::string, 64>& cells, const std::string& black,
                   const std::string& white, const std::string& tournament,
                   std::vector<std::string> repairs = {});
    // Opens the first game of the file at `path`, in any format the records layer reads. A file
    // that gives no game is named in a message box and changes nothing.
    bool OpenFile(const std::string& path);
    // Shows what reading a file gave (ReadSheetFile, which may run away from the window): its
    // game in place of the sheet, or the message.
    bool ShowOpenedFile(const SheetFileOutcome& file);

    // Tools → Read sheet from picture…, and a picture dropped on the window: the numbers the
    // decoder reads (on a sheet with a slip, the numbers as written) go into the sheet as
    // two-digit texts, the names stay, and the sheet is verified. A picture that gives no sheet is
    // named in a message box and changes nothing.
    bool ReadPicture(const std::string& path);
    // The director's answer to a question about a cell: the picture is decoded again and the
    // sheet filled anew.
    void AnswerScan(Square square, int value);
    // The sheet read from a picture, while the window shows it (New and an opened game end it).
    const SheetScan& Scan() const { return scan_; }
    // Fills the sheet from what the scan decodes; false only when the program was ended.
    bool ShowScan();
    // The same for a picture just read: the game its sheet's code names is opened first.
    bool ShowNewScan();
    SheetScan& ScanState() { return scan_; }
    // After a picture is read, an answer decoded, or the scan ended.
    std::function<void()> onScanChanged;
    // A picture of a printed sheet whose code names its game, before its numbers fill the
    // sheet: in a tournament the window opens that game first.
    std::function<void(const scan::SheetLabel&)> onSheetLabel;

    // A repair chosen in the check panel: the numbers go into their cells as two-digit texts,
    // as a move string entry writes them, and the sheet is verified. Its words join the repairs
    // of the sheet in hand (and leave them again when the step is undone).
    void ApplyRepair(const std::vector<repair::CellEdit>& edits, const std::string& words = {});
    // The repairs applied to the sheet in hand, in their words, in the order applied. New empties
    // the list and an opened game brings its own; undo and redo take it back with the sheet.
    const std::vector<std::string>& AppliedRepairs() const { return repairs_; }

    // Edit → Undo and Redo. Undo brings back the cell texts and the current cell as they were
    // before the step (the move list too, for a step that did not verify) and verifies when the
    // step had verified; an entry waiting for its second key is abandoned. Nothing happens when
    // there is nothing to undo (or redo).
    void mnuUndo_Click();
    void mnuRedo_Click();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    // After every action that may have kept a step, undo and redo included: what can be undone
    // or redone may have changed.
    std::function<void()> onHistoryChanged;

    CellGrid& Ref() { return ref_; }
    CellGrid& Numeri() { return numeri_; }
    TextBox& Text1() { return *boxes_.Text1; }
    TextBox& txtBlack() { return *boxes_.txtBlack; }
    TextBox& txtWhite() { return *boxes_.txtWhite; }
    TextBox& txtTournament() { return *boxes_.txtTournament; }
    TextBox& strSequenza() { return *boxes_.strSequenza; }
    GameState& Game() { return game_; }

    // How many verifications ran so far, and a call after each one, whatever started it.
    int VerificationCount() const { return verifications_; }
    std::function<void()> onVerified;
    // Before New or an opened game puts another sheet in place of the one in hand (before its
    // verification): what belonged to the old sheet, such as its paper result, goes with it.
    std::function<void()> onSheetReplaced;

private:
    bool Verify();
    void TypeKey(std::int16_t key);
    bool LoadSheet(const std::array<std::string, 64>& cells, const std::string& black,
                   const std::string& white, const std::string& tournament);
    // One step: another game's sheet (onSheetReplaced is told) or a new reading of the game in
    // hand's sheet.
    bool ReplaceSheet(const std::array<std::string, 64>& cells, const std::string& black,
                      const std::string& white, const std::string& tournament, bool sameGame,
                      std::vector<std::string> repairs);
    // In the open step, so undo gives back the list as it was.
    void SetRepairs(std::vector<std::string> repairs);
    void Renumber(std::int16_t Button, std::int16_t Shift, float x, float y);
    // Every action that changes the sheet runs between the two; actions inside one (New inside
    // an opened game) are part of its step.
    void BeginStep() { history_.Begin(ref_.Row(), ref_.Col()); }
    void EndStep();
    void HistoryChanged() {
        if (onHistoryChanged) onHistoryChanged();
    }
    void Restore(const SheetStep* step, bool undone);
    SheetControls Sheet() { return {ref_, numeri_, *boxes_.Text1, *boxes_.strSequenza, platform_}; }
    // Keeps what a verification found, for Save as.
    void Keep(const Replay& replay);

    Platform& platform_;
    CellGrid ref_{kRefRows, kRefCols};
    CellGrid numeri_{kNumeriRows, kNumeriCols};
    FormTextBoxes boxes_;
    GameState game_;
    SheetHistory history_;
    SheetScan scan_;
    std::vector<std::string> repairs_;
    int verifications_ = 0;
};

}  // namespace velmo
