#pragma once
#include "Z7Foundation/Z7Lock.h"
