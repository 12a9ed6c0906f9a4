/*
 * Tests a listener list that can be changed while it is being called. Probes add their letter to
 * one shared log, so the order of calls can be read as a string such as "abcd". A probe may also
 * run an action in the middle of a call, which is how the tests remove, add or call again from
 * inside a running loop.
 */
#include "core/ListenerArray.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct Probe;
using Probes = qvtolm::ListenerArray<Probe>;

/** Appends its name to a shared log and then runs what it was told to do. */
struct Probe
{
    Probe (char nameToUse, std::string& logToUse)
        : name (nameToUse)
        , log (logToUse)
    {
    }

    bool hear()
    {
        // The letter is logged before the action runs, so a probe that removes itself still
        // appears for that call.
        log += name;
        if (action)
            action();
        return takes;
    }

    char name;
    std::string& log;
    std::function<void()> action;
    bool takes = false;
};

struct ListenerArrayFixture : testing::Test
{
    std::string log;
    Probe a{'a', log}, b{'b', log}, c{'c', log}, d{'d', log}, e{'e', log};
    Probes probes;

    // Leaves e out, so that an action can add it during a call.
    void addAll()
    {
        for (auto* p : {&a, &b, &c, &d})
            probes.add (p);
    }

    std::string oldestFirst()
    {
        log.clear();
        probes.call ([] (Probe& p)
                     { p.hear(); });
        return log;
    }

    std::string newestFirst()
    {
        log.clear();
        probes.callNewestFirstUntil ([] (Probe& p)
                                     { return p.hear(); });
        return log;
    }
};
} // namespace

TEST_F (ListenerArrayFixture, ChangesMadeDuringACallReachOnlyTheListenersStillThere)
{
    // What b does during the call, and who hears that call in each direction.
    struct Case
    {
        const char* what;
        std::function<void (ListenerArrayFixture&)> action;
        const char* oldestFirst;
        const char* newestFirst;
    };

    // Whoever has already been called stays in the log, and whoever is removed before its turn is
    // skipped. When b removes a, the oldest-first call still gives "abcd", but the newest-first
    // call ends at "dcb". An added e is appended at the newest end, so it is still ahead when
    // going forward and already passed when going back.
    const Case cases[] = {
        {"removes itself", [] (ListenerArrayFixture& f)
         { f.probes.remove (&f.b); },
         "abcd", "dcba"},
        {"removes the one before it", [] (ListenerArrayFixture& f)
         { f.probes.remove (&f.a); },
         "abcd", "dcb"},
        {"removes the one after it", [] (ListenerArrayFixture& f)
         { f.probes.remove (&f.c); },
         "abd", "dcba"},
        {"removes itself and both neighbours", [] (ListenerArrayFixture& f)
         {
             f.probes.remove (&f.a);
             f.probes.remove (&f.b);
             f.probes.remove (&f.c);
         },
         "abd", "dcb"},
        {"clears the list", [] (ListenerArrayFixture& f)
         { f.probes.clear(); },
         "ab", "dcb"},
        {"adds one", [] (ListenerArrayFixture& f)
         {
             f.probes.add (&f.e);
             f.probes.add (&f.a); // already there: not added twice
         },
         "abcde", "dcba"},
    };

    for (const auto& testCase : cases)
    {
        for (bool forward : {true, false})
        {
            // The previous round may have removed or added probes, so the list is rebuilt for each
            // direction.
            probes.clear();
            addAll();
            b.action = [&]
            { testCase.action (*this); };
            EXPECT_EQ (forward ? oldestFirst() : newestFirst(), forward ? testCase.oldestFirst : testCase.newestFirst)
                << testCase.what << (forward ? ", oldest first" : ", newest first");
        }
    }
}

TEST_F (ListenerArrayFixture, NestedCallsEachReachEveryoneAndTheSourceIsLeftOut)
{
    addAll();
    b.action = [&]
    {
        // b has to leave before the inner call. Otherwise that call would reach b again, run this
        // action again and never end.
        probes.remove (&b);
        probes.callExcluding (&c, [] (Probe& p)
                              { p.hear(); });
    };

    log.clear();
    probes.callExcluding (&d, [] (Probe& p)
                          { p.hear(); });
    // a and b of the outer call, the inner call (a, d), then the rest of the outer one.
    EXPECT_EQ (log, "abadc");
}

TEST_F (ListenerArrayFixture, NewestFirstStopsAtTheFirstTakerAndSaysSo)
{
    addAll();
    c.takes = true;
    // d declines and c takes, so b and a are not asked.
    EXPECT_EQ (newestFirst(), "dc");
    EXPECT_TRUE (probes.callNewestFirstUntil ([] (Probe& p)
                                              { return p.takes; }));

    c.takes = false;
    EXPECT_EQ (newestFirst(), "dcba");
    // With no taker the call runs through the whole list and returns false.
    EXPECT_FALSE (probes.callNewestFirstUntil ([] (Probe& p)
                                               { return p.takes; }));
}

TEST_F (ListenerArrayFixture, NullIsNeverAddedAndUnknownRemovalsAreIgnored)
{
    probes.add (nullptr);
    // The list is still empty here, and b below was never added; neither removal may disturb it.
    // Adding a twice leaves one entry, so a is heard once.
    probes.remove (&a);
    probes.add (&a);
    probes.add (&a);
    probes.remove (&b);
    EXPECT_EQ (probes.size(), 1);
    EXPECT_EQ (oldestFirst(), "a");
}
