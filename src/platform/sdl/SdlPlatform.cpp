#include "platform/NullAudio.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"

namespace kov::platform {

std::unique_ptr<Platform> CreateSdlPlatform(const BackendOptions& options) {
    std::shared_ptr<InputSession> session = InputSession::Open(options);
    if (!session) return nullptr; // the session logged which file or line is wrong
    std::shared_ptr<SdlContext> context = SdlContext::Start();
    if (!context) return nullptr;

    auto platform = std::make_unique<Platform>();
    platform->clock = std::make_unique<SdlClock>(context);
    auto display = std::make_unique<SdlDisplay>(context, options.scale);
    auto input = std::make_unique<SdlInput>(context, session);
    platform->events = std::make_unique<SdlEvents>(context, session, *display, *input, options.runMs);
    platform->display = std::move(display);
    platform->input = std::move(input);

    // Audio devices through SDL_mixer; --no-sound / --no-music keep the silent devices, so nothing
    // is opened for them.
    if (options.sound)
        platform->sound = CreateSdlSound(options);
    else
        platform->sound = std::make_unique<NullSound>();
    if (options.music)
        platform->music = CreateSdlMusic(options);
    else
        platform->music = std::make_unique<NullMusic>();
    return platform;
}

} // namespace kov::platform
