/*
 * Saves the state of one plugin instance, restores it into another and checks what arrives, first
 * with intact data and then with data altered in the tree or in the bytes. Altered trees are
 * serialised again and take the same path through setStateInformation as a host's data, so
 * parsing, clamping and recall are tested together. The fill and expect helpers share one value
 * pattern, which the stored test file also contains. Another test calls the stream validator
 * directly with malformed bytes, and a last one feeds hundreds of damaged blobs to a single
 * instance.
 */
#include "core/StateStreamValidator.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SavedState.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

using qvtest::stateOf;
using qvtest::toBytes;

namespace
{
struct StateFixture : testing::Test
{
    // This overload hides qvtest::restore inside the fixture, hence the qualified call.
    void restore (PluginInstance& into, const MemoryBlock& bytes) { qvtest::restore (into, bytes); }
    void restore (const ValueTree& tree) { restore (fresh, toBytes (tree)); }

    // A small valid tree written by the product's writer, to be altered by each test.
    ValueTree writtenTree() { return source.getParamsManager().writeStateTree(); }

    PluginInstance source, fresh;
    // Belongs to fresh, the instance restored into. Tests that need a filled source go through
    // source.getParamsManager() instead.
    EqualiserParamsManager& model = fresh.getParamsManager();
};

// The pattern gives neighbouring snapshots and parameters different values, so a row or column out
// of place shows up. Snapshot 6 holds 36 for HPF FREQUENCY and ((6 + 1) % 3) / 2 = 0.5 for LO
// BOOST. A change here has to be made in expectRestoredFrom too, and the stored state file has to
// be written again.
void fillWithNonDefaults (EqualiserParamsManager& m)
{
    auto& store = m.getSnapshotStore();
    for (int s = 0; s < 32; ++s)
        for (int i = 0; i < 12; ++i)
            store.setValue (i, s, i == Param::hpfFrequency ? 30.0f + (float) s : (float) ((s + i) % 3) / 2.0f);

    // The cast makes the var an int64, the type that the restored value is checked for.
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, (int64) 123456);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, 1.5);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::recallFlagOf (Param::gain), false);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserResolution, 9);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserZoom, -60.0);
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserHeight, 2);
    // Set to true so that the check for false after a restore means something.
    m.setNonAutomatableValue (nullptr, NonAutomatableParam::isConnected, true);
    // Comes after the store is filled, so snapshot 6 already holds its pattern when it becomes the
    // current one.
    m.setAutomatableValue (nullptr, Param::snapshot, 6.0f);
}

void expectRestoredFrom (EqualiserParamsManager& restored)
{
    auto& store = restored.getSnapshotStore();
    for (int s = 0; s < 32; ++s)
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ (store.getValue (i, s), i == Param::hpfFrequency ? 30.0f + (float) s : (float) ((s + i) % 3) / 2.0f) << s << "/" << i;

    EXPECT_EQ (store.getCurrentSnapshot(), 6);
    EXPECT_EQ (restored.getAutomatableValue (Param::snapshot), 6.0f);
    // The live values must match the current snapshot for all twelve parameters, gain included,
    // although its recall flag was saved as false.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (restored.getAutomatableValue (i), store.getValue (i, 6)) << i;

    EXPECT_EQ ((int64) restored.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 123456);
    EXPECT_TRUE (restored.getNonAutomatableValue (NonAutomatableParam::connectedDevSn).isInt64());
    EXPECT_FALSE ((bool) restored.getNonAutomatableValue (NonAutomatableParam::shouldBeConnected));
    EXPECT_EQ ((double) restored.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 1.5);
    EXPECT_FALSE ((bool) restored.getNonAutomatableValue (NonAutomatableParam::recallFlagOf (Param::gain)));
    EXPECT_EQ ((int) restored.getNonAutomatableValue (NonAutomatableParam::analyserResolution), 9);
    EXPECT_EQ ((double) restored.getNonAutomatableValue (NonAutomatableParam::analyserZoom), -60.0);
    EXPECT_EQ ((int) restored.getNonAutomatableValue (NonAutomatableParam::analyserHeight), 2);
    EXPECT_FALSE ((bool) restored.getNonAutomatableValue (NonAutomatableParam::isConnected)) << "never restored";
}
} // namespace

TEST_F (StateFixture, TheWriterBuildsTheDocumentedTree)
{
    const auto tree = writtenTree();
    EXPECT_EQ (tree.getType().toString(), "TolmEq_QV_0_9_0_BUILD");
    // 32 snapshots and, last, the SETTINGS node at index 32.
    ASSERT_EQ (tree.getNumChildren(), 33);
    EXPECT_EQ (tree.getNumProperties(), 0);

    const auto snapshot = tree.getChild (5);
    EXPECT_EQ (snapshot.getType().toString(), "SNAPSHOT");
    EXPECT_EQ ((int) snapshot.getProperty ("SNAP_NO"), 5);
    ASSERT_EQ (snapshot.getNumChildren(), 13);
    const auto param = snapshot.getChild (10);
    EXPECT_EQ (param.getType().toString(), "PARAM");
    // The order of the properties is checked too, not just their presence.
    EXPECT_EQ (param.getPropertyName (0).toString(), "NAME");
    EXPECT_EQ (param.getPropertyName (1).toString(), "PARAM_ID");
    EXPECT_EQ (param.getPropertyName (2).toString(), "VALUE");
    EXPECT_EQ (param.getProperty ("NAME").toString(), "HPF FREQUENCY");
    // The model holds floats, but the tree stores them as doubles.
    EXPECT_TRUE (param.getProperty ("VALUE").isDouble());
    EXPECT_EQ ((double) param.getProperty ("VALUE"), 20.0);

    const auto settings = tree.getChild (32);
    EXPECT_EQ (settings.getType().toString(), "SETTINGS");
    // One child for each index from 0 to 28, so a position here equals the PARAM_ID. The types
    // checked below are what the reader gets back from the stream.
    ASSERT_EQ (settings.getNumChildren(), 29);
    EXPECT_EQ (settings.getChild (1).getProperty ("NAME").toString(), "CONNECTED DEV SN");
    EXPECT_TRUE (settings.getChild (1).getProperty ("VALUE").isInt64());
    EXPECT_TRUE (settings.getChild (3).getProperty ("VALUE").isDouble());
    EXPECT_TRUE (settings.getChild (21).getProperty ("VALUE").isInt());
    EXPECT_TRUE (settings.getChild (26).getProperty ("VALUE").isBool());
}

TEST_F (StateFixture, ARoundTripIntoAFreshInstanceRestoresEverything)
{
    fillWithNonDefaults (source.getParamsManager());
    const auto saved = stateOf (source);
    restore (fresh, saved);
    expectRestoredFrom (model);

    // What is restored is saved again unchanged.
    const auto again = stateOf (fresh);
    PluginInstance third;
    restore (third, again);
    expectRestoredFrom (third.getParamsManager());
}

TEST_F (StateFixture, AStateFileWrittenByThisVersionStaysReadable)
{
    const File file (String (QVTOLM_TEST_DATA_DIR) + "/state-1.0.0.bin");

    // With the variable set, the file is replaced by the current writer's output before it is
    // read, so that run shows a round trip and nothing about older data. In a normal run the file
    // has to exist already.
    if (std::getenv ("QVTOLM_WRITE_TEST_DATA") != nullptr)
    {
        fillWithNonDefaults (source.getParamsManager());
        const auto saved = stateOf (source);
        ASSERT_TRUE (file.replaceWithData (saved.getData(), saved.getSize()));
    }

    MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    restore (fresh, bytes);
    expectRestoredFrom (model);
}

TEST_F (StateFixture, ASerialChosenByThisInstanceWins)
{
    fillWithNonDefaults (source.getParamsManager());
    // Set on the receiving instance before the restore. The state carries 123456, which must not
    // replace it; the round trip above, where no serial was set, does take it over.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, (int64) 99);
    const auto saved = stateOf (source);
    restore (fresh, saved);
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 99);
}

TEST_F (StateFixture, EntriesOutsideTheirBoundsAreIgnoredAlone)
{
    auto tree = writtenTree();
    // An unknown property on the root must not make the reader refuse the state.
    tree.setProperty ("extra", 1, nullptr);

    // A snapshot numbered 40 and a PARAM_ID of 13 are ignored.
    auto stray = tree.getChild (0).createCopy();
    stray.setProperty ("SNAP_NO", 40, nullptr);
    stray.getChild (9).setProperty ("VALUE", 7.0, nullptr);
    tree.appendChild (stray, nullptr);
    tree.getChild (2).getChild (9).setProperty ("PARAM_ID", 13, nullptr);

    // A PARAM without VALUE at position 10 takes the default of HPF FREQUENCY, whatever its id.
    auto withoutValue = tree.getChild (3).getChild (10);
    withoutValue.setProperty ("PARAM_ID", 2, nullptr);
    // Row 3 now has two entries for id 2, the regular one at position 2 and this one at position
    // 10. The later one wins: it takes the default 20 of its position, which is then clamped to
    // 10, the top of the range for LO CUT.
    withoutValue.removeProperty ("VALUE", nullptr);

    // A snapshot without SNAP_NO means snapshot 0; a child of another type is ignored.
    tree.getChild (4).removeProperty ("SNAP_NO", nullptr);
    // This row follows the real row 0 in the tree, so its 8.5 replaces the value read there for LO
    // BOOST.
    tree.getChild (4).getChild (1).setProperty ("VALUE", 8.5, nullptr);
    auto wrongType = ValueTree ("OTHER");
    wrongType.setProperty ("PARAM_ID", 3, nullptr);
    wrongType.setProperty ("VALUE", 2.0, nullptr);
    tree.getChild (6).addChild (wrongType, 1, nullptr);

    auto settings = tree.getChildWithName ("SETTINGS");
    auto foreign = ValueTree ("WHATEVER");
    foreign.setProperty ("PARAM_ID", 4, nullptr);
    foreign.setProperty ("VALUE", true, nullptr);
    settings.appendChild (foreign, nullptr);
    // 29 is one past the last id and -1 is below the first. 0 is a valid id, but it belongs to
    // isConnected, which a restore leaves alone.
    for (int id : {29, -1, 0})
    {
        ValueTree bad ("NA_PARAM");
        bad.setProperty ("PARAM_ID", id, nullptr);
        bad.setProperty ("VALUE", true, nullptr);
        settings.appendChild (bad, nullptr);
    }

    restore (tree);
    auto& store = model.getSnapshotStore();
    EXPECT_EQ (store.getValue (Param::gain, 0), 0.0f);
    EXPECT_EQ (store.getValue (Param::gain, 2), 0.0f);
    EXPECT_EQ (store.getValue (Param::loCut, 3), 10.0f) << "the default of the position (20), clamped into the range of the id";
    EXPECT_EQ (store.getValue (Param::loBoost, 0), 8.5f);
    EXPECT_EQ (store.getValue (Param::loHz, 6), 0.0f) << "a child that is not a PARAM is ignored";
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (NonAutomatableParam::snapshotVisible)) << "children of SETTINGS are read whatever their type";
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected));
}

TEST_F (StateFixture, RestoresTheSnapshotOfRowZeroWhateverTheRecallFlags)
{
    auto tree = writtenTree();
    // Each row carries its own entry for SNAPSHOT, and all of them are set to 5 here.
    for (int s = 0; s < 32; ++s)
        tree.getChild (s).getChild (Param::snapshot).setProperty ("VALUE", 5.0, nullptr);
    tree.getChild (5).getChild (Param::gain).setProperty ("VALUE", 4.0, nullptr);
    // The flag for gain is off, yet the restore still has to bring in the 4.0 of snapshot 5.
    tree.getChildWithName ("SETTINGS").getChild (NonAutomatableParam::recallFlagOf (Param::gain)).setProperty ("VALUE", false, nullptr);

    restore (tree);
    EXPECT_EQ (model.getSnapshotStore().getCurrentSnapshot(), 5);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 4.0f);
}

TEST_F (StateFixture, RestoredValuesAreCoercedAndClamped)
{
    auto tree = writtenTree();
    // Snapshot 0 is the current one in this state, so the values of its row turn up as the live
    // values checked below.
    auto row0 = tree.getChild (0);
    row0.getChild (Param::gain).setProperty ("VALUE", 100.0, nullptr);
    row0.getChild (Param::hpfFrequency).setProperty ("VALUE", std::numeric_limits<double>::quiet_NaN(), nullptr);
    row0.getChild (Param::loHz).setProperty ("VALUE", -7.0, nullptr);
    // Infinity clamps to the top of the range, 1.0, while the NaN above ends up at 20, which is
    // both the minimum and the default of HPF FREQUENCY.
    row0.getChild (Param::engage).setProperty ("VALUE", std::numeric_limits<double>::infinity(), nullptr);

    struct Case
    {
        int id;
        var stored;
        var expected;
    };
    // Numbers outside the range go to the nearest end, such as 50.0 to 2.0 for scaleFactor. Any
    // non-zero number becomes true for a bool, and text that is no number gives the default, as
    // "fast" does with 0.75.
    const Case cases[] = {
        {NonAutomatableParam::scaleFactor, 50.0, 2.0},
        {NonAutomatableParam::shouldBeConnected, 0, false},
        {NonAutomatableParam::snapshotVisible, 3.5, true},
        {NonAutomatableParam::connectedDevSn, -1, (int64) 0},
        {NonAutomatableParam::analyserResolution, 99, 10},
        {NonAutomatableParam::analyserSpeed, "fast", 0.75},
        {NonAutomatableParam::analyserZoom, 0.0, -30.0},
        {NonAutomatableParam::analyserChannel, -4, 0},
        {NonAutomatableParam::analyserHeight, 5, 2},
    };
    auto settings = tree.getChildWithName ("SETTINGS");
    for (auto& c : cases)
        settings.getChild (c.id).setProperty ("VALUE", c.stored, nullptr);

    restore (tree);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 8.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::hpfFrequency), 20.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::loHz), 0.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::engage), 1.0f);

    for (auto& c : cases)
    {
        const auto v = model.getNonAutomatableValue (c.id);
        // Equality between vars converts types, so an int 0 would equal false. The three checks
        // below make sure that the stored type was converted as well.
        EXPECT_TRUE (v == c.expected) << c.id << ": " << v.toString();
        EXPECT_EQ (v.isBool(), c.expected.isBool()) << c.id;
        EXPECT_EQ (v.isInt64(), c.expected.isInt64()) << c.id;
        EXPECT_EQ (v.isDouble(), c.expected.isDouble()) << c.id;
    }
}

TEST_F (StateFixture, RefusedStatesChangeNothing)
{
    // Neither 2.5 nor 7.0 is a default, so a refused state that reset the model would be noticed
    // as much as one that was partly applied.
    model.setAutomatableValue (nullptr, Param::gain, 2.5f);
    model.getSnapshotStore().setValue (Param::loCut, 9, 7.0f);

    auto otherRoot = writtenTree();
    otherRoot = otherRoot.createCopy();
    // Same children as a valid state; the type of the root alone has to be enough to refuse it.
    ValueTree renamed ("SomeOtherPlugin");
    renamed.copyPropertiesAndChildrenFrom (otherRoot, nullptr);

    const auto valid = toBytes (writtenTree());
    std::vector<MemoryBlock> blobs;
    blobs.push_back (toBytes (renamed));
    blobs.push_back (MemoryBlock (valid.getData(), valid.getSize() / 2));
    blobs.push_back (MemoryBlock ("\x54\x00\x84\xff\xff\xff\x7f", 7)); // claims 2^31 properties
    blobs.push_back (MemoryBlock ("garbage", 7));
    blobs.push_back (MemoryBlock());

    for (auto& blob : blobs)
    {
        fresh.setStateInformation (blob.getData(), (int) blob.getSize());
        // Gives any update posted by the call time to arrive before the values are compared.
        qvtest::pumpMessages (5);
        EXPECT_EQ (model.getAutomatableValue (Param::gain), 2.5f);
        EXPECT_EQ (model.getSnapshotStore().getValue (Param::loCut, 9), 7.0f);
    }
    // A null pointer with a non-zero size must be turned away before anything is read from it.
    fresh.setStateInformation (nullptr, 100);
}

TEST (StateStreamValidator, RefusesMalformedStreams)
{
    MemoryBlock valid;
    {
        // The inner scope matters: JUCE trims the block to the bytes written when the stream is
        // destroyed, and valid.getSize() is relied on below.
        MemoryOutputStream out (valid, false);
        ValueTree tree ("A");
        tree.setProperty ("i", 1, nullptr);
        tree.setProperty ("s", "text", nullptr);
        tree.setProperty ("d", 2.5, nullptr);
        tree.setProperty ("b", true, nullptr);
        tree.setProperty ("l", (int64) 5, nullptr);
        tree.setProperty ("v", var(), nullptr);
        // Together the properties cover int, string, double, bool, int64, void, a nested array and
        // binary data, so the validator is held to what JUCE itself writes before any refusal is
        // tested.
        tree.setProperty ("a", Array<var>{1, "x", Array<var>{2}}, nullptr);
        tree.setProperty ("m", MemoryBlock ("xyz", 3), nullptr);
        tree.appendChild (ValueTree ("B"), nullptr);
        tree.writeToStream (out);
    }
    ASSERT_TRUE (StateStreamValidator::isWellFormed (valid.getData(), valid.getSize()));

    ValueTree deep ("D");
    auto node = deep;
    // Each pass hangs a child below the previous one, which makes 21 levels with the root.
    for (int i = 0; i < 20; ++i)
    {
        ValueTree child ("D");
        node.appendChild (child, nullptr);
        node = child;
    }
    MemoryBlock deepBytes;
    {
        MemoryOutputStream out (deepBytes, false);
        deep.writeToStream (out);
    }

    // The lengths are given explicitly because the literals contain zero bytes, which would
    // otherwise end the string.
    const std::pair<const char*, MemoryBlock> refused[] = {
        {"empty", MemoryBlock()},
        {"no type", MemoryBlock ("\0\0\0", 3)},
        {"unterminated type", MemoryBlock ("ABC", 3)},
        {"huge property count", MemoryBlock ("A\0\x84\xff\xff\xff\x7f", 7)},
        {"negative child count", MemoryBlock ("A\0\0\x81\x01", 5)},
        {"five-byte count", MemoryBlock ("A\0\x05\x01\x01\x01\x01\x01", 8)},
        {"int of the wrong size", MemoryBlock ("A\0\x01n\0\x01\x09\x01\0\0\0\0\0\0\0\0", 16)},
        {"value larger than the rest", MemoryBlock ("A\0\x01n\0\x01\x7f\x05", 8)},
        {"truncated", MemoryBlock (valid.getData(), valid.getSize() - 3)},
        {"too deep", deepBytes},
    };
    for (auto& [name, bytes] : refused)
        EXPECT_FALSE (StateStreamValidator::isWellFormed (bytes.getData(), bytes.getSize())) << name;
}

TEST (SavedStateFuzz, RandomTruncatedAndMutatedBlobsNeverHurt)
{
    // One instance takes all the blobs, so damage done by one round would carry into the next.
    PluginInstance instance;
    const auto valid = stateOf (instance);
    const auto* validBytes = static_cast<const uint8*> (valid.getData());

    // The fixed seed makes a failure repeatable. Adding or moving a call to random changes all the
    // blobs after it.
    Random random (1234);
    for (int round = 0; round < 600; ++round)
    {
        MemoryBlock blob;
        // Three kinds of damage take turns, 200 rounds each.
        switch (round % 3)
        {
            case 0: // random bytes
                blob.setSize ((size_t) random.nextInt (64));
                random.fillBitsRandomly (blob.getData(), blob.getSize());
                break;
            case 1: // truncated valid state
                // nextInt excludes its limit, so the copy is at least one byte short and may be
                // empty.
                blob = MemoryBlock (validBytes, (size_t) random.nextInt ((int) valid.getSize()));
                break;
            default: // a valid state with a few bytes changed
                blob = valid;
                // The limit is drawn again on each pass, so between one and four bytes are
                // overwritten. Such a blob may still be well formed and be accepted.
                for (int i = 0; i < 1 + random.nextInt (4); ++i)
                    static_cast<uint8*> (blob.getData())[random.nextInt ((int) blob.getSize())] = (uint8) random.nextInt (256);
                break;
        }
        instance.setStateInformation (blob.getData(), (int) blob.getSize());
    }
    // Updates left over from accepted blobs run here, before the final values are read.
    qvtest::pumpMessages (10);

    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE (std::isfinite (instance.getParamsManager().getAutomatableValue (i)));
}
