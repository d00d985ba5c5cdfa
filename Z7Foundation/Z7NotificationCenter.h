#pragma once
#include "Z7Foundation/Z7Notification.h"
