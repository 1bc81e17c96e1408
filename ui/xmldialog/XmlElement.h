// Reading and completing the elements of a parsed dialog description: attribute values, element
// texts, generated names, class attributes and the branches of conditions.
#pragma once
#include "core/text/Str.h"
#include "core/xml/XmlNode.h"

namespace Velmorak {

class CTagMap;

// The value of the first attribute of that exact name; "" when it is missing. Never adds one.
const wchar_t* GetAttributeText(const XML::xml_node& element, const wchar_t* name);
bool HasAttributeNamed(const XML::xml_node& element, const wchar_t* name);
// True when the element's name is exactly the given one.
bool IsElementNamed(const XML::xml_node& element, const wchar_t* name);
// The value of the element's first child node (its character data); "" without children.
const wchar_t* GetElementText(const XML::xml_node& element);

// The element's "name"; an element without one (or with an empty one) is given a fresh GUID
// text, written into the document so that every later pass finds the same name.
TStrW EnsureElementName(XML::xml_node& element);

// Copies every attribute of the class element except "name" into the element, where the
// element has no attribute of that name yet: the element's own attributes win.
void ApplyClassAttributes(XML::xml_node& element, const XML::xml_node& classElement);

// Whether the condition of an 'if' element holds: its "item" expanded with the tags (the words
// "language" and "debug" then stand for the UI language and "false"), compared by "is" with
// "with" as written.
bool IsConditionMet(const XML::xml_node& ifElement, const CTagMap& tags, const wchar_t* uiLanguage);
// The element whose children an 'if' builds: when the condition holds, its first 'then'
// descendant or else the 'if' itself; when it fails, its first 'else' descendant or an empty
// node (nothing is built).
XML::xml_node SelectConditionBranch(const XML::xml_node& ifElement, bool conditionMet);

} // namespace Velmorak
