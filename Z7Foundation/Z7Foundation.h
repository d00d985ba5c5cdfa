#pragma once
// The whole object framework in one include.
#include "Z7Foundation/Z7Object.h"
#include "Z7Foundation/Z7String.h"
#include "Z7Foundation/Z7Format.h"
#include "Z7Foundation/Z7Exception.h"
#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7Stream.h"
#include "Z7Foundation/Z7MemoryStream.h"
#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Time.h"
#include "Z7Foundation/Z7Invocation.h"
