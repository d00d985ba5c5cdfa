#include "toolkit/commandbars/control_label.h"

#include "platform/gdi.h"
#include "toolkit/base/registrations.h"
#include "toolkit/images/image_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlLabel, CQTKControl, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlBitmap, CQTKControlLabel, QTK_SERIAL_SCHEMA)

CQTKControlLabel::CQTKControlLabel()
{
    Type = qtkControlLabel;
    Flags = QTK_LABEL_FLAGS;
}

CQTKControl* CQTKControlLabel::Clone(BOOL bRecursive)
{
    CQTKControlLabel* copy = new CQTKControlLabel;
    copy->Copy(this, bRecursive);
    return copy;
}

CQTKControlBitmap::CQTKControlBitmap() = default;

CSize CQTKControlBitmap::MeasureSize(CDC*)
{
    // Width 1 asks the image manager for the icon of the id at whatever size it holds.
    CQTKImageManagerIcon* icon = GetImage(1);
    return icon ? GetIconSize() : CSize(0, 0);
}

void CQTKControlBitmap::Draw(CDC* pDC)
{
    CQTKImageManagerIcon* icon = GetImage(1);
    if (!icon || !pDC)
        return;
    const CSize size = GetIconSize();
    icon->Draw(pDC, Rect.left, Rect.top, 0, size.cx, size.cy);
}

CQTKControl* CQTKControlBitmap::Clone(BOOL bRecursive)
{
    CQTKControlBitmap* copy = new CQTKControlBitmap;
    copy->Copy(this, bRecursive);
    return copy;
}
