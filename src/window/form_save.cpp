#include "window/form.h"

namespace velmo {

void Form::mnuSalvaCome_Click() {}

}  // namespace velmo
