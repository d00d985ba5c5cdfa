/*
 * Tests that SVG text given to the image manager as a stream becomes a vector icon, and that
 * markup text given the same way is refused. The vector icon is registered under two numbers and
 * looked up by them again. It answers as SVG for its normal state, and for the pressed state as
 * well. It draws scaled to a requested size on a DIB canvas, renders into a caller's buffer, and
 * keeps its SVG kind through an archive store and load.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/archive.h"
#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Wraps the text's bytes, without the terminating null, in a memory stream; the caller releases
// the returned reference.
IStream* TextStream(const std::string& text)
{
    return ::SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size()));
}

const char kRedSquare[] =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
    "viewBox=\"0 0 16 16\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>";
} // namespace

TEST(VectorIconsTest, SvgStreamsBecomeSvgIconsThatDrawAndPersist)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    IStream* stream = TextStream(kRedSquare);
    // The same pair 9, 0 is passed to GetImage below to reach the registered icon.
    ASSERT_TRUE(manager.SetVectorIconFromStream(stream, 9, 0, QTK_IMAGESTATE_NORMAL));
    stream->Release();
    CQTKImageManagerIcon* icon = manager.GetImage(9, 0);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(icon->IsVector());
    EXPECT_TRUE(icon->IsSvgImage(QTK_IMAGESTATE_NORMAL));
    EXPECT_TRUE(icon->IsSvgImage(QTK_IMAGESTATE_PRESSED)) << "falls back to the normal image";

    DibCanvas canvas(24, 24, RGB(0, 0, 255));
    // Drawn at 4,4 with size 16x16, the square covers pixels 4 to 19, so 12,12 turns red while 2,2
    // keeps the blue background.
    icon->Draw(CDC::FromHandle(canvas.dc()), 4, 4, QTK_IMAGESTATE_NORMAL, 16, 16);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(12, 12));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(2, 2));
    // The own-size form of a vector icon draws nothing visible (no own size).
    DibCanvas untouched(24, 24, RGB(0, 0, 255));
    icon->DrawNormal(CDC::FromHandle(untouched.dc()), 4, 4);
    EXPECT_EQ(RGB(0, 0, 255), untouched.At(12, 12));

    std::vector<BYTE> buffer(16 * 16 * 4);
    // A 16x16 render needs 16*16*4 = 1024 bytes, and that count comes back; with only 100 bytes
    // offered the result is 0.
    EXPECT_EQ(16u * 16u * 4u, icon->RenderVectorToBuffer(buffer.data(), static_cast<UINT>(buffer.size()), 0, 0, 16, 16));
    EXPECT_EQ(0u, icon->RenderVectorToBuffer(buffer.data(), 100, 0, 0, 16, 16)) << "buffer too small";

    // Saved and loaded: the source text and its kind travel in the blob.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        icon->Serialize(ar);
        ar.Close();
    }
    const ULONGLONG size = file.GetLength();
    // The stored bytes are taken out of the first memory file and read back through a second one,
    // which lets go of them before they are freed.
    BYTE* data = file.Detach();
    CMemFile in(data, static_cast<UINT>(size));
    CArchive ar(&in, CArchive::load);
    CQTKImageManagerIcon back(9, 16, 15, nullptr);
    back.Serialize(ar);
    in.Detach();
    free(data);
    EXPECT_TRUE(back.IsVector());
    EXPECT_TRUE(back.IsSvgImage(QTK_IMAGESTATE_NORMAL));
    DibCanvas again(16, 16, RGB(0, 0, 255));
    // Drawn at 0,0 this time, so 8,8 lies inside the 16x16 red square.
    back.Draw(CDC::FromHandle(again.dc()), 0, 0, QTK_IMAGESTATE_NORMAL, 16, 16);
    EXPECT_EQ(RGB(255, 0, 0), again.At(8, 8));
}

TEST(VectorIconsTest, MarkupStreamsDoNotParseWithoutTheMarkupEngine)
{
    CQTKImageManager manager;
    IStream* stream = TextStream("<Border Background=\"Red\"/>");
    // The refused stream leaves nothing registered under 10, 0.
    EXPECT_FALSE(manager.SetVectorIconFromStream(stream, 10, 0, QTK_IMAGESTATE_NORMAL));
    stream->Release();
    EXPECT_EQ(nullptr, manager.GetImage(10, 0)) << "the set is not registered";
}
