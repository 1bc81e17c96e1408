// The Save road of the mail package.
#include "features/emailencryption/package/MailSave.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessStart.h"
#include "core/text/FormatChecked.h"
#include "core/variants/VariantDatabase.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/package/MailPackage.h"
#include "product/framework/Product.h"
#include "product/ui/SaveFileDialog.h"
#include "product/ui/UI.h"
#include <windows.h>

namespace Velmorak::EmailEncryption {

namespace {

DWORD AttributesOf(const TStrW& path)
{
    return GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
}

} // namespace

TStrW MakeDefaultPackageName(const TArray<TStrW>* files, bool cabinet)
{
    TStrW folder = GetUserDesktopDir();
    TStrW stem = L"velmorak";
    if (files && files->GetCount() > 0) {
        const TStrW first = MakeSlashPath(RemoveTrailingSlash((*files)[0]));
        const DWORD attributes = AttributesOf(first);
        const int slash = first.ReverseFind(L'/');
        if (attributes != INVALID_FILE_ATTRIBUTES && slash >= 0) {
            folder = first.Left(slash + 1);
            stem = first.Mid(slash + 1);
            const int dot = stem.ReverseFind(L'.');
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && dot > 0)
                stem = stem.Left(dot);
        }
    }
    const wchar_t* extension = cabinet ? L".cab" : L".exe";
    TStrW candidate = folder + stem + extension;
    while (AttributesOf(candidate) != INVALID_FILE_ATTRIBUTES) {
        stem = MakeNextTitle(stem);
        candidate = folder + stem + extension;
    }
    return candidate;
}

int SaveEncryptedMail(CUI& ui, const TArray<TStrW>* files, const wchar_t* text)
{
    int result = CheckMailHasData(files, text, ui);
    if (result != RESULT_SUCCESS)
        return result;

    CEmailEncryptionConfig config;
    UseProductConfig(ui, config);
    const bool cabinet = config.ReadFileType() == FILETYPE_CABINET;

    const TStrW cab = LoadStringTableText(L"IDS_FILTER_CAB"), exe = LoadStringTableText(L"IDS_FILTER_EXE");
    TArray<TStrW> filters;
    filters.Add(cabinet ? cab : exe);
    filters.Add(cabinet ? L"*.cab" : L"*.exe");
    filters.Add(cabinet ? exe : cab);
    filters.Add(cabinet ? L"*.exe" : L"*.cab");
    filters.Add(LoadStringTableText(L"IDS_FILTER_ALLFILES"));
    filters.Add(L"*.*");

    TStrW path = MakeDefaultPackageName(files, cabinet);
    TStrW desktop = GetUserDesktopDir();
    TStrW extension = cabinet ? L"cab" : L"exe";
    if (ShowSaveFileDialog(ui.GetContext().m_owner, ui.GetContext().m_text, &filters, &desktop, &extension, &path) !=
        RESULT_SUCCESS)
        return RESULT_USER_CANCELED;

    result = CreateMailPackage(ui, path, files, text);
    if (result != RESULT_SUCCESS)
        return result;
    const int slash = path.ReverseFind(L'/');
    (void)ui.ShowInformation(   // a notice: nothing to answer
        FormatChecked(LoadStringTableText(L"IDS_QIW_MSG_SAVE_SUCCESS"), {path.Mid(slash + 1)}), L"", 0);
    (void)OpenFolderInExplorer(path.Left(slash + 1)); // the file is saved whatever Explorer does
    return RESULT_SUCCESS;
}

} // namespace Velmorak::EmailEncryption
