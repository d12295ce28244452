# The two commands a newcomer needs are `make run` and `make test`;
# everything else here is for day-to-day work.
JOBS ?= $(shell nproc)
BUILD := build/release
TESTBUILD := build/asan
BENCHBUILD := build/bench
CMAKE_GEN := -G Ninja

.PHONY: setup build run test soak bench balance fuzz serve-config format clean

setup:
	@scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTICKDUEL_TESTS=OFF

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/stickduel $(ARGS)

$(TESTBUILD)/build.ninja: | setup
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSTICKDUEL_SANITIZE=ON

test: setup $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 300

# The bot through the whole campaign and 200 kills while it plays (not part
# of `make test`); SOAK_BUILD=build/asan runs it on the sanitizer build.
soak: setup
	scripts/soak

$(BENCHBUILD)/build.ninja: | setup
	cmake -S . -B $(BENCHBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSTICKDUEL_TESTS=OFF -DSTICKDUEL_BENCH=ON

bench: setup $(BENCHBUILD)/build.ninja
	cmake --build $(BENCHBUILD) -j $(JOBS)
	bench/report $(BENCHBUILD)

balance: build
	$(BUILD)/tools/balance/balance $(ARGS)

serve-config: build
	$(BUILD)/tools/config-server/config-server --root content/tables $(ARGS)

fuzz: setup
	scripts/fuzz $(TARGET) $(SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
