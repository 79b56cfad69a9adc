/*
 * Reads a graphic's width and height from its first bytes: graphic_format_of picks BMP or PCX from
 * the signature, and graphic_size reads that format's little-endian fields through read_le.
 */
#include "files/graphic_header.h"

namespace karvel {

std::uint32_t read_le(std::string_view bytes, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t at = offset + k;
    std::uint32_t byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    // Byte k lands at bit 8k: the bytes 0x40 0x01 give 0x0140, which is 320.
    value |= byte << (8 * k);
  }
  return value;
}

GraphicFormat graphic_format_of(std::string_view file) {
  if (file.substr(0, 2) == "BM") return GraphicFormat::bmp;
  if (!file.empty() && file.front() == '\x0A') return GraphicFormat::pcx;
  return GraphicFormat::unknown;
}

GraphicSize graphic_size(std::string_view file) {
  switch (graphic_format_of(file)) {
    // BMP fields are four bytes at offsets 18 and 22; PCX fields are two bytes at offsets 8 and
    // 10.
    case GraphicFormat::bmp: return {read_le(file, 18, 4), read_le(file, 22, 4)};
    case GraphicFormat::pcx: return {read_le(file, 8, 2), read_le(file, 10, 2)};
    case GraphicFormat::unknown: break;
  }
  return {};
}

}  // namespace karvel
