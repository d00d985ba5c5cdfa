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

// The BITMAP resource id of the logo band drawn for the brand's style; both programs carry the
// bands of every style.
UINT logoBandForOem(int32_t oemId);

// The module patterns that the skin's API hook must leave alone, in the order they are passed.
const std::vector<const wchar_t*>& skinHookExclusions();

// Pins the toolkit's frame metrics to their 96-dpi values, which the style's frames are drawn for.
void fixFrameMetricsForStyle();

// Gives the loaded style's metrics the sizes and fonts both programs' dialogs are laid out for:
// fixed caption heights, borders, edges and scroll-bar sizes, and captions and menus in the
// interface's own faces. Does nothing while no style is loaded.
void adjustSkinMetricsForStyle(CQTKSkinManager& skin);

// Excludes the modules, sets the skin options and opens the brand's style from the program's own
// module; records in the process paths whether it was loaded, adjusts the style's metrics and
// returns whether it was loaded.
bool openProgramStyle(CQTKSkinManager& skin, int32_t oemId);

} // namespace Quelt
