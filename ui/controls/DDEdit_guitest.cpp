// Tests of the drag-and-drop edit, driven through its IDropTarget with a small data object.
#include "ui/controls/DDEdit.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <cstring>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

// Offers one block of bytes in one clipboard format.
class CDataObject : public IDataObject {
public:
    CDataObject(CLIPFORMAT format, const void* bytes, size_t size) : m_format(format), m_bytes(size)
    {
        memcpy(m_bytes.data(), bytes, size);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        ++m_getDataCalls;
        if (format->cfFormat != m_format || m_failGetData)
            return DV_E_FORMATETC;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
        memcpy(GlobalLock(block), m_bytes.data(), m_bytes.size());
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == m_format ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        FORMATETC format = {m_format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    int m_getDataCalls = 0;
    bool m_failGetData = false;

private:
    CLIPFORMAT m_format;
    std::vector<unsigned char> m_bytes;
};

class CDropFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        RECT r = {0, 0, 300, 100};
        m_parent.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
        RECT e = {10, 10, 290, 34};
        ASSERT_TRUE(m_edit.CreateAndTag(m_parent, &e, L"old text", WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL));
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        OleUninitialize();
    }
    TStrW Text() const { return m_edit.GetWindowText(); }
    // Drags the object in and drops it; the effect the drop reported.
    DWORD DragAndDrop(IDataObject& data, DWORD* enterEffect = nullptr)
    {
        IDropTarget* target = &m_edit;
        POINTL point = {20, 20};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragEnter(&data, MK_LBUTTON, point, &effect);
        if (enterEffect)
            *enterEffect = effect;
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, point, &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->Drop(&data, 0, point, &effect);
        return effect;
    }

    CWnd m_parent;
    CDDEdit m_edit;
};

} // namespace

TEST_F(CDropFixture, RegistersAsDropTargetWhileItsWindowLives)
{
    EXPECT_EQ(m_edit.GetRegistrationResult(), S_OK);
    EXPECT_EQ(RegisterDragDrop(m_edit, &m_edit), DRAGDROP_E_ALREADYREGISTERED);
    DestroyWindow(m_edit);
    EXPECT_EQ(m_edit.GetRegistrationResult(), E_FAIL); // revoked on the way out
}

TEST_F(CDropFixture, TextDropReplacesTheWholeText)
{
    const struct {
        const char* name;
        CLIPFORMAT format;
        const void* bytes;
        size_t size;
        const wchar_t* expected;
    } rows[] = {
        {"wide text", CF_UNICODETEXT, L"dropped \x00e9", sizeof(L"dropped \x00e9"), L"dropped \x00e9"},
        {"ANSI text", CF_TEXT, "narrow", 7, L"narrow"},
        // a block without terminator is read no further than its size
        {"unterminated wide", CF_UNICODETEXT, L"abcXYZ", 3 * sizeof(wchar_t), L"abc"},
        {"unterminated ANSI", CF_TEXT, "defXYZ", 3, L"def"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetWindowTextW(m_edit, L"old text");
        SendMessageW(m_edit, EM_SETSEL, 0, 3);
        CDataObject data(row.format, row.bytes, row.size);
        DWORD enter = 0;
        EXPECT_EQ(DragAndDrop(data, &enter), DWORD(DROPEFFECT_COPY));
        EXPECT_EQ(enter, DWORD(DROPEFFECT_COPY));
        EXPECT_EQ(Text(), row.expected);
    }
}

TEST_F(CDropFixture, FileListIsRefused)
{
    // a DROPFILES header followed by one file name and the list's closing zero
    struct {
        DROPFILES header;
        wchar_t names[16];
    } files = {};
    files.header.pFiles = sizeof(files.header);
    files.header.fWide = TRUE;
    wcscpy(files.names, L"C:\\a.txt");
    CDataObject data(CF_HDROP, &files, sizeof(files));
    DWORD enter = 99;
    EXPECT_EQ(DragAndDrop(data, &enter), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(enter, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Text(), L"old text");
}

TEST_F(CDropFixture, FailedDataRequestDropsNothing)
{
    CDataObject data(CF_UNICODETEXT, L"never", sizeof(L"never"));
    data.m_failGetData = true;
    EXPECT_EQ(DragAndDrop(data), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(data.m_getDataCalls, 1);
    EXPECT_EQ(Text(), L"old text");
}

TEST_F(CDropFixture, DraggingOverMovesTheCaretUnderThePointer)
{
    SetWindowTextW(m_edit, L"0123456789");
    SendMessageW(m_edit, EM_SETSEL, 0, 10);
    // the client point just right of the fourth character, in screen coordinates
    LRESULT position = SendMessageW(m_edit, EM_POSFROMCHAR, 4, 0);
    POINT point = {short(LOWORD(position)) + 1, short(HIWORD(position)) + 2};
    ClientToScreen(m_edit, &point);
    IDropTarget* target = &m_edit;
    DWORD effect = DROPEFFECT_LINK;
    target->DragOver(0, {point.x, point.y}, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK)); // left as the caller passed it
    DWORD start = 0, end = 0;
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
}
