# Thin wrapper over the CMake presets. `make run` plays, `make test` tests.
JOBS ?= $(shell nproc)

.PHONY: setup run test build-dev build-release build-asan check-includes bench clean

setup:
	@bash scripts/setup

build-%: setup
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

run: build-release
	@bash scripts/run-game

check-includes:
	@bash scripts/check-includes

test: check-includes build-dev build-asan
	@ctest --preset dev
	@ctest --preset asan

bench: build-release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
