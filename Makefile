# The two commands a new player needs: `make run` and `make test`.
FUZZ_SECONDS ?= 60
SOAK_FRAMES ?= 1000000
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run edit play test bench fuzz soak goldens deps clean

all: build

# Each command installs only the packages of its own set (scripts/install-deps).
deps:
	scripts/install-deps

build/CMakeCache.txt:
	scripts/install-deps play
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_TESTS=OFF

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS)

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

clean:
	rm -rf build build-test build-bench build-fuzz
