// Velmorak::CTaskCommonGetText: the message page with an edit box for one line of text and an
// optional hint under it; read-only, it shows a value for the user to select and copy.
#pragma once
#include "product/ui/TaskCommonMessage.h"

namespace Velmorak {

class CTaskCommonGetText : public CTaskCommonMessageImpl<TTask<CTaskCommonGetText, ITask, ITask>> {
public:
    CTaskCommonGetText(const wchar_t* text, const wchar_t* value, int readOnly, const wchar_t* hint);
    ~CTaskCommonGetText() override;

    // The text of the box while the page is shown, the first value before.
    TStrW GetValue() const { return m_value; }
    [[nodiscard]] int GetEditId() const { return m_editId; }

    [[nodiscard]] int CreateControls() override;
    // Selects the whole value and gives the box the focus, so that typing replaces it.
    [[nodiscard]] int OnPageShown() override;

private:
    // Values longer than this get a box of the full width.
    static constexpr int SHORT_VALUE_LENGTH = 31;
    static constexpr int HINT_GAP = 5;

    void OnEditChange();

    TStrW m_value;
    int m_editId = -1;
    TStrW m_hint;
    int m_readOnly;
};

} // namespace Velmorak
