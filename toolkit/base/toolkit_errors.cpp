/*
 * Raises the class-library memory, OLE and invalid-argument exceptions through one set of
 * functions. It tells a captured exception_ptr apart by rethrowing it and testing the runtime
 * class of the caught CException, which is deleted whether or not it matches.
 */
#include "toolkit/base/toolkit_errors.h"

#include "platform/exceptions.h"
#include "platform/ole_exception.h"

void QTKThrowMemoryException()
{
    AfxThrowMemoryException();
}

void QTKThrowOleException(HRESULT hr)
{
    AfxThrowOleException(hr);
}

void QTKThrowInvalidArgException()
{
    AfxThrowInvalidArgException();
}

namespace
{
// Whether the exception is a class-library exception of that kind; the exception is deleted.
bool IsClassLibraryException(std::exception_ptr e, const CRuntimeClass* kind, HRESULT* hr = nullptr)
{
    try {
        std::rethrow_exception(e);
    } catch (CException* ex) {
        // A null CException pointer never matches. The status code is copied into hr only on a
        // match with an OLE exception.
        bool match = ex && ex->IsKindOf(kind);
        if (match && hr && ex->IsKindOf(RUNTIME_CLASS(COleException)))
            *hr = static_cast<COleException*>(ex)->m_sc;
        if (ex)
            ex->Delete();
        return match;
    } catch (...) {
    }
    return false;
}
}  // namespace

bool QTKIsMemoryException(std::exception_ptr e)
{
    return IsClassLibraryException(e, RUNTIME_CLASS(CMemoryException));
}

bool QTKIsOleException(std::exception_ptr e, HRESULT* hr)
{
    return IsClassLibraryException(e, RUNTIME_CLASS(COleException), hr);
}

bool QTKIsInvalidArgException(std::exception_ptr e)
{
    return IsClassLibraryException(e, RUNTIME_CLASS(CInvalidArgException));
}
