// The tree that x:Static paths resolve on: named branches and value leaves under a root that
// every markup context owns, with the built-in branches "SystemColors" and "AmbientColors", and
// the leaves the visual themes hang under branches of their own.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>

#include "toolkit/base/application.h"
#include "toolkit/markup/core/brushes.h"

class IQTKPaintManagerCustomAccentColorProvider;

// A named node; a branch owns its children.
class CQTKMarkupStaticExtension
{
public:
    explicit CQTKMarkupStaticExtension(LPCWSTR name);
    virtual ~CQTKMarkupStaticExtension();
    CQTKMarkupStaticExtension(const CQTKMarkupStaticExtension&) = delete;
    CQTKMarkupStaticExtension& operator=(const CQTKMarkupStaticExtension&) = delete;

    // A branch has no value (null); a leaf gives its value with a reference for the caller.
    virtual CQTKMarkupObject* GetValue();
    // The value of the leaf at path (relative to this node) with a reference, or null.
    virtual CQTKMarkupObject* ResolveValue(LPCWSTR path);
    virtual void Refresh();

    // Enters child under its name. Nothing on a leaf; on a taken name nothing without replace
    // (the child stays the caller's), and with replace the old child is deleted. TRUE when the
    // node took child over.
    BOOL AddChild(CQTKMarkupStaticExtension* child, BOOL replace);
    // The node at path (relative to this node), or null; no refresh runs.
    CQTKMarkupStaticExtension* ResolvePath(LPCWSTR path);
    CQTKMarkupStaticExtension* FindChild(LPCWSTR name) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }

    LPCWSTR GetName() const { return m_strName.c_str(); }
    BOOL IsLeaf() const { return m_bLeaf; }

protected:
    std::wstring m_strName;
    BOOL m_bLeaf = FALSE;

private:
    // Splits path at its first '.' into a checked first segment and the rest; FALSE when the
    // segment holds anything but the letters A-Z, a-z and '_'.
    static BOOL SplitPath(LPCWSTR path, std::wstring* first, LPCWSTR* rest);

    std::unordered_map<std::wstring, CQTKMarkupStaticExtension*> m_children;
};

// A leaf holding one value (one reference owned).
class CQTKMarkupStaticExtensionProperty : public CQTKMarkupStaticExtension
{
public:
    // value is adopted (may be null).
    CQTKMarkupStaticExtensionProperty(LPCWSTR name, CQTKMarkupObject* value);
    ~CQTKMarkupStaticExtensionProperty() override;

    CQTKMarkupObject* GetValue() override;
    // A leaf has no children: every path below it gives null.
    CQTKMarkupObject* ResolveValue(LPCWSTR path) override;
    // Releases the previous value and adopts value.
    void SetValue(CQTKMarkupObject* value);
    // The value without a reference and without a refresh.
    CQTKMarkupObject* PeekValue() const { return m_pValue; }

private:
    CQTKMarkupObject* m_pValue;
};

// A leaf with a solid brush of a fixed colour (opaque).
class CQTKMarkupStaticExtensionBrushProperty : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupStaticExtensionBrushProperty(LPCWSTR name, COLORREF color);
};

// The system colour scheme, four leaves per colour, values taken when the branch is made.
class CQTKMarkupSystemColorsStaticExtension : public CQTKMarkupStaticExtension
{
public:
    CQTKMarkupSystemColorsStaticExtension();

    struct Row
    {
        LPCWSTR name;
        int index;
    };
    // The 30 colours in the order their leaves are made.
    static const Row* GetRows(int* count);
};

class CQTKMarkupSystemColorStaticExtension : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupSystemColorStaticExtension(LPCWSTR name, int index);
};

class CQTKMarkupSystemColorKeyStaticExtension : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupSystemColorKeyStaticExtension(LPCWSTR name, int index);
};

class CQTKMarkupSystemBrushStaticExtension : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupSystemBrushStaticExtension(LPCWSTR name, int index);
};

class CQTKMarkupSystemBrushKeyStaticExtension : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupSystemBrushKeyStaticExtension(LPCWSTR name, int index);
};

// A colour that follows one of the application's ambient values for as long as it lives.
class CQTKMarkupAmbientColor : public CQTKMarkupColor, public IQTKApplicationEvents
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupColor)
public:
    explicit CQTKMarkupAmbientColor(int ambientIndex);
    ~CQTKMarkupAmbientColor() override;
    void OnAmbientValueChanged(CQTKApplication* app, int index) override;

    int m_nAmbientIndex;
};

// A solid brush that follows one of the application's ambient values for as long as it lives.
class CQTKMarkupAmbientColorBrush : public CQTKMarkupSolidColorBrush, public IQTKApplicationEvents
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupSolidColorBrush)
public:
    explicit CQTKMarkupAmbientColorBrush(int ambientIndex);
    ~CQTKMarkupAmbientColorBrush() override;
    void OnAmbientValueChanged(CQTKApplication* app, int index) override;

    int m_nAmbientIndex;
};

class CQTKMarkupAmbientColorsStaticExtension : public CQTKMarkupStaticExtension
{
public:
    CQTKMarkupAmbientColorsStaticExtension();
};

class CQTKMarkupAmbientColorsStaticExtensionProperty : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupAmbientColorsStaticExtensionProperty(LPCWSTR name, int ambientIndex);
};

class CQTKMarkupAmbientColorsBrushStaticExtensionProperty : public CQTKMarkupStaticExtensionProperty
{
public:
    CQTKMarkupAmbientColorsBrushStaticExtensionProperty(LPCWSTR name, int ambientIndex);
};

// A theme's accent brush: computed when first asked for and renewed when the accent changes, so
// that lookups after a change get a new brush while values taken earlier keep theirs.
class CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty : public CQTKMarkupStaticExtensionProperty,
                                                                    public IQTKApplicationEvents
{
public:
    // provider is borrowed (the theme that made the leaf); may be null.
    CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(LPCWSTR name, int colorVariant,
                                                                 IQTKPaintManagerCustomAccentColorProvider* provider);
    ~CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty() override;

    void Refresh() override;
    void OnAmbientValueChanged(CQTKApplication* app, int index) override;

    int m_nColorVariant;
    IQTKPaintManagerCustomAccentColorProvider* m_pProvider;

private:
    void Compute();
};

// The 32-bit integer part of the application's ambient value at index (-1 when there is none).
long MarkupAmbientInteger(int index);
// New objects of GetSysColor(index), opaque, with the creation reference for the caller.
CQTKMarkupSolidColorBrush* SystemBrushFromIndex(int index);
CQTKMarkupColor* SystemColorFromIndex(int index);
