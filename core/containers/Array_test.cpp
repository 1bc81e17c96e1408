// Tests of TArray, its iterator, the integer array and the element comparisons.
#include "core/containers/Array.h"
#include "core/containers/ArrayIterator.h"
#include "core/containers/IntArray.h"
#include "core/text/StrImpl.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::vector<int> Items(const TArray<int, int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

std::vector<std::wstring> Texts(const TArray<TStrW>& a)
{
    std::vector<std::wstring> out;
    for (const TStrW& s : a)
        out.push_back(s.GetBuffer() ? s.GetBuffer() : L"<null>");
    return out;
}

// Records the first characters of every block a string releases, to see that dropped strings
// were wiped before their memory went back.
struct RecordingAllocator {
    static std::vector<std::wstring>& Released() { static std::vector<std::wstring> r; return r; }
    static void* Allocate(size_t bytes) { return ::operator new(bytes); }
    static void Free(void* p)
    {
        const wchar_t* w = static_cast<const wchar_t*>(p);
        Released().push_back(std::wstring(w, w + 2));
        ::operator delete(p);
    }
};
using TStrRec = TStr<wchar_t, RecordingAllocator>;

} // namespace

TEST(Array, GrowthStepFollowsTheCount)
{
    // start: exact first block of `start` elements; then `adds` appends one at a time
    const struct { const char* name; int start, growBy, adds, capacity; } rows[] = {
        {"first block is exact", 1, -1, 0, 1},
        {"small arrays grow by 4", 1, -1, 1, 5},
        {"still 4 while count/8 < 4", 5, -1, 1, 9},
        {"count/8 at 100 is 12", 100, -1, 1, 112},
        {"count/8 at 40 is 5", 40, -1, 1, 45},
        {"clamped to 1024", 10000, -1, 1, 11024},
        {"explicit step 1 reallocates every time", 3, 1, 3, 6},
        {"explicit step 10", 3, 10, 1, 13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TArray<int, int> a;
        ASSERT_TRUE(a.SetSize(row.start, row.growBy == -1 ? 0 : row.growBy));
        for (int i = 0; i < row.adds; ++i)
            a.Add(i);
        EXPECT_EQ(a.GetCapacity(), row.capacity);
        EXPECT_EQ(a.GetCount(), row.start + row.adds);
    }
}

TEST(Array, RequestBeyondTheStepGetsExactlyTheRequest)
{
    TArray<int, int> a;
    ASSERT_TRUE(a.SetSize(1));
    ASSERT_TRUE(a.SetSize(50));
    EXPECT_EQ(a.GetCapacity(), 50);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a[i], 0) << "new slots are zero-filled";
}

TEST(Array, SetSizeKeepsGrowByUnlessGivenAndZeroFreesTheBlock)
{
    TArray<int, int> a;
    a.SetCompareFunction(CompareIntElements);
    ASSERT_TRUE(a.SetSize(2, 1));
    ASSERT_TRUE(a.SetSize(3));         // -1 keeps the step of 1
    EXPECT_EQ(a.GetGrowBy(), 1);
    EXPECT_EQ(a.GetCapacity(), 3);
    ASSERT_TRUE(a.SetSize(2));         // shrinking keeps the block
    EXPECT_EQ(a.GetCapacity(), 3);
    ASSERT_TRUE(a.SetSize(0));
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(a.GetCompareFunction(), &CompareIntElements);
    EXPECT_EQ(a.GetGrowBy(), 1);
}

TEST(Array, NegativeIndexCountsFromTheEnd)
{
    CIntArray a(4);
    EXPECT_EQ(*a.ElementAt(-1), 3);
    EXPECT_EQ(*a.ElementAt(-4), 0);
    EXPECT_EQ(a.GetAt(-2), 2);
    TArrayIterator<int, int> it(a);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(*it.Current(), 0);
}

TEST(Array, ShrinkingWipesDroppedStringsAndGrowingGivesEmptyOnes)
{
    {
        TArray<TStrRec> a;
        ASSERT_TRUE(a.SetSize(3));
        a[0] = L"keep";
        a[1] = L"secret";
        a[2] = L"hidden";
        RecordingAllocator::Released().clear();
        ASSERT_TRUE(a.SetSize(1));
        ASSERT_EQ(RecordingAllocator::Released().size(), 2u);
        for (const std::wstring& released : RecordingAllocator::Released())
            EXPECT_EQ(released, std::wstring(2, L'\0'));
        ASSERT_TRUE(a.SetSize(3));
        EXPECT_NE(a[2].GetBuffer(), nullptr);
        EXPECT_EQ(a[2].GetLength(), 0);
        EXPECT_EQ(a[0], L"keep");
    }
}

TEST(Array, AddingAnElementOfTheSameArrayWhileItGrows)
{
    // the reference points into the block that growing releases
    TArray<TStrW> a;
    a.Add(L"first");
    ASSERT_EQ(a.GetCapacity(), 1);
    EXPECT_EQ(a.Add(a[0]), 1);
    EXPECT_TRUE(a.InsertAt(0, a[1], 3));
    EXPECT_TRUE(a.SetAtGrow(8, a[-1]));
    EXPECT_EQ(Texts(a), (std::vector<std::wstring>{L"first", L"first", L"first", L"first", L"first",
                                                   L"", L"", L"", L"first"}));
}

TEST(Array, InsertAtMovesTheTailOrFillsTheGap)
{
    const struct { const char* name; int index, n; std::vector<std::wstring> expected; } rows[] = {
        {"front", 0, 2, {L"x", L"x", L"a", L"b"}},
        {"middle", 1, 1, {L"a", L"x", L"b"}},
        {"at the end", 2, 1, {L"a", L"b", L"x"}},
        {"beyond the end leaves empty strings", 4, 1, {L"a", L"b", L"", L"", L"x"}},
        {"zero copies", 1, 0, {L"a", L"b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TArray<TStrW> a(TStrW(L"a"), TStrW(L"b"));
        EXPECT_TRUE(a.InsertAt(row.index, TStrW(L"x"), row.n));
        EXPECT_EQ(Texts(a), row.expected);
    }
}

TEST(Array, RemoveAtReturnsTheNewCount)
{
    CIntArray a(6);
    EXPECT_EQ(a.RemoveAt(1, 2), 4);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(a.RemoveAt(3), 3);
    EXPECT_EQ(a.RemoveAt(2, 10), 2) << "a count past the end stops at the end";
    EXPECT_EQ(a.RemoveAt(5), 2) << "an index past the end removes nothing";
    EXPECT_EQ(Items(a), (std::vector<int>{0, 3}));
}

TEST(Array, CopiesTakeOverComparisonAndSortRoutineButNotTheBlock)
{
    TArray<TStrW> a(TStrW(L"one"), 2);
    a.SetSortRoutine([](TArray<TStrW>&, TArray<TStrW>::CompareFunc, int, int) {});
    TArray<TStrW> b(a);
    TArray<TStrW> c;
    c.Add(L"old");
    c = a;
    a[0] = L"changed";
    for (TArray<TStrW>* copy : {&b, &c}) {
        EXPECT_EQ(Texts(*copy), (std::vector<std::wstring>{L"one", L"2"}));
        EXPECT_EQ(copy->GetCompareFunction(), a.GetCompareFunction());
        EXPECT_EQ(copy->Find(L"2"), 1);
    }
    EXPECT_EQ(c.Append(c), 2) << "appending to itself copies first";
    EXPECT_EQ(c.GetCount(), 4);
}

TEST(Array, FindUsesTheComparisonAndFindIfThePredicate)
{
    TArray<TStrW> a;
    EXPECT_EQ(a.Find(L"x"), -1);
    a.Add(L"alpha");
    a.Add(L"Beta");
    a.Add(L"beta");
    EXPECT_EQ(a.Find(L"beta"), -1) << "no comparison set";
    a.SetCompareFunction(CompareStringElements);
    EXPECT_EQ(a.Find(L"beta"), 2);
    a.SetCompareFunction(CompareStringElementsNoCase);
    EXPECT_EQ(a.Find(L"beta"), 1);
    EXPECT_EQ(a.Find(L"gamma"), -1);
    a.Add(L"\u00C4RGER");
    EXPECT_EQ(a.Find(L"\u00E4rger"), 3) << "letters outside ASCII fold by the system's mapping";
    TStrW null, empty(L"");
    null.Empty();
    EXPECT_EQ(CompareStringElementsNoCase(&null, &empty), 0) << "a null buffer is the empty text";

    int (*longerThan)(const TStrW*, int) = [](const TStrW* s, int n) { return s->GetLength() > n ? 0 : 1; };
    EXPECT_EQ(a.FindIf(longerThan, 4), 0);
    EXPECT_EQ(a.FindIf(longerThan, 5), -1);
    longerThan = nullptr;
    EXPECT_EQ(a.FindIf(longerThan, 1), -1);
}

TEST(Array, QuicksortOrdersLikeTheStandardSort)
{
    // duplicates and runs equal to the pivot are the cases a partition loop gets wrong
    std::vector<std::vector<int>> inputs = {{}, {1}, {2, 1}, {1, 2}, {5, 5, 5}, {3, 1, 2, 3, 1, 2, 3},
                                            {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
    std::vector<int> big;
    for (int i = 0; i < 5000; ++i)
        big.push_back((i * 7919) % 613 - 300);
    inputs.push_back(big);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        CIntArray a;
        for (int v : input)
            a.Add(v);
        a.SortRange(0, a.GetCount() - 1);
        std::vector<int> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Items(a), expected);
    }
}

TEST(Array, SortRangeIgnoresBadRangesAndUsesTheSortRoutine)
{
    const struct { int first, last; } bad[] = {{-1, 2}, {2, 2}, {3, 1}, {0, 4}};
    for (const auto& range : bad) {
        CIntArray a;
        for (int v : {3, 2, 1, 0})
            a.Add(v);
        a.SortRange(range.first, range.last);
        EXPECT_EQ(Items(a), (std::vector<int>{3, 2, 1, 0})) << range.first << ".." << range.last;
    }
    CIntArray a;
    for (int v : {3, 2, 1, 0})
        a.Add(v);
    a.SortRange(1, 3);
    EXPECT_EQ(Items(a), (std::vector<int>{3, 0, 1, 2}));

    static int calls;
    static int from, to;
    calls = 0;
    a.SetSortRoutine([](TArray<int, int>& array, TArray<int, int>::CompareFunc compare, int first, int last) {
        ++calls;
        from = first;
        to = last;
        EXPECT_EQ(compare, &CompareIntElements);
    });
    a.SortRange(0, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{3, 0, 1, 2})) << "the routine replaced the quicksort";
    a.SetCompareFunction(nullptr);
    a.SortRange(0, 2);
    EXPECT_EQ(calls, 1) << "no comparison, no sort";
}

TEST(Array, SortAscendingIgnoresCaseAndRestoresTheComparison)
{
    TArray<TStrW> a;
    for (const wchar_t* s : {L"b", L"A", L"B", L"a", L"c"})
        a.Add(s);
    a.SetCompareFunction(CompareStringElements);
    a.SortAscending();
    std::vector<std::wstring> sorted = Texts(a);
    ASSERT_EQ(sorted.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(towlower(sorted[i][0]), towlower(sorted[i + 1][0]));
    EXPECT_EQ(sorted[4], L"c");
    EXPECT_EQ(a.GetCompareFunction(), static_cast<TArray<TStrW>::CompareFunc>(CompareStringElements));
    EXPECT_EQ(a.Find(L"a"), std::find(sorted.begin(), sorted.end(), L"a") - sorted.begin());
}

TEST(Array, RemoveDuplicatesKeepsTheFirstOfEach)
{
    TArray<TStrW> a;
    EXPECT_EQ(a.RemoveDuplicates(), 0);
    a.Add(L"x");
    a.Add(L"x");
    EXPECT_EQ(a.RemoveDuplicates(), -1) << "no comparison";
    a.SetCompareFunction(CompareStringElementsNoCase);
    for (const wchar_t* s : {L"y", L"X", L"z", L"Y", L"x"})
        a.Add(s);
    EXPECT_EQ(a.RemoveDuplicates(), 4);
    EXPECT_EQ(Texts(a), (std::vector<std::wstring>{L"x", L"y", L"z"}));
}

TEST(Array, CompareReportsCountDifferenceThenFirstMismatch)
{
    CIntArray three(3), five(5), other(3);
    other[2] = 7;
    EXPECT_EQ(three.Compare(five, CompareIntElements), 2);
    EXPECT_EQ(five.Compare(three, CompareIntElements), -2);
    EXPECT_EQ(three.Compare(CIntArray(3), CompareIntElements), 0);
    EXPECT_EQ(three.Compare(other, CompareIntElements), -1);
}

TEST(Array, SplitAndJoin)
{
    const struct { const wchar_t* text; const wchar_t* sep; int drop; std::vector<std::wstring> pieces; } rows[] = {
        {L"", L",", 1, {L""}},
        {L"whole", L",", 1, {L"whole"}},
        {L"a,b,", L",", 1, {L"a", L"b", L""}},
        {L"a,b,", L",", 0, {L"a,", L"b,", L""}},
        {L"a::b", L"::", 1, {L"a", L"b"}},
        {L",", L",", 1, {L"", L""}},
        {L"a", L"abc", 1, {L"a"}},
        {L"a,b", nullptr, 1, {L"a,b"}},
        {nullptr, L",", 1, {L""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? row.text : L"(null)");
        TArray<TStrW> a;
        EXPECT_EQ(a.Split(row.text, row.sep, row.drop), int(row.pieces.size()));
        EXPECT_EQ(Texts(a), row.pieces);
        if (row.drop && row.sep && row.text) {
            EXPECT_EQ(a.Join(row.sep), row.text) << "joining undoes a dropping split";
        }
    }
    TArray<TStrW> one;
    one.Add(L"only");
    EXPECT_EQ(one.Join(L", "), L"only");
    EXPECT_EQ(TArray<TStrW>().Join(L","), L"");
}

TEST(Array, SplitRefusesAnEmptySeparator)
{
    // an empty separator is found at every position: the split would never end
    TArray<TStrW> a(TStrW(L"kept"), 1);
    EXPECT_EQ(a.Split(L"a,b", L"", 1), -1);
    EXPECT_EQ(Texts(a), (std::vector<std::wstring>{L"kept", L"1"}));
}

TEST(Array, NarrowStringsSplitAndCompareByUnsignedBytes)
{
    TArray<TStrA> a;
    EXPECT_EQ(a.Split("b;a;B;\xE9t\xE9;ab", ";", 1), 5);
    a.SetCompareFunction(CompareNarrowStringElements);
    a.SortRange(0, a.GetCount() - 1);
    std::vector<std::string> sorted;
    for (const TStrA& s : a)
        sorted.push_back(s.GetBuffer());
    EXPECT_EQ(sorted, (std::vector<std::string>{"B", "a", "ab", "b", "\xE9t\xE9"}));
    TStrA null;
    null.Empty();
    TStrA empty("");
    EXPECT_EQ(CompareNarrowStringElements(&null, &empty), 0);
    EXPECT_EQ(CompareNarrowStringElements(&empty, &a[0]), -1);
    EXPECT_EQ(a.Add(-42), 5);
    EXPECT_STREQ(a[-1].GetBuffer(), "-42");
}

TEST(Array, IteratorRestartsAfterRemovingTheCurrentElement)
{
    CIntArray a(4);
    TArrayIterator<int, int> it(a);
    std::vector<int> seen;
    while (it.Next()) {
        int value = *it.Current();
        seen.push_back(value);
        if (value % 2 == 1) {
            it.RemoveCurrent();
            EXPECT_EQ(it.GetIndex(), -1);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 2, 3, 0, 2}));
    EXPECT_EQ(Items(a), (std::vector<int>{0, 2}));
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.GetIndex(), 1) << "the end leaves the index where it was";
}

TEST(Array, DrainingWhileEachRemovalChangesTheList)
{
    // the way senders notify their handlers at destruction: the callback may add or remove
    CIntArray a(3);
    TArrayIterator<int, int> it(a);
    std::vector<int> notified;
    while (it.Next()) {
        int value = *it.Current();
        it.RemoveCurrent();
        notified.push_back(value);
        if (value == 0)
            a.RemoveAt(a.Find(2));
        if (value == 1)
            a.Add(9);
    }
    EXPECT_EQ(notified, (std::vector<int>{0, 1, 9}));
    EXPECT_TRUE(a.IsEmpty());
}

TEST(Array, IntArrayRangesAndReversal)
{
    const struct { int from, to, step; std::vector<int> expected; } rows[] = {
        {5, 5, 1, {}},
        {0, 10, 3, {0, 3, 6, 9}},
        {-2, 2, 1, {-2, -1, 0, 1}},
        {0, 10, 0, {}},     // would never reach the end
        {0, 10, -1, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        CIntArray a(7);
        a.Fill(row.from, row.to, row.step);
        EXPECT_EQ(Items(a), row.expected);
    }
    EXPECT_TRUE(CIntArray(0).IsEmpty());
    CIntArray a;
    a.Fill(0, 10, 3);
    a.Reverse();
    EXPECT_EQ(Items(a), (std::vector<int>{9, 6, 3, 0}));
    CIntArray b;
    for (int v : {4, -1, 7, 0})
        b.Add(v);
    b.SortRange(0, 3);
    b.Reverse();
    EXPECT_EQ(Items(b), (std::vector<int>{7, 4, 0, -1}));
}

TEST(Array, StringArrayFromTwoValues)
{
    TArray<TStrW> a(TStrW(L"count"), -7);
    EXPECT_EQ(Texts(a), (std::vector<std::wstring>{L"count", L"-7"}));
    EXPECT_EQ(a.Find(L"-7"), 1);
    TArray<TStrW> b(TStrW(L"x"), TStrW(L"y"));
    EXPECT_EQ(b.Find(L"y"), 1);
    EXPECT_EQ(b.Add(0), 2);
    EXPECT_EQ(b[2], L"0");
}

TEST(Array, PointerElementsCompareByIdentity)
{
    int x = 1, y = 1;
    TArray<int*, int*> a;
    a.SetCompareFunction(ComparePointerElements);
    a.Add(&x);
    a.Add(&y);
    EXPECT_EQ(a.Find(&y), 1);
    EXPECT_EQ(a.Find(nullptr), -1);
}

TEST(Array, OwnerArrayDeletesItsObjects)
{
    struct Base {
        virtual ~Base() {}
    };
    struct Counted : Base {
        explicit Counted(int& n) : m_n(n) {}
        ~Counted() override { ++m_n; }
        int& m_n;
    };
    int deleted = 0;
    {
        TOwnerArray<Base> a;
        a.Add(new Counted(deleted));
        a.Add(nullptr);
        a.Add(new Counted(deleted));
        a.RemoveAll();
        EXPECT_EQ(deleted, 2);
        a.Add(new Counted(deleted));
    }
    EXPECT_EQ(deleted, 3);
}
