// CFileManWizData: what the pages of one file manager wizard run share; CFileManCmd: how a page
// reads the run's command, which the encrypt-or-hide choice may change while the wizard runs.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak::FileManager {

// The commands a wizard run is started with.
enum : uint32_t {
    FMWIZ_NEW_CONTAINER = 259,     // the user chooses encrypt (262) or hide (264)
    FMWIZ_ENCRYPT = 262,           // asking for the encrypted file's name
    FMWIZ_ENCRYPT_TO = 263,        // into the proposed encrypted file
    FMWIZ_HIDE = 264,              // searching for or selecting the carrier
    FMWIZ_HIDE_IN = 265,           // accepted as hide; starts no page of its own
    FMWIZ_DECRYPT = 266,           // asking for the target folder
    FMWIZ_DECRYPT_TO = 267,        // into the proposed folder
    FMWIZ_UNHIDE = 268,
    FMWIZ_UNHIDE_TO = 269,
    FMWIZ_SHRED = 272,             // the shredder's file chain on the source files
    FMWIZ_EXTRACT = 516,           // the open container's content into a folder
};

inline bool IsEncryptCommand(uint32_t c) { return c == FMWIZ_ENCRYPT || c == FMWIZ_ENCRYPT_TO; }
inline bool IsHideCommand(uint32_t c) { return c == FMWIZ_HIDE || c == FMWIZ_HIDE_IN; }
inline bool IsDecryptCommand(uint32_t c) { return c == FMWIZ_DECRYPT || c == FMWIZ_DECRYPT_TO; }
inline bool IsUnhideCommand(uint32_t c) { return c == FMWIZ_UNHIDE || c == FMWIZ_UNHIDE_TO; }
inline bool IsEncryptOrHideCommand(uint32_t c) { return c >= FMWIZ_ENCRYPT && c <= FMWIZ_HIDE_IN; }
inline bool IsDecryptOrUnhideCommand(uint32_t c) { return c >= FMWIZ_DECRYPT && c <= FMWIZ_UNHIDE_TO; }

// Carrier kinds of the search.
enum : uint8_t { FMWIZ_SEARCH_PICTURES = 8, FMWIZ_SEARCH_SOUNDS = 16 };

// One per run, owned by the starter; every string wipes itself.
struct CFileManWizData {
    // The target of encrypt or hide, the source of decrypt or unhide, the open container for
    // extract.
    TStrW path;
    // The text typed on the password page or chosen on the new-password page.
    TStrW password;
    // What goes into the new encrypted file or carrier.
    TArray<TStrW> files;
    // What the shred choice offers to shred.
    TArray<TStrW> shredList;
    uint32_t command = 0;
    // The carrier search: kinds, subfolders, where and what to skip.
    uint8_t searchKinds = FMWIZ_SEARCH_PICTURES | FMWIZ_SEARCH_SOUNDS;
    int32_t searchSubfolders = 1;
    TArray<TStrW> searchRoots;
    TArray<TStrW> searchExclusions;
    // The search-or-select choice was left on search.
    int32_t search = 1;
    // The shred choice was left on shred.
    int32_t shred = 0;
    // What extraction takes out: container paths, used only when selectedOnly is set.
    TArray<TStrW> selection;
    int32_t selectedOnly = 0;
    int32_t extractOptions = 0;
    // Where decrypt, unhide and extract write.
    TStrW targetFolder;
};

// The command as a page sees it: through the record's command once attached, else its own copy.
class CFileManCmd {
public:
    uint32_t Get() const { return m_command ? *m_command : m_copy; }
    // A page that changes the command changes it for the whole run.
    void Set(uint32_t command)
    {
        m_copy = command;
        if (m_command)
            *m_command = command;
    }
    void Point(uint32_t* command) { m_command = command; }
    operator uint32_t() const { return Get(); }

private:
    uint32_t* m_command = nullptr;
    uint32_t m_copy = 0;
};

} // namespace Velmorak::FileManager
