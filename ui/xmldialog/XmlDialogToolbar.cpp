// The tool bar of described dialogs.
#include "ui/xmldialog/XmlDialogToolbar.h"
#include "ui/controls/BarCtrls.h"
#include "core/resources/ResourceProvider.h"
#include "ui/dialog/DialogEx.h"
#include "ui/form/DialogExForm.h"
#include "ui/form/FormOperations.h"

namespace Velmorak {

namespace {

// A fully transparent icon: a standard image the provider lacks keeps its index this way.
HICON MakeEmptyIcon(int size)
{
    std::vector<BYTE> andMask(size_t(size) * size_t(size) / 8, 0xFF);
    std::vector<BYTE> xorMask(andMask.size(), 0x00);
    return CreateIcon(GetModuleHandleW(nullptr), size, size, 1, 1, andMask.data(), xorMask.data());
}

// A band of variable height given no starting height shows 0 pixels of its child on some
// systems (Wine): it starts as tall as its minimum child height instead.
void StartBandAtItsMinimum(HWND rebar)
{
    if (!rebar)
        return;
    REBARBANDINFOW band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILDSIZE;
    Zuli::CReBarRef bar(rebar);
    if (!bar.GetBandInfo(0, band) || band.cyChild >= band.cyMinChild)
        return;
    band.cyChild = band.cyMinChild;
    bar.SetBandInfo(0, band);
}

} // namespace

CXmlDialogToolbar::~CXmlDialogToolbar()
{
    Reset();
}

void CXmlDialogToolbar::Reset()
{
    m_images.Destroy();
    m_icons.clear();
    m_features.clear();
    m_large = false;
    m_noResize = false;
    m_grown = false;
    m_toolBarId = -1;
    m_reBarId = -1;
    m_topOffset = 0;
}

HICON CXmlDialogToolbar::AdoptIcon(HICON icon)
{
    if (icon)
        m_icons.emplace_back(icon);
    return icon;
}

HICON CXmlDialogToolbar::LoadIcon(const wchar_t* name)
{
    if (!name || !*name)
        return nullptr;
    auto& provider = GetResourceProvider();
    return AdoptIcon(m_large ? provider.LoadIcon(name) : provider.LoadIconSmall(name));
}

void CXmlDialogToolbar::AddStandardImage(const wchar_t* name)
{
    HICON icon = LoadIcon(name);
    if (!icon)
        icon = AdoptIcon(MakeEmptyIcon(m_large ? 32 : 16));
    (void)m_images.AddIcon(icon);  // its index is the standard one
}

int CXmlDialogToolbar::Create(Zuli::CFormControls& form, bool resize, bool large, int* rebarId)
{
    m_large = large;
    m_noResize = !resize;
    if (!m_images.IsCreated() && m_images.Create(large ? 32 : 16)) {
        AddStandardImage(L"IDI_HELP_XP");
        AddStandardImage(L"IDI_CONFIG_XP");
    }
    // a second tool bar element adds its buttons to the bar there is
    if (m_toolBarId == -1) {
        // through the form's own operation, which a described dialog makes pass by the ids of
        // its names
        m_toolBarId = form.GetFormInterface().AllocateControlId();
        m_reBarId = form.GetFormInterface().AllocateControlId();
        form.CreateReBar(m_toolBarId, m_reBarId, large);
        StartBandAtItsMinimum(form.GetControlWindow(m_reBarId));
        form.SetToolBarImageLists(m_toolBarId, m_images.GetNormal(), m_images.GetHot(), m_images.GetDisabled());
    }
    if (rebarId)
        *rebarId = m_reBarId;
    return m_toolBarId;
}

int CXmlDialogToolbar::AddIcon(HICON icon)
{
    return m_images.AddIcon(icon);
}

void CXmlDialogToolbar::AddButton(Zuli::CFormControls& form, CDialogEx& dialog, int id, int image,
                                  const wchar_t* text)
{
    (void)form.AddToolBarButton(m_toolBarId, id, image, text);  // the command id is mapped by the form
    if (m_grown || m_noResize)
        return;
    m_grown = true;
    // a rebar lays its bands out, and takes its height, when it hears of a size change
    if (HWND rebar = form.GetControlWindow(m_reBarId))
        SendMessageW(rebar, WM_SIZE, 0, 0);
    RECT bar = form.GetControlRect(m_reBarId);
    m_topOffset = bar.bottom > 0 ? bar.bottom : 0;
    dialog.SetImageOffset(0, m_topOffset);
    GrowWindowBottom(dialog.GetHandle(), m_topOffset);
}

IFeatureHost* CXmlDialogToolbar::GetFeature(int id) const
{
    auto found = m_features.find(id);
    return found == m_features.end() ? nullptr : found->second;
}

} // namespace Velmorak
