// Scan conversion and paint of SVG shapes.

#include "toolkit/images/svg_rasterizer.h"

#include "toolkit/base/pixel_buffers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Turns the visible shapes of an SvgDocument into pixels blended over a caller's buffer. Each fill
// and each stroke is one pass: the outline is flattened into points, turned into edges by
// SvgAddEdge, shifted and sorted by PrepareEdges, and scanned by RasterizeSortedEdges. That scan
// takes each row in five sub-scanlines, adds coverage into the shared scanline buffer, and hands
// the covered span to nsvg__scanlineSolid with a colour table from InitPaint. Active edges come
// from the rasterizer's page pool and free list, which are reset before every pass. The edge,
// point and scanline buffers only grow and are kept across calls; g_spanWorkers decides whether
// the pixels of a span are blended in a plain loop or in the toolkit's parallel loop.
const int kSubsamples = 5;
// Edge x positions carry 10 fraction bits, so 1.5 pixels is stored as 1536.
const int kFixShift = 10;
const int kFix = 1 << kFixShift;
// Picks out the fraction of a fixed-point x: 1536 & 1023 is 512, which is half a pixel.
const int kFixMask = kFix - 1;
// Active-edge positions are kept within +-2^30 (about a million pixels either side) so that
// stepping and fixed-point conversion can never leave the 32-bit range, whatever the input.
const long long kFixLimit = 1LL << 30;
// Edges are clipped to this many pixels above and below the buffer before they are stored.
const double kEdgeYLimit = 1.0e7;

// One setting shared by every rasterizer in the process. It is atomic so that it can be set while
// another thread reads it.
std::atomic<int> g_spanWorkers(0);

// Paint prepared once per pass: a solid colour in colors[0], or a gradient's transform and a
// 256-entry table that is indexed by the gradient position scaled to 0..255.
struct NSVGcachedPaint
{
    char kind;
    char spread;
    float transform[6];
    // Non-premultiplied colours with red in the low byte and alpha in the top byte; opacity is
    // already folded into the alpha.
    uint32_t colors[256];
};

// Keeps a stepped position inside ±2^30, so that the later cast back to int cannot overflow.
long long ClampFix(long long v)
{
    return v < -kFixLimit ? -kFixLimit : v > kFixLimit ? kFixLimit : v;
}

// Keeps every page for reuse and only rewinds it. Edges handed out earlier are invalid after this
// call, which is why callers also drop the free list.
void ResetPool(SvgRasterizer* r)
{
    for (SvgMemoryPage* page = r->pages; page; page = page->next)
        page->used = 0;
    r->currentPage = r->pages;
}

// Walks to a page that was kept from an earlier pass before it allocates a new one. A new page is
// linked after current, or becomes the first page when there is none.
SvgMemoryPage* NextPage(SvgRasterizer* r, SvgMemoryPage* current)
{
    if (current && current->next)
        return current->next;
    SvgMemoryPage* page = static_cast<SvgMemoryPage*>(calloc(1, sizeof(SvgMemoryPage)));
    if (!page)
        return nullptr;
    if (current)
        current->next = page;
    else
        r->pages = page;
    return page;
}

SvgActiveEdge* AllocActiveEdge(SvgRasterizer* r)
{
    // Edges returned during this pass are reused first, before any page space is taken.
    if (r->freeEdges)
    {
        SvgActiveEdge* e = r->freeEdges;
        r->freeEdges = e->next;
        return e;
    }
    const int size = static_cast<int>(sizeof(SvgActiveEdge));
    // Bump allocation: when the current page has no room for another edge, the next page is taken
    // and rewound.
    if (!r->currentPage || r->currentPage->used + size > static_cast<int>(sizeof(r->currentPage->memory)))
    {
        SvgMemoryPage* page = NextPage(r, r->currentPage);
        if (!page)
            return nullptr;
        page->used = 0;
        r->currentPage = page;
    }
    SvgActiveEdge* e = reinterpret_cast<SvgActiveEdge*>(r->currentPage->memory + r->currentPage->used);
    r->currentPage->used += size;
    return e;
}

SvgActiveEdge* MakeActiveEdge(SvgRasterizer* r, const SvgEdge* e, float startPoint)
{
    SvgActiveEdge* z = AllocActiveEdge(r);
    if (!z)
        return nullptr;
    // Slope in x per sub-scanline. y0 and y1 differ because SvgAddEdge drops horizontal edges and
    // PrepareEdges scales both ends alike.
    const double slope = (static_cast<double>(e->x1) - e->x0) / (static_cast<double>(e->y1) - e->y0);
    double dxFix = slope * kFix;
    // Rounds toward zero on both signs. A slope of -0.3 gives -307.2, which becomes -307 and not
    // -308.
    dxFix = slope < 0 ? -std::floor(-dxFix) : std::floor(dxFix);
    // The step is held to ±2^29 and the position to ±2^30, so their sum fits the long long that
    // ClampFix takes and still fits an int after clamping.
    z->dx = static_cast<int>(std::max<double>(-kFixLimit / 2, std::min<double>(kFixLimit / 2, dxFix)));
    // Starts x where the edge crosses the first sub-scanline it is sampled on, not at its top end.
    const double x = std::floor(kFix * (e->x0 + slope * (startPoint - e->y0)));
    z->x = static_cast<int>(std::max<double>(-kFixLimit, std::min<double>(kFixLimit, x)));
    z->endY = e->y1;
    z->direction = e->direction;
    z->next = nullptr;
    return z;
}

void FreeActiveEdge(SvgRasterizer* r, SvgActiveEdge* z)
{
    z->next = r->freeEdges;
    r->freeEdges = z;
}

// Adds coverage for the span from x0 to x1 (fixed point, x0 <= x1) at the given weight. The
// whole-pixel range is widened into xmin and xmax before any clipping, so the caller must clamp
// them. Example with weight 51, x0 1536 (1.5 px) and x1 3328 (3.25 px): pixel 1 gets 25, pixel 2
// gets 51 and pixel 3 gets 12.
void FillScanline(unsigned char* scanline, int length, int x0, int x1, int weight, int* xmin, int* xmax)
{
    int i = x0 >> kFixShift;
    int j = x1 >> kFixShift;
    if (i < *xmin)
        *xmin = i;
    if (j > *xmax)
        *xmax = j;
    // Skips spans that lie wholly left or right of the buffer.
    if (i < length && j >= 0)
    {
        if (i == j)
            scanline[i] = static_cast<unsigned char>(scanline[i] + ((x1 - x0) * weight >> kFixShift));
        else
        {
            if (i >= 0)
                scanline[i] = static_cast<unsigned char>(scanline[i] + (((kFix - (x0 & kFixMask)) * weight) >> kFixShift));
            else
                i = -1;
            if (j < length)
                scanline[j] = static_cast<unsigned char>(scanline[j] + (((x1 & kFixMask) * weight) >> kFixShift));
            else
                j = length;
            for (++i; i < j; ++i)
                scanline[i] = static_cast<unsigned char>(scanline[i] + weight);
        }
    }
}

void FillActiveEdges(unsigned char* scanline, int length, const SvgActiveEdge* e, int weight, int* xmin, int* xmax,
                     char rule)
{
    // Nonzero rule: the winding sum adds each edge's direction, and a span runs from where the sum
    // leaves zero to where it returns to zero.
    if (rule == SVG_FILL_NONZERO)
    {
        int x0 = 0, w = 0;
        for (; e; e = e->next)
        {
            if (w == 0)
            {
                x0 = e->x;
                w += e->direction;
            }
            else
            {
                const int x1 = e->x;
                w += e->direction;
                if (w == 0)
                    FillScanline(scanline, length, x0, x1, weight, xmin, xmax);
            }
        }
    }
    else
    {
        // Every other rule value is filled even-odd: edges are taken in pairs, whatever their
        // direction.
        int x0 = 0, w = 0;
        for (; e; e = e->next)
        {
            if (w == 0)
            {
                x0 = e->x;
                w = 1;
            }
            else
            {
                FillScanline(scanline, length, x0, e->x, weight, xmin, xmax);
                w = 0;
            }
        }
    }
}

// Sorts the active list by x. Equal positions keep their order, so the result is the one a
// neighbour-swapping pass would give, in n log n even when many edges cross at once.
SvgActiveEdge* SortActiveList(SvgActiveEdge* list)
{
    // Edges seldom cross between sub-scanlines, so an already ordered list is returned after one
    // linear check and is not copied.
    bool sorted = true;
    for (SvgActiveEdge* e = list; e && e->next; e = e->next)
        if (e->x > e->next->x)
        {
            sorted = false;
            break;
        }
    if (sorted)
        return list;
    std::vector<SvgActiveEdge*> items;
    for (SvgActiveEdge* e = list; e; e = e->next)
        items.push_back(e);
    std::stable_sort(items.begin(), items.end(), [](const SvgActiveEdge* a, const SvgActiveEdge* b) { return a->x < b->x; });
    for (size_t i = 0; i + 1 < items.size(); ++i)
        items[i]->next = items[i + 1];
    // The list has at least two edges here, because a shorter list always passes the check above.
    items.back()->next = nullptr;
    return items.front();
}

// Merges edges that start in this sub-scanline (sorted by x) into the active list; an edge goes
// after the active edges of equal x, as an insertion walk that stops at the first greater x would.
SvgActiveEdge* MergeActive(SvgActiveEdge* active, std::vector<SvgActiveEdge*>& added)
{
    if (added.empty())
        return active;
    std::stable_sort(added.begin(), added.end(), [](const SvgActiveEdge* a, const SvgActiveEdge* b) { return a->x < b->x; });
    // Dummy head whose next field alone is used, so the first link needs no special case.
    SvgActiveEdge head;
    head.next = nullptr;
    SvgActiveEdge* tail = &head;
    size_t k = 0;
    while (active || k < added.size())
    {
        // Strict less-than sends ties to the active edge first, which puts a new edge after the
        // active edges at equal x.
        if (k < added.size() && (!active || added[k]->x < active->x))
        {
            tail->next = added[k++];
            tail = tail->next;
        }
        else
        {
            tail->next = active;
            tail = active;
            active = active->next;
        }
    }
    tail->next = nullptr;
    return head.next;
}

// Clamps to 0..1; NaN (from overflowing units such as an em of an infinite font size) gives 0,
// so that no undefined float-to-int conversion can make a table index.
float ClampUnit(float v)
{
    // The test is written so that NaN fails it and maps to 0, together with negatives and zero.
    return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
}

uint32_t ApplyOpacity(uint32_t c, float u)
{
    const float clamped = ClampUnit(u);
    // Opacity 1 gives 256, so full alpha stays 255. Opacity 0.5 gives 128, so alpha 255 becomes
    // 127. Only alpha is scaled.
    const int iu = static_cast<int>(clamped * 256.0f);
    const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    const int a = (((c >> 24) & 0xff) * iu) >> 8;
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

uint32_t LerpColor(uint32_t c0, uint32_t c1, float u)
{
    const float clamped = ClampUnit(u);
    const int iu = static_cast<int>(clamped * 256.0f);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = (c0 >> shift) & 0xff, b = (c1 >> shift) & 0xff;
        // Each channel is weighted by (256 - iu) and iu and then shifted down by 8. At u = 0.5,
        // channels 0 and 255 give 127.
        out |= static_cast<uint32_t>(((a * (256 - iu) + b * iu) >> 8) & 0xff) << shift;
    }
    return out;
}

void InitPaint(NSVGcachedPaint* cache, const SvgPaint* paint, float opacity)
{
    cache->kind = paint->kind;
    if (paint->kind == SVG_PAINT_COLOR)
    {
        cache->colors[0] = ApplyOpacity(paint->color, opacity);
        return;
    }
    const SvgGradient* grad = paint->gradient;
    cache->spread = grad->spread;
    memcpy(cache->transform, grad->transform, sizeof(cache->transform));
    // A single stop paints the whole table with one colour.
    if (grad->stopCount == 1)
    {
        const uint32_t c = ApplyOpacity(grad->stops[0].color, opacity);
        for (uint32_t& entry : cache->colors)
            entry = c;
        return;
    }
    uint32_t ca = ApplyOpacity(grad->stops[0].color, opacity);
    uint32_t cb = 0;
    const float ua = ClampUnit(grad->stops[0].offset);
    const int ia0 = static_cast<int>(ua * 255.0f);
    // Table entries before the first stop's offset repeat that stop's colour.
    for (int i = 0; i < ia0; ++i)
        cache->colors[i] = ca;
    int ib = 0;
    for (int i = 0; i < grad->stopCount - 1; ++i)
    {
        ca = ApplyOpacity(grad->stops[i].color, opacity);
        cb = ApplyOpacity(grad->stops[i + 1].color, opacity);
        // Offsets are mapped to table indices. Stops at 0 and 1 give ia 0 and ib 255, so entries
        // 0..254 are interpolated and the tail loop below sets entry 255.
        const int ia = static_cast<int>(ClampUnit(grad->stops[i].offset) * 255.0f);
        ib = static_cast<int>(ClampUnit(grad->stops[i + 1].offset) * 255.0f);
        const int count = ib - ia;
        // Stops at equal offsets, or out of order, give no entries and are skipped.
        if (count <= 0)
            continue;
        float u = 0.0f;
        const float du = 1.0f / static_cast<float>(count);
        for (int j = 0; j < count; ++j)
        {
            cache->colors[ia + j] = LerpColor(ca, cb, u);
            u += du;
        }
    }
    // Entries from the last stop's index up to 255 take the last stop's colour.
    for (int i = ib; i < 256; ++i)
        cache->colors[i] = cb;
}

inline int Div255(int v)
{
    // Divides by 255 with rounding, for products of two bytes. 255 * 128 = 32640 gives 128, and
    // 65025 gives 255.
    return ((v + 1) * 257) >> 16;
}

// Source-over blend of a colour that is not premultiplied, at the given coverage, into a
// premultiplied pixel. Byte 0 is blue, byte 1 green, byte 2 red and byte 3 alpha. With full
// coverage and alpha, the pixel is replaced outright.
inline void BlendPixel(unsigned char* dst, unsigned char cover, uint32_t c)
{
    const int cr = c & 0xff, cg = (c >> 8) & 0xff, cb = (c >> 16) & 0xff, ca = (c >> 24) & 0xff;
    const int a = Div255(static_cast<int>(cover) * ca);
    const int ia = 255 - a;
    dst[0] = static_cast<unsigned char>(Div255(cb * a) + Div255(ia * dst[0]));
    dst[1] = static_cast<unsigned char>(Div255(cg * a) + Div255(ia * dst[1]));
    dst[2] = static_cast<unsigned char>(Div255(cr * a) + Div255(ia * dst[2]));
    dst[3] = static_cast<unsigned char>(a + Div255(ia * dst[3]));
}

inline uint32_t LookUp(const NSVGcachedPaint* cache, float g)
{
    // Positions outside 0..1 clamp to the end entries; g = 0.5 reads entry 127.
    float v = g * 255.0f;
    if (!(v > 0.0f))
        v = 0.0f;
    if (v > 255.0f)
        v = 255.0f;
    return cache->colors[static_cast<int>(v)];
}

void RunSpan(int count, const std::function<void(int, int)>& body)
{
    // The body receives a half-open range [first, last). Each pixel index writes only its own four
    // bytes, so the range can be split between workers.
    if (count <= 1 || g_spanWorkers.load() == 0)
        body(0, count);
    else
        QTKParallelFor(count, body);
}
} // namespace

// The pixels of one covered span, blended over the destination row.
static void nsvg__scanlineSolid(unsigned char* dst, int count, const unsigned char* cover, int x, int y, float tx, float ty,
                         float scale, const NSVGcachedPaint* cache)
{
    if (cache->kind == SVG_PAINT_COLOR)
    {
        const uint32_t c = cache->colors[0];
        auto body = [&](int first, int last) {
            for (int i = first; i < last; ++i)
                BlendPixel(dst + i * 4, cover[i], c);
        };
        if (count == 1)
            body(0, 1);
        else
            RunSpan(count, body);
    }
    else if (cache->kind == SVG_PAINT_LINEAR)
    {
        const float* t = cache->transform;
        // Maps the destination pixel back to document units by undoing the placement. The gradient
        // transform then maps these units into gradient space.
        const float fy = (static_cast<float>(y) - ty) / scale;
        const float fx0 = (static_cast<float>(x) - tx) / scale;
        auto body = [&](int first, int last) {
            for (int i = first; i < last; ++i)
            {
                const float fx = fx0 + static_cast<float>(i) / scale;
                // Only the second row of the transform is used, so the gradient runs along one
                // axis of gradient space.
                const float g = fx * t[1] + fy * t[3] + t[5];
                BlendPixel(dst + i * 4, cover[i], LookUp(cache, g));
            }
        };
        if (count == 1)
            body(0, 1);
        else
            RunSpan(count, body);
    }
    else if (cache->kind == SVG_PAINT_RADIAL)
    {
        const float* t = cache->transform;
        const float fy = (static_cast<float>(y) - ty) / scale;
        const float fx0 = (static_cast<float>(x) - tx) / scale;
        auto body = [&](int first, int last) {
            for (int i = first; i < last; ++i)
            {
                const float fx = fx0 + static_cast<float>(i) / scale;
                const float gx = fx * t[0] + fy * t[2] + t[4];
                const float gy = fx * t[1] + fy * t[3] + t[5];
                // The distance from the origin of gradient space is the position in the table.
                BlendPixel(dst + i * 4, cover[i], LookUp(cache, std::sqrt(gx * gx + gy * gy)));
            }
        };
        if (count == 1)
            body(0, 1);
        else
            RunSpan(count, body);
    }
}

namespace
{
void RasterizeSortedEdges(SvgRasterizer* r, float tx, float ty, float scale, const NSVGcachedPaint* cache, char rule)
{
    SvgActiveEdge* active = nullptr;
    int e = 0;
    // 255 / 5 = 51 per sub-scanline, so a pixel covered in all five sub-scanlines reaches 255 and
    // cannot wrap the byte.
    const int maxWeight = 255 / kSubsamples;
    std::vector<SvgActiveEdge*> added;
    for (int y = 0; y < r->height; ++y)
    {
        memset(r->scanline, 0, static_cast<size_t>(r->width));
        // xmin starts above xmax, so a row that no span touched draws nothing.
        int xmin = r->width;
        int xmax = 0;
        for (int s = 0; s < kSubsamples; ++s)
        {
            // Samples the middle of each sub-scanline. Edge y values are already in sub-scanline
            // units after PrepareEdges.
            const float scany = static_cast<float>(y * kSubsamples + s) + 0.5f;
            // Drop edges that ended, advance the rest.
            SvgActiveEdge** step = &active;
            while (*step)
            {
                SvgActiveEdge* z = *step;
                if (z->endY <= scany)
                {
                    *step = z->next;
                    FreeActiveEdge(r, z);
                }
                else
                {
                    // A surviving edge moves down by exactly one sub-scanline, which is what dx
                    // measures.
                    z->x = static_cast<int>(ClampFix(static_cast<long long>(z->x) + z->dx));
                    step = &z->next;
                }
            }
            // Advancing the edges can reorder crossing ones, and the fill rules need them in x
            // order.
            active = SortActiveList(active);
            // Edges that start here.
            added.clear();
            // One forward index is enough because PrepareEdges sorted the edges by top y.
            while (e < r->edgeCount && r->edges[e].y0 <= scany)
            {
                // An edge that begins and ends between two sample lines never meets a sample and
                // is passed over.
                if (r->edges[e].y1 > scany)
                {
                    SvgActiveEdge* z = MakeActiveEdge(r, &r->edges[e], scany);
                    if (!z)
                        break;  // no memory: the rest are tried again on the next sub-scanline
                    added.push_back(z);
                }
                ++e;
            }
            active = MergeActive(active, added);
            if (active)
                FillActiveEdges(r->scanline, r->width, active, maxWeight, &xmin, &xmax, rule);
        }
        // FillScanline widens xmin and xmax before it clips, so they are clamped to the buffer
        // here.
        if (xmin < 0)
            xmin = 0;
        if (xmax > r->width - 1)
            xmax = r->width - 1;
        if (xmin <= xmax)
            nsvg__scanlineSolid(&r->destination[static_cast<size_t>(y) * static_cast<size_t>(r->stride) +
                                                static_cast<size_t>(xmin) * 4],
                                xmax - xmin + 1, &r->scanline[xmin], xmin, y, tx, ty, scale, cache);
    }
    // Return what is still active to the free list for the next fill.
    while (active)
    {
        SvgActiveEdge* next = active->next;
        FreeActiveEdge(r, active);
        active = next;
    }
}

// Makes fill edges for every subpath. Path points are a start point followed by three per cubic,
// so cubic i uses points i..i+3. Coordinates are only scaled here, and PrepareEdges adds the
// offset.
void FlattenShape(SvgRasterizer* r, const SvgShape* shape, float scale)
{
    for (const SvgPath* path = shape->paths; path; path = path->next)
    {
        r->pointCount = 0;
        SvgAddPathPoint(r, path->points[0] * scale, path->points[1] * scale, 0);
        for (int i = 0; i + 3 < path->pointCount; i += 3)
        {
            const float* p = &path->points[i * 2];
            SvgFlattenCubic(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale, p[4] * scale, p[5] * scale,
                            p[6] * scale, p[7] * scale, 0, 0);
        }
        // No point is stored when the first point could not be added.
        if (r->pointCount == 0)
            continue;
        const float dx = r->points[r->pointCount - 1].x - r->points[0].x;
        const float dy = r->points[r->pointCount - 1].y - r->points[0].y;
        // A subpath whose end is not within mergeDistance of its start gets the start appended
        // again.
        if (!(dx * dx + dy * dy < r->mergeDistance * r->mergeDistance))
            SvgAddPathPoint(r, path->points[0] * scale, path->points[1] * scale, 0);
        // j trails i and starts at the last point, so the edges also join the last point to the
        // first and every subpath is filled as closed.
        for (int i = 0, j = r->pointCount - 1; i < r->pointCount; j = i++)
            SvgAddEdge(r, r->points[j].x, r->points[j].y, r->points[i].x, r->points[i].y);
    }
}

void PrepareEdges(SvgRasterizer* r, float tx, float ty)
{
    for (int i = 0; i < r->edgeCount; ++i)
    {
        SvgEdge* e = &r->edges[i];
        e->x0 += tx;
        // Multiplying y by 5 makes one unit one sub-scanline, in step with the sampling in
        // RasterizeSortedEdges.
        e->y0 = (e->y0 + ty) * kSubsamples;
        e->x1 += tx;
        e->y1 = (e->y1 + ty) * kSubsamples;
    }
    std::sort(r->edges, r->edges + r->edgeCount, [](const SvgEdge& a, const SvgEdge& b) { return a.y0 < b.y0; });
}
} // namespace

void SvgSetSpanWorkers(int workers)
{
    g_spanWorkers.store(workers);
}

int SvgGetSpanWorkers()
{
    return g_spanWorkers.load();
}

SvgRasterizer* SvgCreateRasterizer()
{
    // calloc leaves every buffer null and every count and capacity at 0, and the growth code
    // relies on that.
    SvgRasterizer* r = static_cast<SvgRasterizer*>(calloc(1, sizeof(SvgRasterizer)));
    if (!r)
        return nullptr;
    // Both values are in destination pixels, because flattening happens after scaling.
    r->flatnessTolerance = 0.25f;
    r->mergeDistance = 0.01f;
    return r;
}

void SvgDeleteRasterizer(SvgRasterizer* r)
{
    if (!r)
        return;
    SvgMemoryPage* page = r->pages;
    while (page)
    {
        SvgMemoryPage* next = page->next;
        free(page);
        page = next;
    }
    free(r->edges);
    free(r->points);
    free(r->dashPoints);
    free(r->scanline);
    free(r);
}

void SvgAddPathPoint(SvgRasterizer* r, float x, float y, int flags)
{
    if (r->pointCount > 0)
    {
        SvgStrokePoint* last = &r->points[r->pointCount - 1];
        const float dx = x - last->x, dy = y - last->y;
        // Points nearer than mergeDistance to the last one are merged into it. Their flags are
        // ORed in, so a corner or bevel mark is kept.
        if (dx * dx + dy * dy < r->mergeDistance * r->mergeDistance)
        {
            last->flags = static_cast<unsigned char>(last->flags | flags);
            return;
        }
    }
    if (r->pointCount + 1 > r->pointCapacity)
    {
        if (r->pointCapacity >= SVG_MAX_FLAT_POINTS)
            return;
        // Capacity starts at 64, doubles, and is capped at SVG_MAX_FLAT_POINTS: 524288 grows to
        // 1000000. Once full, or when realloc fails, further points are dropped.
        const int capacity = r->pointCapacity > 0 ? std::min(r->pointCapacity * 2, SVG_MAX_FLAT_POINTS) : 64;
        SvgStrokePoint* grown =
            static_cast<SvgStrokePoint*>(realloc(r->points, sizeof(SvgStrokePoint) * static_cast<size_t>(capacity)));
        if (!grown)
            return;
        r->points = grown;
        r->pointCapacity = capacity;
    }
    SvgStrokePoint* pt = &r->points[r->pointCount++];
    memset(pt, 0, sizeof(*pt));
    pt->x = x;
    pt->y = y;
    pt->flags = static_cast<unsigned char>(flags);
}

void SvgFlattenCubic(SvgRasterizer* r, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     int level, int flags)
{
    // Recursion stops past depth 10, which bounds the work on curves that never flatten.
    if (level > 10)
        return;
    const float dx = x4 - x1, dy = y4 - y1;
    const float d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
    const float d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
    // d2 and d3 are the distances of the control points from the chord, times its length. The test
    // therefore holds when their sum is under sqrt(0.25), half a pixel.
    if ((d2 + d3) * (d2 + d3) < r->flatnessTolerance * (dx * dx + dy * dy))
    {
        SvgAddPathPoint(r, x4, y4, flags);
        return;
    }
    const float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
    const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
    const float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
    const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
    const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
    const float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;
    // Splits at t = 0.5 by repeated midpoints. Only the second half passes flags on, so the flags
    // land on the curve's true end point.
    SvgFlattenCubic(r, x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1, 0);
    SvgFlattenCubic(r, x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1, flags);
}

void SvgAddEdge(SvgRasterizer* r, float x0, float y0, float x1, float y1)
{
    // A horizontal edge never crosses a sub-scanline.
    if (y0 == y1)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    double ax = x0, ay = y0, bx = x1, by = y1;
    // Clip far-away ends along the edge so that later fixed-point steps stay in range; an edge
    // wholly beyond the limit on one side never crosses a row of the buffer.
    if ((ay > kEdgeYLimit && by > kEdgeYLimit) || (ay < -kEdgeYLimit && by < -kEdgeYLimit))
        return;
    auto clip = [&](double& px, double& py, double qx, double qy) {
        const double limit = py > 0 ? kEdgeYLimit : -kEdgeYLimit;
        if (std::fabs(py) <= kEdgeYLimit)
            return;
        // Slides the far end along the edge to y = ±1e7. From (0, 2e7) toward (10, 0), it lands at
        // (5, 1e7).
        px = px + (qx - px) * (limit - py) / (qy - py);
        py = limit;
    };
    clip(ax, ay, bx, by);
    clip(bx, by, ax, ay);
    // Clipping can produce a non-finite x, or leave both ends on the same limit.
    if (!std::isfinite(ax) || !std::isfinite(bx) || ay == by)
        return;
    if (r->edgeCount + 1 > r->edgeCapacity)
    {
        if (r->edgeCapacity >= SVG_MAX_EDGES)
            return;
        const int capacity = r->edgeCapacity > 0 ? std::min(r->edgeCapacity * 2, SVG_MAX_EDGES) : 64;
        SvgEdge* grown = static_cast<SvgEdge*>(realloc(r->edges, sizeof(SvgEdge) * static_cast<size_t>(capacity)));
        if (!grown)
            return;
        r->edges = grown;
        r->edgeCapacity = capacity;
    }
    SvgEdge* e = &r->edges[r->edgeCount++];
    // Edges are stored top down. direction is +1 for edges drawn downward and -1 for edges drawn
    // upward, which the nonzero rule sums.
    if (ay < by)
    {
        e->x0 = static_cast<float>(ax);
        e->y0 = static_cast<float>(ay);
        e->x1 = static_cast<float>(bx);
        e->y1 = static_cast<float>(by);
        e->direction = 1;
    }
    else
    {
        e->x0 = static_cast<float>(bx);
        e->y0 = static_cast<float>(by);
        e->x1 = static_cast<float>(ax);
        e->y1 = static_cast<float>(ay);
        e->direction = -1;
    }
}

bool SvgRasterize(SvgRasterizer* r, const SvgDocument* document, float tx, float ty, float scale,
                  unsigned char* destination, int width, int height, int stride)
{
    if (!r || !document || !destination || width <= 0 || height <= 0)
        return false;
    // The destination and its size are held only for this call and are cleared before every
    // return.
    r->destination = destination;
    r->width = width;
    r->height = height;
    r->stride = stride;
    if (width > r->scanlineCapacity)
    {
        // The row buffer is one byte per pixel and only grows.
        unsigned char* grown = static_cast<unsigned char*>(realloc(r->scanline, static_cast<size_t>(width)));
        if (!grown)
        {
            r->destination = nullptr;
            r->width = r->height = r->stride = 0;
            return false;
        }
        r->scanline = grown;
        r->scanlineCapacity = width;
    }
    // Shapes are drawn in list order, so later shapes blend over earlier ones. Each shape's fill
    // is drawn before its stroke.
    for (const SvgShape* shape = document->shapes; shape; shape = shape->next)
    {
        if (!(shape->flags & SVG_SHAPE_VISIBLE))
            continue;
        if (shape->fill.kind != SVG_PAINT_NONE)
        {
            ResetPool(r);
            // Pooled memory is handed out again from the start, so free-list entries from the last
            // pass would alias new edges.
            r->freeEdges = nullptr;
            r->edgeCount = 0;
            FlattenShape(r, shape, scale);
            PrepareEdges(r, tx, ty);
            NSVGcachedPaint cache;
            InitPaint(&cache, &shape->fill, shape->opacity);
            RasterizeSortedEdges(r, tx, ty, scale, &cache, shape->fillRule);
        }
        // A stroke thinner than 0.01 destination pixels is skipped.
        if (shape->stroke.kind != SVG_PAINT_NONE && shape->strokeWidth * scale > 0.01f)
        {
            ResetPool(r);
            r->freeEdges = nullptr;
            r->edgeCount = 0;
            SvgFlattenShapeStroke(r, shape, scale);
            PrepareEdges(r, tx, ty);
            NSVGcachedPaint cache;
            InitPaint(&cache, &shape->stroke, shape->opacity);
            // Stroke outlines can overlap themselves, so they are always filled with the nonzero
            // rule, whatever the shape's fill rule.
            RasterizeSortedEdges(r, tx, ty, scale, &cache, SVG_FILL_NONZERO);
        }
    }
    r->destination = nullptr;
    r->width = r->height = r->stride = 0;
    return true;
}
