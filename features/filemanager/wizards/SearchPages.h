// The carrier search pages of the file manager wizard: the options (what and where to search)
// and the search itself, whose chosen file becomes the carrier.
#pragma once
#include "features/filemanager/search/CarrierSearch.h"
#include "features/filemanager/search/SearchPlaces.h"
#include "features/filemanager/views/FolderView.h"
#include "features/filemanager/wizards/TaskDefaultFM.h"
#include <vector>

namespace Velmorak::FileManager {

// SEARCHOPTIONS: the kinds of carriers, the place to search and whether subfolders count.
class CTaskSearchOptions : public CTaskDefaultFM {
public:
    enum : int { PICTURES = 0, SOUNDS = 1, PLACES = 2, SUBFOLDERS = 3 };

    CTaskSearchOptions();

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // Forgets the list's window, which the host destroys with the page's controls.
    [[nodiscard]] int OnDeactivate() override;
    // Stays (1) without a kind or a place; else the record takes the choices.
    [[nodiscard]] int OnWizardNext() override;

    HWND GetPlacesWindow() const { return m_places; }
    const std::vector<CSearchPlace>& GetPlaces() const { return m_entries; }

private:
    void OnKindClicked(LPARAM);
    bool CanGoOn();
    void FillPlaces();

    HWND m_places = nullptr;
    std::vector<CSearchPlace> m_entries;
    // The entry chosen at the last Next, kept while the wizard lives; -1 before.
    int m_selected = -1;
    int m_inserted = 0;
};

// SEARCH: walks the chosen places on the UI thread, listing every file that can take the data;
// the selected one becomes the record's path. The walk pumps messages, so Back, Next and Cancel
// come in while it is on the stack: they only stop it, and the move they asked for is made once
// the walk has returned.
class CTaskSearchProcess : public CTaskDefaultFM {
public:
    enum : int { STATUS = 1, LIST = 2 };

    CTaskSearchProcess();

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnDeactivate() override;
    [[nodiscard]] int OnWizardNext() override;
    [[nodiscard]] int OnWizardBack() override;
    [[nodiscard]] int OnWizardCancel() override;

    bool IsSearching() const { return m_search.IsRunning(); }
    [[nodiscard]] int GetExaminedCount() const { return m_search.GetExaminedCount(); }
    HWND GetListWindow() const { return m_list.GetHandle(); }
    HWND GetStatusWindow() { return GetControlWindow(STATUS); }

private:
    class CPageSearch : public CCarrierSearch {
    public:
        explicit CPageSearch(CTaskSearchProcess& page) : m_page(page) {}

    protected:
        void OnCarrierFound(const wchar_t* path) override { m_page.AddResult(path); }
        void OnStatus(int examined, const wchar_t* folder) override { m_page.ShowStatus(examined, folder); }

    private:
        CTaskSearchProcess& m_page;
    };
    struct CResult {
        TStrW name;
        TStrW folder;
        int icon = 0;
    };
    enum EMove { MOVE_NONE, MOVE_NEXT, MOVE_BACK, MOVE_CANCEL };

    void RunSearch();
    // What the last search was run for: the list is kept only for the same choices.
    TStrW DescribeChoices();
    // Stops a running walk and remembers the move; true when one was running.
    bool DeferMove(EMove move);
    void AddResult(const wchar_t* path);
    void InsertRow(const CResult& result);
    void ShowStatus(int examined, const wchar_t* folder);
    void OnListChanged();
    [[nodiscard]] int GetSelectedRow() const;

    CPageSearch m_search{*this};
    CFileListView m_list;
    // The rows of the last search, which outlive the list's window while the wizard lives.
    std::vector<CResult> m_results;
    int m_selectedRow = -1;
    TStrW m_searchedFor;
    HWND m_status = nullptr;
    EMove m_pendingMove = MOVE_NONE;
};

} // namespace Velmorak::FileManager
