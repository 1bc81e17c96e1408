// The volume label a safe's drive gets at its first open, made from the safe's name.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace Safe {

// The name without \ / : * ? " < > |, cut to 11 characters when truncate is set.
TStrW MakeVolumeLabel(const TStrW& name, int truncate);
// SetVolumeLabelW on the letter's root ("Y:" gives "Y:\"): 0; RESULT_DEVICE_ERROR when the
// letter is no existing drive, RESULT_ACCESSDENIED, RESULT_PARAMETER_INVALID for a label the
// file system finds too long, RESULT_ERROR for any other refusal.
[[nodiscard]] int SetDriveLabel(const wchar_t* letter, const wchar_t* label);

// What SetDriveLabel calls: SetVolumeLabelW, or what a test puts in its place (drives of the
// stand-in engine keep no label). Returns the one set before; null puts SetVolumeLabelW back.
using VolumeLabelFunction = BOOL(WINAPI*)(const wchar_t* root, const wchar_t* label);
VolumeLabelFunction SetVolumeLabelFunction(VolumeLabelFunction function);

} // namespace Safe
} // namespace Velmorak
