#pragma once
// Classic user-interface elements (edges, frame controls, solid rectangles and frames, text)
// drawn in the colours and sizes of the loaded style instead of the system's.
#include <windows.h>

BOOL SkinFillRect(HDC dc, int x, int y, int width, int height, COLORREF color);
void SkinFrameRect(HDC dc, const RECT* rect, int cx, int cy, COLORREF color);
void SkinFrameRectEven(HDC dc, const RECT* rect, int thickness, COLORREF color);
int SkinFrameRectBrush(HDC dc, const RECT* rect, int thickness, HBRUSH brush);
BOOL SkinDrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// Cell width in the low word, cell height in the high word; 0 for an empty rectangle.
DWORD SkinDrawDiagonal(HDC dc, const RECT* rect, int direction, int lineCount, UINT flags, COLORREF color);
// TRUE when the style drew the control; FALSE leaves it to the system.
BOOL SkinDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
int SkinDrawText(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format, const LOGFONTW* font);
void GetSkinIconSize(HICON icon, int* cx, int* cy);
