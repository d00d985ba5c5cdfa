// Image loading and pixel-loop timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_images [folder of PNG files]
//
// 1. PNG: every PNG of the folder (the product's style images when given; otherwise a generated
//    set of RGBA images of 16, 48, 256 and 1024 pixels square) is loaded through
//    CQTKGraphicBitmapPng, and, as the baseline, decoded by libpng alone with the same
//    transformations into a plain buffer (ReadPngImage). Milliseconds per image and the ratio.
// 2. Parallel loops: PreMultiplyAlphaBitmapBits and the PNG row conversion at 16², 48², 256² and
//    1024² pixels, on the calling thread, on all cores and on two workers, forced through the
//    worker threads whatever the size; the ratio parallel/serial shows where the threshold of
//    QTKImagesParallelFor belongs.
// 3. Hand-off: a loop of empty chunks forced through the worker pool against the same loop on the
//    calling thread, back to back and after the workers went to sleep: what handing a loop to the
//    pool costs its caller; beside it what waking one sleeping thread costs (the floor of any
//    hand-off that wakes a worker), and a longer loop after a pause, which must still be shared.
#include <windows.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/memfile.h"
#include "toolkit/base/worker_pool.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"
#include "toolkit/images/png_bitmap.h"
#include "bench/bench_clock.h"

namespace
{
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp)
{
}

std::vector<BYTE> MakePng(int size)
{
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendBytes, &NoFlush);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            row[x * 4] = static_cast<png_byte>(x);
            row[x * 4 + 1] = static_cast<png_byte>(y);
            row[x * 4 + 2] = static_cast<png_byte>(x ^ y);
            row[x * 4 + 3] = static_cast<png_byte>((x + y) | 1);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<BYTE> ReadWhole(const std::wstring& path)
{
    std::vector<BYTE> out;
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    DWORD size = ::GetFileSize(f, nullptr), got = 0;
    out.resize(size);
    if (!::ReadFile(f, out.data(), size, &got, nullptr) || got != size)
        out.clear();
    ::CloseHandle(f);
    return out;
}

struct Image
{
    std::string name;
    std::vector<BYTE> bytes;
};

// Median of "rounds" timings of f, in milliseconds.
template <class F>
double Time(int rounds, F f)
{
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i)
    {
        const double start = BenchNowMs();
        f();
        t.push_back(BenchNowMs() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<Image> images;
    if (argc > 1)
    {
        WIN32_FIND_DATAW fd;
        std::wstring folder = argv[1];
        HANDLE find = ::FindFirstFileW((folder + L"\\*.png").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                Image image;
                image.name.assign(fd.cFileName, fd.cFileName + wcslen(fd.cFileName));
                image.bytes = ReadWhole(folder + L"\\" + fd.cFileName);
                if (!image.bytes.empty())
                    images.push_back(image);
            } while (::FindNextFileW(find, &fd));
            ::FindClose(find);
        }
    }
    if (images.empty())
        for (int size : {16, 48, 256, 1024})
            images.push_back({"generated " + std::to_string(size) + "x" + std::to_string(size), MakePng(size)});

    printf("PNG loading (median of 9 runs, ms per image)\n");
    printf("%-32s %10s %10s %7s\n", "image", "toolkit", "libpng", "ratio");
    double totalOwn = 0, totalBase = 0;
    for (Image& image : images)
    {
        const double own = Time(9, [&] {
            CMemFile file(image.bytes.data(), static_cast<UINT>(image.bytes.size()), 0);
            CQTKGraphicBitmapPng png;
            png.LoadFromStream(&file);
            file.Detach();
        });
        const double base = Time(9, [&] {
            CMemFile file(image.bytes.data(), static_cast<UINT>(image.bytes.size()), 0);
            BYTE* pixels = nullptr;
            int w = 0, h = 0, c = 0;
            ReadPngImage(&file, &pixels, &w, &h, &c);
            free(pixels);
            file.Detach();
        });
        totalOwn += own;
        totalBase += base;
        printf("%-32s %10.3f %10.3f %7.2f\n", image.name.c_str(), own, base, base > 0 ? own / base : 0.0);
    }
    printf("%-32s %10.3f %10.3f %7.2f\n\n", "all", totalOwn, totalBase, totalBase > 0 ? totalOwn / totalBase : 0.0);

    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    printf("Parallel loops (median of 21 runs, ms; %lu processors)\n", si.dwNumberOfProcessors);
    printf("%-22s %6s %10s %10s %7s %10s %7s\n", "loop", "size", "serial", "all", "ratio", "2 workers", "ratio");
    for (int size : {16, 48, 256, 1024, 2048})
    {
        const size_t bytes = static_cast<size_t>(size) * size * 4;
        std::vector<BYTE> source(bytes);
        for (size_t i = 0; i < bytes; ++i)
            source[i] = static_cast<BYTE>(i * 7);
        std::vector<BYTE> work(bytes);
        auto premultiply = [&] {
            memcpy(work.data(), source.data(), bytes);
            int report = 0;
            CQTKImageManager::PreMultiplyAlphaBitmapBits(work.data(), static_cast<UINT>(bytes), &report);
        };
        std::vector<BYTE> rgba(bytes);
        for (size_t i = 0; i < bytes; ++i)
            rgba[i] = static_cast<BYTE>(i * 13);
        CQTKGraphicBitmapPng converter;
        auto convert = [&] {
            SIZE s = {size, size};
            HBITMAP b = converter.ConvertToBitmap(rgba.data(), s, 4);
            ::DeleteObject(b);
        };
        for (int which = 0; which < 2; ++which)
        {
            auto run = [&] {
                if (which == 0)
                    premultiply();
                else
                    convert();
            };
            QTKImagesSetWorkerLimit(0);
            QTKImagesSetParallelMode(1);
            const double serial = Time(21, run);
            QTKImagesSetParallelMode(2);
            const double all = Time(21, run);
            QTKImagesSetWorkerLimit(2);
            const double two = Time(21, run);
            QTKImagesSetWorkerLimit(0);
            QTKImagesSetParallelMode(0);
            printf("%-22s %6d %10.3f %10.3f %7.2f %10.3f %7.2f\n", which == 0 ? "premultiply (pixels)" : "png rows",
                   size, serial, all, all / serial, two, two / serial);
        }
    }
    printf("\nloops below %lld pixels of work run on the calling thread\n", QTK_IMAGES_PARALLEL_THRESHOLD);

    // What waking a sleeping thread costs the thread that wakes it, on this machine: the floor of
    // any hand-off that has to wake a worker.
    {
        SRWLOCK lock = SRWLOCK_INIT;
        CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
        int asked = 0;
        bool sleeping = false;
        std::thread sleeper([&] {
            ::AcquireSRWLockExclusive(&lock);
            for (int seen = 0; seen >= 0; seen = asked)
                while (asked == seen)
                {
                    sleeping = true;
                    ::SleepConditionVariableSRW(&wake, &lock, INFINITE, 0);
                    sleeping = false;
                }
            ::ReleaseSRWLockExclusive(&lock);
        });
        std::vector<double> t;
        for (int i = 1; i <= 101; ++i)
        {
            ::Sleep(5);
            ::AcquireSRWLockExclusive(&lock);
            const bool asleep = sleeping;
            asked = i < 101 ? i : -1;
            ::ReleaseSRWLockExclusive(&lock);
            const double start = BenchNowMs();
            ::WakeConditionVariable(&wake);
            if (asleep)
                t.push_back(BenchNowMs() - start);
        }
        sleeper.join();
        printf("\nwaking a sleeping thread costs its waker (median) %.1f us\n", BenchMedian(t) * 1000);
    }

    printf("\nHand-off cost (median, microseconds per loop of empty chunks, pool minus calling thread)\n");
    printf("%-12s %14s %14s\n", "threads", "back to back", "after a pause");
    for (int threads : {0, 2})
    {
        auto loop = [] { QTKParallelFor(64, [](int, int) {}); };
        auto batch = [&] {
            for (int i = 0; i < 100; ++i)
                loop();
        };
        // Each loop after 5 ms without work, when the workers have gone to sleep.
        auto paused = [&] {
            std::vector<double> t;
            for (int i = 0; i < 101; ++i)
            {
                ::Sleep(5);
                const double start = BenchNowMs();
                loop();
                t.push_back(BenchNowMs() - start);
            }
            std::sort(t.begin(), t.end());
            return t[t.size() / 2];
        };
        QTKSetParallelThreadLimit(threads);
        QTKSetParallelMode(QTKParallelInline);
        const double inlineBatch = Time(21, batch) / 100, inlinePaused = paused();
        QTKSetParallelMode(QTKParallelAlways);
        const double poolBatch = Time(21, batch) / 100, poolPaused = paused();
        QTKSetParallelMode(QTKParallelAutomatic);
        QTKSetParallelThreadLimit(0);
        printf("%-12s %14.1f %14.1f\n", threads ? "2" : "all", (poolBatch - inlineBatch) * 1000,
               (poolPaused - inlinePaused) * 1000);
    }

    // A loop that is worth sharing, after a pause: a few milliseconds of work in 64 indexes. The
    // pool must still share it (time on all threads against the calling thread alone).
    {
        volatile unsigned sink = 0;
        auto work = [&](int first, int last) {
            unsigned x = sink;
            for (int i = first; i < last; ++i)
                for (int k = 0; k < 40000; ++k)
                    x = x * 1664525u + 1013904223u;
            sink = x;
        };
        auto paused = [&] {
            std::vector<double> t;
            for (int i = 0; i < 21; ++i)
            {
                ::Sleep(5);
                const double start = BenchNowMs();
                QTKParallelFor(64, work);
                t.push_back(BenchNowMs() - start);
            }
            return BenchMedian(t);
        };
        QTKSetParallelMode(QTKParallelInline);
        const double alone = paused();
        QTKSetParallelMode(QTKParallelAlways);
        const double shared = paused();
        QTKSetParallelMode(QTKParallelAutomatic);
        printf("a longer loop after a pause (ms): calling thread %.3f, pool %.3f, ratio %.2f\n", alone, shared,
               shared / alone);
    }
    printf("pool threads started: %d\n", QTKWorkerPoolThreadCount());
    return 0;
}
