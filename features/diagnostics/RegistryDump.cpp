// The registry section of the diagnostics report: key groups dumped in the form of a registry
// export file, the product's own keys with their secrets left out.
#include "features/diagnostics/DiagnosticsReport.h"
#include "core/base/Wipe.h"
#include "core/containers/Array.h"
#include "core/registry/Registry.h"

namespace Velmorak {

namespace {

const wchar_t* RootKeyName(HKEY root)
{
    static const struct {
        HKEY root;
        const wchar_t* name;
    } kRoots[] = {{HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
                  {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},   {HKEY_USERS, L"HKEY_USERS"},
                  {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, L"HKEY_DYN_DATA"}};
    for (const auto& entry : kRoots)
        if (entry.root == root)
            return entry.name;
    return L"";
}

// The names of the key's subkeys in enumeration order; none when it cannot be opened.
TArray<TStrW> SubKeyNames(HKEY root, const wchar_t* path)
{
    TArray<TStrW> names;
    CRegistryKey key;
    if (key.Open(root, path, KEY_READ) != 0)
        return names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        (void)names.Add(TStrW(name));  // a name memory cannot hold is left out of the report
    }
    return names;
}

// The value names whose data are secrets in the product's own keys: passwords, keys, hashes
// and PINs, in any case.
bool IsSecretValueName(const wchar_t* name)
{
    TStrW lower(name);
    lower.MakeLower();
    for (const wchar_t* word : {L"password", L"key", L"hash", L"pin"})
        if (lower.Find(word) >= 0)
            return true;
    return false;
}

// The mark of the type in an export file: none for a string (its data stands in quotes).
TStrW TypeMark(DWORD type)
{
    switch (type) {
    case REG_SZ:
        return TStrW();
    case REG_DWORD:
        return TStrW(L"dword:");
    case REG_BINARY:
        return TStrW(L"hex:");
    default:
        return TStrW().Format(L"hex(%lx):", static_cast<unsigned long>(type));
    }
}

TStrW ValueData(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type)
{
    switch (type) {
    case REG_SZ: {
        TStrW text;
        (void)RegistryReadString(root, path, name, text); // an unreadable string stays empty
        return TStrW(L"\"") + text + L"\"";
    }
    case REG_DWORD: {
        DWORD number = 0;
        (void)RegistryReadDWORD(root, path, name, number); // an unreadable number reads 0
        return TStrW(L"dword:") + TStrW().Format(L"%08x", static_cast<unsigned>(number));
    }
    case REG_BINARY: {
        CWipedBuffer<unsigned char> bytes(0);
        TStrW text(L"hex:");
        if (RegistryReadBinary(root, path, name, bytes) == 0)
            for (size_t i = 0; i < bytes.Size(); ++i)
                text += TStrW().Format(i ? L",%02x" : L"%02x", unsigned(bytes.Get()[i]));
        return text;
    }
    default:
        return TStrW();
    }
}

} // namespace

int DumpRegistryKey(HKEY root, const wchar_t* path, TStrW& text, bool redact)
{
    const TStrW keyPath = ToRegistryKeyPath(path);
    {
        CRegistryKey key;   // only whether the key can be read: the values are read by path below
        if (key.Open(root, keyPath, KEY_READ) != 0)
            return 1;
    }
    text += TStrW().Format(L"[%s\\%s]\n", RootKeyName(root), static_cast<const wchar_t*>(keyPath));
    TArray<TStrW> names;
    (void)RegistryReadValues(root, keyPath, &names);  // the count; an unreadable list adds no values
    for (int i = 0; i < names.GetCount(); ++i) {
        const DWORD type = RegistryGetValueType(root, keyPath, names[i]);
        const bool secret = redact && (type == REG_BINARY || IsSecretValueName(names[i]));
        const TStrW data = secret ? (type == REG_SZ ? TStrW(L"\"<redacted>\"") : TypeMark(type) + L"<redacted>")
                                  : ValueData(root, keyPath, names[i], type);
        text += TStrW(L"\"") + names[i] + L"\"=" + data + L"\n";
    }
    text += L"\n";
    const TStrW parent = TStrW(keyPath).Replace(L'\\', L'/') + L"/";
    const TArray<TStrW> subKeys = SubKeyNames(root, keyPath);
    for (int i = 0; i < subKeys.GetCount(); ++i)
        (void)DumpRegistryKey(root, parent + subKeys[i], text, redact); // a vanished subkey adds nothing
    return 0;
}

int WriteRegistrySection(ICBFX* sink)
{
    // a stop asked for is read at each group's end (ReportContinue)
    (void)ReportLine(sink, DIAG_LINE, L"[Registry]");
    (void)ReportLine(sink, DIAG_LINE, L"");
    (void)ReportLine(sink, DIAG_STATUS, L"Checking Registry...");
    struct CKey {
        HKEY root;
        const wchar_t* path;
    };
    struct CGroup {
        CKey keys[4]; // up to the first null root
        // the product's own keys hold secrets: the password manager's and the safes' stored values
        bool redact;
    };
    const CGroup groups[] = {
        {{{HKEY_CURRENT_USER, L"SOFTWARE/Velmorak"},
          {HKEY_CURRENT_USER, L"SOFTWARE/QUARLO"},
          {HKEY_LOCAL_MACHINE, L"SOFTWARE/Velmorak"},
          {HKEY_LOCAL_MACHINE, L"SOFTWARE/QUARLO"}},
         true},
        {{{HKEY_CLASSES_ROOT, L"*"},
          {HKEY_CLASSES_ROOT, L"Directory"},
          {HKEY_CURRENT_USER, L"SOFTWARE/Microsoft/Windows/CurrentVersion/Run"},
          {HKEY_LOCAL_MACHINE, L"SOFTWARE/Microsoft/Windows/CurrentVersion/Run"}},
         false},
        {{{HKEY_CURRENT_USER, L"Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders"}}, false},
        {{{HKEY_LOCAL_MACHINE, L"SOFTWARE/Microsoft/Exchange/Client/Extensions"}}, false},
        {{{HKEY_LOCAL_MACHINE, L"SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall"}}, false},
        // file-sharing programs of other makers
        {{{HKEY_CURRENT_USER, L"SOFTWARE/Kazaa"}}, false},
        {{{HKEY_CURRENT_USER, L"SOFTWARE/iMesh"}}, false},
        {{{HKEY_LOCAL_MACHINE, L"SOFTWARE/Morpheus"}}, false},
        {{{HKEY_LOCAL_MACHINE, L"SOFTWARE/KazaaLite"}}, false},
    };
    for (const CGroup& group : groups) {
        TStrW text;
        for (const CKey& key : group.keys)
            if (key.root)
                (void)DumpRegistryKey(key.root, key.path, text, group.redact); // a missing key adds nothing
        text = text.Replace(L"\n", L"\r\n");
        (void)ReportLine(sink, DIAG_LINE, text.GetBuffer() ? text.GetBuffer() : L"");  // see above
        if (!ReportContinue(sink))
            return 0;
    }
    return 0;
}

} // namespace Velmorak
