// The safe window's slot list: the list window, its slots, the remote methods and the key-device
// automation. The painting of a slot is in SafeSlot.cpp.
#include "features/safe/window/SafeListCtrl.h"
#include "core/base/Result.h"
#include "core/ipc/RPC.h"
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/RegisteredMessages.h"
#include "features/safe/collection/PredefinedSafeSettings.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/window/Safe.h"
#include "features/safe/window/WindowGeometry.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "product/framework/Product.h"
#include "ui/form/Form.h"
#include "ui/units/DialogFont.h"
#include <memory>
#include <utility>

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t kSortOrder[] = L"SortOrder";
// What the tray's buffer holds: 512 UTF-16 code units with the terminator.
constexpr int kRemoteNameLength = 511;

const wchar_t* const kRemoteMethods[] = {
    L"Safe.CreateNewDrive",   L"Safe.CloseAllDrives", L"Safe.GetDriveState",
    L"Safe.CanCloseAllDrives", L"Safe.CanCreateNewDrive", L"Safe.GetDriveCount",
    L"Safe.GetDriveName",     L"Safe.OpenCloseDrive", L"Safe.GetSpecificDriveState",
};

int CompareNoCase(const TStrW& a, const TStrW& b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.GetBuffer() ? a.GetBuffer() : L"", -1,
                          b.GetBuffer() ? b.GetBuffer() : L"", -1) - 2;
}

} // namespace

TStrW MakeSlotItemText(const TStrW& name, const TStrW& device)
{
    if (device.IsEmpty())
        return name;
    TStrW shortName = name.GetLength() > 12 ? name.Left(9) + L"..." : name;
    return shortName + L" (" + device + L")";
}

TStrW FitTextWithEllipsis(HDC dc, const wchar_t* text, int width)
{
    TStrW full(text ? text : L"");
    SIZE size = {};
    GetTextExtentPoint32W(dc, full.GetBuffer() ? full.GetBuffer() : L"", full.GetLength(), &size);
    if (size.cx <= width)
        return full;
    for (int keep = full.GetLength() - 1; keep > 0; --keep) {
        TStrW candidate = full.Left(keep) + L"...";
        GetTextExtentPoint32W(dc, candidate.GetBuffer(), candidate.GetLength(), &size);
        if (size.cx <= width)
            return candidate;
    }
    return TStrW(L"...");
}

int CompareSlots(int order, CSafeListCtrl::CSlot* first, CSafeListCtrl::CSlot* second)
{
    ISecureDrive* a = first->GetDrive();
    ISecureDrive* b = second->GetDrive();
    if (!a || !b)
        return (a ? 0 : 1) - (b ? 0 : 1);
    switch (order) {
    case SAFE_SORT_NAME:
        return CompareNoCase(a->GetID(), b->GetID());
    case SAFE_SORT_COLOR:
        if (first->HasOwnColor() != second->HasOwnColor())
            return first->HasOwnColor() ? -1 : 1;
        if (first->HasOwnColor()) {
            const double ha = first->GetHsv().hue, hb = second->GetHsv().hue;
            return ha < hb ? -1 : (ha > hb ? 1 : 0);
        }
        return CompareNoCase(a->GetID(), b->GetID());
    default:
        return a->GetSafeID().Compare(b->GetSafeID().GetBuffer() ? b->GetSafeID().GetBuffer() : L"");
    }
}

CSafeListCtrl::CSafeListCtrl() = default;

CSafeListCtrl::~CSafeListCtrl()
{
    RemoveAllSlots();
}

void CSafeListCtrl::EnsureFonts()
{
    if (m_nameFont)
        return;
    const TStrW face = GetDialogFontFaceName();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    m_nameFont.Reset(CreateFontW(-MulDiv(11, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                 CLEARTYPE_QUALITY, 0, face.GetBuffer()));
    m_smallFont.Reset(CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                  CLEARTYPE_QUALITY, 0, face.GetBuffer()));
}

HWND CSafeListCtrl::Create(CUI* ui, HWND parent, IForm* form, int statusId)
{
    m_ui.CopyFrom(ui);
    EnsureFonts();
    for (auto pane : {std::make_pair(&m_paneUnused, L"BMP_SAFE_PANEBUTTON_UNUSED"),
                      std::make_pair(&m_pane, L"BMP_SAFE_PANEBUTTON")}) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(pane.second);
        if (loaded)
            pane.first->SetImage(loaded->GetImage());
    }
    RECT start = {0, 0, 100, 100};
    // WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED
    if (!CreateAndTag(parent, &start, L"", 0x50204110, WS_EX_CLIENTEDGE, nullptr))
        return nullptr;
    // the slots' dialogues (passwords, messages, wizards) are modal to the safe window: while
    // one is open the window takes no clicks and the tray offers no safe commands
    m_ui.GetContext().m_owner = GetAncestor(parent, GA_ROOT);
    CProduct* product = m_ui.GetProductObject();
    if (product && product->GetConfig())
        m_settings.SetPath(product->GetConfig()->GetPath());
    m_form = form;
    m_statusId = statusId;
    if (m_form)
        m_form->SetControlText(m_statusId, m_statusText.GetBuffer() ? m_statusText.GetBuffer() : L"");
    SIZE row = {0, 64};
    ScaleSizeByDialogBaseUnits(&row);
    SendMessageW(m_hWnd, LB_SETITEMHEIGHT, 0, row.cy);
    Fill();
    RegisterRemoteMethods();
    if (product)
        (void)AddTokenHandler(product, this);   // always 0
    // the key devices present at the start are looked at once
    StartTokenTimer();
    if (m_collection) {
        CConfig* config = product ? product->GetConfig() : nullptr;
        CConfig empty;
        PredefinedSafeSettings predefined(config ? config : &empty);
        // the collection tells the user of a creation that failed
        (void)m_collection->CreatePredefinedSafe(&m_ui, &predefined);
        Refresh();
    }
    Refresh();
    return m_hWnd;
}

CRPC* CSafeListCtrl::GetStation()
{
    CProduct* product = m_ui.GetProductObject();
    return product ? product->GetStation() : nullptr;
}

void CSafeListCtrl::RegisterRemoteMethods()
{
    CRPC* station = GetStation();
    if (!station || m_registered)
        return;
    m_station = station;
    station->RegisterMethod(kRemoteMethods[0], this, &CSafeListCtrl::RemoteCreateNewDrive);
    station->RegisterMethod(kRemoteMethods[1], this, &CSafeListCtrl::RemoteCloseAllDrives);
    station->RegisterMethod(kRemoteMethods[2], this, &CSafeListCtrl::RemoteGetDriveState);
    station->RegisterMethod(kRemoteMethods[3], this, &CSafeListCtrl::RemoteCanCloseAllDrives);
    station->RegisterMethod(kRemoteMethods[4], this, &CSafeListCtrl::RemoteCanCreateNewDrive);
    station->RegisterMethod(kRemoteMethods[5], this, &CSafeListCtrl::RemoteGetDriveCount);
    station->RegisterMethod(kRemoteMethods[6], this, &CSafeListCtrl::RemoteGetDriveName);
    station->RegisterMethod(kRemoteMethods[7], this, &CSafeListCtrl::RemoteOpenCloseDrive);
    station->RegisterMethod(kRemoteMethods[8], this, &CSafeListCtrl::RemoteGetSpecificDriveState);
    m_registered = 1;
}

void CSafeListCtrl::UnregisterRemoteMethods()
{
    if (!m_registered || !m_station)
        return;
    for (const wchar_t* name : kRemoteMethods)
        m_station->UnregisterMethod(name);
    m_registered = 0;
}

void CSafeListCtrl::AddItem(CSlot* slot)
{
    const TStrW text = slot->GetItemText();
    const LRESULT index = SendMessageW(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetBuffer() ? text.GetBuffer() : L""));
    if (index >= 0)
        SendMessageW(m_hWnd, LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(slot));
}

CSafeListCtrl::CSlot* CSafeListCtrl::AddSlot(ISecureDrive* drive)
{
    CSlot* slot = new CSlot(this, drive);
    AddItem(slot);
    slot->UpdateAppearance();
    m_slots.Add(slot);
    return slot;
}

void CSafeListCtrl::RemoveSlotAt(int index)
{
    CSlot* slot = m_slots[index];
    const int item = FindItemIndex(slot);
    if (item >= 0 && m_hWnd)
        SendMessageW(m_hWnd, LB_DELETESTRING, WPARAM(item), 0);
    m_slots.RemoveAt(index);
    delete slot;
}

void CSafeListCtrl::RemoveAllSlots()
{
    while (m_slots.GetCount() > 0)
        RemoveSlotAt(m_slots.GetCount() - 1);
    if (m_hWnd)
        SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
}

void CSafeListCtrl::Fill()
{
    RemoveAllSlots();
    TArray<ISecureDrive*> drives;
    if (m_collection)
        (void)m_collection->GetDrives(&drives);   // always 0
    for (ISecureDrive* drive : drives)
        AddSlot(drive);
    AddSlot(nullptr);
}

CSafeListCtrl::CSlot* CSafeListCtrl::SlotOf(ISecureDrive* drive)
{
    for (CSlot* slot : m_slots)
        if (slot->GetDrive() == drive)
            return slot;
    return nullptr;
}

void CSafeListCtrl::Refresh()
{
    TArray<ISecureDrive*> drives;
    if (m_collection)
        (void)m_collection->GetDrives(&drives);   // always 0
    bool added = false;
    for (ISecureDrive* drive : drives) {
        if (!SlotOf(drive)) {
            AddSlot(drive);
            added = true;
        }
    }
    CSlot* empty = nullptr;
    for (int i = 0; i < m_slots.GetCount();) {
        ISecureDrive* drive = m_slots[i]->GetDrive();
        if (drive && IndexOfPointer(drives, drive) < 0) {
            RemoveSlotAt(i);
            i = 0;
            continue;
        }
        if (!drive)
            empty = m_slots[i];
        ++i;
    }
    if (added && empty) {
        RemoveSlotAt(IndexOfPointer(m_slots, empty));
        AddSlot(nullptr);
    }
    for (CSlot* slot : m_slots)
        slot->DropCache();
    SetSortOrder(int(m_settings.ReadDWORD(HKEY_CURRENT_USER, L"Safe", kSortOrder)), 0);
    POINT cursor;
    GetCursorPos(&cursor);
    if (m_hWnd) {
        ScreenToClient(m_hWnd, &cursor);
        OnMouseMove(cursor);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CSafeListCtrl::SetSortOrder(int order, int save)
{
    if (save)
        m_settings.WriteDWORD(HKEY_CURRENT_USER, L"Safe", kSortOrder, DWORD(order));
    // a stable insertion sort: equal slots (two safes of one hue) keep their places
    for (int i = 1; i < m_slots.GetCount(); ++i) {
        CSlot* moving = m_slots[i];
        int j = i;
        while (j > 0 && CompareSlots(order, m_slots[j - 1], moving) > 0) {
            m_slots[j] = m_slots[j - 1];
            --j;
        }
        m_slots[j] = moving;
    }
    if (!m_hWnd)
        return;
    const LRESULT selected = SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0);
    for (CSlot* slot : m_slots) {
        const int item = FindItemIndex(slot);
        if (item >= 0)
            SendMessageW(m_hWnd, LB_DELETESTRING, WPARAM(item), 0);
        AddItem(slot);
    }
    if (selected >= 0)
        SendMessageW(m_hWnd, LB_SETCURSEL, WPARAM(selected), 0);
}

CSafeListCtrl::CSlot* CSafeListCtrl::FindFreeSlot()
{
    return SlotOf(nullptr);
}

int CSafeListCtrl::FindItemIndex(CSlot* slot)
{
    if (!m_hWnd)
        return -1;
    const int count = int(SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<CSlot*>(SendMessageW(m_hWnd, LB_GETITEMDATA, WPARAM(i), 0)) == slot)
            return i;
    return -1;
}

void CSafeListCtrl::ApplySortCommand(int command)
{
    if (command >= 1 && command <= 3) {
        SetSortOrder(command - 1, 1);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CSafeListCtrl::ShowSortMenu(POINT point)
{
    const int order = int(m_settings.ReadDWORD(HKEY_CURRENT_USER, L"Safe", kSortOrder));
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    const wchar_t* keys[3] = {L"IDS_SAFE_SORT_BY_CREATION_DATE", L"IDS_SAFE_SORT_BY_NAME", L"IDS_SAFE_SORT_BY_COLOR"};
    for (int i = 0; i < 3; ++i)
        AppendMenuW(sub, MF_STRING | (order == i ? MF_CHECKED : 0), UINT_PTR(i + 1),
                    LoadStringTableText(keys[i]).GetBuffer());
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), LoadStringTableText(L"IDS_SAFE_SORT").GetBuffer());
    ClientToScreen(m_hWnd, &point);
    const int command = int(TrackPopupMenu(popup, TPM_NONOTIFY | TPM_RETURNCMD, point.x, point.y, 0, m_hWnd, nullptr));
    DestroyMenu(popup);
    ApplySortCommand(command);
}

void CSafeListCtrl::SetStatusText(const TStrW& text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    if (m_form)
        m_form->SetControlText(m_statusId, m_statusText.GetBuffer() ? m_statusText.GetBuffer() : L"");
}

void CSafeListCtrl::OnMouseMove(POINT point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (PtInRect(&client, point)) {
        if (GetCapture() != m_hWnd)
            SetCapture(m_hWnd);
    } else if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    TStrW status;
    for (CSlot* slot : m_slots) {
        const int item = FindItemIndex(slot);
        RECT rect = {};
        if (item < 0 || SendMessageW(m_hWnd, LB_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
            continue;
        bool changed = false;
        for (int b = 0; b < 3; ++b) {
            CSlot::CButton& button = slot->GetButton(b);
            RECT inList = button.rect;
            OffsetRect(&inList, rect.left, rect.top);
            const int hover = PtInRect(&inList, point) ? 1 : 0;
            if (hover != button.hover) {
                button.hover = hover;
                changed = true;
            }
            if (hover && button.enabled)
                status = button.text;
        }
        if (changed) {
            slot->DropCache();
            InvalidateRect(m_hWnd, &rect, FALSE);
        }
    }
    SetStatusText(status);
}

void CSafeListCtrl::OnLeftButtonUp(POINT point)
{
    const LRESULT found = SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(found))
        return;   // below the last item
    const int item = LOWORD(found);
    CSlot* slot = reinterpret_cast<CSlot*>(SendMessageW(m_hWnd, LB_GETITEMDATA, WPARAM(item), 0));
    RECT rect = {};
    if (!slot || IndexOfPointer(m_slots, slot) < 0 ||
        SendMessageW(m_hWnd, LB_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
        return;
    for (int b = 0; b < 3; ++b) {
        CSlot::CButton& button = slot->GetButton(b);
        RECT inList = button.rect;
        OffsetRect(&inList, rect.left, rect.top);
        if (PtInRect(&inList, point) && button.enabled && button.action) {
            // the capture would keep every other window of the process from the mouse while the
            // action's dialogues run
            if (GetCapture() == m_hWnd)
                ReleaseCapture();
            (slot->*button.action)();
            return;
        }
    }
}

LRESULT CSafeListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (message == WM_MOUSEMOVE) {
        OnMouseMove(point);
    } else if (message == WM_LBUTTONUP) {
        OnLeftButtonUp(point);
        return 0;
    } else if (message == WM_RBUTTONUP) {
        ShowSortMenu(point);
        return 0;
    } else if (message == GetRegisteredMessage(UWM_TOKEN_CHANGED)) {
        StartTokenTimer();
        return 0;
    } else if (message == GetRegisteredMessage(UWM_TOKEN_INSERTED) ||
               message == GetRegisteredMessage(UWM_TOKEN_REMOVED)) {
        EvaluateTokens();
        return 0;
    } else if (message == WM_DESTROY) {
        KillTimer(m_hWnd, TOKEN_TIMER);
        if (CProduct* product = m_ui.GetProductObject())
            (void)RemoveTokenHandler(product, this);   // always 0
        UnregisterRemoteMethods();
    }
    SetHandled(false);
    return 0;
}

void CSafeListCtrl::DrawItem(DRAWITEMSTRUCT* item)
{
    if (int(item->itemID) < 0)
        return;
    CSlot* slot = reinterpret_cast<CSlot*>(item->itemData);
    if (!slot || IndexOfPointer(m_slots, slot) < 0)
        return;
    slot->Draw(item->hDC, item->rcItem);
}

// Key devices.

// The handheld and stick sources tell on threads of their own, where no timer of the window may
// be set: the window is told, and starts its delay on its own thread.
void CSafeListCtrl::OnTokenInserted(ITokenEventSender*)
{
    if (HWND window = m_hWnd)
        PostMessageW(window, GetRegisteredMessage(UWM_TOKEN_CHANGED), 0, 0);
}

void CSafeListCtrl::OnTokenRemoved(ITokenEventSender* sender)
{
    OnTokenInserted(sender);
}

void CSafeListCtrl::StartTokenTimer()
{
    // a second event within the delay replaces the first: the evaluation looks at every device
    if (m_hWnd)
        SetTimer(m_hWnd, TOKEN_TIMER, TOKEN_DELAY_MS, &CSafeListCtrl::OnTokenTimer);
}

void CALLBACK CSafeListCtrl::OnTokenTimer(HWND window, UINT, UINT_PTR, DWORD)
{
    auto* list = dynamic_cast<CSafeListCtrl*>(Zuli::CWnd::FromHandle(window));
    if (!list || list->IsBusy())
        return;   // the timer stays and asks again
    KillTimer(window, TOKEN_TIMER);
    PostMessageW(window, GetRegisteredMessage(UWM_TOKEN_INSERTED), 0, 0);
}

void CSafeListCtrl::EvaluateTokens()
{
    CBusy busy(*this);
    TArray<IKeyDevice*, IKeyDevice*> devices;
    if (CProduct* product = m_ui.GetProductObject())
        (void)EnumerateKeyDevices(product, devices);   // always 0
    bool again = false;
    // a slot's action may refresh the list: work on a copy of the slots and skip the gone ones
    TArray<CSlot*, CSlot*> slots = m_slots;
    for (CSlot* slot : slots) {
        if (IndexOfPointer(m_slots, slot) < 0)
            continue;
        CBusy inner(*this);
        if (slot->OnTokensChanged(devices))
            again = true;
    }
    if (again)
        StartTokenTimer();
}

// Remote methods.

ISecureDrive* CSafeListCtrl::DriveAt(unsigned long index)
{
    TArray<ISecureDrive*> drives;
    if (m_collection)
        (void)m_collection->GetDrives(&drives);   // always 0
    return index < static_cast<unsigned long>(drives.GetCount()) ? drives[int(index)] : nullptr;
}

int CSafeListCtrl::RemoteCreateNewDrive()
{
    if (CSlot* slot = FindFreeSlot())
        slot->OnAction();
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteCloseAllDrives()
{
    TArray<CSlot*, CSlot*> slots = m_slots;
    for (CSlot* slot : slots)
        if (IndexOfPointer(m_slots, slot) >= 0 && slot->GetDrive() && slot->GetDrive()->IsOpen())
            slot->Toggle();
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteGetDriveState(unsigned long& state)
{
    if (m_collection && m_collection->CountOpenDrives(nullptr) > 0)
        state = 1;
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteCanCloseAllDrives(int& can)
{
    if (m_collection && m_collection->CountOpenDrives(nullptr) > 1)
        can = 1;
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteCanCreateNewDrive(int& can)
{
    if (FindFreeSlot())
        can = 1;
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteGetDriveCount(unsigned long& count)
{
    if (count == 0 && m_collection)
        count = static_cast<unsigned long>(m_collection->CountDrives(nullptr));
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteGetDriveName(unsigned long index, CRPCTextBuffer name)
{
    ISecureDrive* drive = DriveAt(index);
    if (!drive)
        return RESULT_SUCCESS;
    TStrW text = drive->GetID();
    if (!drive->GetConfig().GetDevice().IsEmpty()) {
        HDC dc = GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, m_smallFont);
        SIZE width = {150, 0};
        ScaleSizeByDialogBaseUnits(&width);
        text = FitTextWithEllipsis(dc, text, width.cx);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
    }
    // the tray's buffer holds 512 characters whatever size the call block claims
    if (text.GetLength() > kRemoteNameLength)
        text = text.Left(kRemoteNameLength);
    name.Write(text.GetBuffer() ? text.GetBuffer() : L"");
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteOpenCloseDrive(unsigned long index)
{
    if (CSlot* slot = SlotOf(DriveAt(index)))
        if (slot->GetDrive())
            slot->Toggle();
    return RESULT_SUCCESS;
}

int CSafeListCtrl::RemoteGetSpecificDriveState(unsigned long index, unsigned long& state)
{
    if (ISecureDrive* drive = DriveAt(index))
        state = drive->IsOpen() ? 1 : 0;
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
