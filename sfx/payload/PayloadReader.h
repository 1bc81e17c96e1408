// The stub's side of the payload section: finding it in the running image through the image's
// own headers, the texts and picture that shape the dialogs, and the payload handed to the
// encrypted-file reader through a temporary file.
#pragma once
#include "sfx/common/SfxDecryptor.h"
#include "sfx/common/SfxProgress.h"
#include "sfx/common/SfxString.h"
#include <cstdint>

namespace Velmorak {
namespace Sfx {

// The section content: its first byte and how many bytes of it the image holds.
struct SfxPayloadView {
    const uint8_t* header = nullptr;
    uint32_t size = 0;
};

// The last section of the loaded image at base when it is named "_kvnq_" and its content begins
// with a header size of 12 or 48 and the kind mark 23; false otherwise.
bool FindPayloadSection(const uint8_t* imageBase, SfxPayloadView& view);
// The section of this program's own image; the header is null when there is none.
SfxPayloadView FindPayloadHeader();

struct SfxLayoutContext {
    int hasRecords = 0;
    CSfxString text;        // record 5000
    CSfxString link;        // record 5001
    CSfxString disclaimer;  // record 0
    const uint8_t* picture = nullptr;   // inside the image, not copied
    uint32_t pictureSize = 0;
};

// 0, or 1 when there is no header or a size or offset in it reaches past the section.
[[nodiscard]] int LoadLayoutContext(const SfxPayloadView& view, SfxLayoutContext& context);
[[nodiscard]] int LoadLayoutContext(SfxLayoutContext& context);

// One decryption of the payload: the temporary ".zub" file and the decryptor that reads it
// into its work folder. Going away wipes the work folder and deletes the temporary file.
class CSfxPayloadDecryption {
public:
    CSfxPayloadDecryption() {}
    ~CSfxPayloadDecryption() { Close(); }
    CSfxPayloadDecryption(const CSfxPayloadDecryption&) = delete;
    CSfxPayloadDecryption& operator=(const CSfxPayloadDecryption&) = delete;

    // The password's bytes as the payload's writer took them (UTF-8). 1 without a header (or
    // with a payload size past the section), 200 when no temporary file can be created, 205
    // when it cannot be written, else the decryptor's code.
    [[nodiscard]] int Decrypt(const SfxPayloadView& view, const uint8_t* password, uint32_t passwordLength,
                SfxProgressSink* progress);
    CSfxDecryptor& Decryptor() { return m_decryptor; }
    const CSfxString& TemporaryFile() const { return m_temporary; }
    void Close();

private:
    CSfxDecryptor m_decryptor;
    CSfxString m_temporary;
};

} // namespace Sfx
} // namespace Velmorak
