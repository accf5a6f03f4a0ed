#pragma once
#include <cstdint>

// The size S of each stub file. A stub is padded by the build to exactly S
// bytes and finds its movie at offset S of its own file; the builder and the
// extractor use the same numbers. The build reads these two lines, so keep
// their form. When a stub with the whole engine outgrows its S, raise S here
// to the next multiple of 4096.
inline constexpr std::uint32_t kPlayerStubSize = 729088;  // Birchlantern.exe
inline constexpr std::uint32_t kSaverStubSize = 98304;    // Dunmoss.scr

// The sizes the stubs first shipped with. Executables built by those stubs
// still carry their movie at these offsets.
inline constexpr std::uint32_t kOriginalPlayerStubSize = 102400;
// The size the player stub had in the release before the script engine.
inline constexpr std::uint32_t kPreviousPlayerStubSize = 258048;
inline constexpr std::uint32_t kOriginalSaverStubSize = 98304;
