// A stand-in for the other LV2 plug-ins a user's system holds: a stereo pass-through with its own
// URI and a name that a scan lists before ours.
#include <cstdlib>
#include <cstring>
#include <lv2/core/lv2.h>

namespace
{
struct PassThrough
{
    const float* in[2] = {};
    float* out[2] = {};
};

LV2_Handle instantiate (const LV2_Descriptor*, double, const char*, const LV2_Feature* const*)
{
    return new PassThrough();
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& self = *static_cast<PassThrough*> (handle);
    if (port < 2)
        self.in[port] = static_cast<const float*> (data);
    else if (port < 4)
        self.out[port - 2] = static_cast<float*> (data);
}

void run (LV2_Handle handle, uint32_t samples)
{
    auto& self = *static_cast<PassThrough*> (handle);
    for (int ch = 0; ch < 2; ++ch)
        if (self.in[ch] != nullptr && self.out[ch] != nullptr && self.in[ch] != self.out[ch])
            std::memmove (self.out[ch], self.in[ch], samples * sizeof (float));
}

void cleanup (LV2_Handle handle)
{
    delete static_cast<PassThrough*> (handle);
}

const LV2_Descriptor descriptor = {QVTOLM_FOREIGN_LV2_URI, instantiate, connectPort, nullptr, run, nullptr, cleanup, nullptr};
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
