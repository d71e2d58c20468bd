// The audio driver's USB bulk component as its clients use it: the root, device and port
// interfaces, the three observer interfaces the clients implement, and the records they exchange.
//
// Slot order is fixed: every interface starts with the three IUnknown methods, followed by the
// methods below in the order given. Records are plain memory shared between the component and its
// clients; the offsets asserted here are part of the contract.
//
// Threads: every method may be called from any thread. The component calls the observers on its
// own threads and holds none of its locks while doing so, so an observer may call back into the
// component from notify (the root observer enumerates). The component never queries an observer:
// the server's write-completion observer answers E_FAIL to every QueryInterface.
#pragma once

#include "platform/com/Com.h"

#include <cstddef>
#include <cstdint>

struct IUsbBulkDevice;
struct IUsbBulkPort;
struct IUsbBulkObserver;
struct IUsbBulkDevObserver;
struct IUsbBulkPortObserver;

// One enumerated device. Only the fields named here have a meaning; the rest is the component's.
struct UsbDeviceRecord
{
    uint32_t state; // non-zero while the device is present
    uint8_t reserved0[12];
    uint16_t vendorId;  // little-endian, byte offset 16
    uint16_t productId; // little-endian, byte offset 18
    uint8_t reserved1[1544];
};
static_assert(sizeof(UsbDeviceRecord) == 1564);
static_assert(offsetof(UsbDeviceRecord, vendorId) == 16);
static_assert(offsetof(UsbDeviceRecord, productId) == 18);

// Filled by IUsbBulk::enumerate. `items` comes from CoTaskMemAlloc (null when count is 0); the
// caller frees it with CoTaskMemFree.
struct UsbDeviceList
{
    uint32_t count;
    UsbDeviceRecord* items;
};

// Filled by IUsbBulkDevice::getInfo: 392 32-bit words, word 1 is the current sample rate in hertz.
struct UsbDeviceInfo
{
    uint32_t state;      // word 0: non-zero while the device is present
    uint32_t sampleRate; // word 1
    uint32_t reserved[390];
};
static_assert(sizeof(UsbDeviceInfo) == 1568);
static_assert(offsetof(UsbDeviceInfo, sampleRate) == 4);

// What a receive notification points to; valid only during the notify call.
struct UsbPortData
{
    uint32_t count;
    uint8_t* bytes;
};

// IUsbBulk::advise, IUsbBulkDevice::advise: add or remove the observer.
inline constexpr uint32_t kUsbAdviseRemove = 0;
inline constexpr uint32_t kUsbAdviseAdd = 1;

// IUsbBulkPort::advise modes.
inline constexpr uint32_t kUsbPortAdviseRemove = 0;    // removes the given observer, whichever role
inline constexpr uint32_t kUsbPortAdviseReceive = 3;   // receives kUsbNotifyReceived
inline constexpr uint32_t kUsbPortAdviseWriteDone = 4; // receives kUsbNotifyWriteDone

// IUsbBulkPort::write modes.
inline constexpr uint32_t kUsbWriteSync = 1;  // returns when written; cookie null
inline constexpr uint32_t kUsbWriteAsync = 3; // S_OK or E_PENDING, then one kUsbNotifyWriteDone

// Notification kinds.
inline constexpr uint32_t kUsbNotifyDeviceListChanged = 1; // IUsbBulkObserver
inline constexpr uint32_t kUsbNotifyDeviceChanged = 1;     // IUsbBulkDevObserver (e.g. sample rate)
inline constexpr uint32_t kUsbNotifyReceived = 1;          // IUsbBulkPortObserver, data: UsbPortData*
inline constexpr uint32_t kUsbNotifyWriteDone = 4; // IUsbBulkPortObserver, data: cookie, extra: buffer

// Root of the component, created with CoCreateInstance(CLSID_UsbBulk, ..., IID_IUsbBulk).
struct IUsbBulk : IUnknown
{
    // S_OK with the present devices; S_FALSE (count 0, items null) when nothing can be listed.
    virtual HRESULT STDMETHODCALLTYPE enumerate(UsbDeviceList* list) = 0;
    // `index` into the last enumeration; E_INVALIDARG when out of range or no longer present.
    virtual HRESULT STDMETHODCALLTYPE openDevice(uint32_t index, IUsbBulkDevice** device) = 0;
    // on: kUsbAdviseAdd or kUsbAdviseRemove. The component holds a reference while added.
    virtual HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkObserver* observer) = 0;
};

struct IUsbBulkDevice : IUnknown
{
    virtual uint32_t STDMETHODCALLTYPE getPortCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPort(uint32_t index, IUsbBulkPort** port) = 0;
    // Copies the device's enumeration record. Kept for slot order; the server does not call it.
    virtual HRESULT STDMETHODCALLTYPE getRecord(UsbDeviceRecord* record) = 0;
    virtual HRESULT STDMETHODCALLTYPE getInfo(UsbDeviceInfo* info) = 0;
    // on: kUsbAdviseAdd or kUsbAdviseRemove. The component holds a reference while added.
    virtual HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkDevObserver* observer) = 0;
};

struct IUsbBulkPort : IUnknown
{
    // mode: kUsbPortAdviseReceive, kUsbPortAdviseWriteDone, or kUsbPortAdviseRemove. The component
    // holds a reference while added; removal waits until no notify to that observer is running
    // (except when called from inside that observer's own notify).
    virtual HRESULT STDMETHODCALLTYPE advise(uint32_t mode, IUsbBulkPortObserver* observer) = 0;
    // kUsbWriteSync: writes `bytes` and returns; the caller keeps the buffer; cookie null.
    // kUsbWriteAsync: S_OK or E_PENDING means accepted; the buffer must stay valid until the one
    // kUsbNotifyWriteDone that hands back `cookie` and `bytes`. A failure means not accepted and no
    // notification follows. When no write-completion observer is added by the time a write
    // completes, the component frees the buffer itself with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) = 0;
};

// Implemented by clients of the root.
struct IUsbBulkObserver : IUnknown
{
    // kind kUsbNotifyDeviceListChanged: a device arrived or was removed. `data` is null.
    virtual HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) = 0;
};

// Implemented by clients of a device.
struct IUsbBulkDevObserver : IUnknown
{
    // kind kUsbNotifyDeviceChanged: the device's state changed (read it with getInfo). `data` is null.
    virtual HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) = 0;
};

// Implemented by clients of a port, as receiving or write-completion observer.
struct IUsbBulkPortObserver : IUnknown
{
    // kUsbNotifyReceived: data is a UsbPortData*, extra null.
    // kUsbNotifyWriteDone: data is the write's cookie, extra the written buffer.
    virtual HRESULT STDMETHODCALLTYPE notify(IUsbBulkPort* source, uint32_t kind, void* data,
                                             void* extra) = 0;
};

inline constexpr CLSID CLSID_UsbBulk = lx62::com::makeGuid("{909CF5D1-593F-4919-A9EA-9B4E1C0A9D84}");
inline constexpr IID IID_IUsbBulk = lx62::com::makeGuid("{EC3FF018-843A-492D-BEEA-6C4E8C047F2E}");
inline constexpr IID IID_IUsbBulkDevice = lx62::com::makeGuid("{089C63FD-4E16-4CC8-BA6C-EF39417120BD}");
inline constexpr IID IID_IUsbBulkPort = lx62::com::makeGuid("{70E9D25E-602F-41A0-8A2A-7F72FE2D1108}");
inline constexpr IID IID_IUsbBulkObserver = lx62::com::makeGuid("{7F139712-DB9F-48AB-BED3-CC950E76ED22}");
inline constexpr IID IID_IUsbBulkDevObserver = lx62::com::makeGuid("{F7A47003-A4C5-4A03-8C66-B3E1FFDA507C}");
inline constexpr IID IID_IUsbBulkPortObserver = lx62::com::makeGuid("{D134A96A-1848-4723-A26E-42287F9407CB}");

LX62_INTERFACE_ID(IUsbBulk, IID_IUsbBulk);
LX62_INTERFACE_ID(IUsbBulkDevice, IID_IUsbBulkDevice);
LX62_INTERFACE_ID(IUsbBulkPort, IID_IUsbBulkPort);
LX62_INTERFACE_ID(IUsbBulkObserver, IID_IUsbBulkObserver);
LX62_INTERFACE_ID(IUsbBulkDevObserver, IID_IUsbBulkDevObserver);
LX62_INTERFACE_ID(IUsbBulkPortObserver, IID_IUsbBulkPortObserver);
