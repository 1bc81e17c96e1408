// One slot of the safe list: its appearance, its actions, its reaction to key devices and its
// painting into a cached picture.
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/StringTable.h"
#include "features/safe/drive/SafeResources.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/window/Safe.h"
#include "features/safe/window/SafeListCtrl.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "product/framework/Product.h"
#include "ui/drawing/Gdiplus.h"
#include <vector>

namespace Velmorak {
namespace Safe {

namespace {

// A value of the safe's key (or of its "Token" subkey); false when it is not there.
bool ReadSafeNumber(ISecureDrive* drive, const wchar_t* subKey, const wchar_t* name, DWORD& value)
{
    TStrW path = drive->GetConfig().GetPath();
    if (subKey)
        path = path + L"/" + subKey;
    return RegistryReadDWORD(HKEY_CURRENT_USER, ToRegistryKeyPath(path), name, value) == RESULT_SUCCESS;
}

// An option of the "Token" subkey: on unless the value says 0.
bool TokenOption(ISecureDrive* drive, const wchar_t* name)
{
    DWORD value = 1;
    return !ReadSafeNumber(drive, L"Token", name, value) || value != 0;
}

Gdiplus::Bitmap* Picture(CSafeResources* resources, int index)
{
    if (!resources || index < 0 || index >= SAFE_BITMAP_COUNT || !resources->statusBitmaps[index])
        return nullptr;
    return resources->statusBitmaps[index]->GetImage();
}

Gdiplus::Color Argb(uint32_t color)
{
    return Gdiplus::Color(BYTE(color >> 24), BYTE(color >> 16), BYTE(color >> 8), BYTE(color));
}

SIZE MeasureLine(HDC dc, HFONT font, const TStrW& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.GetBuffer() ? text.GetBuffer() : L"", text.GetLength(), &size);
    if (text.IsEmpty()) {
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    SelectObject(dc, old);
    return size;
}

void DrawLines(HDC dc, const std::vector<CSafeListCtrl::CSlot::CLine>& lines)
{
    SetBkMode(dc, TRANSPARENT);
    for (const CSafeListCtrl::CSlot::CLine& line : lines) {
        HGDIOBJ old = SelectObject(dc, line.font);
        SetTextColor(dc, line.colour);
        TextOutW(dc, line.x, line.y, line.text.GetBuffer() ? line.text.GetBuffer() : L"", line.text.GetLength());
        SelectObject(dc, old);
    }
}

} // namespace

CSafeListCtrl::CSlot::CSlot(CSafeListCtrl* owner, ISecureDrive* drive) : m_owner(owner), m_drive(drive)
{
}

CSafeListCtrl::CSlot::~CSlot()
{
    DropCache();
}

void CSafeListCtrl::CSlot::DropCache()
{
    m_cache.Reset();
}

TStrW CSafeListCtrl::CSlot::GetDevice()
{
    return m_drive ? m_drive->GetConfig().GetDevice() : TStrW();
}

TStrW CSafeListCtrl::CSlot::GetItemText()
{
    return m_drive ? MakeSlotItemText(m_drive->GetID(), GetDevice()) : TStrW();
}

void CSafeListCtrl::CSlot::SetButton(int index, int bitmap, const wchar_t* textKey, int enabled,
                                     void (CSlot::*action)())
{
    CButton& button = m_buttons[index];
    CSafeResources* resources = m_owner->GetResources();
    button.image = Picture(resources, bitmap);
    button.hoverImage = Picture(resources, bitmap + SAFE_BITMAP_DARKENED);
    button.text = LoadStringTableText(textKey);
    button.enabled = enabled;
    button.action = action;
}

void CSafeListCtrl::CSlot::UpdateAppearance()
{
    DWORD useCustom = 0, color = 0;
    m_ownColor = 0;
    CProduct* product = m_owner->GetUI().GetProductObject();
    if (m_drive && ReadSafeNumber(m_drive, nullptr, L"UseCustomColor", useCustom) && useCustom &&
        ReadSafeNumber(m_drive, nullptr, L"Color", color)) {
        m_ownColor = 1;
        MakeSlotGradient(COLORREF(color), &m_topColor, &m_bottomColor, &m_hsv);
    } else if (product && product->GetNumberProperty(L"Safe_bUseSafeSlotBackgroundColor", 0)) {
        auto channel = [&](const wchar_t* name) { return uint32_t(product->GetNumberProperty(name, 0)) & 0xFF; };
        m_topColor = 0xFF000000u | channel(L"Safe_nSafeSlotBackgroundColor1R") << 16 |
                     channel(L"Safe_nSafeSlotBackgroundColor1G") << 8 | channel(L"Safe_nSafeSlotBackgroundColor1B");
        m_bottomColor = 0xFF000000u | channel(L"Safe_nSafeSlotBackgroundColor2R") << 16 |
                        channel(L"Safe_nSafeSlotBackgroundColor2G") << 8 | channel(L"Safe_nSafeSlotBackgroundColor2B");
    } else {
        m_topColor = kSlotTopColor;
        m_bottomColor = kSlotBottomColor;
    }
    const int open = m_drive && m_drive->IsOpen();
    if (!m_drive)
        SetButton(0, SAFE_BITMAP_STATUS_CREATE, L"IDS_SAFE_BUTTON_NEW", 1, &CSlot::OnAction);
    else
        SetButton(0, SAFE_BITMAP_STATUS_CONFIG, L"IDS_SAFE_BUTTON_MAINTAIN", 1, &CSlot::OnAction);
    if (open)
        SetButton(1, SAFE_BITMAP_STATUS_CLOSE, L"IDS_SAFE_BUTTON_CLOSE", 1, &CSlot::Toggle);
    else
        SetButton(1, SAFE_BITMAP_STATUS_OPEN, L"IDS_SAFE_BUTTON_OPEN", m_drive ? 1 : 0, &CSlot::Toggle);
    SetButton(2, SAFE_BITMAP_STATUS_DISPLAY, L"IDS_SAFE_BUTTON_DISPLAY", open, &CSlot::Display);
    DropCache();
}

void CSafeListCtrl::CSlot::OpenSafe(CPassword* fromDevice)
{
    CBusy busy(*m_owner);
    IMultidriveSafe* collection = m_owner->GetCollection();
    if (m_drive && collection && !m_drive->IsOpen()) {
        // the collection and the drive report their own failures
        if (fromDevice)
            // they report their own failures (see above)
            (void)collection->OpenDrive(&m_owner->GetUI(), m_drive->GetID(), *fromDevice);
        else
            // they report their own failures (see above)
            (void)collection->OpenCloseDrive(&m_owner->GetUI(), m_drive->GetID());
    }
    UpdateAppearance();
    m_owner->Refresh();
}

void CSafeListCtrl::CSlot::CloseSafe()
{
    CBusy busy(*m_owner);
    IMultidriveSafe* collection = m_owner->GetCollection();
    if (m_drive && collection && m_drive->IsOpen())
        (void)collection->OpenCloseDrive(&m_owner->GetUI(), m_drive->GetID());   // reported by the drive
    UpdateAppearance();
    m_owner->Refresh();
}

void CSafeListCtrl::CSlot::Toggle()
{
    if (!m_drive)
        return;
    if (m_drive->IsOpen()) {
        m_openArmed = 0;
        CloseSafe();
    } else {
        m_closeArmed = 0;
        OpenSafe(nullptr);
    }
}

void CSafeListCtrl::CSlot::Display()
{
    CBusy busy(*m_owner);
    IMultidriveSafe* collection = m_owner->GetCollection();
    if (m_drive && collection)
        (void)collection->DisplayDrive(&m_owner->GetUI(), m_drive->GetID());   // reported by the drive
    UpdateAppearance();
    m_owner->Refresh();
}

void CSafeListCtrl::CSlot::OnAction()
{
    CBusy busy(*m_owner);
    IMultidriveSafe* collection = m_owner->GetCollection();
    if (!collection)
        return;
    if (!m_drive) {
        // the creation tells the user how it went
        (void)collection->CreateNewDrive(&m_owner->GetUI(), nullptr);
        m_owner->Refresh();
        return;
    }
    const TStrW name = m_drive->GetID();
    if (ISafe* safe = m_owner->GetSafeService())
        (void)safe->MaintainSafe(&m_owner->GetUI(), name);   // the settings report their own failures
    // the settings may have deleted the safe, and this slot with it
    CSafeListCtrl* owner = m_owner;
    if (collection->FindDrive(name) && IndexOfPointer(owner->m_slots, this) >= 0)
        UpdateAppearance();
    owner->Refresh();
}

int CSafeListCtrl::CSlot::OnTokensChanged(const TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    if (!m_drive)
        return 0;
    const int open = m_drive->IsOpen();
    HWND window = GetAncestor(m_owner->GetHandle(), GA_ROOT);
    if (!open && window && !IsWindowEnabled(window))
        return 1;
    CPassword password = m_drive->GetPasswordInfo();
    if (password.GetType() != L"KEY_DEVICE")
        return 0;
    password.SetID(MakeKeyDevicePasswordID(m_owner->GetUI(), password.GetID()));
    // an open safe is not tried again: its password only needs to be on a device
    const bool found = FindPasswordOnKeyDevices(devices, password, open ? nullptr : m_drive, nullptr, open) == 0;
    if (!open) {
        if (!found)
            m_openArmed = 1;
        else if (m_openArmed && TokenOption(m_drive, L"OpenOnTokenPlugin"))
            OpenSafe(&password);
    } else {
        if (found)
            m_closeArmed = 1;
        else if (m_closeArmed && TokenOption(m_drive, L"CloseOnTokenPlugout"))
            CloseSafe();
    }
    return 0;
}

void CSafeListCtrl::CSlot::Draw(HDC dc, const RECT& item)
{
    const int width = item.right - item.left, height = item.bottom - item.top;
    if (width <= 0 || height <= 0)
        return;
    if (!m_cache) {
        HDC memory = CreateCompatibleDC(dc);
        m_cache.Reset(CreateCompatibleBitmap(dc, width, height));
        HGDIOBJ old = SelectObject(memory, m_cache);
        // painted at the item's place, so that the buttons' rectangles come out relative to it
        SetWindowOrgEx(memory, item.left, item.top, nullptr);
        std::vector<CLine> lines;
        {
            Gdiplus::Graphics graphics(memory);
            Paint(graphics, memory, item, lines);
        }
        // GDI text goes on once GDI+ has let go of the device context
        DrawLines(memory, lines);
        SetWindowOrgEx(memory, 0, 0, nullptr);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_cache);
    BitBlt(dc, item.left, item.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CSafeListCtrl::CSlot::Paint(Gdiplus::Graphics& graphics, HDC dc, const RECT& r, std::vector<CLine>& lines)
{
    const int h = r.bottom - r.top;
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillRectangle(&white, r.left, r.top, r.right - r.left, h);
    if (h > 1) {
        Gdiplus::Rect band(r.left, r.top, r.right - r.left, h - 1);
        Gdiplus::LinearGradientBrush gradient(band, Argb(m_topColor), Argb(m_bottomColor), 90.0f);
        // the brush's own rectangle would repeat the gradient one pixel early
        gradient.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        graphics.FillRectangle(&gradient, band);
    }
    // the buttons, all of the size of the unused pane, right to left from 10 before the edge
    Gdiplus::Bitmap* unusedPane = m_owner->m_paneUnused.GetImage();
    Gdiplus::Bitmap* pane = m_owner->m_pane.GetImage();
    int paneWidth = 32, paneHeight = 32;
    if (unusedPane) {
        paneWidth = int(unusedPane->GetWidth());
        paneHeight = int(unusedPane->GetHeight());
    }
    int right = r.right - 10;
    const int top = (r.top + r.bottom) / 2 - paneHeight / 2;
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    for (int b = 0; b < 3; ++b) {
        CButton& button = m_buttons[b];
        const RECT place = {right - paneWidth, top, right, top + paneHeight};
        button.rect = {place.left - r.left, place.top - r.top, place.right - r.left, place.bottom - r.top};
        right -= paneWidth;
        if (!button.enabled)
            continue;
        if (button.hover && pane)
            graphics.DrawImage(pane, place.left, place.top, paneWidth, paneHeight);
        Gdiplus::Bitmap* image = button.hover && button.hoverImage ? button.hoverImage : button.image;
        const int side = paneHeight - 10;
        if (image && side > 0)
            graphics.DrawImage(image, place.left + (paneWidth - side) / 2, place.top + 5, side, side);
    }
    if (m_drive) {
        PaintSafeText(graphics, dc, r, h, lines);
        return;
    }
    const TStrW free = LoadStringTableText(L"IDS_SAFE_DLG_SLOTFREE");
    const SIZE size = MeasureLine(dc, m_owner->GetSmallFont(), free);
    lines.push_back({free, m_owner->GetSmallFont(), r.left + 10, r.top + h / 2 - size.cy / 2, RGB(0, 0, 0)});
}

void CSafeListCtrl::CSlot::PaintSafeText(Gdiplus::Graphics& graphics, HDC dc, const RECT& r, int h,
                                         std::vector<CLine>& lines)
{
    const int left = r.left + h + 5;
    const int right = m_buttons[2].rect.left + r.left;
    HGDIOBJ old = SelectObject(dc, m_owner->GetNameFont());
    const TStrW name = FitTextWithEllipsis(dc, m_drive->GetID(), right - left);
    SelectObject(dc, old);
    const int open = m_drive->IsOpen();
    TStrW state = LoadStringTableText(open ? L"IDS_SAFE_STATIC_STATUS_OPEN" : L"IDS_SAFE_STATIC_STATUS_CLOSED");
    const TStrW device = GetDevice();
    if (!device.IsEmpty())
        state = state + L" (" + device + L")";
    const SIZE first = MeasureLine(dc, m_owner->GetNameFont(), name);
    const SIZE second = MeasureLine(dc, m_owner->GetSmallFont(), state);
    const int top = r.top + h / 2 - (first.cy + second.cy) / 2;
    // the highlight band behind both lines fades out to the right
    const int bandLeft = r.left + h / 2;
    if (right > bandLeft) {
        Gdiplus::Rect band(bandLeft, top - 2, right - bandLeft, first.cy + second.cy + 4);
        // from the left edge to the right edge of the band, given by points
        Gdiplus::LinearGradientBrush fade(Gdiplus::Point(bandLeft - 1, 0), Gdiplus::Point(right + 1, 0),
                                          Gdiplus::Color(0x80, 255, 255, 255), Gdiplus::Color(0, 255, 255, 255));
        graphics.FillRectangle(&fade, band);
    }
    Gdiplus::Bitmap* big = Picture(m_owner->GetResources(),
                                   open ? SAFE_BITMAP_STATUS_BIG_OPEN : SAFE_BITMAP_STATUS_BIG_CLOSE);
    if (big)
        graphics.DrawImage(big, r.left, r.top, h, h);
    lines.push_back({name, m_owner->GetNameFont(), left, top, RGB(0, 0, 0)});
    lines.push_back({state, m_owner->GetSmallFont(), left, top + first.cy, open ? RGB(192, 0, 0) : RGB(0, 0, 0)});
}

} // namespace Safe
} // namespace Velmorak
