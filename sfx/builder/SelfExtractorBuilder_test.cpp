// The builder library through its exports, and the programs it writes run as a recipient runs
// them: the section layout, the records, the command path's results and what a run leaves
// behind, payloads that are broken or name paths outside the target, and failed writes.
#include "sfx/builder/SelfExtractorBuilder.h"
#include "core/testing/TestPaths.h"
#include "sfx/builder/StubImageWriter.h"
#include "sfx/payload/PeImage.h"
#include "sfx/payload/SelfExtractorPayload.h"
#include "sfx/testing/SfxCraftedFiles.h"
#include "sfx/testing/SfxProgramRun.h"
#include "sfx/testing/SfxSuiteWriter.h"
#include "sfx/testing/SfxTestImage.h"
#include "sfx/testing/SfxTesting.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/testing/TestPassword.h"
#include "core/files/FileObject.h"
#include "core/variants/VariantContainer.h"
#include "core/testing/TestDrive.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <fdi.h>
#include <io.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

// The folder written as the suite's e-mail encryption writes an attachment: AES, compressed,
// with the message text.
void WriteAttachment(const std::string& folder, const std::string& target, const wchar_t* password,
                     const wchar_t* message = L"Hallo")
{
    WriteWithSuite(folder, target, password, SFX_CIPHER_AES, 1, message);
}

int CollectPath(const char*, const char* relative, const char* name, int, void*, CSfxStringArray* list, void*)
{
    return list->Add(CSfxString(relative) + name) < 0 ? RESULT_MEMORY_LOW : RESULT_SUCCESS;
}

// Every file and folder below, with the files' bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    CSfxStringArray entries;
    (void)EnumerateFilesRecursive(folder.c_str(), "", &CollectPath, nullptr, &entries, SFX_WALK_SYSTEM, nullptr);
    std::map<std::string, std::string> tree;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const std::string relative = entries.GetAt(i).c_str();
        tree[relative] = !relative.empty() && relative.back() == '/' ? "" : GetBytes(folder + relative);
    }
    return tree;
}

// A written program's last section: its table entry's fields and its content.
struct BuiltSection {
    bool found = false;
    std::string name;
    uint32_t virtualSize = 0, address = 0, rawSize = 0, rawAt = 0, characteristics = 0, imageSize = 0;
    std::string content;
};

BuiltSection LastSection(const std::string& file)
{
    BuiltSection section;
    PeLayout layout;
    if (file.size() < 4096 || !ReadPeLayout(reinterpret_cast<const uint8_t*>(file.data()), 4096, layout))
        return section;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const uint8_t* entry = bytes + layout.sectionsAt + (layout.sections - 1) * kSectionEntrySize;
    section.found = true;
    section.name.assign(reinterpret_cast<const char*>(entry), 8);
    section.virtualSize = ReadLE32(entry + kSecVirtualSize);
    section.address = ReadLE32(entry + kSecVirtualAddress);
    section.rawSize = ReadLE32(entry + kSecSizeOfRawData);
    section.rawAt = ReadLE32(entry + kSecPointerToRawData);
    section.characteristics = ReadLE32(entry + kSecCharacteristics);
    section.imageSize = ReadLE32(bytes + layout.optionalAt + kOptSizeOfImage);
    if (uint64_t(section.rawAt) + section.rawSize <= file.size())
        section.content = file.substr(section.rawAt, section.rawSize);
    return section;
}

std::string Words(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t w : words)
        bytes += Count(w);
    return bytes;
}

std::wstring WindowsPath(const std::string& path) { return WideOf(ToWindowsPath(path.c_str()).c_str()); }

// A case's folders: the source files, the attachment, the program, the temporary folder that
// the program and the builder see, and a root on C: for targets (as a recipient types them).
class SelfExtractingProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateFolder((m_scratch / "tmp/").c_str()), RESULT_SUCCESS);
        m_temp.reset(new CSfxTempFolderScope(m_scratch / "tmp/"));
        m_root.Format("C:/sfxcase_%lu_%lu/", GetCurrentProcessId(), GetTickCount());
        ASSERT_EQ(CreateFolder(m_root), RESULT_SUCCESS);
        ASSERT_EQ(CreateFolder((Source() + "sub/").c_str()), RESULT_SUCCESS);
        std::string noise(150000, '\0');
        uint32_t seed = 11;
        for (char& c : noise)
            c = char((seed = seed * 1103515245u + 12345u) >> 16);
        ASSERT_TRUE(PutBytes(Source() + "letter.txt", "Dear recipient,\r\nhere it is.\r\n"));
        ASSERT_TRUE(PutBytes(Source() + "sub/noise.bin", noise));
        ASSERT_TRUE(PutBytes(Source() + "sub/empty.dat", ""));
    }
    void TearDown() override
    {
        m_temp.reset();
        (void)DeleteFolder(m_root);
    }

    std::string Source() const { return m_scratch / "source/"; }
    std::string Root(const char* relative = "") const { return std::string(m_root.c_str()) + relative; }
    std::string Scratch(const char* relative) const { return m_scratch / relative; }
    std::set<std::string> TempLeft() const { return FolderNames(m_scratch / "tmp/"); }

    // The attachment of the source files under the password, built into a program.
    std::string Program(const char* name, const wchar_t* password)
    {
        const std::string zub = Scratch((std::string(name) + ".zub").c_str());
        const std::string exe = Scratch((std::string(name) + ".exe").c_str());
        WriteAttachment(Source(), zub, password);
        EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(exe.c_str(), zub.c_str()), 0u);
        return exe;
    }

    CSfxScratch m_scratch;
    std::unique_ptr<CSfxTempFolderScope> m_temp;
    CSfxString m_root;
};

} // namespace

// The stub's own section is folded into the one before it; the sections after it move up so
// that the table stays in address order; the new section sits at the old end of the image.
TEST(SfxImageWriter, PatchesTheSectionTable)
{
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        std::vector<uint8_t> image = MakeTestImage({{".text", 0x1800, 0x2000},
                                                    {".rdata", 0x574, 0x1000},
                                                    {"_kvnq_", 0x1000, 0x1000},
                                                    {".bss", 0xC0, 0},
                                                    {".idata", 0x4B8, 0x1000},
                                                    {".reloc", 0x250, 0x1000}},
                                                   plus);
        // .text 0x1000, .rdata 0x3000, _kvnq_ 0x4000, .bss 0x5000, .idata 0x6000, .reloc 0x7000
        ASSERT_TRUE(PatchStubHeaders(image.data(), 4096, 0x9000, 60));
        const char* names[] = {".text", ".rdata", ".bss", ".idata", ".reloc", "_kvnq_"};
        for (int i = 0; i < 6; ++i)
            EXPECT_STREQ(reinterpret_cast<const char*>(TestSectionEntry(image, i)), names[i]) << i;
        const uint8_t* rdata = TestSectionEntry(image, 1);
        EXPECT_EQ(ReadLE32(rdata + kSecVirtualSize), 0x2000u) << "reaches the end of the folded section";
        EXPECT_EQ(ReadLE32(rdata + kSecSizeOfRawData), 0x2000u);
        const uint8_t* own = TestSectionEntry(image, 5);
        EXPECT_EQ(ReadLE32(own + kSecVirtualSize), 60u);
        EXPECT_EQ(ReadLE32(own + kSecVirtualAddress), 0x8000u);
        EXPECT_EQ(ReadLE32(own + kSecSizeOfRawData), 0x1000u);
        EXPECT_EQ(ReadLE32(own + kSecPointerToRawData), 0x9000u);
        EXPECT_EQ(ReadLE32(own + kSecCharacteristics), 0x42000040u);
        const uint32_t nt = ReadLE32(&image[60]);
        EXPECT_EQ(ReadLE32(&image[nt + 24 + kOptSizeOfImage]), 0x9000u);
    }
    // a stub that does not have the layout the writer relies on is refused
    struct Row {
        const char* name;
        std::vector<TestSection> sections;
    } rows[] = {
        {"no own section", {{".text", 0x1000, 0x1000}, {".rdata", 0x100, 0x1000}}},
        {"own section last", {{".text", 0x1000, 0x1000}, {"_kvnq_", 0x1000, 0x1000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> image = MakeTestImage(row.sections, false);
        EXPECT_FALSE(PatchStubHeaders(image.data(), 4096, 0x4000, 48));
    }
    std::vector<uint8_t> gap = MakeTestImage({{".text", 0x1000, 0x1000}, {"_kvnq_", 0x1000, 0x1000}, {".reloc", 0x10, 0x1000}}, false);
    WriteLE32(const_cast<uint8_t*>(TestSectionEntry(gap, 1)) + kSecPointerToRawData, 0x5000);
    EXPECT_FALSE(PatchStubHeaders(gap.data(), 4096, 0x5000, 48)) << "a gap in the file before the own section";
}

TEST_F(SelfExtractingProgram, ProgramLayoutAndDeterminism)
{
    const std::string zub = Scratch("p.zub");
    WriteAttachment(Source(), zub, L"P");
    const std::string payload = GetBytes(zub);
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("o.exe").c_str(), zub.c_str()), 0u);
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("again.exe").c_str(), zub.c_str()), 0u);
    const std::string program = GetBytes(Scratch("o.exe"));
    EXPECT_TRUE(program == GetBytes(Scratch("again.exe"))) << "the same input gives the same bytes";
    const BuiltSection section = LastSection(program);
    ASSERT_TRUE(section.found);
    EXPECT_EQ(section.name, std::string("_kvnq_\0\0", 8));
    EXPECT_EQ(section.characteristics, 0x42000040u);
    EXPECT_EQ(section.rawSize % 4096, 0u);
    EXPECT_EQ(section.rawAt % 4096, 0u);
    EXPECT_EQ(section.virtualSize, 48 + payload.size());
    EXPECT_EQ(section.imageSize, section.address + (section.virtualSize + 4095) / 4096 * 4096);
    EXPECT_EQ(program.size(), size_t(section.rawAt) + section.rawSize) << "the section ends the file";
    ASSERT_GE(section.content.size(), 12 + payload.size());
    EXPECT_EQ(section.content.substr(0, 12), Words({12, 23, uint32_t(payload.size())}));
    EXPECT_TRUE(section.content.substr(12, payload.size()) == payload);
    EXPECT_EQ(section.content.find_first_not_of('\0', 12 + payload.size()), std::string::npos);

    // an existing output is replaced; ".cab.exe" is a program, not a cabinet
    ASSERT_TRUE(PutBytes(Scratch("x.cab.exe"), "old"));
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("x.cab.exe").c_str(), zub.c_str()), 0u);
    EXPECT_TRUE(GetBytes(Scratch("x.cab.exe")) == program);
    // Windows separators from the caller
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(ToWindowsPath(Scratch("w.exe").c_str()), ToWindowsPath(zub.c_str())), 0u);
    EXPECT_TRUE(GetBytes(Scratch("w.exe")) == program);

    // an empty payload still gives a program of one page of section, which its reader refuses
    ASSERT_TRUE(PutBytes(Scratch("empty.zub"), ""));
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("e.exe").c_str(), Scratch("empty.zub").c_str()), 0u);
    const BuiltSection empty = LastSection(GetBytes(Scratch("e.exe")));
    EXPECT_EQ(empty.rawSize, 4096u);
    EXPECT_EQ(empty.content.substr(0, 12), Words({12, 23, 0}));
    const DWORD code = RunSfxProgram(WideOf(Scratch("e.exe")), L" decrypt -pwd=P");
    EXPECT_NE(code, 0u);
    EXPECT_NE(code, 0xDEADu);
    EXPECT_NE(code, 1u) << "the payload section was found";
    EXPECT_EQ(TempLeft(), std::set<std::string>());

    // a missing input: 201, nothing written
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("none.exe").c_str(), Scratch("missing.zub").c_str()), 201u);
    EXPECT_EQ(GetBytes(Scratch("none.exe")), "<missing>");
}

TEST_F(SelfExtractingProgram, RecordsForm)
{
    const std::string zub = Scratch("p.zub");
    WriteAttachment(Source(), zub, L"P");
    const std::string payload = GetBytes(zub);
    const std::string picture = "BM" + std::string(300, 'q');
    ASSERT_TRUE(PutBytes(Scratch("pic.bmp"), picture));
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("r.exe").c_str(), zub.c_str(), 1, "Read me", "www.example.test",
                                                 "", Scratch("pic.bmp").c_str()),
              0u);
    const BuiltSection section = LastSection(GetBytes(Scratch("r.exe")));
    const uint32_t size = uint32_t(payload.size());
    const uint32_t text = 8, link = 17, pic = uint32_t(picture.size()), disclaimer = 1;
    EXPECT_EQ(section.virtualSize, 48 + size + text + link + pic + disclaimer);
    ASSERT_GE(section.content.size(), 48u + section.virtualSize);
    EXPECT_EQ(section.content.substr(0, 48),
              Words({48, 23, size, 1, pic, text, link, disclaimer, 48 + size + text + link, 48 + size,
                     48 + size + text, 48 + size + text + link + pic}));
    EXPECT_TRUE(section.content.substr(48, size) == payload);
    EXPECT_EQ(section.content.substr(48 + size, text + link + pic + disclaimer),
              std::string("Read me\0www.example.test\0", text + link) + picture + std::string(1, '\0'));
    // the program with records decrypts as the plain one does
    EXPECT_EQ(RunSfxProgram(WideOf(Scratch("r.exe")), WideOf(" decrypt -pwd=P -targetdir=" + std::string(ToWindowsPath(Root("r/").c_str()).c_str()))),
              0u);
    EXPECT_TRUE(Tree(Root("r/")) == Tree(Source())) << "the decrypted files differ";

    // a missing picture: 201 and no output; with the records flag 0 the picture is not read
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("m.exe").c_str(), zub.c_str(), 1, "t", "l", "d",
                                                 Scratch("nopic.bmp").c_str()),
              201u);
    EXPECT_EQ(GetBytes(Scratch("m.exe")), "<missing>");
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("f.exe").c_str(), zub.c_str(), 0, "t", "l", "d",
                                                 Scratch("nopic.bmp").c_str()),
              0u);
    EXPECT_EQ(LastSection(GetBytes(Scratch("f.exe"))).content.substr(0, 12), Words({12, 23, size}));
    EXPECT_EQ(TempLeft(), std::set<std::string>());
}

// The command path's results, one run after the other as a recipient would type them; no run
// leaves its temporary payload or work folder behind.
TEST_F(SelfExtractingProgram, CommandPath)
{
    const std::wstring program = WideOf(Program("o", L"P"));
    const std::string target = ToWindowsPath(Root("t/").c_str()).c_str();
    const std::string message = ToWindowsPath(Root("message.txt").c_str()).c_str();
    struct Row {
        const char* name;
        std::string tail;   // after the program's name
        DWORD code;
    } rows[] = {
        {"files to a new folder", " decrypt -pwd=P -targetdir=" + target, 0},
        {"the folder exists", " decrypt -pwd=P -targetdir=" + target, 235},
        {"the folder exists, replace", " decrypt -pwd=P -targetdir=" + target + " -replace", 0},
        {"options with '/'", " DECRYPT /pwd=P /targetdir=" + target + " /REPLACE", 0},
        {"option name in capitals", " decrypt -PWD=P", 32},
        {"an option first", " -pwd=P decrypt", 30},
        {"wrong password", " decrypt -pwd=p", 711},
        {"unknown command", " extract -pwd=P", 32},
        {"unknown option", " decrypt -pwd=P -quiet", 32},
        {"password only", " decrypt -pwd=P", 0},
        {"message to a new file", " decrypt -pwd=P -messagefile=" + message, 0},
        {"the message file exists", " decrypt -pwd=P -messagefile=" + message, 80},
        {"the message file exists, replace", " decrypt -pwd=P -replace -messagefile=" + message, 0},
        {"invalid target folder", " decrypt -pwd=P -targetdir=C:\\a?b\\", 30},
        {"invalid message file", " decrypt -pwd=P -messagefile=C:\\dir\\", 30},
        {"blanks only", "   ", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunSfxProgram(program, WideOf(row.tail)), row.code);
        EXPECT_EQ(TempLeft(), std::set<std::string>()) << "temporary payload or work folder left";
    }
    EXPECT_TRUE(Tree(Root("t/")) == Tree(Source())) << "the decrypted files differ";
    EXPECT_EQ(GetBytes(Root("message.txt")), "Hallo");
    EXPECT_EQ(FolderNames(Root()), (std::set<std::string>{"t/", "message.txt"}));
}

// The password reaches the reader in UTF-8, as the writer took it, from the command line's
// wide form and from a password file (which keeps it out of the process list).
TEST_F(SelfExtractingProgram, PasswordCharacters)
{
    const std::wstring program = WideOf(Program("u", L"p\u00e4ss"));
    const std::wstring target = WindowsPath(Root("u/"));
    EXPECT_EQ(RunSfxProgram(program, L" decrypt -pwd=p\u00e4ss -targetdir=" + target), 0u);
    EXPECT_TRUE(Tree(Root("u/")) == Tree(Source())) << "the decrypted files differ";
    EXPECT_EQ(RunSfxProgram(program, L" decrypt -pwd=pass"), 711u);

    struct Row {
        const char* name;
        std::string bytes;
        DWORD code;
    } rows[] = {
        {"UTF-8 with byte-order mark and CR LF", "\xEF\xBB\xBFp\xC3\xA4ss\r\nsecond line", 0},
        {"UTF-8 with LF", "p\xC3\xA4ss\n", 0},
        {"the wrong one", "pass\n", 711},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(PutBytes(Scratch("pwd.txt"), row.bytes));
        EXPECT_EQ(RunSfxProgram(program, L" decrypt -pwdfile=" + WindowsPath(Scratch("pwd.txt")) + L" -pwd=wrong"),
                  row.code);
    }
    // the ANSI form of the password, where the code page has its characters
    char ansi[16] = {};
    BOOL lost = FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, L"p\u00e4ss", -1, ansi, sizeof(ansi), nullptr, &lost) > 0 && !lost &&
        static_cast<unsigned char>(ansi[1]) >= 0x80 && !IsUtf8(ansi)) {
        ASSERT_TRUE(PutBytes(Scratch("pwd.txt"), std::string(ansi) + "\r\n"));
        EXPECT_EQ(RunSfxProgram(program, L" decrypt -pwdfile=" + WindowsPath(Scratch("pwd.txt"))), 0u);
    }
    EXPECT_EQ(RunSfxProgram(program, L" decrypt -pwdfile=" + WindowsPath(Scratch("none.txt"))), 201u);
    EXPECT_EQ(TempLeft(), std::set<std::string>());
}

// Payloads that are broken or that name places outside the target: the reader's code, and
// nothing in the target's place or beside it.
TEST_F(SelfExtractingProgram, BrokenAndHostilePayloads)
{
    // text compresses: every chunk of this attachment holds deflated blocks
    ASSERT_EQ(CreateFolder(Scratch("text/").c_str()), RESULT_SUCCESS);
    std::string text;
    for (int line = 0; text.size() < 200000; ++line)
        text += "line " + std::to_string(line) + " of the letter\r\n";
    ASSERT_TRUE(PutBytes(Scratch("text/letter.txt"), text));
    WriteAttachment(Scratch("text/"), Scratch("p.zub"), L"P");
    const std::string good = GetBytes(Scratch("p.zub"));
    ASSERT_LT(good.size(), text.size() / 2);
    std::string changed = good;
    changed[good.size() / 2] = char(changed[good.size() / 2] ^ 0x20);
    const std::string content = List(0, {Text(100, "hello"), Entry(0, "", "ok.txt", "fine")});
    struct Row {
        const char* name;
        std::string zub;
        const char* password;
        int code;   // -1: any code but 0
    } rows[] = {
        {"a changed byte inside the chunks", changed, "P", -1},
        {"truncated", good.substr(0, good.size() - 700), "P", -1},
        {"entry ..\\x", Sealed(List(0, {Entry(0, "", "..\\x", "evil")})), "right", RESULT_FILESYS_PATH_INVALID},
        {"entry C:\\x", Sealed(List(0, {Entry(0, "", "C:\\x", "evil")})), "right", RESULT_FILESYS_PATH_INVALID},
        {"folder ..\\", Sealed(List(0, {Entry(0, "..\\", "x", "evil")})), "right", RESULT_FILESYS_PATH_INVALID},
        {"the crafted file itself is sound", Sealed(content), "right", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(PutBytes(Scratch("bad.zub"), row.zub));
        ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("bad.exe").c_str(), Scratch("bad.zub").c_str()), 0u);
        const std::string tail =
            std::string(" decrypt -pwd=") + row.password + " -targetdir=" + ToWindowsPath(Root("t/").c_str()).c_str();
        const DWORD code = RunSfxProgram(WideOf(Scratch("bad.exe")), WideOf(tail));
        if (row.code < 0) {
            EXPECT_NE(code, 0u);
            EXPECT_NE(code, 0xDEADu);
        } else {
            EXPECT_EQ(code, DWORD(row.code));
        }
        if (row.code == 0)
            EXPECT_EQ(FolderNames(Root()), (std::set<std::string>{"t/"}));
        else
            EXPECT_EQ(FolderNames(Root()), std::set<std::string>()) << "the target stays untouched";
        EXPECT_EQ(FolderNames(Root("../")).count("x"), 0u);
        EXPECT_EQ(GetBytes("C:/x"), "<missing>");
        EXPECT_EQ(TempLeft(), std::set<std::string>());
        (void)DeleteFolder(Root("t/").c_str());
    }
}

// A volume that fills up while the program is written: 1, and neither the output nor a
// temporary file beside it is left. Runs with the tmpfs of tests/with-tmpfs.sh only.
TEST_F(SelfExtractingProgram, FullDisk)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    // 9 MiB of payload do not fit on the 8 MiB volume
    ASSERT_TRUE(PutBytes(Scratch("big.zub"), std::string(9 << 20, 'z')));
    char letter[8] = {};
    WideCharToMultiByte(CP_ACP, 0, static_cast<const wchar_t*>(drive.Device()), -1, letter, sizeof(letter), nullptr, nullptr);
    const std::string output = std::string(letter) + "/big.exe";
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(output.c_str(), Scratch("big.zub").c_str()), 1u);
    EXPECT_EQ(FolderNames(std::string(letter) + "/"), std::set<std::string>());
    // an output that was there before a failed write is still there, unchanged
    ASSERT_TRUE(PutBytes(output, "the earlier program"));
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(output.c_str(), Scratch("big.zub").c_str()), 1u);
    EXPECT_EQ(FolderNames(std::string(letter) + "/"), std::set<std::string>{"big.exe"});
    EXPECT_EQ(GetBytes(output), "the earlier program");
    // what fits is written there
    ASSERT_TRUE(PutBytes(Scratch("small.zub"), std::string(1 << 20, 's')));
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(output.c_str(), Scratch("small.zub").c_str()), 0u);
    EXPECT_EQ(FolderNames(std::string(letter) + "/"), std::set<std::string>{"big.exe"});
    (void)RemoveFile(output.c_str());
}

namespace {

// The makecab stand-in and the bare stub as the build tree holds them.
std::wstring MakecabStandIn()
{
    return TestPaths::Build(L"standins/makecab/runtime/makecab.exe");
}

std::wstring BareStub()
{
    return TestPaths::Build(L"sfx/stub/SfxStub.exe");
}

// A file put in place for the test's time and removed again (also one a failed earlier run left).
class CPlacedFile {
public:
    CPlacedFile(const std::wstring& source, const std::wstring& place) : m_place(place)
    {
        DeleteFileW(m_place.c_str());
        m_placed = CopyFileW(source.c_str(), m_place.c_str(), FALSE) != FALSE;
    }
    // Wine may refuse the delete for a moment after a program run from the file has ended: a
    // file left in the system folder would be taken by the next case's build.
    ~CPlacedFile()
    {
        for (int attempt = 0; attempt < 100 && !DeleteFileW(m_place.c_str()); ++attempt) {
            if (GetFileAttributesW(m_place.c_str()) == INVALID_FILE_ATTRIBUTES)
                return;
            Sleep(50);
        }
    }
    CPlacedFile(const CPlacedFile&) = delete;
    CPlacedFile& operator=(const CPlacedFile&) = delete;
    bool Placed() const { return m_placed; }

private:
    std::wstring m_place;
    bool m_placed = false;
};

std::wstring SystemMakecab()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\makecab.exe";
}

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

// The files of a cabinet, by cabinet.dll's decompression interface (FDI), written to a folder.
struct CabinetFiles {
    std::string folder;
    std::set<std::string> names;
};

FNALLOC(CabAlloc) { return malloc(cb); }
FNFREE(CabFree) { free(pv); }
FNOPEN(CabOpen) { return _open(pszFile, oflag | _O_BINARY, pmode); }
FNREAD(CabRead) { return UINT(_read(int(hf), pv, cb)); }
FNWRITE(CabWrite) { return UINT(_write(int(hf), pv, cb)); }
FNCLOSE(CabClose) { return _close(int(hf)); }
FNSEEK(CabSeek) { return _lseek(int(hf), dist, seektype); }
FNFDINOTIFY(CabNotify)
{
    CabinetFiles* files = static_cast<CabinetFiles*>(pfdin->pv);
    if (fdint == fdintCOPY_FILE) {
        files->names.insert(pfdin->psz1);
        const std::string path = ToWindowsPath((files->folder + pfdin->psz1).c_str()).c_str();
        return _open(path.c_str(), _O_BINARY | _O_CREAT | _O_WRONLY | _O_TRUNC, _S_IREAD | _S_IWRITE);
    }
    if (fdint == fdintCLOSE_FILE_INFO) {
        _close(int(pfdin->hf));
        return TRUE;
    }
    return 0;
}

bool ExtractCabinet(const std::string& cabinet, CabinetFiles& files)
{
    ERF erf = {};
    HFDI fdi = FDICreate(CabAlloc, CabFree, CabOpen, CabRead, CabWrite, CabClose, CabSeek, cpuUNKNOWN, &erf);
    if (!fdi)
        return false;
    const std::string windows = ToWindowsPath(cabinet.c_str()).c_str();
    const size_t slash = windows.rfind('\\');
    std::string name = windows.substr(slash + 1), path = windows.substr(0, slash + 1);
    const BOOL copied = FDICopy(fdi, &name[0], &path[0], 0, CabNotify, nullptr, &files);
    FDIDestroy(fdi);
    return copied != FALSE;
}

} // namespace

// Tests that put a makecab.exe in the system folder or need none anywhere: one at a time.
class SelfExtractingCabinet : public SelfExtractingProgram {};

TEST_F(SelfExtractingCabinet, WithoutMakecab)
{
    DeleteFileW(BesideThisProgram(L"makecab.exe").c_str());
    ASSERT_EQ(GetFileAttributesW(SystemMakecab().c_str()), INVALID_FILE_ATTRIBUTES) << "the prefix has a makecab.exe";
    WriteAttachment(Source(), Scratch("p.zub"), L"P");
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("x.CAB").c_str(), Scratch("p.zub").c_str()), 50u);
    EXPECT_EQ(GetBytes(Scratch("x.CAB")), "<missing>");
    EXPECT_EQ(TempLeft(), std::set<std::string>()) << "no temporary folder";
    // a program needs no makecab
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("x.exe").c_str(), Scratch("p.zub").c_str()), 0u);
}

TEST_F(SelfExtractingCabinet, WithTheStandIn)
{
    CPlacedFile makecab(MakecabStandIn(), SystemMakecab());
    ASSERT_TRUE(makecab.Placed());
    WriteAttachment(Source(), Scratch("p.zub"), L"P");
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("x.CAB").c_str(), Scratch("p.zub").c_str()), 0u);
    EXPECT_EQ(TempLeft(), std::set<std::string>()) << "the temporary folder is removed";
    ASSERT_EQ(CreateFolder(Scratch("cab/").c_str()), RESULT_SUCCESS);
    CabinetFiles files;
    files.folder = Scratch("cab/");
    ASSERT_TRUE(ExtractCabinet(Scratch("x.CAB"), files));
    EXPECT_EQ(files.names, std::set<std::string>{"x.exe"});
    // the program it holds is the one the builder writes, and it runs
    ASSERT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("direct.exe").c_str(), Scratch("p.zub").c_str()), 0u);
    EXPECT_TRUE(GetBytes(Scratch("cab/x.exe")) == GetBytes(Scratch("direct.exe")));
    EXPECT_EQ(RunSfxProgram(WideOf(Scratch("cab/x.exe")),
                            WideOf(" decrypt -pwd=P -targetdir=" + std::string(ToWindowsPath(Root("c/").c_str()).c_str()))),
              0u);
    EXPECT_TRUE(Tree(Root("c/")) == Tree(Source())) << "the decrypted files differ";
    // no temporary folder to be had: 1, and no program left in the current folder either
    {
        CSfxTempFolderScope missing(Scratch("no-such-folder/"));
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        SetCurrentDirectoryA(ToWindowsPath(Scratch("").c_str()));
        EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("t.cab").c_str(), Scratch("p.zub").c_str()), 1u);
        SetCurrentDirectoryA(current);
        EXPECT_EQ(GetBytes(Scratch("t.exe")), "<missing>");
        EXPECT_EQ(GetBytes(Scratch("t.cab")), "<missing>");
    }
    // a missing input: 201, no cabinet
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("y.cab").c_str(), Scratch("none.zub").c_str()), 201u);
    EXPECT_EQ(GetBytes(Scratch("y.cab")), "<missing>");
    EXPECT_EQ(TempLeft(), std::set<std::string>());
}

// The system's makecab is taken before one beside the library; a makecab that fails (here the
// bare stub, which ends with 32 for its arguments and writes nothing) makes the build fail.
TEST_F(SelfExtractingCabinet, WhichMakecabAndItsFailure)
{
    ASSERT_EQ(GetFileAttributesW(SystemMakecab().c_str()), INVALID_FILE_ATTRIBUTES) << "the prefix has a makecab.exe";
    WriteAttachment(Source(), Scratch("p.zub"), L"P");
    {
        CPlacedFile beside(BareStub(), BesideThisProgram(L"makecab.exe"));
        ASSERT_TRUE(beside.Placed());
        EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("f.cab").c_str(), Scratch("p.zub").c_str()), 1u);
        EXPECT_EQ(GetBytes(Scratch("f.cab")), "<missing>");
        EXPECT_EQ(TempLeft(), std::set<std::string>());
        CPlacedFile system(MakecabStandIn(), SystemMakecab());
        ASSERT_TRUE(system.Placed());
        EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(Scratch("s.cab").c_str(), Scratch("p.zub").c_str()), 0u);
        EXPECT_NE(GetBytes(Scratch("s.cab")), "<missing>");
    }
    EXPECT_EQ(TempLeft(), std::set<std::string>());
}

// The programs and the cabinet that tests/check_outputs.py looks at from outside (objdump,
// cabextract, the files a run writes), written into the folder it names.
TEST(SelfExtractingScript, DISABLED_WriteOutputs)
{
    char named[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("SFX_OUTPUT_DIR", named, MAX_PATH), 0u);
    const std::string folder = AddTrailingSlash(ToInternalPath(named)).c_str();
    ASSERT_EQ(CreateFolder((folder + "source/sub/").c_str()), RESULT_SUCCESS);
    std::string noise(70000, '\0');
    uint32_t seed = 5;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(PutBytes(folder + "source/a.txt", "first file\r\n"));
    ASSERT_TRUE(PutBytes(folder + "source/sub/noise.bin", noise));
    WriteAttachment(folder + "source/", folder + "p.zub", L"P");
    ASSERT_TRUE(PutBytes(folder + "empty.zub", ""));
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build((folder + "o.exe").c_str(), (folder + "p.zub").c_str()), 0u);
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build((folder + "o2.exe").c_str(), (folder + "p.zub").c_str()), 0u);
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build((folder + "e.exe").c_str(), (folder + "empty.zub").c_str()), 0u);
    CPlacedFile makecab(MakecabStandIn(), SystemMakecab());
    ASSERT_TRUE(makecab.Placed());
    EXPECT_EQ(VelmorakSelfExtractorBuilder_Build((folder + "x.CAB").c_str(), (folder + "p.zub").c_str()), 0u);
}
