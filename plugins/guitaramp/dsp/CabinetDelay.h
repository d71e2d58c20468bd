// The cabinet's reflection delay line: doubles in a power-of-two ring, written at a descending
// index, so reading at offset d after writing at offset 0 gives the value written d samples
// earlier.
#pragma once

#include <cstdint>
#include <memory>

namespace AmpDsp {

// Owned by one engine: allocated on its sample-rate change, used on its audio thread.
class CabinetDelay
{
public:
    CabinetDelay() = default;
    // The line may point into the object itself (a line without a buffer), so it stays where it is.
    CabinetDelay(const CabinetDelay&) = delete;
    CabinetDelay& operator=(const CabinetDelay&) = delete;

    // Longest line: 2^24 samples (128 MiB), far more than any sample rate needs.
    static constexpr int32_t kMaxLength = 1 << 24;

    // A zeroed line of n samples rounded up to a power of two (at least 1), write index 0. The
    // buffer of the same length is kept and cleared instead of allocated again. Answers 0, or 1
    // when n is past kMaxLength or the memory cannot be had: the line then has no buffer, reads
    // give 0 and writes are dropped.
    int32_t allocateDelay(int32_t n);
    void freeDelay();
    // Zeroes the buffer and the write index.
    void clearDelay();

    // Without a buffer both go to the two-slot silent line (mask 0): writes to slot 1, reads from
    // slot 0, which stays 0. So neither asks whether there is a buffer: the sample loops that use
    // them have no branch.
    void writeDelay(int32_t offset, double value)
    {
        line_[(static_cast<uint32_t>(offset + write_) & mask_) + writeSlot_] = value;
    }

    double readDelay(int32_t offset) const { return line_[static_cast<uint32_t>(offset + write_) & mask_]; }

    void advanceDelay() { write_ = static_cast<int32_t>(static_cast<uint32_t>(write_ - 1) & mask_); }

    int32_t length() const { return length_; }
    // The stored samples, for inspection (empty without a buffer).
    const double* data() const { return buffer_.get(); }

private:
    std::unique_ptr<double[]> buffer_;
    double silent_[2] = {0.0, 0.0};
    double* line_ = silent_; // buffer_, or silent_ without one
    uint32_t writeSlot_ = 1; // 0 with a buffer
    int32_t length_ = 0;
    uint32_t mask_ = 0;
    int32_t write_ = 0;
};

} // namespace AmpDsp
