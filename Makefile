# The two commands of the README: `make run` and `make test`; `make test-asan` runs every test and
# the fuzz targets' seed files again in the address and undefined-behaviour sanitizer build;
# `make fuzz` fuzzes each target for FUZZ_SECONDS; `make format-check` and `make tidy` are the
# checks of the code's habits that CI makes.
BUILD_DIR := build
ASAN_DIR := build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test test-asan fuzz bench format format-check tidy clean

all: build

deps:
	@scripts/install-deps

# Configured again when the presets change, so that their settings reach an existing build folder.
$(BUILD_DIR)/build.ninja: CMakePresets.json
	cmake --preset dev

configure: $(BUILD_DIR)/build.ninja

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display found (DISPLAY is not set): generating the example layout sheet instead."; \
		$(BUILD_DIR)/bin/qxlayout generate examples/sample.qxf $(BUILD_DIR)/sample.xls && \
		echo "$(CURDIR)/$(BUILD_DIR)/sample.xls"; \
	else \
		$(BUILD_DIR)/bin/quixa-layout; \
	fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(ASAN_DIR)/build.ninja: CMakePresets.json
	cmake --preset asan

test-asan: deps $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Each fuzz target of the sanitizer build for FUZZ_SECONDS (180 unless given) on a copy of its
# seed corpus; findings are kept in $(ASAN_DIR)/fuzz-findings.
fuzz: deps $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)
	scripts/fuzz $(ASAN_DIR)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b; done

# The project's C++ files, as .clang-format lays them out.
FORMAT_FILES = git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h'

format-check: deps
	$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

format: deps
	$(FORMAT_FILES) | xargs -0 clang-format -i

# clang-tidy with .clang-tidy's checks over the program's sources, through the dev build's
# compile_commands.json; any warning fails.
tidy: build
	run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet \
		'$(CURDIR)/src/.*\.cpp$$' > $(BUILD_DIR)/tidy.log 2>&1 \
		|| { grep -A4 -E 'warning:|error:' $(BUILD_DIR)/tidy.log; echo "tidy: see $(BUILD_DIR)/tidy.log"; exit 1; }

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
