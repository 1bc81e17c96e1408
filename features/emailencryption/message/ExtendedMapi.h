// CExtendedMapi: the Extended MAPI work on a message the mail client has open: its body, its
// attachments saved to files, removed and added, through seven utility calls of mapi32.
#pragma once
#include "core/containers/Array.h"
#include "core/system/Library.h"
#include "core/text/Str.h"
#include <windows.h>
#include <mapidefs.h>
#include <string>

namespace Velmorak::EmailEncryption {

class CExtendedMapi {
public:
    // Loads the system folder's "mapi32.dll" (never one the search order finds elsewhere): 0,
    // its load result, or RESULT_NOT_SUPPORTED when one of the calls is missing.
    [[nodiscard]] int Load();

    // PR_BODY as Unicode, else as 8-bit text, each as a property and, where the store hands it
    // no property (a large body), through its stream. Empty when the message has no body;
    // RESULT_FILE_READ_ERROR when it has one that cannot be read.
    [[nodiscard]] int GetMessageBody(IMessage* message, TStrW& body) const;

    // Calls back for every attachment, whatever its method, with the message, the opened
    // attachment and its number; the first failure of the callback or of the attachment table
    // is the result.
    using AttachmentCallback = int (*)(void* context, IMessage* message, IAttach* attachment, ULONG number);
    [[nodiscard]] int ForEachAttachment(IMessage* message, AttachmentCallback callback, void* context) const;
    // PR_ATTACH_METHOD; -1 when it is missing.
    [[nodiscard]] int GetAttachMethod(IAttach* attachment) const;
    // PR_ATTACH_LONG_FILENAME, else PR_ATTACH_FILENAME (each Unicode before 8-bit), as the
    // mail gives it: outside input, not yet a name to write under. Empty when there is none.
    TStrW GetAttachmentFileName(IAttach* attachment) const;
    // PR_DISPLAY_NAME (an embedded message's name where it has no file name); empty when none.
    TStrW GetDisplayName(IAttach* attachment) const;
    // PR_ATTACH_DATA_BIN's bytes; RESULT_FILE_READ_ERROR when there are none to read.
    [[nodiscard]] int ReadAttachmentData(IAttach* attachment, std::string& data) const;
    // An embedded message written to the new file as a mail of its own (.eml: its subject, its
    // text and its files); RESULT_NOT_SUPPORTED when it holds anything else, or its read or
    // write error.
    [[nodiscard]] int SaveEmbeddedMessage(IAttach* attachment, const wchar_t* path) const;
    // An OLE object's data stream written to the new file; RESULT_NOT_SUPPORTED for an object
    // held only as storage.
    [[nodiscard]] int SaveObjectData(IAttach* attachment, const wchar_t* path) const;
    // PR_ATTACH_LONG_PATHNAME, else PR_ATTACH_PATHNAME (each Unicode before 8-bit): the file an
    // attachment by reference names. Empty when there is none.
    TStrW GetAttachmentPathName(IAttach* attachment) const;
    // Writes PR_ATTACH_DATA_BIN to the file, which must not exist yet (a missing parent folder
    // is made). RESULT_PARAMETER_INVALID for no attachment or a path that is no file path, the
    // folder's creation result, RESULT_ERROR when a MAPI call fails (no partial file is left).
    [[nodiscard]] int SaveAttachmentToFile(IAttach* attachment, const wchar_t* path) const;
    // Saves every attachment into the folder ('/' form, made when missing) under its own name
    // reduced to a plain file name ("attachment" when nothing of it is left), the next free
    // copy name ("name (2).ext") when another took it: one by value as its data, one by
    // reference as the file it names. The numbers of the saved attachments are appended to
    // saved. An attachment that cannot be packed (an embedded message, an OLE object, a
    // referenced file that cannot be read) stops the walk: RESULT_NOT_SUPPORTED, or the
    // copy's error, with the attachment's name in refused.
    [[nodiscard]] int SaveAttachmentsToFolder(IMessage* message, const wchar_t* folder, TArray<ULONG>& saved,
                                              TStrW& refused) const;

    // Deletes the attachments of the numbers; the first failure (RESULT_ERROR) stops.
    [[nodiscard]] int RemoveAttachments(IMessage* message, const TArray<ULONG>& numbers) const;
    // A new attachment by value holding the file, named the display name (the short name its
    // title's first eight characters and its extension); its number in added.
    // RESULT_PARAMETER_INVALID, RESULT_FILE_NOTFOUND, RESULT_ERROR when a MAPI call fails.
    [[nodiscard]] int AddFileAttachment(IMessage* message, const wchar_t* path, const wchar_t* displayName,
                                        ULONG* added) const;
    // Removes the formatted (RTF) body, empties the HTML body and writes the text as the 8-bit
    // plain body. RESULT_ERROR when the store refuses one of them: then what had changed is put
    // back as it was.
    [[nodiscard]] int SetMessageBody(IMessage* message, const wchar_t* text) const;

private:
    // A property's bytes (a text's without its terminator), as a property or else through its
    // stream; RESULT_ITEM_NOTFOUND when the object has none, RESULT_FILE_READ_ERROR when it
    // has one that cannot be read.
    [[nodiscard]] int ReadProperty(IMAPIProp* object, ULONG tag, std::string& bytes) const;
    [[nodiscard]] int SetText8(IMessage* message, ULONG tag, const char* text) const;
    // the 8-bit path that mapi32's file stream opens; false when there is none
    static bool StreamPath(const wchar_t* path, TStrA& narrow);

    CLibrary m_library;
    LPALLOCATEBUFFER m_allocate = nullptr;                                             // 13
    LPFREEBUFFER m_free = nullptr;                                                     // 17
    HRESULT(WINAPI* m_queryAllRows)(LPMAPITABLE, LPSPropTagArray, LPSRestriction, LPSSortOrderSet, LONG,
                                    LPSRowSet*) = nullptr;                             // 75
    HRESULT(WINAPI* m_getOneProp)(LPMAPIPROP, ULONG, LPSPropValue*) = nullptr;         // 135
    HRESULT(WINAPI* m_setOneProp)(LPMAPIPROP, LPSPropValue) = nullptr;                 // 136
    void(WINAPI* m_freeRows)(LPSRowSet) = nullptr;                                     // 140
    HRESULT(WINAPI* m_openStreamOnFile)(LPALLOCATEBUFFER, LPFREEBUFFER, ULONG, LPSTR, LPSTR,
                                        LPSTREAM*) = nullptr;                          // 147
};

// Saves one attachment into the folder (SaveAttachmentsToFolder); given is the name the mail
// shows for it.
[[nodiscard]] int SaveAttachmentOf(const CExtendedMapi& mapi, IAttach* attachment, const TStrW& folder, TStrW& given);

// The attachment's file name as a plain name to write under: the part after its last '\', '/'
// or ':', characters Windows refuses replaced by '_', final dots and blanks dropped, a device
// name prefixed with '_'; "attachment" when nothing is left.
TStrW MakePlainAttachmentName(const wchar_t* name);

} // namespace Velmorak::EmailEncryption
