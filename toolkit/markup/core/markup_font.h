// The font object that a markup context's font cache hands to text elements: a shared cached
// GDI font, linked into its context's list of fonts.
#pragma once

#include "toolkit/base/font_cache.h"
#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupFont;

// A context's list of fonts (first and last); the context embeds one.
struct CQTKMarkupFontList
{
    CQTKMarkupFont* first;
    CQTKMarkupFont* last;
};

class CQTKMarkupFont : public CQTKMarkupObject
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupObject)
public:
    // A font of owner's cache (owner may be null) for one description.
    CQTKMarkupFont(CQTKMarkupContext* owner, const LOGFONTW& lf);
    // Leaves the owner's list, then drops the shared font.
    ~CQTKMarkupFont() override;

    CQTKFont& GetFont() { return m_font; }
    HFONT GetHandle() const { return m_font.GetHandleDirect(); }
    int QueryLogFont(LOGFONTW* lf) { return m_font.QueryLogFont(lf); }
    // The description the font was made for: the process-wide cache folds the face name to lower
    // case, so a context's cache compares the requests themselves. FALSE when no font was made.
    BOOL GetRequestedLogFont(LOGFONTW* lf) const;

    CQTKFont m_font;
    CQTKMarkupFont* m_pNext = nullptr;      // the next font of the owner's list (not referenced)
    CQTKMarkupContext* m_pOwner = nullptr;  // not referenced
    LOGFONTW m_lfRequest = {};
};

// The font list of a context; the context installs the function (until then no font has a list).
typedef CQTKMarkupFontList* (*QTKMarkupFontListOf)(CQTKMarkupContext* context);
QTKMarkupFontListOf SetMarkupFontListLookup(QTKMarkupFontListOf lookup);
