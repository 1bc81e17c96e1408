// The coefficient index space of a JPEG over libjpeg's virtual block arrays.
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegError.h"
#include <jerror.h>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

void CJpegCoefficientTable::Assign(jpeg_decompress_struct& source, jvirt_barray_ptr* arrays)
{
    m_source = &source;
    m_arrays = arrays;
    m_counts.clear();
    m_total = 0;
    for (int i = 0; i < source.num_components; ++i) {
        const jpeg_component_info& c = source.comp_info[i];
        const uint64_t count = uint64_t(c.height_in_blocks / unsigned(c.v_samp_factor)) *
                               (c.width_in_blocks / unsigned(c.h_samp_factor)) * DCTSIZE2;
        m_counts.push_back(count);
        m_total += count;
    }
    m_cachedComponent = -1;
    m_cachedBlocks = nullptr;
}

int16_t& CJpegCoefficientTable::At(uint64_t x)
{
    if (x >= m_total)
        throw CJpegError(JERR_BAD_DCT_COEF);
    int component = 0;
    while (x >= m_counts[size_t(component)])
        x -= m_counts[size_t(component++)];
    const jpeg_component_info& info = m_source->comp_info[component];
    const uint64_t block = x / DCTSIZE2;
    const uint64_t row = block / info.width_in_blocks;
    if (row >= info.height_in_blocks)
        throw CJpegError(JERR_BAD_DCT_COEF);
    if (component != m_cachedComponent || JDIMENSION(row) != m_cachedRow || !m_cachedBlocks) {
        JBLOCKARRAY rows = (*m_source->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(m_source),
                                                                m_arrays[component], JDIMENSION(row), 1, TRUE);
        m_cachedBlocks = rows[0];
        m_cachedComponent = component;
        m_cachedRow = JDIMENSION(row);
    }
    static_assert(sizeof(JCOEF) == sizeof(int16_t), "coefficients are 16-bit");
    return reinterpret_cast<int16_t&>(m_cachedBlocks[block % info.width_in_blocks][x % DCTSIZE2]);
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
