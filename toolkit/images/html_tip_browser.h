#pragma once
#include <windows.h>
#include <ole2.h>

// What the HTML tip asks of the platform's web browser control: the OLE object it embeds in its
// host child window, and the few page calls it sizes the tip with. The tip owns the object it is
// given and deletes it; the factory is replaceable so that tests can put a stand-in behind it
// (there is no HTML engine under Wine).
class CQTKHtmlTipBrowser
{
public:
    virtual ~CQTKHtmlTipBrowser() = default;
    // The object to embed; no reference is added for the caller (it lives as long as this).
    virtual IOleObject* GetOleObject() = 0;
    virtual BOOL Navigate(LPCWSTR url) = 0;
    // TRUE once the page's ready state is complete; FALSE while loading or when it cannot be read.
    virtual BOOL IsComplete() = 0;
    // FALSE when the page has no document, body or element interface.
    virtual BOOL SetBodyHtml(LPCWSTR html) = 0;
    virtual BOOL GetBodyScrollSize(long* width, long* height) = 0;
};

// Makes the browser for a new HTML tip, or null when the control or its browser interface
// cannot be had.
using QTKHtmlTipBrowserFactory = CQTKHtmlTipBrowser* (*)();
CQTKHtmlTipBrowser* QTKCreateHtmlTipBrowser();
// Replaces the factory (null restores the platform's control) and returns the one before.
QTKHtmlTipBrowserFactory QTKSetHtmlTipBrowserFactory(QTKHtmlTipBrowserFactory factory);
