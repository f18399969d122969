# Slidora: `make gui` starts the desktop program, `make run` converts the
# bundled sample, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run gui bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The bundled sample presentation, with a cross-fade and a transition sound.
run: deps build
	@mkdir -p out
	@$(BUILD)/app/slidora-cli convert samples/sample.fodp -o out/sample.swf --effect overlap --sound 2

# The desktop program in build/gui-work, a working folder of the build tree
# that holds the installed working files.
gui: deps build
	@cd $(BUILD)/gui-work && exec ../app/slidora

bench: deps build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/convert_deck_bench.sh"; bash bench/convert_deck_bench.sh $(BUILD)

clean:
	@rm -rf $(BUILD)
