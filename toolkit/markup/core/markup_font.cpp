/*
 * Keeps markup fonts in a singly linked list owned by their context and unlinks each font when it
 * is destroyed. The list is found through a lookup function that a context installs; until then
 * the lookup returns no list. Each font keeps its requested description beside the shared font.
 */
#include "toolkit/markup/core/markup_font.h"

namespace
{
CQTKMarkupFontList* NoList(CQTKMarkupContext*)
{
    return nullptr;
}

QTKMarkupFontListOf g_fontListOf = &NoList;
}  // namespace

QTKMarkupFontListOf SetMarkupFontListLookup(QTKMarkupFontListOf lookup)
{
    QTKMarkupFontListOf previous = g_fontListOf;
    // A null lookup restores the default, so g_fontListOf is never null and the destructor can
    // call it without a check.
    g_fontListOf = lookup ? lookup : &NoList;
    return previous;
}

CQTKMarkupFont::CQTKMarkupFont(CQTKMarkupContext* owner, const LOGFONTW& lf)
{
    m_pOwner = owner;
    m_lfRequest = lf;
    m_font.AcquireFromLogFont(lf);
}

BOOL CQTKMarkupFont::GetRequestedLogFont(LOGFONTW* lf) const
{
    if (!m_font.GetHandleOrNull())
        return FALSE;
    *lf = m_lfRequest;
    return TRUE;
}

CQTKMarkupFont::~CQTKMarkupFont()
{
    CQTKMarkupFontList* list = m_pOwner ? g_fontListOf(m_pOwner) : nullptr;
    if (list && list->first) {
        if (list->first == this && list->last == this) {
            list->first = list->last = nullptr;
        } else if (list->first == this) {
            list->first = m_pNext;
        } else {
            // Walks from the head to find this font's predecessor; a font that is not in the list
            // leaves the list unchanged.
            CQTKMarkupFont* previous = list->first;
            while (previous && previous->m_pNext != this)
                previous = previous->m_pNext;
            if (previous) {
                previous->m_pNext = m_pNext;
                if (list->last == this)
                    list->last = previous;
            }
        }
    }
    m_pNext = nullptr;
    m_font.ReleaseShared();
}
