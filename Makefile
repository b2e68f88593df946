# The front door: `make run` builds and starts the intro, `make check` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
BUILD_WINDOWS ?= build-windows
# SDL2 and libopenmpt built for Windows, kept while their versions and flags stay the same.
WINDOWS_DEPS  ?= $(BUILD_WINDOWS)/deps
DIST       ?= dist
JOBS       ?= $(shell nproc)
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR     ?= OFF
# cmake's own progress (its stdout) is left out; its warnings and errors (stderr) are shown.
CMAKE_CONFIGURE = cmake --log-level=NOTICE -DTARVELOX_WERROR=$(WERROR)
PREFIX     ?= /usr/local
# The nested makes under cmake --build would name every folder they enter and leave.
MAKEFLAGS  += --no-print-directory

# The Debian packages come in sets (scripts/install-deps): run for building and starting the intro,
# one set for each further kind of work. Each target asks for the sets it needs, before its build.
DEPS_SETS  = run test web fuzz package video windows
DEPS       = $(addprefix deps-,$(DEPS_SETS))
# The suites link GoogleTest and FFmpeg's libraries and build the package.
TEST_DEPS  = deps-test deps-video deps-package

.PHONY: all deps $(DEPS) deps-wine configure build run install package capture check test test-asan test-web \
	fuzz-ci bench docs web web-run windows test-windows release test-release clean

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
# other status fails, saying which.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tarvelox data_file
	@cd $(BUILD) && ./tarvelox; status=$$?; \
	if [ $$status -ne 36 ]; then \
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

# Every test: the normal build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the end-to-end tests run once, on the normal build), then the fuzz
# targets' regression over their corpus, the web site in headless Chromium, the Windows program
# under Wine and the release archives.
check: test test-asan fuzz-ci test-web test-windows test-release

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
# that any static web server can host. libopenmpt for the web is built once into $(BUILD_WEB).
web: deps-run deps-web
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target data_file
	@JOBS=$(JOBS) scripts/build-libopenmpt-wasm $(BUILD_WEB)/libopenmpt
	@# emcmake repeats the whole cmake command line on stderr: left out, anything else shown.
	@NODE_PATH=/usr/share/nodejs emcmake $(CMAKE_CONFIGURE) -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=MinSizeRel \
		-DTARVELOX_OPENMPT_WASM=$(abspath $(BUILD_WEB))/libopenmpt \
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

# The archives for every platform in $(DIST): the Debian package, the Windows zip, the web site's zip
# and their SHA256SUMS.
release: package windows web
	@scripts/make-release $(BUILD) $(BUILD_WINDOWS) $(BUILD_WEB)/site $(DIST)

test-release: $(TEST_DEPS) deps-wine release
	@tests/release/release_test.sh $(DIST) $(BUILD) $(BUILD_WEB)/site

clean:
	@rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB) $(BUILD_WINDOWS) $(DIST)
