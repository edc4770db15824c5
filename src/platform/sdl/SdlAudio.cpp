/*
 * Plays sound effects and music through SDL_mixer; both players share one reference-counted mixer
 * device, opened by the first to acquire it and closed when the last one goes. A sound buffer
 * arrives as raw PCM, is wrapped in an in-memory WAV so SDL_mixer can load it as a chunk, and is
 * kept in a map by handle. Each play takes the first idle channel and applies the buffer's stored
 * pan as left/right volumes. Music holds one file at a time and only reports itself available once
 * FindSoundFont has supplied a usable soundfont. The free functions turn the game's 0..100 volumes
 * and hundredths-of-a-decibel pans into mixer values.
 */
#include "platform/sdl/SdlAudio.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace kov::platform {

namespace {

// Nine cached sounds and their copies, the ambient sounds and the boss's: 32 channels never run out.
constexpr int kChannels = 32;

// The mixer device is opened once and shared by sound and music; each user holds a reference.
class MixerDevice {
public:
    // The weak pointer lets sound and music share a device while either lives. Once both release
    // it, the destructor closes audio, and the next Acquire opens it again. A device whose opening
    // failed is shared too, with open_ false, until every holder lets it go.
    static std::shared_ptr<MixerDevice> Acquire() {
        static std::weak_ptr<MixerDevice> shared;
        auto device = shared.lock();
        if (!device) {
            device = std::shared_ptr<MixerDevice>(new MixerDevice());
            shared = device;
        }
        return device;
    }
    // Channels and music are halted before the device closes, so nothing is still mixing from a
    // chunk or piece when audio shuts down.
    ~MixerDevice() {
        if (open_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_CloseAudio();
        }
        // Only a subsystem this object actually started is quit, so a failed SDL_InitSubSystem is
        // never paired with a quit.
        if (initAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Open() const { return open_; }

private:
    MixerDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Logf("Sound off: audio could not start (%s)", SDL_GetError());
            return;
        }
        initAudio_ = true;
        // The mixer is opened at 44100 Hz, native-endian signed 16-bit, stereo, with 1024-sample
        // buffers; loaded chunks are converted to this format.
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Logf("Sound off: no audio device (%s)", Mix_GetError());
            return;
        }
        Mix_AllocateChannels(kChannels);
        open_ = true;
    }
    bool initAudio_ = false;
    bool open_ = false;
};

// WAV fields are little-endian, so the low byte goes first.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Handles start at 1 and only grow, so 0 is free to mean failure and a released handle is never
// handed out again.
class SdlSound final : public Sound {
public:
    SdlSound() : device_(MixerDevice::Acquire()) {}
    ~SdlSound() override {
        for (auto& [handle, buffer] : buffers_) Free(buffer);
    }
    bool Available() const override { return device_->Open(); }

    Handle CreateBuffer(const SoundFormat& format, const uint8_t* data, size_t size) override {
        if (!Available() || size == 0 || size > 0x7FFFFFF0u) return 0;
        // SDL converts any PCM layout to the device's; a canonical WAV in memory is its plainest door.
        std::vector<uint8_t> wav;
        wav.reserve(44 + size);
        // For 2 channels of 16 bits this is 4 bytes per frame; at 22050 Hz the byte rate written
        // below is 88200.
        const uint32_t blockAlign = uint32_t(format.channels * format.bitsPerSample / 8);
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
        PutU32(wav, uint32_t(36 + size));
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutU32(wav, 16);
        PutU16(wav, 1);
        PutU16(wav, uint32_t(format.channels));
        PutU32(wav, uint32_t(format.sampleRate));
        PutU32(wav, uint32_t(format.sampleRate) * blockAlign);
        PutU16(wav, blockAlign);
        PutU16(wav, uint32_t(format.bitsPerSample));
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        PutU32(wav, uint32_t(size));
        wav.insert(wav.end(), data, data + size);
        // With freesrc set to 1, the RW wrapper is closed by the loader. The chunk holds its own
        // decoded copy, so the temporary vector can go once this returns.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
        if (!chunk) {
            Logf("Sound buffer not created: %s", Mix_GetError());
            return 0;
        }
        const Handle handle = nextHandle_++;
        buffers_[handle] = Buffer{chunk, -1, 0};
        return handle;
    }

    // The pan is only stored here. Play applies it, so a sound that is already playing keeps the
    // pan it started with.
    void SetPan(Handle handle, int pan) override {
        auto found = buffers_.find(handle);
        if (found != buffers_.end()) found->second.pan = std::clamp(pan, -10000, 10000);
    }

    void Play(Handle handle) override {
        auto found = buffers_.find(handle);
        if (found == buffers_.end()) return;
        Buffer& buffer = found->second;
        if (IsPlaying(handle)) return; // a playing buffer just goes on, as a sound card's would
        const int channel = FreeChannel();
        // When all 32 channels are busy, the request is dropped silently.
        if (channel < 0) return;
        int left, right;
        PanToVolumes(buffer.pan, left, right);
        Mix_SetPanning(channel, uint8_t(left), uint8_t(right));
        // This holds -1 when playing fails, and IsPlaying then answers false.
        buffer.channel = Mix_PlayChannel(channel, buffer.chunk, 0);
    }

    bool IsPlaying(Handle handle) override {
        auto found = buffers_.find(handle);
        if (found == buffers_.end()) return false;
        const Buffer& buffer = found->second;
        // A channel that finished this sound may since have been given to another buffer, so the
        // chunk on it must still be this one.
        return buffer.channel >= 0 && Mix_Playing(buffer.channel) &&
               Mix_GetChunk(buffer.channel) == buffer.chunk;
    }

    void Release(Handle handle) override {
        auto found = buffers_.find(handle);
        if (found == buffers_.end()) return;
        Free(found->second);
        buffers_.erase(found);
    }

    // Channel -1 sets every channel's volume at once. For example, 75% gives 96 of 128.
    void SetVolume(int percent) override {
        if (Available()) Mix_Volume(-1, SoundMixerVolume(percent));
    }

private:
    struct Buffer {
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
        int pan = 0;
    };
    // The channel is halted only while it still carries this chunk, so freeing never cuts off
    // another buffer's sound.
    void Free(Buffer& buffer) {
        if (buffer.channel >= 0 && Mix_GetChunk(buffer.channel) == buffer.chunk)
            Mix_HaltChannel(buffer.channel);
        Mix_FreeChunk(buffer.chunk);
        buffer.chunk = nullptr;
    }
    static int FreeChannel() {
        for (int channel = 0; channel < kChannels; ++channel)
            if (!Mix_Playing(channel)) return channel;
        return -1;
    }

    std::shared_ptr<MixerDevice> device_;
    std::map<Handle, Buffer> buffers_;
    Handle nextHandle_ = 1;
};

class SdlMusic final : public Music {
public:
    // When there is no device or no usable soundfont, soundFont_ stays false and every later call
    // does nothing.
    explicit SdlMusic(const BackendOptions& options) : device_(MixerDevice::Acquire()) {
        if (!device_->Open()) return;
        const std::string font = FindSoundFont(options);
        if (font.empty()) {
            // The music is MIDI: without a soundfont nothing could play it, so music starts switched off.
            Log("Music off: no General MIDI soundfont found (install timgm6mb-soundfont, or give "
                "--soundfont FILE or KOVRANT_SOUNDFONT)");
            return;
        }
        if (!Mix_SetSoundFonts(font.c_str())) {
            Logf("Music off: the soundfont %s cannot be used (%s)", font.c_str(), Mix_GetError());
            return;
        }
        soundFont_ = true;
    }
    ~SdlMusic() override { Close(); }
    bool Available() const override { return soundFont_ && device_->Open(); }

    bool Open(const std::string& path) override {
        if (!Available()) return false;
        // Only one piece is held at a time; opening another halts and frees the previous one
        // first.
        Close();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            Logf("Music %s not opened: %s", path.c_str(), Mix_GetError());
            return false;
        }
        file_ = path;
        return true;
    }
    void SetVolume(int percent) override {
        // The volume is kept even while unavailable, and Play applies it again at each start.
        volume_ = MusicMixerVolume(percent);
        if (Available()) Mix_VolumeMusic(volume_);
    }
    void Play() override {
        // A call while any music is playing is ignored, not restarted.
        if (!music_ || Mix_PlayingMusic()) return;
        // The synthesiser takes its gain from the music volume when a piece starts.
        Mix_VolumeMusic(volume_);
        // Playing a piece that stands at its end starts it from the beginning.
        if (Mix_PlayMusic(music_, 0) == 0)
            started_ = true;
        else
            Logf("Music %s not played: %s", file_.c_str(), Mix_GetError());
    }
    void Close() override {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
        }
        music_ = nullptr;
        started_ = false;
        file_.clear();
    }
    // This answers true once per started piece, on the first call after it stops, and false again
    // until the next Play.
    bool TakeFinished() override {
        if (!started_ || Mix_PlayingMusic()) return false;
        started_ = false;
        return true;
    }
    std::string CurrentFile() const override { return file_; }

private:
    std::shared_ptr<MixerDevice> device_;
    bool soundFont_ = false;
    Mix_Music* music_ = nullptr;
    int volume_ = MusicMixerVolume(100);
    bool started_ = false;
    std::string file_;
};

} // namespace

// The far side's amplitude is 10^(-|pan|/2000), converted from hundredths of a decibel. Pan 2000
// (20 dB) gives round(25.5) = 26, so left is 26 and right is 255. Pan -10000 gives right 0. Pan 0
// leaves both at 255.
void PanToVolumes(int pan, int& left, int& right) {
    pan = std::clamp(pan, -10000, 10000);
    // Hundredths of a decibel taken off the far side.
    const int far = int(std::lround(255.0 * std::pow(10.0, -std::abs(pan) / 2000.0)));
    left = pan > 0 ? far : 255;
    right = pan < 0 ? far : 255;
}

// For example, 50% is 64 of MIX_MAX_VOLUME (128).
int SoundMixerVolume(int percent) {
    return int(std::lround(std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100.0));
}

// Full music is only 32, not 128; 50% gives 16 and 33% gives round(10.56) = 11.
int MusicMixerVolume(int percent) {
    return int(std::lround(std::clamp(percent, 0, 100) * kFullMusicLevel / 100.0));
}

std::string FindSoundFont(const BackendOptions& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An explicitly given soundfont that does not exist yields empty, without trying the
    // environment or the usual places.
    if (!options.soundFont.empty())
        return fs::exists(options.soundFont, error) ? options.soundFont : std::string();
    // The environment variable counts only when set, non-empty and naming an existing file.
    if (const char* env = std::getenv("KOVRANT_SOUNDFONT"); env && *env && fs::exists(env, error)) return env;
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (fs::exists(path, error)) return path;
    return {};
}

std::unique_ptr<Sound> CreateSdlSound(const BackendOptions&) {
    return std::make_unique<SdlSound>();
}
std::unique_ptr<Music> CreateSdlMusic(const BackendOptions& options) {
    return std::make_unique<SdlMusic>(options);
}

} // namespace kov::platform
