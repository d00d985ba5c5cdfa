/*
 * SaveBars and LoadBars share one layout: the schema, BarCount, then sections Bar0 to BarN-1, each
 * holding the bar's runtime class followed by its own keys. A CommandBarsExchangeParam is set as
 * the exchange's context while either runs and cleared afterwards, on the throwing path too.
 * Saving collects popup bars through GenerateSaveList with one counter starting at
 * kFirstCounterId; loading recreates every bar by class and then lets each reconnect its children
 * through the loaded list.
 */
#include "tests/toolkit/commandbars/host/persistence_driver.h"

#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"

namespace bar_host
{
namespace
{
// Counter ids start where no application id can be, so that they never take an id in use.
const DWORD kFirstCounterId = 0x1000001;
// The largest BarCount a load accepts.
const DWORD kMaxBars = 1000;

void SectionName(WCHAR (&name)[32], int i)
{
    // Names run Bar0, Bar1 and so on; the last slot is zeroed because _snwprintf leaves no
    // terminator when it truncates.
    _snwprintf(name, 32, L"Bar%i", i);
    name[31] = 0;
}
}  // namespace

void SaveBars(CQTKPropExchange* pPX, const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* pManager,
              BOOL bSaveOriginalControls)
{
    CommandBarsExchangeParam param;
    param.SaveOriginalControls = bSaveOriginalControls;
    param.CommandBars = pManager;
    pPX->m_pContext = &param;
    pPX->ExchangeSchema();
    CQTKCommandBarList list;
    DWORD nID = kFirstCounterId;
    for (CQTKCommandBar* bar : bars)
        bar->GenerateSaveList(nID, &list, &param);
    // The count is the collected list's, popup bars included, not the number of bars passed in.
    int count = list.GetCount();
    ExchangeIntProperty(pPX, L"BarCount", &count, 0);
    for (int i = 0; i < list.GetCount(); ++i) {
        WCHAR name[32];
        SectionName(name, i);
        CQTKPropExchangeSection section(pPX->GetSection(name));
        CObject* object = list.GetAt(i);
        section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKCommandBar));
        list.GetAt(i)->DoPropExchange(section.Get());
    }
    pPX->m_pContext = nullptr;
}

std::vector<CQTKCommandBar*> LoadBars(CQTKPropExchange* pPX, CQTKCommandBars* pManager)
{
    CommandBarsExchangeParam param;
    param.CommandBars = pManager;
    pPX->m_pContext = &param;
    std::vector<CQTKCommandBar*> loaded;
    try {
        pPX->ExchangeSchema();
        int count = 0;
        ExchangeIntProperty(pPX, L"BarCount", &count, 0);
        // A damaged count is rejected before any section is read.
        CheckStoredCount(pPX, count, kMaxBars);
        CQTKCommandBarList list;
        for (int i = 0; i < count; ++i) {
            WCHAR name[32];
            SectionName(name, i);
            CQTKPropExchangeSection section(pPX->GetSection(name));
            CObject* object = nullptr;
            // An unknown class or no object raises badClass, caught below with the bars made so
            // far.
            if (!section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKCommandBar)) || !object)
                AfxThrowArchiveException(CArchiveException::badClass);
            CQTKCommandBar* bar = static_cast<CQTKCommandBar*>(object);
            // Kept before its keys are read, so a throw inside DoPropExchange still releases this
            // bar.
            loaded.push_back(bar);
            bar->DoPropExchange(section.Get());
            list.Add(bar);
        }
        // Reconnection waits until every section is loaded, since a bar may refer to a popup bar
        // stored after it.
        for (CQTKCommandBar* bar : loaded)
            bar->RestoreChildBars(&list);
    } catch (...) {
        // The context is cleared before rethrowing, so the exchange never points at the dead
        // parameter record.
        pPX->m_pContext = nullptr;
        ReleaseBars(loaded);
        throw;
    }
    pPX->m_pContext = nullptr;
    return loaded;
}

// One release per bar, then the vector is emptied so the same bars cannot be released twice.
void ReleaseBars(std::vector<CQTKCommandBar*>& bars)
{
    for (CQTKCommandBar* bar : bars)
        bar->InternalRelease();
    bars.clear();
}
}  // namespace bar_host
