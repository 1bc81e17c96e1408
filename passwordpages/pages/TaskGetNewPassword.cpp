// CTaskGetNewPassword: the new-password page.
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/resources/ResourceProvider.h"
#include "crypto/keys/PasswordHash.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/quality/PasswordQuality.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/LocalizedText.h"
#include "ui/units/DialogUnits.h"
#include <gdiplus.h>

namespace Velmorak {

namespace {

// The word a password must not be, kept scrambled as letters 13 places on.
const wchar_t kScrambledReservedWord[] = L"iryzbenx";

TStrW UnscrambleLetters(const wchar_t* text)
{
    TStrW plain(text);
    wchar_t* p = const_cast<wchar_t*>(plain.GetBuffer());
    for (; p && *p; ++p) {
        if (*p >= L'A' && *p <= L'Z')
            *p = wchar_t((*p - L'A' + 13) % 26 + L'A');
        else if (*p >= L'a' && *p <= L'z')
            *p = wchar_t((*p - L'a' + 13) % 26 + L'a');
    }
    return plain;
}

// Bits above the strongest key the product uses say nothing more.
const unsigned kMaximumKeyStrength = 256;

// Layout units: the meter's room right of its label, a segment's width, a bullet's room.
const int kMeterRoom = 200;
const int kSegmentGap = 3;
const int kBulletRoom = 12;

// Moves the window's left and right edges by layout units, in pixels: its fitted size goes no
// way through layout units, which would round it a pixel down where a unit is not a whole number
// of pixels and cut its text.
void MoveEdges(HWND window, int left, int right)
{
    if (!window)
        return;
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    // the shifts as extents: both round the same way whatever their sign
    RECT leftShift = {0, 0, left, 0}, rightShift = {0, 0, right, 0};
    ScaleRectByDialogBaseUnits(window, leftShift);
    ScaleRectByDialogBaseUnits(window, rightShift);
    r.left += leftShift.right;
    r.right += rightShift.right;
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void LoadPicture(CBitmapResource& picture, const wchar_t* name)
{
    std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(name);
    if (loaded)
        picture.SetImage(loaded->GetImage());
}

} // namespace

CTaskGetNewPassword::CTaskGetNewPassword(IPasswordPolicy* policy, const wchar_t* listFolder)
    : m_lists(listFolder ? CBadPasswordLists(listFolder) : CBadPasswordLists())
{
    SetType(TStrW(PASSWORD_TYPE_TEXT));
    SetTitleText(LoadStringFormated(L"IDS_GETNEWPASSWORD_TITLE"));
    SetDetailTitleText(LoadStringFormated(L"IDS_GETNEWPASSWORD_DETAILTITLE"));
    m_lastLookup = GetTickCount();
    SetPolicy(policy);
}

CTaskGetNewPassword::~CTaskGetNewPassword()
{
    if (m_markedWindow && IsWindow(m_markedWindow))
        RemovePropW(m_markedWindow, UI_IGNOREDIALOG_PROPERTY);
    m_reservedWord.Empty();
}

void CTaskGetNewPassword::ResetPolicyState()
{
    m_keyDeviceTicked = 0;
    m_reservedWord = UnscrambleLetters(kScrambledReservedWord);
    m_policy = nullptr;
    m_keyDeviceAllowed = 0;
    m_textForbidden = 0;
}

void CTaskGetNewPassword::SetPolicy(IPasswordPolicy* policy)
{
    ResetPolicyState();
    m_policy = policy;
    if (!policy)
        return;
    TArray<TStrW> types;
    policy->GetSupportedTypes(types);
    bool text = false, keyDevice = false;
    for (int i = 0; i < types.GetCount(); ++i) {
        text = text || types[i] == PASSWORD_TYPE_TEXT;
        keyDevice = keyDevice || types[i] == PASSWORD_TYPE_KEY_DEVICE;
    }
    m_keyDeviceAllowed = keyDevice ? 1 : 0;
    m_textForbidden = text ? 0 : 1;
}

int CTaskGetNewPassword::CreateControls()
{
    m_lastLookup = GetTickCount();
    m_lookupDone = 0;
    SetFormFlags(1, TRUE);
    SetLayoutColumn(40);
    if (const int result = CTaskDefault<CTaskGetNewPassword>::CreateControls())
        return result;
    if (!GetExtraText().IsEmpty())
        AdvanceLayout(5);

    AddLabel(AllocateControlId(), LoadStringFormated(L"IDS_DLG_NEWPASSWORD"));
    AdvanceLayout(3);
    AddPasswordBox(PASSWORD_BOX, L"");
    AdvanceLayout(5);
    AddLabel(AllocateControlId(), LoadStringFormated(L"IDS_DLG_NEWPASSWORDVERIFY"));
    AdvanceLayout(3);
    AddPasswordBox(CONFIRM_BOX, L"");
    AdvanceLayout(3);
    if (m_keyDeviceAllowed) {
        m_keyDeviceTicked = GetType() == PASSWORD_TYPE_KEY_DEVICE ? 1 : 0;
        AddCheckBox(KEY_DEVICE_BOX, LoadStringFormated(L"IDS_USE_KEYDEVICE"), m_keyDeviceTicked || m_textForbidden);
        if (m_textForbidden)
            EnableControl(KEY_DEVICE_BOX, FALSE);
    }
    AdvanceLayout(5);
    AddLabel(QUALITY_LABEL, LoadStringFormated(L"IDS_DLG_PASSWORDQUALITY"));
    AdvanceLayout(5);
    AddLabel(QUALITY_TEXT, L" \n ");
    AdvanceLayout(5);
    AddHyperlink(DICTIONARY_LINK, LoadStringFormated(L"IDS_DLG_DICTIONARYTESTFAILED"));
    AddHyperlink(POLICY_LINK, LoadStringFormated(L"IDS_DLG_PASSWORDPOLICYFAILED"));
    PlaceMeterAndBullets();

    AddHandler(PASSWORD_BOX, &CTaskGetNewPassword::OnPasswordChanged, EN_CHANGE);
    AddHandler(CONFIRM_BOX, &CTaskGetNewPassword::OnPasswordChanged, EN_CHANGE);
    AddHandler(DICTIONARY_LINK, &CTaskGetNewPassword::OnDictionaryLinkClicked);
    AddHandler(POLICY_LINK, &CTaskGetNewPassword::OnPolicyLinkClicked);

    SetControlText(QUALITY_TEXT, L"");
    for (int id : {DICTIONARY_LINK, DICTIONARY_BULLET, POLICY_LINK, POLICY_BULLET})
        ShowControl(id, FALSE);
    StoreEnteredPassword();
    m_lookupDone = 0;
    UpdatePolicyHint();
    UpdateQuality();
    UpdateBitsTooltip();
    return 0;
}

// The segments stand in a row right of the quality label, centred on it; each bullet stands
// before its link, which moves right to make room.
void CTaskGetNewPassword::PlaceMeterAndBullets()
{
    LoadPicture(m_segmentOff, L"BMP_PASSWORDQUALITY_LOW");
    LoadPicture(m_segmentOn, L"BMP_PASSWORDQUALITY");
    LoadPicture(m_bullet, L"BMP_BULLET");
    RECT label = GetControlRect(QUALITY_LABEL);
    label.right -= kMeterRoom;
    MoveEdges(GetControlWindow(QUALITY_LABEL), 0, -kMeterRoom);
    int left = label.right + kSegmentGap;
    for (int i = 0; i < SEGMENTS; ++i) {
        const int id = FIRST_SEGMENT + i;
        m_lit[i] = 0;
        AddImageFromObject(id, m_segmentOff.GetImage());
        RECT segment = GetControlRect(id);
        const int width = segment.right - segment.left, height = segment.bottom - segment.top;
        const int top = (label.top + label.bottom - height) / 2;
        SetControlRect(id, {left, top, left + width, top + height});
        left += width + kSegmentGap;
        SetToolTip(id, SEGMENT_TIP, L"?");
    }
    const struct {
        int link;
        int bullet;
    } pairs[] = {{DICTIONARY_LINK, DICTIONARY_BULLET}, {POLICY_LINK, POLICY_BULLET}};
    for (const auto& pair : pairs) {
        RECT link = GetControlRect(pair.link);
        AddImageFromObject(pair.bullet, m_bullet.GetImage());
        RECT bullet = GetControlRect(pair.bullet);
        const int width = bullet.right - bullet.left, height = bullet.bottom - bullet.top;
        const int top = (link.top + link.bottom - height) / 2;
        SetControlRect(pair.bullet, {link.left, top, link.left + width, top + height});
        MoveEdges(GetControlWindow(pair.link), kBulletRoom, kBulletRoom);
    }
}

void CTaskGetNewPassword::StoreEnteredPassword()
{
    SetPassword(GetControlText(PASSWORD_BOX));
    SetType(TStrW(PASSWORD_TYPE_TEXT));
}

bool CTaskGetNewPassword::IsEmptyEntry()
{
    return GetControlText(PASSWORD_BOX).IsEmpty();
}

bool CTaskGetNewPassword::Matches()
{
    TStrW first = GetControlText(PASSWORD_BOX), second = GetControlText(CONFIRM_BOX);
    const bool same = wcscmp(TaskText(first), TaskText(second)) == 0;
    first.Empty();
    second.Empty();
    return same;
}

bool CTaskGetNewPassword::PassesPolicy()
{
    if (!m_policy)
        return true;
    CPassword candidate(*this);
    if (m_keyDeviceAllowed && GetCheck(KEY_DEVICE_BOX))
        candidate.SetType(TStrW(PASSWORD_TYPE_KEY_DEVICE));
    return m_policy->CheckPassword(candidate) == RESULT_SUCCESS;
}

bool CTaskGetNewPassword::IsAcceptable()
{
    return PassesPolicy() || (m_policy && !m_policy->IsEnforced());
}

bool CTaskGetNewPassword::IsListed()
{
    return m_lists.Contains(*this) != 0;
}

void CTaskGetNewPassword::UpdateNextButton()
{
    EnableNext(Matches() && !IsEmptyEntry() && IsAcceptable());
}

void CTaskGetNewPassword::OnPasswordChanged()
{
    StoreEnteredPassword();
    if (GetCurrentControlId() == PASSWORD_BOX) {
        m_lookupDone = 0;
        UpdatePolicyHint();
        UpdateQuality();
        UpdateBitsTooltip();
    }
    UpdateNextButton();
}

void CTaskGetNewPassword::UpdatePolicyHint()
{
    const BOOL show = !IsEmptyEntry() && !PassesPolicy();
    ShowControl(POLICY_LINK, show);
    ShowControl(POLICY_BULLET, show);
}

// Looking the lists up costs a file search: at most once per change of the first box, and not
// sooner than 500 ms after the last lookup.
void CTaskGetNewPassword::OnIdle()
{
    const DWORD now = GetTickCount();
    if (m_lookupDone || now - m_lastLookup < 500)
        return;
    m_lastLookup = now;
    m_lookupDone = 1;
    const BOOL show = !IsEmptyEntry() && IsListed();
    ShowControl(DICTIONARY_LINK, show);
    ShowControl(DICTIONARY_BULLET, show);
}

void CTaskGetNewPassword::UpdateQuality()
{
    const int percent = m_policy ? m_policy->GetQualityPercent(*this) : 0;
    TStrW lower = GetPassword();
    lower.MakeLower();
    int level;
    if (!m_reservedWord.IsEmpty() && lower == m_reservedWord)
        level = -2;
    else if (IsEmptyEntry() || !PassesPolicy() || IsListed())
        level = 0;
    else
        level = percent / 20;
    lower.Empty();
    ShowQuality(level);
}

void CTaskGetNewPassword::ShowQuality(int level)
{
    m_level = level;
    SetControlText(QUALITY_TEXT, level == -2 ? LoadStringFormated(L"IDS_DLG_PW_QUALITY_INFO_TOOLONG")
                                             : LoadStringFormated(PasswordQualityTextKey(level)));
    for (int i = 0; i < SEGMENTS; ++i) {
        const int lit = i < level ? 1 : 0;
        if (lit == m_lit[i])
            continue;
        m_lit[i] = lit;
        SetImageBitmap(FIRST_SEGMENT + i, lit ? m_segmentOn.GetImage() : m_segmentOff.GetImage(), FALSE);
    }
}

int CTaskGetNewPassword::GetLitSegments() const
{
    int lit = 0;
    for (int value : m_lit)
        lit += value;
    return lit;
}

void CTaskGetNewPassword::UpdateBitsTooltip()
{
    TStrW text = GetPassword();
    unsigned bits = GetPasswordStrengthBits(text, 0);
    text.Empty();
    if (bits > kMaximumKeyStrength)
        bits = kMaximumKeyStrength;
    const TStrW tip = LoadStringFormated(L"IDS_DLG_PW_X_BITS", {int(bits)});
    for (int i = 0; i < SEGMENTS; ++i)
        SetControlToolTip(FIRST_SEGMENT + i, tip);
}

int CTaskGetNewPassword::OnPageShown()
{
    HWND box = SetFocusControl(PASSWORD_BOX);
    if (m_ignoreDialog && box && !m_markedWindow) {
        m_markedWindow = GetAncestor(box, GA_ROOT);
        SetPropW(m_markedWindow, UI_IGNOREDIALOG_PROPERTY, reinterpret_cast<HANDLE>(1));
    }
    UpdateNextButton();
    return 0;
}

int AskUseListedPassword(CUI& host)
{
    CUI ui;
    ui.Assign(&host);
    HICON icon = ui.LoadIconFromResources(L"IDI_BADPASSWORD");
    ui.GetContext().m_bigIcon = icon;
    const TStrW text = LoadStringFormated(L"IDS_INFO_BAD_PASSWORD") + L"\n\n" +
                       LoadStringFormated(L"IDS_ASK_USE_BAD_PASSWORD");
    const int answer = ui.ShowMessage(text, COMMONDLG_BUTTONS_YESNO, COMMONDLG_ICON_CAPTION,
                                      COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_USER_CANCELED);
    if (icon)
        DestroyIcon(icon);
    return answer;
}

int CTaskGetNewPassword::ValidateNewPassword()
{
    StoreEnteredPassword();
    if (IsListed()) {
        CUI* host = GetHostUI();
        const int answer = host ? AskUseListedPassword(*host) : RESULT_USER_CANCELED;
        if (answer != RESULT_SUCCESS)
            return answer;
    }
    if (m_keyDeviceAllowed && GetCheck(KEY_DEVICE_BOX)) {
        SetType(TStrW(PASSWORD_TYPE_KEY_DEVICE));
    } else {
        SetType(TStrW(PASSWORD_TYPE_TEXT));
        if (m_plainPassword)
            return 0;
    }
    SetPassword(GetHashedPassword());
    return 0;
}

void CTaskGetNewPassword::OnDictionaryLinkClicked()
{
    CUI* host = GetHostUI();
    if (!host)
        return;
    CUI ui;
    ui.Assign(host);
    HICON icon = ui.LoadIconFromResources(L"IDI_BADPASSWORD");
    ui.GetContext().m_bigIcon = icon;
    // OK only: the answer changes nothing
    (void)ui.ShowMessage(LoadStringFormated(L"IDS_INFO_BAD_PASSWORD"), COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_CAPTION,
                         COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS);
    if (icon)
        DestroyIcon(icon);
}

void CTaskGetNewPassword::OnPolicyLinkClicked()
{
    CUI* host = GetHostUI();
    if (!host || !m_policy)
        return;
    TArray<TStrW> lines;
    m_policy->GetReportLines(lines);
    TStrW text = LoadStringFormated(L"IDS_PASSWORDPOLICY_INTRO") + L"\n\n";
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (i)
            text += L"\n";
        text += lines[i];
    }
    (void)host->ShowInformation(text, L"", 0);  // a notice: its only answer is its OK button
}

int RunNewPasswordPage(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                       const CNewPasswordOptions& options, const wchar_t* listFolder)
{
    CTaskGetNewPassword page(policy, listFolder);
    page.SetInitialPassword(password);
    page.SetExtraText(text ? text : L"");
    page.SetPlainPassword(options.plainPassword);
    page.SetIgnoreDialog(options.ignoreDialog);
    const int result = ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_NEWPASSWORD, COMMONDLG_ICON_PICTURE,
                                       COMMONDLG_LAYOUT_ICON_LEFT, L"", 0, RESULT_SUCCESS);
    if (result != RESULT_SUCCESS)
        return result;
    password = page;
    return page.GetType() == PASSWORD_TYPE_KEY_DEVICE ? RESULT_NOT_IMPLEMENTED : RESULT_SUCCESS;
}

} // namespace Velmorak
