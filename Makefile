# Thin wrapper over the CMake presets. `make run` plays, `make test` tests.
JOBS ?= $(shell nproc)
# Options for the game: make run ARGS="--seed 3"
ARGS ?=

.PHONY: setup run test build-dev build-release build-asan build-clang build-optimised build-tsan build-fuzz fuzz check-includes check-format bench clean web serve-web test-web bench-web test-cluster

setup:
	@bash scripts/setup

# CMake's own make runs below this one; without MAKELEVEL and MAKEFLAGS it
# does not think it is a sub-make, so it prints no "Entering directory"
# lines.
SUBMAKE_ENV = env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS

# $(1): preset, $(2): extra build arguments (targets)
define build_preset
	@$(SUBMAKE_ENV) cmake --preset $(1) >/dev/null
	@$(SUBMAKE_ENV) cmake --build --preset $(1) -j $(JOBS) $(2)
endef

build-dev: setup
	$(call build_preset,dev)

# Only the game: tests and benchmarks are not built for `make run`.
build-release: setup
	@bash scripts/build-quiet release paintduel

build-asan: setup
	$(call build_preset,asan)

build-clang: setup
	$(call build_preset,clang)

# The tests built as the release is (GCC, -O3), so that the warnings only the
# optimiser finds stop the build too.
build-optimised: setup
	$(call build_preset,optimised)

build-tsan: setup
	$(call build_preset,tsan)

build-fuzz: setup
	$(call build_preset,fuzz)

# Fuzzes every reader for FUZZ_SECONDS each (or FUZZ_RUNS executions), FUZZ_JOBS at once.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz $(FUZZ_TARGETS)

run: build-release
	@bash scripts/run-game $(ARGS)

check-includes:
	@bash scripts/check-includes

check-format:
	@bash scripts/check-format

test: check-includes check-format build-dev build-asan build-clang build-optimised build-tsan build-fuzz
	@ctest --preset dev --no-tests=error
	@ctest --preset asan --no-tests=error
	@ctest --preset clang --no-tests=error
	@ctest --preset optimised --no-tests=error
	@ctest --preset tsan --no-tests=error
	@ctest --preset fuzz --no-tests=error
	@$(MAKE) --no-print-directory test-cluster
	@$(MAKE) --no-print-directory test-web

# The browser build in build/web/, and a local server for it (HOST=0.0.0.0
# serves it to other devices on the network, on purpose only).
HOST ?= 127.0.0.1
PORT ?= 8000
web:
	@bash scripts/setup web
	@JOBS=$(JOBS) $(SUBMAKE_ENV) bash scripts/build-web

# A sharded balance run through a single-node Slurm started on loopback
# (tests/cluster/slurm_test.sh): the merged files must equal one run's.
test-cluster: build-dev
	@bash tests/cluster/slurm_test.sh build/dev/paintduel

# The browser test: the page in Debian's chromium with a phone's screen
# (playwright-core from npm drives it; no browser is downloaded).
test-web: web
	@cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
	@node tests/web/browser_test.js build/web

# The browser frame against its floor (bench/web_frame.js): the game's
# picture and a full-screen quad by turns at 780x1688 on software WebGL.
bench-web: web
	@cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
	@node bench/web_frame.js build/web

# npm's http-server (pinned in tests/web) sends the .br or .gz copy of a
# file with its Content-Encoding when the browser takes it.
serve-web: web
	@cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
	@echo "serving build/web on http://$(HOST):$(PORT)/"
	@node --no-deprecation tests/web/node_modules/http-server/bin/http-server build/web --brotli --gzip -a $(HOST) -p $(PORT) -s

bench: setup
	$(call build_preset,release,--target benchmarks)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
