# make run   installs what is missing, builds and starts the viewer
# make test  installs what is missing (what only the tests need while the build
#            compiles), builds under the sanitizers and runs every test in parallel
#            while the fuzz targets build, then every fuzz target for 10 s on a
#            scratch copy of its corpus
# make fuzz  builds the fuzz targets and runs each for FUZZ_SECONDS (60)
# make bench builds the release preset and runs the benchmarks, the whole-process
#            comparisons and the virtual printer's memory and HTTP figures
# make package builds the release preset and a Debian package of it
.PHONY: deps deps-bench run test fuzz fuzz-build bench package core clean

FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps.sh

run: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev --target karvel-viewer
	@scripts/run-viewer.sh build/dev/src/window/karvel-viewer

# The packages only the tests need install while the build, which does not
# need them, compiles.
test:
	@scripts/install-deps.sh build
	@mkdir -p build
	@scripts/install-deps.sh >build/install-deps.log 2>&1 & deps=$$!; \
	  cmake --preset sanitize && cmake --build --preset sanitize; built=$$?; \
	  if ! wait $$deps; then cat build/install-deps.log >&2; echo "installing the test packages failed" >&2; exit 1; fi; \
	  [ $$built -eq 0 ] || exit $$built
	scripts/run-tests.sh 10

fuzz: deps fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_SECONDS)

fuzz-build:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

deps-bench:
	@scripts/install-deps.sh bench

bench: deps-bench
	cmake --preset release >/dev/null
	cmake --build --preset release
	@for b in build/release/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then $$b || exit 1; fi; \
	done
	bash bench/compare.sh build/release/src/cli/karvel
	bash bench/render_throughput.sh build/release/src/cli/karvel
	bash bench/serve_memory.sh build/release/src/cli/karvel 400
	bash bench/http_serve.sh build/release/src/cli/karvel
	bash bench/sources.sh build/release/src/cli/karvel

package: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	cd build/release && cpack

core:
	cmake --preset core >/dev/null
	cmake --build --preset core
	ctest --preset core

clean:
	rm -rf build
