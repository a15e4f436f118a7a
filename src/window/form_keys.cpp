#include <string>

#include "rules/square.h"
#include "text/number_text.h"
#include "window/form.h"
#include "window/key_codes.h"

namespace velmo {

namespace {

constexpr std::int16_t kKeypadToMain = kKeypad0 - kKey0;

constexpr int kLastRow = 7;
constexpr int kLastCol = 7;

}  // namespace

void Form::Ref_KeyUp(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    // The cell waits for the second key of a number; this key may join that number's step.
    const bool waiting = game_.EntryStarted;
    if (KeyCode == kKeypadDecimal || KeyCode == kKeyDelete || KeyCode == kKeyBackspace) {
        BeginStep();
        ref_.SetText("  ");
        history_.EndKey(ref_.Row(), ref_.Col(), waiting, SheetHistory::Key::Clears);
        HistoryChanged();
        return;
    }
    if (KeyCode >= kKeypad0 && KeyCode <= kKeypad9) KeyCode -= kKeypadToMain;
    const std::int16_t key = KeyCode;
    if (key != kKeySpace && (key < kKey0 || key > kKey9)) {
        // Changes nothing, and a number waiting for its second key still waits.
        platform_.Beep();
        return;
    }
    BeginStep();
    TypeKey(key);
    // A first key from 0 to 6 or a blank waits for the second; 7, 8 and 9 stand alone, and a
    // second key ends the number, also on H8 where the cell goes on taking keys.
    const bool starts = !waiting && game_.EntryStarted && key <= kKey6;
    history_.EndKey(ref_.Row(), ref_.Col(), waiting,
                    starts ? SheetHistory::Key::StartsNumber : SheetHistory::Key::Other);
    HistoryChanged();
}

void Form::TypeKey(std::int16_t key) {
    const char ch = static_cast<char>(key);

    // 7, 8 and 9 cannot start a number up to 60, so they complete an entry on their own.
    if (key > kKey6 && !game_.EntryStarted) {
        ref_.SetText(" ");
        game_.EntryStarted = true;
    }
    if (!game_.EntryStarted) {
        ref_.SetText(std::string{' ', ch});
        game_.EntryStarted = true;
        return;
    }

    // The entry is shown before it is judged, so a refused number stays visible.
    const std::string& previous = ref_.Text();
    std::string entry;
    if (!previous.empty()) entry += previous.back();
    entry += ch;
    ref_.SetText(entry);
    const std::int64_t n = NumberValue(entry);
    if (n < 1 || n > kMaxMove) {
        platform_.Beep();
        game_.EntryStarted = false;
        return;
    }

    CercaDuplicatiInRef(ref_.Row() * ref_.Cols() + ref_.Col());

    // Each move below raises leave-cell and enter-cell, which end the entry; on H8 the cursor
    // stays and the entry goes on rolling.
    if (ref_.Col() < kLastCol) {
        const bool fromCentre = IsCentre(Square::At(ref_.Row(), ref_.Col()));
        ref_.SetCol(ref_.Col() + 1);
        // Arriving from the left, the cursor jumps over the centre squares, which never carry a
        // move; inside them (after a click there) it moves on by one.
        int over = 0;
        while (!fromCentre && IsCentre(Square::At(ref_.Row(), ref_.Col() + over))) ++over;
        if (over > 0) ref_.SetCol(ref_.Col() + over);
    } else if (ref_.Row() < kLastRow) {
        ref_.SetCol(0);
        ref_.SetRow(ref_.Row() + 1);
    }
}

void Form::CercaDuplicatiInRef(int Pos) {
    ref_.SetCellBackColor(kColorGreen);
    const std::int64_t n = NumberValue(ref_.TextArray(Pos));
    // Only an accepted entry (1 to 60) reaches here; the bounds keep any other caller from
    // indexing past the list or matching the empty cells.
    if (n < 1) return;
    if (n <= numeri_.Rows() * numeri_.Cols()) {
        numeri_.SetTextArray(static_cast<int>(n - 1), SignedNumberText(n));
    }
    const int cells = ref_.Rows() * ref_.Cols();
    for (int i = 0; i < cells; ++i) {
        if (i != Pos && NumberValue(ref_.TextArray(i)) == n) platform_.Beep();
    }
}

}  // namespace velmo
