// CRandomDataDlg: the dialog in which the user moves the mouse over a grey picture, which
// regains its colours, until 100 bytes of movement are gathered; then the random bytes asked
// for are drawn from the pool and the dialog closes itself with OK.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/variants/Variant.h"
#include "passwords/random/MouseEntropy.h"
#include "ui/form/DialogExForm.h"

namespace Velmorak {

class CUI;

class CRandomDataDlg : public TDialogExForm<CRandomDataDlg, IForm> {
    using Base = TDialogExForm<CRandomDataDlg, IForm>;

public:
    enum : int { PROGRESS_BAR = 0, TEXT_LABEL = 1, OK_BUTTON = 2, CANCEL_BUTTON = 3 };

    explicit CRandomDataDlg(Zuli::CWnd* owner = nullptr);
    ~CRandomDataDlg() override;

    // The number of random bytes wanted (the size of the caller's buffer).
    void SetWanted(uint32_t count) { m_wanted = count; }
    // The random bytes after an OK; empty before.
    const CVariant& GetResult() const { return m_result; }
    [[nodiscard]] int GetGathered() const { return m_entropy.GetCount(); }

    DWORD GetDialogStyle() override;
    BOOL OnInitDialog() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The display refresh: the picture in the colours of the progress, and the bar.
    void OnIdle() override;
    void GetHelpTopic(TStrW& topic) override { topic = L"IDH_GETRANDOMDATA"; }

    void OnOk();
    void OnCancel();

private:
    void CollectMovement(LPARAM position);
    void Finish();
    void ShowProgress();

    CMouseEntropy m_entropy;
    uint32_t m_wanted = 0;
    CVariant m_result;
    CBitmapResource m_source;   // the picture as loaded, never changed
    int m_shown = -1;           // the progress the picture shows
    bool m_finished = false;
};

// The UI service's operation: the stored seed mixed into the pool, the dialog run with the
// caller's buffer size, the random bytes into the buffer on OK (0), else 40 and the buffer as it
// was; the pool's seed is stored again in either case.
[[nodiscard]] int GetRandomDataFromUser(CUI& ui, CVariant& data);

} // namespace Velmorak
