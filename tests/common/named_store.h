// A keyed settings store kept in memory: values under "prefix\\Section\\Name" as text, the way a
// registry or INI store holds them. Shared by the tests of every layer that persists through the
// keyed exchange.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/cstring.h"
#include "toolkit/base/prop_exchange.h"

// Every instance, section or not, reads and writes the one shared map; a section differs only by a
// longer key prefix.
class NamedStore : public CQTKPropExchange
{
public:
    using Values = std::map<std::wstring, std::wstring>;

    NamedStore(std::shared_ptr<Values> values, std::wstring prefix, BOOL loading)
        : m_values(std::move(values)), m_prefix(std::move(prefix))
    {
        m_bLoading = loading;
    }

    BOOL ExchangeValue(LPCWSTR name, UINT type, void* value, const void* def) override
    {
        // A value named N under prefix P lives at "P\\N".
        std::wstring key = m_prefix + L"\\" + name;
        auto found = m_values->find(key);
        const bool present = found != m_values->end();
        switch (type) {
        case QTK_PX_LONG:
        case QTK_PX_BOOL:
            // BOOL shares the LONG path: both travel as decimal text. A missing key loads the
            // default, or 0 when none is given.
            if (m_bLoading)
                *static_cast<LONG*>(value) = present ? _wtol(found->second.c_str())
                                                     : def ? *static_cast<const LONG*>(def) : 0;
            else
                (*m_values)[key] = std::to_wstring(*static_cast<LONG*>(value));
            return TRUE;
        case QTK_PX_STRING:
            if (m_bLoading)
                *static_cast<CString*>(value) = present ? CString(found->second.c_str())
                                                : def ? *static_cast<const CString*>(def) : CString();
            else
                (*m_values)[key] = static_cast<CString*>(value)->GetString();
            return TRUE;
        case QTK_PX_SIZE:
            // A SIZE is two numbers and a RECT four, stored as text such as "1,2,3,4".
            return ExchangeNumbers(key, found, present, static_cast<LONG*>(value), static_cast<const LONG*>(def), 2);
        case QTK_PX_RECT:
            return ExchangeNumbers(key, found, present, static_cast<LONG*>(value), static_cast<const LONG*>(def), 4);
        default:
            // Any other type is not handled and reports FALSE.
            return FALSE;
        }
    }

    CQTKPropExchange* OpenSection(LPCWSTR name) override
    {
        // The section shares the parent's map pointer and loading mode; it is a new object handed
        // to the caller.
        NamedStore* section = new NamedStore(m_values, m_prefix + L"\\" + name, m_bLoading);
        section->m_bSection = TRUE;
        // Schema and context are copied so a nested exchange sees the same ones as its parent.
        section->m_nSchema = m_nSchema;
        section->m_pContext = m_pContext;
        return section;
    }

    std::shared_ptr<Values> m_values;
    std::wstring m_prefix;

private:
    // Several numbers under one key, separated by commas.
    BOOL ExchangeNumbers(const std::wstring& key, Values::iterator found, bool present, LONG* value,
                         const LONG* def, int n)
    {
        if (!m_bLoading) {
            std::wstring text;
            for (int i = 0; i < n; ++i)
                text += (i ? L"," : L"") + std::to_wstring(value[i]);
            (*m_values)[key] = text;
            return TRUE;
        }
        if (!present) {
            for (int i = 0; i < n; ++i)
                value[i] = def ? def[i] : 0;
            return TRUE;
        }
        const wchar_t* p = found->second.c_str();
        for (int i = 0; i < n; ++i) {
            wchar_t* end = nullptr;
            value[i] = static_cast<LONG>(wcstol(p, &end, 10));
            // Each wcstol stops at a comma, which is then skipped. Once the text runs out, end
            // stays where it started and each remaining value is 0, so "10,20" loaded as a RECT
            // gives 10, 20, 0, 0.
            p = (*end == L',') ? end + 1 : end;
        }
        return TRUE;
    }
};
