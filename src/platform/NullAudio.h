// Silent sound and music devices: used when the player switches audio off or no device exists.
#pragma once

#include "platform/Platform.h"

namespace kov::platform {

class NullSound final : public Sound {
public:
    bool Available() const override { return false; }
    Handle CreateBuffer(const SoundFormat&, const uint8_t*, size_t) override { return 0; }
    void SetPan(Handle, int) override {}
    void Play(Handle) override {}
    bool IsPlaying(Handle) override { return false; }
    void Release(Handle) override {}
};

class NullMusic final : public Music {
public:
    bool Available() const override { return false; }
    bool Open(const std::string&) override { return false; }
    void Play() override {}
    void Close() override {}
    bool TakeFinished() override { return false; }
    std::string CurrentFile() const override { return {}; }
};

} // namespace kov::platform
