// The stub's command path.
#include "sfx/stub/StubCommands.h"
#include "sfx/stub/DecryptCommandLine.h"
#include "sfx/payload/PayloadReader.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <windows.h>
#include <cstdarg>
#include <cstdio>

namespace Velmorak {
namespace Sfx {

namespace {

const char kCaption[] = "Velmorak Self Extractor";
// The longest password file read: a first line longer than this is no password.
const DWORD kPasswordFileLimit = 64 * 1024;

// A diagnostic of the command path: shown only when -debug was given.
void Tell(int debug, const char* format, ...)
{
    if (!debug)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    _vsnprintf(text, sizeof(text) - 1, format, arguments);
    va_end(arguments);
    text[sizeof(text) - 1] = 0;
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
}

int RunDecrypt(const DecryptCommandLine& line)
{
    const int debug = line.debug;
    CSfxString password = line.pwd;
    if (!line.pwdfile.IsEmpty()) {
        const int read = ReadPasswordFile(line.pwdfile, password);
        if (read != RESULT_SUCCESS) {
            Tell(debug, "Password file \"%s\" cannot be read.", line.pwdfile.c_str());
            return read;
        }
    }
    CSfxPayloadDecryption decryption;
    const int decrypted =
        decryption.Decrypt(FindPayloadHeader(), reinterpret_cast<const uint8_t*>(password.c_str()),
                           uint32_t(password.GetLength()), nullptr);
    if (decrypted != RESULT_SUCCESS) {
        Tell(debug, "Decryption failed. Error %i", decrypted);
        return decrypted;
    }
    if (line.targetdir.IsEmpty() && line.messagefile.IsEmpty()) {
        Tell(debug, "No data file be decrypted!");
        return RESULT_SUCCESS;
    }
    if (!line.targetdir.IsEmpty()) {
        const CSfxString target = AddTrailingSlash(line.targetdir);
        if (!IsFolderPath(target)) {
            Tell(debug, "Invalid directory path \"%s\".", target.c_str());
            return RESULT_PARAMETER_INVALID;
        }
        Tell(debug, "Decrypting files to \"%s\".", target.c_str());
        if (!line.replace && DirectoryExists(target)) {
            Tell(debug, "Directory \"%s\" already exists.", target.c_str());
            return RESULT_DIRECTORY_EXISTS;
        }
        const int copied = CopyFolder(decryption.Decryptor().GetWorkFolder(), target, 1, nullptr);
        if (copied != RESULT_SUCCESS) {
            Tell(debug, "DirectoryCopy returned %i.", copied);
            return copied;
        }
        Tell(debug, "Decrypting files successful.");
    }
    if (!line.messagefile.IsEmpty()) {
        if (!IsFilePath(line.messagefile)) {
            Tell(debug, "Invalid message file path \"%s\".", line.messagefile.c_str());
            return RESULT_PARAMETER_INVALID;
        }
        const CSfxString text = decryption.Decryptor().GetMessageText();
        if (!text.IsEmpty()) {
            Tell(debug, "Decrypting message to file \"%s\".", line.messagefile.c_str());
            if (!line.replace && FileExists(line.messagefile)) {
                Tell(debug, "File \"%s\" already exists.", line.messagefile.c_str());
                // the code the stub has always given for this case
                return RESULT_NOT_INSTALLED;
            }
            const int saved = SaveTextFile(line.messagefile, text);
            if (saved != RESULT_SUCCESS) {
                Tell(debug, "Saving message to text file failed. Error %i.", saved);
                return saved;
            }
        }
    }
    Tell(debug, "Decryption successful.");
    return RESULT_SUCCESS;
}

} // namespace

int ReadPasswordFile(const char* path, CSfxString& password)
{
    password.Empty();
    CSfxHandle file(CreateFileA(ToWindowsPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return RESULT_FILE_NOTFOUND;
    CSfxString bytes;
    char* buffer = bytes.GetBuffer(int(kPasswordFileLimit));
    DWORD got = 0;
    const BOOL read = buffer && ReadFile(file.Get(), buffer, kPasswordFileLimit, &got, nullptr);
    file.Close();
    if (!read)
        return RESULT_FILE_NOTFOUND;
    buffer[got] = 0;
    bytes.ReleaseBuffer();
    int start = 0;
    if (bytes.GetLength() >= 3 && bytes.Left(3).Equals("\xEF\xBB\xBF"))
        start = 3;
    int end = start;
    while (end < bytes.GetLength() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const CSfxString line = bytes.Mid(start, end - start);
    bool ascii = true;
    for (int i = 0; i < line.GetLength(); ++i)
        ascii = ascii && static_cast<unsigned char>(line[i]) < 0x80;
    if (ascii || IsUtf8(line)) {
        password = line;
        return RESULT_SUCCESS;
    }
    CSfxWide wide;
    if (!wide.FromAnsi(line))
        return RESULT_FILE_NOTFOUND;
    password = WideToUtf8(wide.Get());
    return RESULT_SUCCESS;
}

int RunCommandPath(int count, const char* const* arguments, const char* const* utf8Arguments)
{
    printf("Velmorak Self Extractor - Copyright (c) Velmorak. All rights reserved.\n\n");
    DecryptCommandLine line;
    line.SetUtf8Arguments(utf8Arguments);
    const int parsed = line.Parse(count, arguments);
    Tell(line.debug, "Debug output is activated");
    if (parsed != RESULT_SUCCESS) {
        Tell(line.debug, "Error parsing command line %i", parsed);
        return parsed;
    }
    if (line.command.IsEmpty()) {
        Tell(line.debug, "No command issued.");
        return RESULT_SUCCESS;
    }
    if (line.command.Equals("decrypt"))
        return RunDecrypt(line);
    Tell(line.debug, "Unknown Command \"%s\".", line.command.c_str());
    return RESULT_PARAMETER_UNKNOWN;
}

} // namespace Sfx
} // namespace Velmorak
