#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/containers/TArray.h"
#include "sdk/containers/TDictionary.h"
#include "sdk/containers/THashTable.h"
#include "sdk/containers/TLinkedList.h"
#include "sdk/containers/TOrderedArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvat;

namespace {

template <class T> std::vector<T> contents(TContainer<T>& container)
{
    std::vector<T> out;
    auto it = container.newIterator();
    for (it->first(); !it->done();) {
        out.push_back(it->next());
    }
    return out;
}

// Ordered by key; the tag tells elements with equal keys apart.
struct Keyed
{
    int key = 0;
    int tag = 0;
    bool operator<(const Keyed& other) const { return key < other.key; }
    bool operator==(const Keyed& other) const { return key == other.key; }
};

int32 moduloHash(const TAssociation<uint32, int32>& association, int32 buckets)
{
    return static_cast<int32>(association.key % static_cast<uint32>(buckets));
}

} // namespace

TEST(TArray, GrowthFollowsTheStep)
{
    struct Case
    {
        int32 growth;
        std::vector<int32> capacities; // after adding 1, 11, 21, 31 elements
    };
    const Case cases[] = {
        {-1, {10, 20, 40, 40}},
        {5, {5, 15, 25, 35}},
        {10, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        TArray<int> array(0, c.growth);
        std::vector<int32> seen;
        for (int i = 0; i < 31; ++i) {
            ASSERT_TRUE(array.add(i));
            if (i % 10 == 0) {
                seen.push_back(array.capacity());
            }
        }
        EXPECT_EQ(seen, c.capacities) << "growth " << c.growth;
        EXPECT_EQ(array.total(), 31);
    }
}

TEST(TArray, GrowthStepZeroRefusesAndLeavesTheArray)
{
    TArray<int> array(2, 0);
    EXPECT_TRUE(array.add(1));
    EXPECT_TRUE(array.add(2));
    EXPECT_FALSE(array.add(3));
    EXPECT_EQ(array.total(), 2);
    EXPECT_EQ(contents(array), (std::vector<int>{1, 2}));
}

TEST(TArray, OutOfRangeIndicesAnswerTheDefaultElement)
{
    TArray<int> array;
    array.setDefault(-7);
    array.add(4);
    EXPECT_EQ(array.at(0), 4);
    EXPECT_EQ(array.at(-1), -7);
    EXPECT_EQ(array.at(array.total()), -7);
    EXPECT_EQ(array.lookup(99), -7);
    EXPECT_FALSE(array.removeAt(1));
    EXPECT_FALSE(array.removeAt(-1));
}

TEST(TArray, InsertRemoveAndCapacity)
{
    TArray<int> array(0, 10);
    for (int v : {1, 2, 3, 2}) {
        array.add(v);
    }
    EXPECT_FALSE(array.insertAt(-1, 9));
    EXPECT_FALSE(array.insertAt(5, 9));
    EXPECT_TRUE(array.insertAt(4, 9));
    EXPECT_TRUE(array.insertAt(0, 0));
    EXPECT_EQ(contents(array), (std::vector<int>{0, 1, 2, 3, 2, 9}));
    EXPECT_EQ(array.indexOf(2), 2);
    EXPECT_EQ(array.countOf(2), 2);
    EXPECT_TRUE(array.remove(2));
    EXPECT_EQ(contents(array), (std::vector<int>{0, 1, 3, 2, 9}));

    array.setCapacity(3);
    EXPECT_EQ(contents(array), (std::vector<int>{0, 1, 3}));
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.capacity(), 3);
    array.add(5);
    array.setCapacity(0);
    EXPECT_EQ(array.total(), 0);
}

TEST(TArray, HoldsCountedPointersAndLetsThemGo)
{
    FObject* object = new FObject;
    {
        TArray<IPtr<FObject>> array;
        array.add(IPtr<FObject>(object));
        array.add(IPtr<FObject>(object));
        EXPECT_EQ(object->getRefCount(), 3);
        EXPECT_TRUE(array.remove(IPtr<FObject>(object)));
        EXPECT_EQ(object->getRefCount(), 2); // the freed last place holds the default (null)
    }
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
}

TEST(TArray, IteratorWalksBothWaysAndRemoves)
{
    TArray<int> array;
    for (int v : {1, 2, 3}) {
        array.add(v);
    }
    auto it = array.newIterator();
    EXPECT_EQ(it->last(), 3);
    EXPECT_EQ(it->previous(), 3);
    EXPECT_EQ(it->current(), 2);
    EXPECT_TRUE(array.removeAt(*it));
    EXPECT_EQ(it->current(), 3);
    EXPECT_EQ(contents(array), (std::vector<int>{1, 3}));
}

TEST(TOrderedArray, KeepsOrderAndTheOrderOfEqualKeys)
{
    TOrderedArray<Keyed> array;
    const Keyed added[] = {{5, 0}, {1, 1}, {5, 2}, {3, 3}, {5, 4}, {0, 5}, {9, 6}};
    for (const Keyed& k : added) {
        ASSERT_TRUE(array.add(k));
    }
    std::vector<int> tags;
    for (const Keyed& k : contents(array)) {
        tags.push_back(k.tag);
    }
    EXPECT_EQ(tags, (std::vector<int>{5, 1, 3, 0, 2, 4, 6}));
    EXPECT_EQ(array.indexOf({5, -1}), 3); // the first of the equal keys (binary search)
    EXPECT_EQ(array.indexOf({4, -1}), -1);
    EXPECT_EQ(array.lookup({9, -1}).tag, 6);
}

TEST(TOrderedArray, ShortArraysAreSearchedFrontToBack)
{
    TOrderedArray<Keyed> array;
    array.add({2, 0});
    array.add({2, 1});
    array.add({1, 2});
    EXPECT_EQ(array.indexOf({2, -1}), 1);
    EXPECT_EQ(array.lookup({2, -1}).tag, 0);
}

TEST(TLinkedList, AppendsRemovesAndWalksBack)
{
    TLinkedList<int> list;
    for (int v : {1, 2, 3, 4, 2}) {
        ASSERT_TRUE(list.add(v));
    }
    EXPECT_EQ(list.capacity(), 5);
    EXPECT_EQ(list.at(4), 2);
    EXPECT_EQ(list.countOf(2), 2);
    EXPECT_TRUE(list.removeAt(4)); // last
    EXPECT_TRUE(list.removeAt(0)); // first
    EXPECT_TRUE(list.removeAt(1)); // middle
    EXPECT_EQ(contents(list), (std::vector<int>{2, 4}));
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_TRUE(list.add(5));
    EXPECT_EQ(contents(list), (std::vector<int>{2, 4, 5}));

    auto it = list.newIterator();
    EXPECT_EQ(it->last(), 5);
    EXPECT_EQ(it->previous(), 5);
    EXPECT_EQ(it->previous(), 4);
    EXPECT_EQ(it->previous(), 2);
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->current(), 0);

    it->first();
    it->next();
    EXPECT_TRUE(list.removeAt(*it));
    EXPECT_EQ(it->current(), 5);
    EXPECT_EQ(list.takeFirst(), 2);
    EXPECT_EQ(contents(list), (std::vector<int>{5}));
    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.takeFirst(), 0);
}

TEST(THashDictionary, AbsentKeysAnswerTheDefaultAssociation)
{
    THashDictionary<uint32, int32> index(moduloHash, 10);
    TAssociation<uint32, int32> none;
    none.value = -1;
    index.setDefault(none);
    EXPECT_TRUE(index.add(7u, 0));
    EXPECT_TRUE(index.add(17u, 1)); // same bucket
    EXPECT_TRUE(index.add(7u, 2));  // added without looking for an equal key
    EXPECT_EQ(index.total(), 3);
    EXPECT_EQ(index.lookup(17u).value, 1);
    EXPECT_EQ(index.lookup(7u).value, 0);
    EXPECT_EQ(index.lookup(8u).value, -1);
    EXPECT_EQ(index.countOf(TAssociation<uint32, int32>(7u)), 2);
    EXPECT_TRUE(index.remove(TAssociation<uint32, int32>(7u)));
    EXPECT_EQ(index.lookup(7u).value, 2);
    EXPECT_EQ(contents(index).size(), 2u);
    index.removeAll();
    EXPECT_EQ(index.lookup(17u).value, -1);
}

TEST(THashTable, WithoutHashFunctionAddsAndFindsNothing)
{
    THashTable<int> table(nullptr, 0);
    EXPECT_EQ(table.getBucketCount(), 1);
    EXPECT_FALSE(table.add(1));
    EXPECT_FALSE(table.contains(1));
    EXPECT_EQ(table.total(), 0);
}

TEST(THashTable, IteratesBucketByBucket)
{
    THashTable<int> table([](const int& v, int32 buckets) { return v % buckets; }, 4);
    for (int v : {5, 2, 1, 8, 4}) {
        table.add(v);
    }
    EXPECT_EQ(contents(table), (std::vector<int>{8, 4, 5, 1, 2}));
    EXPECT_EQ(table.at(2), 5);
    auto it = table.newIterator();
    EXPECT_EQ(it->last(), 2);
    EXPECT_EQ(it->previous(), 2);
    EXPECT_EQ(it->current(), 1);
    EXPECT_TRUE(table.removeAt(0));
    EXPECT_EQ(contents(table), (std::vector<int>{4, 5, 1, 2}));
}

TEST(TDictionary, SearchesFrontToBack)
{
    TDictionary<int32, int> lists;
    lists.add(3, 30);
    lists.add(1, 10);
    lists.add(3, 31);
    EXPECT_EQ(lists.lookup(3).value, 30);
    EXPECT_EQ(lists.lookup(2).value, 0);
    EXPECT_EQ(lists.at(1).key, 1);
}
