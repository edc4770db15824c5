#include "platform/NullAudio.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessBackend.h"

namespace kov::platform {

std::unique_ptr<Platform> CreateHeadlessPlatform(const BackendOptions& options) {
    std::shared_ptr<InputSession> session = InputSession::Open(options);
    if (!session) return nullptr; // the session logged which file or line is wrong

    auto platform = std::make_unique<Platform>();
    platform->headless = true;
    auto clock = std::make_unique<VirtualClock>();
    auto display = std::make_unique<HeadlessDisplay>(*clock);
    platform->events = std::make_unique<HeadlessEvents>(*clock, session, options.runMs, display.get());
    platform->display = std::move(display);
    platform->input = std::make_unique<HeadlessInput>(session);
    platform->clock = std::move(clock);

    // Audio devices: nothing is heard; requests are recorded and "play" on the virtual clock.
    // --no-sound / --no-music keep the silent devices.
    if (options.sound)
        platform->sound = CreateHeadlessSound(*platform->clock);
    else
        platform->sound = std::make_unique<NullSound>();
    if (options.music)
        platform->music = CreateHeadlessMusic(*platform->clock);
    else
        platform->music = std::make_unique<NullMusic>();
    return platform;
}

} // namespace kov::platform
