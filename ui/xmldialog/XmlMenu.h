// Menus built from the 'menu' and 'popupmenu' definitions in the head of a dialog description.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "core/xml/XmlNode.h"

namespace Velmorak {

namespace Zuli {
template <int OWNED>
class CMenuT;
}

// What the menu builder needs of the description's builder.
class IXmlMenuHost {
public:
    // The control id of an element name, allocated on first use.
    [[nodiscard]] virtual int GetControlId(const wchar_t* name) = 0;
    // A text as shown: looked up in the string table and expanded with the pass's tags.
    virtual TStrW GetDisplayText(const wchar_t* text) = 0;
    // Binds one action name to a notification (code 0x1001: a command from a menu).
    virtual void BindMenuAction(int commandId, const wchar_t* action) = 0;
    virtual ~IXmlMenuHost() {}
};

// The notification code under which a form reports a menu command.
const int kMenuCommandCode = 0x1001;

// Builds a definition into the menu: a menu bar for 'menu', a popup menu for 'popupmenu' and
// 'submenu'. Items get the control id of their name plus the offset; with offset 0 their
// "onclick" actions are bound. Ids in checked get MF_CHECKED, ids in disabled MF_GRAYED; either
// list may be null. Submenus nest to any depth and belong to the menu they are appended to.
// False when the menu could not be created (the wrapper then stays empty).
bool BuildXmlMenu(const XML::xml_node& definition, Zuli::CMenuT<1>& menu, int idOffset, IXmlMenuHost& host,
                  const TArray<int, int>* checked, const TArray<int, int>* disabled);

} // namespace Velmorak
