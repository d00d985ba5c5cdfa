#pragma once
// The framework types the utility library builds on.
#include "Z7Foundation/Z7Object.h"
#include "Z7Foundation/Z7String.h"
