// SVG benchmark over the icon corpus (Debian's Tango and Adwaita themes, listed at build time in
// tests/toolkit/images/fixtures/corpus.txt). Reports, in one run:
//   - parsing time, and rasterising time per icon and per megapixel at 16, 32, 48 and 256 px;
//   - baselines: the same outlines, flattened by our own flattener, filled by GDI PolyPolygon
//     (matching fill mode, one solid colour per shape) into a 32-bit DIB section of the same
//     size, and a plain fill of the same area; the ratios to both;
//   - the per-span pixel loop serial, through QTKParallelFor over all cores, and with two workers;
//   - parsing a gradient of 10,000 to 350,000 stops;
//   - drawing again at an unchanged size (CQTKSvgImage::Draw) against AlphaBlend of an identical
//     32-bit DIB through a freshly created memory DC: the cache makes that the whole work, so the
//     ratio must be at most 1.2;
//   - a 60 x 60 window of icons drawn at 4,000 and 6,000 px (CQTKSvgImage::RenderPart, what a
//     huge icon on screen costs) against the same icons whole at 60 px (the floor): time per icon
//     and the growth of the process's peak memory.
//
//   wine build/bench/bench_svg.exe [corpus list] [rounds]
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/worker_pool.h"
#include "toolkit/images/svg_document.h"
#include "toolkit/images/svg_image.h"
#include "toolkit/images/svg_rasterizer.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string DefaultList()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1) + "..\\tests\\toolkit\\images\\fixtures\\corpus.txt";
}

std::vector<std::string> LoadCorpus(const std::string& list)
{
    std::vector<std::string> texts;
    std::ifstream in(list);
    std::string path;
    while (std::getline(in, path))
    {
        std::ifstream f(path, std::ios::binary);
        if (f)
            texts.emplace_back(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
    }
    return texts;
}

SvgDocument* Parse(const std::string& text)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    return SvgParseDocument(copy.data(), "px", 96.0f);
}

float FitScale(const SvgDocument* doc, int size)
{
    const double s = std::min(size / static_cast<double>(doc->height), size / static_cast<double>(doc->width));
    return (s > 0 && s < 1e30) ? static_cast<float>(s) : 0.0f;
}

// Our rasteriser as CQTKSvgImage runs it: clear the buffer, rasterise.
double RasterizeAll(const std::vector<SvgDocument*>& docs, int size, int rounds)
{
    SvgRasterizer* r = SvgCreateRasterizer();
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    const auto t0 = Clock::now();
    for (int round = 0; round < rounds; ++round)
        for (const SvgDocument* doc : docs)
        {
            memset(pixels.data(), 0, pixels.size());
            SvgRasterize(r, doc, 0, 0, FitScale(doc, size), pixels.data(), size, size, size * 4);
        }
    const double t = Seconds(t0, Clock::now());
    SvgDeleteRasterizer(r);
    return t;
}

struct GdiShape
{
    COLORREF color;
    int fillMode;
    std::vector<POINT> points;
    std::vector<INT> counts;
};

// The documents' fill outlines flattened by our flattener at the size, as GDI polygons.
std::vector<std::vector<GdiShape>> Outlines(const std::vector<SvgDocument*>& docs, int size)
{
    std::vector<std::vector<GdiShape>> all;
    SvgRasterizer* r = SvgCreateRasterizer();
    for (const SvgDocument* doc : docs)
    {
        const float scale = FitScale(doc, size);
        std::vector<GdiShape> shapes;
        for (const SvgShape* s = doc->shapes; s; s = s->next)
        {
            if (!(s->flags & SVG_SHAPE_VISIBLE) || s->fill.kind == SVG_PAINT_NONE)
                continue;
            GdiShape g;
            uint32_t c = s->fill.kind == SVG_PAINT_COLOR ? s->fill.color : s->fill.gradient->stops[0].color;
            g.color = RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            g.fillMode = s->fillRule == SVG_FILL_EVENODD ? ALTERNATE : WINDING;
            for (const SvgPath* p = s->paths; p; p = p->next)
            {
                r->pointCount = 0;
                SvgAddPathPoint(r, p->points[0] * scale, p->points[1] * scale, 0);
                for (int i = 0; i + 3 < p->pointCount; i += 3)
                {
                    const float* q = &p->points[i * 2];
                    SvgFlattenCubic(r, q[0] * scale, q[1] * scale, q[2] * scale, q[3] * scale, q[4] * scale,
                                    q[5] * scale, q[6] * scale, q[7] * scale, 0, 0);
                }
                if (r->pointCount < 3)
                    continue;
                for (int i = 0; i < r->pointCount; ++i)
                    g.points.push_back(POINT{static_cast<LONG>(r->points[i].x + 0.5f), static_cast<LONG>(r->points[i].y + 0.5f)});
                g.counts.push_back(r->pointCount);
            }
            if (!g.counts.empty())
                shapes.push_back(std::move(g));
        }
        all.push_back(std::move(shapes));
    }
    SvgDeleteRasterizer(r);
    return all;
}

struct Dib
{
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    void* bits;
    explicit Dib(int size)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = size;
        bmi.bmiHeader.biHeight = -size;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
};

double GdiPolygons(const std::vector<std::vector<GdiShape>>& outlines, int size, int rounds)
{
    Dib dib(size);
    HGDIOBJ pen = ::SelectObject(dib.dc, ::GetStockObject(NULL_PEN));
    const RECT all = {0, 0, size, size};
    const auto t0 = Clock::now();
    for (int round = 0; round < rounds; ++round)
        for (const auto& doc : outlines)
        {
            ::FillRect(dib.dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            for (const GdiShape& s : doc)
            {
                HBRUSH brush = ::CreateSolidBrush(s.color);
                HGDIOBJ oldBrush = ::SelectObject(dib.dc, brush);
                ::SetPolyFillMode(dib.dc, s.fillMode);
                ::PolyPolygon(dib.dc, s.points.data(), s.counts.data(), static_cast<int>(s.counts.size()));
                ::SelectObject(dib.dc, oldBrush);
                ::DeleteObject(brush);
            }
        }
    ::GdiFlush();
    const double t = Seconds(t0, Clock::now());
    ::SelectObject(dib.dc, pen);
    return t;
}

double PlainFill(size_t icons, int size, int rounds)
{
    Dib dib(size);
    const auto t0 = Clock::now();
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < icons; ++i)
            memset(dib.bits, static_cast<int>(i & 0xFF), static_cast<size_t>(size) * size * 4);
    return Seconds(t0, Clock::now());
}

// Redrawing a cached image against the plain AlphaBlend of an identical DIB.
void RedrawTarget(const std::string& text)
{
    const int size = 48, draws = 20000;
    CQTKSvgImage image;
    image.LoadFromText(text.data(), static_cast<int>(text.size()), 0);
    Dib target(size);
    image.Draw(target.dc, 0, 0, size, size, TRUE);
    Dib source(size);
    image.CopyPixels(source.bits, size * size * 4, 0, 0, size, size);
    ::SelectObject(source.dc, source.old);  // the baseline selects it into a fresh DC each time
    PFNQTKALPHABLEND alphaBlend = DrawHelpersInstance()->m_pfnAlphaBlend;
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    double best[2] = {1e9, 1e9};
    for (int trial = 0; trial < 5; ++trial)
    {
        auto t0 = Clock::now();
        for (int i = 0; i < draws; ++i)
            image.Draw(target.dc, 0, 0, size, size, TRUE);
        ::GdiFlush();
        best[0] = std::min(best[0], Seconds(t0, Clock::now()));
        t0 = Clock::now();
        for (int i = 0; i < draws; ++i)
        {
            HDC memory = ::CreateCompatibleDC(target.dc);
            HGDIOBJ old = ::SelectObject(memory, source.bitmap);
            alphaBlend(target.dc, 0, 0, size, size, memory, 0, 0, size, size, blend);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
        ::GdiFlush();
        best[1] = std::min(best[1], Seconds(t0, Clock::now()));
    }
    ::SelectObject(source.dc, source.bitmap);
    printf("redraw at an unchanged size, 48 px: Draw %.2f us, AlphaBlend baseline %.2f us, ratio %.3f (target <= 1.2)\n",
           best[0] * 1e6 / draws, best[1] * 1e6 / draws, best[0] / best[1]);
}

// Parsing one gradient of many stops, written out of order with ties (the stops of a crafted
// icon under the input cap): the time grows with the stop count, not with its square.
void GradientStopParsing()
{
    for (int count : {10000, 100000, 350000})
    {
        std::string text = "<svg width='10' height='10'><linearGradient id='g'>";
        for (int i = 0; i < count; ++i)
            text += "<stop offset='" + std::to_string((i * 7919) % 101) + "%' stop-color='#123456'/>";
        text += "</linearGradient><rect width='10' height='10' fill='url(#g)'/></svg>";
        const auto t0 = Clock::now();
        SvgDocument* doc = Parse(text);
        const double t = Seconds(t0, Clock::now());
        printf("gradient of %6d stops (%.1f MB): parsed in %8.1f ms\n", count, text.size() / 1e6, t * 1e3);
        fflush(stdout);
        SvgDeleteDocument(doc);
    }
}
} // namespace

size_t PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {sizeof(counters)};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakPagefileUsage;
}

// The middle 60 x 60 of each icon fitted to size, against the whole icon at 60 px: a huge icon
// must cost what its window costs, not its whole picture.
void PartOfAHugeIcon(const std::vector<std::string>& texts)
{
    const size_t count = std::min<size_t>(texts.size(), 40);
    std::vector<CQTKSvgImage*> images;
    for (size_t i = 0; i < count; ++i)
    {
        CQTKSvgImage* image = new CQTKSvgImage;
        if (image->LoadFromText(texts[i].data(), static_cast<int>(texts[i].size()), 0))
            images.push_back(image);
        else
            delete image;
    }
    if (images.empty())
        return;
    std::vector<unsigned char> window(60 * 60 * 4);
    printf("a 60 x 60 window of %zu icons (ms per icon, peak memory growth in KiB):\n", images.size());
    double floor = 0;
    for (int size : {60, 4000, 6000})
    {
        const size_t peakBefore = PeakMemory();
        const RECT part = {size / 2 - 30, size / 2 - 30, size / 2 + 30, size / 2 + 30};
        int drawn = 0;
        const auto t0 = Clock::now();
        for (CQTKSvgImage* image : images)
            drawn += image->RenderPart(window.data(), 60 * 4, size, size, part) ? 1 : 0;
        const double ms = Seconds(t0, Clock::now()) * 1e3 / images.size();
        const size_t peakAfter = PeakMemory();
        if (size == 60)
            floor = ms;
        printf("  at %5d px  %8.3f ms  x%.2f of the 60 px floor  %6zu KiB  (%d drawn)\n", size, ms,
               floor > 0 ? ms / floor : 0.0, (peakAfter - peakBefore) / 1024, drawn);
    }
    // The whole picture at 4,000 px, of which the window is then taken: what a huge icon cost
    // before only its window was drawn. A few icons: each is 64 MB of pixels.
    {
        const size_t few = std::min<size_t>(images.size(), 3);
        const size_t peakBefore = PeakMemory();
        const auto t0 = Clock::now();
        for (size_t i = 0; i < few; ++i)
        {
            std::vector<unsigned char> whole(static_cast<size_t>(4000) * 4000 * 4);
            images[i]->CopyPixels(whole.data(), static_cast<UINT>(whole.size()), 0, 0, 4000, 4000);
            images[i]->SetSize(60, 60);   // drop the cached picture
        }
        const double ms = Seconds(t0, Clock::now()) * 1e3 / few;
        printf("  whole at 4000 px, as before  %8.3f ms  x%.2f of the floor  %6zu KiB  (%zu icons)\n", ms,
               floor > 0 ? ms / floor : 0.0, (PeakMemory() - peakBefore) / 1024, few);
    }
    for (CQTKSvgImage* image : images)
        delete image;
}

int main(int argc, char** argv)
{
    StartApplicationServices(0);
    GradientStopParsing();
    const std::string list = argc > 1 ? argv[1] : DefaultList();
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;
    std::vector<std::string> texts = LoadCorpus(list);
    if (texts.empty())
    {
        fprintf(stderr, "no corpus at %s\n", list.c_str());
        return 1;
    }
    auto t0 = Clock::now();
    std::vector<SvgDocument*> docs;
    for (int round = 0; round < rounds; ++round)
        for (const std::string& text : texts)
        {
            SvgDocument* doc = Parse(text);
            if (round == rounds - 1)
                docs.push_back(doc);
            else
                SvgDeleteDocument(doc);
        }
    const double parse = Seconds(t0, Clock::now()) / rounds;
    size_t bytes = 0;
    for (const auto& t : texts)
        bytes += t.size();
    printf("corpus: %zu icons, %.1f MB; parsing %.3f s per pass, %.1f us per icon\n", texts.size(), bytes / 1e6, parse,
           parse * 1e6 / texts.size());

    printf("%6s %12s %12s %12s %12s %10s %10s\n", "size", "ours us/icon", "ours s/Mpx", "GDI us/icon", "fill us/icon",
           "ours/GDI", "ours/fill");
    for (int size : {16, 32, 48, 256})
    {
        const int r = size >= 256 ? 1 : rounds;
        const double ours = RasterizeAll(docs, size, r);
        const auto outlines = Outlines(docs, size);
        const double gdi = GdiPolygons(outlines, size, r);
        const double fill = PlainFill(docs.size(), size, r);
        const double icons = static_cast<double>(docs.size()) * r;
        const double mpx = icons * size * size / 1e6;
        printf("%6d %12.1f %12.4f %12.1f %12.2f %10.2f %10.1f\n", size, ours * 1e6 / icons, ours / mpx,
               gdi * 1e6 / icons, fill * 1e6 / icons, ours / gdi, ours / fill);
        fflush(stdout);
    }

    // QTKParallelFor as drawing runs it (spans stay under the threshold), then forced through the
    // worker pool on all cores and on two threads. A subset keeps the forced modes, one hand-off
    // per span, bounded.
    const std::vector<SvgDocument*> subset(docs.begin(), docs.begin() + std::min<size_t>(docs.size(), 40));
    printf("per-span pixel loop at 256 px (%zu icons):\n", subset.size());
    struct Mode
    {
        const char* name;
        int spanWorkers, poolMode, threads;
    } modes[] = {{"serial", 0, QTKParallelAutomatic, 0},
                 {"QTKParallelFor, automatic", -1, QTKParallelAutomatic, 0},
                 {"pool forced, all cores", -1, QTKParallelAlways, 0},
                 {"pool forced, two threads", -1, QTKParallelAlways, 2}};
    const int saved = SvgGetSpanWorkers();
    double serial = 0;
    for (const Mode& m : modes)
    {
        SvgSetSpanWorkers(m.spanWorkers);
        QTKSetParallelMode(m.poolMode);
        QTKSetParallelThreadLimit(m.threads);
        const double ms = RasterizeAll(subset, 256, 1) * 1e3 / subset.size();
        if (m.spanWorkers == 0)
            serial = ms;
        printf("  %-28s %8.2f ms per icon  x%.2f\n", m.name, ms, serial > 0 ? ms / serial : 0.0);
        fflush(stdout);
    }
    QTKSetParallelMode(QTKParallelAutomatic);
    QTKSetParallelThreadLimit(0);
    SvgSetSpanWorkers(saved);
    printf("  default: %s\n", saved == 0 ? "serial" : "QTKParallelFor");

    RedrawTarget(texts[texts.size() / 2]);
    PartOfAHugeIcon(texts);
    for (SvgDocument* doc : docs)
        SvgDeleteDocument(doc);
    return 0;
}
