// The quantised DCT coefficients of one JPEG, as libjpeg's virtual block arrays hold them,
// addressed by one index for F5.
#pragma once
#include "crypto/jpeg/F5Coefficients.h"
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// Index x: components in order, each contributing (height_in_blocks / v_samp_factor) *
// (width_in_blocks / h_samp_factor) blocks of 64 coefficients; within a component block
// b = x / 64 sits in row b / width_in_blocks, column b mod width_in_blocks, and x mod 64 is the
// coefficient in libjpeg's order (0 the DC term). A subsampled component therefore contributes
// only its first rows; stored carriers were written in this index space.
class CJpegCoefficientTable : public IF5Coefficients {
public:
    // Takes the arrays that jpeg_read_coefficients returned for `source`, which must stay
    // alive while the table is used.
    void Assign(jpeg_decompress_struct& source, jvirt_barray_ptr* arrays);

    uint64_t GetCount() const override { return m_total; }
    // Throws CJpegError(JERR_BAD_DCT_COEF) for an index not below the count or a row outside
    // the component, and whatever the library throws fetching the row.
    int16_t& At(uint64_t x) override;
    jvirt_barray_ptr* GetArrays() const { return m_arrays; }

private:
    j_decompress_ptr m_source = nullptr;
    jvirt_barray_ptr* m_arrays = nullptr;
    std::vector<uint64_t> m_counts;
    uint64_t m_total = 0;
    // the last row fetched: F5's order jumps around, but neighbouring draws do share rows
    int m_cachedComponent = -1;
    JDIMENSION m_cachedRow = 0;
    JBLOCKROW m_cachedBlocks = nullptr;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
