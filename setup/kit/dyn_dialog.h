#pragma once
// Dialogs whose template is assembled in memory when they run, with controls added one by one.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

namespace Quelt {

// Automatic control ids, handed out by post-increment across all dialogs of the process.
extern int nextDialogItemId;

// The window-class kinds a control can be added by (the number is also the class atom that a
// template item carries).
enum DynControlKind : int {
    kDynKindUnknown = 0,
    kDynKindButton = 0x80,
    kDynKindEdit = 0x81,
    kDynKindStatic = 0x82,
    kDynKindListBox = 0x83,
    kDynKindScrollBar = 0x84,
    kDynKindComboBox = 0x85,
    kDynKindUpDown = 0x86,
    kDynKindProgress = 0x87,
    kDynKindTrackBar = 0x88,
    kDynKindHotKey = 0x89,
    kDynKindListView = 0x8A,
    kDynKindTreeView = 0x8B,
    kDynKindTab = 0x8C,
    kDynKindAnimate = 0x8D,
    kDynKindRichEdit = 0x8E,
    kDynKindDateTime = 0x8F,
    kDynKindMonthCalendar = 0x90,
    kDynKindIpAddress = 0x91,
    kDynKindComboBoxEx = 0x92,
};

// The kind of a window-class name (exact match), 0 for any other name; and the reverse ("" for
// an unknown kind).
int dynControlKindOf(LPCWSTR className);
LPCWSTR dynControlClassOf(int kind);

// The allocation calls behind the template block; tests replace them to play failures.
struct DynDialogMemory {
    HLOCAL(WINAPI* allocate)(UINT flags, SIZE_T bytes);
    LPVOID(WINAPI* lock)(HLOCAL block);
};
DynDialogMemory& dynDialogMemory();

class CDynDialogItemEx : public CWnd {
public:
    CDynDialogItemEx() = default;
    ~CDynDialogItemEx() override;

    // Creates the control window (the data's window object when the data is one) as a child of
    // the parent. Kind 0 creates nothing and succeeds.
    BOOL create(CWnd* parent);
    // The data is a window object: kinds without a value exchange, and buttons that are neither
    // auto radio buttons nor auto check boxes.
    bool dataIsWindow() const;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_className;
    int m_kind = 0;
    int m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    RECT m_rect{};
    CString m_caption;
    void* m_data = nullptr;
    BOOL m_templateItem = FALSE;
};

class CDynDialogEx : public CDialog {
public:
    explicit CDynDialogEx(CWnd* parent = nullptr);
    ~CDynDialogEx() override;

    virtual CWnd* parentWindow() const { return m_parentWindow; }
    virtual int addControl(LPCWSTR className, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT* rect,
                           void* data, int id);
    virtual int addControlOfKind(int kind, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT* rect, void* data,
                                 int id);
    virtual int addTemplateControl(LPCWSTR className, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT* rect,
                                   int id);

    INT_PTR DoModal() override;

    // The template as DoModal writes it (header, caption, point size, face, template items).
    std::vector<BYTE> templateBytes() const;

    void setCaption(LPCWSTR caption) { m_caption = caption ? caption : L""; }
    // A font set by the caller stays the caller's.
    void setFont(CFont* font) { m_font = font; m_fontCreated = FALSE; }
    CFont* font() const { return m_font; }

    const std::vector<CDynDialogItemEx*>& controls() const { return m_controls; }
    CDynDialogItemEx* control(int id) const;

    CWnd* m_parentWindow = nullptr;
    CString m_caption;
    CFont* m_font = nullptr;
    uint16_t m_fontSize = 0;
    int32_t m_row = 10;
    BOOL m_addSystemButtons = TRUE;
    BOOL m_fontCreated = FALSE;
    BOOL m_modeless = FALSE;
    DLGTEMPLATE m_template{};

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    DECLARE_MESSAGE_MAP()

private:
    void growTemplateBounds(const RECT& rect);
    int appendControl(LPCWSTR className, int kind, LPCWSTR caption, DWORD style, DWORD exStyle, const RECT& rect,
                      void* data, int id, bool templateItem);

    std::vector<CDynDialogItemEx*> m_controls;
};

} // namespace Quelt
