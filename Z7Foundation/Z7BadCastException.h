#pragma once
#include "Z7Foundation/Z7Exception.h"
