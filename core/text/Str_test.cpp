// Tests of TStr: states, allocation sizes, wiping, and the text operations.
#include "core/text/StrImpl.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Records, at each release, the characters the block still held, so the wipe can be checked
// without reading freed memory.
struct RecordingAllocator {
    static std::vector<std::wstring>& Released() { static std::vector<std::wstring> r; return r; }
    static std::vector<size_t>& Sizes() { static std::vector<size_t> s; return s; }
    static void* Allocate(size_t bytes)
    {
        Sizes().push_back(bytes);
        return ::operator new(bytes);
    }
    static void Free(void* p)
    {
        // the block's full capacity is the last size recorded for it; we only need the first
        // few characters, and blocks in these tests are at least 2 characters long
        const wchar_t* w = static_cast<const wchar_t*>(p);
        Released().push_back(std::wstring(w, w + 5));
        ::operator delete(p);
    }
};
using TStrRec = TStr<wchar_t, RecordingAllocator>;

} // namespace

TEST(Str, DefaultIsEmptyStateAndDestroyedIsNull)
{
    TStrW s;
    EXPECT_NE(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 2u);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s.IsEmpty());
    s.Empty();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0u);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(Str, AllocBufferCapacityIsCountPlusLowByte)
{
    const struct { unsigned request, capacity; } rows[] = {
        {1, 2}, {255, 510}, {256, 256}, {257, 258}, {300, 344}, {0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        TStrW s(L"old");
        EXPECT_EQ(s.AllocBuffer(row.request), row.capacity);
        EXPECT_EQ(s.GetCapacity(), row.capacity);
        for (unsigned i = 0; i < row.capacity; ++i)
            ASSERT_EQ(s.GetBuffer()[i], 0);
    }
}

TEST(Str, TextWrittenThroughGetBufferIsRecountedIntoAFittingBlock)
{
    TStrW s(L"previous text");
    wchar_t* p = s.GetBuffer(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.GetCapacity(), 22u);
    EXPECT_EQ(std::wstring(p), L"previous t");   // keeps up to 10 old characters
    wcscpy(p, L"abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetCapacity(), 8u);
    EXPECT_EQ(s, L"abc");
    EXPECT_EQ(s.GetBuffer(0), nullptr);
    EXPECT_EQ(s.GetBuffer(), nullptr);
}

TEST(Str, ReleasedAndReplacedBuffersAreZeroedUpToTheFirstZero)
{
    RecordingAllocator::Released().clear();
    {
        TStrRec s(L"secret");
        s = L"other";                  // replaced: "secret" must be gone
        wchar_t* p = s.GetBuffer(5);   // released through GetBuffer: "other" wiped
        p[0] = L'a'; p[1] = L'b'; p[2] = 0; p[3] = L'c'; p[4] = L'd';
    }                                   // destroyed: "ab" wiped, "cd" behind the zero kept
    const auto& released = RecordingAllocator::Released();
    ASSERT_GE(released.size(), 3u);
    for (const auto& block : released)
        EXPECT_EQ(block.find(L"secret"), std::wstring::npos);
    for (const auto& block : released)
        EXPECT_EQ(block.find(L"other"), std::wstring::npos);
    EXPECT_EQ(released.back(), std::wstring(L"\0\0\0cd", 5));
}

TEST(Str, AssignFromInsideItsOwnBuffer)
{
    // The source lies in the block that the assignment replaces: it must be copied first.
    TStrW s(L"hello world");
    s = s.GetBuffer() + 6;
    EXPECT_EQ(s, L"world");
    TStrW same(L"same");
    same = same.GetBuffer();
    EXPECT_EQ(same, L"same");
}

TEST(Str, ConstructionAndNarrowConversion)
{
    EXPECT_EQ(TStrW("narrow"), L"narrow");
    EXPECT_EQ(TStrA(L"wide"), "wide");
    EXPECT_EQ(TStrW(L'x'), L"x");
    EXPECT_TRUE(TStrW((const wchar_t*)nullptr).IsEmpty());
    TStrW chars;
    chars.AssignChars(L'z', 3);
    EXPECT_EQ(chars, L"zzz");
    chars.AssignChars(L'z', -2);
    EXPECT_TRUE(chars.IsEmpty());
    EXPECT_EQ(TStrGlobalW(L"global"), L"global");
    EXPECT_EQ(TStrGlobalA("global"), "global");
    TStrA copy = TStrA("abc").Clone();
    EXPECT_EQ(copy, "abc");
}

TEST(Str, CompareFindAndParts)
{
    TStrW empty;
    EXPECT_EQ(empty.Compare((const wchar_t*)nullptr), 0);
    EXPECT_LT(TStrW(L"abc").Compare(L"abd"), 0);
    EXPECT_EQ(TStrW(L"abc").Compare("abc"), 0);
    EXPECT_TRUE(TStrW(L"abc").StartsWith(TStrW(L"")));
    EXPECT_TRUE(TStrW(L"abc").StartsWith(TStrW(L"ab")));
    EXPECT_FALSE(TStrW(L"abc").StartsWith(TStrW(L"abcd")));

    TStrW abc(L"abc");
    EXPECT_EQ(abc.Find(L"", 0), 0);
    EXPECT_EQ(abc.Find(L"b", -1), -1);
    EXPECT_EQ(abc.Find(L"bcd", 1), -1);
    EXPECT_EQ(abc.Find(L"c", 1), 2);
    EXPECT_EQ(abc.ReverseFind(L'a'), 0);
    EXPECT_EQ(abc.ReverseFind(0), 3);
    EXPECT_EQ(TStrW(L"abcabc").ReverseFind(L'b'), 4);

    EXPECT_EQ(abc.Mid(1, 10), L"bc");
    EXPECT_TRUE(abc.Mid(5).IsEmpty());
    EXPECT_EQ(abc.Mid(-4), L"abc");
    EXPECT_TRUE(abc.Right(0).IsEmpty());
    EXPECT_TRUE(abc.Left(-3).IsEmpty());
    EXPECT_EQ(abc.Left(2), L"ab");
    EXPECT_EQ(abc.Right(2), L"bc");
    EXPECT_EQ(abc.Right(9), L"abc");

    EXPECT_TRUE(abc.ContainsAnyOf(L"xyc"));
    EXPECT_FALSE(abc.ContainsAnyOf(L""));
    EXPECT_TRUE(abc.IsAnyCharIn(L"zzb"));
    EXPECT_FALSE(abc.IsAnyCharIn(L"xyz"));
}

TEST(Str, ReplaceAppendDeleteAndReverse)
{
    TStrW a(L"aaa");
    EXPECT_EQ(a.Replace(L"a", L"aa"), L"aaaaaa");
    EXPECT_EQ(a, L"aaaaaa");
    TStrW b(L"abc");
    EXPECT_EQ(b.Replace(L"", L"x"), L"abc");
    EXPECT_EQ(b.Replace(L"b", L"b"), L"abc");
    EXPECT_EQ(b.Replace(L"bc", nullptr), L"a");
    TStrW c(L"a.b.c");
    EXPECT_EQ(c.Replace(L'.', L'/'), L"a/b/c");

    TStrW s(L"ab");
    s.Append(nullptr);
    s += L"";
    s += TStrW(L"cd");
    EXPECT_EQ(s, L"abcd");
    EXPECT_EQ(TStrW(L"x") + L"y" + TStrW(L"z"), L"xyz");
    EXPECT_EQ(L"<" + TStrW(L"t") + L">", L"<t>");

    const struct { const wchar_t* text; int pos, count; const wchar_t* result; } rows[] = {
        {L"abcd", 1, 2, L"ad"}, {L"abcde", 2, 100, L"ab"}, {L"abcd", 1, -5, L"abcd"},
        {L"abcd", 9, 1, L"abcd"}, {L"abcd", -1, 1, L"bcd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pos);
        TStrW d(row.text);
        EXPECT_EQ(d.Delete(row.pos, row.count), row.result);
        EXPECT_EQ(d, row.result);
    }

    TStrW r(L"abc");
    r.Reverse();
    EXPECT_EQ(r, L"cba");
}

// The reference resolution of the string table relies on both: the key is the text up to ">",
// and every later use of the same reference goes in one call, the text before it untouched.
TEST(Str, ReplaceFromAndSpanExcluding)
{
    const struct { const wchar_t* text; const wchar_t* find; const wchar_t* with; int start; const wchar_t* result; } rows[] = {
        {L"<A> x <A>", L"<A>", L"1", 0, L"1 x 1"},
        {L"<A> x <A>", L"<A>", L"1", 1, L"<A> x 1"},          // before start stays
        {L"<A><A>", L"<A>", L"<A><A>", 0, L"<A><A><A><A>"},   // inserted text is not searched
        {L"abc", L"b", nullptr, 0, L"ac"},
        {L"abc", L"", L"x", 0, L"abc"},
        {L"abc", L"b", L"x", 3, L"abc"},                      // start at the end
        {L"abc", L"b", L"x", -4, L"axc"},
        {L"", L"b", L"x", 0, L""},
        {L"aaaa", L"aa", L"b", 1, L"aba"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        const TStrW text(row.text);
        EXPECT_EQ(text.ReplaceFrom(row.find, row.with, row.start), row.result);
        EXPECT_EQ(text, row.text);
    }

    const struct { const wchar_t* text; const wchar_t* set; const wchar_t* result; } spans[] = {
        {L"IDS_A>rest", L">", L"IDS_A"}, {L"IDS_A", L">", L"IDS_A"}, {L">x", L">", L""},
        {L"a;b,c", L",;", L"a"}, {L"abc", L"", L"abc"}, {L"", L">", L""},
    };
    for (const auto& row : spans)
        EXPECT_EQ(TStrW(row.text).SpanExcluding(row.set), row.result) << row.text;
}

TEST(Str, TrimKeepsCarriageReturns)
{
    EXPECT_EQ(TStrW(L"\r\t a b \n").Trim(), L"\r\t a b");
    EXPECT_EQ(TStrW(L" \t\n x \n").Trim(), L"x");
    TStrW t(L"text\r\t\n ");
    t.TrimTrailingBlanks();
    EXPECT_EQ(t, L"text\r");
    TStrW blanks(L"  \t");
    blanks.TrimTrailingBlanks();
    EXPECT_TRUE(blanks.IsEmpty());
    EXPECT_EQ(TStrW(L"xxabxx").TrimLeftCopy(L"x"), L"abxx");
    EXPECT_EQ(TStrW(L"xxabxx").TrimRightCopy(L"x"), L"xxab");
    EXPECT_EQ(TStrW(L"xxab").TrimLeftCopy(nullptr), L"xxab");
    TStrW l(L"--x");
    l.TrimLeft(L"-");
    EXPECT_EQ(l, L"x");
}

TEST(Str, CaseChangeUsesTheSystemMapping)
{
    // A fixed offset of 32 would turn 'ä' (U+00E4) into U+00C4 by luck but break e.g. 'ÿ'
    // (U+00FF, upper U+0178) and Cyrillic/Greek letters outside that range.
    EXPECT_EQ(TStrW(L"abc\u00e4\u00ff\u0436").ToUpper(), L"ABC\u00c4\u0178\u0416");
    EXPECT_EQ(TStrW(L"ABC\u00c4\u0178\u0416").ToLower(), L"abc\u00e4\u00ff\u0436");
    EXPECT_EQ(TStrW(L"a1-b").MakeUpper(), L"A1-B");
}

TEST(Str, FormatUsesTheWideRuntimeDirectives)
{
    TStrW s;
    EXPECT_EQ(s.Format(L"%s=%i, %S, %d", L"wide", 42, "narrow", -7), L"wide=42, narrow, -7");
    EXPECT_EQ(s, L"wide=42, narrow, -7");
    TStrA n;
    EXPECT_EQ(n.Format("%s-%d", "x", 5), "x-5");
    EXPECT_TRUE(s.Format(L"").IsEmpty());
}

TEST(Str, ToGlobalMemoryCopiesTheTextAndTerminator)
{
    TStrW s(L"clip");
    HGLOBAL h = s.ToGlobalMemory(GMEM_MOVEABLE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h));
    EXPECT_STREQ(p, L"clip");
    GlobalUnlock(h);
    GlobalFree(h);
    HGLOBAL e = TStrW().ToGlobalMemory(GMEM_FIXED);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*static_cast<const wchar_t*>(e), 0);
    GlobalFree(e);
}

namespace {

HGLOBAL g_lockRefused = nullptr;
HGLOBAL g_freed = nullptr;
HGLOBAL(WINAPI* g_globalFree)(HGLOBAL) = nullptr;

LPVOID WINAPI RefusingLock(HGLOBAL block)
{
    g_lockRefused = block;
    SetLastError(ERROR_DISCARDED);
    return nullptr;
}

HGLOBAL WINAPI RecordingFree(HGLOBAL block)
{
    g_freed = block;
    return g_globalFree(block);
}

} // namespace

TEST(Str, ToGlobalMemoryReportsAFailedLock)
{
    // A block that cannot be locked cannot be filled: handed out, it would pass for the text
    // on the clipboard or in a drop. The failure is reported and the block not leaked.
    CImportPatch lock("GlobalLock", reinterpret_cast<void*>(&RefusingLock));
    CImportPatch free("GlobalFree", reinterpret_cast<void*>(&RecordingFree));
    ASSERT_TRUE(lock.IsActive() && free.IsActive());
    g_globalFree = free.Original<HGLOBAL(WINAPI*)(HGLOBAL)>();
    EXPECT_EQ(TStrW(L"clip").ToGlobalMemory(GMEM_MOVEABLE), nullptr);
    ASSERT_NE(g_lockRefused, nullptr);
    EXPECT_EQ(g_freed, g_lockRefused);
}

TEST(Str, DoubleByteCodePageKeepsEveryConvertedByte)
{
    // In a double-byte ANSI code page a character can take two bytes: the narrow block must be
    // sized by the converted byte count. Checked through code page 932 directly, since the
    // process code page cannot be switched from a test.
    std::wstring japanese(255, L'\u3042');
    int bytes = WideCharToMultiByte(932, 0, japanese.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0)
        GTEST_SKIP() << "code page 932 not available";
    EXPECT_EQ(bytes, 511);
    if (GetACP() == 932) {
        TStrA narrow(japanese.c_str());
        EXPECT_EQ(narrow.GetLength(), 510);
    }
}
