// CShellExtension: the context-menu handler object Explorer creates for every menu of files,
// folders or drives (IShellExtInit first, IContextMenu second). It reads the selection, keeps
// the commands offered for it and inserts those that fit into Explorer's menu; which commands
// exist and what they do is the derived class's (BuildMenuItems, CanExecuteItem, ExecuteItem).
// Explorer calls it on the thread that created it; only its count is touched from elsewhere.
#pragma once
#include "core/containers/Array.h"
#include "product/feature/ShellSelection.h"
#include <windows.h>
#include <shlobj.h>

namespace Velmorak {

class CFeature;

// One command as the handler keeps it.
struct CShellMenuEntry {
    CFeature* feature = nullptr;
    // In the full list the feature's own command number; in the menu list the entry's index in
    // the full list.
    int command = 0;
    CMenuItem item;
    // The identifier and the offset from the first identifier the last QueryContextMenu gave
    // the entry; -1 for an entry not inserted.
    UINT menuId = 0;
    int verbIndex = -1;
};

class CShellExtension : public IShellExtInit, public IContextMenu {
public:
    // The interfaces the class factory hands out.
    static bool ServesInterface(REFIID iid);

    CShellExtension();
    virtual ~CShellExtension();
    CShellExtension(const CShellExtension&) = delete;
    CShellExtension& operator=(const CShellExtension&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IShellExtInit: reads the names of the data object's CF_HDROP and collects the commands.
    // S_OK; E_FAIL when the commands cannot be collected.
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY programKey) override;
    // IContextMenu
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    STDMETHODIMP GetCommandString(UINT_PTR command, UINT type, UINT* reserved, CHAR* name, UINT size) override;

    const CShellSelection& GetSelection() const { return m_selection; }
    [[nodiscard]] int GetSelectionKind() const { return m_kind; }

protected:
    // Fills the menu list for the current selection; 0, or a result code that makes Initialize
    // fail.
    [[nodiscard]] virtual int BuildMenuItems() { return 0; }
    // Whether the command of the full list's entry may be shown; 0 hides it.
    [[nodiscard]] virtual int CanExecuteItem(int index) { return 0; }
    // Runs the command of the full list's entry.
    [[nodiscard]] virtual int ExecuteItem(int index) { return 0; }

    CShellSelection m_selection;
    int m_kind = 0;
    TArray<CShellMenuEntry> m_menuItems;

private:
    void ReadSelection(IDataObject* data);

    volatile LONG m_count = 0;
};

} // namespace Velmorak
