// The delegates that event attributes bind to: a handler object registered by name, and a name
// that is looked up on the context's default handler each time the event fires.
#pragma once

#include <oaidl.h>

#include <string>

#include "toolkit/markup/core/routed_event.h"

// A handler registered by name. The delegate holds a reference on the handler: a handler that
// its owner released (a script engine closed by the next build) stays callable by the elements
// that were bound to it.
class CQTKMarkupOleDelegate : public CQTKMarkupDelegate
{
public:
    CQTKMarkupOleDelegate(IDispatch* handler, LPCWSTR name);
    ~CQTKMarkupOleDelegate() override;

    // Calls the handler's method of the delegate's name with (sender, arguments); a handler
    // without such a method is skipped silently, a failing call raises the automation error.
    void Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments) override;

    IDispatch* m_pHandler;
    std::wstring m_strName;
};

// A name resolved on the context's default handler at every call (nothing without one).
class CQTKMarkupOleAutoDelegate : public CQTKMarkupDelegate
{
public:
    // context is borrowed: the context's delegate table holds the delegate and goes first.
    CQTKMarkupOleAutoDelegate(CQTKMarkupContext* context, LPCWSTR name);

    void Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments) override;

    CQTKMarkupContext* m_pTable;
    std::wstring m_strName;
};

// Calls handler's method name with the sender's and the arguments' automation interfaces.
void InvokeMarkupHandler(IDispatch* handler, LPCWSTR name, CQTKMarkupObject* sender,
                         CQTKMarkupRoutedEventArgs* arguments);
