// Registry records of tests: a value set for a test and put back afterwards, and the records by
// which Windows tells a removable volume (its letter's and its volume's mounted-device values and
// Explorer's mount point), seeded for a test drive.
#pragma once
#include "core/registry/Registry.h"
#include "core/testing/TestDrive.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include <shlwapi.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Velmorak {
namespace Testing {

// A registry value set for the test and put back as it was (or removed) afterwards.
class CSeededValue {
public:
    CSeededValue(HKEY root, const wchar_t* path, const TStrW& name, DWORD type, const void* bytes, DWORD size)
        : m_root(root), m_path(ToRegistryKeyPath(path)), m_name(name)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root, m_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        DWORD oldSize = 0;
        m_hadValue = RegQueryValueExW(key, m_name, nullptr, &m_oldType, nullptr, &oldSize) == ERROR_SUCCESS;
        if (m_hadValue) {
            m_old.resize(oldSize);
            RegQueryValueExW(key, m_name, nullptr, &m_oldType, m_old.data(), &oldSize);
        }
        m_set = RegSetValueExW(key, m_name, 0, type, static_cast<const BYTE*>(bytes), size) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~CSeededValue()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(m_root, m_path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        if (m_hadValue)
            RegSetValueExW(key, m_name, 0, m_oldType, m_old.data(), DWORD(m_old.size()));
        else
            RegDeleteValueW(key, m_name);
        RegCloseKey(key);
    }
    CSeededValue(const CSeededValue&) = delete;
    CSeededValue& operator=(const CSeededValue&) = delete;
    bool IsSet() const { return m_set; }

private:
    HKEY m_root;
    TStrW m_path;
    TStrW m_name;
    bool m_hadValue = false;
    bool m_set = false;
    DWORD m_oldType = 0;
    std::vector<BYTE> m_old;
};

// A volume of Explorer's mount points: the letter's record, a "\??\Volume{...}" value with the
// same record, and the "Data" of its MountPoints2 key.
class CSeededMountPoint {
public:
    CSeededMountPoint(const CTestDrive& drive, DWORD word)
    {
        wchar_t id[64];
        swprintf(id, 64, L"{0bad5eed-00%02x-4000-8000-%012lx}", unsigned(drive.Device()[0]) & 0xff,
                 static_cast<unsigned long>(GetCurrentProcessId()));
        m_id = id;
        // binary like a partition's record (signature and offset), no "RemovableMedia" in it
        const BYTE record[12] = {0x5e, 0xed, 0x0b, 0xad, 0, 0x7e, BYTE(drive.Device()[0]), 0, 0, 0, 0, 0};
        m_letter.reset(new CSeededValue(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, L"\\DosDevices\\" + drive.Device(),
                                        REG_BINARY, record, sizeof(record)));
        m_volume.reset(new CSeededValue(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, TStrW(L"\\??\\Volume") + id,
                                        REG_BINARY, record, sizeof(record)));
        BYTE data[24] = {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
        m_data.reset(new CSeededValue(HKEY_CURRENT_USER, TStrW(MOUNT_POINTS_KEY) + id, L"Data", REG_BINARY, data,
                                      sizeof(data)));
    }
    ~CSeededMountPoint()
    {
        m_data.reset();
        SHDeleteKeyW(HKEY_CURRENT_USER, ToRegistryKeyPath(TStrW(MOUNT_POINTS_KEY) + m_id.c_str()));
    }
    bool IsSet() const { return m_letter->IsSet() && m_volume->IsSet() && m_data->IsSet(); }

private:
    std::wstring m_id;
    std::unique_ptr<CSeededValue> m_letter, m_volume, m_data;
};

} // namespace Testing
} // namespace Velmorak
