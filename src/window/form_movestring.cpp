#include "movestring/enter_move_string.h"
#include "window/form.h"

namespace velmo {

void Form::OkSeq_Click() {
    BeginStep();
    // A refused entry leaves the sheet and the typed text as they were, ready to be corrected.
    if (const auto refused = EnterMoveString(boxes_.strSequenza->Text(), ref_)) {
        platform_.MessageBox(RefusalMessage(*refused));
    } else {
        Verify();
    }
    EndStep();
}

}  // namespace velmo
