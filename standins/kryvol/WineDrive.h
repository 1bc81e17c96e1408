// Drive letters for Unix folders through Wine's mount manager, and the broadcasts that tell
// programs about them.
#pragma once
#include <string>

namespace Velmorak {
namespace Kryvol {

// The Unix path of a DOS path (Wine's own conversion); empty when there is none.
std::string UnixPathOf(const std::wstring& dosPath);
// The DOS path of a Unix path (Wine's own conversion); empty when there is none.
std::wstring DosPathOfUnix(const std::string& unixPath);
// Gives the letter (upper case) the Unix folder as a fixed drive: 0, or KRYVOL_ERROR.
[[nodiscard]] int DefineUnixDrive(wchar_t letter, const std::string& unixFolder);
// Takes the letter away again: 0, or KRYVOL_ERROR.
[[nodiscard]] int RemoveUnixDrive(wchar_t letter);
// WM_DEVICECHANGE arrival or removal of the letter's volume to every top-level window.
void BroadcastDriveChange(wchar_t letter, bool arrival);
bool IsLetterInUse(wchar_t letter);

} // namespace Kryvol
} // namespace Velmorak
