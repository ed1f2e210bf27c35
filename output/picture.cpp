/*
 * Makes pictures that own their pixels, views over pixels owned elsewhere, and owned copies of
 * either. Allocate allocates without throwing and checks the size first, so running out of memory
 * or an oversized request gives a null picture, never an exception. View only records the caller's
 * pointer and stride.
 */
#include "picture.h"

#include <cstring>
#include <limits>
#include <new>

namespace frostloom {

Picture Picture::Allocate(int width, int height, PixelLayout layout)
{
    Picture picture;
    if (width <= 0 || height <= 0)
        return picture;
    const std::size_t bytesPerPixel = layout == PixelLayout::Rgb24 ? 3 : 4;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // The row size times the height must fit a size_t; 1000 by 1000 in Rgb24 asks for 3,000,000
    // bytes.
    if (w > std::numeric_limits<std::size_t>::max() / bytesPerPixel / h)
        return picture;
    const std::size_t stride = w * bytesPerPixel;
    std::shared_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[stride * h]);
    if (!pixels)
        return picture;
    if (layout == PixelLayout::Rgb24) {
        std::memset(pixels.get(), 0, stride * h);
    } else {
        // Black in Rgb32 is not all zero bytes, since each word carries the 0xFF top byte, so
        // every pixel is set separately.
        const std::uint32_t black = RgbColor::fromComponents(0, 0, 0).pixel();
        for (std::size_t i = 0; i < w * h; ++i)
            std::memcpy(pixels.get() + i * 4, &black, 4);
    }
    picture.m_owned = std::move(pixels);
    picture.m_pixels = picture.m_owned.get();
    picture.m_width = width;
    picture.m_height = height;
    picture.m_stride = stride;
    picture.m_layout = layout;
    return picture;
}

Picture Picture::View(const void *pixels, int width, int height, std::size_t stride,
                      PixelLayout layout)
{
    Picture picture;
    if (pixels == nullptr || width <= 0 || height <= 0)
        return picture;
    picture.m_pixels = static_cast<const std::uint8_t *>(pixels);
    picture.m_width = width;
    picture.m_height = height;
    picture.m_stride = stride;
    picture.m_layout = layout;
    return picture;
}

Picture Picture::copy() const
{
    if (isNull())
        return {};
    Picture copied = Allocate(m_width, m_height, m_layout);
    if (copied.isNull())
        return copied;
    // Only each row's pixel bytes are copied: a view's stride may be wider than its rows, while
    // the copy's stride is exactly rowBytes.
    const std::size_t rowBytes =
        static_cast<std::size_t>(m_width) * (m_layout == PixelLayout::Rgb24 ? 3 : 4);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(copied.mutableRow(y), row(y), rowBytes);
    return copied;
}

} // namespace frostloom
