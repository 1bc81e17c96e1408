// libjpeg failures as a C++ exception, and their translation to the suite's result codes.
#pragma once

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// Thrown by the JPEG library's error exit (and by the coefficient table for an index it
// refuses) with the library's message code. It never leaves a carrier operation: every step
// that calls the library catches it and returns MapJpegMessageCode of the code.
class CJpegError {
public:
    explicit CJpegError(int messageCode) : m_messageCode(messageCode) {}
    [[nodiscard]] int GetMessageCode() const { return m_messageCode; }

private:
    int m_messageCode;
};

// The result code for a libjpeg message code, by the message numbering of libjpeg 6b: read and
// write failures, premature end, memory and temporary-file failures get their own codes; other
// errors and warnings of the library are an invalid format; the banner and trace messages, and
// codes outside that table, a general error.
[[nodiscard]] int MapJpegMessageCode(int messageCode);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
