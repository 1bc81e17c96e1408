// CRandomDataDlg: random data from mouse movement.
#include "core/base/Result.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowHelpers.h"
#include "passwordpages/pages/RandomDataDlg.h"
#include "passwords/random/EntropySeed.h"
#include "product/framework/Product.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"
#include "ui/units/DialogUnits.h"
#include <gdiplus.h>
#include <memory>

namespace Velmorak {

namespace {

// Layout units: the room below the picture, its margins, the buttons.
const int kBelowPicture = 119;
const int kMargin = 10;
const int kButtonWidth = 75;
const int kButtonHeight = 23;
const int kBarHeight = 12;
const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// A 32-bit copy of the picture recoloured for the progress; null when it cannot be made.
Gdiplus::Bitmap* RecolouredPicture(Gdiplus::Bitmap* source, int progress)
{
    if (!source)
        return nullptr;
    const INT width = INT(source->GetWidth()), height = INT(source->GetHeight());
    std::unique_ptr<Gdiplus::Bitmap> copy(new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB));
    {
        Gdiplus::Graphics graphics(copy.get());
        graphics.DrawImage(source, 0, 0, width, height);
    }
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data;
    if (copy->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return nullptr;
    for (INT y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride);
        for (INT x = 0; x < width; ++x)
            row[x] = RecolourPixel(row[x], progress);
    }
    copy->UnlockBits(&data);
    return copy.release();
}

} // namespace

CRandomDataDlg::CRandomDataDlg(Zuli::CWnd* owner) : Base(owner, 0) {}

CRandomDataDlg::~CRandomDataDlg()
{
    m_entropy.Reset();
}

DWORD CRandomDataDlg::GetDialogStyle()
{
    return kDialogStyle;
}

BOOL CRandomDataDlg::OnInitDialog()
{
    std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(L"BMP_RANDOMAREA");
    if (picture)
        m_source.SetImage(picture->GetImage());
    const int pictureWidth = m_source.IsEmpty() ? 320 : INT(m_source.GetImage()->GetWidth());
    const int pictureHeight = m_source.IsEmpty() ? 160 : INT(m_source.GetImage()->GetHeight());
    // sized before the dialog base centres the window and lays the form out
    RECT client = {0, 0, pictureWidth, pictureHeight + kBelowPicture};
    ScaleRectByDialogBaseUnits(m_hWnd, client);
    SetClientSize(m_hWnd, client.right, client.bottom);
    Base::OnInitDialog();
    ShowProgress();

    const int top = pictureHeight + kMargin, bottom = pictureHeight + kBelowPicture - kMargin;
    const int right = pictureWidth - kMargin;
    AddProgressBar(PROGRESS_BAR, 0, 100);
    SetControlRect(PROGRESS_BAR, {kMargin, top, right, top + kBarHeight});
    AddLabel(TEXT_LABEL, LoadStringFormated(L"IDS_RANDOM_MOVEMOUSE"));
    AddPushButton(OK_BUTTON, LoadStringFormated(L"IDS_DLG_OK"), 0);
    AddPushButton(CANCEL_BUTTON, LoadStringFormated(L"IDS_DLG_CANCEL"), 0);
    const RECT cancel = {right - kButtonWidth, bottom - kButtonHeight, right, bottom};
    const RECT ok = {cancel.left, cancel.top - kMargin - kButtonHeight, cancel.right, cancel.top - kMargin};
    SetControlRect(CANCEL_BUTTON, cancel);
    SetControlRect(OK_BUTTON, ok);
    SetControlRect(TEXT_LABEL, {kMargin, top + kBarHeight + kMargin, ok.left - kMargin, bottom});
    AddHandler(OK_BUTTON, &CRandomDataDlg::OnOk, BN_CLICKED);
    AddHandler(CANCEL_BUTTON, &CRandomDataDlg::OnCancel, BN_CLICKED);
    EnableControl(OK_BUTTON, FALSE);
    return TRUE;
}

// Movements over the dialog's own window (the picture or the free area, not a control) feed
// the gathering; the dialog base then runs its idle step, the display refresh.
LRESULT CRandomDataDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        CollectMovement(lParam);
    else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0)
        OnCancel();
    return Base::OnMessage(message, wParam, lParam);
}

void CRandomDataDlg::CollectMovement(LPARAM position)
{
    if (m_finished)
        return;
    const int16_t x = int16_t(LOWORD(position)), y = int16_t(HIWORD(position));
    if (m_entropy.AddMovement(x, y) && m_entropy.IsComplete()) {
        EnableControl(OK_BUTTON, TRUE);
        Finish();
    }
}

void CRandomDataDlg::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = m_entropy.Finish(m_wanted);
    EndDialog(m_hWnd, IDOK);
}

void CRandomDataDlg::OnOk()
{
    Finish();
}

void CRandomDataDlg::OnCancel()
{
    if (!m_finished) {
        m_finished = true;
        EndDialog(m_hWnd, IDCANCEL);
    }
}

void CRandomDataDlg::OnIdle()
{
    ShowProgress();
}

void CRandomDataDlg::ShowProgress()
{
    const int progress = m_entropy.GetCount();
    if (progress == m_shown)
        return;
    m_shown = progress;
    std::unique_ptr<Gdiplus::Bitmap> picture(RecolouredPicture(m_source.GetImage(), progress));
    if (picture) {
        // mode 2: drawn at its size like mode 1, without resizing the window again
        SetBackgroundImage(picture.get(), 2, 0, FALSE);
        RECT area = {0, 0, INT(picture->GetWidth()), INT(picture->GetHeight())};
        ScaleRectByDialogBaseUnits(m_hWnd, area);
        InvalidateRect(m_hWnd, &area, TRUE);
    }
    SetProgress(PROGRESS_BAR, progress);
}

int GetRandomDataFromUser(CUI& ui, CVariant& data)
{
    CProduct* product = ui.GetProductObject();
    CConfig* config = product ? product->GetConfig() : nullptr;
    if (config)
        MixStoredSeedIntoEntropyPool(*config);
    Zuli::CWnd owner(ui.GetContext().m_owner);
    CRandomDataDlg dialog(&owner);
    dialog.CUIHost::CopyFrom(&ui);
    dialog.SetWanted(data.GetSize());
    const INT_PTR answer = dialog.DoModal(ui.GetContext().m_owner);
    int result = RESULT_USER_CANCELED;
    if (answer == IDOK) {
        data = dialog.GetResult();
        result = RESULT_SUCCESS;
    }
    if (config)
        StoreEntropyPoolSeed(*config);
    return result;
}

} // namespace Velmorak
