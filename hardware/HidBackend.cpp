/*
 * Picks the backend: an installed factory is asked first, and the Linux hidraw backend is made
 * when there is none or it returns null.
 */
#include "hardware/HidBackend.h"
#include "hardware/LinuxHidrawBackend.h"
#include <mutex>

namespace qvtolm
{

static std::mutex& factoryMutex()
{
    static std::mutex m;
    return m;
}

static std::function<std::shared_ptr<HidBackend>()>& factory()
{
    static std::function<std::shared_ptr<HidBackend>()> f;
    return f;
}

std::shared_ptr<HidBackend> HidBackend::createDefault()
{
    {
        // Held while the factory runs, so the factory must not call createDefault or
        // setDefaultFactory itself.
        const std::lock_guard<std::mutex> lock (factoryMutex());
        if (factory() != nullptr)
            if (auto backend = factory()())
                return backend;
    }

    return std::make_shared<LinuxHidrawBackend>();
}

void HidBackend::setDefaultFactory (std::function<std::shared_ptr<HidBackend>()> newFactory)
{
    const std::lock_guard<std::mutex> lock (factoryMutex());
    factory() = std::move (newFactory);
}

} // namespace qvtolm
