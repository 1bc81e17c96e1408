// The password generator's pages and the operation that runs them.
#include "core/base/Result.h"
#include "core/system/WindowsVersion.h"
#include "core/text/TextConversion.h"
#include "core/variants/Variant.h"
#include "passwordpages/pages/GeneratePasswordPages.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"
#include <commctrl.h>

namespace Velmorak {

namespace {

// Layout units between a label and the control it names; the length's label and box.
const int kBesideGap = 5;
const int kLengthLabelWidth = 160;
const int kLengthBoxWidth = 40;
const int kBitsWidth = 70;

// A rectangle of the same size moved so that its vertical centre is that of the reference.
RECT CentredOn(const RECT& rect, const RECT& reference, int left)
{
    const int height = rect.bottom - rect.top, width = rect.right - rect.left;
    const int top = (reference.top + reference.bottom - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace

int CTaskGeneratePasswordSetup::CreateControls()
{
    if (const int result = CTaskDefault<CTaskGeneratePasswordSetup>::CreateControls())
        return result;
    AddLabel(CAPTION, LoadStringFormated(L"IDS_GENERATEPASSWORD_CAPTION"));
    AdvanceLayout(5);
    SetLayoutColumn(20);
    AddEdit(LENGTH_BOX, L"", FORM_EDIT_NUMBER2);
    AddCheckBox(SMALL_BOX, LoadStringFormated(L"IDS_GENERATEPASSWORD_USESMALLLETTERS"), m_options.useSmall);
    AddCheckBox(CAPITALS_BOX, LoadStringFormated(L"IDS_GENERATEPASSWORD_USELARGELETTERS"), m_options.useCapitals);
    AddCheckBox(NUMBERS_BOX, LoadStringFormated(L"IDS_GENERATEPASSWORD_USENUMBERS"), m_options.useNumbers);
    AddCheckBox(SPECIALS_BOX, LoadStringFormated(L"IDS_GENERATEPASSWORD_USESPECIALCHARS"), m_options.useSpecials);
    ArrangeClassesInTwoColumns();
    AdvanceLayout(5);
    AddLabel(SECURITY_LABEL, LoadStringFormated(L"IDS_GENERATEPASSWORD_PASSWORDSECURITY"));
    AddProgressBar(STRENGTH_BAR, 0, int(MAXIMUM_BITS));
    AddLabel(QUALITY_LABEL, L"\n");
    AddLabel(BITS_LABEL, L"XXXXXXXXXXXX");
    AddLabel(LENGTH_LABEL, LoadStringFormated(L"IDS_GENERATEPASSWORD_NUMBERCOUNT"));
    SetControlText(COMMONDLG_ACCEPT_BUTTON, LoadStringFormated(L"IDS_DLG_NEXT_ARROW"));

    // the length's label takes the box's place and the box stands right of it; the bit count
    // stands at the bar's right end, centred on it
    const RECT box = GetControlRect(LENGTH_BOX);
    RECT label = GetControlRect(LENGTH_LABEL);
    label = {box.left, 0, box.left + kLengthLabelWidth, label.bottom - label.top};
    label = CentredOn(label, box, box.left);
    SetControlRect(LENGTH_LABEL, label);
    SetControlRect(LENGTH_BOX, {label.right + kBesideGap, box.top, label.right + kBesideGap + kLengthBoxWidth, box.bottom});
    RECT bar = GetControlRect(STRENGTH_BAR);
    RECT bits = GetControlRect(BITS_LABEL);
    bits.right = bits.left + kBitsWidth;
    bits = CentredOn(bits, bar, bar.right - kBitsWidth);
    SetControlRect(BITS_LABEL, bits);
    bar.right = bits.left - kBesideGap;
    SetControlRect(STRENGTH_BAR, bar);
    AddUpDownButtons(LENGTH_UPDOWN, LENGTH_BOX, 0, 100);

    SetControlText(LENGTH_BOX, StrFormat(L"%d", m_options.length));
    UpdateStrength();
    for (int id : {SMALL_BOX, CAPITALS_BOX, NUMBERS_BOX, SPECIALS_BOX})
        AddHandler(id, &CTaskGeneratePasswordSetup::OnOptionsChanged, BN_CLICKED);
    AddHandler(LENGTH_UPDOWN, &CTaskGeneratePasswordSetup::OnOptionsChanged);
    AddHandler(LENGTH_BOX, &CTaskGeneratePasswordSetup::OnOptionsChanged, EN_CHANGE);
    return 0;
}

// The four classes stand in two rows of two, so that the page fits the common dialog; the
// layout goes on below the second row.
void CTaskGeneratePasswordSetup::ArrangeClassesInTwoColumns()
{
    const RECT small = GetControlRect(SMALL_BOX);
    const RECT capitals = GetControlRect(CAPITALS_BOX);
    const int half = (small.right - small.left) / 2;
    const int rowStep = capitals.top - small.top;
    SetControlRect(SMALL_BOX, {small.left, small.top, small.left + half, small.bottom});
    SetControlRect(CAPITALS_BOX, {small.left + half, small.top, small.right, small.bottom});
    SetControlRect(NUMBERS_BOX, {small.left, capitals.top, small.left + half, capitals.bottom});
    SetControlRect(SPECIALS_BOX, {small.left + half, capitals.top, small.right, capitals.bottom});
    AdvanceLayout(-2 * rowStep);
}

void CTaskGeneratePasswordSetup::OnOptionsChanged()
{
    m_options.useSmall = GetCheck(SMALL_BOX) ? 1 : 0;
    m_options.useCapitals = GetCheck(CAPITALS_BOX) ? 1 : 0;
    m_options.useNumbers = GetCheck(NUMBERS_BOX) ? 1 : 0;
    m_options.useSpecials = GetCheck(SPECIALS_BOX) ? 1 : 0;
    long length = ParseLong(GetControlText(LENGTH_BOX));
    m_options.length = int(length < 0 ? 0 : length > 100 ? 100 : length);
    UpdateStrength();
}

void CTaskGeneratePasswordSetup::UpdateStrength()
{
    unsigned bits = EstimateGeneratedStrength(m_options);
    if (bits > MAXIMUM_BITS)
        bits = MAXIMUM_BITS;
    m_strengthText = LoadStringFormated(L"IDS_DLG_PW_X_BITS", {int(bits)});
    SetControlText(BITS_LABEL, m_strengthText);
    SetProgress(STRENGTH_BAR, bits * 100.0 / MAXIMUM_BITS);
    EnableNext(bits > 0);
    CUI* ui = GetHostUI();
    SetControlText(QUALITY_LABEL, ui ? ui->GetPasswordQualityText(int(bits)) : TStrW());
}

int CTaskGeneratePasswordOutput::CreateControls()
{
    if (const int result = CTaskDefault<CTaskGeneratePasswordOutput>::CreateControls())
        return result;
    AddLabel(RESULT_LABEL, LoadStringFormated(L"IDS_GENERATEPASSWORD_RESULTPASSWORD"));
    AdvanceLayout(10);
    AddLabel(PASSWORD_LABEL, LoadStringFormated(L"IDS_GENERATEPASSWORD_RESULTPASSWORDCAPTION"));
    AddEdit(PASSWORD_BOX, TaskText(m_password), FORM_EDIT_READONLY_PASSWORD);
    // the black circle is the mask character of the XP-era edit controls
    const int version = GetWindowsVersion();
    const bool circle = version == WINVER_CODE_XP_HOME || version == WINVER_CODE_XP_PRO || version == WINVER_CODE_2003;
    AddPushButton(SHOW_BUTTON, circle ? L"\x25CF" : L"*", 0);

    RECT box = GetControlRect(PASSWORD_BOX);
    RECT button = GetControlRect(SHOW_BUTTON);
    const int buttonWidth = button.bottom - button.top;
    button = {box.right + kBesideGap, box.top, box.right + kBesideGap + buttonWidth, box.bottom};
    // the group of label, box and button centred across the page's column
    const RECT label = GetControlRect(PASSWORD_LABEL);
    const RECT resultLabel = GetControlRect(RESULT_LABEL);
    const int dx = (resultLabel.right - button.right) / 2 > 0 ? (resultLabel.right - button.right) / 2 : 0;
    const struct {
        int id;
        RECT rect;
    } group[] = {{PASSWORD_LABEL, label}, {PASSWORD_BOX, box}, {SHOW_BUTTON, button}};
    for (const auto& item : group) {
        RECT r = item.rect;
        OffsetRect(&r, dx, 0);
        SetControlRect(item.id, r);
    }
    AddHandler(SHOW_BUTTON, &CTaskGeneratePasswordOutput::OnShowClicked, BN_CLICKED);
    return 0;
}

void CTaskGeneratePasswordOutput::OnShowClicked()
{
    SetPasswordVisible(PASSWORD_BOX, !IsPasswordVisible(PASSWORD_BOX));
}

int GeneratePasswordDlg(CUI& ui, TStrW& password)
{
    password.Empty();
    CTaskGeneratePasswordSetup setup;
    int result = ui.RunCommonDlg(&setup, COMMONDLG_BUTTONS_NEWPASSWORD, COMMONDLG_ICON_PICTURE,
                                 COMMONDLG_LAYOUT_ICON_LEFT, L"", 0, RESULT_SUCCESS);
    if (result != RESULT_SUCCESS)
        return result;
    const int length = setup.GetOptions().length;
    CVariant random;
    CWipedBuffer<uint8_t> zeros(size_t(length > 0 ? length : 1));
    random.SetBinary(zeros.Get(), length);
    result = ui.GetRandomDataFromUser(random);
    if (result != RESULT_SUCCESS)
        return result;
    CTaskGeneratePasswordOutput output;
    output.SetPassword(GeneratePassword(setup.GetOptions(), random));
    random.Reset();
    result = ui.RunCommonDlg(&output, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_PICTURE, COMMONDLG_LAYOUT_ICON_RIGHT,
                             L"", 0, RESULT_SUCCESS);
    if (result == RESULT_SUCCESS)
        password = output.GetPassword();
    return result;
}

} // namespace Velmorak
