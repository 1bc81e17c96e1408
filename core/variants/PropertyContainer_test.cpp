// Tests of property containers: names without case, kinds, attributes, copies and notifications.
#include "core/variants/PropertyContainer.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

struct Listener : CEventHandlerImpl<IPropertyEventHandler, IPropertyContainer> {
    std::vector<std::wstring> changes;
    IPropertyContainer* lastSender = nullptr;
    void OnPropertyChanged(IPropertyContainer* container, const wchar_t* key) override
    {
        lastSender = container;
        changes.push_back(key);
    }
};

// An interface that extends the container, as records and channels do.
class IRecord : public IPropertyContainer {
public:
    virtual int RecordId() = 0;
};
class CRecord : public TPropertyContainerImpl<IRecord> {
public:
    int RecordId() override { return 7; }
};

TArray<TStrW> Strings(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> strings;
    for (const wchar_t* text : texts)
        strings.Add(TStrW(text));
    return strings;
}

} // namespace

TEST(PropertyContainer, NamesIgnoreCaseAndEverySetNotifies)
{
    CPropertyContainer container;
    Listener listener;
    container.AddHandler(&listener);
    container.SetDWORD(L"Mode", 5);
    EXPECT_EQ(container.GetDWORD(L"MODE", 0), 5u);
    container.SetDWORD(L"mode", 5); // the same value again still notifies
    TArray<TStrW> names;
    container.GetPropertyNames(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0], L"mode"); // spelled as last set
    EXPECT_EQ(listener.changes, (std::vector<std::wstring>{L"mode", L"mode"}));
    EXPECT_EQ(listener.lastSender, &container);
    container.Remove(L"MoDe"); // no notification
    EXPECT_EQ(listener.changes.size(), 2u);
    EXPECT_FALSE(container.HasProperty(L"mode"));
    container.Remove(L"absent");
}

TEST(PropertyContainer, KindsAndDefaults)
{
    CPropertyContainer container;
    container.SetDWORD(L"A", 1);
    container.SetString(L"B", L"text");
    container.SetList(L"C", Strings({L"x", L"y"}));
    // Replacing keeps the position and changes the kind.
    container.SetString(L"a", L"now text");
    TArray<TStrW> names;
    container.GetPropertyNames(names);
    EXPECT_EQ(names.Join(L","), L"a,B,C");
    EXPECT_EQ(container.GetPropertyKind(L"A"), PROPERTY_STRING);
    EXPECT_EQ(container.GetPropertyKind(L"C"), PROPERTY_LIST);
    EXPECT_EQ(container.GetPropertyKind(L"none"), PROPERTY_OTHER);
    EXPECT_EQ(container.GetDWORD(L"B", 9), 9u);
    container.SetDWORD(L"D", 4);
    EXPECT_EQ(container.GetString(L"D", L"dflt"), L"dflt");
    EXPECT_EQ(container.GetString(L"none", nullptr), L"");

    TArray<TStrW> list = Strings({L"keep"});
    container.GetList(L"none", list);
    EXPECT_EQ(list.Join(L","), L"keep"); // left alone
    container.GetList(L"c", list);
    EXPECT_EQ(list.Join(L","), L"x,y");
    TArray<TStrW> attributes = Strings({L"old"});
    container.GetAttributes(L"none", attributes);
    EXPECT_EQ(attributes.GetCount(), 0); // emptied
}

TEST(PropertyContainer, AttributesAndCopies)
{
    CPropertyContainer source;
    TArray<int, int> numbers;
    numbers.Add(3);
    numbers.Add(-12);
    source.SetDWORD(L"Size", 10, &numbers);
    TArray<TStrW> titleAttributes = Strings({L" 42abc", L"none", L"+7"});
    source.SetString(L"Title", L"hello", &titleAttributes);
    source.SetList(L"Items", Strings({L"a"}));
    TArray<TStrW> attributes;
    source.GetAttributes(L"size", attributes);
    EXPECT_EQ(attributes.Join(L","), L"3,-12");
    TArray<int, int> parsed;
    parsed.Add(99);
    source.GetAttributeNumbers(L"title", parsed);
    ASSERT_EQ(parsed.GetCount(), 4); // appended, not emptied
    EXPECT_EQ(parsed[1], 42);
    EXPECT_EQ(parsed[2], 0);
    EXPECT_EQ(parsed[3], 7);

    CPropertyContainer target;
    target.SetDWORD(L"Gone", 1);
    target.CopyFrom(source);
    EXPECT_FALSE(target.HasProperty(L"Gone"));
    EXPECT_EQ(target.GetDWORD(L"SIZE", 0), 10u);
    EXPECT_EQ(target.GetString(L"title", L""), L"hello");
    EXPECT_FALSE(target.HasProperty(L"Items")); // lists are not copied
    EXPECT_EQ(target.CopyPropertyFrom(source, L"Items"), 1);
    EXPECT_EQ(target.CopyPropertyFrom(source, L"Nothing"), 2);
    // A property the source lacks but the target holds as a DWORD becomes 0.
    target.SetDWORD(L"Local", 5);
    EXPECT_EQ(target.CopyPropertyFrom(source, L"Local"), 0);
    EXPECT_EQ(target.GetDWORD(L"Local", 9), 0u);

    CProperty found(L"TITLE");
    EXPECT_EQ(target.FindProperty(found), 0);
    EXPECT_EQ(found.GetName(), L"Title");
    EXPECT_EQ(found.GetKind(), PROPERTY_STRING);
    CProperty missing(L"x");
    EXPECT_EQ(target.FindProperty(missing), 32);
}

TEST(PropertyContainer, ExtendedInterfacesNotifyToo)
{
    CRecord record;
    Listener listener;
    record.AddHandler(&listener);
    record.SetString(L"Name", L"entry");
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.lastSender, static_cast<IPropertyContainer*>(&record));
    EXPECT_EQ(record.RecordId(), 7);
    {
        // A copy keeps the properties and the handlers.
        CRecord copy(record);
        EXPECT_EQ(copy.GetString(L"name", L""), L"entry");
        copy.SetDWORD(L"n", 1);
        EXPECT_EQ(listener.changes.size(), 2u);
    }
    record.SetDWORD(L"n", 2);
    EXPECT_EQ(listener.changes.size(), 3u);
}
