// The finish page of the file manager wizards.
#include "features/filemanager/wizards/FinishPage.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/GdiObjects.h"
#include "features/emailencryption/mapi/MailHandOver.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/window/FileManWin.h"
#include "product/ui/LocalizedText.h"
#include <shellapi.h>

namespace Velmorak::FileManager {

namespace {

constexpr int IMAGE_SIZE = 38;
constexpr COLORREF MASK_COLOUR = RGB(255, 0, 255);
constexpr int LINK_GAP = 10;
constexpr int FOOTER_RISE = 75;

void OpenWithShell(const TStrW& path)
{
    if (path.IsEmpty())
        return;
    const TStrW target = MakeBackslashPath(path);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = 0x4400;   // no error UI of the shell's own, no wait
    info.lpVerb = L"open";
    info.lpFile = target;
    info.lpParameters = nullptr;
    info.lpDirectory = L"";
    info.nShow = SW_SHOWNORMAL;
    (void)ShellExecuteExW(&info);   // the shell reports nothing, and neither does the page
}

int ButtonIndex(int id)
{
    return id - FMWIZ_ACTION_EXPLORE;
}

} // namespace

CTaskFinish::CTaskFinish()
{
    SetTaskStyle(TASK_STYLE_COVER);
}

CTaskFinish::~CTaskFinish()
{
    DestroyImages();
}

void CTaskFinish::DestroyImages()
{
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = nullptr;
}

TStrW CTaskFinish::SuccessText(uint32_t command)
{
    const wchar_t* key = nullptr;
    if (IsEncryptCommand(command))
        key = L"IDS_MSG_SUCCESS_ENCRYPT";
    else if (IsHideCommand(command))
        key = L"IDS_MSG_SUCCESS_HIDE";
    else if (IsDecryptCommand(command))
        key = L"IDS_MSG_SUCCESS_DECRYPT";
    else if (IsUnhideCommand(command))
        key = L"IDS_MSG_SUCCESS_UNHIDE";
    else if (command == FMWIZ_EXTRACT)
        key = L"IDS_MSG_SUCCESS_EXTRACT";
    return key ? LoadStringFormated(key) : TStrW();
}

int CTaskFinish::CreateControls()
{
    (void)CTaskDefaultFM::CreateControls();   // the base page's controls cannot fail (always 0)
    DestroyImages();
    m_images = ImageList_Create(IMAGE_SIZE, IMAGE_SIZE, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (const CGdiBitmap strip{GetResourceProvider().LoadBitmap(L"IDB_TOOLBAR")}; strip) {
        if (m_images)
            ImageList_AddMasked(m_images, strip, MASK_COLOUR);
    }
    const uint32_t command = GetCommand();
    const TStrW success = SuccessText(command);
    SetExtraText(success);
    ApplyHeaderTexts();
    if (!success.IsEmpty())
        AddLabel(AllocateControlId(), success);

    const bool encrypt = IsEncryptCommand(command);
    const bool hide = IsHideCommand(command);
    TStrW explore, email, examine;
    if (encrypt) {
        explore = GetPageText(L"EXPLORE_ENCRYPTED_FILE");
        email = GetPageText(L"EMAIL_ENCRYPTED_FILE");
    } else if (hide) {
        explore = GetPageText(L"EXPLORE_CARRIER");
        email = GetPageText(L"EMAIL_CARRIER");
        CFileManItem item;
        item.SetPath(GetData()->path);
        if (item.kind == ITEM_PICTURE_CARRIER)
            examine = GetPageText(L"EXAMINE_PICTURE");
        else if (item.kind == ITEM_SOUND_CARRIER)
            examine = GetPageText(L"EXAMINE_SOUND");
    } else if (IsDecryptOrUnhideCommand(command)) {
        explore = GetPageText(L"EXPLORE_DECRYPTED_FILES");
    } else if (command == FMWIZ_EXTRACT) {
        explore = GetPageText(L"EXPLORE_EXTRACTED_FILES");
    }
    AdvanceLayout(10);
    AddActionRow(FMWIZ_ACTION_EXPLORE, 18, explore);
    if (encrypt || hide)
        AddActionRow(FMWIZ_ACTION_EMAIL, 19, email);
    if (hide)
        AddActionRow(FMWIZ_ACTION_EXAMINE, 20, examine);

    const int footer = AllocateControlId();
    AddLabel(footer, TaskText(GetPageText(L"FOOTER")));
    const RECT form = GetClientRect();
    RECT label = GetControlRect(footer);
    const int width = label.right - label.left, height = label.bottom - label.top;
    SetControlRect(footer, {form.right - width, form.bottom - height - FOOTER_RISE, form.right,
                            form.bottom - FOOTER_RISE});
    return 0;
}

void CTaskFinish::AddActionRow(int id, int image, const TStrW& text)
{
    HWND form = GetFormWindow();
    HWND window = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                                  IMAGE_SIZE, IMAGE_SIZE, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return;
    AttachControl(id, window);
    Zuli::CBitmapButton& button = m_buttons[ButtonIndex(id)];
    if (button.GetHandle())
        (void)button.UnsubclassWindow();   // the old window; the button takes the new one below
    button.SetImages(image);
    (void)button.SetImageList(m_images);   // the previous list: the page owns its lists
    (void)button.TakeOver(window);   // a button not taken over still works, without its picture
    RECT place = GetControlRect(id);
    place.right = place.left + IMAGE_SIZE;
    place.bottom = place.top + IMAGE_SIZE;
    SetControlRect(id, place);

    const int linkId = id + FMWIZ_ACTION_LINK;
    AddHyperlink(linkId, TaskText(text));
    RECT link = GetControlRect(linkId);
    const int width = link.right - link.left, height = link.bottom - link.top;
    const int top = (place.top + place.bottom - height) / 2;
    SetControlRect(linkId, {place.right + LINK_GAP, top, place.right + LINK_GAP + width, top + height});
    AddControlHandler(linkId, &CTaskFinish::OnAction, id, BN_CLICKED);
    AddControlHandler(id, &CTaskFinish::OnAction, id, BN_CLICKED);
}

int CTaskFinish::OnPageShown()
{
    EnableBack(FALSE);
    return 0;
}

int CTaskFinish::OnDeactivate()
{
    for (Zuli::CBitmapButton& button : m_buttons)
        if (button.GetHandle())
            (void)button.UnsubclassWindow();   // the window being destroyed
    return CTaskDefaultFM::OnDeactivate();
}

void CTaskFinish::OnAction(LPARAM id)
{
    RunAction(int(id));
}

void CTaskFinish::RunAction(int id)
{
    CFileManWizData& data = *GetData();
    const uint32_t command = GetCommand();
    switch (id) {
    case FMWIZ_ACTION_EXPLORE:
        OpenWithShell(IsEncryptOrHideCommand(command) ? GetParentFolder(data.path) : data.targetFolder);
        break;
    case FMWIZ_ACTION_EXAMINE:
        OpenWithShell(data.path);
        break;
    case FMWIZ_ACTION_EMAIL: {
        const int result = EmailEncryption::SendFileByMail(data.path);
        // a cancel in the mail client is the user's own answer
        if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED) {
            if (CFileManWin* window = GetWindow())
                window->ShowError(LoadStringFormated(L"IDS_ERR_SEND_FILE_BY_MAIL"), result);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Velmorak::FileManager
