#pragma once
// A page of a property sheet, here only as far as pages shown outside a sheet need it: the
// activation and kill-active notifications, which a host calls when the page comes and goes.
#include "platform/dialog.h"

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate);
    ~CPropertyPage() override;

    // The page becomes the shown one; FALSE refuses.
    virtual BOOL OnSetActive();
    // The page is about to be left; FALSE keeps it (the data did not validate).
    virtual BOOL OnKillActive();

protected:
    // For pages built from an in-memory template (CreateIndirect).
    CPropertyPage();
};
