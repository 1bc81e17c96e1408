#include "passwords/keydevices/XMLKeyDevice.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include "core/xml/XmlWriter.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyFileText.h"
#include <cstring>
#include <utility>
#include <vector>

namespace Velmorak {

using XML::xml_node;

namespace {

const wchar_t* const kRoot = L"Velmorak";
const wchar_t* const kVersion = L"version";
const wchar_t* const kVersionValue = L"8";
const wchar_t* const kList = L"Passwords";
const wchar_t* const kEntry = L"Password";
const wchar_t* const kId = L"PasswordID";
const wchar_t* const kText = L"Password";

// The decoded value of the attribute; empty when it is missing.
TStrW AttributeText(const xml_node& node, const wchar_t* name)
{
    int index = node.FindAttribute(name);
    return index < 0 ? TStrW() : DecodeKeyFileValue(node.GetAttribute(index).GetValue());
}

// FindElementWithAttribute with decoded values, so that escaped and old plain files match alike.
// Depth first over an explicit stack: the file comes from a removable medium and its nesting is
// not the program's to choose.
xml_node FindWithDecodedAttribute(const xml_node& parent, const wchar_t* name, const wchar_t* attribute,
                                  const wchar_t* value)
{
    std::vector<std::pair<xml_node, uint32_t>> stack;
    stack.emplace_back(parent, 0);
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second >= top.first.GetChildCount()) {
            stack.pop_back();
            continue;
        }
        xml_node child = top.first.GetChild(int32_t(top.second++));
        if (child.GetType() == XML::node_element && wcscmp(child.GetName(), name) == 0) {
            if (child.HasAttribute(attribute) && AttributeText(child, attribute).Compare(value) == 0)
                return child;
            continue;
        }
        if (child.GetChildCount() > 0)
            stack.emplace_back(child, 0);
    }
    return xml_node();
}

// False when the attribute could not be added or given its text (memory).
[[nodiscard]] bool SetAttribute(xml_node& node, const wchar_t* name, const wchar_t* value)
{
    return node.GetOrAddAttribute(name).SetValue(EscapeKeyFileValue(value));
}

} // namespace

CXMLKeyDevice::~CXMLKeyDevice()
{
    m_parser.reset();
}

bool CXMLKeyDevice::SetFileBytes(const char* bytes, size_t size)
{
    if (!m_fileBytes.Reset(size + 1))
        return false;
    if (size)
        memcpy(m_fileBytes.Get(), bytes, size);
    return true;
}

int CXMLKeyDevice::LoadDocument(bool create)
{
    int loaded = LoadKeyFile();
    m_parser.reset(new XML::xml_parser());
    m_text.Release();
    if (loaded == RESULT_SUCCESS) {
        TStrW text = DecodeNarrowText(m_fileBytes.Get() ? m_fileBytes.Get() : "");
        if (!IsKeyFileWellFormed(text, KEY_FILE_MAXIMUM_DEPTH))
            return RESULT_FORMAT_INVALID;
        if (!m_text.Reset(size_t(text.GetLength()) + 1))
            return RESULT_MEMORY_LOW;
        memcpy(m_text.Get(), text.GetBuffer() ? text.GetBuffer() : L"", sizeof(wchar_t) * (size_t(text.GetLength()) + 1));
        m_parser->Parse(m_text.Get(), XML::parse_keep_options);
        return RESULT_SUCCESS;
    }
    if (loaded == RESULT_FILE_NOTFOUND && create) {
        wchar_t empty[] = L"";
        m_parser->Parse(empty, XML::parse_keep_options);
        xml_node pi = m_parser->GetDocument().AppendChild(XML::node_pi);
        pi.SetName(L"xml");
        if (!pi.GetOrAddAttribute(L"version").SetValue(L"1.0") || !pi.GetOrAddAttribute(L"encoding").SetValue(L"UTF-8"))
            return RESULT_MEMORY_LOW;
        return RESULT_SUCCESS;
    }
    return loaded;
}

int CXMLKeyDevice::SaveDocument()
{
    if (!m_parser)
        return RESULT_OBJECT_NOT_INIT;
    XML::CXmlTextStream out;
    m_parser->GetDocument().WriteTree(out, L'\t', true);
    if (out.Failed())
        return RESULT_MEMORY_LOW;
    return SaveKeyFile(out.ToString());
}

xml_node CXMLKeyDevice::FindPasswords()
{
    xml_node root = m_parser->GetDocument().FindElementWithAttribute(kRoot, kVersion, kVersionValue);
    return root.IsEmpty() ? root : root.FindDescendant(kList);
}

xml_node CXMLKeyDevice::GetPasswordElement(const wchar_t* id, int& result)
{
    xml_node list = FindPasswords();
    if (list.IsEmpty()) {
        result = RESULT_PASSWORD_NOT_SPECIFIED;
        return list;
    }
    xml_node entry = FindWithDecodedAttribute(list, kEntry, kId, id);
    result = entry.IsEmpty() ? RESULT_PASSWORD_ID_MISMATCH : RESULT_SUCCESS;
    return entry;
}

int CXMLKeyDevice::StorePassword(const CPassword& password)
{
    TStrW id = password.GetID();
    TStrW text = password.GetPassword();
    if (int failed = LoadDocument(true))
        return failed;
    xml_node document = m_parser->GetDocument();
    xml_node root = document.FindElementWithAttribute(kRoot, kVersion, kVersionValue);
    if (root.IsEmpty()) {
        root = document.AppendChild(XML::node_element);
        root.SetName(kRoot);
        if (!SetAttribute(root, kVersion, kVersionValue))
            return RESULT_MEMORY_LOW;
    }
    xml_node list = root.FindDescendant(kList);
    if (list.IsEmpty()) {
        list = root.AppendChild(XML::node_element);
        list.SetName(kList);
    }
    xml_node entry = FindWithDecodedAttribute(list, kEntry, kId, id);
    if (entry.IsEmpty()) {
        entry = list.AppendChild(XML::node_element);
        entry.SetName(kEntry);
    }
    if (entry.IsEmpty())
        return RESULT_MEMORY_LOW;
    // a file saved without the entry's text would report a password stored that is not there
    if (!SetAttribute(entry, kId, id) || !SetAttribute(entry, kText, text))
        return RESULT_MEMORY_LOW;
    return SaveDocument();
}

int CXMLKeyDevice::ReadPassword(CPassword& password)
{
    TStrW id = password.GetID();
    if (int failed = LoadDocument(false))
        return failed;
    int result = RESULT_SUCCESS;
    xml_node entry = GetPasswordElement(id, result);
    if (result != RESULT_SUCCESS)
        return result;
    password.SetPassword(AttributeText(entry, kText));
    return RESULT_SUCCESS;
}

int CXMLKeyDevice::DeletePassword(const wchar_t* id)
{
    if (int failed = LoadDocument(false))
        return failed;
    xml_node list = FindPasswords();
    for (uint32_t i = 0; !list.IsEmpty() && i < list.GetChildCount(); ++i) {
        xml_node child = list.GetChild(int32_t(i));
        if (child.GetType() == XML::node_element && wcscmp(child.GetName(), kEntry) == 0 &&
            AttributeText(child, kId).Compare(id ? id : L"") == 0) {
            list.RemoveChild(child);
            return SaveDocument();
        }
    }
    return RESULT_PASSWORD_ID_MISMATCH;
}

int CXMLKeyDevice::EnumPasswords(TArray<TStrW>& ids)
{
    if (int failed = LoadDocument(false))
        return failed;
    xml_node list = FindPasswords();
    if (list.IsEmpty())
        return RESULT_PASSWORD_NOT_SPECIFIED;
    for (uint32_t i = 0; i < list.GetChildCount(); ++i) {
        xml_node child = list.GetChild(int32_t(i));
        if (child.GetType() == XML::node_element && wcscmp(child.GetName(), kEntry) == 0)
            ids.Add(AttributeText(child, kId));
    }
    return RESULT_SUCCESS;
}

TStrW MakeKeyDevicePasswordID(const wchar_t* productId, const wchar_t* featureId, const wchar_t* passwordId)
{
    TStrW id(productId ? productId : L"");
    id += L"_";
    id += featureId ? featureId : L"";
    id += L"_";
    id += passwordId ? passwordId : L"";
    return id;
}

} // namespace Velmorak
