# Two commands do all the set-up: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
GEN := -G Ninja

.PHONY: setup run test bench fuzz build-release build-test clean format format-check

setup:
	@bash scripts/setup.sh

build-release: setup
	@cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DARCLASS_TESTS=OFF -DARCLASS_BENCH=ON >/dev/null
	@cmake --build build/release -j $(JOBS)

build-test: setup
	@cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DARCLASS_SANITIZE=ON -DARCLASS_TESTS=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

run: build-release
	@bash scripts/run-demo.sh build/release

test: build-test format-check
	@bash scripts/run-tests.sh build/test

bench: build-release
	@bash scripts/run-bench.sh build/release

# Each fuzz target for FUZZ_SECONDS (clang's libFuzzer); findings go to build/fuzz/findings.
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DARCLASS_TESTS=ON -DARCLASS_FUZZ=ON >/dev/null
	@bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the file and line, where a tracked source differs from .clang-format.
format-check: setup
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
