// The stub's reader: known answers of its ciphers and keys, files written by the suite's writer
// decrypted into the work folder, crafted files and their codes, entry names that would leave
// the work folder, the progress stage, the folder wipe, and a long run of mutated files.
#include "sfx/common/SfxDecryptor.h"
#include "sfx/common/SfxWipe.h"
#include "sfx/testing/SfxCraftedFiles.h"
#include "sfx/testing/SfxSuiteWriter.h"
#include "sfx/testing/SfxTesting.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/primitives/Sha1.h"
#include "crypto/testing/TestPassword.h"
#include "core/testing/TestLinks.h"
#include "core/files/FileObject.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += std::string{kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
    return text;
}

std::string Bytes(const char* hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += char(strtoul(std::string(hex + i, 2).c_str(), nullptr, 16));
    return bytes;
}

// Decrypts the bytes as the stub's core does: a temporary ".zub" file, a fresh work folder in
// the scratch folder, then Close. Answers ReadFile's code; the work folder's files by relative
// path go to found.
struct Outcome {
    int read = -1;
    int closed = -1;
    std::set<std::string> found;
    std::string message;
};

int CollectEntry(const char* root, const char* relative, const char* name, int, void*, CSfxStringArray* list, void*)
{
    return list->Add(CSfxString(relative) + name) < 0 ? RESULT_MEMORY_LOW : RESULT_SUCCESS;
}

Outcome Decrypt(const CSfxScratch& scratch, const std::string& file, const std::string& password = "right",
            SfxProgressSink* progress = nullptr)
{
    Outcome run;
    const std::string path = scratch / "payload.zub";
    EXPECT_TRUE(PutBytes(path, file));
    CSfxDecryptor decryptor;
    EXPECT_EQ(decryptor.Open((scratch / "work/").c_str()), RESULT_SUCCESS);
    run.read = decryptor.ReadFile(path.c_str(), U8(password), uint32_t(password.size()), progress);
    run.message = decryptor.GetMessageText().c_str();
    CSfxStringArray entries;
    (void)EnumerateFilesRecursive(decryptor.GetWorkFolder(), "", &CollectEntry, nullptr, &entries, SFX_WALK_SYSTEM, nullptr);
    for (int i = 0; i < entries.GetCount(); ++i)
        run.found.insert(entries.GetAt(i).c_str());
    run.closed = decryptor.Close(nullptr);
    EXPECT_FALSE(DirectoryExists((scratch / "work/").c_str())) << "the work folder goes at Close";
    return run;
}

// Everything in the scratch folder but the temporary file: nothing may be written outside the
// work folder.
std::set<std::string> Outside(const CSfxScratch& scratch)
{
    CSfxStringArray entries;
    (void)EnumerateFilesRecursive(scratch.Path(), "", &CollectEntry, nullptr, &entries, SFX_WALK_SYSTEM, nullptr);
    std::set<std::string> found;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (!entries.GetAt(i).Equals("payload.zub"))
            found.insert(entries.GetAt(i).c_str());
    return found;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct FileState {
    std::string bytes;
    DWORD attributes;
    FILETIME written;
};

std::map<std::string, FileState> Tree(const std::string& folder)
{
    CSfxStringArray entries;
    (void)EnumerateFilesRecursive(folder.c_str(), "", &CollectEntry, nullptr, &entries, SFX_WALK_SYSTEM, nullptr);
    std::map<std::string, FileState> tree;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const std::string relative = entries.GetAt(i).c_str();
        const std::string path = folder + relative;
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExA(ToWindowsPath(StripTrailingSlash(path.c_str())), GetFileExInfoStandard, &data);
        const bool isFolder = !relative.empty() && relative.back() == '/';
        tree[relative] = {isFolder ? "" : GetBytes(path), data.dwFileAttributes & FILE_ATTRIBUTE_READONLY,
                          isFolder ? FILETIME() : data.ftLastWriteTime};
    }
    return tree;
}

} // namespace

TEST(SfxReader, KnownAnswers)
{
    uint8_t digest[20];
    Encryption::CSha1::Digest("abc", 3, digest);
    EXPECT_EQ(Hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(PasswordCheck(U8(std::string("abc")), 3), 0x99A9);

    // the bare ciphers through the stub's CBC with a zero vector (one block: ECB)
    CSfxCipher aes;
    const std::string aesKey = Bytes("000102030405060708090a0b0c0d0e0f");
    const std::string zero(16, '\0');
    ASSERT_EQ(aes.Init(SFX_CIPHER_AES, U8(aesKey), 16, U8(zero), 16), RESULT_SUCCESS);
    std::string block = Bytes("69c4e0d86a7b0430d8cdb78070b4c55a");
    ASSERT_EQ(aes.Decrypt(reinterpret_cast<uint8_t*>(&block[0]), 16), RESULT_SUCCESS);
    EXPECT_EQ(Hex(U8(block), 16), "00112233445566778899aabbccddeeff");
    CSfxCipher blowfish;
    ASSERT_EQ(blowfish.Init(SFX_CIPHER_BLOWFISH, U8(zero), 8, U8(zero), 8), RESULT_SUCCESS);
    block = Bytes("4ef997456198dd78");
    ASSERT_EQ(blowfish.Decrypt(reinterpret_cast<uint8_t*>(&block[0]), 8), RESULT_SUCCESS);
    EXPECT_EQ(Hex(U8(block), 8), "0000000000000000");
    EXPECT_EQ(blowfish.Decrypt(reinterpret_cast<uint8_t*>(&block[0]), 7), RESULT_ENCRYPTION_BLOCKSIZE);
    CSfxCipher unkeyed;
    EXPECT_EQ(unkeyed.Decrypt(reinterpret_cast<uint8_t*>(&block[0]), 8), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(unkeyed.Init(SFX_CIPHER_AES, U8(aesKey), 16, U8(zero), 8), RESULT_ENCRYPTION_INITVECTOR);

    // the keys: SHA-1 of the password and the suffix; AES's through its hexadecimal text
    uint8_t key[16];
    DeriveBlowfishKey(U8(std::string("secret")), 6, key);
    EXPECT_EQ(Hex(key, 16), "9f3c1573de72879e1b139f2b07d13c48");
    DeriveAesKey(U8(std::string("secret")), 6, key);
    EXPECT_EQ(Hex(key, 16), "cd419f6c8a2128eab9c83afae1cf7f01");
    DeriveAesKey(nullptr, 0, key);
    EXPECT_EQ(Hex(key, 16), "9491dbfce72b52cb0bc715d690955bfe") << "the empty password: the suffix alone";
}

TEST(SfxReader, FilesOfTheSuitesWriter)
{
    CSfxScratch scratch;
    const std::string source = scratch / "source/";
    ASSERT_EQ(CreateFolder((source + "docs/old/").c_str()), RESULT_SUCCESS);
    ASSERT_EQ(CreateFolder((source + "nothing/").c_str()), RESULT_SUCCESS);
    std::string noise(300000, '\0');
    uint32_t seed = 7;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(PutBytes(source + "noise.bin", noise));
    ASSERT_TRUE(PutBytes(source + "empty.dat", ""));
    ASSERT_TRUE(PutBytes(source + "docs/letter.txt", std::string(20000, 'L')));
    ASSERT_TRUE(PutBytes(source + "docs/old/caf\xE9.txt", "accented"));   // written with an ANSI name
    ASSERT_TRUE(PutBytes(source + "docs/readonly.txt", "keep me"));
    HANDLE dated = CreateFileA(ToWindowsPath((source + "docs/letter.txt").c_str()), GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    FILETIME when = {0x2D4C8000u, 0x01C0F0E1u};   // in 2001
    ASSERT_TRUE(SetFileTime(dated, nullptr, nullptr, &when));
    CloseHandle(dated);
    ASSERT_TRUE(SetFileAttributesA(ToWindowsPath((source + "docs/readonly.txt").c_str()), FILE_ATTRIBUTE_READONLY));
    const std::map<std::string, FileState> expected = Tree(source);
    ASSERT_EQ(expected.size(), 8u);

    const wchar_t* message = L"Gr\u00fc\u00dfe \u2014 the files";
    for (uint8_t cipher : {SFX_CIPHER_AES, SFX_CIPHER_BLOWFISH}) {
        for (uint8_t compression : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "cipher " << int(cipher) << ", compression " << int(compression));
            const std::string target = scratch / "sent.zub";
            WriteWithSuite(source, target, L"pass w\u00f6rd", cipher, compression, message);
            CSfxDecryptor decryptor;
            ASSERT_EQ(decryptor.Open(""), RESULT_SUCCESS);
            const CSfxString work = decryptor.GetWorkFolder();
            EXPECT_EQ(work.Find("QALT_", 0), GetTempDir().GetLength());
            EXPECT_TRUE(work.EndsWith('/'));
            const std::string password = "pass w\xC3\xB6rd";   // the dialog's UTF-8
            EXPECT_EQ(decryptor.ReadFile(target.c_str(), U8("wrong"), 5, nullptr), RESULT_ENCRYPTION_PASSWORD);
            ASSERT_EQ(decryptor.ReadFile(target.c_str(), U8(password), uint32_t(password.size()), nullptr), RESULT_SUCCESS);
            EXPECT_EQ(std::string(decryptor.GetMessageText().c_str()), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 the files");
            const std::map<std::string, FileState> found = Tree(work.c_str());
            ASSERT_EQ(found.size(), expected.size());
            for (const auto& item : expected) {
                SCOPED_TRACE(item.first);
                ASSERT_EQ(found.count(item.first), 1u);
                const FileState& got = found.at(item.first);
                EXPECT_TRUE(got.bytes == item.second.bytes);
                EXPECT_EQ(got.attributes, item.second.attributes);
                EXPECT_EQ(got.written.dwLowDateTime, item.second.written.dwLowDateTime);
                EXPECT_EQ(got.written.dwHighDateTime, item.second.written.dwHighDateTime);
            }
            EXPECT_EQ(decryptor.Close(nullptr), RESULT_SUCCESS);
            EXPECT_FALSE(DirectoryExists(work));
            EXPECT_TRUE(decryptor.GetWorkFolder().IsEmpty());
        }
    }
    SetFileAttributesA(ToWindowsPath((source + "docs/readonly.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST(SfxReader, CraftedFilesAndTheirCodes)
{
    CSfxScratch scratch;
    const std::string content = List(0, {Text(100, "hello"), Entry(1, "dir/", ""), Entry(0, "dir/", "a.txt", "abc")});
    Sealing blowfish;
    blowfish.cipher = SFX_CIPHER_BLOWFISH;
    blowfish.vector = std::string(8, '\x11');
    Sealing sixteenForBlowfish = blowfish;
    Sealing zeroVector = blowfish;
    zeroVector.vector = std::string(8, '\0');
    Sealing longChunk;
    longChunk.firstLength = 16 * 65536 + 1;
    Sealing empty;
    empty.password = "";
    const std::string oversizedBlock = char(0) + Count(65536) + std::string(65536, 'x');
    const std::string good = Sealed(content);
    const size_t headerSize = Header(SFX_CIPHER_AES, 0, std::string(16, '\x5A')).size();

    const struct {
        const char* name;
        std::string file;
        std::string password;
        int result;
    } rows[] = {
        {"a file of 0 bytes", "", "right", RESULT_FILE_UNEXPECTEDEOF},
        {"the plain format mark", std::string(kSfxFormatMark) + "\x1A rest", "right", RESULT_FORMAT_LEGACY},
        {"cipher 3", Header(3, 0, std::string(16, '\x5A')) + Seal(Blocks(content, false), Sealing()), "right",
         RESULT_FORMAT_UNKNOWN},
        {"compression 5", Header(SFX_CIPHER_AES, 5, std::string(16, '\x5A')) + Seal(Blocks(content, false), Sealing()),
         "right", RESULT_COMPRESSION_UNKNOWN},
        {"a wrong mark", List(0, {Text(10, "Velmorak Encrypted Filf")}) + good.substr(headerSize), "right",
         RESULT_FORMAT_UNKNOWN},
        {"a 16-byte vector with Blowfish",
         Header(SFX_CIPHER_BLOWFISH, 0, std::string(16, '\x11')) + Seal(Blocks(content, false), blowfish), "right",
         RESULT_ENCRYPTION_INITVECTOR},
        {"a 4-byte vector: zeros", Header(SFX_CIPHER_BLOWFISH, 0, "\x11\x11\x11\x11") + Seal(Blocks(content, false), zeroVector),
         "right", RESULT_SUCCESS},
        {"a length above the largest chunk", Header(SFX_CIPHER_AES, 0, std::string(16, '\x5A')) +
                                                 Seal(Blocks(content, false), longChunk),
         "right", RESULT_ENCRYPTION_ERROR},
        {"a compression block of 65,536 bytes",
         Header(SFX_CIPHER_AES, 0, std::string(16, '\x5A')) + Seal(oversizedBlock, Sealing()), "right",
         RESULT_COMPRESSION_ERROR},
        {"a wrong password, no chunk to read", good.substr(0, headerSize + 2), "wrong", RESULT_ENCRYPTION_PASSWORD},
        {"the empty password", Sealed(content, empty), "", RESULT_SUCCESS},
        {"a file before its folder's entry", Sealed(List(0, {Entry(0, "later/", "a.txt", "abc")})), "right",
         RESULT_FILE_OPEN_ERROR},
        {"a top record that is no list", Sealed(Entry(1, "x/", "")), "right", RESULT_FORMAT_UNKNOWN},
        {"a header that is no list", Text(10, kSfxFormatMark) + good.substr(headerSize), "right", RESULT_FORMAT_UNKNOWN},
        {"deflated blocks", Sealed(content, Sealing(), 1), "right", RESULT_SUCCESS},
        {"deflated blocks, compression 2", Sealed(content, Sealing(), 2), "right", RESULT_SUCCESS},
        {"a truncated chunk", good.substr(0, good.size() - 16), "right", RESULT_FILE_UNEXPECTEDEOF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = Decrypt(scratch, row.file, row.password);
        EXPECT_EQ(run.read, row.result);
        EXPECT_EQ(run.closed, RESULT_SUCCESS);
        if (row.result == RESULT_SUCCESS) {
            EXPECT_EQ(run.found, (std::set<std::string>{"dir/", "dir/a.txt"}));
            EXPECT_EQ(run.message, "hello");
        }
        EXPECT_TRUE(Outside(scratch).empty());
    }
}

// Names and folders of entries stay inside the work folder, in the form Windows receives them:
// the reader refuses the entry and writes nothing for it.
TEST(SfxReader, EntryNamesThatLeaveTheWorkFolderAreRefused)
{
    CSfxScratch scratch;
    ASSERT_EQ(CreateFolder((scratch / "work-sibling/").c_str()), RESULT_SUCCESS);
    const struct {
        const char* folder;
        const char* name;
        uint8_t kind;
    } rows[] = {
        {"", "..", 1}, {"../", "", 1}, {"../", "escaped.txt", 0}, {"sub/../../", "escaped.txt", 0},
        {"", "../work-sibling/escaped.txt", 0}, {"", "..\\escaped.txt", 0}, {"/", "escaped.txt", 0},
        {"", "C:/escaped.txt", 0}, {"C:/", "escaped.txt", 0}, {"", "C:escaped.txt", 0}, {"", "a:b", 0},
        {"", "CON", 0}, {"", "nul.txt", 0}, {"", "Com1.log", 0}, {"", "LPT9", 0}, {"", "aux .txt", 0},
        {"", "prn.", 0}, {"", "name.", 0}, {"", "name ", 0}, {"PRN/", "", 1}, {"", "conout$", 0},
        {"", "\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\x8F" "escaped.txt", 0},   // full-width dots and solidus
        {"", "..\xE2\x88\x95" "escaped.txt", 0},                           // division slash
        {"", "\xEF\xBC\xA3\xEF\xBC\xAF\xEF\xBC\xAE", 0},                     // full-width CON
        {"sub//", "x.txt", 0}, {"sub", "x.txt", 0}, {"", "", 0}, {"", "tab\there", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "folder \"" << row.folder << "\", name \"" << row.name << "\"");
        const std::string content = List(0, {Entry(1, "sub/", ""), Entry(row.kind, row.folder, row.name, "payload")});
        const Outcome run = Decrypt(scratch, Sealed(content));
        EXPECT_EQ(run.read, RESULT_FILESYS_PATH_INVALID);
        EXPECT_EQ(run.found, (std::set<std::string>{"sub/"})) << "nothing written for the refused entry";
        EXPECT_EQ(Outside(scratch), (std::set<std::string>{"work-sibling/"}));
    }
    // names near those are plain
    for (const char* name : {"CONSOLE.txt", "readme.con", "COM10", "caf\xC3\xA9.txt", "..x", "x..y"}) {
        SCOPED_TRACE(name);
        const Outcome run = Decrypt(scratch, Sealed(List(0, {Entry(0, "", name, "payload")})));
        EXPECT_EQ(run.read, RESULT_SUCCESS);
        EXPECT_EQ(run.found.size(), 1u);
    }
}

// A header total below 100 with more than 10,000 content bytes: the divided total is 0.
TEST(SfxReader, ProgressStaysWithinItsRange)
{
    CSfxScratch scratch;
    const std::string content = List(0, {Entry(0, "", "big.bin", std::string(30000, 'b'))});
    const std::string file = Header(SFX_CIPHER_AES, 0, std::string(16, '\x5A'), 50) + Seal(Blocks(content, false), Sealing());
    struct Positions {
        long lowest = 0, highest = 0;
        int count = 0;
    } seen;
    SfxProgressSink sink{[](int code, long value, void* context, void*) {
                             Positions& p = *static_cast<Positions*>(context);
                             if (code == SFX_PROGRESS_POSITION) {
                                 p.lowest = std::min(p.lowest, value);
                                 p.highest = std::max(p.highest, value);
                                 ++p.count;
                             }
                             return 0;
                         },
                         &seen, nullptr};
    const Outcome run = Decrypt(scratch, file, "right", &sink);
    EXPECT_EQ(run.read, RESULT_SUCCESS);
    EXPECT_GT(seen.count, 2);
    EXPECT_GE(seen.lowest, 0);
    EXPECT_LE(seen.highest, 100);
    const struct {
        uint32_t done, total;
        long position;
    } rows[] = {{0, 0, 0}, {50, 0, 50}, {150, 0, 100}, {20000, 50, 100}, {5000, 10000, 50}, {30000, 60000, 50}};
    for (const auto& row : rows)
        EXPECT_EQ(CSfxProgressStream::Position(row.done, row.total), row.position) << row.done << "/" << row.total;
}

// A sink that answers 40 to a position (the progress window after its close box) stops the read
// there with 40; what was unpacked goes with the work folder.
TEST(SfxReader, SinkAnswering40CancelsTheRead)
{
    CSfxScratch scratch;
    const std::string content = List(0, {Entry(0, "", "first.bin", std::string(30000, 'f')),
                                         Entry(0, "", "second.bin", std::string(30000, 's'))});
    const std::string file = Header(SFX_CIPHER_AES, 0, std::string(16, '\x5A'), 60000) + Seal(Blocks(content, false), Sealing());
    int positions = 0;
    SfxProgressSink sink{[](int code, long, void* context, void*) {
                             return code == SFX_PROGRESS_POSITION && ++*static_cast<int*>(context) == 2 ? 40 : 0;
                         },
                         &positions, nullptr};
    const Outcome run = Decrypt(scratch, file, "right", &sink);
    EXPECT_EQ(run.read, RESULT_USER_CANCELED);
    EXPECT_EQ(positions, 2) << "no read after the answer";
    EXPECT_EQ(run.found.count("second.bin"), 0u);
    EXPECT_EQ(run.closed, RESULT_SUCCESS);
}

// The wipe removes links as links: what they point to outside the folder stays as it was.
TEST(SfxReader, WipeLeavesLinkedDataAlone)
{
    CSfxScratch scratch;
    ASSERT_EQ(CreateFolder((scratch / "outside/").c_str()), RESULT_SUCCESS);
    ASSERT_TRUE(PutBytes(scratch / "outside/kept.txt", "outside data"));
    ASSERT_EQ(CreateFolder((scratch / "work/deep/").c_str()), RESULT_SUCCESS);
    ASSERT_TRUE(PutBytes(scratch / "work/deep/inside.txt", "inside data"));
    SetFileAttributesA(ToWindowsPath((scratch / "work/deep/inside.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    const bool hardLink = CreateHardLinkA(ToWindowsPath((scratch / "work/second-name.txt").c_str()),
                                          ToWindowsPath((scratch / "outside/kept.txt").c_str()), nullptr) != FALSE;
    const bool junction = MakeTestJunction(Wide(ToWindowsPath((scratch / "work/link").c_str()).c_str()).c_str(),
                                           Wide(ToWindowsPath((scratch / "outside").c_str()).c_str()).c_str());
    EXPECT_EQ(SecureDeleteFolder((scratch / "work/").c_str(), 0, nullptr, 0), RESULT_SUCCESS);
    EXPECT_FALSE(DirectoryExists((scratch / "work/").c_str()));
    EXPECT_EQ(GetBytes(scratch / "outside/kept.txt"), "outside data") << "hard link " << hardLink << ", junction " << junction;
    EXPECT_EQ(Outside(scratch), (std::set<std::string>{"outside/", "outside/kept.txt"}));
    EXPECT_EQ(SecureDeleteFolder((scratch / "work/").c_str(), 0, nullptr, 0), RESULT_DIRECTORY_NOTFOUND);
}

namespace {

// Deterministic, so a failing case can be run again.
struct Mutator {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

    void Mutate(std::string& bytes)
    {
        const uint32_t edits = 1 + Below(4);
        for (uint32_t e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = Below(uint32_t(bytes.size()));
            switch (Below(7)) {
            case 0: bytes[at] = char(bytes[at] ^ (1 << Below(8))); break;
            case 1: bytes[at] = char(Next()); break;
            case 2: bytes[at] = "\x00\xFF\x7F\x80\x02\x01\x2E\x2F\x3A\x5C"[Below(10)]; break;
            case 3: bytes.insert(bytes.begin() + long(at), char(Next())); break;
            case 4: bytes.erase(bytes.begin() + long(at)); break;
            case 5: {   // a length or count: four bytes at once
                const uint32_t value = Below(2) ? Next() : "\x00\x01\xFF"[Below(3)] * 0x01010101u;
                for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                    bytes[at + i] = char(value >> (8 * i));
                break;
            }
            default: bytes.resize(at); break;
            }
        }
    }
};

size_t CasesFromEnvironment(size_t fallback)
{
    const char* text = getenv("VELMORAK_MUTATION_CASES");
    return text && *text ? size_t(strtoul(text, nullptr, 10)) : fallback;
}

} // namespace

namespace {

// The top level of the scratch folder: what an entry that left the work folder would add to.
std::set<std::string> TopLevel(const CSfxScratch& scratch)
{
    std::set<std::string> names;
    ForEachEntry(scratch.Path(), [&](const WIN32_FIND_DATAA& found) { return names.insert(found.cFileName), true; });
    return names;
}

bool WorkFolderIsEmpty(const CSfxString& folder)
{
    bool empty = true;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAA&) { return empty = false; });
    return empty;
}

} // namespace

// Files from anyone: mutated headers, records, lengths and names, mostly inside a validly
// encrypted content, some in the file as it lies on disk, read by one decryptor as the stub
// reads its payload. No crash, no hang, nothing written outside the work folder, which the
// decryptor wipes at the end. VELMORAK_MUTATION_CASES asks for more cases (the full run is
// 100,000).
TEST(SfxHostile, MutatedFiles)
{
    CSfxScratch scratch;
    std::string attributes = List(300, {Flag(2, 1), Flag(4, 0), Record(1, 112, 8, std::string("\x00\x80\x3E\xD5\xDE\xB1\x9D\x01", 8))});
    const std::string content =
        List(0, {Text(100, "a message"),
                 List(200, {Entry(1, "docs/", ""), Entry(1, "docs/old/", ""),
                            Record(3100, 0, 0, List(0, {Flag(100, 0), Text(200, "a.txt"), Text(201, "docs/"), attributes}) +
                                                   Count(5) + "hello"),
                            Entry(0, "docs/old/", "caf\xC3\xA9.txt", std::string(300, 'x')), Entry(0, "", "top.bin", "")}),
                 Record(40, 7, 4, Count(9))});
    const Outcome clean = Decrypt(scratch, Sealed(content));
    ASSERT_EQ(clean.read, RESULT_SUCCESS);
    ASSERT_EQ(clean.found.size(), 5u);
    const std::string sealed = Sealed(content, Sealing(), 1);
    const size_t headerSize = Header(SFX_CIPHER_AES, 1, std::string(16, '\x5A')).size();
    const std::string path = scratch / "payload.zub";
    const std::set<std::string> expected = {"payload.zub", "work"};
    CSfxDecryptor decryptor;
    ASSERT_EQ(decryptor.Open((scratch / "work/").c_str()), RESULT_SUCCESS);
    const size_t cases = CasesFromEnvironment(600);
    Mutator random{0x5F3C0DEu};
    size_t read = 0;
    const DWORD start = GetTickCount();
    for (size_t i = 0; i < cases && !HasFailure(); ++i) {
        std::string file;
        const uint32_t where = random.Below(10);
        if (where < 7) {
            std::string plain = content;
            random.Mutate(plain);
            file = Sealed(plain, Sealing(), uint8_t(where % 3));
        } else if (where < 8) {
            std::string header = Header(uint8_t(random.Below(2) * 2), uint8_t(random.Below(3)), std::string(16, '\x5A'));
            random.Mutate(header);
            file = header + sealed.substr(headerSize);
        } else {
            file = sealed;
            random.Mutate(file);
        }
        ASSERT_TRUE(PutBytes(path, file));
        const std::string password = "right";
        read += decryptor.ReadFile(path.c_str(), U8(password), 5, nullptr) == RESULT_SUCCESS;
        ASSERT_EQ(TopLevel(scratch), expected) << "case " << i;
        // what the case unpacked goes before the next one
        if (!WorkFolderIsEmpty(decryptor.GetWorkFolder())) {
            ASSERT_EQ(DeleteFolder(decryptor.GetWorkFolder()), RESULT_SUCCESS) << "case " << i;
            ASSERT_EQ(CreateFolder(decryptor.GetWorkFolder()), RESULT_SUCCESS);
        }
    }
    EXPECT_EQ(decryptor.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(TopLevel(scratch), (std::set<std::string>{"payload.zub"}));
    printf("%u mutated files, %u read without error, %lu ms\n", unsigned(cases), unsigned(read),
           (unsigned long)(GetTickCount() - start));
}
