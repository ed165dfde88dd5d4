#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Log.h"
#include "Vantle/Core/CloneUtils.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Core/EnumUtils.h"
#include "Vantle/Core/Utils.h"

namespace {

// Writes its count through a pointer, so the number can still be read after the object is gone.
// The counter must outlive each Counted that points to it.
struct Counted : IDisposable {
    int* disposals;
    explicit Counted(int* disposals) : disposals(disposals) {}
    void Dispose() override { ++*disposals; }
};

struct Record : IClonable<Record> {
    int value = 0;
    explicit Record(int value) : value(value) {}
    std::shared_ptr<Record> MakeClone() const override { return std::make_shared<Record>(value); }
};

struct Base : IClonable<Base> {
    std::shared_ptr<Base> MakeClone() const override { return std::make_shared<Base>(); }
};
// Its clone is a Base, not a Derived.
struct Derived : Base {};

enum class Channel : uint16_t { Default = 0, Net = 1, Wide = 300 };
// The entries stand out of value order (300, 0, 1) on purpose: the sorted list expected from
// GetAllValues then cannot come from the order of this table.
constexpr auto DescribeEnum(Channel) {
    return std::array{EnumEntry{Channel::Wide, "Wide"}, EnumEntry{Channel::Default, "Default"},
                      EnumEntry{Channel::Net, "Net"}};
}

}  // namespace

TEST(Utils, SafeDisposeDisposesOnceAndLeavesTheFieldEmpty) {
    int disposals = 0;
    auto owned = std::make_unique<Counted>(&disposals);
    owned = Utils::SafeDispose(std::move(owned));
    EXPECT_EQ(owned, nullptr);
    // The field is already null here, so this call must add nothing to the count.
    owned = Utils::SafeDispose(std::move(owned));
    auto shared = std::make_shared<Counted>(&disposals);
    Utils::SafeDispose(shared);
    Utils::SafeDispose(shared);
    EXPECT_EQ(shared, nullptr);
    // One disposal from the unique pointer and one from the shared pointer; the two repeated calls
    // on empty fields add none.
    EXPECT_EQ(disposals, 2);
    EXPECT_EQ(Utils::SafeDispose(static_cast<Counted*>(nullptr)), nullptr);
}

TEST(Utils, ListSearchesFindTheFirstMatch) {
    std::vector<int> list{4, 7, 4};
    EXPECT_EQ(Utils::IndexOf(list, 4), 0);
    EXPECT_EQ(Utils::IndexOf(list, 9), -1);
    EXPECT_EQ(Utils::IndexOf(list, [](int v) { return v > 5; }), 1);
    Utils::AddDistinct(list, 7);
    Utils::AddDistinct(list, 8);
    // The 7 was present and is not added again, the 8 is appended, and the second 4 that was there
    // from the start stays.
    EXPECT_EQ(list, (std::vector<int>{4, 7, 4, 8}));
    std::vector<int> other{9, 8};
    EXPECT_TRUE(Utils::SafeContainsAny(&list, &other));
    EXPECT_FALSE(Utils::SafeContains<int>(nullptr, 4));
}

TEST(CloneUtils, DeepCopiesAreIndependentAndNullsStayNull) {
    std::vector<std::shared_ptr<Record>> list{std::make_shared<Record>(1), nullptr, std::make_shared<Record>(2)};
    auto deep = CloneUtils::CloneList(list);
    ASSERT_EQ(deep.size(), 3u);
    EXPECT_NE(deep[0], list[0]);
    EXPECT_EQ(deep[0]->value, 1);
    EXPECT_EQ(deep[1], nullptr);
    deep[2]->value = 5;
    EXPECT_EQ(list[2]->value, 2);
    // A copy of another class than asked for gives null.
    EXPECT_EQ(CloneUtils::Clone(std::shared_ptr<Derived>(std::make_shared<Derived>())), nullptr);
    EXPECT_EQ(CloneUtils::Clone(std::shared_ptr<Record>()), nullptr);
    std::array<std::shared_ptr<Record>, 2> array{list[0], nullptr};
    auto deepArray = CloneUtils::CloneArray(array);
    EXPECT_NE(deepArray[0], array[0]);
    EXPECT_EQ(deepArray[0]->value, 1);
    EXPECT_EQ(deepArray[1], nullptr);
}

TEST(EnumUtils, ListsMembersByValueAndParsesExactNamesOnly) {
    EXPECT_EQ(EnumUtils::GetAllValues<Channel>(),
              (std::vector<Channel>{Channel::Default, Channel::Net, Channel::Wide}));
    EXPECT_EQ(EnumUtils::ParseValue("Net", Channel::Default), Channel::Net);
    EXPECT_EQ(EnumUtils::ParseValue("net", Channel::Default), Channel::Default);
    EXPECT_EQ(EnumUtils::ParseValue("1", Channel::Default), Channel::Default);
    Channel result = Channel::Net;
    EXPECT_FALSE(EnumUtils::TryParseValue(" Net", result));
    // A failed parse overwrites the output with the zero value. The variable starts as Net so that
    // this change shows.
    EXPECT_EQ(result, Channel::Default);
    EXPECT_EQ(EnumUtils::ToInt(Channel::Wide), 300);
    // 300 is above 255, the largest byte, and must throw instead of being cut to 44.
    EXPECT_THROW(EnumUtils::ToByte(Channel::Wide), std::overflow_error);
}

TEST(DebugUtils, WritesOnlyCategoriesInTheFilterAndErrorsAlways) {
    std::vector<std::string> heard;
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level != LogLevel::Error) heard.emplace_back(message);
    });
    DebugUtils::Log("[Test] default");
    DebugUtils::LogWarning("[Test] net", DebugType::Net);
    DebugUtils::Log("[Test] full", DebugType::NetFull);
    // The sink writes to a local vector by reference, so it has to be removed before that vector
    // goes out of scope.
    Log::RemoveSink(sink);
    EXPECT_EQ(heard, (std::vector<std::string>{"[Test] default", "[Test] net"}));
    EXPECT_EQ(DebugUtils::ShortTypeName(typeid(std::shared_ptr<Record>)), "Record");
}
