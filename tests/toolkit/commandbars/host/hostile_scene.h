// The scene of the hostile-owner table: a site window that is every bar's owner, a command-bars
// manager with a menu bar and two toolbars laid out along the site's top, as an application sets
// its window up. Every bar, control and popup bar the scene makes lives in memory that records any
// use after its deletion (the deleted-object watch); the scene holds no reference of its own on
// them: the manager holds the bars, the bars their controls, the popup controls their popup bars.
// Needs a display (Xvfb).
#pragma once

#include <windows.h>

#include <vector>

#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/command_bars.h"

class CQTKControl;
class CQTKControlComboBox;
class CQTKControlEdit;
class CQTKControlGallery;
class CQTKControlPopup;
class CQTKControlSelector;
class CQTKMenuBar;
class CQTKPopupBar;
class CQTKToolBar;

namespace bar_host
{
// Command ids of the scene's controls.
enum HostileIds
{
    kHostileFile = 400,   // menu bar: "&File", a popup with "&Open" and "&Close"
    kHostileOpen,
    kHostileClose,
    kHostileEdit,         // menu bar: "&Edit", a popup with "Cop&y", a gallery and a selector
    kHostileCopy,
    kHostileGallery,
    kHostileSelector,
    kHostileAlpha,        // tool bar: "&Alpha", "&Beta", "&Gamma"
    kHostileBeta,
    kHostileGamma,
    kHostileField,        // field bar: an edit box and a combo box
    kHostileCombo,
};

class HostileScene
{
public:
    HostileScene();
    ~HostileScene();
    HostileScene(const HostileScene&) = delete;
    HostileScene& operator=(const HostileScene&) = delete;

    // TRUE when every window was made.
    BOOL IsReady() const { return m_ready; }

    // The site has the keyboard, as after a click on its caption.
    void Activate();
    // A live control of the scene with the id, searched through the manager's bars and the popup
    // bars of their popup controls; null when none.
    CQTKControl* FindById(int nId) const;
    // The manager's bar the bar belongs to: itself, or the bar whose popup control opens it (also
    // once the popup has closed and forgotten that control).
    CQTKCommandBar* ManagerBarOf(CQTKCommandBar* pBar) const;
    // Whether the object is one the scene made and it was deleted.
    BOOL IsGone(const void* pObject) const;
    // A button in watched memory that the scene counts as its own, for an owner that supplies
    // the controls a bar makes.
    CQTKControl* MakeButton();
    // Ends tracking and closes popups of whatever is still alive.
    void Settle();
    // Deletes the manager now, as an application does when its frame goes; its bars go with it.
    // Nothing may use `manager` afterwards.
    void DeleteManager();
    BOOL IsManagerDeleted() const { return m_managerDeleted; }
    // Every object the scene made, with a name for the messages, for the checks after it is gone.
    struct Made
    {
        const void* object;
        const char* name;
    };
    const std::vector<Made>& AllMade() const { return m_made; }

    // First: everything the scene and the bars make (copies, popup bars, lists) is watched.
    deleted_watch::WatchToolkitObjects armed;
    HostOwner owner;
    CommandBarsOptions options;
    // Made with the scene, deleted with it unless DeleteManager came first.
    CQTKCommandBars& manager;

    CQTKMenuBar* menuBar = nullptr;
    CQTKControlPopup* file = nullptr;
    CQTKPopupBar* filePopup = nullptr;
    CQTKControl* open = nullptr;
    CQTKControlPopup* edit = nullptr;
    CQTKPopupBar* editPopup = nullptr;
    CQTKControlGallery* gallery = nullptr;
    CQTKControlSelector* selector = nullptr;

    CQTKToolBar* toolBar = nullptr;
    CQTKControl* alpha = nullptr;
    CQTKControl* beta = nullptr;

    CQTKToolBar* fieldBar = nullptr;
    CQTKControlEdit* field = nullptr;
    CQTKControlComboBox* combo = nullptr;

private:
    template <class T> T* Make(const char* name);
    CQTKToolBar* AddBar(CQTKToolBar* pBar, LPCWSTR lpszTitle, UINT nId);
    CQTKControl* AddButton(CQTKCommandBar* pBar, int nId, LPCWSTR lpszCaption, const char* name);
    CQTKControlPopup* AddPopup(CQTKCommandBar* pBar, int nId, LPCWSTR lpszCaption, CQTKPopupBar*& pPopup,
                               const char* name, const char* popupName);

    std::vector<Made> m_made;
    BOOL m_ready = FALSE;
    BOOL m_managerDeleted = FALSE;
};
} // namespace bar_host
