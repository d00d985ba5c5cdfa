// What the saving and loading of bars share: the parameter record that travels with the exchange
// (in `CQTKPropExchange::m_pContext`, copied into every section) and the list of bars collected
// for saving or kept after loading.
//
// Ownership: the list holds one reference on every bar it contains and releases them when it
// goes. The record's manager is not referenced.
#pragma once

#include <windows.h>

#include "platform/collections.h"

class CQTKCommandBar;
class CQTKCommandBars;
class CQTKControl;
class CQTKPropExchange;

struct CommandBarsExchangeParam
{
    // Saving: every control collection also writes the original controls it keeps.
    BOOL SaveOriginalControls = FALSE;
    // Loading: bars attach to it; controls bind their actions and custom icons through it.
    CQTKCommandBars* CommandBars = nullptr;
};

// The record an exchange carries, or null.
CommandBarsExchangeParam* ExchangeParamOf(CQTKPropExchange* pPX);

// Stored counts are only trusted up to these bounds, far above anything a real layout holds:
// damaged or tampered data must not drive huge loops or allocations.
const DWORD QTK_PERSIST_MAX_CONTROLS = 10000;
const DWORD QTK_PERSIST_MAX_MDI_MENUS = 1000;
const DWORD QTK_PERSIST_MAX_LIST_ITEMS = 100000;
const DWORD QTK_PERSIST_MAX_MAP_ENTRIES = 100000;

// Stored sizes (widths, heights, icon and button sizes, margins) are clamped to 0..this on load:
// no screen shows more, and even the sum of the most controls a collection loads stays inside an
// int, so a tampered size cannot overflow a layout.
const int QTK_PERSIST_MAX_EXTENT = 32767;
// Collections nest (original controls keep their own originals, and so on); real layouts go two or
// three levels deep. Deeper data is refused before the recursion can exhaust the stack.
const int QTK_PERSIST_MAX_NESTING = 16;

int ClampLoadedExtent(int nValue);
void ClampLoadedSize(SIZE& size);
// Each side alone; the all-0x80000000 marker of "no value" stays as it is.
void ClampLoadedRect(RECT& rc);

// TRUE when the control can be reached from the bar through the popup bars of its controls
// (original controls and per-document menus included): a popup of that control opening the bar
// would close a loop. Each bar is visited once, so loops already there end the walk too.
BOOL QTKBarLeadsToControl(CQTKCommandBar* pBar, const CQTKControl* pControl);

// Checks a stored count against its bound and, in the archive store, against the bytes that are
// left (each item takes at least one byte). A count beyond either ends the load with the archive
// exception, as a bad class does.
void CheckStoredCount(CQTKPropExchange* pPX, LONGLONG nCount, DWORD nMaximum);

class CQTKCommandBarList
{
public:
    CQTKCommandBarList() = default;
    ~CQTKCommandBarList();
    CQTKCommandBarList(const CQTKCommandBarList&) = delete;
    CQTKCommandBarList& operator=(const CQTKCommandBarList&) = delete;

    BOOL BarListContains(const CQTKCommandBar* pBar) const;
    // Appends the bar and takes a reference on it.
    void Add(CQTKCommandBar* pBar);
    // The first listed bar whose "BarID" is the id, else null.
    CQTKCommandBar* FindBarById(UINT nBarId) const;
    int GetCount() const { return (int)m_arrBars.GetSize(); }
    CQTKCommandBar* GetAt(int nIndex) const { return m_arrBars[nIndex]; }

private:
    CArray<CQTKCommandBar*, CQTKCommandBar*> m_arrBars;
};

typedef CQTKCommandBarList CommandBarSaveList;
