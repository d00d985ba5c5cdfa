// Markup images through the context's image cache on both back ends: which source goes to which
// loader and the sizes they report, the colour key, GIF animation on thread timers, and the
// refusal of share and device paths. Pictures come from the fixtures written at build time with
// exact pixels; everything is drawn into 32-bit DIB sections.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Green = RGB(0, 255, 0);
const COLORREF DarkGreen = RGB(0, 128, 0);

std::wstring FixtureFolder()
{
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + L"fixtures\\";
}

class RecordingSite : public IQTKMarkupDeviceDependentImageSite
{
public:
    explicit RecordingSite(CQTKMarkupContext* context) : m_pContext(context) {}
    CQTKMarkupContext* GetMarkupContext() override { return m_pContext; }
    void OnImageChanged() override
    {
        ++m_nChanges;
        m_changeTimes.push_back(::GetTickCount());
    }

    CQTKMarkupContext* m_pContext;
    int m_nChanges = 0;
    std::vector<DWORD> m_changeTimes;
};

class MarkupImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pContext = NewTestContext();
        m_site.m_pContext = m_pContext;
    }
    void TearDown() override
    {
        m_pContext->ClearImageCache();
        m_pContext->Release();
    }

    // An image for the back end through the cache, with one reference for the caller, or null.
    CQTKMarkupDeviceDependentImage* Load(BOOL gdiPlus, const std::wstring& source, int width, int height,
                                         IQTKMarkupDeviceDependentImageSite* site = nullptr)
    {
        m_pContext->SetGdiPlusEnabled(gdiPlus);
        DibCanvas canvas(1, 1);
        CQTKMarkupDrawingContext dc(m_pContext, canvas.dc(), nullptr);
        return m_pContext->LoadCachedImage(source.c_str(), width, height, dc.GetDeviceContext(),
                                           site ? site : &m_site);
    }

    // The image drawn over a white canvas into (0, 0, width, height) with the back end it was made for.
    static void Draw(CQTKMarkupDeviceDependentImage* image, DibCanvas& canvas, int width, int height)
    {
        CQTKMarkupContext* context = image->GetSite()->GetMarkupContext();
        context->SetGdiPlusEnabled(image->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusImage)));
        CQTKMarkupDrawingContext dc(context, canvas.dc(), nullptr);
        dc.SetSmoothingMode(1);   // nearest pixels: no blending between the halves
        dc.DrawImage(image, RECT{0, 0, width, height});
    }

    CQTKMarkupContext* m_pContext = nullptr;
    RecordingSite m_site{nullptr};
};

// Pumps this thread's messages until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(Condition done, DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > milliseconds)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}
}  // namespace

TEST_F(MarkupImages, EachSourceGoesToItsLoaderOnBothBackEnds)
{
    // Command id 12 of the context's image manager: an 8 x 8 dark-green icon.
    CQTKImageManager* manager = new CQTKImageManager();
    {
        BYTE* bits = nullptr;
        HBITMAP bitmap = CQTKImageManager::Create32BitDIBSection(nullptr, 8, 8, &bits);
        for (int i = 0; i < 64; ++i)
            reinterpret_cast<DWORD*>(bits)[i] = 0xFF008000;
        CBitmap strip;
        strip.Attach(bitmap);
        const UINT id = 12;
        ASSERT_TRUE(manager->SetIconsFromBitmap(&strip, &id, 1, 8, 8, QTK_IMAGESTATE_NORMAL, TRUE));
    }
    m_pContext->SetImageManager(manager);
    manager->InternalRelease();

    const std::wstring fx = FixtureFolder();
    enum Kind { None, Raster, Vector, Decoded };
    struct Case
    {
        BOOL gdiPlus;
        std::wstring source;
        Kind kind;
        int width, height;      // reported
        COLORREF left, right;   // drawn into 40 x 20, at (10, 10) and (30, 10)
    };
    const Case cases[] = {
        // An icon file by its extension in any case; GDI+ decodes it itself.
        {FALSE, L"file://" + fx + L"SHAPE.ICO", Raster, 16, 16, Red, Red},
        {TRUE, L"file://" + fx + L"SHAPE.ICO", Decoded, 16, 16, Red, Red},
        // A PNG through the image manager's bitmap loader, and through GDI+.
        {FALSE, L"file://" + fx + L"strip.png", Raster, 32, 16, Red, Blue},
        {TRUE, L"file://" + fx + L"strip.png", Decoded, 32, 16, Red, Blue},
        // Plain paths are GDI+'s only, relative ones taken against the program's folder.
        {TRUE, L"fixtures\\strip.png", Decoded, 32, 16, Red, Blue},
        // Bitmap resource 101; icon resource 103 where no bitmap has that id.
        {FALSE, L"res://#101", Raster, 6, 4, DarkGreen, DarkGreen},
        {TRUE, L"res://#101", Raster, 6, 4, DarkGreen, DarkGreen},
        {FALSE, L"res://#103", Raster, 16, 16, Blue, Blue},
        {TRUE, L"res://#103", Raster, 16, 16, Blue, Blue},
        // "12abc" is command id 12 on GDI, a path that does not exist on GDI+.
        {FALSE, L"12abc", Raster, 8, 8, DarkGreen, DarkGreen},
        {TRUE, L"12abc", None, 0, 0, White, White},
        {TRUE, L"12", Raster, 8, 8, DarkGreen, DarkGreen},
        {FALSE, L"13", None, 0, 0, White, White},
        // An SVG is drawn at the requested size and reports it; the square keeps its aspect, so
        // it covers x 10 and not x 30 (centred or not).
        {FALSE, L"file://" + fx + L"square.svg", Vector, 40, 20, Blue, White},
        {TRUE, fx + L"square.svg", Vector, 40, 20, Blue, White},
        {TRUE, L"file://" + fx + L"missing.png", None, 0, 0, White, White},
        {FALSE, L"res://#999", None, 0, 0, White, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.gdiPlus ? "GDI+ " : "GDI ") << std::string(c.source.begin(), c.source.end()));
        CQTKMarkupDeviceDependentImage* image = Load(c.gdiPlus, c.source, 40, 20);
        if (c.kind == None) {
            EXPECT_EQ(nullptr, image);
            continue;
        }
        ASSERT_NE(nullptr, image);
        EXPECT_TRUE(image->IsKindOf(c.gdiPlus ? RUNTIME_CLASS(CQTKMarkupGdiPlusImage) : RUNTIME_CLASS(CQTKMarkupGdiImage)));
        EXPECT_EQ(c.kind == Decoded, image->GetGdiPlusImage() != nullptr);
        if (c.kind != Decoded) {
            ASSERT_NE(nullptr, image->GetIcon());
            EXPECT_EQ(c.kind == Vector, image->GetIcon()->IsVector());
        }
        EXPECT_EQ(c.width, image->GetWidth());
        EXPECT_EQ(c.height, image->GetHeight());
        DibCanvas canvas(40, 20, White);
        Draw(image, canvas, 40, 20);
        EXPECT_TRUE(ColorNear(c.left, canvas.At(10, 10), 2)) << std::hex << canvas.At(10, 10);
        EXPECT_TRUE(ColorNear(c.right, canvas.At(30, 10), 2)) << std::hex << canvas.At(30, 10);
        image->Release();
    }
}

TEST_F(MarkupImages, ShareAndDevicePathsLoadNothing)
{
    // A device path that names an existing file opens it under Wine as well as on Windows, so
    // these fail only because they are refused.
    const std::wstring fx = FixtureFolder();
    for (BOOL gdiPlus : {FALSE, TRUE}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        CQTKMarkupDeviceDependentImage* plain = Load(gdiPlus, L"file://" + fx + L"strip.png", 0, 0);
        ASSERT_NE(nullptr, plain);
        plain->Release();
        for (const std::wstring& source :
             {L"file://\\\\?\\" + fx + L"strip.png", L"file://\\\\.\\" + fx + L"strip.png",
              L"file:////?/" + fx + L"strip.png", L"file://\\??\\" + fx + L"SHAPE.ICO",
              L"file://\\\\?\\" + fx + L"square.svg", std::wstring(L"file://\\\\server\\share\\strip.png")})
            EXPECT_EQ(nullptr, Load(gdiPlus, source, 10, 10)) << std::string(source.begin(), source.end());
    }
    EXPECT_EQ(nullptr, Load(TRUE, L"\\\\?\\" + fx + L"strip.png", 10, 10));

    struct PathCase
    {
        LPCWSTR path;
        BOOL refused;
    };
    const PathCase paths[] = {
        {L"\\\\server\\share\\a.png", TRUE}, {L"//server/share/a.png", TRUE}, {L"\\/server/a", TRUE},
        {L"\\\\?\\C:\\a.png", TRUE},         {L"\\\\.\\pipe\\x", TRUE},        {L"\\??\\C:\\a.png", TRUE},
        {L"/?\?/UNC/server/a", TRUE},        {L"C:\\a.png", FALSE},            {L"a\\\\b.png", FALSE},
        {L"\\a.png", FALSE},                 {L"?\\a", FALSE},                 {L"", FALSE},
        // Reserved device names, in any folder, case, extension or with a colon or blanks.
        {L"COM1", TRUE},                     {L"NUL", TRUE},                   {L"CON", TRUE},
        {L"LPT1.png", TRUE},                 {L"CONIN$", TRUE},                {L"conout$.txt", TRUE},
        {L"C:\\x\\nul.tar.gz", TRUE},        {L"C:/x/aux", TRUE},              {L"prn:", TRUE},
        {L"COM9 .png", TRUE},                {L"lpt0", TRUE},                  {L"COM\u00b9", TRUE},
        {L"C:\\con\\a.png", TRUE},
        // Names that only begin or end like one are files.
        {L"COM10", FALSE},                   {L"LPT.png", FALSE},              {L"CONSOLE.png", FALSE},
        {L"NULL", FALSE},                    {L"xnul", FALSE},                 {L"C:\\a\\COMA.png", FALSE},
        {L"CONIN", FALSE},                   {L"a.nul", FALSE},
    };
    for (const PathCase& c : paths)
        EXPECT_EQ(c.refused, IsNetworkOrDevicePath(c.path)) << std::string(c.path, c.path + ::wcslen(c.path));
}

TEST_F(MarkupImages, PicturesWithoutAlphaLoseTheMaskColour)
{
    // The context sets no mask colour: pure green is keyed out of the JPEG, not out of the PNG
    // whose pixels carry alpha.
    const std::wstring fx = FixtureFolder();
    CQTKMarkupDeviceDependentImage* jpeg = Load(TRUE, L"file://" + fx + L"green.jpg", 0, 0);
    CQTKMarkupDeviceDependentImage* png = Load(TRUE, L"file://" + fx + L"green_alpha.png", 0, 0);
    ASSERT_NE(nullptr, jpeg);
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(16, jpeg->GetWidth());
    DibCanvas canvas(32, 8, White);
    Draw(jpeg, canvas, 16, 8);
    {
        CQTKMarkupDrawingContext dc(m_pContext, canvas.dc(), nullptr);
        dc.SetSmoothingMode(1);
        dc.DrawImage(png, RECT{16, 0, 32, 8});
    }
    EXPECT_EQ(White, canvas.At(3, 4));
    EXPECT_TRUE(ColorNear(Blue, canvas.At(12, 4), 2)) << std::hex << canvas.At(12, 4);
    EXPECT_EQ(Green, canvas.At(19, 4));
    EXPECT_EQ(Red, canvas.At(28, 4));
    // Another mask colour of the context spares the green.
    CQTKImageManager* manager = new CQTKImageManager();
    manager->SetMaskColor(RGB(1, 2, 3));
    m_pContext->SetImageManager(manager);
    manager->InternalRelease();
    DibCanvas again(16, 8, White);
    Draw(jpeg, again, 16, 8);
    EXPECT_EQ(Green, again.At(3, 4));
    jpeg->Release();
    png->Release();
}

TEST_F(MarkupImages, GifFramesFollowTheirDelaysAndStopOnReload)
{
    // Frame 0 has delay 0 (shown 100 ms), frame 1 delay 50 (500 ms). Timers fire only through
    // the message loop: the pump is bounded and the tolerances wide.
    const std::wstring fx = FixtureFolder();
    CQTKMarkupDeviceDependentImage* loaded = Load(TRUE, L"file://" + fx + L"anim.gif", 0, 0);
    ASSERT_NE(nullptr, loaded);
    CQTKMarkupGdiPlusImage* image = static_cast<CQTKMarkupGdiPlusImage*>(loaded);
    const DWORD start = m_site.m_changeTimes.empty() ? 0 : m_site.m_changeTimes[0];
    EXPECT_EQ(1, m_site.m_nChanges);   // frame 0 selected at load
    EXPECT_EQ(2u, image->GetFrameCount());
    EXPECT_NE(0u, image->GetTimer());
    EXPECT_EQ(1, GetMarkupImageAnimationTimerCount());
    {
        DibCanvas canvas(4, 4, White);
        Draw(image, canvas, 4, 4);
        EXPECT_EQ(Red, canvas.At(1, 1));
    }
    ASSERT_TRUE(PumpUntil([&] { return m_site.m_nChanges >= 2; }, 2000));
    const DWORD first = m_site.m_changeTimes[1] - start;
    {
        DibCanvas canvas(4, 4, White);
        Draw(image, canvas, 4, 4);
        EXPECT_EQ(Blue, canvas.At(1, 1));
    }
    ASSERT_TRUE(PumpUntil([&] { return m_site.m_nChanges >= 3; }, 3000));
    const DWORD second = m_site.m_changeTimes[2] - m_site.m_changeTimes[1];
    EXPECT_GE(first, 80u);
    EXPECT_LE(first, 400u);
    EXPECT_GE(second, 450u);
    EXPECT_LE(second, 1000u);
    {
        DibCanvas canvas(4, 4, White);
        Draw(image, canvas, 4, 4);
        EXPECT_EQ(Red, canvas.At(1, 1));
    }

    // Another source stops the animation: no timer is left and no frame changes any more.
    ASSERT_TRUE(image->Load((L"file://" + fx + L"strip.png").c_str(), 0, 0));
    EXPECT_EQ(0u, image->GetTimer());
    EXPECT_EQ(0, GetMarkupImageAnimationTimerCount());
    const int changes = m_site.m_nChanges;
    PumpUntil([] { return false; }, 250);
    EXPECT_EQ(changes, m_site.m_nChanges);

    // An animation stops with its image.
    ASSERT_TRUE(image->Load((L"file://" + fx + L"anim.gif").c_str(), 0, 0));
    EXPECT_EQ(1, GetMarkupImageAnimationTimerCount());
    image->Release();
    m_pContext->ClearImageCache();
    EXPECT_EQ(0, GetMarkupImageAnimationTimerCount());
}

TEST_F(MarkupImages, ASiteThatFailsToRedrawStopsItsAnimationOnly)
{
    // The frame timer calls the site from the message loop: what the site throws must not leave
    // the timer procedure, and the image keeps its count.
    class ThrowingSite : public RecordingSite
    {
    public:
        using RecordingSite::RecordingSite;
        void OnImageChanged() override
        {
            RecordingSite::OnImageChanged();
            if (m_nChanges >= 2)
                throw std::runtime_error("redraw failed");
        }
    };
    ThrowingSite site(m_pContext);
    CQTKMarkupDeviceDependentImage* loaded = Load(TRUE, L"file://" + FixtureFolder() + L"anim.gif", 0, 0, &site);
    ASSERT_NE(nullptr, loaded);
    CQTKMarkupGdiPlusImage* image = static_cast<CQTKMarkupGdiPlusImage*>(loaded);
    const int references = image->GetRefCount();
    ASSERT_TRUE(PumpUntil([&] { return site.m_nChanges >= 2; }, 2000));
    EXPECT_EQ(references, image->GetRefCount());
    EXPECT_EQ(0u, image->GetTimer());
    EXPECT_EQ(0, GetMarkupImageAnimationTimerCount());
    image->Release();
}

TEST_F(MarkupImages, AnimationTimersBelongToTheirThread)
{
    // Thread timers fire only in the thread that set them: each thread keeps its own map, and an
    // animation on a worker is neither seen nor stopped by this thread.
    struct Worker
    {
        HANDLE loaded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        int timersThere = -1, changesThere = 0, timersAfter = -1;
        static DWORD WINAPI Run(void* p)
        {
            Worker* w = static_cast<Worker*>(p);
            CQTKMarkupContext* context = NewTestContext();
            RecordingSite site(context);
            DibCanvas canvas(1, 1);
            CQTKMarkupDeviceDependentImage* image = nullptr;
            {
                CQTKMarkupDrawingContext dc(context, canvas.dc(), nullptr);
                image = context->LoadCachedImage((L"file://" + FixtureFolder() + L"anim.gif").c_str(), 0, 0,
                                                 dc.GetDeviceContext(), &site);
            }
            w->timersThere = GetMarkupImageAnimationTimerCount();
            ::SetEvent(w->loaded);
            PumpUntil([&] { return site.m_nChanges >= 2; }, 2000);
            w->changesThere = site.m_nChanges;
            ::WaitForSingleObject(w->release, 5000);
            if (image)
                image->Release();
            context->ClearImageCache();
            w->timersAfter = GetMarkupImageAnimationTimerCount();
            context->Release();
            return 0;
        }
    } worker;
    HANDLE thread = ::CreateThread(nullptr, 0, &Worker::Run, &worker, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker.loaded, 5000));
    EXPECT_EQ(1, worker.timersThere);
    EXPECT_EQ(0, GetMarkupImageAnimationTimerCount());
    ::SetEvent(worker.release);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 10000));
    EXPECT_GE(worker.changesThere, 2);
    EXPECT_EQ(0, worker.timersAfter);
    ::CloseHandle(thread);
    ::CloseHandle(worker.loaded);
    ::CloseHandle(worker.release);
}

namespace
{
// A picture element for markup image files: loads its Source through the context's cache when
// drawn, as the Image element does, and counts its renders.
class TestPicture : public CQTKMarkupFrameworkElement, public IQTKMarkupDeviceDependentImageSite
{
    DECLARE_MARKUP_CLASS(TestPicture)
public:
    ~TestPicture() override
    {
        if (m_pImage)
            m_pImage->Release();
    }
    static void RegisterProperties()
    {
        m_pSourceProperty =
            CQTKMarkupDependencyProperty::RegisterProperty(L"Source", CQTKMarkupString::GetClassType(), GetClassType());
    }
    CQTKMarkupContext* GetMarkupContext() override { return CQTKMarkupObject::GetMarkupContext(); }
    void OnImageChanged() override {}
    SIZE MeasureOverride(CQTKMarkupDrawingContext*, int, int) override { return SIZE{20, 20}; }
    void OnRender(CQTKMarkupDrawingContext* dc) override
    {
        ++s_renders;
        CQTKMarkupString* source = MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pSourceProperty));
        CQTKMarkupContext* context = GetMarkupContext();
        if (!m_pImage && source && context)
            m_pImage = context->LoadCachedImage(source->GetText(), 20, 20, dc->GetDeviceContext(), this);
        if (m_pImage)
            dc->DrawImage(m_pImage, RECT{0, 0, 20, 20});
    }

    CQTKMarkupDeviceDependentImage* m_pImage = nullptr;
    static int s_renders;
    static CQTKMarkupDependencyProperty* m_pSourceProperty;
};

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(TestPicture, CQTKMarkupFrameworkElement, L"TestPicture")
int TestPicture::s_renders = 0;
CQTKMarkupDependencyProperty* TestPicture::m_pSourceProperty = nullptr;
}  // namespace

TEST_F(MarkupImages, AMarkupImageThatShowsItselfEnds)
{
    TestPicture::RegisterTypeOnce();
    // Written at run time: the file names itself by its absolute path.
    WCHAR folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"self_naming_markup_image.xaml";
    const std::wstring text = L"<TestPicture Source=\"file://" + path + L"\"/>";
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const std::string bytes(text.begin(), text.end());
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);

    for (BOOL gdiPlus : {TRUE, FALSE}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        TestPicture::s_renders = 0;
        CQTKMarkupDeviceDependentImage* image = Load(gdiPlus, L"file://" + path, 20, 20);
        ASSERT_NE(nullptr, image);
        ASSERT_NE(nullptr, image->GetIcon());
        EXPECT_TRUE(image->GetIcon()->IsVector());
        DibCanvas canvas(20, 20, White);
        Draw(image, canvas, 20, 20);
        // Each level draws the file once more, in a context one level deeper, up to the limit.
        EXPECT_EQ(QTK_MARKUP_IMAGE_MAX_NESTING, TestPicture::s_renders);
        image->Release();
        m_pContext->ClearImageCache();
    }
    ::DeleteFileW(path.c_str());
}

TEST_F(MarkupImages, TwoMarkupImagesThatShowEachOtherEnd)
{
    TestPicture::RegisterTypeOnce();
    WCHAR folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring paths[2] = {std::wstring(folder) + L"markup_image_a.xaml",
                                   std::wstring(folder) + L"markup_image_b.xaml"};
    for (int i = 0; i < 2; ++i) {
        const std::wstring text = L"<TestPicture Source=\"file://" + paths[1 - i] + L"\"/>";
        HANDLE file = ::CreateFileW(paths[i].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        const std::string bytes(text.begin(), text.end());
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    TestPicture::s_renders = 0;
    CQTKMarkupDeviceDependentImage* image = Load(TRUE, L"file://" + paths[0], 20, 20);
    ASSERT_NE(nullptr, image);
    DibCanvas canvas(20, 20, White);
    Draw(image, canvas, 20, 20);
    // a shows b shows a ...: one render per level, as for a file that names itself.
    EXPECT_EQ(QTK_MARKUP_IMAGE_MAX_NESTING, TestPicture::s_renders);
    image->Release();
    m_pContext->ClearImageCache();
    for (const std::wstring& path : paths)
        ::DeleteFileW(path.c_str());
}
