# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Kalvit: set-up, build, run and test in one command each (see README.md).
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

.PHONY: all deps deps-run build run test test-dev test-asan test-fuzz test-cross soak fuzz bench screenshots install package clean
.PHONY: windows windows-qt test-windows-core test-windows test-windows-if-built web test-web dist release

all: build

# Both package lists: building and running, and everything the tests need.
deps:
	@scripts/install-deps.sh run test

# Only what building and running the program needs (make run, make screenshots).
deps-run:
	@scripts/install-deps.sh run

# A new dev tree starts without the tests, whose packages make run does not
# install; make build (and so make test) turns them on.
build/dev/build.ninja: CMakeLists.txt CMakePresets.json | deps-run
	cmake --preset dev $(if $(wildcard build/dev/CMakeCache.txt),,-DKALVIT_TESTS=OFF)

build: deps build/dev/build.ninja
	@grep -qx 'KALVIT_TESTS:BOOL=ON' build/dev/CMakeCache.txt || cmake --preset dev -DKALVIT_TESTS=ON
	cmake --build --preset dev -j $(JOBS)

# Only the program and the runner's screen grabber, not the tests.
RUN_TARGETS = kalvit kalvit_screen_grab

run: deps-run build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run.sh build/dev

test: deps
	$(MAKE) test-dev test-asan test-fuzz test-cross test-web test-windows-core test-windows-if-built

test-dev: build
	ctest --preset dev -j $(JOBS) -LE soak

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -L core -LE soak

test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# The core, kalvit-convert and the core tests (with the known-answer corpus)
# built for 64-bit ARM, big-endian s390x and 32-bit ARM, run under qemu.
CROSS_TARGETS ?= aarch64 s390x armhf
test-cross: deps
	@for target in $(CROSS_TARGETS); do \
	  cmake --preset cross-$$target && \
	  cmake --build --preset cross-$$target -j $(JOBS) && \
	  ctest --preset cross-$$target -j $(JOBS) || exit 1; \
	done

# The web edition (see docs/web.md): the core compiled to WebAssembly with
# Emscripten and the page around it, as the site folder build/web/kalvit-web/
# and its zip; the sizes of its files, raw and gzipped.
WEB_SITE = build/web/kalvit-web

web: deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS) --target kalvit_site
	@cd $(WEB_SITE) && for file in *; do \
	  printf '%-22s %7d bytes, %6d gzipped\n' "$$file" "$$(wc -c < "$$file")" "$$(gzip -9 -c "$$file" | wc -c)"; \
	done
	@ls -l build/web/kalvit-*-web.zip

# The core's tests with the known-answer corpus under Node, the module's entry
# points, and the page in Debian's headless Chromium.
test-web: deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)
	ctest --preset web -j $(JOBS)

# Windows x86-64 (see docs/windows.md). Qt for Windows is built once into
# a cache outside the clone (scripts/windows-qt.sh); the programs link it
# statically. With KALVIT_SIGN_KEY and KALVIT_SIGN_CERT (files) the programs
# and the installer are signed (KALVIT_SIGN_TIMESTAMP: a time-stamp server).
WINDOWS_QT = $(shell scripts/windows-qt.sh prefix)
KALVIT_SIGN_KEY ?=
KALVIT_SIGN_CERT ?=
KALVIT_SIGN_TIMESTAMP ?=

windows-qt: deps
	@scripts/windows-qt.sh build
	@scripts/windows-qt.sh notices

windows: windows-qt
	KALVIT_WINDOWS_QT=$(WINDOWS_QT) cmake --preset windows \
	  -DKALVIT_SIGN_KEY=$(if $(KALVIT_SIGN_KEY),$(abspath $(KALVIT_SIGN_KEY))) \
	  -DKALVIT_SIGN_CERT=$(if $(KALVIT_SIGN_CERT),$(abspath $(KALVIT_SIGN_CERT))) \
	  -DKALVIT_SIGN_TIMESTAMP=$(KALVIT_SIGN_TIMESTAMP)
	cmake --build --preset windows -j $(JOBS)
	cp build/windows/kalvit-*-windows-x64.zip build/windows/kalvit-*-setup.exe .
	@ls -l kalvit-*-windows-x64.zip kalvit-*-setup.exe

# The core with the known-answer corpus and kalvit-convert, built with MinGW
# and run under wine (no Qt needed). A failed test runs once more: once, on a
# heavily loaded machine, a program under wine ended at its start with no
# output at all; a fault of the program fails both runs.
test-windows-core: deps
	cmake --preset windows-core
	cmake --build --preset windows-core -j $(JOBS)
	ctest --preset windows-core -j $(JOBS) --repeat until-pass:2

# The window's tests, kalvit.exe end to end and the installer under wine on a
# private Xvfb (builds Qt for Windows first when it is not cached).
test-windows: windows
	scripts/virtual-display.sh ctest --preset windows -j $(JOBS)

# make test runs the Windows window tests only when Qt for Windows is cached:
# building it takes about an hour on two cores.
test-windows-if-built: deps
	@if scripts/windows-qt.sh present; then $(MAKE) test-windows; \
	else echo "test-windows skipped: Qt for Windows is not built in $(WINDOWS_QT) (make windows builds it, about an hour on 2 cores)"; fi

soak: build
	ctest --preset dev -L soak --timeout 0

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers.sh build/fuzz 0

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/run-bench.sh build/release

screenshots: deps-run build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS) --target $(RUN_TARGETS)
	scripts/screenshots.sh build/dev screenshots

install: deps
	cmake --preset release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release

# The Debian package kalvit_<version>_<arch>.deb in this folder, built with
# Debian's own compiler and linker flags (hardening included), the same bytes
# on every rebuild of a commit; the verbose build log is build/package/build.log.
package: deps
	scripts/build-package.sh build/package . $(JOBS)
	@ls -l kalvit_*.deb

# The source archive kalvit-<version>.tar.xz of the last commit in dist/ (or
# DIST_DIR), the same bytes on every run and machine (see docs/release.md).
DIST_DIR ?= dist
dist:
	@scripts/dist.sh $(DIST_DIR)

# Everything a release page holds, in dist/: the source archive, the Debian
# package, the Windows zip and installer, their SPDX bills of materials and
# SHA256SUMS. Needs Qt for Windows built (make windows-qt) and a clean tree.
release: deps
	scripts/release.sh $(JOBS)

clean:
	rm -rf build
