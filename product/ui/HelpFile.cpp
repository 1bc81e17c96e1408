// The help file's name, the viewer's command line and CUI::ShowHelp, which puts them together.
#include "product/ui/HelpFile.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/resources/Language.h"
#include "product/channel/Channel.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <shellapi.h>

namespace Velmorak {

namespace {

TStrW g_testHelpFolder;
TStrW g_testWindowsFolder;

TStrW WindowsFolder()
{
    if (!g_testWindowsFolder.IsEmpty())
        return g_testWindowsFolder;
    wchar_t folder[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return length && length < MAX_PATH ? TStrW(folder) : TStrW();
}

} // namespace

TStrW MakeHelpFilePath(const wchar_t* folder, const wchar_t* productId, const wchar_t* language,
                       const wchar_t* channelId)
{
    return TStrW(folder ? folder : L"") + (productId ? productId : L"") + (language ? language : L"") + L"_" +
           (channelId ? channelId : L"") + L".chm";
}

TStrW MakeHelpViewerArguments(const wchar_t* path, const wchar_t* subFile, const wchar_t* topic)
{
    TStrW arguments = TStrW(L"\"") + MakeBackslashPath(path) + L"\"";
    bool hasTopic = topic && *topic;
    if (hasTopic && subFile && *subFile)
        arguments = arguments + L"::/" + subFile;
    if (hasTopic)
        arguments = arguments + L"::/" + topic + L".htm";
    return arguments;
}

TStrW GetHelpFolder()
{
    return g_testHelpFolder.IsEmpty() ? GetModuleDir() : g_testHelpFolder;
}

TStrW GetHelpViewerPath()
{
    TStrW folder = MakeBackslashPath(WindowsFolder());
    if (folder.IsEmpty())
        return TStrW();
    if (folder[folder.GetLength() - 1] != L'\\')
        folder += L"\\";
    return folder + L"hh.exe";
}

void SetHelpFoldersForTests(const wchar_t* helpFolder, const wchar_t* windowsFolder)
{
    g_testHelpFolder = helpFolder ? helpFolder : L"";
    g_testWindowsFolder = windowsFolder ? windowsFolder : L"";
}

int ShowHtmlHelp(HWND owner, const wchar_t* path, const wchar_t* subFile, const wchar_t* topic)
{
    TStrW viewer = GetHelpViewerPath();
    if (viewer.IsEmpty())
        return RESULT_EXECUTE_FAILED;
    TStrW arguments = MakeHelpViewerArguments(path, subFile, topic);
    HINSTANCE started = ShellExecuteW(owner, L"open", viewer, arguments, L"", SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32 ? RESULT_SUCCESS : RESULT_EXECUTE_FAILED;
}

int CUI::ShowHelp(const wchar_t* topic)
{
    CProduct* product = GetProductObject();
    if (!product)
        return RESULT_SUCCESS;
    CChannel* channel = product->GetChannel();
    TStrW path = MakeHelpFilePath(GetHelpFolder(), product->GetID(), GetCurrentLanguage(),
                                  channel ? channel->GetID() : TStrW());
    if (!IsFile(path)) {
        ErrorDlg(LoadString(L"IDS_ERR_HELP_FILE_NOT_FOUND"), 0);
        return RESULT_EXPECTED_ERROR;
    }
    return ShowHtmlHelp(GetContext().m_owner, path, L"", TStrW(topic ? topic : L"").ToUpper());
}

} // namespace Velmorak
