#pragma once
#include "Z7Foundation/Z7Time.h"
