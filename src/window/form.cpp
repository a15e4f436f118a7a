#include "window/form.h"

#include <cmath>

#include "verification/pictures.h"

namespace velmo {

namespace {

// Sizes in twips.
constexpr int kRefSize = 3980;
constexpr int kRefCell = 500;
constexpr int kNumeriWidth = 1935;
constexpr int kNumeriHeight = 5100;
constexpr int kNumeriRowHeight = 322;

void Fill(std::unique_ptr<TextBox>& box, const char* initial) {
    if (!box) box = std::make_unique<PlainTextBox>();
    box->SetText(initial);
}

}  // namespace

Form::Form(Platform& platform, FormTextBoxes boxes)
    : platform_(platform), boxes_(std::move(boxes)) {
    Fill(boxes_.Text1, kText1Initial);
    Fill(boxes_.txtBlack, kBlackInitial);
    Fill(boxes_.txtWhite, kWhiteInitial);
    Fill(boxes_.txtTournament, kTournamentInitial);
    Fill(boxes_.strSequenza, kMovesPrompt);
    ref_.SetWidth(kRefSize);
    ref_.SetHeight(kRefSize);
    // Disabled until the first verification: it runs before the window is shown, when nothing
    // can take the focus, and enables the grid instead.
    ref_.SetEnabled(false);
    numeri_.SetWidth(kNumeriWidth);
    numeri_.SetHeight(kNumeriHeight);
    ref_.onLeaveCell = [this] { Ref_LeaveCell(); };
    ref_.onEnterCell = [this] { Ref_EnterCell(); };
}

bool Form::Verify() {
    if (!VerificaReferto(game_, Sheet())) return false;
    ++verifications_;
    if (onVerified) onVerified();
    return true;
}

bool Form::Form_Load() {
    ref_.SetHeight(kRefSize);
    ref_.SetWidth(kRefSize);
    ref_.SetBackColor(kColorGreen);
    ref_.SetBorderStyle(0);
    for (int i = 0; i < 8; ++i) {
        ref_.SetColWidth(i, kRefCell);
        ref_.SetRowHeight(i, kRefCell);
        ref_.SetColAlignment(i, kAlignCenterCenter);
    }
    if (!ResetRef()) return false;
    // Single precision and rounding half to even, as the list's layout has always been computed.
    const float w = static_cast<float>(numeri_.Width() - 100) / 4.0f;
    for (int c = 0; c < 4; ++c) numeri_.SetColWidth(c, static_cast<int>(std::nearbyint(w)));
    for (int r = 0; r < 16; ++r) numeri_.SetRowHeight(r, kNumeriRowHeight);
    return true;
}

bool Form::ResetRef() {
    CellPictures pictures(platform_);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            ref_.SetRow(r);
            ref_.SetCol(c);
            ref_.SetText("  ");
            ref_.SetCellForeColor(kColorBlack);
            ref_.SetCellBackColor(kColorGreen);
            ref_.SetCellPictureAlignment(kAlignCenterCenter);
            PicturePtr picture = pictures.Get(kEmptySquarePicture);
            if (!picture) return false;
            ref_.SetCellPicture(std::move(picture));
        }
    }
    ref_.SetRow(0);
    ref_.SetCol(0);
    boxes_.Text1->SetText("");
    boxes_.strSequenza->SetText(kMovesPrompt);
    numeri_.Clear();
    return Verify();
}

void Form::Reset_Click() { ResetRef(); }

void Form::Verify_Click() { Verify(); }

void Form::mnuEsci_Click() { platform_.EndProgram(0); }

void Form::Ref_EnterCell() {
    game_.EntryStarted = false;
    ref_.SetCellFontUnderline(true);
}

void Form::Ref_LeaveCell() { ref_.SetCellFontUnderline(false); }

}  // namespace velmo
