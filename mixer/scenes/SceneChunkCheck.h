// Whether a stored block is a "CurrentScene" chunk the device memory reads as a whole: both of its
// sections present and inside the block, every format entry well-formed and the data long enough
// for what the format names. It walks the block with the device memory's own chunk reader, so the
// two agree on every block. A recall checks this before it touches the device, so that a block
// from a damaged file never leaves the device half-changed.
#pragma once

#include <QByteArray>

namespace lx62::scenes {

// Pure function; any thread.
bool isSceneChunk(const QByteArray& block);

} // namespace lx62::scenes
