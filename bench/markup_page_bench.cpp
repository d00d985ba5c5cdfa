// A complex markup page (a grid of a few hundred rounded cells, wrapping text blocks with mixed
// runs, shapes and, on GDI+, transforms) laid out and rendered into a 1024 x 768 DIB on each back
// end, against the same device-context calls replayed straight on the same back end. The calls
// are recorded once from the engine's own render through a wrapper over the back end. Not a test:
// run it by hand under Wine (tools/bench.sh).
// Targets: a repeated render (layout cached) at most 1.5x the replay; the first measure, arrange
// and render together at most 3x the replay. Also printed: the recorded calls by kind, the pixels in
// which the replay's picture differs from the engine's (0 when the recording is whole), and the
// first render's calls and phases, to show where its time goes.
// Usage: bench_markup_page [rounds (default 9)] [folder that receives both pictures as .bmp]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/transformation_matrix.h"

namespace
{
// Every picture is 1024 x 768. The DIBs, the full-page rectangle and the saved files all use these
// two values.
const int kWidth = 1024;
const int kHeight = 768;

// Milliseconds read from the steady clock, meaningful only as differences.
double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes its argument by value, so the caller's order is kept. An odd count gives the middle value
// and an even count the mean of the two middle values; for example, {4, 1, 3, 2} sorts to 1 2 3 4
// and gives 2.5. The vector must hold at least one value, and every caller fills it with rounds
// values, at least one.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---------------------------------------------------------------------------------------------
// The page

std::wstring Page()
{
    // Four fills and four strokes, always picked with the same index, so each border pairs with
    // its own background.
    static const wchar_t* const kFills[] = {L"#FFF4E0", L"#E0F0FF", L"#E8FFE8", L"#FFE8F0"};
    static const wchar_t* const kStrokes[] = {L"#C08040", L"#4070C0", L"#40A040", L"#C04080"};
    // 16 columns by 20 rows makes 320 cells.
    const int columns = 16, rows = 20;
    // The outer grid has an Auto header row over a star row, and two star columns in the ratio
    // 3:2, which gives the left side three fifths of the width.
    std::wstring page =
        L"<Grid Background='White'>"
        L"<Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition Height='*'/></Grid.RowDefinitions>"
        L"<Grid.ColumnDefinitions><ColumnDefinition Width='3*'/><ColumnDefinition Width='2*'/></Grid.ColumnDefinitions>";

    // Header: a strip of shapes, a few of them transformed.
    page += L"<StackPanel Grid.ColumnSpan='2' Orientation='Horizontal' Margin='4'>"
            L"<Ellipse Width='60' Height='40' Fill='#FFC000' Stroke='#806000' StrokeThickness='2' Margin='4'/>"
            L"<Rectangle Width='80' Height='40' RadiusX='10' RadiusY='10' Fill='#80C0FF' Stroke='Navy' "
            L"StrokeThickness='2' Margin='4'/>"
            L"<Polygon Points='0,40 30,0 60,40' Fill='#A0E080' Stroke='DarkGreen' StrokeThickness='2' Margin='4'/>"
            L"<Polyline Points='0,20 15,0 30,40 45,0 60,20' Stroke='Purple' StrokeThickness='3' Margin='4'/>"
            L"<Path Data='M 0,20 C 20,-10 40,50 60,20 L 60,40 L 0,40 Z' Fill='#FFB0B0' Stroke='Maroon' "
            L"StrokeThickness='1' Margin='4'/>"
            L"<Line X1='0' Y1='0' X2='50' Y2='40' Stroke='Black' StrokeThickness='3' "
            L"StrokeDashArray='2 1' Margin='4'/>"
            L"<Rectangle Width='50' Height='30' Fill='Orange' Margin='12,4,12,4' RenderTransformOrigin='0.5,0.5'>"
            L"<Rectangle.RenderTransform><RotateTransform Angle='30'/></Rectangle.RenderTransform></Rectangle>"
            L"<Ellipse Width='50' Height='30' Fill='Teal' Margin='4' RenderTransformOrigin='0.5,0.5'>"
            L"<Ellipse.RenderTransform><ScaleTransform ScaleX='1.2' ScaleY='0.8'/></Ellipse.RenderTransform></Ellipse>"
            L"<Border Width='90' Height='36' CornerRadius='6' Background='#D0D0FF' BorderBrush='Blue' "
            L"BorderThickness='1' Margin='8,4,8,4'>"
            L"<Border.RenderTransform><SkewTransform AngleX='15'/></Border.RenderTransform>"
            L"<TextBlock Text='Skewed' Margin='6'/></Border>"
            L"<TextBlock FontSize='22' Margin='8,4,8,4' RenderTransformOrigin='0.5,0.5'>"
            L"<TextBlock.RenderTransform><RotateTransform Angle='-8'/></TextBlock.RenderTransform>"
            L"Rotated <Bold>title</Bold></TextBlock>"
            L"</StackPanel>";

    // Left: the cell grid, each cell a rounded border with a short text.
    page += L"<Grid Grid.Row='1' Margin='4'><Grid.ColumnDefinitions>";
    // Columns 0, 4, 8 and 12 size to their content; the other twelve share the width that is left.
    for (int c = 0; c < columns; ++c)
        page += c % 4 == 0 ? L"<ColumnDefinition Width='Auto'/>" : L"<ColumnDefinition Width='*'/>";
    page += L"</Grid.ColumnDefinitions><Grid.RowDefinitions>";
    for (int r = 0; r < rows; ++r)
        page += L"<RowDefinition Height='*'/>";
    page += L"</Grid.RowDefinitions>";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // k = (r + c) % 4 is constant along each diagonal; for example, row 2, column 3 gives
            // k = 1.
            const int k = (r + c) % 4;
            // Each cell shows its number r * 16 + c, from 0 to 319; row 2, column 3 shows 35.
            page += L"<Border Grid.Row='" + std::to_wstring(r) + L"' Grid.Column='" + std::to_wstring(c) +
                    L"' Margin='1' CornerRadius='4' BorderThickness='1' Background='" + kFills[k] +
                    L"' BorderBrush='" + kStrokes[k] + L"'><TextBlock Text='" + std::to_wstring(r * columns + c) +
                    L"' HorizontalAlignment='Center' VerticalAlignment='Center'/></Border>";
        }
    }
    page += L"</Grid>";

    // Right: wrapping text blocks with mixed runs in rounded borders, then a canvas of shapes.
    page += L"<StackPanel Grid.Row='1' Grid.Column='1' Margin='4'>";
    // Four paragraphs mixing bold, italic, underline, nested spans and runs with their own size,
    // colour or font.
    static const wchar_t* const kTexts[] = {
        L"The quick <Bold>brown fox</Bold> jumps over the <Italic>lazy dog</Italic> while the "
        L"<Run Foreground='Red' FontSize='16'>red run</Run> keeps a larger size and the line wraps on.",
        L"<Underline>Underlined words</Underline> sit beside <Bold><Italic>bold italic ones</Italic></Bold>, "
        L"and a <Span Foreground='#008000'>green span with <Bold>bold inside</Bold></Span> ends the paragraph.",
        L"Several lines of plain text follow so that the block wraps a few times at this width; "
        L"<Run FontFamily='Courier New'>monospace()</Run> and <Run FontSize='9'>small print</Run> mix in.",
        L"<Bold>Note:</Bold> the layout is cached after the first pass, so a repaint only walks the "
        L"visual tree and draws <Italic>what it already placed</Italic>.",
    };
    int block = 0;
    // block picks the colours in turn, and only the fourth block (block 3) is justified.
    for (const wchar_t* text : kTexts) {
        page += L"<Border CornerRadius='8' BorderThickness='2' BorderBrush='" + std::wstring(kStrokes[block % 4]) +
                L"' Background='" + kFills[block % 4] + L"' Padding='6' Margin='0,0,0,6'>"
                L"<TextBlock TextWrapping='Wrap'" + (block == 3 ? L" TextAlignment='Justify'" : L"") + L">" +
                text + L"</TextBlock></Border>";
        ++block;
    }
    // A 150-high canvas of shapes placed at fixed positions, the last of them rotated.
    page += L"<Canvas Height='150'>"
            L"<Ellipse Canvas.Left='10' Canvas.Top='10' Width='120' Height='80' Fill='#60A0FF' Stroke='Blue' StrokeThickness='2'/>"
            L"<Rectangle Canvas.Left='90' Canvas.Top='40' Width='140' Height='70' RadiusX='12' RadiusY='12' "
            L"Fill='#FFD080' Stroke='#A06000' StrokeThickness='3'/>"
            L"<Polygon Canvas.Left='250' Canvas.Top='10' Points='0,100 50,0 100,100 0,40 100,40' Fill='#C0FFC0' "
            L"Stroke='Green' StrokeThickness='1'/>"
            L"<Path Canvas.Left='20' Canvas.Top='100' Data='M 0,0 L 40,40 L 80,0 L 120,40 L 160,0 L 200,40' "
            L"Stroke='Red' StrokeThickness='2'/>"
            L"<Rectangle Canvas.Left='300' Canvas.Top='90' Width='60' Height='40' Fill='#8040C0' "
            L"RenderTransformOrigin='0.5,0.5'><Rectangle.RenderTransform>"
            L"<RotateTransform Angle='45'/></Rectangle.RenderTransform></Rectangle>"
            L"</Canvas>";
    // Closes the right-hand stack panel and the outer grid opened at the top.
    page += L"</StackPanel></Grid>";
    return page;
}

// A markup context (GDI+ or GDI) with Arial as its default font, and the page built in it.
struct Scene
{
    // Builds the context and then the page in it. If the build fails, root stays null and error
    // holds the builder's text, which RunBackEnd prints.
    explicit Scene(bool gdiPlus)
    {
        context = CreateMarkupContext(nullptr, FALSE);
        // The flag decides the back end: TRUE is the GDI+ run and FALSE the GDI run, as the
        // reports label them.
        context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        // A negative height asks for a character height of 13 pixels.
        HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        SetMarkupDefaultFont(context, font, COLORREF(-1));
        ::DeleteObject(font);
        // The builder directly rather than ParseMarkupText: a page that fails tells why.
        const std::wstring page = Page();
        CQTKMarkupParser parser;
        // The reader takes the text as a begin and an end pointer, so the text needs no
        // terminator.
        parser.LoadText(page.c_str(), page.c_str() + page.size());
        CQTKMarkupBuilder builder(context);
        CQTKMarkupObject* built = builder.Build(&parser);
        // The error text is kept whether or not the build succeeded.
        error = builder.GetErrorText().GetString();
        // A built object that is not a UI element is released at once, leaving root null.
        root = MarkupTypeCast<CQTKMarkupUIElement>(built);
        if (!root && built)
            built->Release();
    }
    // The element is released before the context it was built in.
    ~Scene()
    {
        ReleaseMarkupElement(root);
        ReleaseMarkupContext(context, TRUE);
    }
    // Copying is deleted because a Scene owns its context and root, and two copies would release
    // them twice.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
    std::wstring error;
};

// A 32-bit top-down DIB section selected into a memory DC.
struct Dib
{
    // Creates the DIB against a memory DC and selects it. bits points at its kWidth * kHeight
    // DWORD pixels.
    Dib()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kWidth;
        // The negative height makes a top-down DIB: row 0 is the top, and bits[y * kWidth + x] is
        // pixel (x, y).
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // old is the DC's original bitmap, restored by the destructor before the DIB is deleted.
        old = ::SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    // Sets every byte to zero, giving black with zero alpha. GdiFlush runs first so that pending
    // GDI drawing cannot land after the memset.
    void Clear()
    {
        ::GdiFlush();
        std::memset(bits, 0, sizeof(DWORD) * kWidth * kHeight);
    }
    // Pixels whose colour (alpha dropped) differs from other's.
    int Differences(const Dib& other) const
    {
        ::GdiFlush();
        // Both DIBs were flushed just before, so the count covers finished pictures; 0 means the
        // colours match everywhere.
        int count = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            count += (bits[i] & 0xFFFFFF) != (other.bits[i] & 0xFFFFFF);
        return count;
    }
    // Writes the picture as a 32-bit top-down .bmp. If the file cannot be opened it returns
    // without a message, and the results of the writes are not checked.
    void Save(const std::wstring& path) const
    {
        ::GdiFlush();
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = kWidth;
        ih.biHeight = -kHeight;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        // At 4 bytes per pixel, 1024 * 768 * 4 = 3,145,728 bytes.
        const DWORD size = sizeof(DWORD) * kWidth * kHeight;
        fh.bfType = 0x4D42;
        // The pixels follow the 14-byte file header and the 40-byte info header, so they start at
        // byte 54 and the file is 3,145,782 bytes long.
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + size;
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written;
        ::WriteFile(file, &fh, sizeof(fh), &written, nullptr);
        ::WriteFile(file, &ih, sizeof(ih), &written, nullptr);
        ::WriteFile(file, bits, size, &written, nullptr);
        ::CloseHandle(file);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Recording and replay of device-context calls

// What a replay keeps between calls: the clip handles and DCs the back end answered, by the
// number of the recorded call that asked for them.
struct ReplayState
{
    // The back end the replay draws on.
    CQTKMarkupDeviceContext* dc = nullptr;
    // clips[id] holds what the replay's own SaveClip returned for recorded SaveClip number id, so
    // a RestoreClip hands back the replay's handle rather than the engine's. dcs does the same for
    // GetDC.
    std::vector<HANDLE> clips;
    std::vector<HDC> dcs;
};

// The recorded calls, with private copies of everything they point to.
struct Recording
{
    // The calls and the copies they hold are dropped first; then the font copies made by the
    // recorder are deleted.
    ~Recording()
    {
        calls.clear();
        for (HFONT font : fonts)
            ::DeleteObject(font);
    }
    // Each replay starts from a fresh state, sized to the recorded SaveClip and GetDC counts, and
    // runs the calls in the order they were recorded.
    void Replay(CQTKMarkupDeviceContext* dc) const
    {
        ReplayState state;
        state.dc = dc;
        state.clips.resize(static_cast<size_t>(clipCount));
        state.dcs.resize(static_cast<size_t>(dcCount));
        for (const std::function<void(ReplayState&)>& call : calls)
            call(state);
    }

    // One entry per recorded call, each holding its arguments by value or through shared pointers.
    std::vector<std::function<void(ReplayState&)>> calls;
    // The number of records per call name. Because this is a std::map, Counts lists the names
    // alphabetically.
    std::map<std::string, int> counts;
    // The font copies the recording owns.
    std::vector<HFONT> fonts;
    // The numbers of SaveClip and GetDC calls seen so far, which also serve as the next id for
    // each.
    int clipCount = 0;
    int dcCount = 0;
    // Calls forwarded to the back end but left out of the recording. A nonzero value means the
    // replay is not the whole render.
    int unrecorded = 0;
};

// A heap copy made by QTKMarkupPaint's copy constructor and owned by the record. A null paint
// stays null.
std::shared_ptr<QTKMarkupPaint> CopyPaint(const QTKMarkupPaint* paint)
{
    return paint ? std::make_shared<QTKMarkupPaint>(*paint) : nullptr;
}

// A stroke record with its paint and dash array copied.
struct StrokeCopy
{
    // Copies the stroke, then points its brush and dash array at this object's own copies, so the
    // record does not point into the engine's memory. Because stroke points into the object
    // itself, a StrokeCopy must stay where it was built; CopyStroke keeps each one on the heap
    // behind a shared pointer.
    explicit StrokeCopy(const QTKMarkupStroke& s) : stroke(s)
    {
        if (s.brush) {
            paint = *s.brush;
            stroke.brush = &paint;
        }
        if (s.dashArray) {
            dashes = *s.dashArray;
            stroke.dashArray = &dashes;
        }
    }
    QTKMarkupStroke stroke;
    QTKMarkupPaint paint;
    std::vector<double> dashes;
};

std::shared_ptr<StrokeCopy> CopyStroke(const QTKMarkupStroke* stroke)
{
    return stroke ? std::make_shared<StrokeCopy>(*stroke) : nullptr;
}

// The stroke to replay, or null when the recorded call had none.
const QTKMarkupStroke* StrokeOf(const std::shared_ptr<StrokeCopy>& copy)
{
    return copy ? &copy->stroke : nullptr;
}

// Forwards every call to the real back end and records it with copies of its arguments.
class RecordingDeviceContext : public CQTKMarkupDeviceContext
{
public:
    // The base is built on the inner back end's target and attribute DCs and takes its opacity.
    // m_opacity is the last opacity recorded, so the first call records no SetOpacity unless the
    // element walk has changed the opacity in the meantime.
    RecordingDeviceContext(CQTKMarkupDeviceContext* inner, Recording* recording)
        : CQTKMarkupDeviceContext(inner->GetTargetDC(), inner->GetAttributeDC()), m_inner(inner), m_rec(recording)
    {
        SetOpacity(inner->GetOpacity());
        m_opacity = GetOpacity();
    }
    // The wrapper owns the inner back end and deletes it here.
    ~RecordingDeviceContext() override { delete m_inner; }

    CQTKMarkupTransformationMatrix* GetTransform() override
    {
        // In the replay the query is repeated and the matrix it returns is deleted. During
        // recording the inner back end's matrix goes back to the caller.
        Add("GetTransform", [](ReplayState& s) { delete s.dc->GetTransform(); });
        return m_inner->GetTransform();
    }
    void SetTransform(const CQTKMarkupTransformationMatrix* matrix) override
    {
        // The matrix is cloned so the record stays valid after the engine's matrix is gone; the
        // shared pointer deletes the clone.
        std::shared_ptr<CQTKMarkupTransformationMatrix> copy(matrix ? matrix->Clone() : nullptr);
        Add("SetTransform", [copy](ReplayState& s) { s.dc->SetTransform(copy.get()); });
        m_inner->SetTransform(matrix);
    }
    void OffsetOrigin(POINT offset) override
    {
        Add("OffsetOrigin", [offset](ReplayState& s) { s.dc->OffsetOrigin(offset); });
        m_inner->OffsetOrigin(offset);
    }
    int SetSmoothingMode(int mode, BOOL textSmoothing) override
    {
        Add("SetSmoothingMode", [mode, textSmoothing](ReplayState& s) { s.dc->SetSmoothingMode(mode, textSmoothing); });
        return m_inner->SetSmoothingMode(mode, textSmoothing);
    }
    // Not recorded: the call is counted in unrecorded and passed straight to the inner back end.
    CQTKMarkupDedicatedDC* CreateDedicatedDC(const RECT& rect) override
    {
        ++m_rec->unrecorded;
        return m_inner->CreateDedicatedDC(rect);
    }
    void DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill) override
    {
        auto s1 = CopyStroke(stroke);
        auto f = CopyPaint(fill);
        // The rectangle is captured by value, and the stroke and fill copies through shared
        // pointers.
        Add("DrawEllipse", [rect, s1, f](ReplayState& s) { s.dc->DrawEllipse(rect, StrokeOf(s1), f.get()); });
        m_inner->DrawEllipse(rect, stroke, fill);
    }
    void DrawFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness& thickness) override
    {
        auto b = CopyPaint(brush);
        Add("DrawFrame", [rect, b, thickness](ReplayState& s) { s.dc->DrawFrame(rect, b.get(), thickness); });
        m_inner->DrawFrame(rect, brush, thickness);
    }
    void FillRectangle(const RECT& rect, const QTKMarkupPaint* brush) override
    {
        auto b = CopyPaint(brush);
        Add("FillRectangle", [rect, b](ReplayState& s) { s.dc->FillRectangle(rect, b.get()); });
        m_inner->FillRectangle(rect, brush);
    }
    void DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke) override
    {
        auto s1 = CopyStroke(stroke);
        Add("DrawLine", [x1, y1, x2, y2, s1](ReplayState& s) { s.dc->DrawLine(x1, y1, x2, y2, StrokeOf(s1)); });
        m_inner->DrawLine(x1, y1, x2, y2, stroke);
    }
    void DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke) override
    {
        // The points are copied, and a negative count gives no points. The replay passes the
        // recorded count.
        auto p = std::make_shared<std::vector<MARKUP_POINTF>>(points, points + std::max(count, 0));
        auto s1 = CopyStroke(stroke);
        Add("DrawPolyline", [p, count, s1](ReplayState& s) { s.dc->DrawPolyline(p->data(), count, StrokeOf(s1)); });
        m_inner->DrawPolyline(points, count, stroke);
    }
    void DrawPolyline(const POINT* points, int count, const QTKMarkupStroke* stroke) override
    {
        // The same copy for integer points.
        auto p = std::make_shared<std::vector<POINT>>(points, points + std::max(count, 0));
        auto s1 = CopyStroke(stroke);
        Add("DrawPolyline", [p, count, s1](ReplayState& s) { s.dc->DrawPolyline(p->data(), count, StrokeOf(s1)); });
        m_inner->DrawPolyline(points, count, stroke);
    }
    void DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                     const QTKMarkupPaint* fill) override
    {
        auto p = std::make_shared<std::vector<MARKUP_POINTF>>(points, points + std::max(count, 0));
        auto s1 = CopyStroke(stroke);
        auto f = CopyPaint(fill);
        Add("DrawPolygon",
            [p, count, s1, f](ReplayState& s) { s.dc->DrawPolygon(p->data(), count, StrokeOf(s1), f.get()); });
        m_inner->DrawPolygon(points, count, stroke, fill);
    }
    void DrawPolygon(const POINT* points, int count, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill) override
    {
        auto p = std::make_shared<std::vector<POINT>>(points, points + std::max(count, 0));
        auto s1 = CopyStroke(stroke);
        auto f = CopyPaint(fill);
        Add("DrawPolygon",
            [p, count, s1, f](ReplayState& s) { s.dc->DrawPolygon(p->data(), count, StrokeOf(s1), f.get()); });
        m_inner->DrawPolygon(points, count, stroke, fill);
    }
    void DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill) override
    {
        std::shared_ptr<CQTKMarkupPathData> copy;
        if (path) {
            // The path is rebuilt from its points, types and count, with its stroke pixel offset
            // mode. The shared pointer frees it with Release rather than delete.
            CQTKMarkupPathData* data = new CQTKMarkupPathData(path->GetPoints(), path->GetTypes(), path->GetCount());
            data->SetStrokePixelOffsetMode(path->GetStrokePixelOffsetMode());
            copy.reset(data, [](CQTKMarkupPathData* d) { d->Release(); });
        }
        auto s1 = CopyStroke(stroke);
        auto f = CopyPaint(fill);
        Add("DrawPath", [copy, s1, f](ReplayState& s) { s.dc->DrawPath(copy.get(), StrokeOf(s1), f.get()); });
        m_inner->DrawPath(path, stroke, fill);
    }
    // Passed through with no record, and not counted as unrecorded.
    CQTKMarkupDeviceDependentImage* CreateImage(IQTKMarkupDeviceDependentImageSite* owner) override
    {
        return m_inner->CreateImage(owner);
    }
    // Images are not recorded; each one is counted in unrecorded.
    void DrawImage(const CQTKMarkupImageSource* image, const RECT& rect) override
    {
        ++m_rec->unrecorded;
        m_inner->DrawImage(image, rect);
    }
    void DrawIcon(CQTKImageManagerIcon* icon, const RECT& rect) override
    {
        ++m_rec->unrecorded;
        m_inner->DrawIcon(icon, rect);
    }
    void FillRoundedRectangle(const RECT& rect, const QTKMarkupPaint* brush, const double* radii) override
    {
        auto b = CopyPaint(brush);
        // radii is read as exactly eight doubles.
        auto r = std::make_shared<std::vector<double>>(radii, radii + 8);
        Add("FillRoundedRectangle", [rect, b, r](ReplayState& s) { s.dc->FillRoundedRectangle(rect, b.get(), r->data()); });
        m_inner->FillRoundedRectangle(rect, brush, radii);
    }
    void DrawRoundedFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness& thickness,
                          const double* radii) override
    {
        auto b = CopyPaint(brush);
        auto r = std::make_shared<std::vector<double>>(radii, radii + 8);
        Add("DrawRoundedFrame",
            [rect, b, thickness, r](ReplayState& s) { s.dc->DrawRoundedFrame(rect, b.get(), thickness, r->data()); });
        m_inner->DrawRoundedFrame(rect, brush, thickness, radii);
    }
    void DrawString(LPCWSTR text, int length, const RECT& rect) override
    {
        // The text is copied by its length, so it need not be terminated.
        auto t = std::make_shared<std::wstring>(text, static_cast<size_t>(std::max(length, 0)));
        Add("DrawString", [t, length, rect](ReplayState& s) { s.dc->DrawString(t->c_str(), length, rect); });
        m_inner->DrawString(text, length, rect);
    }
    void MeasureString(LPCWSTR text, int length, float* width, float* height) override
    {
        auto t = std::make_shared<std::wstring>(text, static_cast<size_t>(std::max(length, 0)));
        // The replay repeats the measurement and throws the result away, so it does the same text
        // work the engine did.
        Add("MeasureString", [t, length](ReplayState& s) {
            float w, h;
            s.dc->MeasureString(t->c_str(), length, &w, &h);
        });
        m_inner->MeasureString(text, length, width, height);
    }
    SIZE GetTextExtent(SIZE* size, LPCWSTR text, int length) override
    {
        auto t = std::make_shared<std::wstring>(text, static_cast<size_t>(std::max(length, 0)));
        // The same for the extent query: repeated in the replay, with its answer discarded.
        Add("GetTextExtent", [t, length](ReplayState& s) {
            SIZE extent;
            s.dc->GetTextExtent(&extent, t->c_str(), length);
        });
        return m_inner->GetTextExtent(size, text, length);
    }
    void SetTextBrush(const QTKMarkupPaint* brush) override
    {
        auto b = CopyPaint(brush);
        Add("SetTextBrush", [b](ReplayState& s) { s.dc->SetTextBrush(b.get()); });
        m_inner->SetTextBrush(brush);
    }
    void SetFont(HFONT font) override
    {
        // The copy comes from Copy, which makes only one per engine font.
        HFONT copy = Copy(font);
        Add("SetFont", [copy](ReplayState& s) { s.dc->SetFont(copy); });
        m_inner->SetFont(font);
    }
    BOOL GetFontMetrics(HFONT font, int* ascent, int* descent) override
    {
        HFONT copy = Copy(font);
        // The metrics query is repeated in the replay, with the copied font, and its answer is
        // discarded.
        Add("GetFontMetrics", [copy](ReplayState& s) {
            int a, d;
            s.dc->GetFontMetrics(copy, &a, &d);
        });
        return m_inner->GetFontMetrics(font, ascent, descent);
    }
    void IntersectClipRect(const RECT& rect) override
    {
        Add("IntersectClipRect", [rect](ReplayState& s) { s.dc->IntersectClipRect(rect); });
        m_inner->IntersectClipRect(rect);
    }
    void GetClipBox(RECT* rect) override
    {
        // The clip-box query is also repeated, with its answer discarded.
        Add("GetClipBox", [](ReplayState& s) {
            RECT box;
            s.dc->GetClipBox(&box);
        });
        m_inner->GetClipBox(rect);
    }
    HANDLE SaveClip() override
    {
        // Each SaveClip takes the next id, and its live handle is mapped to that id, so the
        // matching RestoreClip can be recorded against the replay's handle.
        const size_t id = static_cast<size_t>(m_rec->clipCount++);
        Add("SaveClip", [id](ReplayState& s) { s.clips[id] = s.dc->SaveClip(); });
        HANDLE clip = m_inner->SaveClip();
        m_clips[clip] = id;
        return clip;
    }
    void RestoreClip(HANDLE clip) override
    {
        // An unknown handle is forwarded but counted as unrecorded. A known one is erased from the
        // map, so if the back end hands out the same handle value later it maps to its new id.
        auto found = m_clips.find(clip);
        if (found == m_clips.end())
            ++m_rec->unrecorded;
        else {
            const size_t id = found->second;
            m_clips.erase(found);
            Add("RestoreClip", [id](ReplayState& s) { s.dc->RestoreClip(s.clips[id]); });
        }
        m_inner->RestoreClip(clip);
    }
    HDC GetDC() override
    {
        // The same scheme as SaveClip: the next id, with the live DC mapped to it.
        const size_t id = static_cast<size_t>(m_rec->dcCount++);
        Add("GetDC", [id](ReplayState& s) { s.dcs[id] = s.dc->GetDC(); });
        HDC dc = m_inner->GetDC();
        m_dcs[dc] = id;
        return dc;
    }
    void ReleaseDC(HDC dc) override
    {
        // The same lookup and erase as RestoreClip.
        auto found = m_dcs.find(dc);
        if (found == m_dcs.end())
            ++m_rec->unrecorded;
        else {
            const size_t id = found->second;
            m_dcs.erase(found);
            Add("ReleaseDC", [id](ReplayState& s) { s.dc->ReleaseDC(s.dcs[id]); });
        }
        m_inner->ReleaseDC(dc);
    }
    void Flush() override
    {
        // Flush is recorded like any other call.
        Add("Flush", [](ReplayState& s) { s.dc->Flush(); });
        m_inner->Flush();
    }
    void DrawVectorIcon(CQTKImageManagerIcon* icon, const RECT& rect, const CQTKMarkupImageSource* image) override
    {
        // Vector icons are not recorded; each one is counted in unrecorded.
        ++m_rec->unrecorded;
        m_inner->DrawVectorIcon(icon, rect, image);
    }

private:
    // Records the call, preceded by an opacity change when the element walk changed the opacity
    // (a plain member of the device context, not a virtual call) since the last call.
    void Add(const char* name, std::function<void(ReplayState&)> call)
    {
        // The base's opacity is copied into the inner back end before every forwarded call, so the
        // inner back end draws at the walk's opacity. A SetOpacity record is added only when the
        // opacity changes. For example, opacity 1 followed by 0.5 at the next call records
        // SetOpacity(0.5) and then that call, and the SetOpacity count becomes 1.
        const double opacity = GetOpacity();
        m_inner->SetOpacity(opacity);
        if (opacity != m_opacity) {
            m_opacity = opacity;
            m_rec->calls.push_back([opacity](ReplayState& s) { s.dc->SetOpacity(opacity); });
            ++m_rec->counts["SetOpacity"];
        }
        m_rec->calls.push_back(std::move(call));
        ++m_rec->counts[name];
    }
    // A font of its own with the same attributes: the engine's font may go before the replay.
    HFONT Copy(HFONT font)
    {
        // A null font stays null.
        if (!font)
            return nullptr;
        // A font seen before returns its existing copy, so a font used many times is copied once.
        auto found = m_fonts.find(font);
        if (found != m_fonts.end())
            return found->second;
        LOGFONTW lf = {};
        // If GetObjectW does not fill a whole LOGFONTW, no copy is made and the null is cached, so
        // the replay sets a null font.
        HFONT copy = ::GetObjectW(font, sizeof(lf), &lf) == sizeof(lf) ? ::CreateFontIndirectW(&lf) : nullptr;
        if (copy)
            m_rec->fonts.push_back(copy);
        m_fonts[font] = copy;
        return copy;
    }

    CQTKMarkupDeviceContext* m_inner;
    Recording* m_rec;
    double m_opacity;
    // Maps each live clip handle to its record id, only from its SaveClip until its RestoreClip.
    std::map<HANDLE, size_t> m_clips;
    std::map<HDC, size_t> m_dcs;
    // Maps each engine font to its copy, which may be null.
    std::map<HFONT, HFONT> m_fonts;
};

// The engine's render entry point, with the recording wrapper over the back end it chose.
void RecordRender(CQTKMarkupUIElement* root, HDC target, Recording* recording)
{
    // Measures, arranges and renders through the wrapper, so every back-end call of all three
    // phases goes into the recording.
    const RECT all = {0, 0, kWidth, kHeight};
    CQTKMarkupDrawingContext dc(root->GetMarkupContext(), target, nullptr);
    // The wrapper owns the real back end from here on.
    dc.ExchangeDeviceContext(new RecordingDeviceContext(dc.GetDeviceContext(), recording));
    // Measure and arrange go through the same wrapped drawing context as the render.
    root->MeasureDesiredSize(&dc, kWidth, kHeight);
    root->ArrangeInRect(all);
    root->RenderVisualTree(&dc);
}

// The recorded calls on a back end made as the render entry point makes it (same settings).
void ReplayRender(CQTKMarkupContext* context, HDC target, const Recording& recording)
{
    // No layout happens here: the recorded calls go straight onto the drawing context's own back
    // end.
    CQTKMarkupDrawingContext dc(context, target, nullptr);
    recording.Replay(dc.GetDeviceContext());
}

// The three phases of a render entry point's first call on a fresh page, timed apart (ms).
struct Phases
{
    double measure = 0, arrange = 0, render = 0;
};

// Each phase is timed apart. The arrange time runs from the end of measure to the end of arrange,
// with t0 reused as its end mark.
Phases TimedFirstRender(CQTKMarkupUIElement* root, HDC target)
{
    Phases phases;
    const RECT all = {0, 0, kWidth, kHeight};
    CQTKMarkupDrawingContext dc(root->GetMarkupContext(), target, nullptr);
    double t0 = Now();
    root->MeasureDesiredSize(&dc, kWidth, kHeight);
    double t1 = Now();
    phases.measure = t1 - t0;
    root->ArrangeInRect(all);
    t0 = Now();
    phases.arrange = t0 - t1;
    root->RenderVisualTree(&dc);
    phases.render = Now() - t0;
    return phases;
}

// Joins "name count" pairs in map order, separated by commas, and stores their sum in *total. For
// example, DrawLine 2 and Flush 1 give "DrawLine 2, Flush 1" and a total of 3.
std::string Counts(const Recording& recording, size_t* total)
{
    std::string calls;
    *total = 0;
    for (const auto& count : recording.counts) {
        calls += (calls.empty() ? "" : ", ") + count.first + " " + std::to_string(count.second);
        *total += static_cast<size_t>(count.second);
    }
    return calls;
}

// The engine's public entry point over the whole page. This is what gets timed against the replay.
void Render(CQTKMarkupUIElement* root, HDC target)
{
    const RECT all = {0, 0, kWidth, kHeight};
    RenderMarkupElement(root, target, &all);
}

// For one back end, records a repeated render and checks the replay against it. It then times
// first renders, repeated renders and replays over rounds rounds, records and times a first render
// by phase, and prints four lines.
void RunBackEnd(bool gdiPlus, int rounds, const std::wstring& folder)
{
    const char* name = gdiPlus ? "GDI+" : "GDI";
    Dib engine, replay;

    // Record the calls of a repeated render (layout already cached) of one scene.
    Scene scene(gdiPlus);
    if (!scene.root) {
        std::printf("%s: the page did not build: %ls\n", name, scene.error.c_str());
        return;
    }
    // This first render lays the page out, so the recording that follows is of a render with the
    // layout already done.
    Render(scene.root, engine.dc);
    Recording recording;
    // Both pictures start black, so the difference count compares only what each one drew.
    engine.Clear();
    RecordRender(scene.root, engine.dc, &recording);
    replay.Clear();
    ReplayRender(scene.context, replay.dc, recording);
    // Compares the recorded render with its replay, pixel by pixel.
    const int differences = engine.Differences(replay);
    // With a folder given, both pictures are saved there, for example as page_gdiplus.bmp and
    // page_gdiplus_replay.bmp.
    if (!folder.empty()) {
        engine.Save(folder + L"\\page_" + (gdiPlus ? L"gdiplus" : L"gdi") + L".bmp");
        replay.Save(folder + L"\\page_" + (gdiPlus ? L"gdiplus" : L"gdi") + L"_replay.bmp");
    }

    std::vector<double> repeated, replayed, first;
    for (int round = 0; round < rounds; ++round) {
        // The first layout and render of a freshly built page in a fresh context.
        {
            // The scene is built before the clock starts and destroyed after it stops, so only
            // Render is timed.
            Scene fresh(gdiPlus);
            engine.Clear();
            const double t0 = Now();
            Render(fresh.root, engine.dc);
            first.push_back(Now() - t0);
        }
        // Repeated renders against replays, interleaved so that drift hits both alike.
        const int inner = 5;
        // Each round stores the mean of five engine renders and the mean of five replays.
        double engineTime = 0, replayTime = 0;
        for (int i = 0; i < inner; ++i) {
            engine.Clear();
            double t0 = Now();
            Render(scene.root, engine.dc);
            engineTime += Now() - t0;
            replay.Clear();
            t0 = Now();
            ReplayRender(scene.context, replay.dc, recording);
            replayTime += Now() - t0;
        }
        repeated.push_back(engineTime / inner);
        replayed.push_back(replayTime / inner);
    }

    // Where the first render's time goes: its device-context calls, and its phases apart.
    Recording firstCalls;
    std::vector<double> measure, arrange, render;
    {
        Scene fresh(gdiPlus);
        RecordRender(fresh.root, engine.dc, &firstCalls);
    }
    // Each round builds a fresh scene, so every measure is a first one.
    for (int round = 0; round < rounds; ++round) {
        Scene fresh(gdiPlus);
        engine.Clear();
        const Phases phases = TimedFirstRender(fresh.root, engine.dc);
        measure.push_back(phases.measure);
        arrange.push_back(phases.arrange);
        render.push_back(phases.render);
    }

    size_t total = 0, firstTotal = 0;
    const std::string calls = Counts(recording, &total);
    const std::string firstList = Counts(firstCalls, &firstTotal);
    // The median replay is the floor that every ratio below divides by.
    const double base = Median(replayed);
    std::printf("%s page %dx%d: %zu device-context calls (%s)%s; replay differs from the engine's render in %d "
                "pixels\n",
                name, kWidth, kHeight, total, calls.c_str(),
                recording.unrecorded ? " (some calls not recorded)" : "", differences);
    std::printf("%s medians over %d rounds: replay %.2f ms, repeated render %.2f ms, first measure+arrange+render "
                "%.2f ms\n",
                name, rounds, base, Median(repeated), Median(first));
    std::printf("%s first render: %zu device-context calls (%s); phases measure %.2f ms, arrange %.2f ms, "
                "render %.2f ms\n",
                name, firstTotal, firstList.c_str(), Median(measure), Median(arrange), Median(render));
    std::printf("%s repeated render / replay = %.2f (target <= 1.5); first render / replay = %.2f (target <= 3)\n",
                name, Median(repeated) / base, Median(first) / base);
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartApplicationServices(0);
    // An argument below 1, or one that is not a number, gives 1 round; no argument gives 9.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 9;
    // With no second argument, no pictures are saved.
    const std::wstring folder = argc > 2 ? argv[2] : L"";
    // GDI+ runs first, then GDI, each with scenes of its own.
    RunBackEnd(true, rounds, folder);
    RunBackEnd(false, rounds, folder);
    return 0;
}
