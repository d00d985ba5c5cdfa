// One creation table for the frame and ribbon themes, whose classes live in the tabs-and-frames
// and ribbon subsystems. Those subsystems register a creator per class (the frame library's own
// are put in before the table's first use, in every program that links that library); until one
// is registered the table answers null, and every caller copes with a missing frame or ribbon
// paint manager.
#pragma once

#include <windows.h>

class CQTKControl;
class CQTKPaintManager;
class CQTKFramePaintManager;
class CQTKRibbonPaintManager;

typedef CQTKFramePaintManager* (*QTKFramePaintManagerCreator)(CQTKPaintManager* pPaintManager);
typedef CQTKRibbonPaintManager* (*QTKRibbonPaintManagerCreator)(CQTKPaintManager* pPaintManager);

// Registers (or, with null, withdraws) the creator of a frame or ribbon class by its class name.
// Names outside the table are refused (FALSE), and so is a frame creator for a ribbon class.
BOOL QTKRegisterFramePaintManagerCreator(LPCSTR lpszClassName, QTKFramePaintManagerCreator pfnCreate);
BOOL QTKRegisterRibbonPaintManagerCreator(LPCSTR lpszClassName, QTKRibbonPaintManagerCreator pfnCreate);

// A new frame or ribbon theme of the class, or null while no creator is registered.
CQTKFramePaintManager* QTKCreateFramePaintManager(LPCSTR lpszClassName, CQTKPaintManager* pPaintManager);
CQTKRibbonPaintManager* QTKCreateRibbonPaintManager(LPCSTR lpszClassName, CQTKPaintManager* pPaintManager);

// Sets the decorative background picture of a ribbon theme that has one (TRUE), or answers FALSE
// for any other theme. The ribbon library registers it; until then every theme answers FALSE.
typedef BOOL (*QTKRibbonBackImageSetter)(CQTKRibbonPaintManager* pRibbonPaintManager, int nKind);
void QTKSetRibbonBackImageSetter(QTKRibbonBackImageSetter pfnSet);
BOOL QTKSetRibbonBackImage(CQTKRibbonPaintManager* pRibbonPaintManager, int nKind);

// Whether a control is drawn on glass (in a ribbon's caption or on a composited frame), as the
// ribbon paint manager of the control's paint manager answers: captions and MDI glyphs are then
// drawn composited, edit windows opaque. The ribbon library registers the answer; until then, and
// without a paint manager or control, no control is on glass.
typedef BOOL (*QTKControlOnGlassQuery)(CQTKRibbonPaintManager* pRibbonPaintManager, CQTKControl* pControl);
void QTKSetControlOnGlassQuery(QTKControlOnGlassQuery pfnQuery);
BOOL QTKIsControlOnGlass(CQTKPaintManager* pPaintManager, CQTKControl* pControl);
