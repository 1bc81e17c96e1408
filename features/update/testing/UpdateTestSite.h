// Test support: a product whose web address is the local server, with its configuration below a
// test key and the maker's key pair made by openssl, and the signed information files it serves.
#pragma once
#include "core/testing/TestRegistryKey.h"
#include "features/update/check/UpdateInformation.h"
#include "features/update/testing/TestWebServer.h"
#include "product/testing/TestProduct.h"
#include <memory>
#include <string>
#include <vector>

namespace Velmorak {

// RSA key pairs made once per test program: "maker" (the product's key) and "other".
class CTestSigner {
public:
    static CTestSigner& Get()
    {
        static CTestSigner signer;
        return signer;
    }
    bool Ready() const { return m_ready; }
    // The maker's public key as PEM text.
    std::string PublicKey() const { return m_publicKey; }
    // Writes file + ".sig": the detached SHA-256 signature of the file by the named key.
    bool Sign(const TStrW& file, const char* keyName) const
    {
        const std::string path = HostCommand::UnixPath(file);
        return !path.empty() && HostCommand::Run("openssl dgst -sha256 -sign '" + m_dir + "/" + keyName + ".pem' -out '" +
                                                 path + ".sig' '" + path + "'");
    }

private:
    CTestSigner()
    {
        m_dir = HostCommand::UnixPath(m_folder.Path());
        m_ready = !m_dir.empty() &&
                  HostCommand::Run("cd '" + m_dir + "' && openssl genrsa -out maker.pem 2048 && openssl genrsa -out " +
                                   "other.pem 2048 && openssl rsa -in maker.pem -pubout -out maker.pub");
        if (!m_ready)
            return;
        TStrW pub = m_folder / L"maker.pub";
        HANDLE file = CreateFileW(pub.Replace(L'/', L'\\'), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        char buffer[4096];
        DWORD got = 0;
        if (file != INVALID_HANDLE_VALUE) {
            while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                m_publicKey.append(buffer, got);
            CloseHandle(file);
        }
        m_ready = !m_publicKey.empty();
    }

    CTestFolder m_folder;
    std::string m_dir;
    std::string m_publicKey;
    bool m_ready = false;
};

// The process's temporary folder (TMP and TEMP) moved to a folder of its own for a scope, so
// that a test sees every file the update leaves there, and can change them as any program of
// the user could.
class CTempFolderScope {
public:
    CTempFolderScope() : m_old(Variable(L"TMP")), m_oldTemp(Variable(L"TEMP"))
    {
        const TStrW folder = TStrW(m_folder.Path()).Replace(L'/', L'\\');
        SetEnvironmentVariableW(L"TMP", folder);
        SetEnvironmentVariableW(L"TEMP", folder);
    }
    ~CTempFolderScope()
    {
        SetEnvironmentVariableW(L"TMP", m_old.empty() ? nullptr : m_old.c_str());
        SetEnvironmentVariableW(L"TEMP", m_oldTemp.empty() ? nullptr : m_oldTemp.c_str());
    }
    CTempFolderScope(const CTempFolderScope&) = delete;
    CTempFolderScope& operator=(const CTempFolderScope&) = delete;

    const CTestFolder& Folder() const { return m_folder; }
    // The names of the files directly in the folder.
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(TStrW(m_folder.Path() + L"*").Replace(L'/', L'\\'), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }
    // Overwrites every file in the folder with the text; the number overwritten.
    int RewriteAll(const std::string& text) const
    {
        int count = 0;
        for (const std::wstring& name : Files())
            count += m_folder.WriteFile(name.c_str(), text.data(), DWORD(text.size())) ? 1 : 0;
        return count;
    }

private:
    static std::wstring Variable(const wchar_t* name)
    {
        wchar_t value[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
    }

    std::wstring m_old;
    std::wstring m_oldTemp;
    CTestFolder m_folder;
};

// The product of the update tests: version 8.1.9, web site "Tavrix".
class CUpdateTestProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    TStrW GetWebHost() override { return m_host; }
    TStrW m_host;
};

class CUpdateTestSite {
public:
    // version: the product's own, as "major", "minor" and "fix" attributes; id: the product's;
    // withKey: whether its description carries the maker's public key, as a build given one.
    explicit CUpdateTestSite(const char* major = "8", const char* minor = "1", const char* fix = "9",
                             const char* id = "Tavrix", bool withKey = true)
        : m_folder(ProductXml(id, std::string("<Name value=\"Tavrix\"/><ConfigurationPath value=\"") +
                                            TStrA(m_key.Path()).GetBuffer() + "\"/><Version major=\"" + major +
                                            "\" minor=\"" + minor + "\" fix=\"" + fix + "\"/><Properties>" +
                                            (withKey ? "<strUpdatePublicKey value=\"" +
                                                           OneLine(CTestSigner::Get().PublicKey()) + "\"/>"
                                                     : std::string()) +
                                            "</Properties>"))
    {
        m_product.reset(new CUpdateTestProduct(&m_folder.Archives()));
        if (m_product->LoadDescription(L"PRODUCT_TEST") != 0)
            m_product.release()->Release();
        else
            m_product->m_host = m_server.Host().c_str();
    }
    ~CUpdateTestSite()
    {
        if (m_product)
            m_product.release()->Release();
    }

    // Empty when the site can be used, else why not.
    std::string Why() const
    {
        if (m_server.Port() == 0)
            return m_server.Why();
        if (!CTestSigner::Get().Ready())
            return "openssl made no key pair";
        return m_product ? "" : "the test product did not load";
    }
    // Serves the information file, signed by the key (nullptr: without signature).
    bool Serve(const std::string& ini, const char* keyName = "maker")
    {
        if (!m_root.WriteFile(L"updateinfo.ini", ini.data(), DWORD(ini.size())))
            return false;
        DeleteFileW(TStrW(m_root / L"updateinfo.ini.sig").Replace(L'/', L'\\'));
        DeleteFileW(TStrW(m_root / L"updateinfo.sig").Replace(L'/', L'\\'));
        if (!keyName)
            return true;
        return CTestSigner::Get().Sign(m_root / L"updateinfo.ini", keyName) &&
               MoveFileW(TStrW(m_root / L"updateinfo.ini.sig").Replace(L'/', L'\\'),
                         TStrW(m_root / L"updateinfo.sig").Replace(L'/', L'\\'));
    }
    // Changes the served file after it was signed.
    bool Replace(const std::string& ini) { return m_root.WriteFile(L"updateinfo.ini", ini.data(), DWORD(ini.size())); }

    CProduct* Product() { return m_product.get(); }
    const CTestRegistryKey& Key() const { return m_key; }
    const CTestWebServer& Server() const { return m_server; }
    const CTestFolder& Root() const { return m_root; }
    // The folder of the product's archive, whose description is "PRODUCT_TEST".
    const CTestProductFolder& ProductFolder() const { return m_folder; }

private:
    // The PEM text in one attribute: its lines joined (the base64 reader skips the markers).
    static std::string OneLine(const std::string& pem)
    {
        std::string line;
        for (char c : pem)
            line += c == '\n' || c == '\r' ? ' ' : c;
        return line;
    }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestFolder m_root;
    CTestWebServer m_server{m_root};
    CTestProductFolder m_folder;
    std::unique_ptr<CUpdateTestProduct> m_product;
};

} // namespace Velmorak
