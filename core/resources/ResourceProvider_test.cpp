// Tests of the resource provider and the bitmap helpers, with images made at test time.
#include "core/resources/ResourceProvider.h"
#include "core/resources/BitmapResource.h"
#include "core/files/FileQuery.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestImages.h"
#include "core/testing/TestZip.h"
#include "core/resources/ZipResources.h"
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>

using namespace Velmorak;

namespace {

class ResourceProvider : public testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

    // The temporary folder holds no "HJY" file more than before.
    static int CountTempFiles()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((std::wstring(temp) + L"HJY*.tmp").c_str(), &data);
        int count = 0;
        if (find != INVALID_HANDLE_VALUE) {
            do
                ++count;
            while (FindNextFileW(find, &data));
            FindClose(find);
        }
        return count;
    }

    ULONG_PTR m_token = 0;
};

SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    SIZE size = {0, 0};
    if (!icon || !GetIconInfo(icon, &info))
        return size;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    size.cx = bitmap.bmWidth;
    size.cy = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return size;
}

// Renames one name to another before every lookup.
class CAliasHandler : public CResourceProviderHandler {
public:
    void OnLoadResource(IResourceProvider*, LPCWSTR& name, HMODULE&) override
    {
        if (!IS_INTRESOURCE(name) && !wcscmp(name, L"ALIAS"))
            name = L"IDI_APP";
    }
};

} // namespace

TEST_F(ResourceProvider, IconsFromFilesAndArchivesLeaveNoTemporaryFile)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder / L"loose.ico", MakeTestIcon(16, 0xFF0000FF)));
    ASSERT_TRUE(WriteTestFile(folder / L"main.res",
                              MakeTestZip({{"res/ICON/IDI_APP.ico", MakeTestIcon(16, 0xFF00FF00), true},
                                           {"res/BITMAP/IDB_LOGO.bmp", MakeTestBmp({0xFF0000, 0x404040}), true}})));
    CZipResources archives(folder.Path());
    Zuli::CResourceProviderWin32 provider(GetModuleHandleW(nullptr), archives, folder.Path());
    int before = CountTempFiles();

    HICON file = provider.LoadIcon(folder / L"loose.ico");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(IconSize(file).cx, 32);
    DestroyIcon(file);
    HICON relative = provider.LoadIconSmall(L"loose.ico");   // beside the program, not the current folder
    EXPECT_NE(relative, nullptr);
    DestroyIcon(relative);

    HICON small = provider.LoadIconSmall(L"IDI_APP");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(IconSize(small).cx, 16);
    DestroyIcon(small);
    HICON large = provider.LoadIconLarge(L"IDI_APP");   // extracted again after the deletion
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(IconSize(large).cx, 48);
    DestroyIcon(large);
    HBITMAP bitmap = provider.LoadBitmap(L"IDB_LOGO");
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 2);
    DeleteObject(bitmap);
    EXPECT_EQ(CountTempFiles(), before);

    EXPECT_EQ(provider.LoadIcon(L"IDI_NONE"), nullptr);
    EXPECT_EQ(provider.LoadCursorImage(L"IDC_NONE"), nullptr);
}

// An icon as a loose file under res/ICON beside the program is found by its name, as the
// archives' entries are.
TEST_F(ResourceProvider, LooseIconBesideTheProgramIsFoundByItsName)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"res"));
    ASSERT_TRUE(folder.MakeFolder(L"res/ICON"));
    ASSERT_TRUE(WriteTestFile(folder / L"res/ICON/IDI_LOOSE.ico", MakeTestIcon(16, 0xFF0000FF)));
    ASSERT_TRUE(WriteTestFile(folder / L"main.res", MakeTestZip({{"res/ICON/IDI_APP.ico", MakeTestIcon(16, 0xFF00FF00), true}})));
    CZipResources archives(folder.Path());
    Zuli::CResourceProviderWin32 provider(GetModuleHandleW(nullptr), archives, folder.Path());
    for (const wchar_t* name : {L"IDI_LOOSE", L"IDI_APP"}) {
        HICON icon = provider.LoadIconSmall(name);
        EXPECT_EQ(IconSize(icon).cx, 16) << name;
        if (icon)
            DestroyIcon(icon);
    }
}

TEST_F(ResourceProvider, HandlersMayRenameTheResource)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder / L"main.res", MakeTestZip({{"res/ICON/IDI_APP.ico", MakeTestIcon(16, 0xFF00FF00), true}})));
    CZipResources archives(folder.Path());
    Zuli::CResourceProviderWin32 provider(GetModuleHandleW(nullptr), archives, folder.Path());
    EXPECT_EQ(provider.LoadIcon(L"ALIAS"), nullptr);
    {
        CAliasHandler alias;
        provider.AddHandler(&alias);
        provider.AddHandler(&alias);   // once only
        EXPECT_EQ(provider.GetHandlerCount(), 1);
        HICON icon = provider.LoadIcon(L"ALIAS");
        EXPECT_NE(icon, nullptr);
        DestroyIcon(icon);
    }
    EXPECT_EQ(provider.GetHandlerCount(), 0);   // a handler that goes away detaches itself
}

TEST_F(ResourceProvider, BitmapResourcesFromTheFolderThenTheArchives)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder / L"main.res",
                              MakeTestZip({{"res/CBMP/BMP_HEADER.png", MakeTestBmp({0x0000FF}), true},
                                           {"res/CBMP/BMP_BOTH.png", MakeTestBmp({0x0000FF}), true}})));
    ASSERT_TRUE(folder.MakeFolder(L"res"));
    ASSERT_TRUE(folder.MakeFolder(L"res/CBMP"));
    ASSERT_TRUE(WriteTestFile(folder / L"res/CBMP/BMP_BOTH.png", MakeTestBmp({0x00FF00, 0x00FF00})));
    CZipResources archives(folder.Path());
    Zuli::CResourceProviderWin32 provider(GetModuleHandleW(nullptr), archives, folder.Path());

    std::unique_ptr<CBitmapResource> header = provider.LoadBitmapResource(L"BMP_HEADER");
    ASSERT_FALSE(header->IsEmpty());
    Gdiplus::Color pixel;
    header->GetImage()->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel.GetB(), 255);
    std::unique_ptr<CBitmapResource> both = provider.LoadBitmapResource(L"BMP_BOTH", L"CBMP");
    ASSERT_FALSE(both->IsEmpty());
    EXPECT_EQ(both->GetImage()->GetWidth(), 2u);   // the loose file wins
    // The loose file is not held open by the kept copy.
    EXPECT_TRUE(DeleteFileW(TStrW(folder / L"res/CBMP/BMP_BOTH.png").Replace(L'/', L'\\')));
    EXPECT_TRUE(provider.LoadBitmapResource(L"BMP_NONE")->IsEmpty());
}

TEST_F(ResourceProvider, ResourceTypes)
{
    EXPECT_EQ(ToWindowsResourceType(L"10"), RT_RCDATA);
    EXPECT_STREQ(ToWindowsResourceType(L"png"), L"png");
    EXPECT_STREQ(ToWindowsResourceType(L"CBMP"), L"CBMP");
    EXPECT_EQ(ToWindowsResourceType(L"GROUP_ICON"), RT_GROUP_ICON);
    EXPECT_EQ(ToWindowsResourceType(L"BITMAP"), RT_BITMAP);
    EXPECT_STREQ(ToWindowsResourceType(L"0"), L"0");
    EXPECT_STREQ(GetResourceExtension(L"CBMP"), L"png");
    EXPECT_STREQ(GetResourceExtension(L"ICON"), L"ico");
    EXPECT_STREQ(GetResourceExtension(L"BITMAP"), L"bmp");
    EXPECT_STREQ(GetResourceExtension(L"XMLDIALOG"), L"bin");
}

TEST_F(ResourceProvider, GammaAndDesaturation)
{
    const struct { const char* name; Gdiplus::Color in; double gamma; int percent; BYTE r, g, b, a; } rows[] = {
        {"gamma 1 keeps the channels", Gdiplus::Color(200, 10, 64, 250), 1.0, -1, 10, 64, 250, 200},
        {"gamma 2 maps 64 to 128", Gdiplus::Color(255, 64, 64, 64), 2.0, -1, 128, 128, 128, 255},
        {"gamma 2 keeps black and white", Gdiplus::Color(255, 0, 255, 0), 2.0, -1, 0, 255, 0, 255},
        {"half desaturated red", Gdiplus::Color(255, 255, 0, 0), 0, 50, 165, 38, 38, 255},
        {"percent 100 keeps the image", Gdiplus::Color(255, 12, 34, 56), 0, 100, 12, 34, 56, 255},
        {"percent 0 makes it grey", Gdiplus::Color(128, 255, 0, 0), 0, 0, 76, 76, 76, 128},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Gdiplus::Bitmap bitmap(3, 2, PixelFormat32bppARGB);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                bitmap.SetPixel(x, y, row.in);
        if (row.percent < 0)
            ApplyGammaToBitmap(&bitmap, row.gamma);
        else
            DesaturateBitmap(&bitmap, row.percent);
        Gdiplus::Color out;
        bitmap.GetPixel(2, 1, &out);
        EXPECT_EQ(out.GetR(), row.r);
        EXPECT_EQ(out.GetG(), row.g);
        EXPECT_EQ(out.GetB(), row.b);
        EXPECT_EQ(out.GetA(), row.a);
    }
}

TEST_F(ResourceProvider, SetImageKeepsItsOwnCopy)
{
    CBitmapResource resource;
    EXPECT_TRUE(resource.IsEmpty());
    Gdiplus::Bitmap* image = new Gdiplus::Bitmap(4, 3, PixelFormat32bppARGB);
    resource.SetImage(image);
    delete image;
    ASSERT_FALSE(resource.IsEmpty());
    EXPECT_EQ(resource.GetImage()->GetHeight(), 3u);
    resource.SetImage(resource.GetImage());   // the image it holds: nothing happens
    EXPECT_FALSE(resource.IsEmpty());
    resource.SetImage(nullptr);
    EXPECT_TRUE(resource.IsEmpty());
}
