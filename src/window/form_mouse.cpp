#include "window/form.h"

namespace velmo {

void Form::Ref_MouseUp(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*x*/, float /*y*/) {}

void Form::Numeri_Click() {}

}  // namespace velmo
