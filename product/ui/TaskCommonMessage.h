// Velmorak::CTaskCommonMessage: the message page of the common dialog. It shows a main text, in
// the large message font when it is short, and an optional second text below it, and may give
// the dialog's buttons texts of its own.
#pragma once
#include "product/task/TTask.h"

namespace Velmorak {

// The control ids by which a page addresses the common dialog's buttons: the accepting button
// (OK or Yes), the refusing one (Cancel, or No of a Yes/No question) and the middle one (No of
// a Yes/No/Cancel question).
enum : int {
    COMMONDLG_ACCEPT_BUTTON = -10,
    COMMONDLG_REFUSE_BUTTON = -12,
    COMMONDLG_MIDDLE_BUTTON = -13,
};

// Splits a message at its first blank line into the main text (trailing line breaks dropped)
// and the second text (leading line breaks dropped); a space before '?' or '!' becomes a
// no-break space first. Without a blank line the whole text is the main text and the second
// text stays as it was.
void SplitMessageText(const wchar_t* text, TStrW& mainText, TStrW& secondText);
// Whether the main text is shown in the large message font: it wraps into at most three lines
// of 40 characters and the product of the service (if any) does not ask for plain texts.
bool IsShortMessageText(CUI* ui, const wchar_t* text);
// The large message font of the service's context; null without one.
HFONT GetMessageFont(CUI* ui);

template <class BASE>
class CTaskCommonMessageImpl : public BASE {
public:
    ~CTaskCommonMessageImpl() override
    {
        m_mainText.Empty();
        m_secondText.Empty();
        m_acceptText.Empty();
        m_middleText.Empty();
        m_refuseText.Empty();
    }

    void SetText(const wchar_t* text) { SplitMessageText(text, m_mainText, m_secondText); }
    const TStrW& GetMainText() const { return m_mainText; }
    const TStrW& GetSecondText() const { return m_secondText; }
    void SetSecondText(const wchar_t* text) { m_secondText = text ? text : L""; }
    // Texts of the accepting, middle and refusing buttons; an empty one keeps the standard text.
    void SetButtonTexts(const wchar_t* accept, const wchar_t* middle, const wchar_t* refuse)
    {
        m_acceptText = accept ? accept : L"";
        m_middleText = middle ? middle : L"";
        m_refuseText = refuse ? refuse : L"";
    }
    // The form's ids of the two labels; -1 before they were made.
    [[nodiscard]] int GetMainLabelId() const { return m_mainId; }
    [[nodiscard]] int GetSecondLabelId() const { return m_secondId; }

    [[nodiscard]] int CreateControls() override
    {
        if (!m_mainText.IsEmpty()) {
            bool large = IsShortMessageText(this->GetHostUI(), m_mainText);
            if (large)
                this->SetCurrentFont(GetMessageFont(this->GetHostUI()));
            m_mainId = this->AllocateControlId();
            this->AddLabel(m_mainId, m_mainText);
            if (large)
                this->SetCurrentFont(nullptr);
            if (!m_secondText.IsEmpty())
                this->AdvanceLayout(MESSAGE_GAP);
        }
        if (!m_secondText.IsEmpty()) {
            m_secondId = this->AllocateControlId();
            this->AddLabel(m_secondId, m_secondText);
        }
        SetButtonText(COMMONDLG_ACCEPT_BUTTON, m_acceptText);
        SetButtonText(COMMONDLG_REFUSE_BUTTON, m_refuseText);
        SetButtonText(COMMONDLG_MIDDLE_BUTTON, m_middleText);
        return 0;
    }

    // Asked by the dialogs that work while they show the page (the wait dialog) when the user
    // cancels; 0 lets the cancel go on.
    [[nodiscard]] virtual int OnCancelRequest() { return 0; }

private:
    // Dialog units between the main and the second text.
    static constexpr int MESSAGE_GAP = 10;

    void SetButtonText(int id, const TStrW& text)
    {
        if (!text.IsEmpty())
            this->SetControlText(id, text);
    }

    TStrW m_mainText;
    TStrW m_secondText;
    int m_secondId = -1;
    int m_mainId = -1;
    TStrW m_acceptText;
    TStrW m_middleText;
    TStrW m_refuseText;
};

class CTaskCommonMessage : public CTaskCommonMessageImpl<TTask<CTaskCommonMessage, ITask, ITask>> {
public:
    explicit CTaskCommonMessage(const wchar_t* text = L"") { SetText(text); }
};

} // namespace Velmorak
