// CXMLKeyDevice: the key devices that keep their passwords in the XML file "\velmorak.qyf" at
// their root. Reading, searching, changing and writing the file is common; each kind supplies
// only the transfer of the file's bytes (SaveKeyFile, LoadKeyFile).
//
// The file: UTF-8 without byte-order mark, LF line ends, one TAB per level:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Velmorak version="8">
//   <TAB><Passwords>
//   <TAB><TAB><Password PasswordID="id" Password="text"/>
//   <TAB></Passwords>
//   </Velmorak>
// Values are escaped (KeyFileText.h); files written before that, with plain values, still read.
#pragma once
#include "core/base/Wipe.h"
#include "core/xml/XmlParser.h"
#include "passwords/keydevices/KeyDevice.h"
#include <memory>

namespace Velmorak {

class CXMLKeyDevice : public IKeyDevice2 {
public:
    CXMLKeyDevice() : m_fileBytes(0), m_text(0) {}
    ~CXMLKeyDevice() override;
    CXMLKeyDevice(const CXMLKeyDevice&) = delete;
    CXMLKeyDevice& operator=(const CXMLKeyDevice&) = delete;

    // Adds or replaces the password and rewrites the file. RESULT_FORMAT_INVALID (the file is
    // left as it is) when the present file is damaged.
    [[nodiscard]] int StorePassword(const CPassword& password) override;
    // 201 no file, 350 no password list, 356 no such identifier.
    [[nodiscard]] int ReadPassword(CPassword& password) override;
    // The identifiers of the direct children of the password list.
    [[nodiscard]] int EnumPasswords(TArray<TStrW>& ids) override;
    // Removes a direct child of the password list and rewrites the file; 356 when there is none.
    [[nodiscard]] int DeletePassword(const wchar_t* id) override;

    // Writes the whole text as the key file, replacing an earlier one only once the new one is
    // complete.
    [[nodiscard]] virtual int SaveKeyFile(const TStrW& text) = 0;
    // Reads the whole key file into the file bytes (SetFileBytes): 0, or 201 when there is none.
    [[nodiscard]] virtual int LoadKeyFile() = 0;

protected:
    // The file as read, a zero byte added.
    bool SetFileBytes(const char* bytes, size_t size);
    const CWipedBuffer<char>& FileBytes() const { return m_fileBytes; }

private:
    [[nodiscard]] int LoadDocument(bool create);
    [[nodiscard]] int SaveDocument();
    XML::xml_node FindPasswords();
    XML::xml_node GetPasswordElement(const wchar_t* id, int& result);

    CWipedBuffer<char> m_fileBytes;
    std::unique_ptr<XML::xml_parser> m_parser;
    // The parser cuts its tree out of this text; it holds the passwords in clear and is wiped.
    CWipedBuffer<wchar_t> m_text;
};

// The key-device identifier "{0}_{1}_{2}" of product, feature and the password's own identifier.
TStrW MakeKeyDevicePasswordID(const wchar_t* productId, const wchar_t* featureId, const wchar_t* passwordId);

} // namespace Velmorak
