// The class-library exceptions the toolkit base raises, in one place.
#pragma once

#include <windows.h>

#include <exception>

[[noreturn]] void QTKThrowMemoryException();
[[noreturn]] void QTKThrowOleException(HRESULT hr);
[[noreturn]] void QTKThrowInvalidArgException();

// True when the exception is the kind the matching QTKThrow... raised (for tests and
// boundaries that must tell them apart); the class-library exception is deleted.
bool QTKIsMemoryException(std::exception_ptr e);
bool QTKIsOleException(std::exception_ptr e, HRESULT* hr = nullptr);
bool QTKIsInvalidArgException(std::exception_ptr e);
