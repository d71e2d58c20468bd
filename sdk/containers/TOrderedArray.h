// Array kept sorted by key.
#pragma once

#include "sdk/containers/TArray.h"

namespace Korvat {

// Elements are ordered with < (their key) and found with ==, which must agree: two elements
// are equal exactly when neither key is below the other. Elements with equal keys stay in the
// order they were added.
template <class T> class TOrderedArray : public TArrayBase<T>
{
public:
    using TArrayBase<T>::TArrayBase;

    std::unique_ptr<TContainer<T>> newInstance() const override
    {
        auto array = std::make_unique<TOrderedArray>(0, this->getGrowth());
        array->setDefault(this->getDefault());
        return array;
    }
    // After the last element whose key is not above the new one's.
    int32 insertIndex(const T& element) const override
    {
        int32 low = 0;
        int32 high = this->total();
        while (low < high) {
            int32 middle = low + (high - low) / 2;
            if (element < this->element(middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    }
    // The first element with an equal key.
    int32 indexOf(const T& element) const override
    {
        int32 count = this->total();
        if (count <= 3) {
            for (int32 i = 0; i < count; ++i) {
                if (this->element(i) == element) {
                    return i;
                }
            }
            return -1;
        }
        int32 low = 0;
        int32 high = count;
        while (low < high) {
            int32 middle = low + (high - low) / 2;
            if (this->element(middle) < element) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low < count && this->element(low) == element ? low : -1;
    }
};

} // namespace Korvat
