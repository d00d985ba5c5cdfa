/*
 * Looks up the generated fixture images and style keys in the tables from
 * family_fixture_tables.inc, and loads or unloads the generated style in the global resource
 * images. FixtureImageColor builds a band colour from an image's index and band number.
 * FixtureImageAt runs that arithmetic backwards, so a pixel read from a canvas names the image and
 * band that painted it. A lookup that finds nothing adds a non-fatal test failure and returns
 * CLR_INVALID, a zero size or an empty string.
 */
#include "family_test_support.h"

#include <gtest/gtest.h>

#include "toolkit/images/resource_images.h"

#include "family_fixture_tables.inc"

namespace
{
const FamilyFixtureImage* FindImage(LPCWSTR name)
{
    for (const FamilyFixtureImage& image : kFamilyImages)
        if (::lstrcmpW(image.name, name) == 0)
            return &image;
    ADD_FAILURE() << "no generated image " << AfxW2A(name).GetString();
    return nullptr;
}
}  // namespace

COLORREF FixtureImageColor(LPCWSTR name, int part)
{
    const FamilyFixtureImage* image = FindImage(name);
    // Red carries index % 60 in steps of 4, green the band in steps of 16, and blue index / 60 in
    // steps of 16. For example, index 61 with band 1 gives RGB(12, 24, 0xB0).
    return image ? RGB(8 + 4 * (image->index % 60), 8 + 16 * part, 0xA0 + 16 * (image->index / 60)) : CLR_INVALID;
}

SIZE FixturePartSize(LPCWSTR name)
{
    const FamilyFixtureImage* image = FindImage(name);
    SIZE size = {image ? image->width : 0, image ? image->height : 0};
    return size;
}

COLORREF FixtureKeyColor(LPCWSTR section, LPCWSTR key)
{
    for (const FamilyFixtureKey& k : kFamilyKeys)
        if (::lstrcmpW(k.section, section) == 0 && ::lstrcmpW(k.key, key) == 0)
            return k.colour;
    ADD_FAILURE() << "no generated key " << AfxW2A(section).GetString() << "/" << AfxW2A(key).GetString();
    return CLR_INVALID;
}

const FamilyFixtureKey* FixtureKeys(int* count)
{
    *count = static_cast<int>(sizeof(kFamilyKeys) / sizeof(kFamilyKeys[0]));
    return kFamilyKeys;
}

CString FixtureImageAt(COLORREF pixel)
{
    const int blue = GetBValue(pixel);
    // A channel below its base, or off its step, cannot come from FixtureImageColor, so the pixel
    // names no image.
    if (blue < 0xA0 || (blue - 0xA0) % 16 != 0 || GetRValue(pixel) < 8 || (GetRValue(pixel) - 8) % 4 != 0 ||
        GetGValue(pixel) < 8 || (GetGValue(pixel) - 8) % 16 != 0)
        return CString();
    const int index = (GetRValue(pixel) - 8) / 4 + 60 * ((blue - 0xA0) / 16), part = (GetGValue(pixel) - 8) / 16;
    for (const FamilyFixtureImage& image : kFamilyImages)
        if (image.index == index && part < image.parts) {
            CString text;
            text.Format(L"%s#%d", image.name, part);
            return text;
        }
    return CString();
}

FixtureStyle::FixtureStyle(LPCWSTR ini)
{
    EnsureToolkitServices();
    EXPECT_TRUE(ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), ini, FALSE))
        << AfxW2A(ini).GetString();
}

FixtureStyle::~FixtureStyle()
{
    UnloadFixtureStyle();
}

void UnloadFixtureStyle()
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
}
