/*
 * Plays named clips through SDL_mixer on a fixed set of channels, and keeps the game's own account
 * of what is playing. A source takes a serial, asks Audio::start for a channel and remembers both;
 * later volume changes and halts reach the channel only while its record still carries that
 * serial. Whether a sound is playing is worked out from the game clock and the clip's length, so
 * sources behave the same when no device is open. Volumes, mutes, pause and counts live in one
 * shared state that outlasts closing and reopening the device, while prepared clips and channel
 * records do not.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

#include "engine/audio/mix.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Copies of one clip started this close together sound as one louder sound: each further copy
// enters at 1/(n+1)² of its volume, so any number of them adds up to less than twice one.
constexpr double kStackWindow = 0.05;

// What the game last started on a mixer channel. The scale already includes the reduction for
// stacked copies, so a later volume change keeps a copy at its reduced share.
struct ChannelRecord {
    Ref<AudioSource> source;
    uint64_t serial = 0; // 0: no sound of ours
    float scale = 1;
    std::string clip;
    double start = 0, end = 0; // on the game clock; end is infinite for a loop
};

// Everything the static Audio methods share. Clips that could not be made are kept as null too, so
// a failure is not tried again and logged on each play until the device is reopened.
struct State {
    AudioDevice device = AudioDevice::None;
    bool open = false;
    bool hintSet = false;
    float master = 1;
    bool mutedAll = false, mutedEffects = false, mutedMusic = false, paused = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks; // null: the clip could not be made
    std::vector<ChannelRecord> channels;
    std::map<std::string, int, std::less<>> plays, oneShots;
    int total = 0;
    uint64_t serial = 0;
    std::set<std::string, std::less<>> warned;
    bool registered = false; // with Services, to be closed at shutdown
    mix::Limiter limiter;    // on the master; used by the mixer's thread only
    bool limiterOn = false;  // the device mixes in floating point, so the limiter can work
    bool recording = false;
    std::vector<mix::Event> journal;
};

State& st() {
    static State* s = new State(); // lives to the end; the mixer closes in Services::shutdown()
    return *s;
}

// Whether this machine shows any sound output at all. Asking SDL to open a device on a
// machine without one makes ALSA print errors to stderr, so look first.
bool systemOutputLikely() {
    // An explicit driver choice skips the search below, so SDL gets to try it even where no output
    // would be found.
    if (const char* d = SDL_getenv("SDL_AUDIODRIVER"); d && *d) return true; // chosen by the user
#ifdef __linux__
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    std::error_code ec;
    std::filesystem::path runtime;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        runtime = x;
    else
        runtime = "/run/user/" + std::to_string(getuid());
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable directory counts as no socket.
    for (const char* socket : {"pulse/native", "pipewire-0"})
        if (std::filesystem::exists(runtime / socket, ec)) return true;
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec)) {
        std::string n = e.path().filename().string();
        // Playback devices end in "p" and capture devices in "c": pcmC0D0p counts, pcmC0D0c does
        // not, so a machine with only a microphone stays silent.
        if (n.rfind("pcmC", 0) == 0 && !n.empty() && n.back() == 'p') return true; // a playback device
    }
    return false;
#else
    return true;
#endif
}

// Stamps the event with the game time itself, which is why callers pass 0 for the time.
void record(mix::Event e) {
    State& s = st();
    if (!s.recording) return;
    e.time = Time::time;
    s.journal.push_back(std::move(e));
}

void setChannelVolume(int channel, int volume) {
    Mix_Volume(channel, volume);
    record({mix::Event::Kind::Volume, 0, channel, {}, false, volume});
}

// The end of the mix: SDL_mixer has summed every channel in floating point (nothing clipped on
// the way); the limiter brings the sum under full scale before it goes to the device.
void SDLCALL limitMaster(void*, Uint8* stream, int len) {
    State& s = st();
    if (!s.limiterOn || len <= 0) return;
    // The length is in bytes and a stereo frame is two floats, 8 bytes, so a buffer of 8192 bytes
    // holds 1024 frames.
    s.limiter.process(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / (2 * sizeof(float)));
}

// The message text itself is the key: the same problem on another object, or with another clip, is
// still reported once.
void warnOnce(const std::string& what) {
    if (st().warned.insert(what).second) Log::warn("{}", what);
}

// Prepares a clip on first use and keeps the result. The device must be open, because SDL_mixer
// converts the samples to the format it was opened with; for the same reason close() throws the
// chunks away.
Mix_Chunk* chunkFor(std::string_view clip) {
    State& s = st();
    if (auto it = s.chunks.find(clip); it != s.chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::vector<float> samples = mix::clipAtBusGain(clip);
    if (!samples.empty()) {
        std::vector<uint8_t> wav = synth::encodeWav(synth::toPcm16(samples), clips::kSampleRate);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // The 1 makes SDL_mixer close the stream, even when loading fails. The stream only points
        // into wav, which stays alive until the load has returned.
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr; // converted to the device's format
        if (!chunk) Log::warn("sound clip \"{}\" could not be prepared: {}", clip, Mix_GetError());
    }
    s.chunks.emplace(std::string(clip), chunk);
    return chunk;
}

int toMixVolume(float v) {
    // Maps 0 to 1 onto SDL_mixer's 0 to 128, rounding to the nearest step: 0.5 gives 64 and 0.3
    // gives 38.
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

} // namespace

// ---- Audio ----

AudioDevice Audio::deviceFor(bool headless) {
    return headless ? AudioDevice::None : AudioDevice::System;
}

// Closes whatever is open first, so it can be called again to change device. Returning false is an
// ordinary outcome: start() then hands out no channels, and sources go on keeping time and counts.
bool Audio::open(AudioDevice device) {
    close();
    State& s = st();
    if (device == AudioDevice::None) return false;
    if (device == AudioDevice::System && !systemOutputLikely()) {
        Log::debug("no sound output on this machine; the game plays silently");
        return false;
    }
    if (device == AudioDevice::Dummy) {
        // The hint must be set before the subsystem starts, since SDL reads it while choosing a
        // driver. hintSet remembers to take it back, so that a later open for the system device is
        // not held to the dummy driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        s.hintSet = true;
    }
    auto fail = [&](const char* what) {
        Log::debug("{}: {}; the game plays silently", what, SDL_GetError());
        if (s.hintSet) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        s.hintSet = false;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no sound driver");
    if (device == AudioDevice::Dummy) {
        const char* current = SDL_GetCurrentAudioDriver();
        // If the audio subsystem was already running, the hint came too late and another driver
        // may be in use; SDL_AudioInit then switches drivers explicitly.
        if (!current || std::string_view(current) != "dummy") {
            if (SDL_AudioInit("dummy") != 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return fail("the dummy sound driver is missing");
            }
        }
    }
    // Floating-point stereo: channels add up without clipping and the limiter on the master
    // keeps the sum under full scale; SDL converts to whatever the device takes.
    if (Mix_OpenAudio(clips::kSampleRate, AUDIO_F32SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the sound device could not be opened");
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Uses the rate the mixer really got, which may differ from the one asked for. The limiter
    // needs float stereo, so with another format or channel count limitMaster leaves the samples
    // alone.
    s.limiter = mix::Limiter(rate > 0 ? rate : clips::kSampleRate);
    s.limiterOn = format == AUDIO_F32SYS && channels == 2;
    if (!s.limiterOn)
        Log::debug("the mixer runs without its limiter (format {:#x}, {} channels)", format, channels);
    // Hooked in only once the limiter is ready, because the callback runs on the mixer's thread.
    Mix_SetPostMix(limitMaster, nullptr);
    Mix_AllocateChannels(kChannels);
    s.channels.assign(kChannels, {});
    s.open = true;
    s.device = device;
    // Reopening must not register a second shutdown entry. The entry clears the flag when it runs,
    // so an open after shutdown registers again.
    if (!s.registered) {
        s.registered = true;
        Services::add("audio", ServiceStage::Media, [] {
            st().registered = false;
            close();
        });
    }
    if (s.paused) Mix_Pause(-1);
    Log::debug("sound on ({})", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

// Does nothing when already closed. The order matters: the callback is unhooked and the channels
// halted before the chunks are freed, since a playing channel reads from its chunk, and the chunks
// go before the mixer itself. Voices that still hold old channel numbers do no harm after a
// reopen, as their serials match no new record.
void Audio::close() {
    State& s = st();
    if (!s.open) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : s.chunks)
        if (chunk) Mix_FreeChunk(chunk);
    s.chunks.clear();
    s.channels.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (s.hintSet) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    s.hintSet = false;
    s.open = false;
    s.device = AudioDevice::None;
}

bool Audio::deviceOpen() {
    return st().open;
}
AudioDevice Audio::device() {
    return st().device;
}

void Audio::preload() {
    if (!st().open) return; // silent runs never need the samples
    for (const ClipInfo& c : clips::all()) chunkFor(c.name);
}

void Audio::setMasterVolume(float v) {
    st().master = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    refreshAll();
}
float Audio::masterVolume() {
    return st().master;
}

// Muting only sets the volume to zero; sounds run on underneath, so unmuting brings a loop back
// partway through and not from its start.
void Audio::setMuted(bool m) {
    st().mutedAll = m;
    refreshAll();
}
bool Audio::muted() {
    return st().mutedAll;
}

void Audio::setMuted(AudioBus bus, bool m) {
    (bus == AudioBus::Music ? st().mutedMusic : st().mutedEffects) = m;
    refreshAll();
}
bool Audio::muted(AudioBus bus) {
    return bus == AudioBus::Music ? st().mutedMusic : st().mutedEffects;
}

// The wish is stored even with no device open, and start() applies it to sounds begun during the
// pause.
void Audio::setPaused(bool paused) {
    State& s = st();
    s.paused = paused;
    if (!s.open) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

float Audio::effectiveVolume(AudioBus bus, float volume) {
    const State& s = st();
    if (s.mutedAll || muted(bus) || !std::isfinite(volume)) return 0.f;
    return std::clamp(volume, 0.f, 1.f) * s.master;
}

// Counts one-shots as well as main plays; oneShotCount gives the one-shots alone.
int Audio::playCount(std::string_view clip) {
    auto it = st().plays.find(clip);
    return it == st().plays.end() ? 0 : it->second;
}
int Audio::oneShotCount(std::string_view clip) {
    auto it = st().oneShots.find(clip);
    return it == st().oneShots.end() ? 0 : it->second;
}
int Audio::totalPlays() {
    return st().total;
}
void Audio::resetCounts() {
    st().plays.clear();
    st().oneShots.clear();
    st().total = 0;
}

// Switching on starts an empty journal; switching off keeps what was recorded so that it can be
// read.
void Audio::recordMix(bool on) {
    st().recording = on;
    if (on) st().journal.clear();
}

const std::vector<mix::Event>& Audio::mixJournal() {
    return st().journal;
}

// Asks the mixer, not the game clock, so the answer can differ from what the sources report.
// Paused channels count as playing.
int Audio::channelsPlaying() {
    if (!st().open) return 0;
    int n = 0;
    for (int i = 0; i < kChannels; ++i)
        if (Mix_Playing(i)) ++n;
    return n;
}

// Numbers start at 1, which leaves 0 free to mark a channel record as empty.
uint64_t Audio::newSerial() {
    return ++st().serial;
}

// Returns the channel, or -1 when the sound is not heard: no device, no chunk, or all channels
// busy. Callers treat -1 as normal and go on timing the sound.
int Audio::start(AudioSource& src, std::string_view clip, bool loop, float scale, uint64_t serial) {
    State& s = st();
    if (!s.open) return -1;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return -1;
    const double now = Time::time;
    int copies = 0;
    for (const ChannelRecord& r : s.channels)
        if (r.serial && r.clip == clip && now - r.start < kStackWindow && now < r.end) ++copies;
    // For the third copy within the window copies is 2, so it enters at 1/9; together with the
    // first at 1 and the second at 1/4 that makes about 1.36.
    scale /= static_cast<float>((copies + 1) * (copies + 1));
    const ClipInfo* info = clips::find(clip);
    // An infinite end keeps a loop's channel from being taken over by the clock test below; only a
    // halt frees it.
    double end = loop ? std::numeric_limits<double>::infinity() : now + (info ? info->seconds : 0);
    for (int ch = 0; ch < kChannels; ++ch) {
        // A channel is free once its sound has ended on the game clock, even if the device is
        // a little behind (or, headless, far behind) in playing it out.
        const ChannelRecord& r = s.channels[ch];
        if (Mix_Playing(ch) && !(r.serial && now >= r.end)) continue;
        // The volume is set before the sound starts, so it never blips at full level.
        int volume = toMixVolume(effectiveVolume(src.bus(), src.volume() * scale));
        // Set directly and not through setChannelVolume, because the journal's Start event already
        // carries the volume.
        Mix_Volume(ch, volume);
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) return -1;
        record({mix::Event::Kind::Start, 0, ch, std::string(clip), loop, volume});
        // Pausing all channels affects only the sounds playing at that moment, so one started
        // during a pause has to be paused by itself.
        if (s.paused) Mix_Pause(ch);
        // Overwriting the record gives the channel a new serial, which cuts off the voice that
        // held it before.
        s.channels[ch] = {Ref<AudioSource>(&src), serial, scale, std::string(clip), now, end};
        return ch;
    }
    Log::debug("all {} sound channels busy; \"{}\" is not heard", kChannels, clip);
    return -1;
}

// Clears the record after stopping, so the channel is free at once and no longer counts as a copy
// in the stacking test.
void Audio::halt(int channel, uint64_t serial) {
    State& s = st();
    if (!s.open || channel < 0 || channel >= static_cast<int>(s.channels.size())) return;
    if (s.channels[channel].serial != serial) return; // the channel has moved on to another sound
    Mix_HaltChannel(channel);
    record({mix::Event::Kind::Halt, 0, channel, {}, false, 0});
    s.channels[channel] = {};
}

// The scale is applied before the clamp, so a one-shot scaled by 3 on a source at volume 0.5 plays
// at 1, not 1.5.
void Audio::refresh(int channel, uint64_t serial, AudioBus bus, float volume) {
    State& s = st();
    if (!s.open || channel < 0 || channel >= static_cast<int>(s.channels.size())) return;
    const ChannelRecord& r = s.channels[channel];
    if (r.serial != serial) return;
    setChannelVolume(channel, toMixVolume(effectiveVolume(bus, volume * r.scale)));
}

// Applies a changed master or mute to sounds already playing. Records that are empty, or whose
// source is gone, are passed over.
void Audio::refreshAll() {
    State& s = st();
    if (!s.open) return;
    for (int ch = 0; ch < static_cast<int>(s.channels.size()); ++ch) {
        const ChannelRecord& r = s.channels[ch];
        if (AudioSource* src = r.source.get(); src && r.serial)
            setChannelVolume(ch, toMixVolume(effectiveVolume(src->bus(), src->volume() * r.scale)));
    }
}

void Audio::count(std::string_view clip, bool oneShot) {
    State& s = st();
    auto bump = [&](std::map<std::string, int, std::less<>>& m) {
        auto it = m.find(clip);
        if (it == m.end())
            m.emplace(std::string(clip), 1);
        else
            ++it->second;
    };
    bump(s.plays);
    if (oneShot) bump(s.oneShots);
    ++s.total;
}

// ---- AudioSource ----

AudioSource::AudioSource(std::string clip, AudioBus bus) : clip_(std::move(clip)), bus_(bus) {}

AudioSource::~AudioSource() {
    haltVoice(main_);
    for (Voice& v : shots_) haltVoice(v);
}

// Setting the same name again leaves the sound running. A new name stops the main sound but not
// the one-shots, which carry their own clips, and does not start the new clip.
void AudioSource::setClip(std::string name) {
    if (name == clip_) return;
    if (playing_) {
        haltVoice(main_);
        playing_ = false;
    }
    clip_ = std::move(name);
}

void AudioSource::setVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    Audio::refresh(main_.channel, main_.serial, bus_, volume_);
    for (const Voice& s : shots_) Audio::refresh(s.channel, s.serial, bus_, volume_);
}

// Setting the unchanged volume again recomputes every voice, since the new bus may be muted
// differently.
void AudioSource::setBus(AudioBus b) {
    bus_ = b;
    setVolume(volume_);
}

// Restarts the main sound from the beginning if it is running. The checks come first, so a refused
// play leaves a running sound alone.
void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::debug("sound source on \"{}\" is switched off; \"{}\" not played", gameObject().name(), clip_);
        return;
    }
    if (clip_.empty()) {
        warnOnce("sound source on \"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    const ClipInfo* info = clips::find(clip_);
    if (!info) {
        warnOnce("no sound clip named \"" + clip_ + "\"");
        return;
    }
    haltVoice(main_);
    main_.serial = Audio::newSerial();
    main_.start = Time::time;
    main_.length = info->seconds;
    main_.scale = 1;
    main_.looping = loop_;
    main_.channel = Audio::start(*this, clip_, loop_, 1.f, main_.serial);
    // Set even when no channel was given: isPlaying(), time() and the play counts then give the
    // same answers with or without a device.
    playing_ = true;
    Audio::count(clip_, false);
}

void AudioSource::stop() {
    haltVoice(main_);
    playing_ = false;
    for (Voice& v : shots_) haltVoice(v);
    shots_.clear();
}

// Adds a voice of its own beside the main sound and earlier one-shots, so none of them is cut off.
// The clip is named in the call and the source's own clip stays as it is.
void AudioSource::playOneShot(std::string_view clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::debug("sound source on \"{}\" is switched off; \"{}\" not played", gameObject().name(), clip);
        return;
    }
    const ClipInfo* info = clips::find(clip);
    if (!info) {
        warnOnce("no sound clip named \"" + std::string(clip) + "\"");
        return;
    }
    // Finished voices are dropped here, so the list does not grow without end on a source that
    // fires often.
    prune();
    Voice v;
    v.serial = Audio::newSerial();
    v.start = Time::time;
    v.length = info->seconds;
    // Not capped at 1, so a quiet source can play a one-shot louder; the cap comes when the final
    // volume is computed.
    v.scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
    v.channel = Audio::start(*this, clip, false, v.scale, v.serial);
    shots_.push_back(v);
    Audio::count(clip, true);
}

bool AudioSource::isPlaying() const {
    return playing_ && (main_.looping || Time::time - main_.start < main_.length);
}

double AudioSource::time() const {
    if (!isPlaying()) return 0;
    double t = Time::time - main_.start;
    // A loop's time wraps at the clip's length: 5 seconds into a 2-second clip gives 1.
    return main_.looping && main_.length > 0 ? std::fmod(t, main_.length) : t;
}

int AudioSource::oneShotsPlaying() const {
    prune();
    return static_cast<int>(shots_.size());
}

void AudioSource::prune() const {
    // A voice ends exactly when its length has passed, the same limit isPlaying() uses. Its
    // channel is not halted, so a device running behind can still play out the tail until start()
    // reuses the channel.
    std::erase_if(shots_, [](const Voice& v) { return Time::time - v.start >= v.length; });
}

// Forgetting the channel makes a second halt do nothing. Audio::halt compares the serial, so a
// channel since given to another sound is left alone.
void AudioSource::haltVoice(Voice& v) {
    if (v.channel >= 0) Audio::halt(v.channel, v.serial);
    v.channel = -1;
}

// Runs at each enabling, so with playOnAwake set the clip starts from the beginning every time,
// because disabling has stopped it.
void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

} // namespace engine
