// Hostile database files: crafted files and a long run of mutated databases. Every case ends in
// a read error or a valid database, and neither the file nor the DatabaseFile setting changes.
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestMemoryContainer.h"
#include "crypto/format/EncryptedFileFormat.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/pipeline/CompressionDataContainer.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::Encryption;

namespace {

typedef std::string Bytes;

std::string LE(uint32_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A variant's serialised form.
Bytes Serialised(CVariant& value)
{
    CTestMemoryContainer memory;
    EXPECT_EQ(memory.OpenWrite(), 0);
    EXPECT_EQ(value.Serialize(memory), 0);
    return Bytes(memory.bytes.begin(), memory.bytes.end());
}

// A keyed list's header and children as the serialiser writes them.
Bytes ListBytes(uint16_t key, uint32_t count, const Bytes& children)
{
    return LE(VARIANT_LIST, 2) + LE(key, 2) + LE(uint32_t(4 + children.size()), 4) + LE(count, 4) + children;
}

// The content of a database file with the given tree as child 300.
Bytes ContentWith(CVariant& tree)
{
    CVariantContainer content;
    CVariant child(tree);
    content.SetChild(PWM_CONTENT_DATABASE, child, true);
    return Serialised(content);
}

// A small valid database: two records.
Bytes SmallDatabaseContent()
{
    CPasswordDatabase database;
    for (const wchar_t* title : {L"Bank", L"Mail"}) {
        CPasswordEntry entry;
        entry.InitNewRecord(title, L"secret");
        entry.SetString(L"PWDATA_USERNAME", L"me");
        EXPECT_GE(database.AddRecord(entry), 0);
    }
    return ContentWith(database);
}

// An encrypted file whose content stream is the given bytes, as the program writes it.
bool WriteEncrypted(const TStrW& path, const Bytes& content, const wchar_t* password)
{
    CVariantContainer header;
    CPassword key = Typed(password);
    key.SetID(L"00000000-0000-0000-0000-000000000000");
    key.SetType(L"TEXT");
    CQALTZUBDataContainer stream;
    if (stream.Open(CONTAINER_WRITING, path, key, &header, nullptr, 0, Compression::COMPRESSION_ZLIB_FAST) !=
        RESULT_SUCCESS)
        return false;
    const int written = stream.Write(content.data(), uint32_t(content.size()));
    return stream.Close() == RESULT_SUCCESS && written == RESULT_SUCCESS;
}

// Opens the database file quietly in a resident manager (whose Close never writes) and checks
// what every hostile file must leave: a valid database or a read error, the same file, the same
// setting, no working folder.
struct HostileRun {
    CTestHost host;
    CScriptedUI ui;
    CTestManager manager{host};
    TStrW path;
    TStrW setting;

    HostileRun()
    {
        host.m_runMode = 5;
        path = host.m_dataFolder + L"password.zub";
        EXPECT_EQ(CreateDirectoryTree(host.m_dataFolder), RESULT_SUCCESS);
        manager.GetConfigItems().m_strDatabaseFile.WriteUser(path);
        setting = manager.GetConfigItems().m_strDatabaseFile.ReadEffective();
    }
    // The answer of Open; every check that fails names the case.
    int Check(const Bytes& file, const char* name)
    {
        CPassword password = Typed(L"right");
        const int result = manager.Open(ui, password, 1);
        if (result == RESULT_SUCCESS) {
            EXPECT_TRUE(manager.GetDatabaseTree().IsValid()) << name;
            EXPECT_EQ(manager.GetState(), PWM_STATE_OPEN) << name;
            EXPECT_EQ(manager.Close(ui, 1), RESULT_SUCCESS) << name;
        }
        EXPECT_EQ(manager.GetState(), PWM_STATE_CLOSED) << name;
        EXPECT_TRUE(FileBytes(path) == file) << name;
        EXPECT_EQ(manager.GetConfigItems().m_strDatabaseFile.ReadEffective(), setting) << name;
        return result;
    }
};

// Deterministic, so a failing case can be run again.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

void Mutate(Bytes& bytes, Random& random)
{
    const uint32_t edits = 1 + random.Below(4);
    for (uint32_t e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = random.Below(uint32_t(bytes.size()));
        switch (random.Below(6)) {
        case 0: bytes[at] = char(bytes[at] ^ (1 << random.Below(8))); break;
        case 1: bytes[at] = char(random.Next()); break;
        case 2: bytes[at] = char("\x00\xFF\x7F\x80\x02\x01"[random.Below(6)]); break;
        case 3: bytes.insert(bytes.begin() + at, char(random.Next())); break;
        case 4: bytes.erase(bytes.begin() + at); break;
        default: bytes.resize(at); break;
        }
    }
}

size_t CasesFromEnvironment(size_t fallback)
{
    const char* text = getenv("VELMORAK_MUTATION_CASES");
    return text && *text ? size_t(strtoul(text, nullptr, 10)) : fallback;
}

} // namespace

TEST(PasswordDatabaseHostile, CraftedFiles)
{
    HostileRun run;
    const Bytes valid = SmallDatabaseContent();
    ASSERT_TRUE(WriteEncrypted(run.path, valid, L"right"));
    const Bytes good = FileBytes(run.path);

    // the header with its cipher id replaced, the rest as it was
    Bytes unknownCipher;
    {
        CTestMemoryContainer memory;
        memory.bytes.assign(good.begin(), good.end());
        ASSERT_EQ(memory.OpenRead(), 0);
        CVariantContainer header;
        ASSERT_EQ(header.Serialize(memory), 0);
        const size_t rest = memory.readPosition;
        header.SetByte(ZUB_KEY_CIPHER, 9, true);
        unknownCipher = Serialised(header) + good.substr(rest);
    }
    CVariantContainer numberInList;
    CPasswordDatabase database;
    CVariant number;
    number.SetLong(1);
    database.Records()->SetChild(number, false);
    CVariant treeIsNumber;
    treeIsNumber.SetLong(300);
    Bytes deep = LE(VARIANT_BYTE, 2) + LE(1, 2) + LE(1, 4) + "\x01";
    for (int level = 0; level < 5000; ++level)
        deep = ListBytes(level == 4999 ? 0 : 300, 1, deep);
    CPasswordDatabase noRecords;
    noRecords.RemoveChild(VARIANTDB_KEY_RECORDS);

    const struct {
        const char* name;
        Bytes file;          // the whole file when not empty, else content that is encrypted
        Bytes content;
        bool opens;
    } rows[] = {
        {"empty file", "", "", false},
        {"truncated header", good.substr(0, 9), "", false},
        {"header only", good.substr(0, 60), "", false},
        {"truncated body", good.substr(0, good.size() - 20), "", false},
        {"unknown cipher", unknownCipher, "", false},
        {"tree is a number", "", ContentWith(treeIsNumber), false},
        {"number in the record list", "", ContentWith(database), false},
        {"no record list", "", ContentWith(noRecords), false},
        {"huge child count", "", ListBytes(0, 0x7FFFFFFF, ""), false},
        {"huge length", "", LE(VARIANT_LIST, 2) + LE(0, 2) + LE(0xFFFFFFF0u, 4) + LE(3, 4), false},
        {"huge text", "", ListBytes(0, 1, LE(VARIANT_UTF8, 2) + LE(300, 2) + LE(0x7FFFFFFF, 4) + "abc"), false},
        {"deep nesting", "", deep, false},
        {"content not a list", "", LE(VARIANT_LONG, 2) + LE(0, 2) + LE(4, 4) + LE(7, 4), false},
        {"no database in the content", "", ListBytes(0, 0, ""), true},
        {"valid", "", valid, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.file.empty() || row.content.empty())
            ASSERT_TRUE(PutFileBytes(run.path, row.file));
        else
            ASSERT_TRUE(WriteEncrypted(run.path, row.content, L"right"));
        const Bytes file = FileBytes(run.path);
        const int result = run.Check(file, row.name);
        EXPECT_EQ(result == RESULT_SUCCESS, row.opens) << result;
        if (!strcmp(row.name, "tree is a number") || !strcmp(row.name, "number in the record list") ||
            !strcmp(row.name, "no record list"))
            EXPECT_EQ(result, RESULT_FORMAT_INVALID);
    }
}

// The stages of an encrypted file's body (compression, block cipher) over memory: what a file
// holds behind its header.
struct MemoryStream {
    CTestMemoryContainer end;
    CVariant iv;
    MemoryStream() { iv.SetBinary("0123456789abcdef", 16); }

    bool Encrypt(const Bytes& content, const wchar_t* password)
    {
        CQALTProcessDataContainer process;
        if (end.OpenWrite() != 0 ||
            process.Open(&end, Typed(password), &iv, CIPHER_AES, Compression::COMPRESSION_STORED) != 0)
            return false;
        const int written = process.Write(content.data(), uint32_t(content.size()));
        return process.Close() == RESULT_SUCCESS && written == RESULT_SUCCESS;
    }
    // The content read back and handed to the manager's tree reader; 0 or the first error.
    int Decrypt(const wchar_t* password, CPasswordDatabase& database)
    {
        CQALTProcessDataContainer process;
        int result = end.OpenRead();
        if (result == RESULT_SUCCESS)
            result = process.Open(&end, Typed(password), &iv, CIPHER_AES, Compression::COMPRESSION_STORED);
        CVariantContainer content;
        if (result == RESULT_SUCCESS)
            result = content.Serialize(process);
        (void)process.Close(); // reading: nothing to flush
        if (result == RESULT_SUCCESS && content.GetType() != VARIANT_LIST)
            result = RESULT_FORMAT_INVALID;
        return result == RESULT_SUCCESS ? ReadDatabaseTree(content, database) : result;
    }
};

// The content handed to the manager's tree reader as the body's stages hand it on once the
// right password has decrypted it: the same reader without the cipher's work.
int ReadContent(const Bytes& bytes, CPasswordDatabase& database)
{
    CTestMemoryContainer plain;
    plain.bytes.assign(bytes.begin(), bytes.end());
    int result = plain.OpenRead();
    CVariantContainer content;
    if (result == RESULT_SUCCESS)
        result = content.Serialize(plain);
    if (result == RESULT_SUCCESS && content.GetType() != VARIANT_LIST)
        result = RESULT_FORMAT_INVALID;
    return result == RESULT_SUCCESS ? ReadDatabaseTree(content, database) : result;
}

// Mutated databases through the reader of the database file's body: most mutated in the plain
// content, which reaches the tree reader, the rest mutated in the encrypted bytes. Each ends in
// an error or a valid database.
//
// A mutated content is read as the stages hand it on after the right password decrypted it;
// every tenth also goes the whole way, encrypted and decrypted, so that the stages see mutated
// contents too. The cipher's set-up is most of a case's cost (four per encrypted case), and
// through the i686 emulation 25,000 encrypted cases took minutes. The entry runs 25,000;
// VELMORAK_MUTATION_CASES=100000 runs the full set.
TEST(PasswordDatabaseHostile, MutatedDatabases)
{
    const Bytes valid = SmallDatabaseContent();
    MemoryStream good;
    ASSERT_TRUE(good.Encrypt(valid, L"right"));
    const std::vector<unsigned char> encrypted = good.end.bytes;
    const size_t cases = CasesFromEnvironment(25000);
    Random random{0x0DDBA11u};
    size_t opened = 0, plain = 0;
    const DWORD start = GetTickCount();
    for (size_t i = 0; i < cases && !HasFailure(); ++i) {
        CPasswordDatabase database;
        int result;
        if (random.Below(10) < 9) {
            Bytes content = valid;
            Mutate(content, random);
            if (plain++ % 10 == 0) {
                MemoryStream stream;
                ASSERT_TRUE(stream.Encrypt(content, L"right"));
                result = stream.Decrypt(L"right", database);
            } else {
                result = ReadContent(content, database);
            }
        } else {
            MemoryStream stream;
            Bytes bytes(encrypted.begin(), encrypted.end());
            Mutate(bytes, random);
            stream.end.bytes.assign(bytes.begin(), bytes.end());
            result = stream.Decrypt(L"right", database);
        }
        if (result == RESULT_SUCCESS) {
            ++opened;
            ASSERT_TRUE(database.IsValid()) << "case " << i;
        }
    }
    printf("%u mutated databases (%u in the plain content), %u read as databases, %lu ms\n", unsigned(cases),
           unsigned(plain), unsigned(opened), (unsigned long)(GetTickCount() - start));
}

// Mutated database files opened by the manager as the program opens them: the same outcome,
// and neither the file nor DatabaseFile changes. Each case costs a file write and an open with
// its working folder, so the run is a sample (VELMORAK_MUTATION_FILES asks for more).
TEST(PasswordDatabaseHostile, MutatedDatabaseFiles)
{
    HostileRun run;
    const Bytes valid = SmallDatabaseContent();
    ASSERT_TRUE(WriteEncrypted(run.path, valid, L"right"));
    const Bytes good = FileBytes(run.path);
    const char* asked = getenv("VELMORAK_MUTATION_FILES");
    const size_t cases = asked && *asked ? size_t(strtoul(asked, nullptr, 10)) : 500;
    Random random{0x5EED1234u};
    size_t opened = 0;
    const DWORD start = GetTickCount();
    for (size_t i = 0; i < cases && !HasFailure(); ++i) {
        Bytes file;
        if (random.Below(10) < 9) {
            Bytes content = valid;
            Mutate(content, random);
            ASSERT_TRUE(WriteEncrypted(run.path, content, L"right"));
            file = FileBytes(run.path);
        } else {
            file = good;
            Mutate(file, random);
            ASSERT_TRUE(PutFileBytes(run.path, file));
        }
        const std::string name = "case " + std::to_string(i);
        if (run.Check(file, name.c_str()) == RESULT_SUCCESS)
            ++opened;
    }
    EXPECT_EQ(FolderEntryCount(run.host.m_dataFolder + L"PasswordManager/"), 0);
    printf("%u mutated database files, %u opened, %lu ms\n", unsigned(cases), unsigned(opened),
           (unsigned long)(GetTickCount() - start));
}
