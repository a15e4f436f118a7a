#pragma once

#include <string>

#include "controls/platform.h"

class QWidget;

namespace velmo::qt {

// Shows the save dialog for the Save as command. `filter` is "Name (*.ext)|*.ext|…"; the answer
// carries the chosen path and the 1-based index of the chosen type, or accepted = false.
SaveDialogAnswer RunSaveDialog(QWidget* parent, const std::string& filter,
                               const std::string& fileName);

}  // namespace velmo::qt
