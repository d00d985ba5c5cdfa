// The controls a collection has now, each held until the list goes. A loop whose steps call out
// (a control's own update, the owner's handlers, a window of the application a control hosts and
// moves, shows or enables: they may take controls out, add some, or let the bar go) works from this
// list, and skips a control that is no longer in the collection.
#pragma once

#include "platform/collections.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"

class CQTKHeldControls
{
public:
    CQTKHeldControls() = default;
    explicit CQTKHeldControls(const CQTKControls* pControls)
    {
        for (int i = 0; pControls && i < pControls->GetCount(); ++i)
            Add(pControls->ControlAt(i));
    }
    ~CQTKHeldControls()
    {
        for (INT_PTR i = 0; i < m_controls.GetSize(); ++i)
            m_controls[i]->InternalRelease();
    }
    CQTKHeldControls(const CQTKHeldControls&) = delete;
    CQTKHeldControls& operator=(const CQTKHeldControls&) = delete;

    // One more control a caller took out itself (the entries of a layout record). A control
    // already in its final release is left out, as a target reference leaves it: a reference
    // taken and given back would delete it a second time.
    void Add(CQTKControl* pControl)
    {
        if (!pControl || pControl->GetRefCount() <= 0)
            return;
        m_controls.Add(pControl);
        pControl->InternalAddRef();
    }

    INT_PTR GetSize() const { return m_controls.GetSize(); }
    CQTKControl* operator[](INT_PTR nIndex) const { return m_controls[nIndex]; }

private:
    CArray<CQTKControl*, CQTKControl*> m_controls;
};
