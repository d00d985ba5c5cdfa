// Window messages and clipboard formats the toolkit registers by name when the program loads,
// the run-time class records of its archivable classes, and the load-time per-thread state.
#pragma once

#include <windows.h>

#include "platform/object.h"

class CQTKPerThreadObject;

// Registered window messages (the system gives every unit registering a name the same number).
extern const UINT QTK_WM_NOTIFICATIONSINK_MT_ONEVENT;   // "QTKNotificationSinkMTOnEvent"
extern const UINT QTK_WM_SKINFRAMEWORK_QUERYSTATE;      // "WM_SKINFRAMEWORK_QUERYSTATE"
extern const UINT QTK_WM_SKINFRAMEWORK_SKINCHANGED;     // "WM_SKINFRAMEWORK_SKINCHANGED"
extern const UINT QTK_WM_SKINFRAMEWORK_UPDATESTATE;     // "WM_SKINFRAMEWORK_UPDATESTATE"
extern const UINT QTK_WM_HOOKMANAGER_SINKREMOVED;       // "WM_HOOKMANAGER_SINKREMOVED"
extern const UINT QTK_WM_COMMANDBARS_REDRAW;            // "CQTKCommandBars::m_nRedrawMsg"
extern const UINT QTK_WM_UPDATE_MDI_CHILD_THEME;        // "QTK_WM_UPDATE_MDI_CHILD_THEME"
extern const UINT QTK_WM_GETFRAMEHOOK;                  // "WM_GETFRAMEHOOK"

// Registered clipboard formats, kept as 16-bit values.
extern const CLIPFORMAT QTK_CF_ALPHA_BITMAP_IMAGE;      // "Alpha Bitmap Image"
extern const CLIPFORMAT QTK_CF_TOOLBAR_IMAGE;           // "Brisko ToolBar Image"

// The skin framework's per-thread holder set up at load: one zeroed integer per thread.
CQTKPerThreadObject& SkinFrameworkThreadState();

// Schema of the toolkit's archivable classes: 45 with the versionable flag.
const UINT QTK_SERIAL_SCHEMA = 0x8000002D;

// The names of the command-bar and ribbon classes whose run-time class records the toolkit
// links at load, in link order (51 names).
const char* const* QTKArchivableClassNames(int* count);

// Run-time class record with an explicit schema, linked into the class library's list at load
// so that the class can be created by name and read back from archives.
#define QTK_IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                         \
    CObject* class_name::CreateObject() { return new class_name; }                                       \
    CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }                 \
    CRuntimeClass class_name::class##class_name = {#class_name,                                          \
                                                   (int)sizeof(class_name),                              \
                                                   (UINT)(schema),                                       \
                                                   &class_name::CreateObject,                            \
                                                   &base_class_name::GetThisClass,                       \
                                                   nullptr};                                             \
    static CClassRegistration qtk_classRegistration_##class_name(&class_name::class##class_name);        \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }
