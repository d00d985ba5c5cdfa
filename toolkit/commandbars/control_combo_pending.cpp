// Operations of the combo box and its list that are not built yet: each answers "nothing done"
// so that the library links. Their persisted form comes with the persistence layer.
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"

// ---- Not built yet: persistence ----
void CQTKControlComboBox::DoPropExchange(CQTKPropExchange* pPX) { CQTKControlPopup::DoPropExchange(pPX); }
void CQTKControlComboBoxList::DoPropExchange(CQTKPropExchange* pPX) { CQTKControlComboBoxPopupBar::DoPropExchange(pPX); }
