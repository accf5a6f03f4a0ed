#pragma once
#include <cstdint>

// The size S of each stub file. A stub is padded by the build to exactly S
// bytes and finds its movie at offset S of its own file; the builder and the
// extractor use the same numbers. The build reads these two lines, so keep
// their form. When a stub with the whole engine outgrows its S, raise S here
// to the next multiple of 4096.
inline constexpr std::uint32_t kPlayerStubSize = 942080;  // Birchlantern.exe
inline constexpr std::uint32_t kSaverStubSize = 98304;    // Dunmoss.scr

// The sizes S had in earlier releases, oldest first: executables built by
// those stubs still carry their movie there. When S changes, its old value
// joins them.
inline constexpr std::uint32_t kEarlierStubSizes[] = {
    102400,  // the player, first release
    98304,   // the screen saver, first release (its S since)
    258048,  // the player before the script engine
    724992,  // the player before the faster scanner
    729088,  // the player before the chained scanner and per-shape painters
    749568,  // the player before filters, text formats and hit tests by shape
    806912,  // the player before BitmapData and the faster strokes, bitmaps, masks and filters
    856064,  // the player before loading files, BitmapData's effects and registered classes
    925696,  // the player before rows of ends and the gradient over table
};
