#pragma once
// The look-and-feel style that setup and Uninstall load at start: which style file a brand uses,
// the modules whose imports the skin's API hook must not touch, and the common loading steps.
#include <windows.h>
#include <cstdint>
#include <vector>

class CQTKSkinManager;

namespace Quelt {

// The style file of a brand (a "TEXTFILE" resource of the program).
const wchar_t* styleFileForOem(int32_t oemId);

// The module patterns that the skin's API hook must leave alone, in the order they are passed.
const std::vector<const wchar_t*>& skinHookExclusions();

// Pins the toolkit's frame metrics to their 96-dpi values, which the style's frames are drawn for.
void fixFrameMetricsForStyle();

// Excludes the modules, sets the skin options and opens the brand's style from the program's own
// module; records in the process paths whether it was loaded and returns that.
bool openProgramStyle(CQTKSkinManager& skin, int32_t oemId);

} // namespace Quelt
