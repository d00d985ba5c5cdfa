// The one table of GDI+ flat-API entry points for the whole toolkit (image manager, markup
// back end, matrices). gdiplus.dll is not one of the system's known DLLs: an import would let a
// copy planted beside an elevated program load instead of the system's, so every function is
// bound at run time from the module the application object loaded from System32.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

// Flat-API functions, by name. The signatures come from the SDK declarations; those are never
// called directly (nothing links gdiplus.dll), only through the bound pointers.
#define QTK_GDIPLUS_ENTRIES(X)                                                                   \
    X(GdipCreateFromHDC) X(GdipCreateFromHDC2) X(GdipDeleteGraphics) X(GdipSetPageUnit)           \
    X(GdipSetSmoothingMode) X(GdipGetSmoothingMode) X(GdipSetPixelOffsetMode)                    \
    X(GdipGetPixelOffsetMode) X(GdipSetInterpolationMode) X(GdipGetInterpolationMode)            \
    X(GdipSetTextRenderingHint) X(GdipGetTextRenderingHint) X(GdipGetDC) X(GdipReleaseDC)        \
    X(GdipFlush) X(GdipGetWorldTransform) X(GdipSetWorldTransform)                               \
    X(GdipTranslateWorldTransform) X(GdipRotateWorldTransform) X(GdipSetClipRectI) X(GdipGetClip)  \
    X(GdipSetClipRegion) X(GdipGetClipBoundsI) X(GdipGetVisibleClipBoundsI) X(GdipGetImageGraphicsContext)                    \
    X(GdipCreateSolidFill) X(GdipCreateLineBrush) X(GdipSetLinePresetBlend) X(GdipDeleteBrush)    \
    X(GdipCreatePen1) X(GdipCreatePen2) X(GdipSetPenDashArray) X(GdipSetPenLineJoin)              \
    X(GdipSetPenStartCap) X(GdipSetPenEndCap) X(GdipDeletePen) X(GdipFillRectangleI)             \
    X(GdipFillEllipse) X(GdipDrawEllipse) X(GdipFillPolygon) X(GdipFillPolygonI)                 \
    X(GdipDrawPolygon) X(GdipDrawPolygonI) X(GdipDrawLines) X(GdipDrawLinesI) X(GdipDrawLineI)   \
    X(GdipCreatePath2) X(GdipFillPath) X(GdipDrawPath) X(GdipDeletePath)                          \
    X(GdipCreateFontFromLogfontW) X(GdipCreateFontFromDC) X(GdipGetFontStyle) X(GdipGetFontSize)  \
    X(GdipGetFamily) X(GdipGetCellAscent) X(GdipGetCellDescent) X(GdipGetEmHeight)               \
    X(GdipDeleteFont) X(GdipDeleteFontFamily) X(GdipStringFormatGetGenericTypographic)           \
    X(GdipCloneStringFormat) X(GdipSetStringFormatFlags) X(GdipSetStringFormatAlign)             \
    X(GdipDeleteStringFormat) X(GdipMeasureString) X(GdipDrawString)                             \
    X(GdipLoadImageFromStream) X(GdipGetImageWidth) X(GdipGetImageHeight) X(GdipGetImageFlags)    \
    X(GdipImageGetFrameDimensionsCount) X(GdipImageGetFrameDimensionsList)                       \
    X(GdipImageGetFrameCount) X(GdipImageSelectActiveFrame) X(GdipGetPropertyItemSize)           \
    X(GdipGetPropertyItem) X(GdipCreateBitmapFromScan0) X(GdipCreateBitmapFromHBITMAP)            \
    X(GdipBitmapLockBits) X(GdipBitmapUnlockBits) X(GdipImageRotateFlip)                         \
    X(GdipDrawImageRectRectI) X(GdipDrawImageRectI) X(GdipCreateImageAttributes) X(GdipSetImageAttributesColorKeys)     \
    X(GdipSetImageAttributesColorMatrix) X(GdipDisposeImageAttributes) X(GdipDisposeImage)       \
    X(GdipCreateMatrix) X(GdipCreateMatrix2) X(GdipCloneMatrix) X(GdipMultiplyMatrix)            \
    X(GdipTranslateMatrix) X(GdipRotateMatrix) X(GdipScaleMatrix) X(GdipShearMatrix) X(GdipTransformMatrixPoints)   \
    X(GdipGetMatrixElements) X(GdipDeleteMatrix) X(GdipCreateRegion) X(GdipDeleteRegion)          \
    X(GdipCreatePath) X(GdipAddPathEllipse) X(GdipCreatePathGradientFromPath)                    \
    X(GdipSetPathGradientCenterColor) X(GdipSetPathGradientSurroundColorsWithCount)              \
    X(GdipSetPathGradientCenterPoint) X(GdipSetPathGradientBlend) X(GdipSetLineBlend) X(GdipFillPie) \
    X(GdipSetClipRect) X(GdipFillRectangle) X(GdipSetCompositingMode) X(GdipCreateStringFormat)     \
    X(GdipSetStringFormatTrimming) X(GdipSetStringFormatLineAlign)

struct CQTKGdiPlusEntryTable
{
    HMODULE m_hModule = nullptr;
    // Every entry below was found; callers test this once instead of each pointer.
    BOOL m_bBound = FALSE;
#define QTK_GDIPLUS_MEMBER(name) decltype(&Gdiplus::DllExports::name) name = nullptr;
    QTK_GDIPLUS_ENTRIES(QTK_GDIPLUS_MEMBER)
#undef QTK_GDIPLUS_MEMBER
};

// Binds every entry from the GDI+ module of the toolkit's application object (loaded from
// System32 at start-up), else from System32 directly. Missing functions stay null and leave the
// table unbound.
void InitGdiPlusEntryTable(CQTKGdiPlusEntryTable* table);
// The process-wide table, created on first use (the image manager's singleton depends on it).
CQTKGdiPlusEntryTable* GdiPlusEntryTableInstance();
// The process-wide table when it is bound, else null: the one test every GDI+ user makes.
CQTKGdiPlusEntryTable* GdiPlus();
