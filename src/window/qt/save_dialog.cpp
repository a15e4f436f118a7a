#include "window/qt/save_dialog.h"

namespace velmo::qt {

SaveDialogAnswer RunSaveDialog(QWidget* /*parent*/, const std::string& /*filter*/,
                               const std::string& /*fileName*/) {
    return {};
}

}  // namespace velmo::qt
