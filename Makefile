# Front door for building and testing; see README.md.
# Every target that builds first makes sure the dependencies are installed.

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
CONFIGURE = cmake -G Ninja -DTESSARINE_WERROR=ON $(CMAKE_FLAGS)

.PHONY: all deps build run test check-tree check-includes release release-deb check check-sanitize fuzz-smoke bench deb clean

all: build

deps:
	./scripts/install-deps

build: deps
	$(CONFIGURE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/tessarine $(ARGS)

# The whole suite as CI runs it: the checks of the tree first, in a second
# and before anything builds, then the program built as users get it, every
# test built and run under the sanitizers, and the fuzz smoke runs. The tests
# are compiled once, in the sanitizer build: a second build of them without
# sanitizers would double CI's time (`make check` runs them so). The release
# tree's Debian package is checked by lintian on the way: seconds beside
# the rest.
test: check-tree check-includes
	$(MAKE) release release-deb check-sanitize fuzz-smoke

# Nothing in the tree may name a place outside it: a bare clone must pass.
check-tree:
	./scripts/check-self-contained

# Every #include against the layer table, src/layers.txt.
check-includes:
	./scripts/check-includes

# The programs, plug-ins and benchmarks without the tests, optimised as
# users get them; without debug information, which only slows the build here.
release: deps
	$(CONFIGURE) -S . -B build-release -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTESSARINE_TESTS=OFF
	cmake --build build-release -j $(JOBS)

check: check-includes build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# Line tables are what the sanitizers' reports need.
SANITIZE_DEBUG_INFO = -g1

# The sanitized tests build from a copy of the tree with nothing beside it,
# so that a test reading outside the tree fails here as in a user's clone.
ISOLATED = build-isolated

check-sanitize: deps
	./scripts/copy-tree $(ISOLATED)
	@grep -qsx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)/$(ISOLATED)/tessarine' build-sanitize/CMakeCache.txt \
	  || rm -rf build-sanitize
	$(CONFIGURE) -S $(ISOLATED)/tessarine -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSARINE_SANITIZE=ON -DTESSARINE_BENCH=OFF \
	  -DCMAKE_C_FLAGS_DEBUG="$(SANITIZE_DEBUG_INFO)" -DCMAKE_CXX_FLAGS_DEBUG="$(SANITIZE_DEBUG_INFO)"
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The fuzz targets at -O1 with line tables only: they build in far less
# time than at -O2 with full debug information, and a crash report needs no
# more.
FUZZ_OPTIMISE = -O1 -g1 -DNDEBUG

fuzz-smoke: deps
	CC=clang CXX=clang++ $(CONFIGURE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(FUZZ_OPTIMISE)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(FUZZ_OPTIMISE)" \
	  -DTESSARINE_FUZZ=ON -DTESSARINE_BENCH=OFF -DTESSARINE_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz
	./scripts/fuzz-smoke build-fuzz/fuzz $(FUZZ_SECONDS)

bench: build
	./scripts/run-benchmarks build/bench

# The Debian package of what cmake --install puts under /usr, into
# build/packages/, checked by lintian (errors fail the build).
deb: build
	./scripts/make-deb build

release-deb: release
	./scripts/make-deb build-release

clean:
	rm -rf build build-release build-sanitize build-fuzz $(ISOLATED)
