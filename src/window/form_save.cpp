/*
 * Runs the Save as command. It proposes a name from the header boxes and the disc counts, asks for
 * a place and a format, writes the file, and reports a failure or replaced characters.
 */
#include "files/file_name.h"
#include "files/save_as.h"
#include "files/save_formats.h"
#include "window/form.h"

namespace velmo {

void Form::mnuSalvaCome_Click() {
    const std::string name =
        ProposedFileName(boxes_.txtTournament->Text(), boxes_.txtBlack->Text(),
                         boxes_.txtWhite->Text(), {game_.BlackDiscs, game_.WhiteDiscs});
    const SaveDialogAnswer answer = platform_.ShowSave(kSaveFilter, name);
    if (!answer.accepted) return;

    SaveOutcome outcome;
    switch (answer.filterIndex) {
        case kTextFilterIndex:
            // Moves[0] is unused, so the span starts at index 1 and its first element is move 1.
            outcome =
                SaveTextFile(std::span<const Square>(game_.Moves).subspan(1), answer.fileName);
            break;
        case kIsaacFilterIndex: {
            std::array<std::string, 64> cells;
            // This format takes the sheet's text as it stands now, while the text format takes the
            // moves kept in game_.
            for (int i = 0; i < 64; ++i) cells[static_cast<std::size_t>(i)] = ref_.TextArray(i);
            outcome = SaveIsaacFile(
                {boxes_.txtTournament->Text(), boxes_.txtBlack->Text(), boxes_.txtWhite->Text()},
                cells, answer.fileName);
            break;
        }
        default:
            return;
    }
    if (!outcome.ok) {
        platform_.MessageBox(SaveFailureMessage(answer.fileName, outcome.reason));
    } else if (outcome.replaced) {
        platform_.MessageBox(kReplacedCharactersMessage);
    }
}

}  // namespace velmo
