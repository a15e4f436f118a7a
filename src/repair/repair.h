#pragma once

// Diagnosis in words and the search for ranked repairs of a scoresheet, on the pure replay.
#include "repair/diagnosis.h"
#include "repair/paper_result.h"
#include "repair/suggest.h"
