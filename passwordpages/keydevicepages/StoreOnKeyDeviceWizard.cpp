#include "core/base/Result.h"
#include "core/threads/MessagePump.h"
#include "passwordpages/keydevicepages/StoreOnKeyDeviceWizard.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "product/framework/Product.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"
#include "ui/units/DialogUnits.h"
#include <algorithm>

namespace Velmorak {

namespace {

int MediaKindOf(IKeyDevice* device)
{
    IKeyDevice2* device2 = dynamic_cast<IKeyDevice2*>(device);
    return device2 ? device2->GetMediaKind() : KEYDEVICE_MEDIA_UNKNOWN;
}

} // namespace

const wchar_t* KeyDeviceIconKey(int mediaKind)
{
    static const wchar_t* const keys[] = {L"IDI_UNKNOWN_DEVICE", L"IDI_USB_STICK", L"IDI_EXTERNAL_DRIVE",
                                          L"IDI_SMART_CARD",     L"IDI_MOBILE",    L"IDI_FLOPPY",
                                          L"IDI_CODEMETER"};
    return mediaKind >= 0 && mediaKind < 7 ? keys[mediaKind] : L"";
}

CTaskSelectKeyDevice::CTaskSelectKeyDevice()
{
    SetTitleText(LoadStringFormated(L"IDS_KEYDEVICE_SELECT_KEYDEVICE_TITLE"));
    SetDetailTitleText(LoadStringFormated(L"IDS_KEYDEVICE_SELECT_KEYDEVICE_DETAILTITLE"));
    SetExtraText(LoadStringFormated(L"IDS_KEYDEVICE_SELECT_KEYDEVICE_CONTENT"));
    m_images = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 8);
}

CTaskSelectKeyDevice::~CTaskSelectKeyDevice()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

int CTaskSelectKeyDevice::CreateControls()
{
    if (const int result = CTaskDefault<CTaskSelectKeyDevice>::CreateControls())
        return result;
    HWND form = GetFormWindow();
    // Everything is placed in layout units within the page area (the form's client rectangle);
    // only the tree, which is not made by the form, is created in pixels from them.
    const int gap = 10;
    const RECT area = GetClientRect();
    int top = area.top + gap;
    if (GetExtraTextId() >= 0)
        top = GetControlRect(GetExtraTextId()).bottom + gap;
    AddPushButton(REFRESH_BUTTON, LoadStringFormated(L"IDS_ACTUALIZE"), 0);
    AddHyperlink(HIGHLY_SECURE_LINK, LoadStringFormated(L"IDS_HIGHLYSECUREKEYDEVICES"));
    RECT button = GetControlRect(REFRESH_BUTTON);
    const int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
    button = {area.right - buttonWidth, area.bottom - buttonHeight, area.right, area.bottom};
    SetControlRect(REFRESH_BUTTON, button);
    // the link's own width is cut short of its text: it takes the line up to the button
    RECT link = GetControlRect(HIGHLY_SECURE_LINK);
    const int linkWidth = button.left - gap - area.left;
    const int linkHeight = link.bottom - link.top;
    const int linkTop = (button.top + button.bottom - linkHeight) / 2;
    SetControlRect(HIGHLY_SECURE_LINK, {area.left, linkTop, area.left + linkWidth, linkTop + linkHeight});
    const RECT tree = {area.left, top, area.right, std::max<int>(top, button.top - gap)};
    RECT pixels = tree;
    ScaleRectByDialogBaseUnits(form, pixels);
    m_tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_NOHSCROLL | TVS_FULLROWSELECT |
                                 TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                             pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, form,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_tree) {
        TreeView_SetItemHeight(m_tree, 36);
        TreeView_SetImageList(m_tree, m_images, TVSIL_NORMAL);
        SendMessageW(m_tree, WM_SETFONT, SendMessageW(form, WM_GETFONT, 0, 0), FALSE);
        // the form places what it is given at its layout cursor, below the link: back to its place
        AttachControl(DEVICE_TREE, m_tree);
        SetControlRect(DEVICE_TREE, tree);
    }
    ShowControl(HIGHLY_SECURE_LINK, FALSE);
    AddHandler(REFRESH_BUTTON, &CTaskSelectKeyDevice::OnRefresh);
    AddHandler(HIGHLY_SECURE_LINK, &CTaskSelectKeyDevice::OnHighlySecureLink);
    AddValueHandler(DEVICE_TREE, &CTaskSelectKeyDevice::ReadSelection, int(TVN_SELCHANGEDW));
    EnableBack(FALSE);
    return 0;
}

int CTaskSelectKeyDevice::OnActivate()
{
    CUI* ui = GetHostUI();
    (void)AddTokenHandler(ui ? ui->GetProductObject() : nullptr, &m_tokens);   // always 0
    return 0;
}

int CTaskSelectKeyDevice::OnDeactivate()
{
    CUI* ui = GetHostUI();
    (void)RemoveTokenHandler(ui ? ui->GetProductObject() : nullptr, &m_tokens);   // always 0
    m_tree = nullptr;
    return CTaskDefault<CTaskSelectKeyDevice>::OnDeactivate();
}

int CTaskSelectKeyDevice::OnPageShown()
{
    RebuildDeviceList();
    return 0;
}

void CTaskSelectKeyDevice::OnIdle()
{
    if (m_tokens.Take() && m_tree)
        RebuildDeviceList();
}

int CTaskSelectKeyDevice::ImageOf(const wchar_t* key)
{
    if (!key || !*key)
        return -1;
    for (int i = 0; i < m_imageKeys.GetCount(); ++i)
        if (m_imageKeys[i].Compare(key) == 0)
            return i;
    CUI* ui = GetHostUI();
    HICON icon = ui ? ui->LoadIconFromResources(key) : nullptr;
    if (!icon || !m_images)
        return -1;
    int index = ImageList_AddIcon(m_images, icon);
    DestroyIcon(icon);
    if (index < 0)
        return -1;
    // the list keeps its images in the order they were added: the key's index is its image's
    while (m_imageKeys.GetCount() < index)
        m_imageKeys.Add(TStrW());
    m_imageKeys.Add(TStrW(key));
    return index;
}

void CTaskSelectKeyDevice::RebuildDeviceList()
{
    m_selected = nullptr;
    m_devices.RemoveAll();
    if (m_tree)
        TreeView_DeleteAllItems(m_tree);
    CUI* ui = GetHostUI();
    (void)EnumerateKeyDevices(ui ? ui->GetProductObject() : nullptr, m_devices);   // always 0
    for (int i = 0; i < m_devices.GetCount();) {
        IKeyDevice2* device = dynamic_cast<IKeyDevice2*>(m_devices[i]);
        TStrW path = device ? device->GetDisplayPath() : TStrW();
        bool excluded = false;
        for (int j = 0; !path.IsEmpty() && j < m_excluded.GetCount() && !excluded; ++j)
            excluded = path.Compare(m_excluded[j]) == 0;
        if (excluded)
            m_devices.RemoveAt(i);
        else
            ++i;
    }
    bool highlySecure = false;
    HTREEITEM first = nullptr;
    for (int i = 0; i < m_devices.GetCount() && m_tree; ++i) {
        const int kind = MediaKindOf(m_devices[i]);
        highlySecure = highlySecure || kind == KEYDEVICE_MEDIA_CODEMETER;
        TStrW name = m_devices[i]->GetName();
        const int image = ImageOf(KeyDeviceIconKey(kind));
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | (image >= 0 ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
        insert.item.pszText = const_cast<wchar_t*>(name.IsEmpty() ? L"" : name.GetBuffer());
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        insert.item.lParam = reinterpret_cast<LPARAM>(m_devices[i]);
        HTREEITEM item = TreeView_InsertItem(m_tree, &insert);
        if (!first)
            first = item;
    }
    ShowControl(HIGHLY_SECURE_LINK, highlySecure);
    if (first)
        TreeView_SelectItem(m_tree, first);
    ReadSelection();
}

void CTaskSelectKeyDevice::ReadSelection()
{
    m_selected = nullptr;
    HTREEITEM item = m_tree ? TreeView_GetSelection(m_tree) : nullptr;
    if (item) {
        TVITEMW data = {};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        if (TreeView_GetItem(m_tree, &data))
            m_selected = reinterpret_cast<IKeyDevice*>(data.lParam);
    }
    EnableNext(m_selected != nullptr);
}

void CTaskSelectKeyDevice::OnHighlySecureLink()
{
    CUI* ui = GetHostUI();
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    if (product)
        (void)product->ShowHelp(ui, L"IDH_HIGHLYSECUREKEYDEVICES");   // the viewer reports its own failures
}

int CTaskSelectKeyDevice::VetoNext()
{
    ReadSelection();
    if (!m_selected)
        return RESULT_ERROR;
    IKeyDevice2* device = dynamic_cast<IKeyDevice2*>(m_selected);
    if (device && device->IsWriteProtected()) {
        if (CUI* ui = GetHostUI())
            ui->ErrorDlg(LoadStringFormated(L"IDS_ERROR_DEVICE_READONLY"), 0);
        return RESULT_FILE_ACCESSDENIED;
    }
    return RESULT_SUCCESS;
}

int CTaskStorePasswordOnKeyDevice::CreateControls()
{
    CTagMap tags = MakeKeyDeviceTagMap(m_device);
    SetTitleText(LoadStringFormated(L"IDS_KEYDEVICE_STORE_KEYDEVICE_TITLE"));
    SetDetailTitleText(LoadStringFormated(L"IDS_KEYDEVICE_STORE_KEYDEVICE_DETAILTITLE"));
    SetExtraText(tags.Expand(LoadStringFormated(L"IDS_KEYDEVICE_STORE_KEYDEVICE_CONTENT")));
    if (const int result = CTaskDefault<CTaskStorePasswordOnKeyDevice>::CreateControls())
        return result;
    AdvanceLayout(8);
    m_statusId = AllocateControlId();
    AddLabel(m_statusId, tags.Expand(LoadStringFormated(L"IDS_KEYDEVICE_STORE_KEYDEVICE_PROGRESS")));
    AdvanceLayout(3);
    AddWaitBar(AllocateControlId());
    EnableBack(FALSE);
    EnableNext(FALSE);
    return 0;
}

int CTaskStorePasswordOnKeyDevice::OnPageShown()
{
    CUI* ui = GetHostUI();
    CPassword copy(m_password);
    copy.SetID(ui ? MakeKeyDevicePasswordID(*ui, m_password.GetID()) : m_password.GetID());
    m_result = m_device ? m_device->StorePassword(copy) : RESULT_PARAMETER_MISSING;
    SleepWithMessagePump(STORE_PAGE_PAUSE);
    if (m_result != RESULT_SUCCESS) {
        if (ui)
            ui->ErrorDlg(LoadStringFormated(L"IDS_KEYDEVICE_STORE_ERROR"), m_result);
        CancelTask();
        return m_result;
    }
    EnableNext(TRUE);
    // the last page: the wizard's GoNext only moves to a following page, so Finish is pressed
    if (HWND host = GetAncestor(GetFormWindow(), GA_ROOT))
        PostMessageW(host, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

CStoreNewPasswordOnKeyDeviceTaskChain::CStoreNewPasswordOnKeyDeviceTaskChain(const CPassword& password)
    : m_password(password)
{
    AddTask(&m_select);
    AddTask(&m_marker);
    AddTask(&m_store);
}

int CStoreNewPasswordOnKeyDeviceTaskChain::OnNext()
{
    if (GetCurrentTask() == &m_select) {
        IKeyDevice* chosen = m_select.GetSelectedDevice();
        if (MediaKindOf(chosen) == KEYDEVICE_MEDIA_MOBILE) {
            if (CUI* ui = m_select.GetHostUI())
                (void)ui->ShowWarning(LoadStringFormated(L"IDS_KEYDEVICE_MOBILE_WARNING"), L"DontShowMobileWarning", 0);  // a warning: its only answer is its OK button
        }
        m_store.SetPassword(m_password);
        m_store.SetDevice(chosen);
    }
    return CTaskChain::OnNext();
}

int StoreNewPasswordOnKeyDevice(CUI& ui, const CPassword& password, const TArray<TStrW>& excludedPaths)
{
    CStoreNewPasswordOnKeyDeviceTaskChain chain(password);
    chain.SelectionPage().SetExcludedPaths(excludedPaths);
    return ui.RunWizard(&chain, nullptr) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_USER_CANCELED;
}

} // namespace Velmorak
