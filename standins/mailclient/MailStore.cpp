// The log lines (one call a block, fields tab-separated) and the MIME form of a sent mail.
#include "MailStore.h"
#include <cstdio>
#include <vector>

namespace MailStandIn {

namespace {

std::string Hex(const char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        out += digits[*p >> 4];
        out += digits[*p & 15];
    }
    return out;
}

std::string Text(const char* text) { return text ? text : "(null)"; }

std::string Base64(const std::vector<unsigned char>& bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t line = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned value = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += table[(value >> 18) & 63];
        out += table[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[value & 63] : '=';
        if (++line == 19) {
            out += "\r\n";
            line = 0;
        }
    }
    return out + "\r\n";
}

bool ReadAll(const char* path, std::vector<unsigned char>& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    unsigned char buffer[65536];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr) != FALSE) && read)
        bytes.insert(bytes.end(), buffer, buffer + read);
    CloseHandle(file);
    return ok;
}

bool WriteAll(HANDLE file, const std::string& text)
{
    DWORD written = 0;
    return WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
}

} // namespace

std::string Environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length && length < sizeof(value) ? value : "";
}

void LogMessage(const MapiMessage& message, FLAGS flags)
{
    const std::string log = Environment("VELMORAK_MAPI_LOG");
    if (log.empty())
        return;
    std::string block = "MAPISendMail\nflags\t" + std::to_string(flags) + "\nsubject\t" + Text(message.lpszSubject) +
                        "\nnote\t" + Hex(message.lpszNoteText) + "\nrecipients\t" +
                        std::to_string(message.nRecipCount) + "\n";
    for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i) {
        const MapiRecipDesc& recip = message.lpRecips[i];
        block += "recipient\t" + std::to_string(recip.ulRecipClass) + "\t" + Text(recip.lpszName) + "\t" +
                 Text(recip.lpszAddress) + "\n";
    }
    block += "files\t" + std::to_string(message.nFileCount) + "\n";
    for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i) {
        const MapiFileDesc& file = message.lpFiles[i];
        block += "file\t" + std::to_string(file.nPosition) + "\t" + Text(file.lpszPathName) + "\t" +
                 Text(file.lpszFileName) + "\n";
    }
    HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    (void)WriteAll(file, block);
    CloseHandle(file);
}

ULONG StoreMessage(const MapiMessage& message, const std::string& subject, const std::string& body)
{
    const std::string boundary = "----=_StandInBoundary";
    std::string mail = "From: stand-in@localhost\r\nTo: ";
    for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i)
        mail += std::string(i ? ", " : "") + Text(message.lpRecips[i].lpszAddress);
    mail += "\r\nSubject: " + subject + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" +
            boundary + "\"\r\n\r\n--" + boundary +
            "\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
            Base64(std::vector<unsigned char>(body.begin(), body.end()));
    for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i) {
        const MapiFileDesc& file = message.lpFiles[i];
        std::vector<unsigned char> bytes;
        if (!file.lpszPathName || !ReadAll(file.lpszPathName, bytes))
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        const std::string name = Text(file.lpszFileName);
        mail += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name +
                "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
                "\"\r\n\r\n" + Base64(bytes);
    }
    mail += "--" + boundary + "--\r\n";
    const std::string mailbox = Environment("VELMORAK_MAILBOX");
    if (mailbox.empty())
        return SUCCESS_SUCCESS;
    CreateDirectoryA(mailbox.c_str(), nullptr);
    for (int number = 1; number < 10000; ++number) {
        const std::string path = mailbox + "\\mail" + std::to_string(number) + ".eml";
        HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return MAPI_E_FAILURE;
        }
        const bool ok = WriteAll(out, mail);
        CloseHandle(out);
        return ok ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
    }
    return MAPI_E_FAILURE;
}

} // namespace MailStandIn
