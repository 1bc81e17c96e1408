// Tests of the drag-and-drop edit, driven through its IDropTarget with a small data object.
#include "ui/controls/DDEdit.h"
#include "ui/testing/FakeDataObject.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

using TestWindows::CFakeDataObject;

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
        CFakeDataObject data(row.format, row.bytes, row.size);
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
    CFakeDataObject data(CF_HDROP, &files, sizeof(files));
    DWORD enter = 99;
    EXPECT_EQ(DragAndDrop(data, &enter), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(enter, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Text(), L"old text");
}

TEST_F(CDropFixture, FailedDataRequestDropsNothing)
{
    CFakeDataObject data(CF_UNICODETEXT, L"never", sizeof(L"never"));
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
