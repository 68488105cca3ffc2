# The two commands of the README: `make test` and `make run`.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
TSAN  ?= build-tsan
FUZZ  ?= build-fuzz
SEEDS ?= 1
CMAKE_FLAGS ?=

FUZZ_TARGETS = soap_fuzz engine_serve_fuzz local_service_fuzz content_fuzz ei_package_fuzz palette_inputs_fuzz \
  query_texts_fuzz query_definition_fuzz dam_import_fuzz
# The fuzz scripts, each target for $(1) seconds.
define run-fuzz
	scripts/fuzz-soap $(FUZZ) $(1)
	scripts/fuzz-engine $(FUZZ) $(1)
	scripts/fuzz-local $(FUZZ) $(1)
	scripts/fuzz-readers $(FUZZ) $(1)
endef

.PHONY: all deps configure build test run bench bench-scale asan fuzz tsan clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# ctest, then every test program once more in one process, shuffled and repeated.
test: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)
	JOBS=$(JOBS) scripts/run-repeated $(BUILD) $(SEEDS)

# UI=1: the client on the display for a person, against the same stand-ins.
run: build
	@scripts/run-main $(if $(UI),--ui )$(BUILD)

bench: build
	scripts/run-bench $(BUILD)

# The main road at 500, 5,000 and 20,000 EIs and at 200 pages of one EI, on one core.
bench-scale: build
	scripts/bench-scale $(BUILD)

# Every global defined in two modules of one process is reported, except the known
# duplicates that tests/asan.supp names with their reasons. tests/lsan.supp holds the
# leak suppressions (third-party libraries' own leaks), tests/ubsan.supp the UBSan ones
# (third-party code), each with its reason.
asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DTERN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=2:suppressions=$(CURDIR)/tests/asan.supp \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/ubsan.supp \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp xvfb-run -a -s "-screen 0 1280x1024x24" \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DTERN_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	$(call run-fuzz,30)

# Every fuzz target for ten minutes.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DTERN_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	$(call run-fuzz,600)

# ThreadSanitizer run of the suites that use threads: the server calls, TernCore,
# TernDesk and the host.
# GraphicsMagick runs its pixel loops in OpenMP regions; libgomp is not instrumented, so
# the sanitizer cannot see the barriers that hand a region's data to the pool threads and
# reports the pool threads' first accesses as races. With one OpenMP thread a region
# runs on its caller: no pool, no false report, and no suppression that could hide a
# race of ours. tests/tsan.supp holds the suppressions for third-party code, each with its
# reason.
tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DTERN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(TSAN) -j $(JOBS) --target test_commands test_core test_desk test_host
	cd $(TSAN) && OMP_NUM_THREADS=1 \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --output-on-failure --no-tests=error -L "commands|core|desk|host" -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
