#pragma once
// The low-level sound system and the shared types of our event layer
// (fmod/fmod_event.h), implemented over OpenAL Soft with libsndfile. Only what
// the audio library calls is declared.

namespace FMOD {
class System;
}

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_INTERNAL = 1,        // an OpenAL call failed
    FMOD_ERR_INVALID_PARAM = 2,   // a null out pointer, a bad index or value
    FMOD_ERR_FILE_NOTFOUND = 3,   // the project file cannot be opened
    FMOD_ERR_FILE_BAD = 4,        // the project file cannot be read
    FMOD_ERR_INITIALIZED = 5,     // init called twice, or output set after init
    FMOD_ERR_UNINITIALIZED = 6,   // a call that needs init before it
    FMOD_ERR_EVENT_INFOONLY = 7,  // an information-only event cannot play
    FMOD_ERR_EVENT_NOTFOUND = 24,
    FMOD_ERR_INVALID_HANDLE = 36,  // the event instance is gone
    FMOD_ERR_OUTPUT_CREATEBUFFER = 56,
};

typedef unsigned int FMOD_CAPS;
#define FMOD_CAPS_NONE 0x00000000
#define FMOD_CAPS_HARDWARE_EMULATED 0x00000002

enum FMOD_SPEAKERMODE {
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
};

enum FMOD_OUTPUTTYPE {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_OPENAL = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
};

enum FMOD_SOUND_FORMAT {
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_DSP_RESAMPLER {
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

typedef unsigned int FMOD_INITFLAGS;
#define FMOD_INIT_NORMAL 0x00000000
#define FMOD_INIT_3D_RIGHTHANDED 0x00000002

struct FMOD_VECTOR {
    float x;
    float y;
    float z;
};

namespace FMOD {

// The output side of an event system: its drivers and format requests. The
// answers: one driver (the OpenAL device) when a device can be opened, else
// none; capabilities 0; the device's own name.
class System {
public:
    FMOD_RESULT getNumDrivers(int* numDrivers);
    // Speaker mode stereo, capabilities 0 and the output rate the device mixes at.
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* outputRate, FMOD_SPEAKERMODE* speakerMode);
    FMOD_RESULT getDriverInfo(int id, char* name, int nameLength);
    // Requests recorded before init: the speaker mode, the DSP buffer and the
    // software format (its rate becomes the context's mixing rate).
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int numOutputChannels,
                                  int maxInputChannels, FMOD_DSP_RESAMPLER resampleMethod);
    // FMOD_OUTPUTTYPE_NOSOUND: no device; every call still works and playing
    // state and timing follow the layer's clock.
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);

protected:
    System() = default;
    ~System() = default;
};

}  // namespace FMOD
