/*
 * Checks the built LV2 bundle from outside JUCE's hosting. One test reads the bundle's Turtle
 * files as plain text, and the other loads the module with dlopen and drives it through LV2's C
 * interface. That second test keeps the order LV2 prescribes: fetch the descriptor, instantiate
 * with the host's features, connect ports, activate, run, deactivate, clean up. MinimalLv2Host
 * owns the data behind those features, so it has to outlive the instance.
 */
#include "PluginHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace qvhost;

namespace
{
// A file that cannot be read gives an empty string, not an error, so callers have to check for
// that where it matters.
juce::String bundleFile (const char* name)
{
    return bundleOf (Format::lv2).getChildFile (name).loadFileAsString();
}

// The plug-in's own port block of the description, from its opening bracket to the next one.
juce::String portDescribedAs (const juce::String& dsp, const juce::String& kind)
{
    const auto at = dsp.indexOf (kind);
    // An absent port gives an empty string, in which the caller's contains() finds nothing, so the
    // check fails instead of passing unnoticed.
    if (at < 0)
        return {};
    // The search starts at the port's kind, so a property found only in a later port does not
    // count for this one.
    const auto end = dsp.indexOf (at, "]");
    return dsp.substring (at, end < 0 ? dsp.length() : end);
}
} // namespace

TEST (LV2Bundle, DescribesAnEqualiserWithOptionalAtomPortsItsAuthorsAddressAndAReleaseVersion)
{
    const auto dsp = bundleFile ("dsp.ttl");
    const auto manifest = bundleFile ("manifest.ttl");
    // The EXPECT_FALSE checks at the end would pass on an empty text, so an unreadable file has to
    // stop the test here.
    ASSERT_TRUE (dsp.isNotEmpty());

    // Matched as text, tabs and line breaks included: equivalent Turtle laid out differently fails
    // too.
    EXPECT_TRUE (dsp.contains ("\ta lv2:EQPlugin , lv2:Plugin ;\n\tdoap:name \"QV TOLM\""));
    EXPECT_TRUE (dsp.contains ("foaf:mbox <mailto:info@quorvel.example> ;")) << "an address without mailto: reads as a file";

    for (const auto* kind : {"a lv2:InputPort , atom:AtomPort ;", "a lv2:OutputPort , atom:AtomPort ;"})
        EXPECT_TRUE (portDescribedAs (dsp, kind).contains ("lv2:portProperty lv2:connectionOptional ;")) << kind;

    // The version belongs in the manifest, once, as an even non-zero minor (a release).
    EXPECT_TRUE (manifest.contains ("<" QVTOLM_LV2_URI ">\n\ta lv2:Plugin ;\n\tlv2:minorVersion 2 ;\n\tlv2:microVersion 0 ;\n")) << manifest;
    EXPECT_FALSE (dsp.contains ("lv2:minorVersion"));
    EXPECT_FALSE (dsp.contains ("lv2:microVersion"));
}

namespace
{
// The least a host must offer: URIDs, a maximum block length and bounded blocks.
struct MinimalLv2Host
{
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = *static_cast<std::map<std::string, LV2_URID>*> (handle);
        const auto it = uris.find (uri);
        if (it != uris.end())
            return it->second;
        // LV2 reserves URID 0 for "none", so numbering starts at 1: with an empty map the first
        // URI gets 1 and the next new one 2. Entries are not removed, so a URI keeps its number.
        const auto urid = (LV2_URID) uris.size() + 1;
        uris.emplace (uri, urid);
        return urid;
    }

    // Must stay declared before uridMap and options: their initialisers take its address, and
    // those of options already insert into it. The members point at each other, so a copy of this
    // struct would still refer to the original.
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map uridMap{&uris, map};
    int32_t maxBlockLength = 512;
    // Building the first entry maps two URIs, which take URIDs 1 and 2. The zeroed second entry
    // ends the list.
    LV2_Options_Option options[2] = {
        {LV2_OPTIONS_INSTANCE, 0, map (&uris, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (&uris, "http://lv2plug.in/ns/ext/atom#Int"), &maxBlockLength},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[4] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};
};
} // namespace

TEST (LV2Bundle, RunsWithItsAtomPortsUnconnected)
{
    const auto library = bundleOf (Format::lv2).getChildFile ("libQV TOLM.so");
    // RTLD_NOW resolves every symbol at once, so a missing one fails here with a message from
    // dlerror and not later in the middle of a call.
    auto* module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
    auto descriptorOf = reinterpret_cast<DescriptorFunction> (dlsym (module, "lv2_descriptor"));
    ASSERT_NE (descriptorOf, nullptr);
    const auto* descriptor = descriptorOf (0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->URI, QVTOLM_LV2_URI);

    MinimalLv2Host host;
    // LV2 requires the bundle path to end with a slash, which getFullPathName leaves off.
    const auto bundlePath = bundleOf (Format::lv2).getFullPathName() + "/";
    auto* instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.toRawUTF8(), host.features);
    ASSERT_NE (instance, nullptr);

    // Ports as described: audio in 0-1, audio out 2-3, atom in 4 and out 5 (left unconnected),
    // latency 6, free-wheeling 7, enabled 8.
    constexpr int blockSize = 512;
    // The plug-in keeps pointers into these vectors once they are connected, so they must not be
    // resized before cleanup. The fixed seed gives the same noise on every run.
    std::vector<float> in[2], out[2];
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize (blockSize);
        out[ch].assign (blockSize, 0.0f);
        for (auto& s : in[ch])
            s = noise (random);
        descriptor->connect_port (instance, (uint32_t) ch, in[ch].data());
        descriptor->connect_port (instance, (uint32_t) ch + 2, out[ch].data());
    }
    // Starts at -1 so that the 0 expected below can only come from the plug-in writing to the
    // port.
    float latency = -1.0f, freeWheeling = 0.0f, enabled = 1.0f;
    descriptor->connect_port (instance, 6, &latency);
    descriptor->connect_port (instance, 7, &freeWheeling);
    descriptor->connect_port (instance, 8, &enabled);

    // LV2 lets a plug-in leave activate and deactivate null.
    if (descriptor->activate != nullptr)
        descriptor->activate (instance);
    // Each run reads the same input and overwrites the same output, so the comparison below sees
    // the last block. A delay of even one sample would break the exact match.
    for (int block = 0; block < 20; ++block)
        descriptor->run (instance, blockSize);
    if (descriptor->deactivate != nullptr)
        descriptor->deactivate (instance);

    // The filter is off by default: the audio passes untouched.
    EXPECT_EQ (out[0], in[0]);
    EXPECT_EQ (out[1], in[1]);
    EXPECT_EQ (latency, 0.0f);

    descriptor->cleanup (instance);
    // The module stays loaded: JUCE's message thread inside it ends with the process.
}
