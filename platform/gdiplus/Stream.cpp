#include "platform/gdiplus/Stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace lx62::gdiplus::detail {
std::vector<unsigned char>* globalBytes(HGLOBAL memory);
} // namespace lx62::gdiplus::detail

namespace {

class GlobalStream final : public IStream
{
public:
    GlobalStream(HGLOBAL memory, bool owns) : memory_(memory), owns_(owns) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            if (owns_) {
                GlobalFree(memory_);
            }
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG bytes, ULONG* read) override
    {
        std::vector<unsigned char>* data = lx62::gdiplus::detail::globalBytes(memory_);
        if (!buffer || !data) {
            return STG_E_INVALIDFUNCTION;
        }
        const size_t available = position_ < data->size() ? data->size() - position_ : 0;
        const size_t count = std::min<size_t>(bytes, available);
        if (count) {
            std::memcpy(buffer, data->data() + position_, count);
        }
        position_ += count;
        if (read) {
            *read = static_cast<ULONG>(count);
        }
        return count == bytes ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG bytes, ULONG* written) override
    {
        std::vector<unsigned char>* data = lx62::gdiplus::detail::globalBytes(memory_);
        if (!buffer || !data) {
            return STG_E_INVALIDFUNCTION;
        }
        try {
            if (data->size() < position_ + bytes) {
                data->resize(position_ + bytes);
            }
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        std::memcpy(data->data() + position_, buffer, bytes);
        position_ += bytes;
        if (written) {
            *written = bytes;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        std::vector<unsigned char>* data = lx62::gdiplus::detail::globalBytes(memory_);
        if (!data) {
            return STG_E_INVALIDFUNCTION;
        }
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = static_cast<int64_t>(position_);
        } else if (origin == STREAM_SEEK_END) {
            base = static_cast<int64_t>(data->size());
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        if (move.QuadPart < -base) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<size_t>(base + move.QuadPart);
        if (position) {
            position->QuadPart = position_;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        std::vector<unsigned char>* data = lx62::gdiplus::detail::globalBytes(memory_);
        if (!data || size.QuadPart > std::numeric_limits<uint32_t>::max()) {
            return STG_E_INVALIDFUNCTION;
        }
        try {
            data->resize(static_cast<size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

private:
    ~GlobalStream() = default;

    std::atomic<ULONG> references_{1};
    HGLOBAL memory_;
    bool owns_;
    size_t position_ = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream)
{
    if (!stream) {
        return E_INVALIDARG;
    }
    *stream = nullptr;
    if (!memory) {
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory) {
            return E_OUTOFMEMORY;
        }
    } else if (!lx62::gdiplus::detail::globalBytes(memory)) {
        return E_INVALIDARG;
    }
    *stream = new GlobalStream(memory, deleteOnRelease != 0);
    return S_OK;
}
