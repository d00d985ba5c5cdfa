/*
 * Delegates that call an automation method by name, either on a handler they hold or on the
 * context's current default handler, both through InvokeMarkupHandler.
 */
#include "toolkit/markup/core/markup_delegates.h"

#include "platform/dispatch_driver.h"
#include "toolkit/markup/core/markup_context.h"

void InvokeMarkupHandler(IDispatch* handler, LPCWSTR name, CQTKMarkupObject* sender,
                         CQTKMarkupRoutedEventArgs* arguments)
{
    if (!handler || !name)
        return;
    // The handler is held for the call: it may replace itself (SetHandler, SetMethod) while it runs.
    handler->AddRef();
    // With auto-release TRUE, the driver releases the handler when it is destroyed, which balances
    // the AddRef above.
    COleDispatchDriver driver(handler, TRUE);
    IDispatch* senderDispatch = sender ? sender->GetIDispatch(FALSE) : nullptr;
    // Absent sender or arguments are passed as null interfaces.
    IDispatch* argumentsDispatch = arguments ? arguments->GetIDispatch(FALSE) : nullptr;
    driver.InvokeMethod(name, senderDispatch, argumentsDispatch);
}

CQTKMarkupOleDelegate::CQTKMarkupOleDelegate(IDispatch* handler, LPCWSTR name)
    : m_pHandler(handler), m_strName(name ? name : L"")
{
    if (m_pHandler)
        m_pHandler->AddRef();
}

CQTKMarkupOleDelegate::~CQTKMarkupOleDelegate()
{
    if (m_pHandler) {
        IDispatch* handler = m_pHandler;
        // The member is cleared before Release, so code run by the handler's final release no
        // longer sees it.
        m_pHandler = nullptr;
        handler->Release();
    }
}

void CQTKMarkupOleDelegate::Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments)
{
    InvokeMarkupHandler(m_pHandler, m_strName.c_str(), sender, arguments);
}

CQTKMarkupOleAutoDelegate::CQTKMarkupOleAutoDelegate(CQTKMarkupContext* context, LPCWSTR name)
    : m_pTable(context), m_strName(name ? name : L"")
{
}

void CQTKMarkupOleAutoDelegate::Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments)
{
    // The default handler is fetched at each call, so the delegate holds no reference of its own
    // and follows a replaced handler.
    if (m_pTable)
        InvokeMarkupHandler(m_pTable->GetDefaultHandler(), m_strName.c_str(), sender, arguments);
}
