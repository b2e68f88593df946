# The front door: `make run` builds and starts the intro, `make check` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
BUILD_WINDOWS ?= build-windows
BUILD_ARM64   ?= build-arm64
# SDL2 and libopenmpt built for Windows, kept while their versions and flags stay the same.
WINDOWS_DEPS  ?= $(BUILD_WINDOWS)/deps
# libopenmpt built for the web, kept likewise.
OPENMPT_WASM  ?= $(BUILD_WEB)/libopenmpt
DIST       ?= dist
JOBS       ?= $(shell nproc)
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR     ?= OFF
# cmake's own progress (its stdout) is left out; its warnings and errors (stderr) are shown.
CMAKE_CONFIGURE = cmake --log-level=NOTICE -DTARVELOX_WERROR=$(WERROR)
PREFIX     ?= /usr/local
# The nested makes under cmake --build would name every folder they enter and leave.
MAKEFLAGS  += --no-print-directory
# The last commit's time is the build's wherever a time is written (the package's files, the zips'),
# so that the same sources give the same archives.
ifeq ($(origin SOURCE_DATE_EPOCH),undefined)
SOURCE_DATE_EPOCH := $(shell git -C $(CURDIR) log -1 --format=%ct 2>/dev/null)
endif
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

# The Debian packages come in sets (scripts/install-deps): run for building and starting the intro,
# one set for each further kind of work. Each target asks for the sets it needs, before its build.
DEPS_SETS  = run test web fuzz package video windows libretro arm64
DEPS       = $(addprefix deps-,$(DEPS_SETS))
# The suites link GoogleTest and FFmpeg's libraries, build the package and run the libretro core.
TEST_DEPS  = deps-test deps-video deps-package deps-libretro

.PHONY: all deps $(DEPS) deps-wine configure build run install package capture libretro video check test test-asan test-web \
	fuzz-ci bench docs web web-run windows test-windows arm64 package-arm64 test-arm64 release test-release clean

all: build

deps: deps-run

$(DEPS): deps-%:
	@scripts/install-deps $*

# Wine runs the Windows program's tests. Where it cannot be installed they say so and are skipped.
deps-wine:
	@scripts/install-deps wine || echo "make: WARNING: Wine could not be installed: the Windows program's tests will be skipped" >&2

configure: deps-run
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and its data file are built: the test suites wait for `make build` or `make test`.
# 36 is the intro's normal end (ESC, the window closed): make run ends quietly on it, and on any
# other status fails, saying which. Ctrl-C reaches make and its shell as well as the program: the
# shell, which would die of it and have make report an interrupt, only notes it, and the program's
# end on it (the fade and 36 in the window, 130 at the set-up) is no failure; make then ends as an
# interrupted make does, quietly.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tarvelox data_file
	@interrupted=; trap 'interrupted=1' INT; \
	cd $(BUILD) && ./tarvelox; status=$$?; \
	if [ $$status -ne 36 ] && ! { [ -n "$$interrupted" ] && [ $$status -eq 130 ]; }; then \
		echo "make run: tarvelox ended with status $$status (its normal end is 36)" >&2; exit $$status; \
	fi

# The program, stripped as the package has it, its data file, desktop entry, icons, metainfo and
# manual page under PREFIX; DESTDIR, when set, is put before every path (a staging root).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A Debian package of the same files: $(BUILD)/tarvelox_<version>_<arch>.deb. CPack's progress
# report is left out, anything else it says is shown.
package: deps-package build
	@cd $(BUILD) && { cpack -G DEB >/dev/null 2>cpack.log; status=$$?; \
		grep -v 'Generating dependency list' cpack.log >&2; exit $$status; }
	@ls $(BUILD)/tarvelox_*.deb

# The capture tool, $(BUILD)/tarvelox-capture (frames, music and videos of the intro).
capture: deps-video build

# The libretro core, $(BUILD)/tarvelox_libretro.so, and its $(BUILD)/tarvelox_libretro.info.
libretro: deps-run deps-libretro configure
	@cmake --build $(BUILD) -j $(JOBS) --target tarvelox_libretro

# The intro as a video that ends as a viewer ends it: the title, the slide-in and three pages, then
# ESC in the middle of page 3's hold (31.7 to 39.7 s after the mode switch), the fade to black and
# the end text held on text mode's screen, about 39 s: $(BUILD)/tarvelox.mp4. The capture's tests
# read VIDEO_ESC from here and check that it lands on a page fully shown.
VIDEO_ESC = 35.7
video: capture
	@$(BUILD)/tarvelox-capture --video $(abspath $(BUILD))/tarvelox.mp4 --data $(BUILD)/tarvelox.dat \
		--seconds 60 --key $(VIDEO_ESC):esc

# Every test: the normal build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the end-to-end tests run once, on the normal build), then the fuzz
# targets' regression over their corpus, the web site in headless Chromium, the Windows program
# under Wine, the aarch64 builds under qemu-user and the release archives.
check: test test-asan fuzz-ci test-web test-windows test-arm64 test-release

# ctest shows its progress on one line in a terminal, and the output of a test that fails.
CTEST = ctest --output-on-failure --progress --no-tests=error
# The end-to-end tests keep time with the wall clock: they run after the rest, a few at a time, so a
# busy machine does not crowd them.
E2E_JOBS ?= 3
test: $(TEST_DEPS) build
	@cd $(BUILD) && $(CTEST) -j $(JOBS) -LE e2e
	@cd $(BUILD) && $(CTEST) -j $(E2E_JOBS) -L e2e

test-asan: deps-run $(TEST_DEPS)
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTARVELOX_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		$(CTEST) -j $(JOBS) -LE e2e

fuzz-ci: deps-run deps-test deps-fuzz
	@BUILD_FUZZ=$(BUILD_FUZZ) JOBS=$(JOBS) fuzz/run --ci

bench: $(TEST_DEPS) build web node_modules/.package-lock.json
	@bench/run-all $(BUILD) $(BUILD_WEB)

# The web host: a static site in $(BUILD_WEB)/site (index.html, the .js, the .wasm, tarvelox.dat, the
# manifest, its icon and the service worker)
# that any static web server can host. libopenmpt for the web is built once into $(OPENMPT_WASM).
web: deps-run deps-web
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target data_file
	@JOBS=$(JOBS) scripts/build-libopenmpt-wasm $(OPENMPT_WASM)
	@mkdir -p $(BUILD_WEB)
	@# emcmake repeats the whole cmake command line on stderr: left out, anything else shown.
	@NODE_PATH=/usr/share/nodejs emcmake $(CMAKE_CONFIGURE) -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=MinSizeRel \
		-DTARVELOX_OPENMPT_WASM=$(abspath $(OPENMPT_WASM)) \
		-DTARVELOX_DATA_FILE=$(abspath $(BUILD))/tarvelox.dat -DTARVELOX_ICONS=$(abspath $(BUILD))/icons \
		>/dev/null 2>$(BUILD_WEB)/configure.log; \
		status=$$?; grep -v '^configure: ' $(BUILD_WEB)/configure.log >&2; exit $$status
	@NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j $(JOBS)

# The browser driver for the web tests and benchmark, as the lockfile pins it.
node_modules/.package-lock.json: package.json package-lock.json | deps-test
	@npm ci --no-audit --no-fund --loglevel=error

test-web: deps-test web node_modules/.package-lock.json
	@node tests/web/keys_test.mjs
	@node tests/web/address_test.mjs
	@node tests/web/browser_test.mjs $(BUILD_WEB)/site
	@node tests/web/visitor_test.mjs $(BUILD_WEB)/site
	@node tests/web/engines_test.mjs $(BUILD_WEB)/site

# Serves the site on 127.0.0.1 and prints the address to open.
web-run: web
	@scripts/serve-web.mjs $(BUILD_WEB)/site

# Remakes the pictures in docs/: the data file previews, frames captured from the intro, the
# sample video, the web page in headless Chromium, and the CRT look beside the sharp picture (the
# real program in Xvfb).
docs: $(TEST_DEPS) build web node_modules/.package-lock.json
	@cmake --build $(BUILD) --target previews docs_frames docs_video
	@scripts/web-screenshot.mjs $(BUILD_WEB)/site docs/web-page.png docs/web-phone.png
	@scripts/crt-picture $(BUILD)/tarvelox $(BUILD)/tarvelox.dat docs/crt-and-sharp.png

# The Windows program, cross-built with mingw-w64: $(BUILD_WINDOWS)/tarvelox.exe, one file that needs
# no DLL but Windows' own, with tarvelox.dat beside it. The data file and the icon come from the
# native build's data file builder.
windows: deps-run deps-windows
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target data_file
	@JOBS=$(JOBS) scripts/build-windows-deps $(WINDOWS_DEPS)
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD_WINDOWS) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(abspath scripts/mingw-w64-x86_64.cmake) \
		-DTARVELOX_WINDOWS_DEPS=$(abspath $(WINDOWS_DEPS)) -DTARVELOX_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(BUILD_WINDOWS) -j $(JOBS)

# The Windows program under Wine in Xvfb (skipped, loudly, where Wine is not installed). The native
# build's helpers check the screen and make the reference frame.
test-windows: $(TEST_DEPS) deps-wine build windows
	@tests/windows/wine_test.sh $(BUILD_WINDOWS) $(BUILD)

# The program and the libretro core for aarch64 Linux, cross-built with Debian's compilers against
# Debian's arm64 libraries (multiarch): $(BUILD_ARM64)/tarvelox, $(BUILD_ARM64)/tarvelox_libretro.so and
# the core's tests. The data file and the icons are the native build's.
arm64: deps-run deps-libretro deps-arm64
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target data_file tarvelox_libretro_digest
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD_ARM64) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(abspath scripts/aarch64-linux-gnu.cmake) \
		-DTARVELOX_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(BUILD_ARM64) -j $(JOBS)

# The arm64 Debian package: $(BUILD_ARM64)/tarvelox_<version>_arm64.deb.
package-arm64: deps-package arm64
	@cd $(BUILD_ARM64) && { cpack -G DEB >/dev/null 2>cpack.log; status=$$?; \
		grep -v 'Generating dependency list' cpack.log >&2; exit $$status; }

# The aarch64 builds under qemu-user: the core's tests in the frontend of their own, the core's whole
# run against the x86_64 core's, and the program's title in Xvfb; deps-arm64 has installed qemu-user.
test-arm64: $(TEST_DEPS) build arm64
	@cd $(BUILD_ARM64) && $(CTEST) -j $(JOBS)
	@tests/arm64/arm64_test.sh $(BUILD_ARM64) $(BUILD) core_as_on_x86_64 title_of_the_build

# The archives for every platform in $(DIST): the Debian packages for amd64 and arm64, the Windows
# zip, the web site's zip, the libretro core's zips for x86_64 and aarch64, and their SHA256SUMS.
release: package windows web libretro package-arm64
	@scripts/make-release $(BUILD) $(BUILD_WINDOWS) $(BUILD_WEB)/site $(DIST) $(BUILD_ARM64) $(WINDOWS_DEPS)

# Then the same archives built again from a copy of the tree in another folder, over the same
# third-party libraries: every byte the same, and no folder of either build inside.
test-release: $(TEST_DEPS) deps-wine release
	@tests/release/release_test.sh $(DIST) $(BUILD) $(BUILD_WEB)/site $(BUILD_ARM64)
	@JOBS=$(JOBS) WERROR=$(WERROR) tests/release/any_folder_test.sh $(DIST) $(WINDOWS_DEPS) $(OPENMPT_WASM) \
		$(BUILD) $(BUILD_WEB) $(BUILD_WINDOWS) $(BUILD_ARM64)

clean:
	@rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB) $(BUILD_WINDOWS) $(BUILD_ARM64) $(DIST)
