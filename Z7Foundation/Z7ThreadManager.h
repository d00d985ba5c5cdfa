#pragma once
#include "Z7Foundation/Z7Thread.h"
