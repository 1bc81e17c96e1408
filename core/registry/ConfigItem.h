// Configuration items: typed settings bound to a key and value name below a store's base path.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CConfig;

// The names of the settings the store itself carries; features define theirs alike.
extern const wchar_t REGISTRYKEY_NONE[];            // "": directly below the base path
extern const wchar_t VALUENAME_LANGUAGE[];          // "Language"
extern const wchar_t REGISTRYKEY_SHREDDER[];        // "Shredder"
extern const wchar_t VALUENAME_MODE[];              // "Mode"
extern const wchar_t VALUENAME_USE_MODE_POLICY[];   // "UseModePolicy"

// FLAGS of an item, reported to the dialogs' configuration bindings only: the store's reads
// always search every location (request 31).
enum : DWORD {
    CONFIG_ITEM_ORDINARY = 31,
    CONFIG_ITEM_POLICY = 12,
    CONFIG_ITEM_DISPLAY = 65567,
    // The bit of an item whose new value takes effect only at the program's next start.
    CONFIG_ITEM_RESTART = 0x10000,
};

class IConfigItem {
public:
    virtual ~IConfigItem() {}
    virtual TStrW GetKeyName() = 0;
    virtual TStrW GetValueName() = 0;
    virtual void DeleteFromOwnRoot() = 0;
    virtual void Delete(HKEY root) = 0;
    // Some location, or the store's own, holds the value.
    virtual bool Exists() = 0;
    virtual bool ExistsAt(HKEY root) = 0;
    virtual DWORD GetFlags() = 0;
};

class IConfigItemCStr : public IConfigItem {
public:
    virtual void WriteUser(const wchar_t* value) = 0;
    virtual void Write(HKEY root, const wchar_t* value) = 0;
    // The value of the first location that holds it; the default when none does.
    virtual TStrW ReadEffective() = 0;
    // The value below the base path under the root; the default when it is not there.
    virtual TStrW Read(HKEY root) = 0;
    [[nodiscard]] virtual int GetLength() = 0;
};

class IConfigItemDWORD : public IConfigItem {
public:
    virtual void WriteUser(DWORD value) = 0;
    virtual void Write(HKEY root, DWORD value) = 0;
    virtual DWORD ReadEffective() = 0;
    virtual DWORD Read(HKEY root) = 0;
};

// Stored as a DWORD of 0 or 1; any nonzero DWORD reads as 1.
class IConfigItemBOOL : public IConfigItem {
public:
    virtual void WriteUser(int value) = 0;
    virtual void Write(HKEY root, int value) = 0;
    [[nodiscard]] virtual int ReadEffective() = 0;
    [[nodiscard]] virtual int Read(HKEY root) = 0;
};

// The store the item reads from and writes to; not owned.
template <class I>
class CConfigItemBase : public I {
public:
    explicit CConfigItemBase(CConfig* config) : m_config(config) {}
    void Bind(CConfig* config) { m_config = config; }
    CConfig* GetConfig() const { return m_config; }

protected:
    CConfig* m_config;
};

// The untyped operations, through the store.
namespace ConfigItemDetail {
void DeleteFromOwnRoot(CConfig& config, const wchar_t* key, const wchar_t* value);
void Delete(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value);
bool Exists(CConfig& config, const wchar_t* key, const wchar_t* value);
bool ExistsAt(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value);

TStrW ReadStringFromRoots(CConfig& config, const wchar_t* key, const wchar_t* value);
TStrW ReadString(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value);
void WriteString(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value, const wchar_t* text);
DWORD ReadDWORDFromRoots(CConfig& config, const wchar_t* key, const wchar_t* value);
DWORD ReadDWORD(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value);
void WriteDWORD(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value, DWORD number);

template <class T> struct Traits;
template <> struct Traits<TStrW> {
    using Interface = IConfigItemCStr;
    using Arg = const wchar_t*;
    static TStrW FromRoots(CConfig& c, const wchar_t* k, const wchar_t* v) { return ReadStringFromRoots(c, k, v); }
    static TStrW At(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v) { return ReadString(c, r, k, v); }
    static void Put(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v, Arg x) { WriteString(c, r, k, v, x); }
};
template <> struct Traits<unsigned long> {
    using Interface = IConfigItemDWORD;
    using Arg = DWORD;
    static DWORD FromRoots(CConfig& c, const wchar_t* k, const wchar_t* v) { return ReadDWORDFromRoots(c, k, v); }
    static DWORD At(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v) { return ReadDWORD(c, r, k, v); }
    static void Put(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v, Arg x) { WriteDWORD(c, r, k, v, x); }
};
template <> struct Traits<int> {
    using Interface = IConfigItemBOOL;
    using Arg = int;
    [[nodiscard]] static int FromRoots(CConfig& c, const wchar_t* k, const wchar_t* v) { return ReadDWORDFromRoots(c, k, v) != 0; }
    [[nodiscard]] static int At(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v) { return ReadDWORD(c, r, k, v) != 0; }
    static void Put(CConfig& c, HKEY r, const wchar_t* k, const wchar_t* v, Arg x) { WriteDWORD(c, r, k, v, x ? 1 : 0); }
};
} // namespace ConfigItemDetail

template <const wchar_t* KEY, const wchar_t* VALUE, class BASE>
class CConfigItemImpl : public BASE {
public:
    explicit CConfigItemImpl(CConfig* config) : BASE(config) {}
    TStrW GetKeyName() override { return TStrW(KEY); }
    TStrW GetValueName() override { return TStrW(VALUE); }
    void DeleteFromOwnRoot() override { ConfigItemDetail::DeleteFromOwnRoot(*this->m_config, KEY, VALUE); }
    void Delete(HKEY root) override { ConfigItemDetail::Delete(*this->m_config, root, KEY, VALUE); }
    bool Exists() override { return ConfigItemDetail::Exists(*this->m_config, KEY, VALUE); }
    bool ExistsAt(HKEY root) override { return ConfigItemDetail::ExistsAt(*this->m_config, root, KEY, VALUE); }
};

// T: TStrW (string), unsigned long (DWORD) or int (BOOL). Every read asks the registry again;
// the item keeps nothing but its default.
template <class T, const wchar_t* KEY, const wchar_t* VALUE, DWORD FLAGS>
class CConfigItem
    : public CConfigItemImpl<KEY, VALUE, CConfigItemBase<typename ConfigItemDetail::Traits<T>::Interface>> {
    using Traits = ConfigItemDetail::Traits<T>;
    using Arg = typename Traits::Arg;

public:
    CConfigItem(CConfig* config, Arg defaultValue)
        : CConfigItemImpl<KEY, VALUE, CConfigItemBase<typename Traits::Interface>>(config), m_default(defaultValue)
    {
    }

    DWORD GetFlags() override { return FLAGS; }
    void WriteUser(Arg value) override { Write(HKEY_CURRENT_USER, value); }
    void Write(HKEY root, Arg value) override { Traits::Put(*this->m_config, root, KEY, VALUE, value); }
    T ReadEffective() override { return this->Exists() ? Traits::FromRoots(*this->m_config, KEY, VALUE) : m_default; }
    T Read(HKEY root) override { return this->ExistsAt(root) ? Traits::At(*this->m_config, root, KEY, VALUE) : m_default; }
    // Strings only.
    [[nodiscard]] int GetLength() { return ReadEffective().GetLength(); }
    const T& GetDefault() const { return m_default; }

private:
    T m_default;
};

} // namespace Velmorak
