#pragma once
// Bounds on one render. The document comes from a web page; these keep a hostile or broken one
// from costing the app gigabytes or minutes, while staying far above what real logos need.
#include <cstddef>
#include <cstdint>

namespace zuvo::clipboard::limits {

// Logos with embedded bitmaps reach a few MiB; the parsed tree costs a small multiple of this.
inline constexpr std::size_t kMaxInputBytes = 16u << 20;
// Measured: 20000 elements take about 1.7 s and 75 MiB for both flavours; logos have hundreds.
inline constexpr std::size_t kMaxElements = 20'000;
// Bytes that entity references add to the document (in attributes and text). Exporters use
// entities for namespace URIs and repeated style strings: a few KiB.
inline constexpr std::uint64_t kMaxEntityExpansionBytes = 1u << 20;
// Character data inside <text> elements after entity expansion. librsvg's text layout grows with
// the square of a text node's length (measured: 1 KiB 0.1 s, 8 KiB 5 s and 140 MiB, 64 KiB
// minutes and gigabytes), so each node and their total are kept short; logos carry a few words.
inline constexpr std::uint64_t kMaxTextRunBytes = 1u << 10;
inline constexpr std::uint64_t kMaxTextBytes = 4u << 10;
// The PNG canvas: 64 MiB is 4096 by 4096 pixels; cairo's image surfaces stop at 32767 a side.
inline constexpr std::uint64_t kMaxCanvasBytes = 64u << 20;
inline constexpr std::uint32_t kMaxCanvasSide = 32767;

}  // namespace zuvo::clipboard::limits
