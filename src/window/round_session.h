#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/game_record.h"
#include "tournament/workbook.h"
#include "window/round_pictures.h"

namespace velmo {

class Form;

// The round panel's logic, below the toolkit: the workbook open in the window, the round shown,
// the game in hand, and the moves between games. Opening a game fills the form's sheet and
// names; storing reads them back. A store that fails leaves the game in hand in the form.
class RoundSession {
public:
    explicit RoundSession(Form& form) : form_(form) {}

    // Takes a workbook opened (or made) elsewhere; the first round is shown and its first table
    // not typed is opened.
    void Start(std::unique_ptr<tournament::Workbook> workbook);
    // A workbook is open, or a file's games are shown.
    bool Active() const { return workbook_ != nullptr || Browsing(); }
    tournament::Workbook* Workbook() { return workbook_.get(); }
    // Games can be stored: a workbook open to change, and no file's games shown in its place.
    bool Storing() const { return workbook_ != nullptr && !workbook_->ReadOnly() && !Browsing(); }

    // Shows the games of a file that is no workbook to page through, read-only, as one list in
    // the file's order; the first is the game in hand (the window has opened it). A workbook
    // open stays open behind them, for Import into tournament….
    void Browse(std::string path, std::vector<records::GameRecord> games);
    bool Browsing() const { return !browsed_.empty(); }
    const std::string& BrowsedPath() const { return browsedPath_; }
    // Holds a workbook behind the games shown, for Import into tournament….
    void Hold(std::unique_ptr<tournament::Workbook> workbook) { workbook_ = std::move(workbook); }
    // Import into tournament…: the games shown go into the workbook in one transaction, each at
    // its players' pairing not yet typed or else at the next free table; the workbook is shown
    // again, at the round of the first. `count` is how many went in.
    tournament::Status ImportBrowsed(int& count);

    int Round() const { return round_; }
    // Shows a round and opens its first table not typed (or its first). The game in hand is not
    // stored: for a workbook just opened or changed under it.
    void ShowRound(int round);
    // The round panel's round changed: stores the game in hand, then shows the round. A store
    // that fails leaves the round and the game in hand as they were.
    tournament::Status StoreAndShowRound(int round);
    const std::vector<tournament::RoundEntry>& Entries() const { return entries_; }
    // The index in Entries() of the game in hand; -1 when none.
    int Current() const { return current_; }

    // Opens the game of an entry: its stored sheet, or for a table not typed an empty sheet with
    // the pairing's names.
    void OpenEntry(int index);
    // Stores the game in hand and opens the game of an entry (a click or Return in the panel).
    tournament::Status StoreAndOpen(int index);
    // Stores the game in hand (a table not typed whose sheet is still empty is left as it is;
    // nothing is stored where nothing can be, a file's games or a read-only workbook shown); on
    // failure the message, naming the file, comes back.
    tournament::Status StoreInHand();
    // Ctrl+Return: stores the game in hand and opens the next table of the round not typed.
    tournament::Status StoreAndNext();
    // Ctrl+PgDown and Ctrl+PgUp: stores the game in hand and opens the next or previous table.
    tournament::Status StoreAndStep(int step);
    // A picture of a printed sheet whose code names a table: stores the game in hand and opens
    // that table of that round. A table the workbook does not have is said, and nothing moves.
    tournament::Status StoreAndOpenTable(int round, int table);

    // A round's photos: where each goes. A sheet whose code names a table of this tournament
    // goes there; the others, in the order of their files' names, onto the tables of the round
    // shown that have no game yet (none stored, none waiting). A picture that gave no sheet, a
    // sheet of another tournament or of a table it does not have, and a picture left over when
    // no table is free take no table, each with the reason. A place may replace a game there:
    // the caller asks first.
    std::vector<PicturePlace> PlanPictures(const std::vector<RoundPicture>& pictures) const;
    // The director keeps the game at a place rather than the one read.
    static void KeepStored(PicturePlace& place);
    // Puts the pictures where the plan says: the sure games are stored (one transaction), the
    // unsure wait for the director, who opens them one by one; then the first game waiting in
    // the round shown is opened, or the game in hand again. Store the game in hand first.
    tournament::Status PlacePictures(std::vector<RoundPicture> pictures,
                                     const std::vector<PicturePlace>& plan);
    // A reading waiting at a table for the director's answers; null when none.
    const scan::SheetReading* Waiting(int round, int table) const;
    // What a waiting table still needs, as the round panel shows it: for the game in hand the
    // answers given so far count. Empty when the table waits for nothing.
    struct WaitingNeeds {
        bool slip = false;
        std::size_t questions = 0;
    };
    std::optional<WaitingNeeds> Needs(int round, int table) const;

    // The players' names, for completing the name boxes.
    std::vector<std::string> PlayerNames() const;

    // The box where the window shows the paper's result of the game in hand (the check panel's):
    // an opened game puts its result there, or empties it, and a store reads it back. Without
    // them the result of the pairing goes with the game.
    std::function<void(const std::string&)> showPaperResult;
    std::function<std::string()> paperResultText;

private:
    void Reload();
    // The paper's result of the game in hand as the box holds it; a text that is no result is
    // refused, naming the game, so a store never drops what the user typed.
    tournament::Status PaperResultInHand(std::optional<DiscCount>& result) const;

    Form& form_;
    std::unique_ptr<tournament::Workbook> workbook_;
    std::string browsedPath_;
    std::vector<records::GameRecord> browsed_;
    // Sheets read from photos that need answers, by round and table: opening the table shows
    // the reading with its questions, and storing it ends the wait.
    std::map<std::pair<int, int>, scan::SheetReading> waiting_;
    int round_ = 1;
    std::vector<tournament::RoundEntry> entries_;
    int current_ = -1;
};

}  // namespace velmo
