# The two commands a new player needs: `make run` and `make test`.
# `make install` (PREFIX, DESTDIR) installs the programs and their data; `make deb` builds
# the Debian package in build-deb/.
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
SOAK_FRAMES ?= 1000000
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run edit play install deb test bench fuzz soak goldens deps clean web serve test-web deps-web

all: build

# Each command installs only the packages of its own set (scripts/install-deps).
deps:
	scripts/install-deps

# The player's build: Release, which CMakeLists.txt optimises across files (link-time
# optimisation), with debug information kept for a useful backtrace.
PLAY_CONFIG := -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DORB_TESTS=OFF
# The stamp says build/ has that configuration. A build/ made before it (by an older
# Makefile, in another configuration) is configured again once, in place, keeping its
# generator: cmake refuses to change the generator of an existing build folder.
PLAY_STAMP := build/.configured-release-g

$(PLAY_STAMP):
	scripts/install-deps play
	cmake -S . -B build $(if $(wildcard build/CMakeCache.txt),,$(CMAKE_GEN)) $(PLAY_CONFIG)
	touch $@

build: $(PLAY_STAMP)
	cmake --build build -j $(JOBS)

# DESTDIR is honoured, as cmake --install does: make install DESTDIR=/tmp/stage PREFIX=/usr
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

deb:
	scripts/install-deps deb
	scripts/build-deb build-deb $(JOBS)

play: build
	scripts/prepare-play build play

run: play
	cd play && ../build/game/orbiment

edit: play
	cd play && ../build/editor/cragsmith

test:
	scripts/install-deps test
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORB_SANITIZE=ON -DORB_TESTS=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps bench
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORB_TESTS=OFF -DORB_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/orbiment-bench

fuzz:
	scripts/install-deps fuzz
	CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORB_TESTS=OFF -DORB_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz build-fuzz

# The sanitizer build plays and edits on random scripts: make soak SOAK_FRAMES=200000
soak:
	scripts/install-deps test
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORB_SANITIZE=ON -DORB_TESTS=ON
	cmake --build build-test -j $(JOBS)
	scripts/soak build-test $(SOAK_FRAMES)

# Writes the golden dumps of the recorded runs (tests/golden) from the programs as built
# now. Only for a change that is meant to show: look at what changed before committing.
goldens:
	scripts/install-deps test
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORB_SANITIZE=ON -DORB_TESTS=ON
	cmake --build build-test -j $(JOBS) --target golden_update
	build-test/tests/golden/golden_update

# The browser version: a static site in build-web/site, built with Debian's emscripten
# (the native build makes its data); `make serve` shows it on localhost.
WEB_PORT ?= 8000

deps-web:
	scripts/install-deps web

web: deps-web build
	scripts/build-web build build-web $(JOBS)

serve: web
	@echo "Open http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build-web/site

test-web: web
	cd tests/web && ORB_SITE=../../build-web/site ORB_NATIVE=../../build node --test

clean:
	rm -rf build build-test build-bench build-fuzz build-web build-deb
