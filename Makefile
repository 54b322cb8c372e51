# Thin wrapper over the CMake presets. `make run` plays, `make test` tests.
JOBS ?= $(shell nproc)

.PHONY: setup run test build-dev build-release build-asan check-includes bench clean

setup:
	@bash scripts/setup

define build_preset
	@cmake --preset $(1) >/dev/null
	@cmake --build --preset $(1) -j $(JOBS)
endef

build-dev: setup
	$(call build_preset,dev)

build-release: setup
	$(call build_preset,release)

build-asan: setup
	$(call build_preset,asan)

run: build-release
	@bash scripts/run-game

check-includes:
	@bash scripts/check-includes

test: check-includes build-dev build-asan
	@ctest --preset dev --no-tests=error
	@ctest --preset asan --no-tests=error

bench: build-release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
