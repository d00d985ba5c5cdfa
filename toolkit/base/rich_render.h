/*
 * Declares the windowless rich-text renderer and its text host. The host is a plain member rather
 * than a separate COM object: AddRef and Release return a constant, and the renderer's own
 * lifetime governs it. This is why copying is deleted and why the destructor releases the services
 * first. The host's window-related callbacks (device context, caret, scroll bars, timers, capture,
 * coordinates, activation) do nothing or report failure. Formats, back style, property bits and
 * notifications are answered from the owner.
 */
#pragma once
#include <windows.h>
#include <richedit.h>
#include <textserv.h>

#include "toolkit/base/cmd_target.h"

// Draws rich text (RTF) or plain text into any device context without a window, through the
// rich-edit control's windowless text services.
class CQTKRichRender : public CQTKCmdTarget
{
public:
    class XTextHost : public ITextHost
    {
    public:
        // The owner supplies the formats and receives the natural size; it must outlive every call
        // into the host.
        explicit XTextHost(CQTKRichRender* owner) : m_pOwner(owner) {}

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        // Fixed counts: the host is freed together with its owner, never through Release.
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }

        HDC TxGetDC() override { return nullptr; }
        INT TxReleaseDC(HDC) override { return 0; }
        WINBOOL TxShowScrollBar(INT, WINBOOL) override { return FALSE; }
        WINBOOL TxEnableScrollBar(INT, INT) override { return FALSE; }
        WINBOOL TxSetScrollRange(INT, LONG, INT, WINBOOL) override { return FALSE; }
        WINBOOL TxSetScrollPos(INT, INT, WINBOOL) override { return FALSE; }
        void TxInvalidateRect(LPCRECT, WINBOOL) override {}
        void TxViewChange(WINBOOL) override {}
        WINBOOL TxCreateCaret(HBITMAP, INT, INT) override { return FALSE; }
        WINBOOL TxShowCaret(WINBOOL) override { return FALSE; }
        WINBOOL TxSetCaretPos(INT, INT) override { return FALSE; }
        WINBOOL TxSetTimer(UINT, UINT) override { return FALSE; }
        void TxKillTimer(UINT) override {}
        void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
        void TxSetCapture(WINBOOL) override {}
        void TxSetFocus() override {}
        void TxSetCursor(HCURSOR, WINBOOL) override {}
        WINBOOL TxScreenToClient(LPPOINT) override { return FALSE; }
        WINBOOL TxClientToScreen(LPPOINT) override { return FALSE; }
        HRESULT TxActivate(LONG*) override { return E_FAIL; }
        HRESULT TxDeactivate(LONG) override { return E_FAIL; }
        HRESULT TxGetClientRect(LPRECT) override { return E_FAIL; }
        HRESULT TxGetViewInset(LPRECT prc) override;
        HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
        HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
        COLORREF TxGetSysColor(int nIndex) override { return ::GetSysColor(nIndex); }
        HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
        HRESULT TxGetMaxLength(DWORD* plength) override;
        HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
        // S_FALSE: the text has no password character.
        HRESULT TxGetPasswordChar(TCHAR* pch) override { return S_FALSE; }
        HRESULT TxGetAcceleratorPos(LONG* pcp) override;
        HRESULT TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
        HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return E_FAIL; }
        HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return E_FAIL; }
        HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
        HRESULT TxNotify(DWORD iNotify, void* pv) override;
        HIMC TxImmGetContext() override { return nullptr; }
        void TxImmReleaseContext(HIMC) override {}
        HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

    private:
        CQTKRichRender* m_pOwner;
    };

    CQTKRichRender();
    ~CQTKRichRender() override;
    CQTKRichRender(const CQTKRichRender&) = delete;
    CQTKRichRender& operator=(const CQTKRichRender&) = delete;

    void SetDefaultCharFormat(const CHARFORMATW& cf);
    LONG SetText(LPCWSTR text);
    void Draw(HDC hdc, const RECT& bounds);
    SIZE MeasureNarrowestWidth(HDC hdc, int width);
    // Another name for MeasureNarrowestWidth, with the same search and the same result.
    SIZE GetTextExtent(HDC hdc, int width) { return MeasureNarrowestWidth(hdc, width); }

    ITextServices* GetTextServices() const { return m_pTextServices; }
    // Which form the last SetText loaded: 1 rich text, 2 plain text, 0 nothing.
    int GetLastLoadedForm() const { return m_nLastForm; }

    // Declared before m_pTextServices, so it exists by the time the constructor hands it to
    // CreateTextServices.
    XTextHost m_xTextHost;
    // Holds one reference, released in the destructor; null when the module, the entry point or
    // the interface could not be obtained.
    ITextServices* m_pTextServices;
    CHARFORMATW m_charFormat;
    PARAFORMAT2 m_paraFormat;
    // Taken from the registered rich-edit class; this object neither loads nor frees it.
    HMODULE m_hRichEdit;
    // Last size reported by EN_REQUESTRESIZE, in the probe's units; MeasureNarrowestWidth resets
    // both to 0 before it searches.
    LONG m_nNaturalWidth;
    LONG m_nNaturalHeight;

private:
    LONG StreamIn(const void* data, size_t bytes, WPARAM format);
    int m_nLastForm;
};
