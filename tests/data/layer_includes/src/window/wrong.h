#pragma once
#include "rules/board.h"
#include "window/qt/widget.h"
