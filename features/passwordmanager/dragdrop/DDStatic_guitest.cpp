// The drag image in a small test window: a press on it runs a real OLE drag (DoDragDrop) onto a
// window that registered itself as a drop target under the pointer, which reads the text the way
// another program would. With no button held the drag drops at once; an escape key in the queue
// cancels it; the image's listeners hear of both, and an empty text starts no drag.
#include "features/passwordmanager/dragdrop/DDStatic.h"
#include "core/resources/ResourceProvider.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <ole2.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

using CDragImage = TDDStatic<Zuli::TGdiplusImageButtonCtrl<void>>;

// What another program does with a drop: it takes the Unicode text, else the ANSI text.
class CRecordingTarget : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        ++m_entered;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        ++m_left;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        ++m_dropped;
        FORMATETC unicode = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (data->GetData(&unicode, &medium) == S_OK) {
            m_text = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        FORMATETC ansi = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (data->GetData(&ansi, &medium) == S_OK) {
            m_ansi = static_cast<const char*>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

    int m_entered = 0;
    int m_left = 0;
    int m_dropped = 0;
    std::wstring m_text;
    std::string m_ansi;
};

class CCountingListener : public CDragDropEventHandler {
public:
    void OnDragDropDone(IDragDropEventSender* sender) override
    {
        ++m_done;
        m_sender = sender;
    }
    int m_done = 0;
    IDragDropEventSender* m_sender = nullptr;
};

class DragImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_picture = GetResourceProvider().LoadBitmapResource(L"BMP_DRAGDROP_USERNAME");
        ASSERT_TRUE(m_picture && !m_picture->IsEmpty());
        ASSERT_TRUE(m_host.GetHandle()) << GetLastError();
        ASSERT_TRUE(m_image.Create(m_host, m_picture->GetImage(), 100)) << GetLastError();
        ASSERT_EQ(RegisterDragDrop(m_target, &m_recorder), S_OK);
        m_image.AddHandler(&m_listener);
        ShowWindow(m_host, SW_SHOWNOACTIVATE);
        ShowWindow(m_target, SW_SHOWNOACTIVATE);
        RECT target;
        GetWindowRect(m_target, &target);
        SetCursorPos((target.left + target.right) / 2, (target.top + target.bottom) / 2);
        PumpPending();
    }
    void TearDown() override
    {
        RevokeDragDrop(m_target);
        DestroyWindow(m_image);
        OleUninitialize();
    }
    // Posts a press onto the image, and behind it a key when one is given (the drag's own loop
    // reads it), then pumps until the press was handled: the drag runs inside it.
    void Press(WPARAM keyDown = 0)
    {
        PostMessageW(m_image, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
        if (keyDown)
            PostMessageW(m_image, WM_KEYDOWN, keyDown, 1);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.hwnd == m_image.GetHandle() && msg.message == WM_LBUTTONDOWN)
                break;
        }
        PumpPending();
    }

    CGdiplusSession m_gdiplus;
    CColouredParent m_host{RGB(255, 255, 255), {20, 20, 220, 120}, WS_POPUP};
    CColouredParent m_target{RGB(200, 230, 200), {320, 20, 620, 220}, WS_POPUP};
    std::unique_ptr<CBitmapResource> m_picture;
    CDragImage m_image;
    CRecordingTarget m_recorder;
    CCountingListener m_listener;
};

} // namespace

TEST_F(DragImage, ADropHandsTheTargetTheTextAndTellsTheListeners)
{
    m_image.SetDragText(L"anna.m\u00fcller \u4e2d");
    Press();
    EXPECT_EQ(m_recorder.m_dropped, 1);
    EXPECT_EQ(m_recorder.m_text, L"anna.m\u00fcller \u4e2d");
    char ansi[64] = {};
    WideCharToMultiByte(CP_ACP, 0, L"anna.m\u00fcller \u4e2d", -1, ansi, sizeof(ansi), nullptr, nullptr);
    EXPECT_EQ(m_recorder.m_ansi, std::string(ansi));
    EXPECT_EQ(m_listener.m_done, 1);
    EXPECT_EQ(m_listener.m_sender, static_cast<IDragDropEventSender*>(&m_image));
    // the release sent after the drag ended the press
    EXPECT_NE(GetCapture(), m_image.GetHandle());
}

TEST_F(DragImage, EscapeCancelsAndTheListenersAreStillTold)
{
    m_image.SetDragText(L"s3cret");
    Press(VK_ESCAPE);
    EXPECT_EQ(m_recorder.m_dropped, 0);
    EXPECT_EQ(m_listener.m_done, 1);
}

TEST_F(DragImage, AnEmptyTextIsAnOrdinaryClick)
{
    m_image.SetDragText(L"");
    Press();
    EXPECT_EQ(m_recorder.m_entered, 0);
    EXPECT_EQ(m_recorder.m_dropped, 0);
    EXPECT_EQ(m_listener.m_done, 0);
    // the press stays with the image until the button is released
    EXPECT_EQ(GetCapture(), m_image.GetHandle());
    SendMessageW(m_image, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
}

TEST(DragImageEvents, AHandlerIsAddedOnceAndRemovedEverywhere)
{
    TDDStatic<Zuli::TGdiplusImageButtonCtrl<void>> image;
    CCountingListener listener;
    image.AddHandler(&listener);
    image.AddHandler(&listener);
    EXPECT_EQ(image.DragSender::GetHandlerCount(), 1);
    EXPECT_EQ(listener.GetSenderCount(), 1);
    image.RemoveHandler(&listener);
    EXPECT_EQ(image.DragSender::GetHandlerCount(), 0);
    EXPECT_EQ(listener.GetSenderCount(), 0);
}
