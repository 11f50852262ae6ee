// The low-level system: drivers and the format requests made before init.

#include <cstring>

#include "internal.h"

namespace {

// The cast is unchecked, so it holds only while each System passed in is the base part of a
// SystemImpl. The state used below, the init flag and the init record, lives in the owner it
// points to.
fmodlayer::EventSystemImpl* Owner(FMOD::System* system) { return static_cast<fmodlayer::SystemImpl*>(system)->m_owner; }

}  // namespace

namespace FMOD {

FMOD_RESULT System::getNumDrivers(int* numDrivers) {
    FMOD_LAYER_SEAM("System::getNumDrivers");
    if (!numDrivers) return FMOD_ERR_INVALID_PARAM;
    *numDrivers = Owner(this)->ProbeDevice() ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* outputRate, FMOD_SPEAKERMODE* speakerMode) {
    FMOD_LAYER_SEAM("System::getDriverCaps");
    // Id 0 is accepted only while a device is found. Without one it is refused too, which agrees
    // with the count of 0 from getNumDrivers.
    if (id != 0 || !Owner(this)->ProbeDevice()) return FMOD_ERR_INVALID_PARAM;
    // A null output pointer just skips that value.
    if (caps) *caps = FMOD_CAPS_NONE;
    if (outputRate) *outputRate = FMODLayer::kLoopbackRate;
    if (speakerMode) *speakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int nameLength) {
    FMOD_LAYER_SEAM("System::getDriverInfo");
    fmodlayer::EventSystemImpl* owner = Owner(this);
    if (id != 0 || !name || nameLength <= 0 || !owner->ProbeDevice()) return FMOD_ERR_INVALID_PARAM;
    const std::string device = owner->m_output.DeviceName();
    // One byte is kept for the terminator: a nameLength of 256 copies at most 255 bytes, and 1
    // gives an empty string. A longer name is cut without an error. The nameLength check above
    // must come first, since 0 would make this -1 and the cast would turn that into a huge size.
    const size_t length = std::min(device.size(), static_cast<size_t>(nameLength - 1));
    std::memcpy(name, device.data(), length);
    name[length] = '\0';
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakerMode) {
    FMOD_LAYER_SEAM("System::setSpeakerMode");
    fmodlayer::EventSystemImpl* owner = Owner(this);
    if (owner->m_initialised) return FMOD_ERR_INITIALIZED;
    owner->m_record.speakerMode = speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferLength, int numBuffers) {
    FMOD_LAYER_SEAM("System::setDSPBufferSize");
    fmodlayer::EventSystemImpl* owner = Owner(this);
    if (owner->m_initialised) return FMOD_ERR_INITIALIZED;
    owner->m_record.dspBufferLength = bufferLength;
    owner->m_record.dspNumBuffers = numBuffers;
    return FMOD_OK;
}

// Just the sample rate is recorded; the unnamed parameters are ignored.
FMOD_RESULT System::setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT, int, int, FMOD_DSP_RESAMPLER) {
    FMOD_LAYER_SEAM("System::setSoftwareFormat");
    fmodlayer::EventSystemImpl* owner = Owner(this);
    if (owner->m_initialised) return FMOD_ERR_INITIALIZED;
    // Both ends are allowed: 8000 and 192000 pass, 7999 does not.
    if (sampleRate < 8000 || sampleRate > 192000) return FMOD_ERR_INVALID_PARAM;
    owner->m_record.softwareRate = sampleRate;
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) {
    FMOD_LAYER_SEAM("System::setOutput");
    fmodlayer::EventSystemImpl* owner = Owner(this);
    if (owner->m_initialised) return FMOD_ERR_INITIALIZED;
    owner->m_record.output = output;
    return FMOD_OK;
}

}  // namespace FMOD
