/*
 * Registers the hook base's runtime class information for dynamic type checks.
 */
#include "toolkit/skin/skin_api_hook.h"

IMPLEMENT_DYNAMIC(CQTKSkinManagerApiHookBase, CObject)
