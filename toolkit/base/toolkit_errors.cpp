#include "toolkit/base/toolkit_errors.h"

#include "toolkit/base/observable.h"

namespace
{
struct QTKMemoryError : std::bad_alloc
{
};
struct QTKOleError : std::exception
{
    explicit QTKOleError(HRESULT h) : hr(h) {}
    const char* what() const noexcept override { return "OLE error"; }
    HRESULT hr;
};
struct QTKInvalidArgError : std::invalid_argument
{
    QTKInvalidArgError() : std::invalid_argument("invalid argument") {}
};
}  // namespace

void QTKThrowMemoryException()
{
    throw QTKMemoryError();
}

void QTKThrowOleException(HRESULT hr)
{
    throw QTKOleError(hr);
}

void QTKThrowInvalidArgException()
{
    throw QTKInvalidArgError();
}

bool QTKIsMemoryException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const QTKMemoryError&) {
        return true;
    } catch (...) {
    }
    return false;
}

bool QTKIsOleException(std::exception_ptr e, HRESULT* hr)
{
    try {
        std::rethrow_exception(e);
    } catch (const QTKOleError& err) {
        if (hr)
            *hr = err.hr;
        return true;
    } catch (...) {
    }
    return false;
}

bool QTKIsInvalidArgException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const QTKInvalidArgError&) {
        return true;
    } catch (...) {
    }
    return false;
}
