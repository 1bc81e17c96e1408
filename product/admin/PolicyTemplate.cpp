// The policy tree, its reader from the policy descriptions and its template text.
#include "product/admin/PolicyTemplate.h"
#include "core/resources/StringTable.h"
#include "core/text/TextConversion.h"
#include "core/xml/XmlParser.h"
#include <cwchar>
#include <vector>

namespace Velmorak {

TStrW JoinPolicyKey(const wchar_t* parentKey, const wchar_t* key)
{
    TStrW parent(parentKey ? parentKey : L"");
    if (parent.IsEmpty())
        return TStrW(key ? key : L"");
    if (parent[parent.GetLength() - 1] != L'/')
        parent += L"/";
    return parent + (key ? key : L"");
}

TStrW CPolicyCategory::GetFullKey() const
{
    return JoinPolicyKey(m_parentKey, m_key);
}

void CPolicyCategory::SetParentKey(const wchar_t* key)
{
    m_parentKey = key;
    // contents read before the category was attached learn the whole chain now
    TStrW full = GetFullKey();
    for (CPolicyEntry& entry : m_entries)
        entry.m_parentKey = full;
    for (CPolicyCategory& category : m_categories)
        category.SetParentKey(full);
}

void CPolicyCategory::AddCategory(const CPolicyCategory& category)
{
    int index = m_categories.Add(category);
    m_categories[index].SetParentKey(GetFullKey());
}

void CPolicyCategory::AddEntry(const CPolicyEntry& entry)
{
    int index = m_entries.Add(entry);
    m_entries[index].m_parentKey = GetFullKey();
}

namespace {

TStrW Attribute(const XML::xml_node& element, const wchar_t* name)
{
    int32_t index = element.FindAttribute(name);
    if (index < 0)
        return TStrW();
    const wchar_t* value = element.GetAttribute(index).GetValue();
    return TStrW(value ? value : L"");
}

// A string-table text (or the text itself) on one line: the template format reads the two
// characters "\n" as a line break, and a real one would end the quoted string.
TStrW Localized(const XML::xml_node& element, const wchar_t* name)
{
    TStrW text = Attribute(element, name);
    if (!text.IsEmpty())
        text = LoadStringTableText(text);
    TStrW line;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' && i + 1 < text.GetLength() && text[i + 1] == L'\n')
            continue;
        if (c == L'\n' || c == L'\r')
            line += L"\\n";
        else
            line += TStrW(c);
    }
    return line;
}

// Calls the visit with every child element in document order; text and comments are passed over.
template <typename Visit>
void ForEachChildElement(const XML::xml_node& element, Visit visit)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i) {
        XML::xml_node child = element.GetChild(int32_t(i));
        if (child.GetType() == XML::node_element)
            visit(child);
    }
}

void ReadPartItems(CPolicyPart& part, const XML::xml_node& element)
{
    ForEachChildElement(element, [&part](const XML::xml_node& child) {
        if (wcscmp(child.GetName(), L"item") == 0)
            part.m_items.SetTag(Localized(child, L"name"), Localized(child, L"value"));
    });
}

void ReadPolicyParts(CPolicyEntry& entry, const XML::xml_node& element)
{
    ForEachChildElement(element, [&entry](const XML::xml_node& child) {
        CPolicyPart part;
        part.m_name = Localized(child, L"name");
        part.m_valueName = Attribute(child, L"valuename");
        part.m_minimum = Attribute(child, L"min");
        part.m_maximum = Attribute(child, L"max");
        part.m_default = Localized(child, L"default");
        // present at all, whatever its value
        part.m_required = child.HasAttribute(L"required") ? 1 : 0;
        ReadPartItems(part, child);
        const wchar_t* name = child.GetName();
        if (wcscmp(name, L"part") == 0)
            part.m_type = Attribute(child, L"type");
        else if (wcscmp(name, L"edittext") == 0)
            part.m_type = L"EDITTEXT";
        else if (wcscmp(name, L"checkbox") == 0)
            part.m_type = L"CHECKBOX";
        else if (wcscmp(name, L"spin") == 0)
            part.m_type.Format(L"NUMERIC REQUIRED SPIN %ld", ParseLong(Attribute(child, L"count")));
        else if (wcscmp(name, L"dropdownlist") == 0)
            part.m_type = L"DROPDOWNLIST";
        else
            return;
        entry.m_parts.Add(part);
    });
}

void ReadPolicyElements(CPolicyCategory& target, const XML::xml_node& element)
{
    ForEachChildElement(element, [&target](const XML::xml_node& child) {
        if (wcscmp(child.GetName(), L"category") == 0) {
            CPolicyCategory category(Localized(child, L"name"), Attribute(child, L"key"));
            ReadPolicyElements(category, child);
            target.AddCategory(category);
        } else if (wcscmp(child.GetName(), L"policy") == 0) {
            CPolicyEntry entry;
            entry.m_name = Localized(child, L"name");
            entry.m_explanation = Localized(child, L"explanation");
            entry.m_valueName = Attribute(child, L"valuename");
            entry.m_key = Attribute(child, L"key");
            entry.m_valueOn = Attribute(child, L"valueon");
            entry.m_valueOff = Attribute(child, L"valueoff");
            ReadPolicyParts(entry, child);
            target.AddEntry(entry);
        }
    });
}

bool IsAllDigits(const TStrW& value)
{
    if (value.IsEmpty())
        return false;
    for (int i = 0; i < value.GetLength(); ++i)
        if (value[i] < L'0' || value[i] > L'9')
            return false;
    return true;
}

// The format has no escape inside a quoted string: a double quote would end it early.
TStrW Quoted(const TStrW& text)
{
    TStrW inner(text);
    inner.Replace(L'"', L'\'');
    return L"\"" + inner + L"\"";
}

TStrW QuotedUnlessNumeric(const TStrW& value)
{
    return IsAllDigits(value) ? value : Quoted(value);
}

// A numeric VALUEON/VALUEOFF is written as REG_DWORD, the type the product's items read; a
// bare number would be written as a string.
TStrW PolicyValue(const TStrW& value)
{
    return IsAllDigits(value) ? L"NUMERIC " + value : Quoted(value);
}

TStrW KeyName(const TStrW& key)
{
    TStrW system(key);
    system.Replace(L'/', L'\\');
    return L"\tKEYNAME " + Quoted(system);
}

// An empty line, then every line of the block one tab further in.
void AppendNested(TArray<TStrW>& lines, const TArray<TStrW>& block)
{
    lines.Add(TStrW());
    for (const TStrW& line : block)
        lines.Add(L"\t" + line);
}

TArray<TStrW> PartLines(const CPolicyPart& part)
{
    TArray<TStrW> lines;
    lines.Add(L"PART " + Quoted(part.m_name) + L" " + part.m_type);
    if (part.m_required)
        lines.Add(TStrW(L"\tREQUIRED"));
    lines.Add(L"\tVALUENAME " + Quoted(part.m_valueName));
    const struct { const wchar_t* label; const TStrW& value; } bounds[] = {
        {L"\tDEFAULT ", part.m_default}, {L"\tMIN ", part.m_minimum}, {L"\tMAX ", part.m_maximum}};
    for (const auto& bound : bounds)
        if (!bound.value.IsEmpty())
            lines.Add(bound.label + QuotedUnlessNumeric(bound.value));
    if (part.m_items.GetCount() > 0) {
        lines.Add(TStrW(L"\tITEMLIST"));
        for (int i = 0; i < part.m_items.GetCount(); ++i) {
            const TStrW& value = part.m_items.GetValueAt(i);
            lines.Add(L"\t\tNAME " + Quoted(part.m_items.GetKeyAt(i)) + L" VALUE " +
                      (IsAllDigits(value) ? L"NUMERIC " + value : Quoted(value)));
        }
        lines.Add(TStrW(L"\tEND ITEMLIST"));
    }
    lines.Add(TStrW(L"END PART"));
    return lines;
}

TArray<TStrW> EntryLines(const CPolicyEntry& entry)
{
    TArray<TStrW> lines;
    lines.Add(L"POLICY " + Quoted(entry.m_name));
    if (!entry.m_key.IsEmpty())
        lines.Add(KeyName(JoinPolicyKey(entry.m_parentKey, entry.m_key)));
    if (!entry.m_valueName.IsEmpty())
        lines.Add(L"\tVALUENAME " + Quoted(entry.m_valueName));
    if (!entry.m_explanation.IsEmpty())
        lines.Add(L"\tEXPLAIN " + Quoted(entry.m_explanation));
    if (!entry.m_valueOn.IsEmpty())
        lines.Add(L"\tVALUEON " + PolicyValue(entry.m_valueOn));
    if (!entry.m_valueOff.IsEmpty())
        lines.Add(L"\tVALUEOFF " + PolicyValue(entry.m_valueOff));
    for (const CPolicyPart& part : entry.m_parts)
        AppendNested(lines, PartLines(part));
    lines.Add(TStrW(L"END POLICY"));
    return lines;
}

TArray<TStrW> CategoryLines(const CPolicyCategory& category)
{
    TArray<TStrW> lines;
    lines.Add(L"CATEGORY " + Quoted(category.GetName()));
    lines.Add(KeyName(category.GetFullKey()));
    // sub-categories first, whatever their order in the description
    for (const CPolicyCategory& sub : category.GetCategories())
        AppendNested(lines, CategoryLines(sub));
    for (const CPolicyEntry& entry : category.GetEntries())
        AppendNested(lines, EntryLines(entry));
    lines.Add(TStrW(L"END CATEGORY"));
    return lines;
}

} // namespace

void ReadPolicyXml(CPolicyCategory& target, const wchar_t* text)
{
    size_t length = text ? wcslen(text) : 0;
    if (!length)
        return;
    // the parser cuts the text it is given
    std::vector<wchar_t> copy(text, text + length + 1);
    XML::xml_parser parser;
    parser.Parse(copy.data(), XML::parse_default);
    XML::xml_node adm = parser.GetDocument().FindDescendant(L"adm");
    if (!adm.IsEmpty())
        ReadPolicyElements(target, adm);
}

TStrW FormatPolicyTemplate(const wchar_t* className, const TArray<CPolicyCategory>& categories)
{
    TArray<TStrW> lines;
    lines.Add(TStrW(L"CLASS ") + className);
    for (const CPolicyCategory& category : categories) {
        lines.Add(TStrW());
        lines.Append(CategoryLines(category));
    }
    lines.Add(TStrW());
    TStrW text;
    for (int i = 0; i < lines.GetCount(); ++i)
        text += (i ? L"\r\n" : L"") + lines[i];
    return text;
}

} // namespace Velmorak
