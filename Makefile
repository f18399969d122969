# Slidora: `make run` converts the bundled sample into out/, `make gui`
# starts the desktop program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# which also holds the fuzz targets.
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 30
# The desktop program's tests (label ui) run Chromium inside Qt WebEngine,
# which is not built with the sanitizers and frees some of its objects with
# another size than it made them with: ASan's new/delete size check is off for
# them.

# What `make run` and `make gui` build: the programs they start and the data
# those read (the player, the sounds, the pictures), no test.
RUN_TARGETS = slidora-cli ui_data effect_sounds
GUI_TARGETS = slidora gui_work

.PHONY: all deps configure build test configure-asan test-asan fuzz run gui bench clean rootfs

all: build

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

configure-asan:
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ -DSLIDORA_SANITIZE=ON -DSLIDORA_FUZZ=ON -DSLIDORA_BUILD_BENCH=OFF >/dev/null

# Every unit test, with every program built with the sanitizers.
test-asan: deps configure-asan
	@cmake --build $(ASAN_BUILD) -j $(JOBS) -- --no-print-directory
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^ui$$'
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=new_delete_type_mismatch=0 \
	    ctest --output-on-failure -j $(JOBS) -L '^ui$$'

# Each fuzz target for FUZZ_SECONDS on its seed corpus (fuzz/corpus/).
fuzz: deps configure-asan
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target slidora_fuzzers -- --no-print-directory
	@bash fuzz/run-fuzzers.sh $(ASAN_BUILD) $(FUZZ_SECONDS)

# The bundled sample presentation, with a cross-fade and a transition sound.
run: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) -- --no-print-directory
	@mkdir -p out
	@$(BUILD)/app/slidora-cli convert samples/sample.fodp -o out/sample.swf --effect overlap --sound 2
	@echo "Open out/sample.htm in a browser: the slide show plays from the file; click the arrows"
	@echo "or the halves of a slide to page."

# The desktop program in build/gui-work, a working folder of the build tree
# that holds the installed working files.
gui: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(GUI_TARGETS) -- --no-print-directory
	@cd $(BUILD)/gui-work && exec ../app/slidora

bench: deps build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/convert_deck_bench.sh"; bash bench/convert_deck_bench.sh $(BUILD)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)

# The container's root file system from Debian packages alone, with the
# command line installed: $(BUILD)/packaging/rootfs (packaging/make-rootfs.sh).
rootfs: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) -- --no-print-directory
	@bash packaging/make-rootfs.sh $(BUILD)/packaging/rootfs $(BUILD)
