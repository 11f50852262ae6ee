/*
 * Pins down how KelvoPointer and its count block share an object. Every pointer holds a block,
 * which carries the object, a count of pointers and an owning flag, so replacing or releasing the
 * object through one pointer is seen by all that share the block. The tests watch the count and a
 * destructor counter side by side, which tells a dropped reference from a deletion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kelvopointer.h"

using KUTL::KelvoPointer;

namespace {

// Counts destructor calls, so deletions are seen exactly.
struct Tracked {
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    virtual ~Tracked() { ++*m_deaths; }
    // The counter is reached by pointer, so it must be declared before the objects and pointers
    // that write to it when a test ends.
    int* m_deaths;
};
struct Derived : Tracked {
    using Tracked::Tracked;
};
struct Other : Tracked {
    using Tracked::Tracked;
};

int32_t Count(const auto& p) { return p.GetReferenceCount()->GetCount(); }

}  // namespace

TEST(KelvoPointer, DefaultPointerHasItsOwnEmptyOwningBlock) {
    KelvoPointer<Tracked> a;
    EXPECT_EQ(Count(a), 1);
    EXPECT_EQ(a.GetReferenceCount()->GetOwnsFlag(), 1);
    EXPECT_TRUE(a.GetReferenceCount()->IsNull());
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_FALSE(a);
    {
        KelvoPointer<Tracked> b = a;
        EXPECT_EQ(Count(a), 2);
        EXPECT_EQ(b.GetReferenceCount(), a.GetReferenceCount());
    }
    EXPECT_EQ(Count(a), 1);
    EXPECT_NE(KelvoPointer<Tracked>().GetReferenceCount(), a.GetReferenceCount());
}

TEST(KelvoPointer, LastReleaseDeletesAnOwnedObjectOnce) {
    int deaths = 0;
    {
        KelvoPointer<Tracked> a(new Tracked(&deaths));
        // The vector's three copies and a itself make 4; removing them only lowers the count.
        std::vector<KelvoPointer<Tracked>> copies(3, a);
        EXPECT_EQ(Count(a), 4);
        copies.pop_back();
        EXPECT_EQ(Count(a), 3);
        copies.clear();
        EXPECT_EQ(Count(a), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(KelvoPointer, ReleaseThroughOnePointerEmptiesEveryPointer) {
    int deaths = 0;
    {
        KelvoPointer<Tracked> a(new Tracked(&deaths));
        KelvoPointer<Tracked> b = a;
        // Release deletes the object but keeps the block and its count of 2, so the second Release
        // finds nothing left to delete.
        a.GetReferenceCount()->Release();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(a.Get(), nullptr);
        EXPECT_EQ(b.Get(), nullptr);
        EXPECT_FALSE(b);
        EXPECT_EQ(Count(b), 2);
        b.GetReferenceCount()->Release();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(KelvoPointer, NonOwningBlockNeverDeletes) {
    int deaths = 0;
    Tracked object(&deaths);
    {
        KelvoPointer<Tracked> a(&object, false);
        EXPECT_EQ(a.GetReferenceCount()->GetOwnsFlag(), 0);
        EXPECT_EQ(a.Get(), &object);
    }
    EXPECT_EQ(deaths, 0);
    {
        KelvoPointer<Tracked> a(&object, false);
        a.GetReferenceCount()->Release();
        EXPECT_EQ(a.Get(), nullptr);
    }
    EXPECT_EQ(deaths, 0);
    {
        // An owning block turned non-owning by exchanging in its own object.
        KelvoPointer<Tracked> a(&object);
        // The object is on the stack, so the owning flag must be 0 before a goes out of scope, or
        // it would be deleted.
        a.GetReferenceCount()->Exchange(a.Get(), 0, nullptr, nullptr);
        EXPECT_EQ(a.GetReferenceCount()->GetOwnsFlag(), 0);
        EXPECT_EQ(Count(a), 1);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(KelvoPointer, ConversionsShareOrMakeBlocks) {
    int deaths = 0;
    // The temporary hands over its block and is gone by the next line, which leaves a count of 1.
    KelvoPointer<Tracked> base = KelvoPointer<Derived>(new Derived(&deaths));
    EXPECT_EQ(Count(base), 1);

    KelvoPointer<Derived> cast = base.DynamicCast<Derived>();
    EXPECT_EQ(cast.GetReferenceCount(), base.GetReferenceCount());
    EXPECT_EQ(Count(base), 2);

    // A failed cast gives an empty pointer with a new block, so the count of base stays at 2.
    KelvoPointer<Other> wrong = base.DynamicCast<Other>();
    EXPECT_EQ(wrong.Get(), nullptr);
    EXPECT_NE(wrong.GetReferenceCount(), base.GetReferenceCount());
    EXPECT_EQ(Count(wrong), 1);
    EXPECT_EQ(Count(base), 2);

    KelvoPointer<Derived> converted = base.Convert<Derived>();
    EXPECT_EQ(converted.GetReferenceCount(), base.GetReferenceCount());
    EXPECT_EQ(Count(base), 3);

    KelvoPointer<Tracked> empty;
    KelvoPointer<Derived> dynamicEmpty = empty.DynamicCast<Derived>();
    KelvoPointer<Derived> convertedEmpty = empty.Convert<Derived>();
    // Plain conversion shares even an empty block, whereas DynamicCast and Convert make a new one
    // when there is no object.
    KelvoPointer<Derived> plainEmpty = empty;
    EXPECT_NE(dynamicEmpty.GetReferenceCount(), empty.GetReferenceCount());
    EXPECT_NE(convertedEmpty.GetReferenceCount(), empty.GetReferenceCount());
    EXPECT_EQ(plainEmpty.GetReferenceCount(), empty.GetReferenceCount());
    EXPECT_EQ(Count(empty), 2);
    EXPECT_EQ(Count(dynamicEmpty), 1);
    EXPECT_EQ(dynamicEmpty.GetReferenceCount()->GetOwnsFlag(), 1);
}

TEST(KelvoPointer, SharedBlockDeletesAsTheTypeItWasMadeFor) {
    int deaths = 0;
    struct Plain {  // no virtual destructor
        int* deaths;
        ~Plain() { ++*deaths; }
    };
    struct MorePlain : Plain {
        ~MorePlain() { *deaths += 10; }
    };
    {
        KelvoPointer<MorePlain> made(new MorePlain{{&deaths}});
        KelvoPointer<Plain> held = made;
    }
    // Deleting as MorePlain adds 10 and then 1 from the base destructor; deleting through Plain
    // would not run the derived one.
    EXPECT_EQ(deaths, 11);
}

TEST(KelvoPointer, ExchangeIsSeenByEveryHolderAndHandsBackTheOld) {
    int deaths = 0;
    Tracked* first = new Tracked(&deaths);
    Tracked* second = new Tracked(&deaths);
    KelvoPointer<Tracked> a(first);
    KelvoPointer<Tracked> b = a;

    Tracked* old = nullptr;
    int32_t oldOwns = -1;
    // Exchange deletes nothing: first goes back to the caller, which must delete it, while the
    // block now owns second.
    a.GetReferenceCount()->Exchange(second, 1, &old, &oldOwns);
    EXPECT_EQ(old, first);
    EXPECT_EQ(oldOwns, 1);
    EXPECT_EQ(a.Get(), second);
    EXPECT_EQ(b.Get(), second);
    EXPECT_EQ(Count(a), 2);
    EXPECT_EQ(deaths, 0);
    delete old;
    EXPECT_EQ(deaths, 1);
}

TEST(KelvoPointer, AssignmentMovesReferencesAndSelfAssignmentChangesNothing) {
    int deaths = 0;
    KelvoPointer<Tracked> a(new Tracked(&deaths));
    KelvoPointer<Tracked> sameBlock = a;
    KelvoPointer<Tracked>& alias = a;
    // Neither assignment may delete the object: source and target already use the same block.
    a = alias;
    a = sameBlock;
    EXPECT_EQ(Count(a), 2);
    EXPECT_EQ(deaths, 0);

    KelvoPointer<Tracked> b(new Tracked(&deaths));
    b = a;  // b's old object loses its last pointer
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Count(a), 3);
    b = KelvoPointer<Tracked>();
    EXPECT_EQ(Count(a), 2);
    EXPECT_EQ(deaths, 1);
}

TEST(KelvoPointer, ResetKeepsTheCountOfASharedBlock) {
    int deaths = 0;
    KelvoPointer<Tracked> a(new Tracked(&deaths));
    {
        KelvoPointer<Tracked> b = a;
        // Reset deletes the old object and puts the new one in the same block, leaving both
        // pointers counted.
        b.GetReferenceCount()->Reset(new Tracked(&deaths), 1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(Count(a), 2);
        EXPECT_NE(a.Get(), nullptr);
    }
    // Releasing b left the block (and its new object) to a.
    EXPECT_EQ(Count(a), 1);
    EXPECT_EQ(deaths, 1);
}

TEST(KelvoPointer, EqualityComparesTheObjectsReached) {
    int deaths = 0;
    Tracked object(&deaths);
    KelvoPointer<Tracked> a(&object, false);
    KelvoPointer<Tracked> otherBlock(&object, false);
    KelvoPointer<Tracked> different(new Tracked(&deaths));
    EXPECT_TRUE(a == otherBlock);
    EXPECT_FALSE(a == different);
    // Both reach null, so they are equal although their blocks and types differ.
    EXPECT_TRUE(KelvoPointer<Tracked>() == KelvoPointer<Derived>());
    EXPECT_TRUE(KelvoPointer<Tracked>() == nullptr);
    EXPECT_FALSE(a == nullptr);
    // This empties only the block of a; otherBlock still reaches the object, so the two stop being
    // equal.
    a.GetReferenceCount()->Release();
    EXPECT_TRUE(a == KelvoPointer<Tracked>());
    EXPECT_FALSE(a == otherBlock);
}

TEST(KelvoPointer, ScalarObjects) {
    KelvoPointer<int> value(new int(7));
    KelvoPointer<int> copy = value;
    *copy = 9;
    EXPECT_EQ(*value, 9);
}
