#include "ui/xmldialog/XmlMenu.h"
#include "ui/window/Menu.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlElement.h"

namespace Velmorak {

using XML::xml_node;

namespace {

bool Contains(const TArray<int, int>* ids, int id)
{
    if (!ids)
        return false;
    for (int value : *ids)
        if (value == id)
            return true;
    return false;
}

struct CMenuBuild {
    int idOffset;
    IXmlMenuHost& host;
    const TArray<int, int>* checked;
    const TArray<int, int>* disabled;
};

bool FillMenu(const xml_node& definition, HMENU menu, const CMenuBuild& build);

void AppendItem(const xml_node& item, HMENU menu, const CMenuBuild& build)
{
    int id = build.host.GetControlId(GetAttributeText(item, L"name"));
    if (id != -1)
        id += build.idOffset;
    if (build.idOffset == 0 && id != -1) {
        TArray<TStrW> actions;
        SplitActionNames(GetAttributeText(item, L"onclick"), actions);
        for (const TStrW& action : actions)
            build.host.BindMenuAction(id, action);
    }
    UINT flags = MF_STRING;
    if (Contains(build.checked, id))
        flags |= MF_CHECKED;
    if (Contains(build.disabled, id))
        flags |= MF_GRAYED | MF_DISABLED;
    TStrW text = build.host.GetDisplayText(GetAttributeText(item, L"value"));
    AppendMenuW(menu, flags, static_cast<UINT_PTR>(static_cast<UINT>(id)), text);
}

void AppendSubmenu(const xml_node& element, HMENU menu, const CMenuBuild& build)
{
    Zuli::CMenuT<1> submenu(CreatePopupMenu());
    if (!submenu.GetHandle() || !FillMenu(element, submenu.GetHandle(), build))
        return;
    TStrW text = build.host.GetDisplayText(GetAttributeText(element, L"value"));
    // Once appended the submenu is destroyed with its parent.
    if (AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.GetHandle()), text))
        submenu.Detach();
}

bool FillMenu(const xml_node& definition, HMENU menu, const CMenuBuild& build)
{
    int count = static_cast<int>(definition.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node child = definition.GetChild(i);
        if (IsElementNamed(child, L"item"))
            AppendItem(child, menu, build);
        else if (IsElementNamed(child, L"separator"))
            AppendMenuW(menu, MF_SEPARATOR, 0, L"");
        else if (IsElementNamed(child, L"submenu"))
            AppendSubmenu(child, menu, build);
    }
    return true;
}

} // namespace

bool BuildXmlMenu(const xml_node& definition, Zuli::CMenuT<1>& menu, int idOffset, IXmlMenuHost& host,
                  const TArray<int, int>* checked, const TArray<int, int>* disabled)
{
    HMENU handle = IsElementNamed(definition, L"menu") ? CreateMenu() : CreatePopupMenu();
    if (!handle)
        return false;
    menu.Attach(handle);
    CMenuBuild build{idOffset, host, checked, disabled};
    return FillMenu(definition, handle, build);
}

} // namespace Velmorak
