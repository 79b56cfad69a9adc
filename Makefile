# make run   installs what is missing, builds and starts the viewer
# make test  installs what is missing, builds under the sanitizers and runs every test
# make bench builds the release preset and runs the benchmarks
# make package builds the release preset and a Debian package of it
.PHONY: deps run test bench package core clean

deps:
	@scripts/install-deps.sh

run: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	@scripts/run-viewer.sh build/dev/src/window/karvel-viewer

test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	@for b in build/release/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then $$b || exit 1; fi; \
	done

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
