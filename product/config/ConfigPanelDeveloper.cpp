// The developer pages: the settings in two columns, and the common dialogs opened for testing.
#include "product/config/ConfigPanelDeveloper.h"
#include "core/registry/DeveloperConfig.h"
#include "core/threads/MessagePump.h"
#include "core/variants/Variant.h"
#include "crypto/keys/Password.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/WaitDlg.h"
#include <cwchar>
#include <memory>

namespace Velmorak {

namespace {

constexpr int ROW_HEIGHT = 18;
constexpr unsigned TEST_WAIT_MILLISECONDS = 10000;
const wchar_t kBusyText[] = L"Something is happening...";

TArray<TStrW> Candidates(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> list;
    for (const wchar_t* text : texts)
        list.Add(TStrW(text));
    return list;
}

TArray<TStrW> NumberCandidates(int count)
{
    TArray<TStrW> list;
    for (int i = 0; i < count; ++i) {
        wchar_t digits[12];
        swprintf(digits, 12, L"%d", i);
        list.Add(TStrW(digits));
    }
    return list;
}

// An empty password of the type that the password pages ask for.
class CTextPassword : public CPassword {
public:
    CTextPassword() { SetType(L"TEXT"); }
};

// Takes every password: the test shows the page, not a check.
class CAcceptingValidator : public IPasswordValidator {
public:
    int Validate(const CPassword&) override { return 0; }
};

} // namespace

CConfigPanelDevSettings::CConfigPanelDevSettings(CDeveloperConfig* settings) : m_config(settings)
{
    const TArray<TStrW> flag = NumberCandidates(2);
    m_settings.Add({L"Debug", false, flag});
    m_settings.Add({L"Language", true, Candidates({L"DE", L"EN", L"FR", L"ES", L"JP"})});
    m_settings.Add({L"DialogFontName", true, Candidates({L"Tahoma", L"MS UI Gothic", L"Verdana"})});
    // a font size is a number, not a switch: a check box would store 0 or 1 points
    m_settings.Add({L"DialogFontSize", false, NumberCandidates(72)});
    for (const wchar_t* name : {L"DisableShellExtension", L"DisableUpdateService", L"ShowInitTimes", L"ShowLoadTimes",
                                L"ShowCoords", L"CopyControlToClipboard", L"ShowInternalMessageBox", L"DebugUpdate",
                                L"ShowErrorString", L"WriteUserLog"})
        m_settings.Add({name, false, flag});
}

CDeveloperConfig& CConfigPanelDevSettings::Settings()
{
    return m_config ? *m_config : GetDeveloperConfig();
}

void CConfigPanelDevSettings::CreateControls()
{
    RECT area = GetClientRect();
    int half = (area.right - area.left) / 2;
    CDeveloperConfig& settings = Settings();
    for (int id = 0; id < int(m_settings.GetCount()); ++id) {
        const CSetting& setting = m_settings[id];
        if (id % 2 == 0) {
            SetLeftIndent(0);
            SetRightIndent(half + 2);
        } else {
            AdvanceLayout(-ROW_HEIGHT);
            SetLeftIndent(half);
            SetRightIndent(0);
        }
        if (setting.text) {
            AddLabel(-1, setting.name);
            AddComboBox(id, settings.GetString(setting.name, L""), &setting.candidates, CBS_DROPDOWN);
        } else if (setting.candidates.GetCount() > 2) {
            wchar_t digits[12];
            swprintf(digits, 12, L"%u", unsigned(settings.GetDWORD(setting.name, 0)));
            AddLabel(-1, setting.name);
            AddComboBox(id, digits, &setting.candidates, CBS_DROPDOWNLIST);
        } else {
            AddCheckBox(id, setting.name, settings.GetDWORD(setting.name, 0) ? TRUE : FALSE);
        }
    }
}

void CConfigPanelDevSettings::Apply()
{
    CDeveloperConfig& settings = Settings();
    for (int id = 0; id < int(m_settings.GetCount()); ++id) {
        const CSetting& setting = m_settings[id];
        if (setting.text)
            settings.SetString(setting.name, GetControlText(id));
        else if (setting.candidates.GetCount() > 2)
            settings.SetDWORD(setting.name, uint32_t(wcstoul(GetControlText(id), nullptr, 10)));
        else
            settings.SetDWORD(setting.name, GetCheck(id) ? 1 : 0);
    }
    settings.Reload();
    TConfigPanel<CConfigPanelDevSettings>::Apply();
}

void CConfigPanelTestDialogs::CreateControls()
{
    using Handler = void (CConfigPanelTestDialogs::*)();
    static const struct {
        const wchar_t* caption;
        Handler handler;
    } buttons[BUTTON_COUNT] = {
        {L"CUI::GetRandomDataFromUser", &CConfigPanelTestDialogs::OnRandomData},
        {L"CUI::GeneratePasswordDlg", &CConfigPanelTestDialogs::OnGeneratePassword},
        {L"CUI::GetPasswordDlg", &CConfigPanelTestDialogs::OnGetPassword},
        {L"CUI::GetNewPasswordDlg", &CConfigPanelTestDialogs::OnGetNewPassword},
        {L"CUI::CreateWaitDlg", &CConfigPanelTestDialogs::OnWait},
        {L"CUI::CreateProgressDlg", &CConfigPanelTestDialogs::OnProgress},
        {L"CUI::ErrorDlg", &CConfigPanelTestDialogs::OnError},
    };
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        m_buttons[i] = AllocateControlId();
        AddHandler(m_buttons[i], buttons[i].handler, BN_CLICKED);
        AddPushButton(m_buttons[i], buttons[i].caption, 0);
    }
}

// The tests look at the dialogs; what they answer is of no interest.
void CConfigPanelTestDialogs::OnRandomData()
{
    CVariant data;
    (void)GetConfigForm()->GetUI()->GetRandomDataFromUser(data); // a look at the dialog: its answer goes nowhere
}

void CConfigPanelTestDialogs::OnGeneratePassword()
{
    TStrW password;
    (void)GetConfigForm()->GetUI()->GeneratePasswordDlg(password); // cancelled: the empty password is shown
    ShowInternalMessage(L"%s", password.GetBuffer()); // the password is no format
}

void CConfigPanelTestDialogs::OnGetPassword()
{
    CTextPassword password;
    CAcceptingValidator validator;
    // a look at the dialog: its answer goes nowhere
    (void)GetConfigForm()->GetUI()->GetPasswordDlg(L"Enter a password", password, &validator, CGetPasswordOptions());
}

void CConfigPanelTestDialogs::OnGetNewPassword()
{
    CUI* ui = GetConfigForm()->GetUI();
    CTextPassword password;
    CProduct* product = ui->GetProductObject();
    CPasswordPolicy policy(product ? product->GetConfig() : nullptr);
    // as above
    (void)ui->GetNewPasswordDlg(L"Enter a new password", password, &policy, CNewPasswordOptions());
}

void CConfigPanelTestDialogs::OnWait()
{
    std::unique_ptr<IWaitDlg> dialog(GetConfigForm()->GetUI()->CreateWaitDlg(kBusyText, 1, 1));
    SleepWithMessagePump(TEST_WAIT_MILLISECONDS);
}

void CConfigPanelTestDialogs::OnProgress()
{
    std::unique_ptr<IProgressDlg> dialog(GetConfigForm()->GetUI()->CreateProgressDlg(kBusyText, 1));
    SleepWithMessagePump(TEST_WAIT_MILLISECONDS);
}

void CConfigPanelTestDialogs::OnError()
{
    GetConfigForm()->GetUI()->ErrorDlg(L"An error has occurred.\n\nAn error has occurred.", 203);
}

} // namespace Velmorak
