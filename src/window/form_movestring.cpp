#include "window/form.h"

namespace velmo {

void Form::OkSeq_Click() {}

}  // namespace velmo
