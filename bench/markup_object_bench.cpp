// Markup object model benchmark: type tests and inherited property reads against floors measured
// in the same run, with the heap allocations of each path counted.
//   HasType: a linear-gradient brush (the deepest class of the object model's values) tested
//            against the root type, next to dynamic_cast of the same object to the same base;
//   GetPropertyValue: an inheriting property found 16 parents up, next to a plain walk of 16
//            parent pointers.
//
//   wine build/bench/bench_markup_object.exe [iterations]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/common/counting_operator_new.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/dependency_property.h"

namespace
{
// A chain node for the inherited read: a markup object with one logical child.
struct PlainNode
{
    PlainNode* parent;
    int value;
};

template <class F>
double NanosecondsPerCall(long iterations, F f)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i)
        f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(iterations);
}

volatile long g_sink = 0;

void Report(const char* what, long iterations, double measured, double floor, long measuredAllocations,
            long floorAllocations)
{
    std::printf("%-18s %8.2f ns/call   floor %8.2f ns/call   ratio %5.2f   allocations %ld (floor %ld) over %ld calls\n",
                what, measured, floor, floor > 0 ? measured / floor : 0.0, measuredAllocations, floorAllocations,
                iterations);
}
}  // namespace

int main(int argc, char** argv)
{
    const long iterations = argc > 1 ? std::atol(argv[1]) : 2000000;
    if (!StartApplicationServices(0)) {
        std::printf("toolkit did not start\n");
        return 1;
    }
    RegisterMarkupTypes();

    // Type test.
    CQTKMarkupObject* brush = CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr);
    CObject* asBase = brush;
    CQTKMarkupType* root = CQTKMarkupObject::GetClassType();
    long before = allocation_counts::InAll();
    const double hasType = NanosecondsPerCall(iterations, [&] { g_sink += brush->HasType(root); });
    const long hasTypeAllocations = allocation_counts::InAll() - before;
    before = allocation_counts::InAll();
    const double cast = NanosecondsPerCall(iterations, [&] {
        g_sink += dynamic_cast<CQTKMarkupObject*>(asBase) != nullptr;
    });
    const long castAllocations = allocation_counts::InAll() - before;
    Report("HasType", iterations, hasType, cast, hasTypeAllocations, castAllocations);

    // Inherited read through 16 parents.
    CQTKMarkupDependencyProperty* inherited = CQTKMarkupDependencyProperty::RegisterProperty(
        L"BenchLevel", CQTKMarkupInt::GetClassType(), CQTKMarkupObject::GetClassType(),
        new CQTKMarkupPropertyMetadata(new CQTKMarkupInt(0), CQTKMarkupPropertyMetadata::Inherits));
    std::vector<CQTKMarkupObject*> chain;
    for (int i = 0; i <= 16; ++i) {
        CQTKMarkupObject* node = CQTKMarkupObject::CreateMarkupObject(nullptr);
        if (!chain.empty())
            node->SetLogicalParent(chain.back());
        chain.push_back(node);
    }
    chain.front()->SetPropertyValue(inherited, new CQTKMarkupInt(42));
    chain.back()->SetPropertyValue(CQTKMarkupObject::m_pNameProperty, CQTKMarkupString::CreateValue(L"leaf"));
    CQTKMarkupObject* leaf = chain.back();
    std::vector<PlainNode> plain(17);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i].parent = i ? &plain[i - 1] : nullptr;
        plain[i].value = i ? 0 : 42;
    }
    PlainNode* plainLeaf = &plain.back();
    before = allocation_counts::InAll();
    const double read = NanosecondsPerCall(iterations, [&] {
        g_sink += static_cast<CQTKMarkupInt*>(leaf->GetPropertyValue(inherited))->m_nValue;
    });
    const long readAllocations = allocation_counts::InAll() - before;
    before = allocation_counts::InAll();
    const double walk = NanosecondsPerCall(iterations, [&] {
        PlainNode* node = plainLeaf;
        while (node->value == 0 && node->parent)
            node = *static_cast<PlainNode* volatile*>(&node->parent);
        g_sink += node->value;
    });
    const long walkAllocations = allocation_counts::InAll() - before;
    Report("GetPropertyValue", iterations, read, walk, readAllocations, walkAllocations);

    for (CQTKMarkupObject* node : chain)
        node->SetLogicalParent(nullptr);
    for (CQTKMarkupObject* node : chain)
        node->Release();
    brush->Release();
    StopApplicationServices();
    return 0;
}
