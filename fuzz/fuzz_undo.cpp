// An arbitrary sequence of the sheet's undoable actions (key releases, right clicks, Ok with any
// text, New, applied edits), cursor moves, Verify, Undo and Redo. Undo followed by Redo gives the
// sheet back as it was, and so does Redo followed by Undo; undoing every step leaves the empty
// sheet and the empty move list the window started with, and redoing them all the latest sheet
// again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "invariants.h"
#include "sheets.h"
#include "window/form.h"

using namespace velmo;

namespace {

constexpr std::int16_t kKeys[] = {48, 49,  50,  51, 52, 53, 54,  55, 56, 57, 96,
                                  97, 101, 105, 32, 8,  46, 110, 37, 16, 65, 17};
// Fewer events than steps kept, so that undoing every step reaches the start.
constexpr int kMaxEvents = 400;
constexpr const char* kMoveTexts[] = {"F5D6C3D3C4", "f5d6", "F5PAD6", "D3C5", "A1", "F5D0", ""};

using fuzz::Input;

using Texts = test::SheetTexts;

Texts ListTexts(const CellGrid& numeri) {
    Texts texts;
    for (int i = 0; i < 64; ++i) texts[static_cast<std::size_t>(i)] = numeri.TextArray(i);
    return texts;
}

void CheckUndoRedoPair(Form& form) {
    CellGrid& ref = form.Ref();
    const Texts now = test::ReadSheet(ref);
    if (form.CanUndo()) {
        form.mnuUndo_Click();
        const Texts undone = test::ReadSheet(ref);
        fuzz::Require(form.CanRedo(), "an undone step can be redone");
        form.mnuRedo_Click();
        fuzz::Require(test::ReadSheet(ref) == now, "redo gives back what undo took");
        form.mnuUndo_Click();
        fuzz::Require(test::ReadSheet(ref) == undone, "undo after redo takes the same step back");
    }
    if (form.CanRedo()) {
        const Texts before = test::ReadSheet(ref);
        form.mnuRedo_Click();
        form.mnuUndo_Click();
        fuzz::Require(test::ReadSheet(ref) == before, "undo takes back what redo did");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FakePlatform platform;
    Form form(platform);
    fuzz::Require(form.Form_Load(), "start-up");
    const Texts start = test::ReadSheet(form.Ref());
    const Texts startList = ListTexts(form.Numeri());
    Input in{data, size};
    for (int events = 0; in.size > 0 && events < kMaxEvents; ++events) {
        const std::uint8_t kind = in.Next();
        switch (kind % 16) {
            case 9: {  // a right click on a cell, Shift alone or not
                const std::uint8_t cell = in.Next();
                form.Ref_MouseUp(2, static_cast<std::int16_t>(in.Next() % 2),
                                 500.0f * static_cast<float>(cell % 8) + 250.0f,
                                 500.0f * static_cast<float>(cell / 8 % 8) + 250.0f);
                break;
            }
            case 10: {  // a move string entered with Ok
                form.strSequenza().SetText(kMoveTexts[in.Next() % std::size(kMoveTexts)]);
                form.OkSeq_Click();
                break;
            }
            case 11:
                form.Reset_Click();
                break;
            case 12: {  // edits applied together, as a repair is
                std::vector<repair::CellEdit> edits(in.Next() % 4);
                for (repair::CellEdit& edit : edits) {
                    edit.cell = in.Next() % 64;
                    edit.number = in.Next() % 62;
                }
                form.ApplyRepair(edits);
                break;
            }
            case 13: {  // the user moves the cursor (arrow keys, a click)
                const std::uint8_t cell = in.Next();
                form.Ref().SetRow(cell / 8 % 8);
                form.Ref().SetCol(cell % 8);
                break;
            }
            case 14:
                form.Verify_Click();
                break;
            case 15:
                if (in.Next() % 2 == 0) {
                    CheckUndoRedoPair(form);
                    form.mnuUndo_Click();
                } else {
                    form.mnuRedo_Click();
                }
                break;
            default: {  // a key release
                std::int16_t key = kKeys[in.Next() % std::size(kKeys)];
                form.Ref_KeyUp(key, 0);
                break;
            }
        }
        fuzz::CheckUnderline(form.Ref());
    }

    while (form.CanRedo()) form.mnuRedo_Click();
    const Texts latest = test::ReadSheet(form.Ref());
    while (form.CanUndo()) form.mnuUndo_Click();
    fuzz::Require(test::ReadSheet(form.Ref()) == start, "undoing every step gives the empty sheet");
    fuzz::Require(ListTexts(form.Numeri()) == startList,
                  "undoing every step gives the empty move list");
    fuzz::CheckUnderline(form.Ref());
    while (form.CanRedo()) form.mnuRedo_Click();
    fuzz::Require(test::ReadSheet(form.Ref()) == latest, "redoing every step gives it back");
    return 0;
}
