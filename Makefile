# make demo: install what is missing, build in release mode, render the example charts, the
#            series gallery and a plot of the bundled example data.
# make test: install what is missing, check the house rules, build with sanitizers (warnings
#            are errors), run every test.
# make bench: build in release mode and run the benchmarks.
# make install: build in release mode and install under PREFIX (default /usr/local) the shared
#            library, its headers, the kivplot program, the CMake package (find_package(Kivplot)
#            gives Kivplot::kivplot) and the pkg-config file (kivplot).
# make fuzz: build the fuzz target of the column reader with clang and libFuzzer (build/fuzz),
#            run it FUZZ_RUNS times at low priority from the kept corpus, then add to
#            fuzz/corpus/plotdata the fewest, smallest new inputs that reach new edges of the
#            code (crashes go to fuzz/crashes/plotdata; make test replays both, it does not fuzz).
#            Then the chart file targets run FUZZ_SECONDS each; their crashing inputs land in
#            tests/exchange/corpus/TARGET/, which the test run replays.

JOBS ?= 2
PREFIX ?= /usr/local
DEMO_OUT ?= out/demo
FUZZ_RUNS ?= 10000000
FUZZ_SECONDS ?= 3600

.PHONY: all setup check release demo test bench fuzz install clean

all: release

setup:
	@bash scripts/setup

release: setup
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

demo: release
	./build/release/cli/kivplot demo $(DEMO_OUT)
	./build/release/cli/kivplot gallery $(DEMO_OUT)/gallery
	./build/release/cli/kivplot plot examples/temperatures.csv -o $(DEMO_OUT)/plot-temperatures.png \
		--title "Daily mean temperatures"

# The house rules, checked before the tests: formatting and the include layering.
check:
	@bash scripts/check-format
	@/usr/bin/python3 scripts/check-layering

test: setup check
	@cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" -DKIV_SANITIZE=ON -DKIV_WERROR=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF -DKIV_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz:
	@bash scripts/setup fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF -DKIV_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_plotdata
	@mkdir -p build/fuzz/corpus fuzz/crashes/plotdata
	nice -n 19 build/fuzz/fuzz/fuzz_plotdata -runs=$(FUZZ_RUNS) -max_len=4096 -print_final_stats=1 \
		-artifact_prefix=fuzz/crashes/plotdata/ build/fuzz/corpus fuzz/corpus/plotdata
	rm -rf build/fuzz/merged && mkdir -p build/fuzz/merged && cp fuzz/corpus/plotdata/* build/fuzz/merged/
	nice -n 19 build/fuzz/fuzz/fuzz_plotdata -merge=1 -use_counters=0 build/fuzz/merged build/fuzz/corpus
	cp -n build/fuzz/merged/* fuzz/corpus/plotdata/
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_load fuzz_text fuzz_convert
	@for t in load text convert; do \
		mkdir -p build/fuzz/corpus-$$t tests/exchange/corpus/$$t; \
		nice -n 19 build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 \
			-max_len=1048576 -print_final_stats=1 -artifact_prefix=tests/exchange/corpus/$$t/ \
			build/fuzz/corpus-$$t tests/exchange/corpus/$$t || exit 1; \
	done

install: release
	@cmake --install build/release --prefix $(PREFIX)

clean:
	rm -rf build out
