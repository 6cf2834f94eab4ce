// The desktop's PNG decoder; in the browser, pictures are decoded by the browser itself.
#include <png.h>

#include <cstdint>
#include <cstring>

#include "engine/net/web_transport.h"
#include "engine/render/picture.h"

namespace eng {

namespace {

// Each byte is widened to unsigned before its shift; promoted to int instead, a first byte of 0x80
// or more would be shifted into the sign bit.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// `error` is written only on failure; a successful decode leaves in it whatever the caller had
// there.
std::optional<Picture> DecodePng(std::string_view bytes, std::string& error, PictureLimit limit) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || std::memcmp(b, kSignature, 8) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0) {
        error = "not a PNG picture";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "PNG picture is too large";
        return std::nullopt;
    }
    // The 24 bytes required above are 8 of signature, 4 of chunk length, 4 of type, then width at
    // 16 and height at 20, so both reads stay inside the input.
    uint32_t w = BigEndian32(b + 16), h = BigEndian32(b + 20);
    // The product is taken in 64 bits because in 32 bits 65536 x 65536 would wrap to 0 and pass. A
    // negative limit counts as 0 and so refuses every picture.
    if (w == 0 || h == 0 || uint64_t{w} * uint64_t{h} > static_cast<uint64_t>(kMaxPicturePixels) ||
        w > static_cast<uint32_t>(std::max(limit.width, 0)) ||
        h > static_cast<uint32_t>(std::max(limit.height, 0))) {
        error = "PNG picture of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is not accepted (at most " + std::to_string(limit.width) + " x " +
                std::to_string(limit.height) + ")";
        return std::nullopt;
    }
    // libpng's own reader from memory: it checks every chunk and never reads past the bytes
    // (SDL_image's PNG reader loops forever on some damaged files).
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses a png_image whose version is not set or whose opaque pointer is not null,
    // hence the zeroing first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("PNG picture does not decode: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // The limits were checked against w and h, while the buffer below is sized from libpng's own
    // reading of the header, so the two must agree.
    if (image.width != w || image.height != h) {
        error = "PNG picture does not decode: its size changed while reading";
        png_image_free(&image);
        return std::nullopt;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which counts bytes from it: RGBA takes 4 per
    // pixel, so 10 x 20 pixels need 800 bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture pic;
    pic.width = static_cast<int>(w);
    pic.height = static_cast<int>(h);
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, top row first, as Picture stores them.
    if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) {
        error = std::string("PNG picture does not decode: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return pic;
}

// Takes the body as it is, so a reply holding an HTML page fails with "not a PNG picture".
std::optional<Picture> DecodePictureReply(const std::string& body, std::string& error,
                                          PictureLimit limit) {
    return DecodePng(body, error, limit);
}

}  // namespace eng
