// Render transforms: an element's "RenderTransform" holds one rotate, scale, skew, translate or
// matrix transform, composed into the GDI+ world transform while the element draws (the GDI back
// end has no world transform and ignores them).
#pragma once

#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/transformation_matrix.h"

class CQTKMarkupDoubleCollection;
class CQTKMarkupRenderTransform;

class CQTKMarkupTransform : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTransform)
public:
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;
    void OnSetAsPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* owner) override;

    // A new matrix (owned by the caller) holding current with this transform composed in, or
    // null; a plain transform applies nothing.
    virtual CQTKMarkupGdiPlusTransformationMatrix* ApplyToMatrix(const CQTKMarkupTransformationMatrix* current);

    // The render transform that holds this one, or null once it has let it go or is gone.
    CQTKMarkupRenderTransform* GetOwner();

protected:
    // A double property for drawing: 0 when unset; NaN gives 0 and values beyond the 32-bit
    // range saturate, as every number that becomes a coordinate does.
    double ReadDouble(CQTKMarkupDependencyProperty* property);
    double GetDoubleProperty(CQTKMarkupDependencyProperty* property);
    void SetDoubleProperty(CQTKMarkupDependencyProperty* property, double value);
    // The owning render transform's origin, (0, 0) without one.
    void GetOrigin(float* x, float* y);

private:
    // Not counted. A script may keep a transform after its owner is gone, so the pointer is
    // trusted only while the owner still holds the transform (see GetOwner).
    CQTKMarkupRenderTransform* m_pOwner = nullptr;
};

class CQTKMarkupRotateTransform : public CQTKMarkupTransform
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRotateTransform)
public:
    static void RegisterProperties();

    double GetAngle() { return GetDoubleProperty(m_pAngleProperty); }
    void SetAngle(double value) { SetDoubleProperty(m_pAngleProperty, value); }
    double GetCenterX() { return GetDoubleProperty(m_pCenterXProperty); }
    void SetCenterX(double value) { SetDoubleProperty(m_pCenterXProperty, value); }
    double GetCenterY() { return GetDoubleProperty(m_pCenterYProperty); }
    void SetCenterY(double value) { SetDoubleProperty(m_pCenterYProperty, value); }

    static CQTKMarkupDependencyProperty* m_pAngleProperty;
    static CQTKMarkupDependencyProperty* m_pCenterXProperty;
    static CQTKMarkupDependencyProperty* m_pCenterYProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupSkewTransform : public CQTKMarkupTransform
{
    DECLARE_MARKUP_CLASS(CQTKMarkupSkewTransform)
public:
    static void RegisterProperties();

    double GetAngleX() { return GetDoubleProperty(m_pAngleXProperty); }
    void SetAngleX(double value) { SetDoubleProperty(m_pAngleXProperty, value); }
    double GetAngleY() { return GetDoubleProperty(m_pAngleYProperty); }
    void SetAngleY(double value) { SetDoubleProperty(m_pAngleYProperty, value); }
    double GetCenterX() { return GetDoubleProperty(m_pCenterXProperty); }
    void SetCenterX(double value) { SetDoubleProperty(m_pCenterXProperty, value); }
    double GetCenterY() { return GetDoubleProperty(m_pCenterYProperty); }
    void SetCenterY(double value) { SetDoubleProperty(m_pCenterYProperty, value); }

    static CQTKMarkupDependencyProperty* m_pAngleXProperty;
    static CQTKMarkupDependencyProperty* m_pAngleYProperty;
    static CQTKMarkupDependencyProperty* m_pCenterXProperty;
    static CQTKMarkupDependencyProperty* m_pCenterYProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupScaleTransform : public CQTKMarkupTransform
{
    DECLARE_MARKUP_CLASS(CQTKMarkupScaleTransform)
public:
    static void RegisterProperties();

    double GetScaleX() { return GetDoubleProperty(m_pScaleXProperty); }
    void SetScaleX(double value) { SetDoubleProperty(m_pScaleXProperty, value); }
    double GetScaleY() { return GetDoubleProperty(m_pScaleYProperty); }
    void SetScaleY(double value) { SetDoubleProperty(m_pScaleYProperty, value); }
    double GetCenterX() { return GetDoubleProperty(m_pCenterXProperty); }
    void SetCenterX(double value) { SetDoubleProperty(m_pCenterXProperty, value); }
    double GetCenterY() { return GetDoubleProperty(m_pCenterYProperty); }
    void SetCenterY(double value) { SetDoubleProperty(m_pCenterYProperty, value); }

    static CQTKMarkupDependencyProperty* m_pScaleXProperty;
    static CQTKMarkupDependencyProperty* m_pScaleYProperty;
    static CQTKMarkupDependencyProperty* m_pCenterXProperty;
    static CQTKMarkupDependencyProperty* m_pCenterYProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupTranslateTransform : public CQTKMarkupTransform
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTranslateTransform)
public:
    static void RegisterProperties();

    double GetX() { return GetDoubleProperty(m_pXProperty); }
    void SetX(double value) { SetDoubleProperty(m_pXProperty, value); }
    double GetY() { return GetDoubleProperty(m_pYProperty); }
    void SetY(double value) { SetDoubleProperty(m_pYProperty, value); }

    static CQTKMarkupDependencyProperty* m_pXProperty;
    static CQTKMarkupDependencyProperty* m_pYProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupMatrixTransform : public CQTKMarkupTransform
{
    DECLARE_MARKUP_CLASS(CQTKMarkupMatrixTransform)
public:
    static void RegisterProperties();

    CQTKMarkupDoubleCollection* GetMatrix();
    // Automation members.
    IDispatch* GetMatrixProperty();
    void SetMatrixProperty(IDispatch* matrix);

    static CQTKMarkupDependencyProperty* m_pMatrixProperty;

    DECLARE_DISPATCH_MAP()
};

// What the GDI+ forms of the transforms add: composing into a GDI+ matrix.
class CQTKMarkupGdiPlusTransformObjectImpl
{
public:
    virtual ~CQTKMarkupGdiPlusTransformObjectImpl() {}
    // Prepends the transform to matrix; FALSE when a GDI+ operation failed.
    virtual BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) = 0;
};

// The GDI+ form of one plain transform class: composes into a clone of the current matrix.
template <class TBase>
class CQTKMarkupGdiPlusTransformObject : public TBase, public CQTKMarkupGdiPlusTransformObjectImpl
{
public:
    CQTKMarkupGdiPlusTransformationMatrix* ApplyToMatrix(const CQTKMarkupTransformationMatrix* current) override;
};

class CQTKMarkupGdiPlusRotateTransform : public CQTKMarkupGdiPlusTransformObject<CQTKMarkupRotateTransform>
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGdiPlusRotateTransform)
public:
    BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) override;
};

class CQTKMarkupGdiPlusScaleTransform : public CQTKMarkupGdiPlusTransformObject<CQTKMarkupScaleTransform>
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGdiPlusScaleTransform)
public:
    BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) override;
};

class CQTKMarkupGdiPlusSkewTransform : public CQTKMarkupGdiPlusTransformObject<CQTKMarkupSkewTransform>
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGdiPlusSkewTransform)
public:
    BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) override;
};

class CQTKMarkupGdiPlusTranslateTransform : public CQTKMarkupGdiPlusTransformObject<CQTKMarkupTranslateTransform>
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGdiPlusTranslateTransform)
public:
    BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) override;
};

class CQTKMarkupGdiPlusMatrixTransform : public CQTKMarkupGdiPlusTransformObject<CQTKMarkupMatrixTransform>
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGdiPlusMatrixTransform)
public:
    BOOL ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix) override;
};

class CQTKMarkupRenderTransform : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRenderTransform)
public:
    static void RegisterProperties();

    // The first transform given as content becomes the one applied; a second is an error.
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    void OnSetAsPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* owner) override;

    // The applied transform, or null when no transform came as content.
    CQTKMarkupTransform* GetTransform();
    // The element whose property this is, or null once it has let it go or is gone.
    CQTKMarkupObject* GetOwnerElement();
    void SetOrigin(double x, double y)
    {
        m_dOriginX = x;
        m_dOriginY = y;
    }
    double GetOriginX() const { return m_dOriginX; }
    double GetOriginY() const { return m_dOriginY; }

    static CQTKMarkupDependencyProperty* m_pRotateTransformProperty;
    static CQTKMarkupDependencyProperty* m_pScaleTransformProperty;
    static CQTKMarkupDependencyProperty* m_pTranslateTransformProperty;
    static CQTKMarkupDependencyProperty* m_pSkewTransformProperty;
    static CQTKMarkupDependencyProperty* m_pMatrixTransformProperty;

private:
    CQTKMarkupDependencyProperty* m_pActiveProperty = nullptr;
    CQTKMarkupObject* m_pOwnerElement = nullptr;   // not counted; trusted as the transform's owner is
    double m_dOriginX = 0;
    double m_dOriginY = 0;
};
