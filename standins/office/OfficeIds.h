// The class ids under which the tests register the stand-in automation server as
// "Word.Application" and "Excel.Application", and the event names of the stand-in programs.
#pragma once
#include <windows.h>

namespace OfficeStandin {

// {6A1F0C52-3D2B-4C7E-9A41-5E0B7D21C901} and {6A1F0C52-3D2B-4C7E-9A41-5E0B7D21C902}
const CLSID kWordClsid = {0x6a1f0c52, 0x3d2b, 0x4c7e, {0x9a, 0x41, 0x5e, 0x0b, 0x7d, 0x21, 0xc9, 0x01}};
const CLSID kExcelClsid = {0x6a1f0c52, 0x3d2b, 0x4c7e, {0x9a, 0x41, 0x5e, 0x0b, 0x7d, 0x21, 0xc9, 0x02}};

// A program started with "-running" signals the first once its unsaved marker is written and
// ends when the second is set.
const wchar_t kReadyEvent[] = L"VelmorakOfficeStandinReady";
const wchar_t kStopEvent[] = L"VelmorakOfficeStandinStop";

} // namespace OfficeStandin
