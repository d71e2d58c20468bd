// The device-memory interface of the Parmlink component (class PARMLINK_CLSID): the server's image
// of the LX62's parameter memory, with ranges, defaults and display texts, scene and morphing-table
// chunks, memory observers, the device connection and the DSP effect resources.
//
// Parameter ids are 0-176, elements are channels, FX units, head amps, morph rows or morph
// systems (0 for parameters without elements; kParmlinkAllElements in a write means every element),
// array indexes address the entries of the two morph-system arrays. Texts are 16-bit. Buffers and
// texts returned through an out pointer come from CoTaskMemAlloc; the caller frees them with
// CoTaskMemFree.
#pragma once

#include "interfaces/IMemObserver.h"
#include "platform/com/Com.h"

#include <cstdint>

inline constexpr CLSID PARMLINK_CLSID = lx62::com::makeGuid("{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}");

inline constexpr uint16_t kParmlinkAllElements = 0xFFFF;

// The answer of a call that sends when its change could not be handed to the device (no device
// open: never connected, disconnected, or unplugged or lost since): the image has taken the change
// and its observers have heard it, but the device has not. Connecting again sends nothing and keeps
// the image; the dump a client asks for after connecting (a dump request command) brings the
// device's values back into it. HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED).
inline constexpr HRESULT kParmlinkNotSent = static_cast<HRESULT>(0x8007048F);

// The flag word of the writes.
namespace parmlinkflag {
inline constexpr uint16_t Clamp = 1;    // out-of-range values go to the nearest bound
inline constexpr uint16_t Relative = 2; // the value is added to the current one
inline constexpr uint16_t Force = 4;    // dependent parameters are recomputed even without a change
} // namespace parmlinkflag

// checkEffectResource answers one of these (or E_FAIL before initialize).
namespace effectresource {
inline constexpr HRESULT Fits = 0;
inline constexpr HRESULT Other = 1;          // unknown kind, nothing to release, guitar amp on a pair
inline constexpr HRESULT NotNow = 16;        // sample rate above 96 kHz, or the effect is already there
inline constexpr HRESULT NoResource = 256;   // no free DSP unit
inline constexpr HRESULT OtherEffect = 4096; // the channel carries the other effect type
} // namespace effectresource

// One write of setValues.
struct ParamValueRecord
{
    uint16_t param;
    uint16_t element;
    int32_t value;
    uint16_t index;
    uint16_t flags;
};
static_assert(sizeof(ParamValueRecord) == 12);

// One value of setMorphingTable. A record with param 0xFFFF ends the list; its value is the
// notify-only flag (not 0: the FX unit's morph position is not re-applied).
struct MorphTableRecord
{
    uint16_t param;
    uint16_t index;
    int32_t value;
    uint16_t element;
    uint16_t unused;
};
static_assert(sizeof(MorphTableRecord) == 12);

inline constexpr uint16_t kMorphTableEnd = 0xFFFF;

// Any thread may call. Value, text, chunk, observer, modified-flag and effect operations run under
// the object's re-entrant lock; observers may call back into the object from notify.
struct ILXParmlink : IUnknown
{
    // Builds the image and the device link; call once, right after creation.
    virtual HRESULT STDMETHODCALLTYPE initialize() = 0;
    virtual HRESULT STDMETHODCALLTYPE getValue(uint16_t param, uint16_t element, int32_t* value,
                                               uint16_t index) = 0;
    // Writes the image (clamped, with the partner element of stereo pairs and links), notifies the
    // observers and, with `send`, queues the stored value for the device (kParmlinkNotSent when that
    // cannot be done; so for every call that sends).
    virtual HRESULT STDMETHODCALLTYPE setValue(uint16_t param, uint16_t element, int32_t value,
                                               uint16_t index, uint16_t flags, bool send) = 0;
    // isSigned is 1 for signed parameters, else 0.
    virtual HRESULT STDMETHODCALLTYPE getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                               int32_t* isSigned) = 0;
    // The default as the element's current morph position or reverb type gives it.
    virtual HRESULT STDMETHODCALLTYPE getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                                 uint16_t element) = 0;
    virtual HRESULT STDMETHODCALLTYPE valueToText(uint16_t param, uint16_t element, int32_t value,
                                                  LPOLESTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE textToValue(uint16_t param, uint16_t element, LPCOLESTR text,
                                                  int32_t* value) = 0;
    // "CurrentScene" chunk; leaveOutMaster drops parameters 30, 31 and 32.
    virtual HRESULT STDMETHODCALLTYPE getCurrentScene(uint8_t** chunk, uint32_t* size,
                                                      bool leaveOutMaster) = 0;
    // Loads a "CurrentScene" chunk. sendMode 0 keeps it here, 1 also sends it to the device and
    // stores it there, any other value sends it only. A chunk that does not read, or that is too
    // large for one bulk write when it is to be sent, is refused whole (E_FAIL, nothing changes).
    virtual HRESULT STDMETHODCALLTYPE setCurrentScene(const uint8_t* chunk, uint32_t size,
                                                      uint32_t sendMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE getMorphingTable(uint8_t** chunk, uint32_t* size) = 0;
    // Records up to the one with param kMorphTableEnd; refused whole when one does not write.
    virtual HRESULT STDMETHODCALLTYPE setMorphingTable(const MorphTableRecord* records) = 0;
    // E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE reserved() = 0;
    // The object takes a reference per listing; an observer listed twice is notified twice.
    virtual HRESULT STDMETHODCALLTYPE addMemObserver(uint16_t param, uint16_t element,
                                                     IMemObserver* observer) = 0;
    // E_FAIL when (param, element) never had an observer; else S_OK, listed or not.
    virtual HRESULT STDMETHODCALLTYPE removeMemObserver(uint16_t param, uint16_t element,
                                                        IMemObserver* observer) = 0;
    // S_OK when a scene parameter changed since the last scene load, store or clearModified; else S_FALSE.
    virtual HRESULT STDMETHODCALLTYPE isModified() = 0;
    // S_OK when the FX unit's morph-controlled parameters differ from what its morph position gives.
    virtual HRESULT STDMETHODCALLTYPE isMorphEdited(uint16_t element) = 0;
    virtual HRESULT STDMETHODCALLTYPE connect() = 0;
    virtual HRESULT STDMETHODCALLTYPE disconnect() = 0;
    // S_OK while the device opened by connect is there; S_FALSE before, after disconnect, and once
    // it was unplugged or lost (connect again when it is back).
    virtual HRESULT STDMETHODCALLTYPE isConnected() = 0;
    virtual HRESULT STDMETHODCALLTYPE clearModified() = 0;
    // Loads an "All" chunk into the image without sending it.
    virtual HRESULT STDMETHODCALLTYPE setAll(const uint8_t* chunk, uint32_t size) = 0;
    virtual HRESULT STDMETHODCALLTYPE setValueAllElements(uint16_t param, int32_t value, bool send) = 0;
    // Writes param and param + 1 of the element.
    virtual HRESULT STDMETHODCALLTYPE setValuePair(uint16_t param, uint16_t element, int32_t value,
                                                   bool send) = 0;
    // "CurrentScene" chunk over the channel and effect parameters.
    virtual HRESULT STDMETHODCALLTYPE getChannelFxScene(uint8_t** chunk, uint32_t* size) = 0;
    // As getValue, from the image as it was at initialize.
    virtual HRESULT STDMETHODCALLTYPE getInitialValue(uint16_t param, uint16_t element, int32_t* value,
                                                      uint16_t index) = 0;
    // Writes each record (skipping those that fail) and sends the stored values as one batch.
    virtual HRESULT STDMETHODCALLTYPE setValues(const ParamValueRecord* records, uint16_t count) = 0;
    // Writes without queuing, then sends the stored value at once after what is queued;
    // kParmlinkNotSent when the device did not get it.
    virtual HRESULT STDMETHODCALLTYPE setValueImmediate(uint16_t param, uint16_t element, int32_t value,
                                                        uint16_t index, uint16_t flags) = 0;
    // kind 0 channel strip, 1 guitar amp; insertPoint 0 pre, 1 post.
    virtual HRESULT STDMETHODCALLTYPE assignEffect(uint16_t kind, uint16_t element, uint8_t insertPoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE releaseEffect(uint16_t kind, uint16_t element) = 0;
    // A code of namespace effectresource, not an HRESULT (E_FAIL only before initialize).
    virtual HRESULT STDMETHODCALLTYPE checkEffectResource(uint16_t kind, uint16_t element) = 0;

protected:
    // Never called by clients: the object goes with its last reference.
    virtual ~ILXParmlink() = default;
};

inline constexpr IID IID_ILXParmlink = lx62::com::makeGuid("{1F12DB7C-61F4-497B-9FB6-9ADCD452AF92}");
LX62_INTERFACE_ID(ILXParmlink, IID_ILXParmlink);
