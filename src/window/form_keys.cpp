#include "window/form.h"

namespace velmo {

void Form::Ref_KeyUp(std::int16_t& /*KeyCode*/, std::int16_t /*Shift*/) {}

void Form::CercaDuplicatiInRef(int /*Pos*/) {}

}  // namespace velmo
