/*
 * Runs one OpenAL device and context, on either the default device or a loopback device that
 * renders into memory. Open must succeed before CreateContext, and buffers, sources and rendering
 * need the context. Sources are made on demand, stay listed in m_sources until Close, and wait in
 * m_freeSources between uses. OpenAL calls act on whichever context is current, so methods switch
 * to this one before making them.
 */
#include <AL/alext.h>

#include "internal.h"

namespace fmodlayer {

namespace {

// Looked up with a null device because the function is needed before any device exists.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

}  // namespace

bool OpenALOutput::Open(FMODLayer::Output mode) {
    // A device that is already open is kept, whatever mode is asked for now.
    if (m_device) return true;
    if (mode == FMODLayer::Output::Device) {
        m_device = alcOpenDevice(nullptr);
    } else if (mode == FMODLayer::Output::Loopback) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            if (LPALCLOOPBACKOPENDEVICESOFT open = LoopbackOpen()) m_device = open(nullptr);
        }
        m_loopback = m_device != nullptr;
    }
    return m_device != nullptr;
}

std::string OpenALOutput::DeviceName() const {
    if (!m_device) return std::string();
    const ALCchar* name = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

bool OpenALOutput::CreateContext(int rate, int maxSources) {
    // An existing context counts as success, and the new rate and source limit are then ignored.
    if (!m_device || m_context) return m_context != nullptr;
    std::vector<ALCint> attributes;
    if (m_loopback) {
        // A loopback device has no hardware format to fall back on, so channels, sample type and
        // rate must all be given.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT});
        if (rate <= 0) rate = FMODLayer::kLoopbackRate;
    }
    if (rate > 0) attributes.insert(attributes.end(), {ALC_FREQUENCY, rate});
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_HRTF")) attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (maxSources > 0) attributes.insert(attributes.end(), {ALC_MONO_SOURCES, maxSources, ALC_STEREO_SOURCES, maxSources});
    // The list is made of key and value pairs, and OpenAL reads on until this 0.
    attributes.push_back(0);
    m_context = alcCreateContext(m_device, attributes.data());
    if (!m_context) return false;
    m_maxSources = maxSources;
    MakeCurrent();
    // The listener stays at the origin: sources are placed in its frame.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A factor of 0 turns off OpenAL's own pitch shift from velocities.
    alDopplerFactor(0.0f);
    return true;
}

void OpenALOutput::Close() {
    if (m_context) {
        MakeCurrent();
        for (ALuint source : m_sources) alSourceStop(source);
        // Sources go before buffers, since a buffer still attached to a source cannot be deleted.
        // The device comes last, after its context is destroyed.
        if (!m_sources.empty()) alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
        if (!m_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    m_sources.clear();
    m_freeSources.clear();
    m_buffers.clear();
    if (m_device) alcCloseDevice(m_device);
    m_device = nullptr;
    m_loopback = false;
}

void OpenALOutput::MakeCurrent() const {
    if (m_context && alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
}

ALuint OpenALOutput::CreateBuffer(const SoundData& sound) {
    if (!m_context || sound.samples.empty() || (sound.channels != 1 && sound.channels != 2)) return 0;
    MakeCurrent();
    // Reading the error clears it, so an older failure is not blamed on the calls below.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    m_buffers.push_back(buffer);
    return buffer;
}

bool OpenALOutput::AcquireSource(ALuint* source) {
    if (!m_context) return false;
    if (!m_freeSources.empty()) {
        *source = m_freeSources.back();
        m_freeSources.pop_back();
        return true;
    }
    // Only reached when no released source is waiting; the pool grows by one source until it meets
    // the limit.
    if (static_cast<int>(m_sources.size()) >= m_maxSources) return false;
    MakeCurrent();
    alGetError();
    ALuint made = 0;
    alGenSources(1, &made);
    if (alGetError() != AL_NO_ERROR) {
        m_maxSources = static_cast<int>(m_sources.size());  // the device gives no more
        return false;
    }
    m_sources.push_back(made);
    *source = made;
    return true;
}

void OpenALOutput::ReleaseSource(ALuint source) {
    // 0 is the mark of a silent layer and never enters the pool. A real source must be released
    // once per acquire, or the free list would hand it to two users.
    if (!m_context || source == 0) return;
    MakeCurrent();
    alSourceRewind(source);  // stopped, and back to the initial state the next event plays from
    // Detaching the buffer keeps an idle source from holding on to it.
    alSourcei(source, AL_BUFFER, 0);
    m_freeSources.push_back(source);
}

bool OpenALOutput::Render(float* samples, int frames) {
    // The lookup happens once, on the first call, and is shared by all outputs.
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!m_loopback || !m_context || !render) return false;
    MakeCurrent();
    render(m_device, samples, frames);
    return true;
}

}  // namespace fmodlayer
