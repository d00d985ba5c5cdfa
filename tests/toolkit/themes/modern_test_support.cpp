/*
 * Gives the themed-look tests their shared fixtures. Key colours come from the generated table,
 * with a test failure when a key is missing. A style INI is loaded into the global resource images
 * for one scope and cleared afterwards. A command-bars object is wired to a local frame hook.
 * FrameThemeStage registers a recording double as the creator for nine frame-theme class names, so
 * any look built while it lives gets a FrameThemeDouble, and the library's own creators are
 * restored when it ends.
 */
#include "modern_test_support.h"

#include <gtest/gtest.h>

#include "toolkit/images/resource_images.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/tabs_frames/frame_theme_creators.h"
#include "toolkit/themes/frame_ribbon_factory.h"

#include "modern_fixture_tables.inc"

// Linear search over the generated table, matching section and key exactly with lstrcmpW; the
// first match wins, so a later duplicate entry is never returned.
COLORREF ModernKeyColor(LPCWSTR section, LPCWSTR key)
{
    for (const ModernFixtureKey& k : kModernKeys)
        if (::lstrcmpW(k.section, section) == 0 && ::lstrcmpW(k.key, key) == 0)
            return k.colour;
    // A miss is a non-fatal failure, so the test goes on; CLR_INVALID then makes any pixel
    // comparison built on it fail as well.
    ADD_FAILURE() << "no generated key " << AfxW2A(section).GetString() << "/" << AfxW2A(key).GetString();
    return CLR_INVALID;
}

ModernStyle::ModernStyle(LPCWSTR ini)
{
    EnsureToolkitServices();
    // The style is looked up in the test executable's own module; if loading fails, the INI name
    // is reported but the scope object still exists.
    EXPECT_TRUE(ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), ini, FALSE))
        << AfxW2A(ini).GetString();
}

ModernStyle::~ModernStyle()
{
    // A null INI leaves no style loaded, so the next test starts clean.
    ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
}

ActivationStage::ActivationStage()
{
    EnsureToolkitServices();
    // The stage owns bars, and FrameHook points into this object's m_hook, so bars must not be
    // used after the stage is gone.
    bars = new CQTKCommandBars();
    bars->FrameHook = &m_hook;
}

ActivationStage::~ActivationStage()
{
    // The hook is detached before the delete so bars no longer refers to m_hook while it is
    // destroyed.
    bars->FrameHook = nullptr;
    delete bars;
}

void FrameThemeDouble::LoadFrameParts(ZipArchiveHandle* archive, CQTKMarkupContext* /*context*/)
{
    // Set before any lookup, so it is true even when neither entry is found; false therefore means
    // this method was never called.
    partsLoaded = true;
    for (LPCWSTR name : {L"FrameCaption.xml", L"FrameBorder.xml"}) {
        int index = -1;
        ZipEntry entry = {};
        // An entry counts only on a zero result with a non-negative index; finding both gives
        // "FrameCaption.xml;FrameBorder.xml;".
        if (FindZipItem(archive, name, true, &index, &entry) == 0 && index >= 0) {
            partsRead += name;
            partsRead += L";";
        }
    }
}

FrameThemeDouble* FrameThemeStage::last = nullptr;

namespace
{
CQTKFramePaintManager* MakeDouble(CQTKPaintManager* pm)
{
    // Each call replaces last without deleting the previous double; the returned manager goes to
    // whoever called the creator.
    FrameThemeStage::last = new FrameThemeDouble(pm);
    return FrameThemeStage::last;
}

const char* const kFrameClasses[] = {
    "CQTKFrameThemeOffice2013",           "CQTKFrameThemeNativeWindows10",      "CQTKFrameThemeNativeWindows11",
    "CQTKFrameThemeVisualStudio2012Dark", "CQTKFrameThemeVisualStudio2012Light", "CQTKFrameThemeVisualStudio2015",
    "CQTKFrameThemeVisualStudio2017",     "CQTKFrameThemeVisualStudio2019",     "CQTKFrameThemeVisualStudio2022",
};
}  // namespace

FrameThemeStage::FrameThemeStage()
{
    // Starts null, so a test can tell whether a look actually built a frame theme in this scope.
    last = nullptr;
    for (const char* name : kFrameClasses)
        EXPECT_TRUE(QTKRegisterFramePaintManagerCreator(name, &MakeDouble)) << name;
}

FrameThemeStage::~FrameThemeStage()
{
    // The frame library's own creators come back, so that no later test depends on the order.
    QTKRegisterFrameThemeCreators();
    // Cleared because the double it pointed at belongs to a paint manager the test may already
    // have released.
    last = nullptr;
}
