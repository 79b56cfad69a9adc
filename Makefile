# make run   installs what is missing, builds and starts the viewer
# make test  installs what is missing, builds under the sanitizers and runs every test
# make bench builds the release preset and runs the benchmarks
.PHONY: deps run test bench core clean

deps:
	@scripts/install-deps.sh

run: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev --target karvel-viewer
	@scripts/run-viewer.sh build/dev/src/window/karvel-viewer

test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	@for b in build/release/bench/bench_*; do $$b; done

core:
	cmake --preset core >/dev/null
	cmake --build --preset core
	ctest --preset core

clean:
	rm -rf build
