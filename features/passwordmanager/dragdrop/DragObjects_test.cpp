// The COM objects of a drag, as the drag image makes them: the formats offered and their order,
// what GetData hands out, the enumerator's counting, the drop source's answers, and that the
// blocks holding the text are zero when they are freed.
#include "features/passwordmanager/dragdrop/DDStatic.h"
#include "features/passwordmanager/dragdrop/DragText.h"
#include "features/passwordmanager/dragdrop/DropSource.h"
#include "features/passwordmanager/dragdrop/EnumFormatEtc.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

FORMATETC Format(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL)
{
    return {format, nullptr, aspect, -1, tymed};
}

std::wstring WideOf(HGLOBAL block)
{
    const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(block));
    std::wstring copy(text ? text : L"");
    GlobalUnlock(block);
    return copy;
}

std::string NarrowOf(HGLOBAL block)
{
    const char* text = static_cast<const char*>(GlobalLock(block));
    std::string copy(text ? text : "");
    GlobalUnlock(block);
    return copy;
}

struct DragDataObject : ::testing::Test {
    void SetUp() override { ASSERT_EQ(MakeTextDataObject(L"Gr\u00fc\u00dfe \u4e2d", &data), S_OK); }
    void TearDown() override
    {
        if (data)
            data->Release();
    }
    IDataObject* data = nullptr;
};

// What the free observer saw: each block's size and whether every byte was zero.
std::vector<std::pair<SIZE_T, bool>> g_freed;
void Observe(HGLOBAL block)
{
    const SIZE_T size = GlobalSize(block);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    bool zero = bytes != nullptr;
    for (SIZE_T i = 0; bytes && i < size; ++i)
        zero = zero && bytes[i] == 0;
    GlobalUnlock(block);
    g_freed.emplace_back(size, zero);
}

} // namespace

TEST_F(DragDataObject, OffersAnsiThenUnicodeText)
{
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[5] = {};
    ULONG fetched = 99;
    // more asked for than there are: the two there are, and S_FALSE
    EXPECT_EQ(formats->Next(5, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    const CLIPFORMAT expected[] = {CF_TEXT, CF_UNICODETEXT};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i].cfFormat, expected[i]);
        EXPECT_EQ(got[i].ptd, nullptr);
        EXPECT_EQ(got[i].dwAspect, DWORD(DVASPECT_CONTENT));
        EXPECT_EQ(got[i].lindex, -1);
        EXPECT_EQ(got[i].tymed, DWORD(TYMED_HGLOBAL));
    }
    formats->Release();
    IEnumFORMATETC* none = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &none), E_NOTIMPL);
}

TEST_F(DragDataObject, GetDataHandsOutACopyTheCallerOwns)
{
    FORMATETC unicode = Format(CF_UNICODETEXT);
    STGMEDIUM first = {}, second = {};
    ASSERT_EQ(data->GetData(&unicode, &first), S_OK);
    ASSERT_EQ(data->GetData(&unicode, &second), S_OK);
    EXPECT_EQ(first.tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(first.pUnkForRelease, nullptr);
    EXPECT_NE(first.hGlobal, second.hGlobal);
    EXPECT_EQ(WideOf(first.hGlobal), L"Gr\u00fc\u00dfe \u4e2d");
    // the caller's block outlives the object
    data->Release();
    data = nullptr;
    EXPECT_EQ(WideOf(second.hGlobal), L"Gr\u00fc\u00dfe \u4e2d");
    GlobalFree(first.hGlobal);
    GlobalFree(second.hGlobal);
}

TEST_F(DragDataObject, AnsiTextIsTheCodePageConversion)
{
    FORMATETC ansi = Format(CF_TEXT);
    STGMEDIUM medium = {};
    ASSERT_EQ(data->GetData(&ansi, &medium), S_OK);
    char expected[64] = {};
    WideCharToMultiByte(CP_ACP, 0, L"Gr\u00fc\u00dfe \u4e2d", -1, expected, sizeof(expected), nullptr, nullptr);
    EXPECT_EQ(NarrowOf(medium.hGlobal), std::string(expected));
    GlobalFree(medium.hGlobal);
}

TEST_F(DragDataObject, RefusesWhatItDoesNotHold)
{
    struct Row {
        const char* name;
        FORMATETC format;
    } rows[] = {
        {"another format", Format(CF_HDROP)},
        {"another aspect", Format(CF_UNICODETEXT, DVASPECT_ICON)},
        {"another medium", Format(CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_ISTREAM)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        STGMEDIUM medium = {};
        EXPECT_EQ(data->GetData(&row.format, &medium), DV_E_FORMATETC);
        EXPECT_EQ(data->QueryGetData(&row.format), DV_E_FORMATETC);
    }
    FORMATETC wanted = Format(CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM);
    EXPECT_EQ(data->QueryGetData(&wanted), S_OK);
    STGMEDIUM medium = {};
    EXPECT_EQ(data->GetDataHere(&wanted, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&wanted, &medium, FALSE), E_NOTIMPL);
    FORMATETC canonical = Format(CF_TEXT);
    canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(8);
    EXPECT_EQ(data->GetCanonicalFormatEtc(&wanted, &canonical), E_NOTIMPL);
    EXPECT_EQ(canonical.ptd, nullptr);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&wanted, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(data->QueryInterface(IID_IDropSource, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 1u);
}

TEST(DragObjects, EnumeratorCountsAndClones)
{
    const FORMATETC formats[] = {Format(CF_TEXT), Format(CF_UNICODETEXT)};
    IEnumFORMATETC* list = nullptr;
    EXPECT_EQ(CEnumFormatEtc::Create(0, formats, &list), E_INVALIDARG);
    EXPECT_EQ(CEnumFormatEtc::Create(2, nullptr, &list), E_INVALIDARG);
    ASSERT_EQ(CEnumFormatEtc::Create(2, formats, &list), S_OK);
    FORMATETC one = {};
    EXPECT_EQ(list->Next(0, &one, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->Next(1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.cfFormat, CF_TEXT);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(list->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, &one, nullptr), S_OK);  // the clone goes on where the list stood
    EXPECT_EQ(one.cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(list->Skip(1), S_OK);
    EXPECT_EQ(list->Skip(1), S_FALSE);
    EXPECT_EQ(list->Reset(), S_OK);
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(1, &one, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(one.cfFormat, CF_TEXT);
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(list->Release(), 0u);
}

TEST(DragObjects, DropSourceAnswers)
{
    IDropSource* source = nullptr;
    EXPECT_EQ(CDropSource::Create(nullptr), E_INVALIDARG);
    ASSERT_EQ(CDropSource::Create(&source), S_OK);
    struct Row {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } rows[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {TRUE, 0, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_SHIFT, S_OK},
        {FALSE, MK_SHIFT, DRAGDROP_S_DROP},
        {FALSE, 0, DRAGDROP_S_DROP},
    };
    for (const Row& row : rows)
        EXPECT_EQ(source->QueryContinueDrag(row.escape, row.keys), row.answer) << row.escape << " " << row.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->Release(), 0u);
}

TEST(DragObjects, TextBlocksAreZeroWhenFreed)
{
    GlobalFreeObserver previous = SetGlobalFreeObserver(&Observe);
    g_freed.clear();
    IDataObject* data = nullptr;
    ASSERT_EQ(MakeTextDataObject(L"s3cret", &data), S_OK);
    data->AddRef();
    EXPECT_EQ(data->Release(), 1u);
    EXPECT_TRUE(g_freed.empty());
    // the last reference deletes the object, and with it both of its blocks
    EXPECT_EQ(data->Release(), 0u);
    SetGlobalFreeObserver(previous);
    ASSERT_EQ(g_freed.size(), 2u);
    EXPECT_EQ(g_freed[0].first, SIZE_T(7));       // "s3cret" and its zero in the ANSI page
    EXPECT_EQ(g_freed[1].first, SIZE_T(7 * 2));   // the same in UTF-16
    EXPECT_TRUE(g_freed[0].second);
    EXPECT_TRUE(g_freed[1].second);
}

TEST(DragObjects, AnEmptyTextStartsNoDrag)
{
    HRESULT result = E_FAIL;
    EXPECT_FALSE(RunTextDrag(L"", &result));
    EXPECT_FALSE(RunTextDrag(nullptr, &result));
    EXPECT_EQ(result, S_FALSE);
}
