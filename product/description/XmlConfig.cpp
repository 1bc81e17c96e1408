// The description reader: element lookup by language and the typed readers.
#include "product/description/XmlConfig.h"
#include "core/base/Result.h"
#include "core/resources/Language.h"
#include <cwchar>
#include <cwctype>

namespace Velmorak {

using XML::xml_node;

const wchar_t* GetXmlAttribute(const xml_node& node, const wchar_t* name)
{
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
        XML::xml_attribute attribute = node.GetAttribute(int32_t(i));
        if (wcscmp(attribute.GetName(), name) == 0)
            return attribute.GetValue() ? attribute.GetValue() : L"";
    }
    return nullptr;
}

int ParseDescriptionNumber(const wchar_t* text)
{
    return text ? int(wcstol(text, nullptr, 10)) : 0;
}

bool IsYesLike(const wchar_t* text)
{
    return text && text[0] && wcschr(L"1tTyY", text[0]);
}

int CXMLConfig::Load(const wchar_t* text, const wchar_t* rootPath)
{
    if (!text || !*text) {
        m_document.Release();
        return RESULT_ERROR;
    }
    return m_document.Load(text, rootPath) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

namespace {

// Whether the comma-separated list holds the code; "int" marks an element for any language.
void ScanLanguages(TStrW list, const TStrW& code, bool& exact, bool& anyLanguage)
{
    list.MakeLower();
    exact = anyLanguage = false;
    if (list.IsEmpty()) {
        anyLanguage = true;
        return;
    }
    int start = 0;
    for (;;) {
        int comma = list.Find(L",", start);
        TStrW item = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
        exact = exact || item.Compare(code) == 0;
        anyLanguage = anyLanguage || item.Compare(L"int") == 0;
        if (comma < 0)
            return;
        start = comma + 1;
    }
}

} // namespace

xml_node CXMLConfig::FindElement(const wchar_t* name, const xml_node& base) const
{
    xml_node parent = base.IsEmpty() ? GetRoot() : base;
    if (parent.IsEmpty())
        return xml_node();
    TStrW code = GetCurrentLanguage();
    code.MakeLower();
    xml_node candidate;
    for (uint32_t i = 0; i < parent.GetChildCount(); ++i) {
        xml_node child = parent.GetChild(int32_t(i));
        if (child.GetType() != XML::node_element || wcscmp(child.GetName(), name) != 0)
            continue;
        const wchar_t* languages = GetXmlAttribute(child, L"language");
        if (!languages) {
            candidate = child;
            continue;
        }
        bool exact = false, anyLanguage = false;
        ScanLanguages(languages, code, exact, anyLanguage);
        if (exact)
            return child;
        if (anyLanguage)
            candidate = child;
    }
    return candidate;
}

TStrW CXMLConfig::GetValue(const wchar_t* name, const wchar_t* defaultValue, const xml_node& base) const
{
    xml_node element = FindElement(name, base);
    const wchar_t* value = element.IsEmpty() ? nullptr : GetXmlAttribute(element, L"value");
    return TStrW(value ? value : (defaultValue ? defaultValue : L""));
}

bool CXMLConfig::GetBool(const wchar_t* name, bool defaultValue, const xml_node& base) const
{
    xml_node element = FindElement(name, base);
    const wchar_t* value = element.IsEmpty() ? nullptr : GetXmlAttribute(element, L"value");
    if (!value || !*value)
        return defaultValue;
    if (wcscmp(value, L"true") == 0)
        return true;
    if (wcscmp(value, L"false") == 0)
        return false;
    return ParseDescriptionNumber(value) != 0;
}

int CXMLConfig::GetInt(const wchar_t* name, int defaultValue, const xml_node& base) const
{
    xml_node element = FindElement(name, base);
    const wchar_t* value = element.IsEmpty() ? nullptr : GetXmlAttribute(element, L"value");
    if (!value)
        return defaultValue;
    if (value[0] != L'0' || value[1] != L'x')
        return ParseDescriptionNumber(value);
    uint32_t number = 0;
    for (const wchar_t* p = value + 2; *p; ++p) {
        wchar_t c = wchar_t(towlower(*p));
        uint32_t digit = (c >= L'0' && c <= L'9') ? uint32_t(c - L'0') : (c >= L'a' && c <= L'f') ? uint32_t(c - L'a' + 10) : 0;
        number = (number << 4) | digit;
    }
    return int(number);
}

void CXMLConfig::GetList(const wchar_t* list, const wchar_t* item, TArray<TStrW>& out) const
{
    xml_node element = FindElement(list);
    for (uint32_t i = 0; !element.IsEmpty() && i < element.GetChildCount(); ++i) {
        xml_node child = element.GetChild(int32_t(i));
        if (child.GetType() != XML::node_element || wcscmp(child.GetName(), item) != 0)
            continue;
        const wchar_t* value = GetXmlAttribute(child, L"value");
        out.Add(TStrW(value ? value : L""));
    }
}

} // namespace Velmorak
