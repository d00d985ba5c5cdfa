// Shared pieces of the paint-manager tests: a paint manager with nothing of a theme (so the base
// behaviour shows alone) and recording observers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/themes/paint_manager.h"

// The base alone: every theme operation does nothing.
class BarePaintManager : public CQTKPaintManager
{
public:
    void DrawSplitButtonFrame(CDC*, CQTKControl*, CRect) override {}
    CSize DrawListBoxControl(CDC*, CQTKControl*, CRect, BOOL, BOOL, CQTKCommandBars*) override { return CSize(0, 0); }
    void FillCommandBarEntry(CDC*, CQTKCommandBar*) override {}
    COLORREF GetRectangleTextColor(BOOL, BOOL, BOOL, BOOL, BOOL, int, int) override { return 0; }
    void DrawRectangle(CDC*, CRect, BOOL, BOOL, BOOL, BOOL, BOOL, int, int) override {}
    CSize DrawCommandBarSeparator(CDC*, CQTKCommandBar*, CQTKControl*, BOOL) override { return CSize(0, 0); }
    void AdjustExcludeRect(CRect&, CQTKControl*, BOOL) override {}
    CSize DrawTearOffGripper(CDC*, CRect, BOOL, BOOL) override { return CSize(0, 0); }
    void DrawPopupResizeGripper(CDC*, CRect, int) override {}
    void DrawImage(CDC*, CPoint, CSize, CQTKImageManagerIcon*, BOOL, BOOL, BOOL, BOOL, BOOL, BOOL) override {}
    CSize DrawCommandBarSideGripper(CDC*, CQTKCommandBar*, BOOL) override { return CSize(0, 0); }
    int BaseTheme() override { return -1; }
};

// Writes what it is told into a shared log ("<name>:<paint manager's theme id>") and behaves as
// an observer should: it forgets the paint manager it remembers when that one dies.
class RecordingObserver : public IQTKPaintManagerEvents
{
public:
    RecordingObserver(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    void Watch(CQTKPaintManager* pPaintManager)
    {
        m_pWatched = pPaintManager;
        pPaintManager->AddObserver(this, &m_backRefs);
        // The list names the observable part of the paint manager, as the list's owner does.
        const CQTKObservable<CQTKPaintManager, IQTKPaintManagerEvents>* observable = pPaintManager;
        m_backRefs.nodes.push_back({observable, FALSE});
    }

    void OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager) override
    {
        m_log->push_back(m_name + ":" + std::to_string(pPaintManager->m_nThemeId));
        if (pPaintManager == m_pWatched) {
            pPaintManager->RemoveObserver(this);
            m_pWatched = nullptr;
        }
    }

    CQTKPaintManager* m_pWatched = nullptr;
    CQTKObserverBackRefs m_backRefs;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};
