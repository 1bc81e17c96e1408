// Volume labels of safes.
#include "features/safe/drive/VolumeLabel.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include <atomic>

namespace Velmorak {
namespace Safe {

namespace {

std::atomic<VolumeLabelFunction> g_setVolumeLabel{nullptr};

} // namespace

VolumeLabelFunction SetVolumeLabelFunction(VolumeLabelFunction function)
{
    return g_setVolumeLabel.exchange(function);
}

TStrW MakeVolumeLabel(const TStrW& name, int truncate)
{
    TStrW label;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (!wcschr(L"\\/:*?\"<>|", c)) {
            const wchar_t one[2] = {c, 0};
            label += one;
        }
    }
    return truncate ? label.Left(11) : label;
}

int SetDriveLabel(const wchar_t* letter, const wchar_t* label)
{
    if (!letter || !IsDeviceName(letter) || !IsDevice(letter))
        return RESULT_DEVICE_ERROR;
    const TStrW root = TStrW(letter).Left(2) + L"\\";
    // never NULL for "no label": Wine's SetVolumeLabelW reads the pointer
    VolumeLabelFunction call = g_setVolumeLabel.load();
    if (!call)
        call = SetVolumeLabelW;
    if (call(root, label ? label : L""))
        return RESULT_SUCCESS;
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
        return RESULT_ACCESSDENIED;
    case ERROR_LABEL_TOO_LONG:
        return RESULT_PARAMETER_INVALID;
    default:
        return RESULT_ERROR;
    }
}

} // namespace Safe
} // namespace Velmorak
