#pragma once
// Builds dialog templates in memory for the tests.
#include <windows.h>

#include <cstring>
#include <vector>

class TemplateBuilder
{
public:
    TemplateBuilder(DWORD style, short cx, short cy, const wchar_t* caption)
    {
        DLGTEMPLATE header = {};
        header.style = style | DS_SETFONT;
        header.cx = cx;
        header.cy = cy;
        append(&header, sizeof(header));
        word(0);   // no menu
        word(0);   // default class
        text(caption);
        word(8);
        text(L"MS Shell Dlg");
    }
    // A control of a system class given by its atom (0x80 button, 0x81 edit, 0x82 static ...).
    void item(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy, const wchar_t* title)
    {
        header(id, style, x, y, cx, cy);
        word(0xFFFF);
        word(classAtom);
        finish(title);
    }
    // A control of a window class given by its name.
    void item(const wchar_t* className, WORD id, DWORD style, short x, short y, short cx, short cy, const wchar_t* title)
    {
        header(id, style, x, y, cx, cy);
        text(className);
        finish(title);
    }
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(data_.data()); }

private:
    void header(WORD id, DWORD style, short x, short y, short cx, short cy)
    {
        align();
        DLGITEMTEMPLATE it = {};
        it.style = style | WS_CHILD | WS_VISIBLE;
        it.x = x;
        it.y = y;
        it.cx = cx;
        it.cy = cy;
        it.id = id;
        append(&it, sizeof(it));
    }
    void finish(const wchar_t* title)
    {
        text(title);
        word(0);   // no creation data
        ++reinterpret_cast<DLGTEMPLATE*>(data_.data())->cdit;
    }
    void append(const void* p, size_t n)
    {
        size_t old = data_.size();
        data_.resize(old + (n + 1) / 2);
        memcpy(reinterpret_cast<BYTE*>(data_.data()) + old * 2, p, n);
    }
    void word(WORD w) { data_.push_back(w); }
    void text(const wchar_t* s)
    {
        for (; *s; ++s)
            word(*s);
        word(0);
    }
    void align()
    {
        if (data_.size() % 2)
            word(0);   // items start on DWORD boundaries
    }
    std::vector<WORD> data_;
};

