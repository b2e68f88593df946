# The front door: `make run` builds and starts the intro, `make check` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
JOBS       ?= $(shell nproc)
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR     ?= OFF
# cmake's own progress is left out; its warnings (a library missing, tests left out) are shown.
CMAKE_CONFIGURE = cmake --log-level=NOTICE -DTARVELOX_WERROR=$(WERROR)
PREFIX     ?= /usr/local

.PHONY: all deps configure build run install package check test test-asan test-web fuzz-ci bench docs web web-run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD) && ./tarvelox

# The program, its data file, desktop entry, icons, metainfo and manual page under PREFIX; DESTDIR,
# when set, is put before every path (a staging root).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files: $(BUILD)/tarvelox_<version>_<arch>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/tarvelox_*.deb

# Every test: the normal build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the end-to-end tests run once, on the normal build), then the fuzz
# targets' regression over their corpus, then the web site in headless Chromium.
check: test test-asan fuzz-ci test-web

# The end-to-end tests keep time with the wall clock: they run after the rest, a few at a time, so a
# busy machine does not crowd them.
E2E_JOBS ?= 3
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e
	@cd $(BUILD) && ctest --output-on-failure -j $(E2E_JOBS) -L e2e

test-asan: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTARVELOX_SANITIZE=ON
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) -LE e2e

fuzz-ci: deps
	@BUILD_FUZZ=$(BUILD_FUZZ) fuzz/run --ci

bench: build web node_modules/.package-lock.json
	@bench/run-all $(BUILD) $(BUILD_WEB)

# The web host: a static site in $(BUILD_WEB)/site (index.html, the .js, the .wasm, tarvelox.dat)
# that any static web server can host. libopenmpt for the web is built once into $(BUILD_WEB).
web: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD) -j $(JOBS) --target data_file
	@JOBS=$(JOBS) scripts/build-libopenmpt-wasm $(BUILD_WEB)/libopenmpt
	@NODE_PATH=/usr/share/nodejs emcmake $(CMAKE_CONFIGURE) -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=MinSizeRel \
		-DTARVELOX_OPENMPT_WASM=$(abspath $(BUILD_WEB))/libopenmpt \
		-DTARVELOX_DATA_FILE=$(abspath $(BUILD))/tarvelox.dat
	@NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j $(JOBS)

# The browser driver for the web tests and benchmark, as the lockfile pins it.
node_modules/.package-lock.json: package.json package-lock.json
	@npm ci --no-audit --no-fund --loglevel=error

test-web: web node_modules/.package-lock.json
	@node tests/web/keys_test.mjs
	@node tests/web/browser_test.mjs $(BUILD_WEB)/site

# Serves the site on 127.0.0.1 and prints the address to open.
web-run: web
	@scripts/serve-web.mjs $(BUILD_WEB)/site

# Remakes the pictures in docs/: the data file previews, frames captured from the intro, the
# sample video and the web page in headless Chromium.
docs: build web node_modules/.package-lock.json
	@cmake --build $(BUILD) --target previews docs_frames docs_video
	@scripts/web-screenshot.mjs $(BUILD_WEB)/site docs/web-page.png

clean:
	@rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB)
