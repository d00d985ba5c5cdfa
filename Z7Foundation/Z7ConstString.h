#pragma once
#include "Z7Foundation/Z7String.h"
