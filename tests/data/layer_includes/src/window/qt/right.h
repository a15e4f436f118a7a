#pragma once
#include "rules/board.h"
#include "window/form.h"
