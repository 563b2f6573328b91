# Two commands do all the set-up: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
GEN := -G Ninja

.PHONY: setup run test bench build-release build-test clean format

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

test: build-test
	@bash scripts/run-tests.sh build/test

bench: build-release
	@bash scripts/run-bench.sh build/release

clean:
	rm -rf build

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
