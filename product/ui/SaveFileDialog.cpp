// The save-as dialogue.
#include "product/ui/SaveFileDialog.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include <memory>

namespace Velmorak {

namespace {

SaveFileNameFunction g_saveFileName = nullptr;

} // namespace

SaveFileNameFunction SetSaveFileNameFunction(SaveFileNameFunction function)
{
    SaveFileNameFunction previous = g_saveFileName;
    g_saveFileName = function;
    return previous;
}

wchar_t* BuildFileDialogFilter(TArray<TStrW>* filters)
{
    return MakeMultiString(filters);
}

int ShowSaveFileDialog(HWND owner, TStrW title, TArray<TStrW>* filters, TStrW* initialFolder,
                       TStrW* defaultExtension, TStrW* path)
{
    wchar_t file[MAX_PATH] = {};
    const TStrW proposed = MakeBackslashPath(*path);
    if (proposed.GetBuffer())
        lstrcpynW(file, proposed.GetBuffer(), MAX_PATH);
    const TStrW start = initialFolder && !initialFolder->IsEmpty() && IsDirectory(*initialFolder)
                            ? MakeBackslashPath(*initialFolder)
                            : TStrW();
    std::unique_ptr<wchar_t[]> filter(BuildFileDialogFilter(filters));
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.get();
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = start.IsEmpty() ? nullptr : start.GetBuffer();
    ofn.lpstrTitle = title.GetBuffer();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_LONGNAMES;
    ofn.lpstrDefExt = defaultExtension && !defaultExtension->IsEmpty() ? defaultExtension->GetBuffer() : nullptr;
    const BOOL chosen = g_saveFileName ? g_saveFileName(&ofn) : GetSaveFileNameW(&ofn);
    if (!chosen) {
        path->Empty();
        return RESULT_USER_CANCELED;
    }
    *path = MakeSlashPath(file);
    return RESULT_SUCCESS;
}

} // namespace Velmorak
