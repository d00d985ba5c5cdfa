// The markup element layer's two measured questions. Not a test: run it by hand under Wine
// (tools/bench.sh).
//  1. Measure and arrange of a large tree, then the identical call again: the second pass must
//     be served by the layout caches (target: at most 5 % of the first).
//  2. Mouse moves within one element over a deep tree, per message, next to a bare hit test of
//     the same point: what the routing adds to the hit test.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"

namespace
{
double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A panel that stacks its children vertically in equal rows.
class BenchPanel : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(BenchPanel)
public:
    ~BenchPanel() override
    {
        for (BenchPanel* child : m_children)
            child->Release();
    }
    int GetVisualChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupVisual* GetVisualChild(int index) override { return m_children[static_cast<size_t>(index)]; }
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override
    {
        SIZE total = {0, 0};
        const int rows = m_children.empty() ? 1 : static_cast<int>(m_children.size());
        for (BenchPanel* child : m_children) {
            child->MeasureDesiredSize(dc, width, height / rows);
            if (child->GetDesiredSize().cx > total.cx)
                total.cx = child->GetDesiredSize().cx;
            total.cy += child->GetDesiredSize().cy;
        }
        if (m_children.empty())
            total = SIZE{8, 8};
        return total;
    }
    SIZE ArrangeOverride(int width, int height) override
    {
        const int rows = m_children.empty() ? 1 : static_cast<int>(m_children.size());
        for (size_t i = 0; i < m_children.size(); ++i) {
            const int top = static_cast<int>(i) * height / rows;
            m_children[i]->ArrangeInRect(RECT{0, top, width, top + height / rows});
        }
        return SIZE{width, height};
    }
    std::vector<BenchPanel*> m_children;
};
IMPLEMENT_MARKUP_CLASS(BenchPanel, CQTKMarkupFrameworkElement, nullptr)

BenchPanel* Build(CQTKMarkupContext* context, int depth, int fanout, int* count)
{
    BenchPanel* panel = static_cast<BenchPanel*>(context->CreateInstanceOf(BenchPanel::GetClassType()));
    panel->SetPropertyValue(CQTKMarkupFrameworkElement::m_pMarginProperty, new CQTKMarkupThickness(1));
    ++*count;
    if (depth > 0) {
        for (int i = 0; i < fanout; ++i) {
            BenchPanel* child = Build(context, depth - 1, fanout, count);
            child->SetLogicalParent(panel);
            panel->m_children.push_back(child);
        }
    }
    return panel;
}
}  // namespace

int wmain()
{
    StartApplicationServices(0);
    CQTKMarkupContext* context = new CQTKMarkupContext();
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    context->SetHostWindow(host, nullptr);

    int count = 0;
    BenchPanel* root = Build(context, 5, 6, &count);   // 9331 elements, six levels
    double first, second;
    {
        CQTKMarkupDrawingContext dc(context);
        double t0 = Now();
        root->MeasureDesiredSize(&dc, 4000, 40000);
        root->ArrangeInRect(RECT{0, 0, 4000, 40000});
        first = Now() - t0;
        t0 = Now();
        root->MeasureDesiredSize(&dc, 4000, 40000);
        root->ArrangeInRect(RECT{0, 0, 4000, 40000});
        second = Now() - t0;
    }
    std::printf("layout of %d elements: first %.3f ms, second %.4f ms (%.3f %% of the first; target <= 5 %%)\n",
                count, first, second, 100.0 * second / first);

    // A point deep inside the first branch.
    const int x = 2000, y = 3;
    const int rounds = 20000;
    LRESULT result;
    context->OnWndMsg(root, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), &result);
    double t0 = Now();
    for (int i = 0; i < rounds; ++i)
        context->OnWndMsg(root, WM_MOUSEMOVE, 0, MAKELPARAM(x + (i & 1), y), &result);
    const double moves = (Now() - t0) / rounds;
    t0 = Now();
    CQTKMarkupInputElement* hit = nullptr;
    for (int i = 0; i < rounds; ++i)
        hit = root->InputHitTest(x + (i & 1), y);
    const double hits = (Now() - t0) / rounds;
    std::printf("mouse move over a %d-element tree: %.2f us per message, bare hit test %.2f us (ratio %.2f)%s\n",
                count, moves * 1000.0, hits * 1000.0, moves / hits, hit ? "" : " (no element hit)");

    root->Release();
    ::DestroyWindow(host);
    context->Release();
    return 0;
}
