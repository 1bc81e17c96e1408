// The package dialogs of the dialog path: the disclaimer, the package dialog, the password, the
// progress window on a thread of its own, and the two result dialogs (the e-mail text with its
// attachments, or the files and their target folder). Texts come from the program's resources
// in the thread's language.
#include "sfx/stub/StubEntry.h"
#include "sfx/stub/HyperLink.h"
#include "sfx/stub/ProgressWindow.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxSystem.h"
#include "sfx/common/SfxWindow.h"
#include "core/base/Result.h"
#include <windows.h>
#include <commctrl.h>
#include <initializer_list>

namespace Velmorak {
namespace Sfx {

namespace {

enum : int {
    IDD_DISCLAIMER = 111,
    IDD_PASSWORD = 112,
    IDD_PACKAGE_RECORDS = 113,
    IDD_PACKAGE_PLAIN = 114,
    IDD_MESSAGE = 116,
    IDD_SAVE_FILES = 117,
    IDI_PROGRAM = 111,
    IDB_BROWSE = 110,
    IDB_ATTACHMENT = 118,
    IDC_PASSWORD = 201,
    IDC_DISCLAIMER_TEXT = 1018,
    IDC_PICTURE = 1019,
    IDC_PICTURE_FRAME = 1011,
    IDC_PACKAGE_TEXT = 1020,
    IDC_LINK = 1021,
    IDC_DECRYPT = 1028,
    IDC_DOWNLOAD = 1029,
    IDC_ORDER = 1030,
    IDC_WEB = 1031,
    IDC_MESSAGE_TEXT = 1026,
    IDC_SAVE_ATTACHMENTS = 1027,
    IDC_SAVE_TEXT = 1032,
    IDC_ATTACHMENT_NAMES = 1039,
    IDC_COPY_TEXT = 1040,
    IDC_ATTACHMENT_IMAGE = 1041,
    IDC_TEXT_LABEL = 1042,
    IDC_FOLDER = 107,
    IDC_BROWSE = 1035,
    IDC_FILE_LIST = 1037,
    WM_DISCLAIMER_SCROLLED = 1690,
};

enum : UINT {
    IDS_CAPTION = 1,
    IDS_FILES_SAVED = 2,
    IDS_DECRYPT_ERROR = 3,
    IDS_WRONG_PASSWORD = 4,
    IDS_DOWNLOAD_ADDRESS = 5,
    IDS_WEB_ADDRESS = 6,
    IDS_ORDER_ADDRESS = 7,
    IDS_BROWSE_TITLE = 8,
    IDS_INVALID_FOLDER = 9,
    IDS_SAVE_FILES_ERROR = 13,
    IDS_SAVE_TEXT_ERROR = 14,
    IDS_SAVE_TEXT_TITLE = 15,
    IDS_TEXT_FILTER = 16,
    IDS_TEXT_SAVED = 17,
    IDS_FOLDER_EXISTS = 19,
    IDS_MORE_FILES = 20,
    IDS_CANCELLED = 21,
    IDS_FOLDER_IS_FILE = 22,
};

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// A string of the resources in UTF-16 (the languages' texts do not fit one code page).
class CResText {
public:
    explicit CResText(UINT id)
    {
        if (LoadStringW(Instance(), id, m_text, kSize) <= 0)
            m_text[0] = 0;
    }
    operator const wchar_t*() const { return m_text; }

private:
    static const int kSize = 1024;
    wchar_t m_text[kSize];
};

// An 8-bit text (ANSI code page) in UTF-16, for the wide window calls.
class CWideOf {
public:
    explicit CWideOf(const char* text) { m_wide.FromAnsi(text ? text : ""); }
    operator const wchar_t*() const { return m_wide.Get(); }

private:
    CSfxWide m_wide;
};

// A message box of the dialog path: string 1 as caption, the dialog as owner. The text is a
// format of the resources with at most one path or one number.
int Box(HWND owner, UINT textId, UINT flags, const char* path = nullptr, int number = 0)
{
    wchar_t text[1100] = {};
    const CResText format(textId);
    if (path)
        wsprintfW(text, format, static_cast<const wchar_t*>(CWideOf(ToWindowsPath(path))));
    else
        wsprintfW(text, format, number);
    return MessageBoxW(owner, text, CResText(IDS_CAPTION), flags);
}

// The font of the system's menus, which every dialog sets on its controls; made once.
HFONT MenuFont()
{
    static HFONT font = nullptr;
    if (!font) {
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            font = CreateFontIndirectW(&metrics.lfMenuFont);
    }
    return font;
}

void InitDialog(HWND dialog)
{
    if (HFONT font = MenuFont())
        SetFontOnChildren(dialog, font);
    SetClassLongPtrW(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_PROGRAM))));
}

void OpenAddress(const char* text)
{
    // refused addresses (other schemes, paths) stay shown but are not opened
    (void)OpenUrl(text);
}

void OpenAddress(UINT id)
{
    const CSfxString address = LoadResString(id, Instance());
    OpenAddress(address);
}

// The end of a dialog that keeps its state in a property and a bitmap in one of its controls
// (getImage: BM_GETIMAGE of a button, STM_GETIMAGE of a picture): the bitmap is deleted, the
// property removed.
void ReleaseDialog(HWND dialog, int control, UINT getImage, const wchar_t* property)
{
    HGDIOBJ image = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, control, getImage, IMAGE_BITMAP, 0));
    if (image)
        DeleteObject(image);
    RemovePropW(dialog, property);
}

// --- disclaimer ----------------------------------------------------------------------------

const wchar_t kOldProc[] = L"pOldEditProc";

LRESULT CALLBACK DisclaimerEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC old = reinterpret_cast<WNDPROC>(GetPropW(edit, kOldProc));
    const LRESULT result = CallWindowProcW(old, edit, message, wParam, lParam);
    if (message == WM_VSCROLL)
        SendMessageW(GetParent(edit), WM_DISCLAIMER_SCROLLED, 0, 0);
    else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(edit, kOldProc);
    }
    return result;
}

// "&Accept" once the text has been scrolled to at least its maximum minus 15.
void CheckDisclaimerScrolled(HWND dialog)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS | SIF_RANGE;
    if (!GetScrollInfo(GetDlgItem(dialog, IDC_DISCLAIMER_TEXT), SB_VERT, &info))
        info.nPos = info.nMax = 0;
    if (info.nPos >= info.nMax - 15)
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
}

INT_PTR CALLBACK DisclaimerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetPropW(dialog, L"pstrDisclaimer", reinterpret_cast<HANDLE>(lParam));
        InitDialog(dialog);
        SetDlgItemTextA(dialog, IDC_DISCLAIMER_TEXT, reinterpret_cast<const char*>(lParam));
        if (!IsWindowsNT4()) {
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            HWND edit = GetDlgItem(dialog, IDC_DISCLAIMER_TEXT);
            SetPropW(edit, kOldProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DisclaimerEditProc));
            CheckDisclaimerScrolled(dialog);
        }
        return TRUE;
    }
    case WM_DISCLAIMER_SCROLLED:
        if (!IsWindowsNT4())
            CheckDisclaimerScrolled(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_DISCLAIMER_TEXT && HIWORD(wParam) == EN_VSCROLL && !IsWindowsNT4())
            CheckDisclaimerScrolled(dialog);
        else if (LOWORD(wParam) == IDOK && IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            EndDialog(dialog, IDOK);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        RemovePropW(dialog, L"pstrDisclaimer");
        return FALSE;
    default:
        return FALSE;
    }
}

// --- password ------------------------------------------------------------------------------

INT_PTR CALLBACK PasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPropW(dialog, L"pstrPassword", reinterpret_cast<HANDLE>(lParam));
        InitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            CSfxString* password = static_cast<CSfxString*>(GetPropW(dialog, L"pstrPassword"));
            const int size = 65535;
            char* buffer = password->GetBuffer(size);
            if (buffer)
                GetWindowTextUtf8(GetDlgItem(dialog, IDC_PASSWORD), buffer, size);
            password->ReleaseBuffer();
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_DESTROY:
        RemovePropW(dialog, L"pstrPassword");
        return FALSE;
    default:
        return FALSE;
    }
}

// The password as UTF-8; empty for Cancel.
CSfxString AskPassword(HWND owner)
{
    CSfxString password;
    if (DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_PASSWORD), owner, &PasswordProc,
                        reinterpret_cast<LPARAM>(&password)) != IDOK)
        password.Empty();
    return password;
}

// --- save files ----------------------------------------------------------------------------

// The folder proposed for the files: beside the program, or on the Desktop when the program
// runs from the temporary folder, a CD-ROM or a removable drive; named after the first file
// without its extension (a folder "letter", not "letter.txt").
CSfxString ProposeFolder(const CSfxStringArray& names)
{
    CSfxString base = GetModuleFolder();
    CSfxString shortBase = GetShortPath(base);
    CSfxString shortTemp = GetShortPath(GetTempDir());
    shortBase.ToLower();
    shortTemp.ToLower();
    const CSfxString drive = GetDrive(base);
    if ((!shortTemp.IsEmpty() && shortBase.Find(shortTemp) >= 0) || IsDriveCDROM(drive) || IsDriveRemovable(drive)) {
        const CSfxString desktop = GetUserDesktopDir();
        if (!desktop.IsEmpty())
            base = AddTrailingSlash(desktop);
    }
    CSfxString name;
    CSfxString first = names.GetCount() > 0 ? GetFileTitle(names.GetAt(0)) : CSfxString();
    if (names.GetCount() > 0 && first.IsEmpty())
        first = names.GetAt(0); // a name that is all extension (".profile") keeps it
    if (names.GetCount() == 1)
        name = first;
    else if (names.GetCount() > 1)
        name.Format(LoadResString(IDS_MORE_FILES, Instance()), first.c_str(), names.GetCount() - 1);
    else
        name = GetFileTitle(GetModuleName());
    return MakeUniqueFolderName(base + name + "/");
}

bool SaveFiles(HWND dialog, CSfxDecryptor& decryptor)
{
    CSfxString folder = GetDlgItemString(dialog, IDC_FOLDER);
    folder.ReplaceChar('\\', '/');
    folder = AddTrailingSlash(folder);
    if (!IsFolderPath(folder)) {
        Box(dialog, IDS_INVALID_FOLDER, MB_OK | MB_ICONERROR);
        return false;
    }
    if (DirectoryExists(folder) && Box(dialog, IDS_FOLDER_EXISTS, MB_YESNO | MB_ICONQUESTION, folder) != IDYES)
        return false;
    if (FileExists(StripTrailingSlash(folder))) {
        Box(dialog, IDS_FOLDER_IS_FILE, MB_OK | MB_ICONERROR);
        return false;
    }
    const int copied = CopyFolder(decryptor.GetWorkFolder(), folder, 1, nullptr);
    if (copied != RESULT_SUCCESS) {
        Box(dialog, IDS_SAVE_FILES_ERROR, MB_OK | MB_ICONERROR, nullptr, copied);
        return false;
    }
    Box(dialog, IDS_FILES_SAVED, MB_OK | MB_ICONINFORMATION, folder);
    (void)OpenFolderInExplorer(folder);   // a courtesy: the files are saved either way
    return true;
}

INT_PTR CALLBACK SaveFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetPropW(dialog, L"pDecryptionContext", reinterpret_cast<HANDLE>(lParam));
        InitDialog(dialog);
        CSfxDecryptor* decryptor = reinterpret_cast<CSfxDecryptor*>(lParam);
        HANDLE browse = LoadImageW(Instance(), MAKEINTRESOURCEW(IDB_BROWSE), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
        if (browse)
            SendDlgItemMessageW(dialog, IDC_BROWSE, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(browse));
        CSfxStringArray entries;
        (void)ListFiles(decryptor->GetWorkFolder(), &entries);   // what could be listed is shown
        entries.SortNoCase();
        CSfxStringArray names;
        for (int i = 0; i < entries.GetCount(); ++i) {
            const CSfxString entry = entries.GetAt(i);
            if (!FileExists(entry))
                continue;
            const CSfxString name = GetFileName(entry);
            SendDlgItemMessageA(dialog, IDC_FILE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            (void)names.Add(name);   // the names only shape the proposed folder
        }
        SetDlgItemTextA(dialog, IDC_FOLDER, ToWindowsPath(ProposeFolder(names)));
        return TRUE;
    }
    case WM_COMMAND: {
        CSfxDecryptor* decryptor = static_cast<CSfxDecryptor*>(GetPropW(dialog, L"pDecryptionContext"));
        switch (LOWORD(wParam)) {
        case IDC_BROWSE: {
            CSfxString folder;
            if (BrowseFolder(dialog, LoadResString(IDS_BROWSE_TITLE, Instance()), folder) == RESULT_SUCCESS &&
                DirectoryExists(folder)) {
                const CSfxString target = MakeUniqueFolderName(folder + GetFileTitle(GetModuleName()) + "/");
                SetDlgItemTextA(dialog, IDC_FOLDER, ToWindowsPath(target));
            }
            break;
        }
        case IDOK:
            if (SaveFiles(dialog, *decryptor))
                EndDialog(dialog, IDOK);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        default:
            break;
        }
        return TRUE;
    }
    case WM_DESTROY:
        ReleaseDialog(dialog, IDC_BROWSE, BM_GETIMAGE, L"pDecryptionContext");
        return FALSE;
    default:
        return FALSE;
    }
}

// --- message -------------------------------------------------------------------------------

// The e-mail text for the edit control: UTF-8 read as UTF-16, every lone LF as CR LF.
bool MessageTextWide(const CSfxDecryptor& decryptor, CSfxWide& wide)
{
    CSfxString text = decryptor.GetMessageText();
    text.ReplaceAll("\r\n", "\n");
    text.ReplaceAll("\n", "\r\n");
    return wide.FromUtf8(text);
}

void SaveMessageText(HWND dialog, const CSfxDecryptor& decryptor)
{
    CSfxStringArray filters;
    // without memory for the filter the dialog simply lists every file
    (void)filters.Add(LoadResString(IDS_TEXT_FILTER, Instance()));
    (void)filters.Add("*.txt");
    CSfxString file = GetFileTitle(GetModuleName()) + ".txt";
    if (BrowseSaveFile(dialog, LoadResString(IDS_SAVE_TEXT_TITLE, Instance()), filters, GetUserDesktopDir(), "txt",
                       file) != RESULT_SUCCESS)
        return;
    // ANSI when every character has its form there, else UTF-8 behind its byte-order mark;
    // the text mode of the file turns each LF into CR LF
    const CSfxString utf8 = decryptor.GetMessageText();
    CSfxWide wide;
    CSfxString ansi;
    CSfxString content;
    if (wide.FromUtf8(utf8) && WideToExactAnsi(wide.Get(), ansi))
        content = ansi;
    else
        content = CSfxString("\xEF\xBB\xBF") + utf8;
    const int saved = SaveTextFile(file, content);
    if (saved != RESULT_SUCCESS)
        Box(dialog, IDS_SAVE_TEXT_ERROR, MB_OK | MB_ICONERROR, nullptr, saved);
    else
        Box(dialog, IDS_TEXT_SAVED, MB_OK | MB_ICONINFORMATION, file);
}

void MoveChild(HWND child, int left, int top, int width, int height)
{
    SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetPropW(dialog, L"pDecryptionContext", reinterpret_cast<HANDLE>(lParam));
        InitDialog(dialog);
        const CSfxDecryptor* decryptor = reinterpret_cast<const CSfxDecryptor*>(lParam);
        HANDLE image = LoadImageW(Instance(), MAKEINTRESOURCEW(IDB_ATTACHMENT), IMAGE_BITMAP, 0, 0,
                                  LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT);
        if (image)
            SendDlgItemMessageW(dialog, IDC_ATTACHMENT_IMAGE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
            HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
            SetPropW(dialog, L"hFont", font);
            SendDlgItemMessageW(dialog, IDC_MESSAGE_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        CSfxWide text;
        MessageTextWide(*decryptor, text);
        SetDlgItemTextW(dialog, IDC_MESSAGE_TEXT, text.Get());

        CSfxStringArray entries;
        (void)ListFiles(decryptor->GetWorkFolder(), &entries);   // what could be listed is shown
        if (entries.GetCount() > 0) {
            CSfxString names;
            for (int i = 0; i < entries.GetCount(); ++i) {
                const CSfxString entry = entries.GetAt(i);
                if (!FileExists(entry))
                    continue;
                if (!names.IsEmpty())
                    names += "; ";
                names += GetFileName(entry);
            }
            SetDlgItemTextA(dialog, IDC_ATTACHMENT_NAMES, names);
        } else {
            // no attachments: the row goes, the label and the text move up into its place
            HWND label = GetDlgItem(dialog, IDC_TEXT_LABEL);
            HWND edit = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
            const RECT row = GetChildRect(GetDlgItem(dialog, IDC_ATTACHMENT_IMAGE));
            const RECT labelRect = GetChildRect(label);
            const RECT editRect = GetChildRect(edit);
            for (int id : {IDC_SAVE_ATTACHMENTS, IDC_ATTACHMENT_IMAGE, IDC_ATTACHMENT_NAMES})
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
            const int up = labelRect.top - row.top;
            MoveChild(label, row.left, row.top, labelRect.right - labelRect.left, labelRect.bottom - labelRect.top);
            MoveChild(edit, row.left, editRect.top - up, editRect.right - editRect.left, editRect.bottom - labelRect.top);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        CSfxDecryptor* decryptor = static_cast<CSfxDecryptor*>(GetPropW(dialog, L"pDecryptionContext"));
        switch (LOWORD(wParam)) {
        case IDC_SAVE_TEXT:
            SaveMessageText(dialog, *decryptor);
            break;
        case IDC_SAVE_ATTACHMENTS:
            DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_SAVE_FILES), dialog, &SaveFilesProc,
                            reinterpret_cast<LPARAM>(decryptor));
            break;
        case IDC_COPY_TEXT: {
            CSfxWide text;
            MessageTextWide(*decryptor, text);
            (void)CopyTextToClipboard(text.Get());   // the text stays on screen to copy by hand
            break;
        }
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            break;
        default:
            break;
        }
        return TRUE;
    }
    case WM_DESTROY: {
        HGDIOBJ font = static_cast<HGDIOBJ>(RemovePropW(dialog, L"hFont"));
        if (font)
            DeleteObject(font);
        ReleaseDialog(dialog, IDC_ATTACHMENT_IMAGE, STM_GETIMAGE, L"pDecryptionContext");
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// --- package -------------------------------------------------------------------------------

// Decrypts the payload after asking for the password and shows the result dialog: 0, or the
// code of a failed or cancelled attempt (40 for Cancel, after which nothing is shown).
int DecryptAndShow(HWND dialog, const SfxPayloadView& view)
{
    CSfxString password = AskPassword(dialog);
    if (password.IsEmpty())
        return RESULT_USER_CANCELED;
    CSfxPayloadDecryption decryption;
    int result;
    {
        CProgressWindow progress(nullptr);
        SfxProgressSink sink = progress.Sink();
        result = decryption.Decrypt(view, reinterpret_cast<const uint8_t*>(password.c_str()),
                                    uint32_t(password.GetLength()), &sink);
    }
    password.Empty();
    if (result == RESULT_USER_CANCELED)
        Box(dialog, IDS_CANCELLED, MB_OK | MB_ICONERROR);
    else if (result == RESULT_ENCRYPTION_PASSWORD)
        Box(dialog, IDS_WRONG_PASSWORD, MB_OK | MB_ICONERROR);
    else if (result != RESULT_SUCCESS)
        Box(dialog, IDS_DECRYPT_ERROR, MB_OK | MB_ICONERROR, nullptr, result);
    if (result != RESULT_SUCCESS)
        return result;
    CSfxDecryptor& decryptor = decryption.Decryptor();
    const bool hasText = !decryptor.GetMessageText().IsEmpty();
    DialogBoxParamW(Instance(), MAKEINTRESOURCEW(hasText ? IDD_MESSAGE : IDD_SAVE_FILES), dialog,
                    hasText ? &MessageProc : &SaveFilesProc, reinterpret_cast<LPARAM>(&decryptor));
    return RESULT_SUCCESS;
}

// The picture record as a bitmap, stretched to the frame when the frame is smaller; null when
// it does not load. It passes through a temporary file of its own, created new (another name
// is drawn when one exists) and deleted after loading.
HBITMAP LoadPicture(const SfxLayoutContext& context, const RECT& frame)
{
    if (!context.picture || !context.pictureSize)
        return nullptr;
    CSfxString path;
    CSfxHandle file;
    for (int draw = 0; draw < 100 && !file; ++draw) {
        path = MakeTempFileName(GetTempDir(), "vop_", "bmp");
        if (path.IsEmpty())
            return nullptr;
        file.Reset(CreateFileA(ToWindowsPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS)
            return nullptr;
    }
    if (!file)
        return nullptr;
    DWORD written = 0;
    const bool ok = WriteFile(file.Get(), context.picture, context.pictureSize, &written, nullptr) &&
                    written == context.pictureSize;
    file.Close();
    HBITMAP bitmap = nullptr;
    if (ok) {
        const CSfxString windowsPath = ToWindowsPath(path);
        bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, windowsPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        BITMAP size = {};
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        if (bitmap && GetObjectW(bitmap, sizeof(size), &size) && (width < size.bmWidth || height < size.bmHeight)) {
            HBITMAP stretched =
                static_cast<HBITMAP>(LoadImageA(nullptr, windowsPath, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
            if (stretched) {
                DeleteObject(bitmap);
                bitmap = stretched;
            }
        }
    }
    DeleteFileA(ToWindowsPath(path));
    return bitmap;
}

struct PackageState {
    const SfxLayoutContext* context;
    SfxPayloadView view;
};

INT_PTR CALLBACK PackageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetPropW(dialog, L"pLayoutContext", reinterpret_cast<HANDLE>(lParam));
        InitDialog(dialog);
        const SfxLayoutContext& context = *reinterpret_cast<PackageState*>(lParam)->context;
        if (context.hasRecords) {
            HWND link = GetDlgItem(dialog, IDC_LINK);
            if (context.link.IsEmpty())
                ShowWindow(link, SW_HIDE);
            else
                SetWindowTextW(link, CWideOf(context.link));
            SetDlgItemTextA(dialog, IDC_PACKAGE_TEXT, context.text);
            HWND frame = GetDlgItem(dialog, IDC_PICTURE_FRAME);
            ShowWindow(frame, SW_HIDE);
            RECT area = {};
            GetWindowRect(frame, &area);
            if (HBITMAP picture = LoadPicture(context, area))
                SendDlgItemMessageW(dialog, IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
        }
        return TRUE;
    }
    case WM_COMMAND: {
        PackageState* state = static_cast<PackageState*>(GetPropW(dialog, L"pLayoutContext"));
        switch (LOWORD(wParam)) {
        case IDC_DECRYPT:
            if (DecryptAndShow(dialog, state->view) == RESULT_SUCCESS)
                EndDialog(dialog, IDOK);
            break;
        case IDC_LINK: {
            wchar_t text[1000] = {};
            SendMessageW(reinterpret_cast<HWND>(lParam), WM_GETTEXT, 1000, reinterpret_cast<LPARAM>(text));
            const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
            CSfxString address;
            char* buffer = n > 0 ? address.GetBuffer(n) : nullptr;
            if (buffer && WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, n, nullptr, nullptr) <= 0)
                buffer[0] = 0;
            address.ReleaseBuffer();
            OpenAddress(address);
            break;
        }
        case IDC_WEB:
            OpenAddress(IDS_WEB_ADDRESS);
            break;
        case IDC_DOWNLOAD:
            OpenAddress(IDS_DOWNLOAD_ADDRESS);
            break;
        case IDC_ORDER:
            OpenAddress(IDS_ORDER_ADDRESS);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        default:
            break;
        }
        return TRUE;
    }
    case WM_DESTROY:
        ReleaseDialog(dialog, IDC_PICTURE, STM_GETIMAGE, L"pLayoutContext");
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int RunPackageDialogs(const SfxLayoutContext& context)
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!context.disclaimer.IsEmpty() &&
        DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_DISCLAIMER), nullptr, &DisclaimerProc,
                        reinterpret_cast<LPARAM>(context.disclaimer.c_str())) != IDOK)
        return RESULT_USER_CANCELED;
    RegisterHyperLinkClass(Instance());
    PackageState state = {&context, FindPayloadHeader()};
    DialogBoxParamW(Instance(), MAKEINTRESOURCEW(context.hasRecords ? IDD_PACKAGE_RECORDS : IDD_PACKAGE_PLAIN), nullptr,
                    &PackageProc, reinterpret_cast<LPARAM>(&state));
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
