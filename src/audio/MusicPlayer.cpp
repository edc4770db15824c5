/*
 * Resolves music names under the data folder and drives the platform music device. The open
 * piece's name is kept in current_, and the last missing name in lastMissing_ so that repeated
 * requests do not repeat the log line. PlayMusic closes the device before opening; OpenAndPlay
 * does not. MediaPlayer1Notify replays whatever is open once the device reports its end.
 */
#include "audio/MusicPlayer.h"

#include "platform/Files.h"
#include "platform/Log.h"

namespace kov {

MusicPlayer::MusicPlayer(platform::Music& device, std::string dataDir)
    : device_(device), dataDir_(std::move(dataDir)) {}

bool MusicPlayer::Exists(const std::string& name) const {
    return !files::Resolve(dataDir_, name).empty();
}

std::string MusicPlayer::ResolveOrLog(const std::string& name) {
    std::string path = files::Resolve(dataDir_, name);
    if (path.empty()) {
        // Logged once per name in a row: the level start and the M key may ask again and again.
        if (lastMissing_ != name) Logf("Music \"%s\" not found under %s", name.c_str(), dataDir_.c_str());
        lastMissing_ = name;
    } else {
        lastMissing_.clear();
    }
    return path;
}

void MusicPlayer::PlayMusic(const std::string& name) {
    if (!MusicEnabled) return;
    const std::string path = ResolveOrLog(name);
    if (path.empty()) return;
    device_.Close();
    // Cleared before Open, so a failed open leaves no name for a piece that is no longer open.
    current_.clear();
    if (!device_.Open(path)) {
        Logf("Music \"%s\" could not be opened", name.c_str());
        return;
    }
    current_ = name;
    device_.Play();
}

void MusicPlayer::StopMusic() {
    device_.Close();
    current_.clear();
}

void MusicPlayer::OpenAndPlay(const std::string& name) {
    if (!MusicEnabled) return;
    const std::string path = ResolveOrLog(name);
    if (path.empty()) return;
    if (!device_.Open(path)) {
        Logf("Music \"%s\" could not be opened", name.c_str());
        return;
    }
    current_ = name;
    device_.Play();
}

bool MusicPlayer::MediaPlayer1Notify() {
    // A piece is replayed only after the device reports its end.
    if (!device_.TakeFinished()) return false;
    device_.Play();
    return true;
}

} // namespace kov
