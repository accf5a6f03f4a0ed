# Entry point on Linux: make build | make run | make test
JOBS ?= $(shell nproc)
ROOT := $(abspath .)
CROSS := -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/mingw-w64.cmake

.PHONY: deps build native release windows run test bench clean

deps:
	@scripts/install-deps.sh

build: deps
	@$(MAKE) --no-print-directory native release windows
	@printf 'subdirs("native")\nsubdirs("windows")\n' > build/CTestTestfile.cmake

native:
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release
	cmake --build build/native -j$(JOBS)

# The shipped programs, small: win32 thread flavour, static, size-optimised.
release: native
	cmake -S . -B build/release $(CROSS) -DMINGW_THREADS=win32 -DMARLOWVANE_SHIP=ON \
	  -DMARLOWVANE_TESTS=OFF -DCMAKE_BUILD_TYPE=MinSizeRel -DMARLOWVANE_NATIVE_BIN=$(ROOT)/build/native/bin
	cmake --build build/release -j$(JOBS)

# The Windows tests (posix thread flavour, which GoogleTest needs), run under Wine.
windows: release
	cmake -S . -B build/windows $(CROSS) -DMINGW_THREADS=posix -DCMAKE_BUILD_TYPE=Release
	cmake --build build/windows -j$(JOBS)

run: build
	@scripts/run-player.sh

test: build
	@scripts/run-tests.sh

clean:
	rm -rf build dist
